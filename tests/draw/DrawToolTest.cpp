#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

const QString PicturesCsv = QStringLiteral(KVX_PICTURES_CSV);

struct ToolRun {
    int exitCode = -1;
    QString output; // stdout and stderr together
};

ToolRun RunTool(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(KVX_KVXDRAW_PATH), arguments);
    ToolRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        run.output = process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// What the list promises for one picture.
struct Listed {
    QString file;
    QString kind;
    int width = 0;
    int height = 0;
};

// The sample list is plain (no quoted fields), so a comma split is enough to know what to expect.
std::vector<Listed> ReadSampleList() {
    QFile file(PicturesCsv);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    std::vector<Listed> listed;
    bool header = true;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        const QStringList fields = line.split(',');
        if (fields.size() == 5) {
            listed.push_back({fields[0], fields[1], fields[2].toInt(), fields[3].toInt()});
        }
    }
    return listed;
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

bool IsWhite(QRgb pixel) {
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

TEST(DrawToolTest, DrawsEverySamplePictureAtItsSizeAndFormat) {
    const std::vector<Listed> listed = ReadSampleList();
    // 18 slices, 18 front views, two logos and the report header.
    ASSERT_EQ(listed.size(), 39u);

    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString out = temp.filePath("nested/Data"); // the tool creates the folder
    const ToolRun run = RunTool({"--csv", PicturesCsv, "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    QStringList expectedFiles;
    for (const Listed& picture : listed) {
        SCOPED_TRACE(picture.file.toStdString());
        expectedFiles << picture.file;
        QFile file(QDir(out).filePath(picture.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The content, not the name, must be of the format the extension promises.
        const bool png = picture.file.endsWith(".png");
        EXPECT_TRUE(bytes.startsWith(png ? QByteArray("\x89PNG\r\n\x1a\n") : QByteArray("\xff\xd8\xff")));
        const QImage image = QImage::fromData(bytes, png ? "png" : "jpeg");
        ASSERT_FALSE(image.isNull());
        // Logos come at twice the density, and their resolution says so: 96 dpi per unit of density, so
        // that the listed size is the size they are shown at.
        const int density = picture.kind.startsWith("logo") ? 2 : 1;
        EXPECT_EQ(image.width(), picture.width * density);
        EXPECT_EQ(image.height(), picture.height * density);
        EXPECT_EQ(qRound(image.dotsPerMeterX() * 0.0254), 96 * density);
        EXPECT_EQ(qRound(image.dotsPerMeterY() * 0.0254), 96 * density);

        const QRgb corner = image.pixel(0, 0);
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
        if (picture.kind.startsWith("logo")) {
            // Logos go onto coloured panels: a transparent surround, an opaque mark.
            EXPECT_TRUE(image.hasAlphaChannel());
            EXPECT_EQ(qAlpha(corner), 0);
            EXPECT_EQ(qAlpha(image.pixel(image.height() / 2, image.height() / 2)), 255);
        } else if (picture.kind == "report-header") {
            EXPECT_TRUE(IsWhite(corner));
            // No words: the report writes its product name and title in its own language over the part
            // right of the mark, which stays free of anything as dark as text.
            int dark = 0;
            for (int y = 0; y < image.height() * 9 / 10; ++y) {
                for (int x = image.width() / 5; x < image.width() * 11 / 20; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    if (std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 0x90)
                        ++dark;
                }
            }
            EXPECT_EQ(dark, 0);
        } else {
            // A cabinet on the white layout canvas: white around it, the cabinet itself in the middle.
            EXPECT_TRUE(IsWhite(corner));
            EXPECT_FALSE(IsWhite(centre));
            const bool tall = picture.kind.contains("tower") || picture.kind == "front-modular" ||
                              (picture.kind == "front-battery" && picture.height > picture.width);
            if (tall) {
                EXPECT_GT(image.height(), image.width());
            } else {
                EXPECT_GT(image.width(), image.height());
            }
            // The layout canvas is 710 x 432 and keeps a caption line under the pictures.
            EXPECT_LE(image.width(), 710 - 10);
            EXPECT_LE(image.height(), 432 - 30);
        }
    }
    expectedFiles.sort();
    EXPECT_EQ(FilesIn(out), expectedFiles) << "no temporary or extra files may remain";
}

TEST(DrawToolTest, SameListGivesIdenticalBytes) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString first = temp.filePath("first");
    const QString second = temp.filePath("second");
    ASSERT_EQ(RunTool({"--csv", PicturesCsv, "--out", first}).exitCode, 0);
    ASSERT_EQ(RunTool({"--csv", PicturesCsv, "--out", second}).exitCode, 0);
    // A second run over existing pictures replaces them with the same bytes too.
    ASSERT_EQ(RunTool({"--csv", PicturesCsv, "--out", second}).exitCode, 0);

    const QStringList files = FilesIn(first);
    ASSERT_EQ(files, FilesIn(second));
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile a(QDir(first).filePath(name));
        QFile b(QDir(second).filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }
}

TEST(DrawToolTest, RefusesABadListNamingTheLineAndWritesNothing) {
    struct Case {
        const char* what;
        const char* csv;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown kind", "file,kind,width,height,label\na.jpg,tower,100,200,A\nb.jpg,towr,100,200,B\n", 3,
         "unknown kind 'towr'"},
        {"parent folder", "file,kind,width,height,label\n../x.jpg,tower,100,200,X\n", 2, "plain name"},
        {"folder in the name", "file,kind,width,height,label\nsub/x.jpg,tower,100,200,X\n", 2, "plain name"},
        {"duplicate, other case",
         "file,kind,width,height,label\nx.jpg,tower,100,200,X\n# note\nX.JPG,rack,200,50,Y\n", 4,
         "duplicate file name 'X.JPG' (first on line 2)"},
        {"non-numeric width", "file,kind,width,height,label\nx.jpg,tower,1OO,200,X\n", 2, "bad width '1OO'"},
        {"negative height", "file,kind,width,height,label\nx.jpg,tower,100,-200,X\n", 2, "bad height '-200'"},
        {"zero width", "file,kind,width,height,label\nx.png,logo-info,0,128,\n", 2, "bad width '0'"},
        {"tower wider than tall", "file,kind,width,height,label\nx.jpg,tower,300,200,X\n", 2,
         "bad size 300x200 for tower"},
        {"rack taller than wide", "file,kind,width,height,label\nx.jpg,battery-rack,90,440,X\n", 2,
         "bad size 90x440 for battery-rack"},
        {"unsupported format", "file,kind,width,height,label\nx.gif,tower,100,200,X\n", 2,
         "must end in .jpg"},
        {"missing field", "file,kind,width,height,label\nx.jpg,tower,100,200\n", 2, "missing column 'label'"},
        {"missing header column", "# pictures\nfile,kind,width,label\nx.jpg,tower,100,X\n", 2,
         "missing column 'height'"},
        {"open quote", "file,kind,width,height,label\nx.jpg,tower,100,200,\"X\n", 2,
         "unbalanced double quote"},
        {"cabinet without label", "file,kind,width,height,label\nx.jpg,front-rack,440,60,\n", 2,
         "needs a label"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const QString csv = temp.filePath("bad.csv");
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.csv);
        file.close();

        const ToolRun run = RunTool({"--csv", csv, "--out", temp.filePath("out/pictures")});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.exitCode, -1) << "the tool crashed: " << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString("bad.csv:%1: ").arg(c.line))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.reason)) << run.output.toStdString();
        // The whole list is checked first: not even the good lines before the bad one are drawn.
        EXPECT_EQ(FilesIn(temp.path()), QStringList{"bad.csv"});
    }
}

TEST(DrawToolTest, AFailedWriteNamesTheLineAndLeavesNoTemporaryFile) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString csv = temp.filePath("list.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("file,kind,width,height,label\ngood.jpg,tower,100,200,G\nblocked.png,logo-info,64,64,\n");
    file.close();
    const QString out = temp.filePath("out");
    // A folder where the picture should go: the rename at the end of the write must fail.
    ASSERT_TRUE(QDir().mkpath(QDir(out).filePath("blocked.png")));

    const ToolRun run = RunTool({"--csv", csv, "--out", out});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains("list.csv:3: ")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("blocked.png")) << run.output.toStdString();
    EXPECT_EQ(FilesIn(out), (QStringList{"blocked.png", "good.jpg"}));
    EXPECT_TRUE(QFileInfo(QDir(out).filePath("blocked.png")).isDir());
}

TEST(DrawToolTest, RefusesIncompleteCommandLines) {
    const QStringList runs[] = {
        {},
        {"--csv", PicturesCsv},
        {"--out", "/tmp/kvxdraw-never"},
        {"--csv", PicturesCsv, "--out"},
        {"--csv", PicturesCsv, "--out", "/tmp/kvxdraw-never", "--quality", "50"},
    };
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("kvxdraw --help"));
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/kvxdraw-never"));
    EXPECT_EQ(RunTool({"--help"}).exitCode, 0);
}

} // namespace

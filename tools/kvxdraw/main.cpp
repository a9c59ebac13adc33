// kvxdraw: draws the pictures of the sample installation (cabinet views, logos, report header) from a
// CSV list, so that no picture has to be kept as a binary file in the repository.

#include "Drawing.h"
#include "PictureList.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Usage =
    "Usage: kvxdraw --csv PICTURES.csv --out DIR\n"
    "\n"
    "Draws every picture listed in PICTURES.csv into DIR (created when missing).\n"
    "The CSV has the header line file,kind,width,height,label; lines starting with '#' are comments.\n"
    "The file name's extension chooses the format (.jpg/.jpeg JPEG, .png PNG). Kinds:\n"
    "  tower, rack, modular-tower, battery-tower, battery-rack      angled cabinet views\n"
    "  front-tower, front-rack, front-modular, front-battery       straight front views\n"
    "  logo-main, logo-info, report-header                         branding (no label)\n"
    "The whole list is checked before anything is drawn; each picture is written under a temporary\n"
    "name and renamed, so a failed or interrupted run never leaves half a picture.\n"
    "\n"
    "  --csv FILE   the picture list\n"
    "  --out DIR    the output folder\n"
    "  -h, --help   show this text\n";

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int JpegQuality = 90;

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kvxdraw: %s\nTry 'kvxdraw --help'.\n", message.c_str());
    return ExitUsage;
}

void Fail(const QString& message) {
    std::fprintf(stderr, "kvxdraw: %s\n", qPrintable(message));
}

bool WritePicture(const QImage& image, const kvxdraw::PictureEntry& entry, const QDir& folder,
                  QString& error) {
    const QString path = folder.filePath(entry.file);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QString("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    const bool jpeg = entry.format == kvxdraw::PictureFormat::Jpeg;
    QImageWriter writer(&file, jpeg ? "jpeg" : "png");
    if (jpeg) {
        writer.setQuality(JpegQuality);
    }
    // A new QImage takes its resolution from the screen, and that would make the files depend on the
    // platform that drew them. 96 dpi per unit of density: the reader learns the shown size from it.
    const int dotsPerMeter = 3780 * kvxdraw::PictureDensity(entry.kind);
    QImage out = image;
    out.setDotsPerMeterX(dotsPerMeter);
    out.setDotsPerMeterY(dotsPerMeter);
    if (!writer.write(out)) {
        error = QString("cannot encode %1: %2").arg(path, writer.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = QString("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QString csvPath;
    QString outPath;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(Usage.data(), stdout);
            return EXIT_SUCCESS;
        }
        if (arg == "--csv" || arg == "--out") {
            if (i + 1 >= argc) {
                return UsageError(std::string(arg) + " needs a value");
            }
            (arg == "--csv" ? csvPath : outPath) = QString::fromLocal8Bit(argv[++i]);
        } else {
            return UsageError("unexpected argument " + std::string(arg));
        }
    }
    if (csvPath.isEmpty() || outPath.isEmpty()) {
        return UsageError("both --csv and --out are needed");
    }

    // Text is drawn through the platform's font database, so a platform is needed even on a build
    // machine without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    QString error;
    const auto entries = kvxdraw::ReadPictureList(csvPath, error);
    if (!entries) {
        Fail(error);
        return ExitFailed;
    }
    QDir folder(outPath);
    if (!folder.mkpath(".")) {
        Fail(QString("cannot create the folder %1").arg(outPath));
        return ExitFailed;
    }
    for (const kvxdraw::PictureEntry& entry : *entries) {
        const QImage image = kvxdraw::DrawPicture(entry);
        if (image.isNull() || !WritePicture(image, entry, folder, error)) {
            Fail(QString("%1:%2: %3")
                     .arg(csvPath)
                     .arg(entry.line)
                     .arg(error.isEmpty() ? "cannot draw" : error));
            return ExitFailed;
        }
    }
    std::printf("kvxdraw: %zu pictures written to %s\n", entries->size(), qPrintable(outPath));
    return EXIT_SUCCESS;
}

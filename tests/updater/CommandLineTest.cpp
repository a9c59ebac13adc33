// The updater's command line: splitting a raw line, reading the switches, the start condition, and the
// real program ending at once when it may not go on.

#include "CommandLineTest.h"
#include "UpdaterTestSupport.h"

#include "UpdaterCommandLine.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kvx;
using namespace kvx::test;

// SplitCommandLine splits on runs of blanks and tabs, and quotes group text and are dropped
// wherever they fall. A backslash is an ordinary character, so a folder ending in a backslash
// before the closing quote keeps the backslash. A quote never closed runs to the end, and an empty
// line gives no arguments.
void TCommandLineTest::splitCommandLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("launcher's line, folder ending in a backslash")
        << R"(/SP="C:\Temp\Mirelta\" /LI="eng")" << QStringList{R"(/SP=C:\Temp\Mirelta\)", "/LI=eng"};
    QTest::newRow("blanks inside quotes are kept")
        << R"("/DP=C:\Program Files\X\" /cp=a)" << QStringList{R"(/DP=C:\Program Files\X\)", "/cp=a"};
    QTest::newRow("runs of blanks and tabs separate once") << "  a \t  b  " << QStringList{"a", "b"};
    QTest::newRow("quotes inside an argument only group") << R"(x"y z"w v)" << QStringList{"xy zw", "v"};
    QTest::newRow("unterminated quote runs to the end") << R"(/LF="a b)" << QStringList{"/LF=a b"};
    QTest::newRow("empty line") << "" << QStringList{};
}

void TCommandLineTest::splitCommandLine() {
    QFETCH(QString, line);
    QFETCH(QStringList, arguments);
    QCOMPARE(SplitCommandLine(line), arguments);
}

// ParseUpdaterArguments takes only slash switches of the form name=value whose name it knows, in
// any case, and strips surrounding quotes. It ends a non-empty folder with a separator,
// upper-cases the language code but leaves the file as written, and lets a later switch replace an
// earlier one. It splits at the first =, so /a=b.xml stays whole, and an empty value stays empty
// with no separator added.
void TCommandLineTest::parseArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<QStringList>("folders"); // Source, MainData, Catalogues

    QTest::newRow("launcher's list, quotes removed, separators kept or added")
        << QStringList{R"(/SP="/tmp/Mirelta/")", R"(/DP="/opt/k/Data")", R"(/CP="/home/u/Cat alogues/")",
                       R"(/LF="/opt/k/Lang/Languages.xml")", R"(/LI="ENG")"}
        << "/opt/k/Lang/Languages.xml"
        << "ENG" << QStringList{"/tmp/Mirelta/", "/opt/k/Data/", "/home/u/Cat alogues/"};
    QTest::newRow("switch in any case, code upper-cased, file unchanged")
        << QStringList{"/li=fra", "/Lf=/x/Lang.XML", "/sp=/s"} << "/x/Lang.XML"
        << "FRA" << QStringList{"/s/", "", ""};
    QTest::newRow("repeated switch replaces") << QStringList{"/LI=ENG", "/LI=ita", "/DP=/a", "/DP=/b"} << ""
                                              << "ITA" << QStringList{"", "/b/", ""};
    QTest::newRow("unknown switches and arguments without = ignored")
        << QStringList{"/XX=1", "/LI", "LI=ENG", "/SP", "-DP=/d", "/CP=/c"} << ""
        << "" << QStringList{"", "", "/c/"};
    QTest::newRow("value holding = and an empty value") << QStringList{"/LF=/a=b.xml", "/SP="} << "/a=b.xml"
                                                        << "" << QStringList{"", "", ""};
}

void TCommandLineTest::parseArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, languageFile);
    QFETCH(QString, languageId);
    QFETCH(QStringList, folders);
    TGlobalSetupData setupData;
    TPaths paths;
    ParseUpdaterArguments(arguments, setupData, paths);
    QCOMPARE(QString::fromStdString(setupData.LanguageFile), languageFile);
    QCOMPARE(QString::fromStdString(setupData.LanguageId), languageId);
    QCOMPARE((QStringList{paths.Source, paths.MainData, paths.Catalogues}), folders);
}

void TCommandLineTest::startCondition_data() {
    QTest::addColumn<QString>("dropped"); // switch left out of a complete command line, "" for none
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("complete") << "" << QStringList{} << true;
    QTest::newRow("no arguments at all") << "*" << QStringList{} << false;
    QTest::newRow("no language file") << "/LF=" << QStringList{} << false;
    QTest::newRow("language file missing") << "" << QStringList{"/LF=@/missing.xml"} << false;
    QTest::newRow("language file is a folder") << "" << QStringList{"/LF=@/source"} << false;
    QTest::newRow("empty language code") << "" << QStringList{"/LI="} << false;
    QTest::newRow("no source") << "/SP=" << QStringList{} << false;
    QTest::newRow("data folder missing") << "" << QStringList{"/DP=@/missing"} << false;
    QTest::newRow("catalogues folder missing") << "" << QStringList{"/CP=@/missing/"} << false;
}

// Builds a complete command line over real folders under a temporary root. It then drops every
// switch starting with the row's prefix ("*" drops all) and appends the extra switches, which
// replace earlier ones of the same name. @ in an extra is replaced by the root.
// ReadUpdaterParameters may go on only when the language file exists as a file, the code is not
// empty and all three folders exist.
void TCommandLineTest::startCondition() {
    QFETCH(QString, dropped);
    QFETCH(QStringList, extra);
    QFETCH(bool, goesOn);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    WriteTree(root.path(), {{"source/", {}}, {"data/", {}}, {"catalogues/", {}}});
    const QString languageFile = WriteLanguageFile(root.path());

    QStringList arguments;
    // The source is quoted and the data and catalogue folders are not, so both forms must be
    // accepted.
    const QStringList complete{"/LF=\"" + languageFile + "\"", "/LI=eng",
                               "/SP=\"" + root.filePath("source") + "\"", "/DP=" + root.filePath("data"),
                               "/CP=" + root.filePath("catalogues")};
    if (dropped != "*") {
        for (const QString& argument : complete) {
            if (dropped.isEmpty() || !argument.startsWith(dropped)) {
                arguments << argument;
            }
        }
        for (QString argument : extra) {
            arguments << argument.replace('@', root.path());
        }
    }
    TGlobalSetupData setupData;
    TPaths paths;
    QCOMPARE(ReadUpdaterParameters(arguments, setupData, paths), goesOn);
}

void TCommandLineTest::programEndsSilently_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("missing folders") << QStringList{"/LF=/nowhere/Languages.xml", "/LI=ENG",
                                                    "/SP=/nowhere/a/", "/DP=/nowhere/b/", "/CP=/nowhere/c/"};
}

// Runs the built updater program itself: with arguments that cannot go on, it must end normally
// within ten seconds, exit with 0 and write nothing to either output.
void TCommandLineTest::programEndsSilently() {
    QFETCH(QStringList, arguments);
    // Without any display: a program that tried to open a window would fail here instead of ending.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    QProcess updater;
    updater.setProcessEnvironment(environment);
    updater.start(KVX_UPDATER_PROGRAM, arguments);
    QVERIFY(updater.waitForFinished(10000));
    QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
    QCOMPARE(updater.exitCode(), 0);
    QCOMPARE(updater.readAllStandardOutput() + updater.readAllStandardError(), QByteArray());
}

/*
 * Tests how the update check reads and judges version information with Qt Test: parsing version
 * text, deciding whether an offered program version or catalogue date is newer, reading the
 * server's settings text into TUpdatedData, validating archive sizes and digests, flagging updates
 * against an installed set, and turning flags into download lists and updater arguments. The later
 * tests chain the steps as ReadVersionControl, then MarkUpdates against Installed(), then
 * BuildDownloadList. Because of that chain, a download list only ever shows what MarkUpdates
 * flagged. Each _data slot fills the row table that its namesake runs over.
 */
#include "VersionControlTest.h"

#include "VersionControl.h"

#include <QRegularExpression>
#include <QTest>

using namespace kvx;

namespace {

// Writes all four fields with dots between them, so a parsed version compares as readable text and
// a failing row prints it whole.
QString VersionString(const TInfoVersion& v) {
    return QStringLiteral("%1.%2.%3.%4").arg(v.wMajor).arg(v.wMinor).arg(v.wRelease).arg(v.wBuild);
}

// What the launcher has installed in the tests below.
TInstalledVersion Installed() {
    TInstalledVersion installed;
    installed.Executable = {4, 1, 1, 2014};
    installed.Engine = {9, 9, 9, 9};
    installed.DbMain = {3, 0, 0, 0};
    installed.DbDevices = {2, 0, 0, 0};
    // Catalogue 840 is absent here, which is how markUpdates and downloadLists get a catalogue
    // that is not installed.
    installed.Catalogues = {{"380", "20240101", "20240101"}, // catalogue and price list
                            {"250", "20240101", ""},         // no valid price list
                            {"826", "20240101", "-1"}};      // price list whose validity is no date
    return installed;
}

} // namespace

// Rows fix how ParseVersionText reads text. A missing part is 0, and a part that is no number
// becomes 0 without spoiling the others. Blanks around parts are dropped, parts past the fourth
// are ignored, and a minus sign is kept. A part too large is held at 32767, whether it is 99999 or
// 21 digits long.
void TVersionControlTest::versionText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("version");
    QTest::newRow("four parts") << "4.1.1.2014"
                                << "4.1.1.2014";
    QTest::newRow("missing parts") << "4.1"
                                   << "4.1.0.0";
    QTest::newRow("part that is no number") << "4.x.2.7"
                                            << "4.0.2.7";
    QTest::newRow("blanks around parts") << " 4 . 2 "
                                         << "4.2.0.0";
    QTest::newRow("fifth part ignored") << "1.2.3.4.5"
                                        << "1.2.3.4";
    QTest::newRow("empty") << ""
                           << "0.0.0.0";
    QTest::newRow("negative") << "-3.1"
                              << "-3.1.0.0";
    QTest::newRow("beyond 16 bits held at the limit") << "99999.1.123456789012345678901"
                                                      << "32767.1.32767.0";
}

void TVersionControlTest::versionText() {
    QFETCH(QString, text);
    QFETCH(QString, version);
    QCOMPARE(VersionString(ParseVersionText(text.toStdString())), version);
}

void TVersionControlTest::newerVersion_data() {
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("newer");
    QTest::newRow("newer build only") << "4.1.1.2014"
                                      << "4.1.1.9999" << false;
    QTest::newRow("newer release") << "4.1.1.2014"
                                   << "4.1.2" << true;
    QTest::newRow("same") << "4.1.1"
                          << "4.1.1" << false;
    QTest::newRow("older release") << "4.1.2"
                                   << "4.1.1.9999" << false;
    QTest::newRow("newer minor, older release") << "4.1.9"
                                                << "4.2.0" << true;
    QTest::newRow("newer major, older minor") << "4.9.9"
                                              << "5.0.0" << true;
    QTest::newRow("older major, newer minor") << "5.0.0"
                                              << "4.9.9" << false;
    // Parts are compared as signed numbers, so -1.0.0 is older than 1.0.0.
    QTest::newRow("signed comparison") << "-1.0.0"
                                       << "1.0.0" << true;
    QTest::newRow("installed unknown") << "0.0.0.0"
                                       << "9.9.9.9" << false;
    QTest::newRow("offered unknown") << "1.0.0.0"
                                     << "0.0.0.0" << false;
    QTest::newRow("offered not a version") << "1.0.0.0"
                                           << "new" << false;
    QTest::newRow("installed build only") << "0.0.0.1"
                                          << "0.0.1.0" << true;
}

void TVersionControlTest::newerVersion() {
    QFETCH(QString, installed);
    QFETCH(QString, offered);
    QFETCH(bool, newer);
    QCOMPARE(
        IsNewerVersion(ParseVersionText(installed.toStdString()), ParseVersionText(offered.toStdString())),
        newer);
}

// IsNewerCatalogueVersion compares the two texts as whole numbers. An offered value that is no
// 32-bit number (letters, empty, 99999999999) or that is -1 is never newer. On the installed side
// -1 is older than anything, even 0. An empty installed value, -2 or text such as 12a never gets
// an update.
void TVersionControlTest::newerCatalogueVersion_data() {
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("newer");
    QTest::newRow("12 to 13") << "12"
                              << "13" << true;
    QTest::newRow("13 to 12") << "13"
                              << "12" << false;
    QTest::newRow("same") << "20240101"
                          << "20240101" << false;
    QTest::newRow("offered not a number") << "12"
                                          << "x" << false;
    QTest::newRow("offered empty") << "12"
                                   << "" << false;
    QTest::newRow("offered -1") << "-5"
                                << "-1" << false;
    QTest::newRow("installed -1 older than anything") << "-1"
                                                      << "0" << true;
    QTest::newRow("installed empty never updated") << ""
                                                   << "20990101" << false;
    QTest::newRow("installed not a number") << "12a"
                                            << "13" << false;
    QTest::newRow("installed -2") << "-2"
                                  << "13" << false;
    QTest::newRow("beyond 32 bits is no number") << "12"
                                                 << "99999999999" << false;
}

void TVersionControlTest::newerCatalogueVersion() {
    QFETCH(QString, installed);
    QFETCH(QString, offered);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerCatalogueVersion(installed.toStdString(), offered.toStdString()), newer);
}

// The text has extra bytes before the first section, CRLF line ends, keys and section names in
// mixed case, and blanks around values; every value must still be read. Values come back trimmed,
// and a two-part version fills the rest with zeros. Each catalogue's versions and archive data
// come from the section named by its code.
void TVersionControlTest::readVersionControl() {
    const QByteArray text = "\xEF\xBB\xBF[main]\r\n"
                            "programversion = 4.2.0.7 \r\n"
                            "PROGRAMLINK=http://u.example/p/Setup.Z\r\n"
                            "DatabaseVersion=3.1\r\n"
                            "DatabaseLink=http://u.example/d/Ups.Z\r\n"
                            "DatabaseSize= 1234 \r\n"
                            "databasesha256=AB12\r\n"
                            "DevicesLink=http://u.example/d/Devices.Z\r\n"
                            "CataloguesLink=http://u.example/c/%s/Catalogue.Z\r\n"
                            "PricelistsLink=http://u.example/c/%s/Pricelist.Z\r\n"
                            "[Catalogues_List]\r\n"
                            "Zeta=826\r\n"
                            "Empty=\r\n"
                            "Alpha = 380\r\n"
                            "[380]\r\n"
                            "catalogueversion=20240201\r\n"
                            "CatalogueSize=99\r\n"
                            "CatalogueSHA256=cd34\r\n"
                            "PricelistVersion= 20240301\r\n"
                            "[826]\r\n"
                            "PricelistVersion=20240401\r\n";
    const TUpdatedData data = ReadVersionControl(text);
    QCOMPARE(VersionString(data.Executable.Version), QStringLiteral("4.2.0.7"));
    QCOMPARE(data.Executable.WebLink, std::string("http://u.example/p/Setup.Z"));
    QCOMPARE(VersionString(data.DbMain.Version), QStringLiteral("3.1.0.0"));
    QCOMPARE(data.DbMain.WebLink, std::string("http://u.example/d/Ups.Z"));
    QCOMPARE(VersionString(data.DbDevices.Version), QStringLiteral("0.0.0.0")); // key missing
    QCOMPARE(data.DbDevices.WebLink, std::string("http://u.example/d/Devices.Z"));
    QCOMPARE(data.Catalogues.WebLinks.Database, std::string("http://u.example/c/%s/Catalogue.Z"));
    QCOMPARE(data.Catalogues.WebLinks.Pricelist, std::string("http://u.example/c/%s/Pricelist.Z"));
    // File order, not name order; the empty value skipped.
    QCOMPARE(data.Catalogues.Items.size(), std::size_t(2));
    QCOMPARE(data.Catalogues.Items[0].Code, std::string("826"));
    // Catalogue 826 has a section but no catalogue version key, so that version stays an empty
    // string.
    QCOMPARE(data.Catalogues.Items[0].Database.Version, std::string());
    QCOMPARE(data.Catalogues.Items[0].Pricelist.Version, std::string("20240401"));
    QCOMPARE(data.Catalogues.Items[1].Code, std::string("380"));
    QCOMPARE(data.Catalogues.Items[1].Database.Version, std::string("20240201"));
    QCOMPARE(data.Catalogues.Items[1].Pricelist.Version, std::string("20240301"));
    // Reading alone sets no ToUpdate flag; only MarkUpdates does.
    QVERIFY(!data.Executable.ToUpdate && !data.Catalogues.Items[1].Database.ToUpdate);
    // The archives' sizes and digests, under keys an older reader never asks for.
    QCOMPARE(data.DbMain.Archive.Size, std::string("1234"));
    // Size and digest are kept as the raw text, so "AB12" keeps its case and is not checked for
    // length here.
    QCOMPARE(data.DbMain.Archive.Sha256, std::string("AB12"));
    // A key that is not given stays an empty string; whether an archive is usable is decided later
    // by ArchiveDigest.
    QCOMPARE(data.Executable.Archive.Size, std::string());
    QCOMPARE(data.Catalogues.Items[1].Database.Archive.Size, std::string("99"));
    QCOMPARE(data.Catalogues.Items[1].Database.Archive.Sha256, std::string("cd34"));
    QCOMPARE(data.Catalogues.Items[1].Pricelist.Archive.Sha256, std::string());
}

// ArchiveDigest is known only when the size is a positive whole number and the digest is exactly
// 64 hexadecimal digits. Otherwise IsKnown is false, as for size 0, -5 or 12a, or a digest of 63
// digits or of the letter g. Upper-case digits are accepted, and a size past 32 bits such as
// 6000000000 is kept whole.
void TVersionControlTest::archiveDigest_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<qint64>("knownSize"); // -1: not known
    // Sixteen digits repeated four times give the 64 digits a SHA-256 digest has.
    const QString hex = QStringLiteral("0123456789abcdef").repeated(4);
    QTest::newRow("both given") << "1234" << hex << qint64(1234);
    QTest::newRow("upper case digits") << "5" << hex.toUpper() << qint64(5);
    QTest::newRow("beyond 4 GiB") << "6000000000" << hex << qint64(6000000000);
    QTest::newRow("no size") << "" << hex << qint64(-1);
    QTest::newRow("size 0") << "0" << hex << qint64(-1);
    QTest::newRow("negative size") << "-5" << hex << qint64(-1);
    QTest::newRow("size no number") << "12a" << hex << qint64(-1);
    QTest::newRow("no digest") << "1234"
                               << "" << qint64(-1);
    QTest::newRow("digest one digit short") << "1234" << hex.chopped(1) << qint64(-1);
    QTest::newRow("digest not hexadecimal") << "1234" << QString(64, u'g') << qint64(-1);
}

void TVersionControlTest::archiveDigest() {
    QFETCH(QString, size);
    QFETCH(QString, sha256);
    QFETCH(qint64, knownSize);
    const TFileDigest digest = ArchiveDigest({size.toStdString(), sha256.toStdString()});
    QCOMPARE(digest.IsKnown(), knownSize >= 0);
    // When the digest is not known its fields are left unchecked, since the row gives no value for
    // them.
    if (knownSize >= 0) {
        QCOMPARE(digest.Size, knownSize);
        // The expected digest is the lower-cased text as Latin-1 bytes, so the upper-case row
        // proves the digest is stored in lower case.
        QCOMPARE(digest.Sha256, sha256.toLower().toLatin1());
    }
}

void TVersionControlTest::markUpdates() {
    TUpdatedData data;
    data.Executable.Version = {4, 1, 1, 9999}; // build only: not newer
    data.DbMain.Version = {3, 0, 1, 0};
    data.DbDevices.Version = {2, 0, 0, 0};
    // Each item is a code, then the catalogue and the price list, each given as version, archive
    // data and flag.
    data.Catalogues.Items = {{"380", {"20240102", {}, false}, {"20240101", {}, false}},
                             {"250", {"x", {}, false}, {"20250101", {}, false}},
                             {"826", {"20240101", {}, false}, {"20240301", {}, false}},
                             {"840", {"x", {}, false}, {"20250101", {}, false}}};
    QVERIFY(MarkUpdates(data, Installed()));
    QVERIFY(!data.Executable.ToUpdate);
    QVERIFY(data.DbMain.ToUpdate);
    QVERIFY(!data.DbDevices.ToUpdate);
    // For 826, the installed price list "-1" is older than any date, so 20240301 updates it while
    // the equal catalogue date does not.
    const std::vector<std::pair<bool, bool>> expected = {
        {true, false},  // newer catalogue, same price list
        {false, false}, // catalogue version no number; no installed price list to update
        {false, true},  // the installed price list's validity is no date
        {true, false},  // not installed: its database whatever the version, never a price list
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(data.Catalogues.Items[i].Database.ToUpdate, expected[i].first);
        QCOMPARE(data.Catalogues.Items[i].Pricelist.ToUpdate, expected[i].second);
    }

    // Flags of an earlier marking do not survive; nothing newer is reported as such.
    data.DbMain.Version = {3, 0, 0, 5};
    data.Catalogues.Items = {{"380", {"20240101", {}, true}, {"20240101", {}, true}}};
    QVERIFY(!MarkUpdates(data, Installed()));
    QVERIFY(!data.DbMain.ToUpdate && !data.Catalogues.Items[0].Database.ToUpdate &&
            !data.Catalogues.Items[0].Pricelist.ToUpdate);

    // An installed database the engine reports as 0.0.0.0 never gets an update.
    TInstalledVersion unknown = Installed();
    unknown.DbMain = {0, 0, 0, 0};
    data.DbMain.Version = {99, 0, 0, 0};
    QVERIFY(!MarkUpdates(data, unknown));
}

// Each row builds one settings text in downloadLists and checks what BuildDownloadList makes of
// it. ProgramVersion 5.0 is newer than the installed 4.1.1.2014, but 4.1.1 is not. The database
// (3.1) and devices (2.1) offers are newer. The row's code names a catalogue that is not
// installed, so it is downloaded, and 380 keeps its catalogue date but gets a newer price list. A
// row with no remote list is a refusal, and refused holds what caused it.
void TVersionControlTest::downloadLists_data() {
    QTest::addColumn<QString>("programVersion");
    QTest::addColumn<QString>("databaseLink");
    QTest::addColumn<QString>("cataloguesLink");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("missingKey"); // a key left out of the file
    QTest::addColumn<QStringList>("remote");
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QString>("refused");
    const QString catalogues = QStringLiteral("https://c.example/cat/%s/Catalogue.Z");
    // A program update is downloaded alone, into the root folder, although the data updates are
    // flagged too.
    QTest::newRow("program update alone")
        << "5.0"
        << "http://d.example/Ups.Z" << catalogues << "840"
        << "" << QStringList{"http://p.example/Setup.Z"} << QStringList{"/tmp/M/Setup.Z"} << "";
    // Database files land in Data/ and catalogue files in Catalogues/ under the item's code, each
    // under the last segment of its address. %s in a template is replaced by the code, e.g. 840 or
    // 380.
    QTest::newRow("data updates in order")
        << "4.1.1"
        << "http://d.example/db/Ups.Z" << catalogues << "840"
        << ""
        << QStringList{"http://d.example/db/Ups.Z", "http://d.example/dev/Devices.kv4",
                       "https://c.example/cat/840/Catalogue.Z", "https://c.example/pl/380.Z"}
        << QStringList{"/tmp/M/Data/Ups.Z", "/tmp/M/Data/Devices.kv4", "/tmp/M/Catalogues/840/Catalogue.Z",
                       "/tmp/M/Catalogues/380/380.Z"}
        << "";
    // Only "%s" takes the code: a percent escape of the address stays as the server wrote it.
    QTest::newRow("percent escapes in a template")
        << "4.1.1"
        << "http://d.example/db/Ups.Z"
        << "https://c.example/my%20files/%25s/%s/Cat%d%.Z"
        << "840"
        << ""
        << QStringList{"http://d.example/db/Ups.Z", "http://d.example/dev/Devices.kv4",
                       "https://c.example/my%20files/%25s/840/Cat%d%.Z", "https://c.example/pl/380.Z"}
        << QStringList{"/tmp/M/Data/Ups.Z", "/tmp/M/Data/Devices.kv4", "/tmp/M/Catalogues/840/Cat%d%.Z",
                       "/tmp/M/Catalogues/380/380.Z"}
        << "";
    const QStringList none;
    // A link whose last segment could leave or misname the target folder (.., nothing after the
    // slash, backslashes, a drive letter), or that is no remote address, is refused with the link
    // itself as the reason, and nothing is listed.
    QTest::newRow("name escaping upwards") << "4.1.1"
                                           << "http://d.example/db/.." << catalogues << "840"
                                           << "" << none << none << "http://d.example/db/..";
    QTest::newRow("link ending in a slash") << "4.1.1"
                                            << "http://d.example/db/" << catalogues << "840"
                                            << "" << none << none << "http://d.example/db/";
    QTest::newRow("backslash in the name") << "4.1.1"
                                           << "http://d.example/db/..\\..\\x.Z" << catalogues << "840"
                                           << "" << none << none << "http://d.example/db/..\\..\\x.Z";
    QTest::newRow("drive in the name") << "4.1.1"
                                       << "http://d.example/C:x.Z" << catalogues << "840"
                                       << "" << none << none << "http://d.example/C:x.Z";
    QTest::newRow("local file link") << "4.1.1"
                                     << "file:///etc/Ups.Z" << catalogues << "840"
                                     << "" << none << none << "file:///etc/Ups.Z";
    // An empty link is refused under its key's name instead, since there is no link to show.
    QTest::newRow("empty link") << "4.1.1"
                                << "" << catalogues << "840"
                                << "" << none << none << "DatabaseLink";
    // A code that would leave Catalogues/ when used as a folder name is refused with the code
    // itself as the reason.
    QTest::newRow("code escaping upwards") << "4.1.1"
                                           << "http://d.example/db/Ups.Z" << catalogues << ".."
                                           << "" << none << none << "..";
    QTest::newRow("code with a separator") << "4.1.1"
                                           << "http://d.example/db/Ups.Z" << catalogues << "a/b"
                                           << "" << none << none << "a/b";
    // Read as an empty text, it must still be named.
    QTest::newRow("code that is a byte-order mark alone")
        << "4.1.1"
        << "http://d.example/db/Ups.Z" << catalogues << QString(QChar(0xFEFF)) << "" << none << none
        << "CATALOGUES_LIST";
    // Any archive would do without them.
    QTest::newRow("database archive without its size")
        << "4.1.1"
        << "http://d.example/db/Ups.Z" << catalogues << "840"
        << "DatabaseSize" << none << none << "http://d.example/db/Ups.Z";
    // The missing key's line is cut from the text, so the archive's link stays and is what the
    // refusal reports.
    QTest::newRow("catalogue archive without its SHA-256")
        << "4.1.1"
        << "http://d.example/db/Ups.Z" << catalogues << "840"
        << "CatalogueSHA256" << none << none << "https://c.example/cat/840/Catalogue.Z";
    QTest::newRow("program archive without its SHA-256")
        << "5.0"
        << "http://d.example/db/Ups.Z" << catalogues << "840"
        << "ProgramSHA256" << none << none << "http://p.example/Setup.Z";
}

// Fills the row's values into one text. A percent sequence inside a substituted value, such as %20
// or %d%, is not taken as a placeholder, and %s is left for BuildDownloadList.
void TVersionControlTest::downloadLists() {
    QFETCH(QString, programVersion);
    QFETCH(QString, databaseLink);
    QFETCH(QString, cataloguesLink);
    QFETCH(QString, code);
    QFETCH(QString, missingKey);
    QFETCH(QStringList, remote);
    QFETCH(QStringList, local);
    QFETCH(QString, refused);

    // The same 64-digit digest is given for every archive, so each listed download must carry it.
    const QString hash = QStringLiteral("0123456789abcdef").repeated(4);
    QString text =
        QStringLiteral("[MAIN]\n"
                       "ProgramVersion=%1\nProgramLink=http://p.example/Setup.Z\n"
                       "ProgramSize=100\nProgramSHA256=%5\n"
                       "DatabaseVersion=3.1\nDatabaseLink=%2\nDatabaseSize=200\nDatabaseSHA256=%5\n"
                       "DevicesVersion=2.1\nDevicesLink=http://d.example/dev/Devices.kv4\n"
                       "DevicesSize=300\nDevicesSHA256=%5\n"
                       "CataloguesLink=%3\nPricelistsLink=https://c.example/pl/%s.Z\n"
                       "[CATALOGUES_LIST]\nA=%4\nB=380\n"
                       "[%4]\nCatalogueSize=400\nCatalogueSHA256=%5\n"
                       "[380]\nCatalogueVersion=20240101\nPricelistVersion=20240202\n"
                       "PricelistSize=500\nPricelistSHA256=%5\n")
            .arg(programVersion, databaseLink, cataloguesLink, code, hash);
    // Removes the key's whole line, from its leading newline to the end of the line, so no other
    // key is touched.
    if (!missingKey.isEmpty()) {
        text.replace(QRegularExpression(QStringLiteral("\n%1=[^\n]*").arg(missingKey)), QString());
    }
    TUpdatedData data = ReadVersionControl(text.toUtf8());
    // The main database is newer in every row, so marking always flags something.
    QVERIFY(MarkUpdates(data, Installed()));
    // Both outputs start with left-over values, so the test shows BuildDownloadList replaces them.
    // On success refused ends empty, and on refusal the list ends empty.
    TUpdateDownloads downloads{{QStringLiteral("left over"), {}, {}}};
    QString gotRefused = QStringLiteral("left over");
    QCOMPARE(BuildDownloadList(data, QStringLiteral("/tmp/M"), downloads, gotRefused),
             remote.isEmpty() ? false : true);
    QStringList gotRemote;
    QStringList gotLocal;
    for (const TUpdateDownload& download : downloads) {
        gotRemote << download.Url;
        gotLocal << download.LocalFile;
        QVERIFY(download.Expected.IsKnown());
        QCOMPARE(download.Expected.Sha256, hash.toLatin1());
    }
    QCOMPARE(gotRemote, remote);
    QCOMPARE(gotLocal, local);
    QCOMPARE(gotRefused, refused);
    if (!downloads.empty()) {
        // The first download must carry its own archive's size: 100 for the program, 200 for the
        // main database.
        QCOMPARE(downloads.front().Expected.Size, programVersion == QLatin1String("5.0") ? 100 : 200);
    }
}

// UpdaterArguments quotes every value. It ends each folder with a separator, adding one to the
// source folder and not doubling the one after Data. The language file and code are passed as
// given. The order is source, data, catalogues, language file, language.
void TVersionControlTest::updaterArguments() {
    const QStringList arguments =
        UpdaterArguments(QStringLiteral("/tmp/Mirelta"), QStringLiteral("/opt/k v/Data/"),
                         QStringLiteral("/home/u/Catalogues"), QStringLiteral("/opt/k v/Lang/Languages.xml"),
                         QStringLiteral("ITA"));
    QCOMPARE(arguments,
             (QStringList{"/SP=\"/tmp/Mirelta/\"", "/DP=\"/opt/k v/Data/\"", "/CP=\"/home/u/Catalogues/\"",
                          "/LF=\"/opt/k v/Lang/Languages.xml\"", "/LI=\"ITA\""}));
}

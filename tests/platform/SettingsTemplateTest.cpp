/*
 * Checks that CopySettingsTemplate fills a user's settings folder from an installed template only
 * when the user has no settings file yet, and that SettingsTemplateFolder finds that template from
 * the program folder. Each parameterised case first builds, in a fresh temporary directory, a
 * template ini with three catalogue files and, if the case asks, a user ini and a user 380
 * catalogue. It then runs the copy and compares the result code, the user's ini and the 380
 * catalogue byte for byte. The expected ini holds a {CAT} marker because the copy rewrites sPath
 * to the user's own catalogues folder, which is known only at run time.
 */
#include "platform/SettingsTemplate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <string>

using namespace kvx;

namespace {

// Gives "<missing>" when the file cannot be opened, so a file that must not exist is checked by
// the same byte comparison as one that must.
QByteArray Read(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

// The parent folders are made first because the catalogue files sit two folders deep. An
// ASSERT_TRUE inside this void helper ends only the helper, not the calling test.
void Write(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// CRLF line ends and an sPath naming the install tree; after a copy only that sPath value may
// differ, as kCopiedIni shows.
const QByteArray kTemplateIni = "; sample\r\n[Language]\r\niLangId=ENG\r\n[Catalogue]\r\nsCode=380\r\n"
                                "sPath=/build/install-tree/settings/Catalogues\r\n[Misc]\r\niOemId=0\r\n";

struct TCase {
    const char* name;
    QByteArray templateIni;                  // empty: no template at all
    std::optional<QByteArray> userIni;       // the user's settings file before the start
    std::optional<QByteArray> userCatalogue; // the user's own 380/Catalogue.kv4 before the start
    TSettingsTemplateResult result;
    QByteArray expectedIni; // "{CAT}" stands for the user's catalogues folder
    QByteArray expected380;
};

class SettingsTemplateTest : public ::testing::TestWithParam<TCase> {};

TEST_P(SettingsTemplateTest, FillsOnlyAMissingSettingsFolder) {
    const TCase& c = GetParam();
    QTemporaryDir root;
    const QString templ = root.filePath("share/korvexa/settings");
    const QString user = root.filePath("home/Arvenor/Korvexa");
    // An empty templateIni leaves the template folder absent altogether, which is what yields
    // stNoTemplate.
    if (!c.templateIni.isEmpty()) {
        Write(templ + "/Mirelta.ini", c.templateIni);
        Write(templ + "/Catalogues/380/Catalogue.kv4", "cat380");
        Write(templ + "/Catalogues/380/Pricelist.kv4", "price380");
        Write(templ + "/Catalogues/250/Catalogue.kv4", "cat250");
    }
    if (c.userIni) {
        Write(user + "/Mirelta.ini", *c.userIni);
    }
    if (c.userCatalogue) {
        Write(user + "/Catalogues/380/Catalogue.kv4", *c.userCatalogue);
    }

    std::string error;
    // The user folder is passed with a trailing slash; error is printed only when the result
    // differs.
    EXPECT_EQ(CopySettingsTemplate(templ.toStdString(), user.toStdString() + "/", error), c.result) << error;

    QByteArray expectedIni = c.expectedIni;
    // Native separators, so on Windows the expected sPath holds backslashes, as the copy writes
    // them.
    expectedIni.replace("{CAT}", QDir::toNativeSeparators(user + "/Catalogues").toUtf8());
    EXPECT_EQ(Read(user + "/Mirelta.ini"), expectedIni);
    EXPECT_EQ(Read(user + "/Catalogues/380/Catalogue.kv4"), c.expected380);
    if (c.result == TSettingsTemplateResult::stCopied) {
        EXPECT_EQ(Read(user + "/Catalogues/250/Catalogue.kv4"), "cat250");
        // Hidden is included so that a dot-named working folder would also show in the listing.
        EXPECT_EQ(QDir(user + "/Catalogues").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"250", "380"})); // no leftover of the copy
    } else {
        // When the copy is not needed or has no template, no template catalogue reaches the user's
        // folder.
        EXPECT_FALSE(QFile::exists(user + "/Catalogues/250"));
    }
}

// The same bytes as kTemplateIni except for the sPath value.
const QByteArray kCopiedIni = "; sample\r\n[Language]\r\niLangId=ENG\r\n[Catalogue]\r\nsCode=380\r\n"
                              "sPath={CAT}\r\n[Misc]\r\niOemId=0\r\n";

// UserCatalogueKept shows that a catalogue the user already has is not overwritten while the rest
// is copied. The two Path cases show sPath inserted into an existing [Catalogue] section, or
// appended under a new section, and ended by CRLF even in an LF file; a template ending without a
// newline first gets one. UserSettingsLeftAlone shows that an existing ini stops the whole copy.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTemplateTest,
    ::testing::Values(TCase{"FirstStart", kTemplateIni, std::nullopt, std::nullopt,
                            TSettingsTemplateResult::stCopied, kCopiedIni, "cat380"},
                      TCase{"UserCatalogueKept", kTemplateIni, std::nullopt, QByteArray("mine"),
                            TSettingsTemplateResult::stCopied, kCopiedIni, "mine"},
                      TCase{"PathAddedWhereTheTemplateHasNone", "[Catalogue]\nsCode=826\n[Misc]\n",
                            std::nullopt, std::nullopt, TSettingsTemplateResult::stCopied,
                            "[Catalogue]\nsCode=826\nsPath={CAT}\r\n[Misc]\n", "cat380"},
                      TCase{"PathAndSectionAdded", "[Misc]\niOemId=0", std::nullopt, std::nullopt,
                            TSettingsTemplateResult::stCopied,
                            "[Misc]\niOemId=0\r\n[Catalogue]\r\nsPath={CAT}\r\n", "cat380"},
                      TCase{"UserSettingsLeftAlone", kTemplateIni,
                            QByteArray("[Language]\r\niLangId=ITA\r\n"), std::nullopt,
                            TSettingsTemplateResult::stNotNeeded, "[Language]\r\niLangId=ITA\r\n",
                            "<missing>"},
                      TCase{"NoTemplate", QByteArray(), std::nullopt, std::nullopt,
                            TSettingsTemplateResult::stNoTemplate, "<missing>", "<missing>"}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });

// "blocked" is a plain file, so the folder below it cannot be created. The result must be
// stFailed, and the error must name the path.
TEST(SettingsTemplate, ReportsASettingsFolderThatCannotBeMade) {
    QTemporaryDir root;
    Write(root.filePath("settings/Mirelta.ini"), kTemplateIni);
    Write(root.filePath("settings/Catalogues/380/Catalogue.kv4"), "cat380");
    Write(root.filePath("blocked"), "a file where the settings folder should be");
    std::string error;
    EXPECT_EQ(CopySettingsTemplate(root.filePath("settings").toStdString(),
                                   root.filePath("blocked/Korvexa").toStdString(), error),
              TSettingsTemplateResult::stFailed);
    EXPECT_NE(error.find("blocked"), std::string::npos) << error;
}

// Under the same /opt/x prefix, the lib/korvexa/ pair gives way to share/korvexa/settings/, and
// the result keeps its trailing slash.
TEST(SettingsTemplate, LiesBesideTheInstalledProgramFolder) {
    const std::string folder = SettingsTemplateFolder("/opt/x/lib/korvexa/");
    EXPECT_EQ(folder, "/opt/x/share/korvexa/settings/");
}

} // namespace

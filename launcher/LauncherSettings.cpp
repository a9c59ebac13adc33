/*
 * Reads and writes the launcher's settings file through TIniFile. ReadPathsAndSettings sets the
 * fixed fields and paths, calls ReadSetupFile, and sets the language file and password only when
 * that read succeeds. Any std::exception from the ini or filesystem code becomes a plain false.
 */
#include "LauncherSettings.h"

#include "base/BuildConstants.h"
#include "base/TextUtils.h"
#include "db/DatabasePassword.h"
#include "ini/EnergySettingsFile.h"
#include "ini/IniFile.h"
#include "ini/OfferSettingsFile.h"
#include "platform/Folders.h"

#include <exception>
#include <filesystem>

namespace kvx {
namespace {

bool FolderExists(const std::string& folder) {
    std::error_code ec;
    // The error_code overload makes a failed check return false instead of throwing, and an empty
    // path is refused before any check.
    return !folder.empty() && std::filesystem::is_directory(std::filesystem::u8path(folder), ec);
}

} // namespace

bool ReadSetupFile(TLauncherSetupData& setup) {
    try {
        TIniFile ini;
        std::error_code ec;
        // A file that does not exist fails before Load is tried, so a missing file is never
        // treated as an empty one.
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(setup.SetupFile), ec) ||
            !ini.Load(setup.SetupFile)) {
            return false;
        }
        using namespace SetupKeys;
        setup.AutoCheckUpdates = ini.GetBool(Updates, AutoCheck, true);
        setup.UpdateServer = ini.GetString(Updates, Server, {});
        setup.UpdatePublicKey = ini.GetString(Updates, PublicKey, kDefaultUpdatePublicKey);
        // A limit that is no whole number of megabytes above 0 leaves the default.
        const int maxSize = ini.GetInteger(Updates, MaxUpdateSize, 0);
        // For example, a missing value, 0 or -5 gives the default of a fresh TLauncherSetupFields,
        // while 50 gives 50.
        setup.UpdateMaxSizeMB = maxSize > 0 ? maxSize : TLauncherSetupFields().UpdateMaxSizeMB;
        // The identifier is uppercased, so "deu" in the file becomes "DEU".
        setup.LanguageId = UpperCase(ini.GetString(Language, LanguageId, ReferenceLanguageId));
        setup.CountryCode = ini.GetString(Catalogue, Code, "-1");
        // For example, path "C:/Cat" and code "DE" give "C:/Cat/DE/"; with both keys missing the
        // result is "-1/-1/", which fails the folder check.
        setup.CataloguePath = WithTrailingSeparator(
            WithTrailingSeparator(ini.GetString(Catalogue, Path, "-1")) + setup.CountryCode);
        setup.OemId = ini.GetInteger(Misc, OemId, -1);
        setup.DebugMode = ini.GetBool(Misc, DebugMode, false);
        setup.Energy = ReadEnergySettings(ini);
        setup.Offer = ReadOfferSettings(ini);
        // Every field above is already stored in setup when this returns false.
        return setup.OemId == 0 && FolderExists(setup.CataloguePath);
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadPathsAndSettings(TLauncherSetupData& setup, const std::string& programFolder,
                          const std::string& settingsFolder) {
    setup.AsPlugin = false;
    setup.UsageType = utArvenor;
    setup.RootPath = WithTrailingSeparator(programFolder);
    setup.SetupFile = WithTrailingSeparator(settingsFolder) + SetupFileName;
    if (!ReadSetupFile(setup)) {
        return false;
    }
    setup.LanguageFile = setup.RootPath + "Lang/Languages.xml";
    // The password is set only after a successful read, so a failed start-up leaves it as it was.
    setup.Database.Pricelist.sPassword = DatabasePasswordSetting();
    return true;
}

bool WriteSetupFile(const TLauncherSetupData& setup) {
    try {
        TIniFile ini;
        std::error_code ec;
        // The same existence check keeps the file from being created when it is missing.
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(setup.SetupFile), ec) ||
            !ini.Load(setup.SetupFile)) {
            return false;
        }
        using namespace SetupKeys;
        // The server, public key and size limit are never written, so whatever the file holds for
        // them stays unchanged.
        ini.Set(Updates, AutoCheck, setup.AutoCheckUpdates ? "1" : "0");
        ini.Set(Language, LanguageId, setup.LanguageId);
        ini.Set(Catalogue, Code, setup.CountryCode);
        ini.Set(Misc, OemId, std::to_string(setup.OemId));
        WriteEnergySettings(ini, setup.Energy);
        WriteOfferSettings(ini, setup.Offer);
        // The result is whether the save succeeded.
        return ini.Save(setup.SetupFile);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kvx

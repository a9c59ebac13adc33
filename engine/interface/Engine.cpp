/*
 * Runs the library's lifetime. An initializer, given a host start record or called headless,
 * stores start data in Setup. StartEngine then opens the language file, the product and catalogue
 * databases, the optional price list and the devices database, and builds the selection engine.
 * ReadVersions reports versions and checks the catalogue's price columns. Setup.DllStatus gates
 * the calls: the initializers refuse when already initialized, GetOemData needs an initialized
 * engine, and StopEngine tears down everything unless the status is uninitialized. Texts and logos
 * handed to the host are copied into malloc'd buffers.
 */
#include "Engine.h"

#include "base/BuildConstants.h"
#include "base/TextUtils.h"
#include "db/DatabasePassword.h"
#include "ini/EnergySettingsFile.h"
#include "ini/OfferSettingsFile.h"
#include "platform/Folders.h"
#include "platform/LocaleSettings.h"
#include "platform/VersionStamp.h"

#include <QString>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kvx {
namespace {

// A null pointer from the host reads as an empty string.
std::string FromUtf16(const char16_t* text) {
    return text == nullptr ? std::string() : QString::fromUtf16(text).toStdString();
}

// The copy includes the terminating zero, so "abc" takes 4 char16_t, 8 bytes. The result is null
// when allocation fails.
char16_t* NewUtf16(const std::string& text) {
    const std::u16string wide = QString::fromStdString(text).toStdU16String();
    auto* copy = static_cast<char16_t*>(std::malloc((wide.size() + 1) * sizeof(char16_t)));
    if (copy != nullptr) {
        std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    }
    return copy;
}

// An empty path is refused before any check. The error_code overloads turn file system errors into
// false instead of exceptions.
bool FolderExists(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(std::filesystem::u8path(folder), ec);
}

bool FileExists(const std::string& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::u8path(file), ec);
}

} // namespace

TEngine::TEngine(std::string libraryFile, std::string rootPath)
    : SettingsFile(SettingsFolder() + SettingsFileName), libraryFile_(std::move(libraryFile)) {
    // What the library does when it is loaded.
    Setup.FormatSettings = FormatSettingsFromSystemLocale();
    Setup.DllStatus = dsUninitialized;
    Setup.LanguageId.clear();
    Setup.MoneySymbol.clear();
    Setup.MoneyFormat.clear();
    // Later paths are appended straight to RootPath ("Lang/...", "Data/..."). Without a rootPath
    // argument, RootPath is the folder holding the library file.
    Setup.RootPath = WithTrailingSeparator(
        rootPath.empty() ? std::filesystem::path(libraryFile_).parent_path().string() : rootPath);
}

TEngine::~TEngine() {
    StopEngine();
}

void TEngine::TakeOverStartData(const std::string& languageId, const std::string& cataloguePath,
                                const std::string& pricelistPassword, bool debugMode) {
    // Only stores values; nothing is checked until StartEngine.
    Setup.UsageType = utArvenor;
    Setup.LanguageFile = Setup.RootPath + "Lang/Languages.xml";
    Setup.CataloguePath = cataloguePath;
    Setup.LanguageId = languageId;
    // The price list is looked for exactly where the host's folder text points.
    Setup.Database.Pricelist.sName = Setup.CataloguePath + "Pricelist.kv4";
    Setup.Database.Pricelist.sPassword = pricelistPassword;
    Setup.DebugMode = debugMode;
}

std::int32_t TEngine::StartAndReadVersions(TInfoVersion* engineVersion, TInfoVersion* productDatabaseVersion,
                                           TInfoVersion* devicesDatabaseVersion) {
    // An exception anywhere in StartEngine tears down what was built and counts as bad start data.
    std::int32_t result = KVX_BAD_START_DATA;
    try {
        result = StartEngine();
    } catch (const std::exception&) {
        StopEngine();
        return KVX_BAD_START_DATA;
    }
    // Versions are also read when the price list is missing. A failing read replaces the start
    // code, but the engine stays initialized.
    if (result == KVX_OK || result == KVX_NO_PRICE_LIST) {
        if (const std::int32_t versions =
                ReadVersions(engineVersion, productDatabaseVersion, devicesDatabaseVersion);
            versions != KVX_OK) {
            result = versions;
        }
    }
    return result;
}

std::int32_t TEngine::InitializeForArvenor(const TEngineStartRecord* start, TInfoVersion* engineVersion,
                                           TInfoVersion* productDatabaseVersion,
                                           TInfoVersion* devicesDatabaseVersion) {
    // A second initialization is refused before any setup value changes.
    if (Setup.DllStatus == dsInitialized) {
        return KVX_ALREADY_INITIALIZED;
    }
    if (start == nullptr) {
        return KVX_BAD_START_DATA;
    }
    // Any exception while converting the host's texts is reported as bad start data. Because the
    // debug switch is upper-cased, "debug_on" also turns debug mode on.
    try {
        DisplayCallback = start->DisplayCallback;
        Setup.ContainerPanel = static_cast<QWidget*>(start->ContainerPanel);
        Setup.OwnerProgramName = FromUtf16(start->HostProgramName);
        TakeOverStartData(FromUtf16(start->LanguageId), FromUtf16(start->CataloguePath),
                          FromUtf16(start->PricelistPassword),
                          UpperCase(FromUtf16(start->DebugSwitch)) == "DEBUG_ON");
    } catch (const std::exception&) {
        return KVX_BAD_START_DATA;
    }
    // The window pointers are checked only after the start data has been stored; a null one
    // returns before anything is started.
    if (start->HostWindow == nullptr || start->ContainerPanel == nullptr) {
        return KVX_BAD_START_DATA;
    }
    HostWindow = static_cast<QWidget*>(start->HostWindow);
    return StartAndReadVersions(engineVersion, productDatabaseVersion, devicesDatabaseVersion);
}

std::int32_t TEngine::InitializeHeadless(const std::string& languageId, const std::string& cataloguePath,
                                         const std::string& pricelistPassword, bool debugMode,
                                         TInfoVersion* engineVersion, TInfoVersion* productDatabaseVersion,
                                         TInfoVersion* devicesDatabaseVersion) {
    if (Setup.DllStatus == dsInitialized) {
        return KVX_ALREADY_INITIALIZED;
    }
    // The headless path sets no host window, container panel or display callback.
    TakeOverStartData(languageId, cataloguePath, pricelistPassword, debugMode);
    return StartAndReadVersions(engineVersion, productDatabaseVersion, devicesDatabaseVersion);
}

std::int32_t TEngine::StartEngine() {
    // Setting dsInitializing first makes each StopEngine call on a failure path actually tear
    // down, since StopEngine returns early only when uninitialized.
    Setup.DllStatus = dsInitializing;
    Setup.CataloguePath = WithTrailingSeparator(Setup.CataloguePath);
    // A missing catalogue folder, an empty language id or a language file that fails to load each
    // refuse the start.
    if (!FolderExists(Setup.CataloguePath) || Setup.LanguageId.empty() ||
        !Languages.LoadLanguageFile(Setup.LanguageFile)) {
        StopEngine();
        return KVX_BAD_START_DATA;
    }
    Setup.AsPlugin = false;
    Setup.LanguageId = UpperCase(Trim(Setup.LanguageId));
    // A missing or damaged file leaves the defaults: running costs are no reason to refuse a start.
    Setup.Energy = ReadEnergySettingsFile(SettingsFile);
    Setup.Offer = ReadOfferSettingsFile(SettingsFile);

    // The candidate and result lists must exist before the selection engine, which receives
    // references to them.
    Candidates = std::make_unique<std::vector<TUps>>();
    Results = std::make_unique<std::vector<TUps>>();

    // The database password is a setting; the catalogue has none.
    Setup.Database.Ups = {Setup.RootPath + "Data/Data.kv4", DatabasePasswordSetting(), false};
    Setup.Database.Catalogue = {Setup.CataloguePath + "Catalogue.kv4", "", false};
    Ups = std::make_unique<TDbaseUps>(Setup, Languages);
    if (!Ups->OpenUpsDatabases()) {
        StopEngine();
        return KVX_DATABASE_FAILURE;
    }

    // The price list is optional: a missing file or a failed CreatePriceList leaves IsValid false
    // and the start goes on, returning KVX_NO_PRICE_LIST. After a failed create the TPriceList
    // object is still kept.
    Setup.Database.Pricelist.IsValid = false;
    if (FileExists(Setup.Database.Pricelist.sName)) {
        PriceList = std::make_unique<TPriceList>(Setup);
        Setup.Database.Pricelist.IsValid = PriceList->CreatePriceList();
    }

    Setup.LastConfigSavePath = DocumentsFolder();
    Setup.LastPictureSavePath = PicturesFolder();

    Setup.Database.Devices = {Setup.RootPath + "Data/Devices.kv4", DatabasePasswordSetting(), false};
    Devices = std::make_unique<TDbaseDevices>(Setup);
    // A devices database that fails to open does not stop the start; only its IsValid flag records
    // the failure.
    Setup.Database.Devices.IsValid = Devices->OpenDevicesDatabase();

    Ups->GetProductName(Setup.ProductName);
    // The selection engine gets price data only when the price list is valid, and null otherwise.
    Selection = std::make_unique<TSelectionEngine>(
        *Ups, SearchParameters, Setup, Languages,
        Setup.Database.Pricelist.IsValid ? static_cast<IPriceData*>(PriceList.get()) : nullptr, *Candidates,
        *Results);
    Setup.DllStatus = dsInitialized;
    return Setup.Database.Pricelist.IsValid ? KVX_OK : KVX_NO_PRICE_LIST;
}

std::int32_t TEngine::ReadVersions(TInfoVersion* engineVersion, TInfoVersion* productDatabaseVersion,
                                   TInfoVersion* devicesDatabaseVersion) {
    TInfoVersion version{0, 0, 0, 0};
    TFileVersion stamp;
    if (!ReadVersionStamp(libraryFile_, stamp)) {
        if (engineVersion != nullptr) {
            *engineVersion = version;
        }
        return KVX_INTERNAL_FAILURE;
    }
    // Each stamp part is narrowed to 16 bits.
    version = {static_cast<std::int16_t>(stamp.Major), static_cast<std::int16_t>(stamp.Minor),
               static_cast<std::int16_t>(stamp.Release), static_cast<std::int16_t>(stamp.Build)};
    if (engineVersion != nullptr) {
        *engineVersion = version;
    }

    // The same variable is reused as the read buffer; on failure the product version is not
    // written.
    if (!Ups->GetDataInfoVersion(version)) {
        return KVX_DATABASE_FAILURE;
    }
    if (productDatabaseVersion != nullptr) {
        *productDatabaseVersion = version;
    }

    // The devices version is written only when the database is valid and its read succeeds;
    // otherwise it is left as the caller passed it, with no error.
    if (Setup.Database.Devices.IsValid && Devices->GetDataInfoVersion(version) &&
        devicesDatabaseVersion != nullptr) {
        *devicesDatabaseVersion = version;
    }

    std::string date;
    // This call also fills Setup.CatalogueCode, which the price column check below relies on.
    if (!Ups->GetCatalogueInfoVersion(date, Setup.CatalogueCode)) {
        return KVX_DATABASE_FAILURE;
    }
    // Every price is read from the catalogue's column; a catalogue the product data has no prices for
    // cannot be used, and is better refused here than in the middle of a search.
    std::string missing;
    if (!Ups->HasPriceColumns(Setup.CatalogueCode, missing)) {
        return KVX_DATABASE_FAILURE;
    }
    if (PriceList != nullptr) {
        PriceList->GetPriceListValidity();
    }
    return KVX_OK;
}

std::int32_t TEngine::GetOemData(TOemData* oem, bool logoForInfo) {
    if (Setup.DllStatus != dsInitialized) {
        return KVX_NOT_INITIALIZED;
    }
    TOemRecord record;
    if (oem == nullptr || !Ups->GetOemData(record, logoForInfo)) {
        return KVX_INTERNAL_FAILURE;
    }
    // Each call allocates fresh copies of the texts.
    oem->sName = NewUtf16(record.OemName);
    oem->sProduct = NewUtf16(record.ProductName);
    oem->sCopyright = NewUtf16(record.Copyright);
    oem->sHomePage = NewUtf16(record.HomePage);
    // The product's version is the program's own: the branding record's copy could be older or newer
    // than the binaries after a data update, and the title would then disagree with the About dialog.
    oem->wMajor = static_cast<std::uint16_t>(kProgramVersionMajor);
    oem->wMinor = static_cast<std::uint16_t>(kProgramVersionMinor);
    oem->Logo = nullptr;
    if (!record.Logo.empty()) {
        // The logo is handed over only when both allocations succeed. Otherwise both are freed,
        // Logo stays null, and the call still returns KVX_OK.
        auto* logo = static_cast<TByteStream*>(std::malloc(sizeof(TByteStream)));
        auto* bytes = static_cast<unsigned char*>(std::malloc(record.Logo.size()));
        if (logo != nullptr && bytes != nullptr) {
            std::memcpy(bytes, record.Logo.data(), record.Logo.size());
            logo->Data = bytes;
            logo->Size = record.Logo.size();
            oem->Logo = logo;
        } else {
            std::free(logo);
            std::free(bytes);
        }
    }
    return KVX_OK;
}

std::int32_t TEngine::UninitializeLibrary() {
    StopEngine();
    return KVX_OK;
}

void TEngine::StopEngine() {
    if (Setup.DllStatus == dsUninitialized) {
        return;
    }
    // RunningSelection and Selection are released first, before the candidates, results, price
    // list and product database they were given.
    RunningSelection.reset();
    Selection.reset();
    Results.reset();
    Candidates.reset();
    PriceList.reset();
    Ups.reset();
    Languages.FreeLanguageFile();
    Devices.reset();
    Setup.DllStatus = dsUninitialized;
}

} // namespace kvx

#pragma once
// The process-wide settings record that each deliverable keeps for its whole life. The engine, the
// launcher and the updater share its layout; the launcher and the updater put five fields of their own
// in front of it (TLauncherSetupData).

#include "EnergySettings.h"
#include "FormatSettings.h"
#include "OfferSettings.h"

#include <cstdint>
#include <string>

class QWidget; // the host's container panel; the record only carries the pointer

namespace kvx {

enum TConfigurationType : std::uint8_t { ctBase = 0, ctAdvanced = 1, ctModular = 2, ctRuntime = 3 };

enum TUsageType : std::uint8_t {
    utArvenor = 0,
    utQuillon = 1,
    utBrask = 2,
    utDovetta = 3,
    utGeneric = 4,
    utWebArvenor = 5
};

enum TDllStatus : std::uint8_t { dsUninitialized = 0, dsInitializing = 1, dsInitialized = 2 };

struct TDatabaseData {
    std::string sName;     // full file name
    std::string sPassword; // never logged, shown or written anywhere
    bool IsValid = false;  // opened and checked
};

struct TDatabaseCollection {
    TDatabaseData Ups;
    TDatabaseData Devices;
    TDatabaseData Pricelist;
    TDatabaseData Catalogue;
};

struct TGlobalSetupData {
    TConfigurationType ConfigurationType = ctBase;
    bool ShowWizard = false;
    std::string RootPath;      // program folder, with a trailing separator
    std::string CataloguePath; // selected catalogue folder, with a trailing separator
    std::string LanguageId;    // trimmed, upper case
    std::string LanguageFile;
    std::string CatalogueCode; // names every price column: "RefPrice_" + code
    bool DebugMode = false;
    TDllStatus DllStatus = dsUninitialized;
    bool AsPlugin = false;
    TUsageType UsageType = utArvenor;
    QWidget* ContainerPanel = nullptr;
    std::string ProductName;
    std::string OwnerProgramName;
    TDatabaseCollection Database;
    std::string MoneySymbol;
    std::string MoneyFormat; // "%." + decimals + "n"
    bool NewConfiguration = false;
    std::string LastConfigSavePath;
    std::string LastPictureSavePath;

    // The user's number and date conventions, taken from the system locale by the UI edge.
    TFormatSettings FormatSettings;

    // What the user's grid charges and emits, from the settings file ([Energy]).
    TEnergySettings Energy;

    // The offer numbering and the engineer's details, from the settings file ([Offer]).
    TOfferSettings Offer;
};

// The fields only the launcher and the updater use, ahead of the shared ones.
struct TLauncherSetupFields {
    bool AutoCheckUpdates = true;
    std::string SetupFile;               // full name of the settings file
    std::int32_t OemId = -1;             // branding variant; only 0 is accepted
    std::string CountryCode;             // selected catalogue code
    bool AdvancedMode = false;           // never stored
    std::string UpdateServer;            // base URL of the update server; empty: no update check
    std::string UpdatePublicKey;         // base64 key that updates must be signed with; empty: none verifies
    std::int64_t UpdateMaxSizeMB = 2048; // what one update may bring at most, all files together
};

struct TLauncherSetupData : TLauncherSetupFields, TGlobalSetupData {};

} // namespace kvx

-- Product database of the sample installation: the maker's whole UPS range.
--
-- Conventions: Boolean columns are INTEGER 0/1. Each table keyed by ID has a unique index on ID named
-- "<Table>.IndexMain" (index names are per database in SQLite, so the table name is part of it).
-- Priced tables carry one reference-price column per country catalogue: RefPrice_<catalogue code>.
-- Description_ID holds a translation identifier of the language file, not a text.
-- Identifier lists (KB_ID, BatteryCabinet_ID) are "|"-separated entries of one id or ";"-joined ids;
-- accessory lists are "|"-separated "id;maximum quantity" pairs.

CREATE TABLE Families (
    ID INTEGER PRIMARY KEY,
    Description TEXT NOT NULL,
    Cabinet_ID INTEGER NOT NULL,
    Technology_ID INTEGER NOT NULL,
    Redoundancy INTEGER NOT NULL,
    PowerScalability INTEGER NOT NULL,
    RuntimeScalability INTEGER NOT NULL,
    MaxPower_W INTEGER NOT NULL,
    MaxPower_VA INTEGER NOT NULL,
    ExtraBatteryCharger INTEGER NOT NULL,
    Comments TEXT
);
CREATE UNIQUE INDEX "Families.IndexMain" ON Families(ID);

CREATE TABLE PowerModules (
    ID INTEGER PRIMARY KEY,
    SinglePhase INTEGER NOT NULL,
    NominalPower_W REAL NOT NULL,
    NominalPower_VA REAL NOT NULL,
    EfficiencyDiagram TEXT NOT NULL,
    CB_Current REAL NOT NULL,
    CB_LimitedToC4 INTEGER NOT NULL,
    SliceImageRack_ID INTEGER NOT NULL DEFAULT -1,
    SliceImageTower_ID INTEGER NOT NULL DEFAULT -1,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Weight REAL NOT NULL,
    Comments TEXT,
    RefPrice_380 REAL, RefPrice_826 REAL, RefPrice_840 REAL, RefPrice_250 REAL
);
CREATE UNIQUE INDEX "PowerModules.IndexMain" ON PowerModules(ID);

CREATE TABLE Batteries (
    ID INTEGER PRIMARY KEY,
    NominalCurrent REAL NOT NULL,
    RoundThreshold REAL NOT NULL,
    LongLife INTEGER NOT NULL,
    DischargeDiagram_LowLoad TEXT NOT NULL,
    DischargeDiagram_MediumLoad TEXT NOT NULL,
    DischargeDiagram_HighLoad TEXT NOT NULL,
    Comments TEXT
);
CREATE UNIQUE INDEX "Batteries.IndexMain" ON Batteries(ID);

CREATE TABLE BatteryKB (
    ID INTEGER PRIMARY KEY,
    Batteries_ID INTEGER NOT NULL,
    BatteriesNumber INTEGER NOT NULL,
    MultiplierToKb INTEGER NOT NULL,
    DrawersPerKb INTEGER NOT NULL,
    IsModular INTEGER NOT NULL,
    SliceImageRack_ID INTEGER NOT NULL DEFAULT -1,
    SliceImageTower_ID INTEGER NOT NULL DEFAULT -1,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Weight REAL NOT NULL,
    Comments TEXT,
    RefPrice_380 REAL, RefPrice_826 REAL, RefPrice_840 REAL, RefPrice_250 REAL
);
CREATE UNIQUE INDEX "BatteryKB.IndexMain" ON BatteryKB(ID);

CREATE TABLE BatteryChargers (
    ID INTEGER PRIMARY KEY,
    NominalCurrent REAL NOT NULL,
    CurrentLimitedToC4 INTEGER NOT NULL,
    SliceImageRack_ID INTEGER NOT NULL DEFAULT -1,
    SliceImageTower_ID INTEGER NOT NULL DEFAULT -1,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Weight REAL NOT NULL,
    Comments TEXT,
    RefPrice_380 REAL, RefPrice_826 REAL, RefPrice_840 REAL, RefPrice_250 REAL
);
CREATE UNIQUE INDEX "BatteryChargers.IndexMain" ON BatteryChargers(ID);

CREATE TABLE Splitters (
    ID INTEGER PRIMARY KEY,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Weight REAL NOT NULL,
    Comments TEXT,
    RefPrice_380 REAL, RefPrice_826 REAL, RefPrice_840 REAL, RefPrice_250 REAL
);
CREATE UNIQUE INDEX "Splitters.IndexMain" ON Splitters(ID);

CREATE TABLE Covers (
    ID INTEGER PRIMARY KEY,
    ItemsPerKit INTEGER NOT NULL,
    SliceImageRack_ID INTEGER NOT NULL DEFAULT -1,
    SliceImageTower_ID INTEGER NOT NULL DEFAULT -1,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Weight REAL NOT NULL,
    Comments TEXT,
    RefPrice_380 REAL, RefPrice_826 REAL, RefPrice_840 REAL, RefPrice_250 REAL
);
CREATE UNIQUE INDEX "Covers.IndexMain" ON Covers(ID);

CREATE TABLE BatteryCabinets (
    ID INTEGER PRIMARY KEY,
    Structure INTEGER NOT NULL,
    KB_ID TEXT NOT NULL,
    KB_MinNumber INTEGER NOT NULL,
    KB_MaxNumber INTEGER NOT NULL,
    CB_ID INTEGER NOT NULL,
    CB_MaxNumber INTEGER NOT NULL,
    Splitter_ID INTEGER NOT NULL,
    Splitter_Rules INTEGER NOT NULL,
    CoversForKB_ID INTEGER NOT NULL,
    SliceImageRack_ID INTEGER NOT NULL,
    SliceImageTower_ID INTEGER NOT NULL,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Weight REAL NOT NULL,
    Dimensions_Tower TEXT NOT NULL,
    Dimensions_Rack TEXT NOT NULL,
    Comments TEXT,
    RefPrice_380 REAL, RefPrice_826 REAL, RefPrice_840 REAL, RefPrice_250 REAL
);
CREATE UNIQUE INDEX "BatteryCabinets.IndexMain" ON BatteryCabinets(ID);

CREATE TABLE InverterCabinets (
    ID INTEGER PRIMARY KEY,
    Family_ID INTEGER NOT NULL,
    CabinetType_ID INTEGER NOT NULL,
    Technology_ID INTEGER NOT NULL,
    UL_Certificate INTEGER NOT NULL,
    InCfg_Single INTEGER NOT NULL,
    InCfg_Three INTEGER NOT NULL,
    OutCfg_Single INTEGER NOT NULL,
    OutCfg_Three INTEGER NOT NULL,
    OutCfg_ThreeSingle INTEGER NOT NULL,
    InternationalVoltage INTEGER NOT NULL,
    PM_ID INTEGER NOT NULL,
    PM_MinNumber INTEGER NOT NULL,
    PM_MaxNumber INTEGER NOT NULL,
    PM_Splittable INTEGER NOT NULL,
    Parallel_MaxNumber INTEGER NOT NULL,
    CustomBatteries INTEGER NOT NULL,
    KB_ID TEXT NOT NULL,
    KB_Installed INTEGER NOT NULL,
    KB_MaxNumber INTEGER NOT NULL,
    KB_DifferentAllowed INTEGER NOT NULL,
    KB_AutoThresholds INTEGER NOT NULL,
    KB_PowerThreshold INTEGER NOT NULL,
    BatteryCabinet_ID TEXT NOT NULL,
    BatteryCabinet_MaxNumber INTEGER NOT NULL,
    CB_ID INTEGER NOT NULL,
    CB_MaxNumber INTEGER NOT NULL,
    CoversForPM_ID INTEGER NOT NULL,
    CoversForKB_ID INTEGER NOT NULL,
    HardwareAccessories TEXT NOT NULL,
    ManagementAccessories TEXT NOT NULL,
    ServiceAccessories TEXT NOT NULL,
    SliceImageRack_ID INTEGER NOT NULL,
    SliceImageTower_ID INTEGER NOT NULL,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Weight REAL NOT NULL,
    Dimensions_Tower TEXT NOT NULL,
    Dimensions_Rack TEXT NOT NULL,
    Comments TEXT,
    RefPrice_380 REAL, RefPrice_826 REAL, RefPrice_840 REAL, RefPrice_250 REAL
);
CREATE UNIQUE INDEX "InverterCabinets.IndexMain" ON InverterCabinets(ID);

CREATE TABLE Accessories (
    ID INTEGER PRIMARY KEY,
    "Group" INTEGER NOT NULL,
    InverterMultiplier INTEGER NOT NULL,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Comments TEXT,
    RefPrice_380 REAL, RefPrice_826 REAL, RefPrice_840 REAL, RefPrice_250 REAL
);
CREATE UNIQUE INDEX "Accessories.IndexMain" ON Accessories(ID);

CREATE TABLE Services (
    ID INTEGER PRIMARY KEY,
    "Group" INTEGER NOT NULL,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Comments TEXT,
    RefPrice_380 REAL, RefPrice_826 REAL, RefPrice_840 REAL, RefPrice_250 REAL
);
CREATE UNIQUE INDEX "Services.IndexMain" ON Services(ID);

CREATE TABLE StandardInverterCabinets (
    ID INTEGER PRIMARY KEY,
    InverterCabinet_ID INTEGER NOT NULL,
    PM_Quantity INTEGER NOT NULL,
    KB_ID INTEGER NOT NULL,
    KB_Quantity INTEGER NOT NULL,
    UseFamilyAsTitle INTEGER NOT NULL,
    SliceImageRack_ID INTEGER NOT NULL DEFAULT -1,
    SliceImageTower_ID INTEGER NOT NULL DEFAULT -1,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Comments TEXT
);
CREATE UNIQUE INDEX "StandardInverterCabinets.IndexMain" ON StandardInverterCabinets(ID);

CREATE TABLE StandardBatteryCabinets (
    ID INTEGER PRIMARY KEY,
    BatteryCabinet_ID INTEGER NOT NULL,
    KB_ID INTEGER NOT NULL,
    KB_Quantity INTEGER NOT NULL,
    CB_ID INTEGER NOT NULL,
    CB_Quantity INTEGER NOT NULL,
    SliceImageRack_ID INTEGER NOT NULL DEFAULT -1,
    SliceImageTower_ID INTEGER NOT NULL DEFAULT -1,
    MnemonicCode TEXT NOT NULL,
    Description_ID TEXT NOT NULL,
    Comments TEXT
);
CREATE UNIQUE INDEX "StandardBatteryCabinets.IndexMain" ON StandardBatteryCabinets(ID);

CREATE TABLE ModelsForWizardRuntime (
    ID INTEGER PRIMARY KEY,
    Family_ID INTEGER NOT NULL,
    InverterCabinet_ID INTEGER NOT NULL,
    Description_ID TEXT NOT NULL,
    KB_ID INTEGER NOT NULL,
    PM_Quantity INTEGER NOT NULL,
    Comments TEXT
);
CREATE UNIQUE INDEX "ModelsForWizardRuntime.IndexMain" ON ModelsForWizardRuntime(ID);

CREATE TABLE SliceImages (ID INTEGER PRIMARY KEY, Image BLOB, Comments TEXT);
CREATE UNIQUE INDEX "SliceImages.IndexMain" ON SliceImages(ID);

CREATE TABLE FrontalImages (ID INTEGER PRIMARY KEY, Image BLOB, Comments TEXT);
CREATE UNIQUE INDEX "FrontalImages.IndexMain" ON FrontalImages(ID);

CREATE TABLE OemData (
    ID INTEGER PRIMARY KEY,
    OemName TEXT NOT NULL,
    ProductName TEXT NOT NULL,
    Copyright TEXT NOT NULL,
    HomePage TEXT NOT NULL,
    VersionMajor INTEGER NOT NULL,
    VersionMinor INTEGER NOT NULL,
    MainLogo_Image BLOB,
    InfoLogo_Image BLOB,
    ReportHeader_Image BLOB,
    Comments TEXT
);
CREATE UNIQUE INDEX "OemData.IndexMain" ON OemData(ID);

CREATE TABLE Info (Major INTEGER NOT NULL, Minor INTEGER NOT NULL, Release INTEGER NOT NULL, Build INTEGER NOT NULL);

#pragma once
// The product database and the country catalogue database, reached together.
//
// The product file is opened read-only with its password; the catalogue file is attached to the same
// connection under its own full path as schema name, so that SQL texts can address its tables as
// "<catalogue path>".Table. Tables are kept open on their main index (TTableCursor): every read
// operation positions first, and a positioned table keeps its current record for the caller to read
// further fields. Errors of the database engine while opening, positioning by ID and reading images
// come back as false; a field the data lacks (for instance a price column of an unknown catalogue)
// throws TDataError to the caller.

#include "StatementRecord.h"
#include "TableCursor.h"
#include "base/GlobalSetupData.h"
#include "core/DisplayRecords.h"
#include "core/ProductData.h"
#include "core/Record.h"
#include "core/SearchParameters.h"
#include "core/Ups.h"
#include "db/SqlDatabase.h"
#include "korvexa/EngineApi.h"
#include "lang/Languages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvx {

// The branding row of the product database.
struct TOemRecord {
    std::string OemName;
    std::string ProductName;
    std::string Copyright;
    std::string HomePage;
    std::uint16_t VersionMajor = 0;
    std::uint16_t VersionMinor = 0;
    std::vector<std::uint8_t> Logo; // the picture file's bytes
};

class TDbaseUps : public IProductData {
public:
    // Paths and passwords come from setup.Database.Ups and .Catalogue; descriptions are translated
    // with `languages` in the current language.
    TDbaseUps(TGlobalSetupData& setup, const TLanguages& languages);
    ~TDbaseUps() override;
    TDbaseUps(const TDbaseUps&) = delete;
    TDbaseUps& operator=(const TDbaseUps&) = delete;

    // ---- life cycle
    bool OpenUpsDatabases();
    void CloseUpsDatabase();
    void CloseCandidatesTable() override;
    // A description of what made OpenUpsDatabases fail (never contains a password).
    const std::string& LastError() const { return error_; }

    // ---- country catalogue
    bool DivideItemsListByCategory() const { return divideItemsListByCategory_; }
    bool AllowCustomBatteries() const { return allowCustomBatteries_; }
    void GetCatalogueOptions();
    bool GetCatalogueInfoVersion(std::string& dateVersion, std::string& catalogueCode);
    bool GetItemCatalogueData(const std::string& internalCode, std::string& publicCode) override;
    bool CheckAccessoriesAvailability(TAccessoryArray& list, TAccessoryType type) override;
    std::string CheckBatteryCabinetAvailability(const std::string& idList);
    bool CompactCatalogueDatabase();
    // True when every priced table has the price column of `catalogueCode`.
    bool HasPriceColumns(const std::string& catalogueCode, std::string& missing) const;

    // ---- versions and branding
    bool GetDataInfoVersion(TInfoVersion& version);
    bool GetOemData(TOemRecord& oem, bool logoForInfo);
    bool GetProductName(std::string& text);
    bool GetReportHeaderImage(std::vector<std::uint8_t>& png);

    // ---- standard models (read once, in record order)
    const std::vector<TStandardInverterCabinetRow>& StandardInverterCabinets() override;
    const std::vector<TStandardBatteryCabinetRow>& StandardBatteryCabinets() override;
    const TRecord& CurrentInverterCabinet() const override { return CurrentRecord("InverterCabinets"); }

    // ---- positioning by identifier
    bool MoveToInverterCabinetsRecord(std::int32_t id);
    bool MoveToPowerModulesRecord(std::int32_t id);
    bool MoveToBatteryKitRecord(std::int32_t id);
    bool MoveToBatteriesRecord(std::int32_t id);
    bool MoveToBatteryCabinetRecord(std::int32_t id);
    bool MoveToBatteryChargerRecord(std::int32_t id);
    bool MoveToSplitterRecord(std::int32_t id);
    bool MoveToCoversRecord(std::int32_t id);
    bool MoveToAccessoryRecord(std::int32_t id);
    bool MoveToServiceRecord(std::int32_t id);
    bool MoveToFamiliesRecord(std::int32_t id);
    bool MoveToOemDataRecord(std::int32_t id);
    bool MoveToStandardInverterCabinetRecord(std::int32_t id);
    bool MoveToStandardBatteryCabinetRecord(std::int32_t id);
    bool MoveToImageRecord(bool sliceImages, std::int32_t id);
    // The current record of a product table after a successful move (empty record before).
    const TRecord& CurrentRecord(const std::string& table) const;
    // Lookups that reached the database for a table (the "already there" shortcut does not count).
    std::size_t LookupCount(const std::string& table) const;

    bool MoveToCandidatesRecord(std::int32_t recNum) override;
    bool FindInverterCabinetRecordNumber(std::int32_t inverterCabinetId, std::int32_t& recNum);

    // ---- candidates
    // Runs `query` into the candidates result set and returns its row count; with `canClose` the set
    // is closed again right after counting. Throws TDataError when the database rejects the text.
    std::int32_t ExecuteQueryToCandidates(const std::string& query, bool canClose) override;
    std::int32_t CandidatesCount() const { return static_cast<std::int32_t>(candidates_.size()); }
    bool CandidatesOpen() const { return candidatesOpen_; }
    const TRecord& CurrentCandidate() const override;
    bool GetInverterCabinetDataFromCandidates(std::int32_t recNum, TInverterCabinet& data) override;
    bool GetCandidatesInverterKbIdList(std::int32_t recNum, std::vector<std::string>& list) override;
    bool GetCandidatesBatteryCabinetIdList(std::int32_t recNum, std::string& idList) override;
    bool GetCandidatesBatteryCabinetIdList(std::int32_t recNum, std::vector<std::string>& list);
    bool GetParentBatteryCabinetDataForCandidates(TBatteryCabinetParent& parent) override;
    // Completes a configuration whose identifiers the selection engine set, from candidate `recNum`;
    // false as soon as one of its parts cannot be read.
    bool GetAllDataForNewUps(TUps& ups, std::int32_t recNum, const TSearchParameters& parameters) override;

    // ---- component data
    bool GetPowerModuleData(TPowerModules& data) override;
    bool GetBatteryKitData(TBatteryKit& data, TDischargeDiagramType diagram);
    bool GetCoverData(TCovers& data);
    bool GetBatteryChargerData(TExtraBatteryCharger& data);
    bool GetAccessoryData(TAccessory& data) override;
    bool GetServicesData(TAccessory& data) override;
    bool GetFamiliesRecord(std::int32_t familyId, TFamilyDatabase& data);
    bool GetFamiliesIdList(TSearchUpsFamilyArray& data) override;
    std::string GetFamilyName(std::int32_t familyId) override;
    bool GetPowerModuleId(std::int32_t inverterCabinetId, std::int32_t& powerModuleId);
    bool GetPowerModulePower(std::int32_t powerModuleId, float& powerVA, float& powerW);
    bool GetBatteryCabinetKbIdList(std::int32_t batteryCabinetId, std::vector<std::string>& list) override;
    float GetBatteryCabinetInternalPrice(std::int32_t batteryCabinetId) override;
    bool GetBatteryCabinetStructure(std::int32_t batteryCabinetId, std::int32_t& structure) override;
    std::int32_t GetStandardBatteryCabinetChargersNumber(std::int32_t cabinetId);

    // ---- display data of the results list (the record is cleared first; false leaves it cleared)
    bool GetInverterCabinetDataForResults(std::int32_t id, std::int32_t cabinetRequested,
                                          TDataForResults& record) override;
    bool GetStandardInverterCabinetDataForResults(std::int32_t id, TDataForResults& record) override;
    bool GetBatteryCabinetDataForResults(std::int32_t id, std::int32_t cabinetRequested,
                                         TDataForResults& record) override;
    bool GetStandardBatteryCabinetDataForResults(std::int32_t id, TDataForResults& record) override;
    bool GetPowerModuleDataForResults(std::int32_t id, TDataForResults& record) override;
    bool GetKbDataForResults(std::int32_t id, TDataForResults& record) override;
    bool GetBatteryChargerDataForResults(std::int32_t id, TDataForResults& record) override;
    bool GetSplitterDataForResults(std::int32_t id, TDataForResults& record) override;
    bool GetCoverDataForResults(std::int32_t id, TDataForResults& record) override;

    // ---- filter on the inverter cabinets
    // Shows only the rows whose `field` equals `condition` (compared as the database compares a column
    // with a text) and positions on the first; returns their number, removing the filter again when it
    // is 0. The condition is a bound value, so no text can change the statement.
    std::int32_t ApplyFilterToInverterCabinets(const std::string& field,
                                               const std::string& condition) override;
    void RemoveFilterFromInverterCabinets() override;

    // ---- pictures
    bool GetImageAsStream(const std::string& tableName, const std::string& imageField, std::int32_t itemId,
                          bool sliceImage, std::vector<std::uint8_t>& bytes) override;

    // ---- runtime wizard
    bool WizardRuntime_GetModelsList(std::int32_t family, TWizardRuntimeInvCabArray& list);
    bool WizardRuntime_FillSearchParameter(std::int32_t recordId, TSearchParameters& parameters) override;

    // ---- diagnostics
    bool LocateRecordByIndexAndReturnValue(const std::string& table, std::int64_t key, std::string& comments);

    // The catalogue database as it is addressed in SQL text: its full path, quoted.
    std::string CatalogueSchema() const override;
    // The price column of the current catalogue ("RefPrice_" + code).
    std::string PriceColumn() const override { return "RefPrice_" + setup_.CatalogueCode; }

private:
    bool OpenAllTables();
    bool HoldReadLock();
    // The product table of that name, or nullptr; with `catalogue` the catalogue's table.
    TTableCursor* Cursor(const std::string& table, bool catalogue = false);
    const TTableCursor* Cursor(const std::string& table, bool catalogue = false) const;
    bool MoveTo(const std::string& table, std::int32_t id);
    std::string TranslatedDescription(const TRecord& record) const;
    bool FillForResults(const std::string& table, std::int32_t id, std::uint8_t itemType, bool weight,
                        const char* dimensions, TDataForResults& record);
    bool CandidateRecord(std::int32_t recNum, const TRecord*& record);
    bool CatalogueEnabled(const std::string& table, std::int32_t id);

    TGlobalSetupData& setup_;
    const TLanguages& languages_;
    SqlDatabase db_;
    std::string error_;
    std::vector<TTableCursor> tables_;          // product tables, in opening order
    std::vector<TTableCursor> catalogueTables_; // catalogue tables
    bool open_ = false;

    std::vector<TRecord> candidates_;
    bool candidatesOpen_ = false;
    std::int32_t candidateRecNum_ = 0;

    std::string filterField_;
    std::string filterValue_;
    bool filterOn_ = false;

    std::vector<TStandardInverterCabinetRow> standardInverterCabinets_;
    std::vector<TStandardBatteryCabinetRow> standardBatteryCabinets_;
    bool standardsRead_ = false;
    std::vector<std::int32_t> enabledBatteryCabinets_;
    bool enabledBatteryCabinetsRead_ = false;

    bool divideItemsListByCategory_ = false;
    bool allowCustomBatteries_ = false;
};

} // namespace kvx

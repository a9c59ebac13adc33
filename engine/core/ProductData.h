#pragma once
// What the selection engine needs of the product and catalogue databases. The data layer implements
// it; tests can stand in for it.

#include "DisplayRecords.h"
#include "Record.h"
#include "SearchParameters.h"
#include "Ups.h"
#include "base/Currency.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// A ready-made UPS model: a cabinet with a module count and inside kits.
struct TStandardInverterCabinetRow {
    std::int32_t ID = -1;
    std::int32_t InverterCabinet_ID = -1;
    std::int32_t PM_Quantity = 0;
    std::int32_t KB_ID = -1;
    std::int32_t KB_Quantity = 0;
    bool UseFamilyAsTitle = false;
};

// A ready-made battery cabinet: a model with its kits and chargers.
struct TStandardBatteryCabinetRow {
    std::int32_t ID = -1;
    std::int32_t BatteryCabinet_ID = -1;
    std::int32_t KB_ID = -1;
    std::int32_t KB_Quantity = 0;
    std::int32_t CB_ID = -1;
    std::int32_t CB_Quantity = 0;
};

// Public prices of the country's price list.
class IPriceData {
public:
    virtual ~IPriceData() = default;
    // The price of a public product code; false (price 0) when the list has none.
    virtual bool GetPublicPrice(std::string_view publicCode, Currency& price) = 0;
};

class IProductData {
public:
    virtual ~IProductData() = default;

    // The candidates result set: rows of the last query, addressed by record number from 1.
    virtual std::int32_t ExecuteQueryToCandidates(const std::string& query, bool canClose) = 0;
    virtual void CloseCandidatesTable() = 0;
    virtual bool MoveToCandidatesRecord(std::int32_t recNum) = 0;
    virtual const TRecord& CurrentCandidate() const = 0;
    virtual bool GetInverterCabinetDataFromCandidates(std::int32_t recNum, TInverterCabinet& data) = 0;
    virtual bool GetCandidatesInverterKbIdList(std::int32_t recNum, std::vector<std::string>& list) = 0;
    virtual bool GetCandidatesBatteryCabinetIdList(std::int32_t recNum, std::string& idList) = 0;
    virtual bool GetParentBatteryCabinetDataForCandidates(TBatteryCabinetParent& parent) = 0;
    // Completes a configuration whose identifiers the engine set, from candidate `recNum`.
    virtual bool GetAllDataForNewUps(TUps& ups, std::int32_t recNum, const TSearchParameters& parameters) = 0;
    virtual bool WizardRuntime_FillSearchParameter(std::int32_t recordId, TSearchParameters& parameters) = 0;

    virtual bool GetPowerModuleData(TPowerModules& data) = 0;
    virtual bool GetFamiliesIdList(TSearchUpsFamilyArray& data) = 0;
    virtual bool GetBatteryCabinetKbIdList(std::int32_t batteryCabinetId, std::vector<std::string>& list) = 0;
    virtual bool GetBatteryCabinetStructure(std::int32_t batteryCabinetId, std::int32_t& structure) = 0;
    virtual float GetBatteryCabinetInternalPrice(std::int32_t batteryCabinetId) = 0;

    // Standard models, in record order.
    virtual const std::vector<TStandardInverterCabinetRow>& StandardInverterCabinets() = 0;
    virtual const std::vector<TStandardBatteryCabinetRow>& StandardBatteryCabinets() = 0;

    // Display data of items (the record is cleared first; false when the item is missing).
    virtual bool GetInverterCabinetDataForResults(std::int32_t id, std::int32_t cabinetRequested,
                                                  TDataForResults& record) = 0;
    virtual bool GetStandardInverterCabinetDataForResults(std::int32_t id, TDataForResults& record) = 0;
    virtual bool GetBatteryCabinetDataForResults(std::int32_t id, std::int32_t cabinetRequested,
                                                 TDataForResults& record) = 0;
    virtual bool GetStandardBatteryCabinetDataForResults(std::int32_t id, TDataForResults& record) = 0;
    virtual bool GetPowerModuleDataForResults(std::int32_t id, TDataForResults& record) = 0;
    virtual bool GetKbDataForResults(std::int32_t id, TDataForResults& record) = 0;
    virtual bool GetBatteryChargerDataForResults(std::int32_t id, TDataForResults& record) = 0;
    virtual bool GetSplitterDataForResults(std::int32_t id, TDataForResults& record) = 0;
    virtual bool GetCoverDataForResults(std::int32_t id, TDataForResults& record) = 0;

    // The country's public code of an internal code; false (empty code) when the catalogue has none.
    virtual bool GetItemCatalogueData(const std::string& internalCode, std::string& publicCode) = 0;
    virtual std::string GetFamilyName(std::int32_t familyId) = 0;

    // Accessories: the inverter cabinets filtered on a field, the accessory rows and the catalogue.
    virtual std::int32_t ApplyFilterToInverterCabinets(const std::string& field,
                                                       const std::string& condition) = 0;
    virtual void RemoveFilterFromInverterCabinets() = 0;
    // The current inverter-cabinet row (after a move or a filter).
    virtual const TRecord& CurrentInverterCabinet() const = 0;
    virtual bool GetAccessoryData(TAccessory& data) = 0;
    virtual bool GetServicesData(TAccessory& data) = 0;
    virtual bool CheckAccessoriesAvailability(TAccessoryArray& list, TAccessoryType type) = 0;

    // The catalogue database as SQL text names it, and the price column of the current catalogue.
    virtual std::string CatalogueSchema() const = 0;
    virtual std::string PriceColumn() const = 0;

    // The bytes of an item's picture: `imageField` of `tableName` names the picture of item `itemId`,
    // among the slice images or the other pictures. Data without pictures has none (false).
    virtual bool GetImageAsStream(const std::string& tableName, const std::string& imageField,
                                  std::int32_t itemId, bool sliceImage, std::vector<std::uint8_t>& bytes) {
        (void)tableName, (void)imageField, (void)itemId, (void)sliceImage, (void)bytes;
        return false;
    }
};

} // namespace kvx

#pragma once
// What the selection engine needs of the product and catalogue databases. The data layer implements
// it; tests can stand in for it.

#include "DisplayRecords.h"
#include "Record.h"
#include "SearchParameters.h"
#include "Ups.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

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

    // The catalogue database as SQL text names it, and the price column of the current catalogue.
    virtual std::string CatalogueSchema() const = 0;
    virtual std::string PriceColumn() const = 0;
};

} // namespace kvx

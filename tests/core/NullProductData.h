/*
 * Test double for IProductData in which every query finds nothing. Counts and prices come back as
 * zero and lookups return false. Both current-record accessors hand out one member record that
 * stays empty, and the standard-cabinet lists are member vectors that stay empty. Every call that
 * fills a TDataForResults first resets it to its default, so a caller never reads fields from an
 * earlier call. Two calls answer otherwise: CheckAccessoriesAvailability reports true for any
 * non-empty list it is given, and the schema and price-column names are fixed non-empty strings.
 */
#pragma once
// Product data with nothing in it: every lookup finds nothing. Test doubles derive from it and give
// real answers only where their test needs them.

#include "core/ProductData.h"

namespace kvx::test {

class NullProductData : public IProductData {
public:
    // Zero candidates whatever the query text or flag, so nothing is ever there to move to or
    // read.
    std::int32_t ExecuteQueryToCandidates(const std::string&, bool) override { return 0; }
    void CloseCandidatesTable() override {}
    bool MoveToCandidatesRecord(std::int32_t) override { return false; }
    // Returns a reference to the member empty_, which stays valid only while this object lives;
    // the same record serves CurrentInverterCabinet.
    const TRecord& CurrentCandidate() const override { return empty_; }
    bool GetInverterCabinetDataFromCandidates(std::int32_t, TInverterCabinet&) override { return false; }
    bool GetCandidatesInverterKbIdList(std::int32_t, std::vector<std::string>&) override { return false; }
    bool GetCandidatesBatteryCabinetIdList(std::int32_t, std::string&) override { return false; }
    bool GetParentBatteryCabinetDataForCandidates(TBatteryCabinetParent&) override { return false; }
    bool GetAllDataForNewUps(TUps&, std::int32_t, const TSearchParameters&) override { return false; }
    bool WizardRuntime_FillSearchParameter(std::int32_t, TSearchParameters&) override { return false; }
    bool GetPowerModuleData(TPowerModules&) override { return false; }
    bool GetFamiliesIdList(TSearchUpsFamilyArray&) override { return false; }
    bool GetBatteryCabinetKbIdList(std::int32_t, std::vector<std::string>&) override { return false; }
    bool GetBatteryCabinetStructure(std::int32_t, std::int32_t&) override { return false; }
    float GetBatteryCabinetInternalPrice(std::int32_t) override { return 0.0f; }
    // References to member vectors that nothing here fills, so a caller always walks an empty
    // list.
    const std::vector<TStandardInverterCabinetRow>& StandardInverterCabinets() override {
        return noInverters_;
    }
    const std::vector<TStandardBatteryCabinetRow>& StandardBatteryCabinets() override { return noBatteries_; }
    // Each results lookup hands the record to Clear, which wipes what an earlier call left and
    // returns the false passed back here.
    bool GetInverterCabinetDataForResults(std::int32_t, std::int32_t, TDataForResults& r) override {
        return Clear(r);
    }
    bool GetStandardInverterCabinetDataForResults(std::int32_t, TDataForResults& r) override {
        return Clear(r);
    }
    bool GetBatteryCabinetDataForResults(std::int32_t, std::int32_t, TDataForResults& r) override {
        return Clear(r);
    }
    bool GetStandardBatteryCabinetDataForResults(std::int32_t, TDataForResults& r) override {
        return Clear(r);
    }
    bool GetPowerModuleDataForResults(std::int32_t, TDataForResults& r) override { return Clear(r); }
    bool GetKbDataForResults(std::int32_t, TDataForResults& r) override { return Clear(r); }
    bool GetBatteryChargerDataForResults(std::int32_t, TDataForResults& r) override { return Clear(r); }
    bool GetSplitterDataForResults(std::int32_t, TDataForResults& r) override { return Clear(r); }
    bool GetCoverDataForResults(std::int32_t, TDataForResults& r) override { return Clear(r); }
    // publicCode is emptied for the same reason as the results records: a failed lookup leaves no
    // earlier code behind.
    bool GetItemCatalogueData(const std::string&, std::string& publicCode) override {
        publicCode.clear();
        return false;
    }
    std::string GetFamilyName(std::int32_t) override { return {}; }
    std::int32_t ApplyFilterToInverterCabinets(const std::string&, const std::string&) override { return 0; }
    void RemoveFilterFromInverterCabinets() override {}
    const TRecord& CurrentInverterCabinet() const override { return empty_; }
    bool GetAccessoryData(TAccessory&) override { return false; }
    bool GetServicesData(TAccessory&) override { return false; }
    // Leaves the list as it is and reports availability exactly when it holds at least one
    // accessory, so an empty list gives false.
    bool CheckAccessoriesAvailability(TAccessoryArray& list, TAccessoryType) override {
        return !list.empty();
    }
    // A fixed schema name already wrapped in double quotes, and a fixed price column, so code that
    // builds query text from them gets usable names and not empty strings.
    std::string CatalogueSchema() const override { return "\"catalogue\""; }
    std::string PriceColumn() const override { return "RefPrice_380"; }

private:
    // Resets the whole record to its default before returning false, so each results lookup can
    // return its call directly.
    static bool Clear(TDataForResults& record) {
        record = TDataForResults();
        return false;
    }
    // Default-constructed record handed out by both current-record accessors; nothing changes it
    // afterwards.
    TRecord empty_;
    std::vector<TStandardInverterCabinetRow> noInverters_;
    std::vector<TStandardBatteryCabinetRow> noBatteries_;
};

} // namespace kvx::test

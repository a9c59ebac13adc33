// Searches on the sample installation, as a sales engineer would run them.

#include "base/BuildConstants.h"
#include "core/Batteries.h"
#include "core/CandidateSearch.h"
#include "interface/Engine.h"

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <iostream>
#include <set>

using namespace kvx;
namespace fs = std::filesystem;

namespace {

// The engine started on the sample installation's program folder and one of its catalogues.
class SampleSearch : public ::testing::Test {
protected:
    void Start(const char* catalogue) {
        const std::u16string folder =
            (fs::path(KVX_INSTALL_TREE) / "settings/Catalogues" / catalogue).u16string() + u"/";
        const std::u16string password(kDefaultDatabasePassword,
                                      kDefaultDatabasePassword +
                                          std::char_traits<char>::length(kDefaultDatabasePassword));
        const TEngineStartRecord record{&window, &container,     nullptr,          u"",
                                        u"ENG",  folder.c_str(), password.c_str(), u""};
        const std::int32_t result = engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
        ASSERT_TRUE(result == KVX_OK || result == KVX_NO_PRICE_LIST) << result;
        InitSearchParameters(engine.SearchParameters, *engine.Ups);
    }

    std::vector<TUps>& Search() {
        engine.Selection->SearchConfigurations();
        return *engine.Candidates;
    }

    static std::string Describe(const TUps& u) {
        const TInverterCabinet& c = u.InverterCabinet;
        return "cabinet " + std::to_string(c.ID) + " x" + std::to_string(c.Quantity) + " modules " +
               std::to_string(c.PM_Installed) + " inside kit " + std::to_string(c.BatteryKits.ID) + " x" +
               std::to_string(c.BatteryKits.Quantity) + " cabinets [" + u.BatteryCabinets.IdList + "] x" +
               std::to_string(u.BatteryCabinets.TotalQuantity) + " outside kit " +
               std::to_string(u.BatteryCabinets.BatteryKits.ID) + " x" +
               std::to_string(u.BatteryCabinets.BatteryKits.Quantity) + " runtime " +
               std::to_string(u.RuntimeData.WithNeededKB) + " price " + std::to_string(u.RefPrice);
    }

    QApplication& app = TestApplication();
    QWidget window;
    QWidget container{&window};
    TEngine engine{KVX_ENGINE_LIBRARY};
};

} // namespace

TEST_F(SampleSearch, RealisticRequestsFindSizedConfigurations) {
    Start("380");
    struct Case {
        const char* what;
        void (*set)(TSearchParameters&);
        std::set<std::int32_t> families; // families the configurations may come from
    };
    const Case cases[] = {
        {"single-phase 1 kVA, 10 minutes",
         [](TSearchParameters& p) {
             p.InputCfg.Value = 1;
             p.OutputCfg.Value = 1;
             p.PowerRequested = {1, 2, true};
             p.RuntimeRequested.Value = 10;
         },
         {1, 4, 8, 256}},
        {"three-phase 40 kVA, 15 minutes, 20 % margin, N+1",
         [](TSearchParameters& p) {
             p.InputCfg.Value = 2;
             p.OutputCfg.Value = 2;
             p.PowerRequested = {40, 2, true};
             p.RuntimeRequested.Value = 15;
             p.FreePowerMargin.Value = 20;
             p.Redoundancy.Checked = true;
         },
         {64, 128, 8, 256, 16, 512}},
        {"modular 200 kW, 10 minutes",
         [](TSearchParameters& p) {
             p.InputCfg.Value = 2;
             p.OutputCfg.Value = 2;
             p.PowerRequested = {200, 4, true};
             p.RuntimeRequested.Value = 10;
             p.Technology.LineInteractive.Value = false;
             p.UpsStructure.Conventional.Value = false;
         },
         {8, 256, 16, 512}},
        {"rack 3 kVA",
         [](TSearchParameters& p) {
             p.InputCfg.Value = 1;
             p.OutputCfg.Value = 1;
             p.PowerRequested = {3, 2, true};
             p.InverterCabinetType.Value = 2;
         },
         {2, 32, 16, 128}},
    };
    for (const Case& c : cases) {
        InitSearchParameters(engine.SearchParameters, *engine.Ups);
        c.set(engine.SearchParameters);
        std::vector<TUps>& found = Search();
        EXPECT_FALSE(found.empty()) << c.what;
        for (TUps& u : found) {
            ComputeRuntime(u, engine.SearchParameters);
            EXPECT_TRUE(c.families.count(u.InverterCabinet.Family_ID)) << c.what << ": " << Describe(u);
            EXPECT_GT(u.RefPrice, 0.0f) << c.what << ": " << Describe(u);
            EXPECT_TRUE(u.RuntimeData.WithNeededKB >= engine.SearchParameters.RuntimeRequested.Value ||
                        u.RuntimeData.WithNeededKB == -2)
                << c.what << ": " << Describe(u);
        }
    }
}

TEST_F(SampleSearch, NorthAmericanVoltageWithUlFindsOnlyListedModels) {
    Start("840");
    TSearchParameters& p = engine.SearchParameters;
    p.InputCfg.Value = 1;
    p.OutputCfg.Value = 1;
    p.NominalVoltage.Value = 2;
    p.UL_Certificate.Value = true;
    p.PowerRequested = {1500, 1, true};
    p.RuntimeRequested.Value = 8;
    const std::vector<TUps>& found = Search();
    ASSERT_FALSE(found.empty());
    const std::set<std::int32_t> listed = {5, 11, 12, 19, 20, 26, 27, 37};
    for (const TUps& u : found) {
        EXPECT_TRUE(listed.count(u.InverterCabinet.ID)) << Describe(u);
    }
}

// Searches on the sample installation, as a sales engineer would run them.

#include "base/BuildConstants.h"
#include "core/Batteries.h"
#include "core/CandidateSearch.h"
#include "core/PreviewTitles.h"
#include "core/RuntimeEnergy.h"
#include "core/RuntimeTexts.h"
#include "core/TechnicalData.h"
#include "interface/Engine.h"

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace kvx;
namespace fs = std::filesystem;

namespace {

// The engine started on the sample installation's program folder and one of its catalogues.
class SampleSearch : public ::testing::Test {
protected:
    // In debug mode the results list keeps every configuration found, ranked.
    void Start(const char* catalogue, bool debugMode = false) {
        const std::u16string folder =
            (fs::path(KVX_INSTALL_TREE) / "settings/Catalogues" / catalogue).u16string() + u"/";
        const std::u16string password(kDefaultDatabasePassword,
                                      kDefaultDatabasePassword +
                                          std::char_traits<char>::length(kDefaultDatabasePassword));
        const TEngineStartRecord record{
            &window, &container,     nullptr,          u"",
            u"ENG",  folder.c_str(), password.c_str(), debugMode ? u"DEBUG_ON" : u""};
        const std::int32_t result = engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
        ASSERT_TRUE(result == KVX_OK || result == KVX_NO_PRICE_LIST) << result;
        InitSearchParameters(engine.SearchParameters, *engine.Ups);
    }

    std::vector<TUps>& Search() {
        engine.Selection->SearchConfigurations();
        return *engine.Results;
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

// Whatever the request, every configuration offered with batteries carries them for the requested runtime:
// the kit counts, the last battery cabinet's share and the mixes of cabinet models all have to agree.
TEST_F(SampleSearch, EveryConfigurationReachesTheRequestedRuntime) {
    Start("380", true);
    struct Phases {
        std::int32_t input, output;
        std::vector<float> kva;
    };
    const Phases grid[] = {
        {1, 1, {0.5f, 1, 1.5f, 2, 3, 5, 6, 8, 10, 15, 20}},
        {2, 1, {5, 10, 15, 20, 30}},
        {2, 2, {10, 15, 20, 30, 40, 60, 80, 100, 120, 160, 200, 250, 300, 400, 500}},
    };
    const std::int32_t runtimes[] = {5, 10, 15, 20, 30, 45, 60, 90};
    std::size_t checked = 0;
    for (const Phases& phases : grid) {
        for (const float kva : phases.kva) {
            for (const std::int32_t runtime : runtimes) {
                InitSearchParameters(engine.SearchParameters, *engine.Ups);
                TSearchParameters& p = engine.SearchParameters;
                p.InputCfg.Value = phases.input;
                p.OutputCfg.Value = phases.output;
                p.PowerRequested = {kva, 2, true};
                p.RuntimeRequested.Value = runtime;
                for (TUps& u : Search()) {
                    ComputeRuntime(u, p);
                    ++checked;
                    EXPECT_TRUE(u.RuntimeData.WithNeededKB >= runtime || u.RuntimeData.WithNeededKB == -2)
                        << phases.input << "/" << phases.output << " " << kva << " kVA " << runtime
                        << " min: " << Describe(u);
                }
            }
        }
    }
    // The grid has to reach far enough to mean something: every family, kit and cabinet mix of the sample.
    EXPECT_GT(checked, 5000u);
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

TEST_F(SampleSearch, AvailabilityFollowsTheCabinetsOfTheBasicParameters) {
    Start("380");
    TSearchParameters& p = engine.SearchParameters;
    // North-American voltage in the Italian catalogue: nothing qualifies, nothing changes.
    p.NominalVoltage.Value = 2;
    const TSearchParameters before = p;
    EXPECT_EQ(UpdateSearchAvailability(p, *engine.Ups), 0);
    EXPECT_EQ(p, before);

    // Single-phase in and out: line-interactive and on-line, tower and rack, modular frames too.
    p.NominalVoltage.Value = 1;
    p.InputCfg.Value = 1;
    p.OutputCfg.Value = 1;
    EXPECT_GT(UpdateSearchAvailability(p, *engine.Ups), 10);
    EXPECT_TRUE(p.InverterCabinetType.Editable);
    EXPECT_TRUE(p.Technology.LineInteractive.Editable);
    EXPECT_TRUE(p.UpsStructure.Modular.Editable);
    const auto family = [&](std::int32_t id) {
        for (const TSearchUpsFamily& f : p.FamiliesList.Items) {
            if (f.ID == id) {
                return f;
            }
        }
        return TSearchUpsFamily();
    };
    EXPECT_TRUE(family(1).Editable);   // Ardent
    EXPECT_FALSE(family(64).Editable); // Tessar: three-phase only
    EXPECT_FALSE(engine.Ups->CandidatesOpen());

    // Three-phase output: no line-interactive cabinet, so that option loses its value.
    p.InputCfg.Value = 2;
    p.OutputCfg.Value = 2;
    UpdateSearchAvailability(p, *engine.Ups);
    EXPECT_FALSE(p.Technology.LineInteractive.Editable);
    EXPECT_FALSE(p.Technology.LineInteractive.Value);
    EXPECT_TRUE(p.Technology.OnLine.Value);
    EXPECT_TRUE(p.Redoundancy.Editable);
}

TEST_F(SampleSearch, UsVoltageIsOfferedWhereTheCatalogueHoldsSuchCabinets) {
    for (const auto& [catalogue, offered] :
         std::vector<std::pair<const char*, bool>>{{"380", false}, {"826", false}, {"840", true}}) {
        Start(catalogue);
        EXPECT_EQ(CatalogueOffersUsVoltage(*engine.Ups), offered) << catalogue;
        EXPECT_FALSE(engine.Ups->CandidatesOpen()) << catalogue;
        engine.UninitializeLibrary();
    }
}

TEST_F(SampleSearch, LookAlikeResultsSayWhatSetsThemApart) {
    Start("826");
    TSearchParameters& p = engine.SearchParameters;
    const auto titles = [&] {
        const std::vector<TUps>& found = Search();
        const std::vector<TUps> shown(found.begin(),
                                      found.begin() + std::min<std::ptrdiff_t>(3, std::ssize(found)));
        return PreviewPanelTitles(
            shown, TResultContext{*engine.Ups, engine.PriceList.get(), engine.Setup, p, engine.Languages});
    };
    // Two frames of one model, one with long-life drawers among its kits.
    p.InputCfg.Value = 1;
    p.OutputCfg.Value = 1;
    p.PowerRequested = {40, 2, true};
    p.RuntimeRequested.Value = 30;
    std::vector<TPanelTitle> shown = titles();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Name, "CORVANE 40 kVA");
    EXPECT_EQ(shown[0].Distinction, "Standard batteries");
    EXPECT_EQ(shown[1].Name, "CORVANE 40 kVA");
    EXPECT_EQ(shown[1].Distinction, "Long-life batteries + Standard batteries");
    EXPECT_EQ(shown[2].Name, "CORVANE HE 40 kVA");
    EXPECT_EQ(shown[2].Distinction, ""); // its own name: nothing to add

    // Long-life forced: two ready-made units apart only in the kits they mix.
    p.PowerRequested = {10, 2, true};
    p.ForceLongLifeBatteries.Value = true;
    shown = titles();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Name, shown[2].Name);
    EXPECT_NE(shown[0].Distinction, shown[2].Distinction);
    EXPECT_EQ(shown[1].Distinction, "");
}

TEST_F(SampleSearch, RuntimeModelAndFamilyFrames) {
    Start("380");
    // A Corvane frame with six modules, 40 kW for 20 minutes at full load.
    ASSERT_TRUE(engine.Selection->SearchRuntimeModel(45, 6, 0, 20, 4, 40));
    for (const TUps& u : *engine.Results) {
        EXPECT_EQ(u.InverterCabinet.ID, 45);
        EXPECT_EQ(u.InverterCabinet.PM_Installed, 6);
    }
    EXPECT_EQ(engine.SearchParameters.RuntimeRequested.PowerPercent, 100);
    EXPECT_EQ(engine.SearchParameters.InputCfg.Value, 2); // from the cabinet: three-phase input only
    // The runtime wizard opens the first result's customisation directly: its components list and title
    // are ready, priced from the price list.
    const TComponentsDataList& components = engine.Selection->RuntimeModelComponents();
    ASSERT_FALSE(components.empty());
    EXPECT_FALSE(engine.Results->front().ModelName.empty());
    EXPECT_GT(components.front().Price.Raw(), 0);
    // A model that cannot be found, or not sized, leaves the last search's result, components and
    // parameters as they were.
    const std::vector<TUps> results = *engine.Results;
    const TComponentsDataList found = components;
    const TSearchParameters parameters = engine.SearchParameters;
    EXPECT_FALSE(engine.Selection->SearchRuntimeModel(9999, 1, 0, 10, 1, 1000));
    EXPECT_FALSE(engine.Selection->SearchRuntimeModel(45, 6, 0, 1200, 4, 40));
    EXPECT_EQ(*engine.Results, results);
    EXPECT_EQ(engine.Selection->RuntimeModelComponents(), found);
    EXPECT_EQ(engine.SearchParameters, parameters);

    std::vector<TUps> frames;
    ASSERT_TRUE(ListFamilyCabinets(8, 2, 2, frames, *engine.Ups));
    std::set<std::int32_t> ids;
    for (const TUps& u : frames) {
        ids.insert(u.InverterCabinet.ID);
        EXPECT_GT(u.InverterCabinet.PowerModules.NominalPower_VA, 0.0f);
    }
    EXPECT_EQ(ids, (std::set<std::int32_t>{45, 46})); // the single-phase-output frame 44 does not qualify
}

// Worked out by hand from the sample's tables (each derivation in short beside it):
// the kits, runtime and reference price of three configurations.
TEST_F(SampleSearch, HandCheckedConfigurations) {
    Start("380");
    const auto find = [&](std::int32_t cabinet, std::int32_t quantity,
                          const std::string& cabinets) -> const TUps* {
        for (TUps& u : *engine.Results) {
            if (u.InverterCabinet.ID == cabinet && u.InverterCabinet.Quantity == quantity &&
                u.BatteryCabinets.IdList == cabinets) {
                ComputeRuntime(u, engine.SearchParameters);
                return &u;
            }
        }
        return nullptr;
    };
    TSearchParameters& p = engine.SearchParameters;
    p.InputCfg.Value = 1;
    p.OutputCfg.Value = 1;
    p.PowerRequested = {1, 2, true};
    p.RuntimeRequested.Value = 10;
    Search();
    // Ardent 1000 VA: 420 W / 0.97 = 433 W; 1.38 batteries of 313 W -> one kit of 2; at 433 / 3 W a
    // battery the high-load table gives 27.3 minutes.
    const TUps* ardent = find(3, 1, "-1");
    ASSERT_NE(ardent, nullptr);
    EXPECT_EQ(ardent->InverterCabinet.BatteryKits.Quantity, 1);
    EXPECT_EQ(ardent->RuntimeData.WithNeededKB, 27);
    EXPECT_FLOAT_EQ(ardent->RefPrice, 282.0f);
    // Veltra 1 kVA: 630 W / 0.908 = 693.8 W; one kit of 6; 693.8 / 8 W a battery -> 51.7 minutes.
    const TUps* veltra = find(13, 1, "24");
    ASSERT_NE(veltra, nullptr);
    EXPECT_EQ(veltra->InverterCabinet.BatteryKits.Quantity, 1);
    EXPECT_EQ(veltra->RuntimeData.WithNeededKB, 51);
    EXPECT_FLOAT_EQ(veltra->RefPrice, 630.0f);

    InitSearchParameters(p, *engine.Ups);
    p.InputCfg.Value = 2;
    p.OutputCfg.Value = 2;
    p.PowerRequested = {40, 2, true};
    p.RuntimeRequested.Value = 15;
    p.FreePowerMargin.Value = 20;
    p.Redoundancy.Checked = true;
    Search();
    // Two Tessar 60 in parallel: 18 kW each, 13745 W from the batteries of one; 56.3 batteries at 244 W
    // (low load, 15 minutes) -> 2 kits of 32, in one 4-kit cabinet (cheaper than a 6-kit one); 2 blanking
    // covers and 2 splitters; 13745 / 71 W a battery -> 20.9 minutes.
    const TUps* tessar = find(33, 2, "27;28");
    ASSERT_NE(tessar, nullptr);
    EXPECT_EQ(tessar->BatteryCabinets.BatteryKits.Quantity, 2);
    EXPECT_EQ(tessar->BatteryCabinets.TotalQuantity, 1);
    ASSERT_EQ(tessar->BatteryCabinets.Parents.size(), 1u);
    EXPECT_EQ(tessar->BatteryCabinets.Parents[0].ID, 27);
    EXPECT_EQ(tessar->BatteryCabinets.KB_InLastCabinet, 2);
    EXPECT_EQ(tessar->BatteryCabinets.Covers.Quantity, 2);
    EXPECT_EQ(tessar->Splitters.Quantity, 2);
    EXPECT_EQ(tessar->RuntimeData.WithNeededKB, 20);
    EXPECT_FLOAT_EQ(tessar->RefPrice, 39420.0f);
}

namespace {

// Minutes in the order of how long they last: not computable first, beyond the table last.
std::int64_t LastingOrder(std::int32_t minutes) {
    return minutes == -2 ? std::numeric_limits<std::int64_t>::max() : minutes;
}

// Requests of the sample searches: the report's sample (6 kVA for 4 hours) and two from the README.
struct TSampleRequest {
    const char* what;
    std::int32_t phases;
    float kva;
    std::int32_t minutes;
};
const TSampleRequest kSampleRequests[] = {
    {"single-phase 6 kVA, 4 hours", 1, 6, 240},
    {"single-phase 10 kVA, 10 minutes", 1, 10, 10},
    {"three-phase 40 kVA, 15 minutes", 2, 40, 15},
};

} // namespace

// Every configuration of the sample searches, ranked: the curve's point at the requested load is the
// technical data's runtime, its end-of-life runtime is the technical data's too, and no point lasts longer
// at the end of battery life than at its beginning.
TEST_F(SampleSearch, RuntimeCurveAgreesWithTheTechnicalData) {
    Start("380", true);
    TSearchParameters& p = engine.SearchParameters;
    const TResultContext context{*engine.Ups, engine.PriceList.get(), engine.Setup, p, engine.Languages};
    std::size_t withBatteries = 0;
    for (const TSampleRequest& request : kSampleRequests) {
        InitSearchParameters(p, *engine.Ups);
        p.InputCfg.Value = request.phases;
        p.OutputCfg.Value = request.phases;
        p.PowerRequested = {request.kva, 2, true};
        p.RuntimeRequested.Value = request.minutes;
        for (TUps& u : Search()) {
            SCOPED_TRACE(std::string(request.what) + ": " + Describe(u));
            TTechnicalDataList rows;
            BuildTechnicalData(u, rows, context);
            const auto value = [&](const char* id) {
                const std::string parameter = engine.Languages.GetTranslation(id);
                const auto row = std::find_if(rows.begin(), rows.end(), [&](const TTechnicalData& r) {
                    return r.Parameter == parameter;
                });
                return row == rows.end() ? std::string("<no row>") : row->Value;
            };
            const TRuntimeEnergy figures = ComputeRuntimeEnergy(u, p, engine.Setup.Energy);
            const TRuntimeCurve& curve = figures.Curve;
            ASSERT_TRUE(curve.HasBatteries);
            ++withBatteries;
            const auto requested = std::find_if(curve.Points.begin(), curve.Points.end(),
                                                [](const TRuntimePoint& point) { return point.Requested; });
            ASSERT_NE(requested, curve.Points.end());
            EXPECT_EQ(requested->Minutes, u.RuntimeData.WithNeededKB);
            EXPECT_EQ(RuntimePointText(requested->Minutes, curve.MaxManaged, context),
                      value("IDS_RESULTS_13"));
            EXPECT_EQ(requested->MinutesEndOfLife, EndOfLifeRuntime(u, p));
            EXPECT_EQ(RuntimePointText(requested->MinutesEndOfLife, curve.MaxManaged, context),
                      value("IDS_ENERGY_20"));
            for (const TRuntimePoint& point : curve.Points) {
                EXPECT_LE(LastingOrder(point.MinutesEndOfLife), LastingOrder(point.Minutes))
                    << point.LoadPercent << " %";
            }
            for (const float step : {10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f, 100.0f}) {
                EXPECT_EQ(
                    std::count_if(curve.Points.begin(), curve.Points.end(),
                                  [&](const TRuntimePoint& point) { return point.LoadPercent == step; }),
                    1)
                    << step << " %";
            }
            EXPECT_TRUE(std::is_sorted(curve.Points.begin(), curve.Points.end(),
                                       [](const TRuntimePoint& a, const TRuntimePoint& b) {
                                           return a.LoadPercent < b.LoadPercent;
                                       }));
        }
    }
    EXPECT_GT(withBatteries, 20u);
}

// Sizing for the end of battery life is off in a new search (the hand-checked searches above pin what it
// gives). Chosen, every configuration of the sample searches is sized again with at least as many kits,
// or dropped when its cabinets cannot take them, and the requested runtime holds at 80 % capacity.
TEST_F(SampleSearch, SizingForTheEndOfLifeOnlyWhenChosen) {
    Start("380", true);
    TSearchParameters& p = engine.SearchParameters;
    p.SizeForEndOfLife.Value = true;
    InitSearchParameters(p, *engine.Ups);
    EXPECT_FALSE(p.SizeForEndOfLife.Value);
    const auto kits = [](const TUps& u) {
        return std::max(u.InverterCabinet.BatteryKits.Quantity, 0) +
               std::max(u.BatteryCabinets.BatteryKits.Quantity, 0);
    };
    const auto holds = [](std::int32_t minutes, std::int32_t requested) {
        return minutes >= requested || minutes == -2;
    };
    std::size_t compared = 0;
    std::size_t more = 0;
    for (const TSampleRequest& request : kSampleRequests) {
        InitSearchParameters(p, *engine.Ups);
        p.InputCfg.Value = request.phases;
        p.OutputCfg.Value = request.phases;
        p.PowerRequested = {request.kva, 2, true};
        p.RuntimeRequested.Value = request.minutes;
        const std::vector<TUps> asToday = Search();
        TSearchParameters aged = p;
        aged.SizeForEndOfLife.Value = true;
        for (const TUps& today : asToday) {
            SCOPED_TRACE(std::string(request.what) + ": " + Describe(today));
            TUps u = today;
            if (!ResizeBatteries(u, aged, false, *engine.Ups)) {
                continue;
            }
            EXPECT_GE(kits(u), kits(today));
            ComputeRuntime(u, aged);
            EXPECT_TRUE(holds(u.RuntimeData.WithNeededKB, request.minutes)) << u.RuntimeData.WithNeededKB;
            EXPECT_TRUE(holds(EndOfLifeRuntime(u, aged), request.minutes)) << EndOfLifeRuntime(u, aged);
            ++compared;
            more += kits(u) > kits(today) ? 1 : 0;
        }
        // The search itself sizes so.
        p.SizeForEndOfLife.Value = true;
        for (const TUps& u : Search()) {
            EXPECT_TRUE(holds(EndOfLifeRuntime(u, p), request.minutes))
                << request.what << ": " << Describe(u);
        }
    }
    EXPECT_GT(compared, 20u);
    // Many keep their kits: a power minimum or a cabinet filled whole already gives the quarter more.
    EXPECT_GT(more, 0u);
}

// Offers of the sample installation: saved and opened again they give the same configuration; what the
// data, the price list or the file changed since is listed; a configuration no longer found leaves the
// engine as it was.

#include "base/BuildConstants.h"
#include "core/AccessoryRules.h"
#include "core/Batteries.h"
#include "core/CandidateSearch.h"
#include "core/SavedOffer.h"
#include "core/TechnicalData.h"
#include "interface/Engine.h"

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace kvx;
namespace fs = std::filesystem;

namespace kvx {
// Failures show the lines, not their bytes.
void PrintTo(const TOfferLine& line, std::ostream* out) {
    *out << int(line.ItemType) << " " << line.ProductCode << " \"" << line.Description << "\" x"
         << line.Quantity << " at " << line.Price.Raw();
}
} // namespace kvx

namespace {

// The engine on the sample installation after the report's sample search: 6 kVA for 4 hours,
// single-phase, with battery cabinets.
class SampleOffer : public ::testing::Test {
protected:
    void SetUp() override {
        const std::u16string folder =
            (fs::path(KVX_INSTALL_TREE) / "settings/Catalogues/380").u16string() + u"/";
        // The password constant is widened one char at a time into UTF-16, so each byte becomes
        // one code unit with the same value.
        const std::u16string password(kDefaultDatabasePassword,
                                      kDefaultDatabasePassword +
                                          std::char_traits<char>::length(kDefaultDatabasePassword));
        // The record points at the fixture's two widgets. Its last field is left empty, unlike the
        // "DEBUG_ON" the search tests may pass, so the results list is the ordinary one and not
        // the full ranking.
        const TEngineStartRecord record{&window, &container,     nullptr,          u"",
                                        u"ENG",  folder.c_str(), password.c_str(), u""};
        const std::int32_t result = engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
        // A missing price list still lets the tests run. Context then passes no price list
        // whenever the setup marks it invalid.
        ASSERT_TRUE(result == KVX_OK || result == KVX_NO_PRICE_LIST) << result;
        TSearchParameters& p = engine.SearchParameters;
        // The request is first reset to the catalogue's defaults. Only the phases, power triple
        // and runtime are set after it.
        InitSearchParameters(p, *engine.Ups);
        p.InputCfg.Value = 1;
        p.OutputCfg.Value = 1;
        p.PowerRequested = {6, 2, true};
        p.RuntimeRequested.Value = 240;
        ASSERT_TRUE(engine.Selection->SearchConfigurations());
        // The later tests save all three results and use at(1), so the count is pinned before any
        // of them runs.
        ASSERT_EQ(engine.Results->size(), 3u);
        // Save and Open both pass this one source, so a test's only difference between saving and
        // opening is what it edits in the offer.
        source = {"2026-12-14T10:00:00", "1.0.0.0", engine.Setup.CatalogueCode, "2026.12.1.0"};
    }

    // This is rebuilt on every call, so it always takes the engine's current search parameters and
    // price list validity.
    TResultContext Context() {
        return {*engine.Ups, engine.Setup.Database.Pricelist.IsValid ? engine.PriceList.get() : nullptr,
                engine.Setup, engine.SearchParameters, engine.Languages};
    }

    // Unless the caller asks otherwise, this saves a base-selector offer. The offer is turned into
    // file text and read back, and the copy that was read is returned. Every later Open therefore
    // works on what a file would hold, while the EXPECT_EQ checks that the round trip lost
    // nothing.
    TSavedOffer Save(const TUps& ups, TConfigurationType selector = ctBase) {
        TOfferDetails details;
        details.Customer = "Ospedale Rossi";
        const TSavedOffer offer =
            MakeSavedOffer(ups, engine.SearchParameters, selector, details, Context(), source);
        // Through the file's text, as a user's offer goes.
        TSavedOffer read;
        const TOfferFault fault = ReadSavedOffer(SavedOfferText(offer), read);
        EXPECT_FALSE(fault) << fault.Detail;
        EXPECT_EQ(read, offer);
        return read;
    }

    TOfferFault Open(const TSavedOffer& offer, TRebuiltOffer& rebuilt) {
        // The rebuild goes into the engine's own Selection and Results. The tests check that a
        // success leaves only the rebuilt configuration there and a failure leaves them untouched.
        return RebuildSavedOffer(offer, *engine.Selection, *engine.Results, Context(), source, rebuilt);
    }

    // This takes the configuration by value, so nothing BuildTechnicalData does to it reaches the
    // caller's object.
    TTechnicalDataList Technical(TUps ups) {
        TTechnicalDataList list;
        BuildTechnicalData(ups, list, Context());
        return list;
    }

    // A copy of `ups` with extra chargers and a hardware accessory chosen, when it offers both.
    std::optional<TUps> Customised(const TUps& ups) {
        TUps copy = ups;
        TBatteryChargersAllowed allowed;
        AllowedExtraChargers(copy, engine.SearchParameters, engine.Languages, engine.Setup.FormatSettings,
                             allowed);
        // With fewer than two charger choices, or no hardware accessory, this configuration cannot
        // show both customisations, so it is skipped.
        if (allowed.size() < 2 || copy.Accessories.Hardware.empty()) {
            return std::nullopt;
        }
        // The last allowed charger entry is taken.
        SetExtraChargers(copy, allowed.back().Number);
        for (std::size_t i = 0; i < copy.Accessories.Hardware.size(); ++i) {
            // The first hardware accessory that AvailableQuantity allows at least once, given the
            // inverter cabinet count, is set to exactly one. If none qualifies, the result is
            // nullopt.
            if (AvailableQuantity(copy.Accessories.Hardware, i, copy.InverterCabinet.Quantity) >= 1) {
                copy.Accessories.Hardware[i].Quantity = 1;
                return copy;
            }
        }
        return std::nullopt;
    }

    // Each component row is projected onto the five fields an offer line keeps, in the same order.
    // The rebuilt lines can then be compared element by element with the saved ones.
    static std::vector<TOfferLine> LinesOf(const TComponentsDataList& lines) {
        std::vector<TOfferLine> result;
        for (const TComponentsData& line : lines) {
            result.push_back({line.ItemType, line.ProductCode, line.Description, line.Quantity, line.Price});
        }
        return result;
    }

    // Qt needs the application before any widget exists. Members are destroyed in reverse order,
    // so the engine goes before the widgets its start record points at.
    QApplication& app = TestApplication();
    QWidget window;
    QWidget container{&window};
    TEngine engine{KVX_ENGINE_LIBRARY};
    TOfferSource source;
};

} // namespace

TEST_F(SampleOffer, OpensAgainAsTheSameConfiguration) {
    std::vector<TUps> configurations = *engine.Results;
    std::optional<TUps> customised;
    for (const TUps& ups : configurations) {
        // Once a customised copy exists, the later results are not tried, so the first result
        // Customised accepts is the one kept.
        customised = customised ? customised : Customised(ups);
    }
    ASSERT_TRUE(customised) << "no sample result offers extra chargers and a hardware accessory";
    configurations.push_back(*customised);

    for (std::size_t i = 0; i < configurations.size(); ++i) {
        const TUps& ups = configurations[i];
        const TSavedOffer offer = Save(ups);
        TRebuiltOffer rebuilt;
        const TOfferFault fault = Open(offer, rebuilt);
        ASSERT_FALSE(fault) << i << ": " << fault.Detail;
        EXPECT_TRUE(rebuilt.ExactMatch) << i;
        EXPECT_TRUE(rebuilt.Differences.empty()) << i << ": " << rebuilt.Differences.size();
        EXPECT_EQ(LinesOf(rebuilt.Lines), offer.Lines) << i;
        EXPECT_EQ(rebuilt.Total, offer.Total) << i;
        EXPECT_EQ(Technical(rebuilt.Configuration), Technical(ups)) << i;
        // Each successful Open leaves exactly one configuration in Results. After the loop,
        // front() is therefore the customised one, which was rebuilt last.
        ASSERT_EQ(engine.Results->size(), 1u);
        EXPECT_EQ(engine.Results->front(), rebuilt.Configuration);
    }
    // The customised one kept its chargers and accessory.
    const TUps& rebuilt = engine.Results->front();
    // These checks compare the rebuilt configuration with the customised copy, not just with the
    // saved offer.
    EXPECT_EQ(rebuilt.InverterCabinet.ExtraChargers, customised->InverterCabinet.ExtraChargers);
    EXPECT_EQ(rebuilt.BatteryCabinets.ExtraChargers, customised->BatteryCabinets.ExtraChargers);
    EXPECT_EQ(rebuilt.Accessories, customised->Accessories);
}

TEST_F(SampleOffer, RuntimeSelectorOffersAreFoundByTheirModel) {
    std::optional<TWizardRuntimeInverterCabinet> model;
    for (const TSearchUpsFamily& family : engine.SearchParameters.FamiliesList.Items) {
        TWizardRuntimeInvCabArray models;
        engine.Ups->WizardRuntime_GetModelsList(family.ID, models);
        // The first family with a non-empty runtime model list supplies the model; later families
        // leave it as it is.
        model = model || models.empty() ? model : std::optional(models.front());
    }
    ASSERT_TRUE(model);
    ASSERT_TRUE(engine.Selection->SearchRuntimeModel(model->IdCabinet, model->PmQuantity, 0, 10, 1, 500));
    const TUps ups = engine.Results->front();
    const TSavedOffer offer = Save(ups, ctRuntime);
    // The new search replaces Results, so Open cannot rely on the runtime result still being
    // listed.
    ASSERT_TRUE(engine.Selection->SearchConfigurations()); // another search in between
    TRebuiltOffer rebuilt;
    ASSERT_FALSE(Open(offer, rebuilt));
    EXPECT_TRUE(rebuilt.ExactMatch);
    EXPECT_TRUE(rebuilt.Differences.empty());
    EXPECT_EQ(LinesOf(rebuilt.Lines), offer.Lines);
}

// What changed between saving and opening, each change made where it happens: in the saved file's
// prices and lines, in its chosen accessories, in the configuration's kits.
TEST_F(SampleOffer, ChangesSinceSavingAreListedAndWhatIsNoLongerAllowedLeftOut) {
    std::optional<TUps> customised;
    // The configuration is chosen the same way as in the first test.
    for (const TUps& ups : *engine.Results) {
        customised = customised ? customised : Customised(ups);
    }
    ASSERT_TRUE(customised);
    const TSavedOffer saved = Save(*customised);
    std::size_t accessoryLine = 0;
    std::size_t kitLine = 0;
    for (std::size_t i = 0; i < saved.Lines.size(); ++i) {
        accessoryLine = saved.Lines[i].ItemType == itHardwareAccessory ? i : accessoryLine;
        kitLine = saved.Lines[i].ItemType == itBatteryKit ? i : kitLine;
    }
    ASSERT_EQ(saved.Lines[accessoryLine].ItemType, itHardwareAccessory);
    ASSERT_EQ(saved.Lines[kitLine].ItemType, itBatteryKit);
    // Customised chose exactly one accessory, so the cases can edit Accessories[0].
    ASSERT_EQ(saved.Accessories.size(), 1u);
    const TOfferLine& accessory = saved.Lines[accessoryLine];

    using K = TOfferDifferenceKind;
    // Each case edits a copy of the saved offer and expects exactly one difference, of the given
    // kind, on the named item. An accessoryNow of -1 means the rebuilt quantity is only bounded
    // and not fixed.
    struct Case {
        const char* what;
        std::function<void(TSavedOffer&)> change;
        K kind;
        std::string item;
        bool exact;
        std::int32_t accessoryNow; // the accessory's quantity in the configuration rebuilt
    };
    const Case cases[] = {
        {"a price in the price list",
         [&](TSavedOffer& o) { o.Lines[kitLine].Price += Currency::FromInt(100); }, K::odPriceChanged,
         saved.Lines[kitLine].Description, true, 1},
        {"an accessory the cabinet no longer offers", [](TSavedOffer& o) { o.Accessories[0].ID = 999999; },
         K::odNoLongerOffered, accessory.Description, true, 0},
        {"more of an accessory than may be taken",
         [&](TSavedOffer& o) {
             // The selection and its line are raised together, so they still agree and the only
             // fault left is the quantity itself.
             o.Accessories[0].Quantity = 999;
             o.Lines[accessoryLine].Quantity = 999;
         },
         K::odQuantityChanged, accessory.Description, true, -1},
        {"the kits the data now gives",
         [&](TSavedOffer& o) {
             // The kit counts and the kit line are raised together. The data's own count wins,
             // which is why this is the one case expected not to be exact.
             o.Configuration.OutsideKits += 1;
             o.Configuration.InsideKits += 1;
             o.Lines[kitLine].Quantity += 1;
         },
         K::odQuantityChanged, saved.Lines[kitLine].Description, false, 1},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy of the saved offer, so the edits never add up.
        TSavedOffer offer = saved;
        c.change(offer);
        TRebuiltOffer rebuilt;
        const TOfferFault fault = Open(offer, rebuilt);
        ASSERT_FALSE(fault) << c.what << ": " << fault.Detail;
        EXPECT_EQ(rebuilt.ExactMatch, c.exact) << c.what;
        ASSERT_EQ(rebuilt.Differences.size(), 1u) << c.what;
        const TOfferDifference& d = rebuilt.Differences.front();
        EXPECT_EQ(d.Kind, c.kind) << c.what;
        EXPECT_EQ(d.Description, c.item) << c.what;
        if (c.kind == K::odPriceChanged) {
            EXPECT_TRUE(d.PricesCompared);
            // PriceThen is the saved kit price plus the 100 added above, and PriceNow is the
            // untouched saved price. A saved 500, for example, gives then 600 and now 500.
            EXPECT_EQ(d.PriceThen, saved.Lines[kitLine].Price + Currency::FromInt(100));
            EXPECT_EQ(d.PriceNow, saved.Lines[kitLine].Price);
        }
        // The quantities of all hardware accessories of the rebuilt configuration are summed.
        std::int32_t chosen = 0;
        for (const TAccessory& a : rebuilt.Configuration.Accessories.Hardware) {
            chosen += a.Quantity;
        }
        if (c.accessoryNow >= 0) {
            EXPECT_EQ(chosen, c.accessoryNow) << c.what;
        } else {
            // The 999 asked for must be cut down to between 1 and 998, and the difference must
            // report exactly that count.
            EXPECT_GE(chosen, 1) << c.what;
            EXPECT_LT(chosen, 999) << c.what;
            EXPECT_EQ(d.QuantityNow, chosen) << c.what;
        }
    }
}

TEST_F(SampleOffer, AConfigurationNoLongerFoundLeavesTheEngineAsItWas) {
    // The middle result is saved, and its inverter cabinet id is then replaced by one the test
    // expects the catalogue not to hold.
    TSavedOffer offer = Save(engine.Results->at(1));
    offer.Configuration.InverterCabinetId = 999999;
    // The results and parameters are copied before Open, so the failed rebuild can be shown to
    // leave both unchanged.
    const std::vector<TUps> results = *engine.Results;
    const TSearchParameters parameters = engine.SearchParameters;
    TRebuiltOffer rebuilt;
    EXPECT_EQ(Open(offer, rebuilt).Kind, TOfferFaultKind::ofNoLongerOffered);
    EXPECT_EQ(*engine.Results, results);
    EXPECT_EQ(engine.SearchParameters, parameters);
    // The message is built from the fault kind alone, with an empty detail, and only the phrase
    // with the quoted file name is required in it.
    EXPECT_NE(OfferFaultMessage({TOfferFaultKind::ofNoLongerOffered, {}}, "Rossi.kvxoffer", engine.Languages)
                  .find("\"Rossi.kvxoffer\" is no longer offered"),
              std::string::npos);
}

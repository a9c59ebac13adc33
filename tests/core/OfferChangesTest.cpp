// What the user reads of a saved offer's changes: one row per difference, the item with its code, what the
// offer said and what holds now, in the money format installed now.

#include "core/OfferChanges.h"

#include <gtest/gtest.h>

using namespace kvx;

namespace {

// Fixture that loads the English texts from the fixture file and installs a money symbol and
// format, so each test formats rows exactly as a user would see them.
class OfferChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT stops the test when the language file does not load, because every expected label
        // below comes from that file.
        ASSERT_TRUE(languages.LoadLanguageFile(std::string(KVX_CORE_FIXTURES) + "/offer-changes.xml"));
        setup.MoneySymbol = "€";
        // With this format a price prints with two decimals and thousands grouping, as in 1790
        // giving "€ 1,790.00".
        setup.MoneyFormat = "%.2n";
    }
    // languageId is declared before languages, so it is already set when languages is constructed
    // from it; swapping the two declarations would break that.
    std::string languageId = "EN";
    TLanguages languages{languageId};
    TGlobalSetupData setup;
};

// Builds a difference for one fixed item, so the cases vary only in kind, quantities and prices;
// passing false for compared marks prices that cannot be set against each other.
TOfferDifference Difference(TOfferDifferenceKind kind, std::int32_t then, std::int32_t now, double priceThen,
                            double priceNow, bool compared = true) {
    TOfferDifference d;
    d.Kind = kind;
    d.Description = "Battery kit";
    d.ProductCode = "IT.KB20";
    d.QuantityThen = then;
    d.QuantityNow = now;
    d.PriceThen = Currency::FromDouble(priceThen);
    d.PriceNow = Currency::FromDouble(priceNow);
    d.PricesCompared = compared;
    return d;
}

} // namespace

TEST_F(OfferChangesTest, OneRowPerDifference) {
    using K = TOfferDifferenceKind;
    // For a catalogue change, Description holds what the offer said and ProductCode what holds
    // now; the row prints both as they are, under the label "Catalogue".
    TOfferDifference catalogue;
    catalogue.Kind = K::odCatalogueChanged;
    catalogue.Description = "380";
    catalogue.ProductCode = "250";
    TOfferDifference uncoded = Difference(K::odNoLongerOffered, 1, 0, 48.3, 0);
    // Without a product code, the row names the item alone, as "Battery kit", with no brackets.
    uncoded.ProductCode.clear();
    struct Case {
        const char* name;
        TOfferDifference difference;
        TOfferChangeRow row;
    };
    const Case cases[] = {
        {"catalogue", catalogue, {"Catalogue", "380", "250"}},
        {"price",
         Difference(K::odPriceChanged, 3, 3, 772.8, 1790),
         {"Battery kit (IT.KB20)", "€ 772.80", "€ 1,790.00"}},
        {"quantity",
         Difference(K::odQuantityChanged, 3, 4, 772.8, 772.8),
         {"Battery kit (IT.KB20)", "3 x € 772.80", "4 x € 772.80"}},
        // Without prices on both sides the quantities alone are compared.
        {"quantity, prices hidden",
         Difference(K::odQuantityChanged, 3, 4, 0, 0, false),
         {"Battery kit (IT.KB20)", "3", "4"}},
        {"no longer offered", uncoded, {"Battery kit", "1 x € 48.30", "gone"}},
        {"new item", Difference(K::odNewItem, 0, 2, 0, 10), {"Battery kit (IT.KB20)", "new", "2 x € 10.00"}},
    };
    // Each difference is passed on its own, so exactly one row is expected; at(0) throws instead
    // of reading past an empty result.
    for (const Case& c : cases)
        EXPECT_EQ(OfferChangeRows({c.difference}, languages, setup).at(0), c.row) << c.name;
}

TEST_F(OfferChangesTest, IntroNamesTheOfferAndItsDay) {
    TSavedOffer offer;
    // The saved timestamp's date part is shown in this short date format, day first.
    setup.FormatSettings.ShortDateFormat = "dd/MM/yyyy";
    offer.SavedAt = "2026-03-14T09:30:00";
    EXPECT_EQ(OfferChangesIntro(offer, "KX-2026-0042 Veltra", languages, setup),
              "KX-2026-0042 Veltra was saved on 14/03/2026:");
    // A damaged date is no reason to hide the changes.
    offer.SavedAt = "yesterday";
    // A timestamp that does not parse as a date still gives an intro, with "?" in place of the
    // day.
    EXPECT_EQ(OfferChangesIntro(offer, "offer", languages, setup), "offer was saved on ?:");
}

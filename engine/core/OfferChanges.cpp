/*
 * Builds the texts shown before a saved offer reopens with current data: one row per difference
 * and an intro sentence. Each row takes its caption from the description and product code. It
 * fills its then and now cells according to the difference's kind, using translated templates and
 * FormatMoney. The intro names the offer and formats the date part of its SavedAt text.
 */
#include "OfferChanges.h"

#include "MoneyTexts.h"
#include "base/DateTexts.h"
#include "base/Format.h"

#include <algorithm>

namespace kvx {

namespace {

// With both parts present the caption is "description (code)". Either part alone stands by itself,
// and two empty parts give an empty caption.
std::string ItemText(const TOfferDifference& difference) {
    if (difference.ProductCode.empty())
        return difference.Description;
    if (difference.Description.empty())
        return difference.ProductCode;
    return difference.Description + " (" + difference.ProductCode + ")";
}

// "3 × € 772.80" where the prices are compared, the quantity alone otherwise.
std::string QuantityAndPrice(std::int32_t quantity, Currency price, bool withPrice,
                             const TLanguages& languages, const TGlobalSetupData& setup) {
    // Without compared prices the cell holds the bare quantity, for example "3".
    if (!withPrice)
        return std::to_string(quantity);
    return FormatText(languages.GetTranslation("IDS_OFFER_64"), {quantity, FormatMoney(setup, price)},
                      setup.FormatSettings);
}

} // namespace

std::vector<TOfferChangeRow> OfferChangeRows(const std::vector<TOfferDifference>& differences,
                                             const TLanguages& languages, const TGlobalSetupData& setup) {
    std::vector<TOfferChangeRow> rows;
    rows.reserve(differences.size());
    for (const TOfferDifference& d : differences) {
        TOfferChangeRow row;
        row.Item = ItemText(d);
        // These lambdas put off formatting, so only the cases that show quantities call
        // QuantityAndPrice.
        const auto then = [&] {
            return QuantityAndPrice(d.QuantityThen, d.PriceThen, d.PricesCompared, languages, setup);
        };
        const auto now = [&] {
            return QuantityAndPrice(d.QuantityNow, d.PriceNow, d.PricesCompared, languages, setup);
        };
        // A kind outside these cases leaves Then and Now empty and keeps the caption from
        // ItemText.
        switch (d.Kind) {
        // Here Description and ProductCode carry the old and the new catalogue, and a translated
        // heading replaces the item caption.
        case TOfferDifferenceKind::odCatalogueChanged:
            row.Item = languages.GetTranslation("IDS_OFFER_65");
            row.Then = d.Description;
            row.Now = d.ProductCode;
            break;
        case TOfferDifferenceKind::odPriceChanged:
            // The quantity stayed: the unit prices say it all.
            row.Then = d.PricesCompared ? FormatMoney(setup, d.PriceThen) : std::string();
            row.Now = d.PricesCompared ? FormatMoney(setup, d.PriceNow) : std::string();
            break;
        case TOfferDifferenceKind::odQuantityChanged:
            row.Then = then();
            row.Now = now();
            break;
        case TOfferDifferenceKind::odNoLongerOffered:
            row.Then = then();
            row.Now = languages.GetTranslation("IDS_OFFER_62");
            break;
        case TOfferDifferenceKind::odNewItem:
            row.Then = languages.GetTranslation("IDS_OFFER_63");
            row.Now = now();
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string OfferChangesIntro(const TSavedOffer& offer, std::string_view offerName,
                              const TLanguages& languages, const TGlobalSetupData& setup) {
    // "yyyy-mm-ddThh:mm:ss": the date is what the user remembers the offer by.
    std::string digits = offer.SavedAt.substr(0, 10);
    // Removing the dashes turns "yyyy-mm-dd" into the "yyyymmdd" form that FormatDateText reads. A
    // SavedAt shorter than ten characters is taken whole.
    digits.erase(std::remove(digits.begin(), digits.end(), '-'), digits.end());
    const std::string date = FormatDateText(digits, setup.FormatSettings);
    // If formatting gives no date text, "?" stands in so the sentence still reads.
    return FormatText(languages.GetTranslation("IDS_OFFER_56"),
                      {std::string(offerName), date.empty() ? std::string(1, '?') : date},
                      setup.FormatSettings);
}

} // namespace kvx

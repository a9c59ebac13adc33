#pragma once
// What the user reads before a saved offer opens with today's data: a sentence naming the offer and when it
// was saved, and one row per difference with the item, what the offer said and what holds now.

#include "SavedOffer.h"
#include "base/GlobalSetupData.h"
#include "lang/Languages.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvx {

struct TOfferChangeRow {
    std::string Item;
    std::string Then;
    std::string Now;
    bool operator==(const TOfferChangeRow&) const = default;
};

// Prices with the money symbol installed now: the offer's own may be another catalogue's, and the
// differences list prices of one catalogue only (a changed catalogue heads the list).
std::vector<TOfferChangeRow> OfferChangeRows(const std::vector<TOfferDifference>& differences,
                                             const TLanguages& languages, const TGlobalSetupData& setup);

// "<offer> was saved on <date>. ...": `offerName` is what the user knows the file by.
std::string OfferChangesIntro(const TSavedOffer& offer, std::string_view offerName,
                              const TLanguages& languages, const TGlobalSetupData& setup);

} // namespace kvx

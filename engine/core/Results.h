#pragma once
// From the configurations an evaluation kept to the results list the user sees: duplicates go, the rest
// are ranked by reference price, and the cheapest plus two more picked for variety of product family
// become the results, each with the accessories, management and services its cabinet offers.

#include "ProductData.h"
#include "SearchParameters.h"
#include "Ups.h"

#include <vector>

namespace kvx {

// Keeps the first of every group of equal configurations. Equal means the same cabinet, parallel count,
// module and module count and inside kit, and, when either has battery cabinets, the same outside kits
// and the same battery-cabinet models in the same quantities (in any order).
void RemoveDuplicateConfigurations(std::vector<TUps>& configurations);

// Ranking order: reference price, then the power of one cabinet, then the kit capacity, then the
// technology, each ascending. -1, 0 or 1.
int CompareConfigurations(const TUps& a, const TUps& b);

// Σ Quantity × Batteries_Ah over the inside and the outside kits that exist.
float TotalKitCapacity(const TUps& ups);

// Moves the next ranked candidate to the results, preferring a family not yet shown and a configuration
// the search asked for strictly (power scalability, a full cabinet, single-phase output). False when
// there was nothing to move.
bool PickNextResult(std::vector<TUps>& candidates, std::vector<TUps>& results,
                    const TSearchParameters& parameters);

// The last step of an evaluation: at most three results (the cheapest and two picks) in ranking order,
// or with `keepAll` (debug mode, or a caller that looks for one configuration) every candidate after them;
// the candidates list is left empty either way. Every result gets its accessories loaded.
void RankAndPickResults(std::vector<TUps>& candidates, std::vector<TUps>& results,
                        const TSearchParameters& parameters, bool keepAll, IProductData& data);

// The accessories, management accessories and services that the configuration's cabinet offers and the
// country catalogue sells, all with quantity 0.
void LoadAccessories(TUps& ups, IProductData& data);
// The same for every configuration of the list.
void LoadAccessories(std::vector<TUps>& configurations, IProductData& data);

} // namespace kvx

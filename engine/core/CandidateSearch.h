#pragma once
// The search parameters and the candidate query: defaults, resets, the options the product data offers,
// and the SQL text that turns the parameters into the inverter cabinets that qualify.
//
// SQL texts follow the database's dialect: Boolean columns hold 1/0 and are compared with 1 and 0, and
// the catalogue's tables are named through its (quoted) file path.

#include "ProductData.h"
#include "SearchParameters.h"
#include "lang/Languages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvx {

// Where the engine's few user messages go; the dialogs show them, the core never does.
using TMessageSink = std::function<void(const std::string& text)>;

void InitSearchParameters(TSearchParameters& parameters, IProductData& data);
// The basic parameters' defaults alone (phases, voltage, certificate, power, runtime, batteries).
void SetBasicSearchDefaults(TSearchParameters& parameters);
bool ResetOptionalSearchParameters(TSearchParameters& parameters, bool onlyEnabled);
void SetOptionsEditable(TSearchParameters& parameters, bool editable);
void EnableAllSearchParameters(TSearchParameters& parameters);
void LoadFamiliesList(TSearchUpsFamilyArray& families, IProductData& data);

// "%s AND %s", or the non-empty one alone.
std::string JoinClauses(const std::string& a, const std::string& b);
// The WHERE text of clauses 1 (catalogue availability) to `lastClause` (at most 10), in their order.
std::string BuildWhereClause(const TSearchParameters& parameters, int lastClause);
// The catalogue-availability clause and the phase clause on their own.
std::string CatalogueAvailabilityClause();
std::string PhaseClause(std::int32_t inputCfg, std::int32_t outputCfg);

// Column lists of the candidate queries, each name qualified with `alias` (none when empty).
std::string BasicCandidateColumns(const std::string& alias);
std::string FullCandidateColumns(const std::string& alias, const std::string& priceColumn);
std::string RuntimeModelColumns(const std::string& priceColumn);

// The statements, as run.
std::string SearchConfigurationsQuery(const TSearchParameters& parameters, IProductData& data);
std::string BasicCandidatesQuery(const TSearchParameters& parameters, IProductData& data);
std::string FamilyCabinetsQuery(std::int32_t family, std::int32_t inputCfg, std::int32_t outputCfg,
                                IProductData& data);

std::int32_t QueryBasicCandidates(const TSearchParameters& parameters, bool canClose, IProductData& data);
std::int32_t UpdateSearchAvailability(TSearchParameters& parameters, IProductData& data);
// Whether the catalogue enables any cabinet for North American voltage; the voltage choice is offered
// only then. Runs its own query, so it leaves no candidates behind.
bool CatalogueOffersUsVoltage(IProductData& data);
bool ListFamilyCabinets(std::int32_t family, std::int32_t inputCfg, std::int32_t outputCfg,
                        std::vector<TUps>& list, IProductData& data);

// The runtime from whole hours and minutes (fractions cut); true for 5 to 1200 minutes. Otherwise, when
// asked, the runtime becomes 0 and the warning goes to `warn`.
bool CheckRuntimeMinutes(bool showMessage, std::int32_t& runtime, double minutes, double hours,
                         const TLanguages& languages, const TFormatSettings& settings,
                         const TMessageSink& warn);

// The wizards' choices and the parameter codes.
std::int32_t InputCfgFromChoice(bool singlePhase);
std::int32_t OutputCfgFromChoice(bool single, bool three);
void InputCfgToChoice(std::int32_t code, bool& single, bool& three);
void OutputCfgToChoice(std::int32_t code, bool& single, bool& three, bool& threeSingle);
bool BatteryStructureFromChoice(bool modular, bool conventional, std::int32_t& code,
                                const TLanguages& languages, const TFormatSettings& settings,
                                const TMessageSink& warn);
void BatteryStructureToChoice(std::int32_t code, bool& modular, bool& conventional);

} // namespace kvx

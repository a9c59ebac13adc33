/*
 * Turns one UPS configuration into the texts the results show: the technical-data rows (a
 * translated label and a formatted value each), the preview summary, and the totals of cabinets,
 * weight and floor space. TechnicalRows binds the output list to the context's languages and
 * number settings, so each row is a text id plus arguments. GatherCabinetWeights reads the display
 * records of the inverter cabinet and of each battery cabinet group once; AddWeightsAndDimensions
 * and CabinetTotals both use it, so the weight rows and the totals sum the same rounded figures.
 * BuildTechnicalData and BuildPreviewData call ComputeRuntime before they read the runtime
 * figures, and BuildTechnicalData also stores the recharge time, which is why both take the
 * configuration by non-const reference.
 */
#include "TechnicalData.h"

#include "Arithmetic.h"
#include "Batteries.h"
#include "BillOfMaterials.h"
#include "DisplayFormats.h"
#include "RuntimeEnergy.h"
#include "RuntimeTexts.h"
#include "base/Currency.h"
#include "base/Format.h"
#include "base/ItemIds.h"
#include "base/TextUtils.h"
#include "lang/TranslatedTexts.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

namespace kvx {
namespace {

// In the runtime selector the power is given in W under the unit code 0.
constexpr std::int32_t kRuntimeUnitW = 0;

// Appends rows to the caller's list. It holds references to that list and to the context's
// languages and format settings, so all of them must outlive the object.
class TechnicalRows {
public:
    TechnicalRows(TTechnicalDataList& list, const TResultContext& context)
        : list_(list), languages_(context.Languages), settings_(context.Setup.FormatSettings) {}

    std::string Text(const char* id) const { return languages_.GetTranslation(id); }

    // The translation of `id` is the pattern; the arguments are filled into it with the user's
    // number settings.
    std::string Format(const char* id, std::initializer_list<FormatArg> args) const {
        return FormatText(Text(id), args, settings_);
    }

    void Add(std::string parameter, std::string value) {
        list_.push_back(TTechnicalData{std::move(parameter), std::move(value)});
    }

    const TLanguages& Languages() const { return languages_; }
    const TFormatSettings& Settings() const { return settings_; }

private:
    TTechnicalDataList& list_;
    const TLanguages& languages_;
    const TFormatSettings& settings_;
};

// Writes any number, not only prices, in the currency formatter's shortest form; loads and
// kilograms are shown this way too.
std::string Money(double amount, const TFormatSettings& settings) {
    return ShortestCurrencyText(Currency::FromDouble(amount), settings);
}

// Joins the VA and the W text from FormatNominalPower with a spaced slash, as both the technical
// data and the preview show them.
std::string NominalPowerText(const TUps& ups, const TResultContext& context) {
    std::string va;
    std::string w;
    FormatNominalPower(ups, va, w, context.Languages, context.Setup.FormatSettings);
    return va + "  /  " + w;
}

// Two forms. In the runtime selector with power in W, the row shows the requested W and their
// share of the installed module power: 2 modules × 10000 W give 20000 W, so 5000 W reads as 25 %.
// Otherwise the row shows the requested load percent applied to the requested power.
std::string RuntimeRequestText(const TUps& ups, const TResultContext& context, const TechnicalRows& rows) {
    const TSearchParameters& parameters = context.Parameters;
    const TSearchPowerRequested& power = parameters.PowerRequested;
    if (context.Setup.ConfigurationType == ctRuntime && power.Units == kRuntimeUnitW) {
        const TInverterCabinet& cabinet = ups.InverterCabinet;
        const double installed =
            static_cast<double>(cabinet.PM_Installed) * cabinet.PowerModules.NominalPower_W;
        // A cabinet without module power has no share to tell; 0 rather than a division by zero.
        const float share = installed > 0.0 ? AsSingle(power.Value / installed * 100.0) : 0.0f;
        return rows.Format("IDS_RESULTS_23",
                           {static_cast<long long>(Truncate(power.Value)), rows.Text("IDS_COMMON_07"),
                            FormatPercent(share, rows.Settings())});
    }
    // Example: PowerPercent 80 and a requested value of 10 give a load of 80 × 10 / 100 = 8, shown
    // in the requested power unit.
    const std::int32_t percent = parameters.RuntimeRequested.PowerPercent;
    const double load = static_cast<double>(percent) * power.Value / 100.0;
    return rows.Format("IDS_RESULTS_22",
                       {Money(load, rows.Settings()), PowerUnitText(power.Units, rows.Languages()), percent});
}

// The recharge time reads like a runtime in the technical data's form: minutes, hours, or both.
std::string RechargeTimeText(TUps& ups, const TechnicalRows& rows) {
    // Computed with the current of the extra chargers. Writing it into RuntimeData is a side
    // effect: building the technical data refreshes the stored recharge time.
    const std::int32_t minutes = RechargeTime(ups, ExtraChargerCurrent(ups));
    ups.RuntimeData.RechargeTime = minutes;
    return FormatDuration(minutes, true, rows.Languages(), rows.Settings());
}

// Walks the parents from the end and returns the last one with a positive quantity, or null when
// none has one.
const TBatteryCabinetParent* LastModelWithQuantity(const TBatteryCabinetParents& parents) {
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
        if (it->Quantity > 0) {
            return &*it;
        }
    }
    return nullptr;
}

// The kg of an item's display record; 0 when the data layer does not know the item.
float ItemWeight(bool (IProductData::*lookup)(std::int32_t, TDataForResults&), IProductData& data,
                 std::int32_t id) {
    TDataForResults record;
    (data.*lookup)(id, record);
    return record.Weight;
}

// An item counts only when its ID is valid and its quantity is above zero.
bool Counts(std::int32_t id, std::int32_t quantity) {
    return IsValidId(id) && quantity > 0;
}

// True when there are kits either inside the inverter cabinet or in the battery cabinets.
bool HasKits(const TUps& ups) {
    return Counts(ups.InverterCabinet.BatteryKits.ID, ups.InverterCabinet.BatteryKits.Quantity) ||
           Counts(ups.BatteryCabinets.BatteryKits.ID, ups.BatteryCabinets.BatteryKits.Quantity);
}

// A cabinet's display record in the form asked for. A search for either form (0) shows the tower size, or
// the rack size of a cabinet that has no tower form, rather than an empty size.
void CabinetForResults(bool (IProductData::*lookup)(std::int32_t, std::int32_t, TDataForResults&),
                       IProductData& data, std::int32_t id, std::int32_t cabinetType,
                       TDataForResults& record) {
    constexpr std::int32_t tower = 1, rack = 2;
    (data.*lookup)(id, cabinetType == 0 ? tower : cabinetType, record);
    // Only a search for either form falls back to the rack size. An explicit tower or rack request
    // keeps what the first lookup gave, and the second lookup writes into the same record.
    if (cabinetType == 0 && Trim(record.Dimensions).empty()) {
        (data.*lookup)(id, rack, record);
    }
}

// The inverter cabinet and the battery cabinet groups with what each weighs, as the technical data's
// weight and size rows read them.
struct CabinetWeights {
    TDataForResults CabinetRecord;
    float UpsWeight = 0.0f; // one UPS with its modules, inside kits and chargers, rounded as shown
    // Groups, GroupRecords and PerCabinet share indexes: entry i of each describes the same group.
    // All three stay empty when there are no battery cabinets.
    TBatteryCabinetsGroupArray Groups;
    std::vector<TDataForResults> GroupRecords;
    std::vector<float> PerCabinet; // what one cabinet of each group weighs, rounded as shown
};

// Gives the figures for one UPS, that is one inverter cabinet. Callers multiply them by the number
// of cabinets in parallel.
CabinetWeights GatherCabinetWeights(const TUps& ups, const TResultContext& context) {
    IProductData& data = context.Data;
    const std::int32_t cabinetType = context.Parameters.InverterCabinetType.Value;
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    const TBatteryCabinets& batteryCabinets = ups.BatteryCabinets;
    CabinetWeights weights;

    CabinetForResults(&IProductData::GetInverterCabinetDataForResults, data, cabinet.ID, cabinetType,
                      weights.CabinetRecord);
    double upsWeight =
        static_cast<double>(weights.CabinetRecord.Weight) +
        static_cast<double>(cabinet.PM_Installed) *
            ItemWeight(&IProductData::GetPowerModuleDataForResults, data, cabinet.PowerModules.ID);
    const TBatteryKit& insideKit = cabinet.BatteryKits;
    if (Counts(insideKit.ID, insideKit.Quantity)) {
        // The kit weight found belongs to one kit row, and MultiplierToKb rows make one kit.
        // Example: 2 kits × 30 kg × 2 rows = 120 kg.
        upsWeight += static_cast<double>(insideKit.Quantity) *
                     ItemWeight(&IProductData::GetKbDataForResults, data, insideKit.ID) *
                     insideKit.Database.MultiplierToKb;
    }
    const TExtraBatteryCharger& insideCharger = cabinet.ExtraChargers;
    if (Counts(insideCharger.ID, insideCharger.Quantity)) {
        upsWeight += static_cast<double>(insideCharger.Quantity) *
                     ItemWeight(&IProductData::GetBatteryChargerDataForResults, data, insideCharger.ID);
    }
    // Rounded once here, so the weight row and CabinetTotals add the same value the user sees.
    weights.UpsWeight = RoundForDisplay(AsSingle(upsWeight));

    if (batteryCabinets.TotalQuantity < 1) {
        return weights;
    }
    BuildBatteryCabinetGroups(ups, weights.Groups);
    const TBatteryKit& outsideKit = batteryCabinets.BatteryKits;
    // The kit and charger weights are looked up once and applied to each group's own kit and
    // charger counts.
    const double kitWeight =
        static_cast<double>(ItemWeight(&IProductData::GetKbDataForResults, data, outsideKit.ID)) *
        outsideKit.Database.MultiplierToKb;
    const double chargerWeight =
        ItemWeight(&IProductData::GetBatteryChargerDataForResults, data, batteryCabinets.ExtraChargers.ID);
    for (const TBatteryCabinetsGroup& group : weights.Groups) {
        TDataForResults& record = weights.GroupRecords.emplace_back();
        CabinetForResults(&IProductData::GetBatteryCabinetDataForResults, data, group.ID, cabinetType,
                          record);
        // Example: 2 cabinets of 200 kg, 8 kits of 25 kg and 1 charger of 5 kg weigh 605 kg, which
        // is 302.5 kg per cabinet.
        const double total = static_cast<double>(group.Quantity) * record.Weight +
                             group.KB_Quantity * kitWeight + group.CB_Quantity * chargerWeight;
        // A group without cabinets has nothing to weigh.
        weights.PerCabinet.push_back(group.Quantity > 0 ? RoundForDisplay(AsSingle(total / group.Quantity))
                                                        : 0.0f);
    }
    return weights;
}

// Width and depth in mm of a size the product data write as "W 600 × D 950 × H 2000 mm"; nothing for a
// size in other units or one that cannot be read.
std::optional<std::pair<double, double>> FloorSizeMm(const std::string& dimensions) {
    // Width and depth accept a decimal point but no comma. The height is only checked for shape,
    // because the floor needs only W and D.
    static const std::regex size(R"(^\s*W\s*([0-9]+(?:\.[0-9]+)?)\s*(?:×|x|X)\s*D\s*([0-9]+(?:\.[0-9]+)?)\s*)"
                                 R"((?:×|x|X)\s*H\s*[0-9][0-9.,]*\s*mm\s*$)");
    std::smatch m;
    if (!std::regex_match(dimensions, m, size)) {
        return std::nullopt;
    }
    // Read without the locale: the product data write a point whatever the user's settings.
    const auto number = [](const std::ssub_match& digits) {
        double value = 0.0;
        // The regex has already limited the matched text to digits and one optional point, so
        // from_chars reads the whole match.
        std::from_chars(&*digits.first, &*digits.first + digits.length(), value);
        return value;
    };
    return std::pair{number(m[1]), number(m[2])};
}

// Every count shown is multiplied by the inverter cabinets in parallel. Without battery cabinets
// there is one total-weight row. With them, there is one UPS row (count and weight of one UPS) and
// one row per group (cabinet count and weight of one cabinet).
void AddWeightsAndDimensions(const TUps& ups, const TResultContext& context, TechnicalRows& rows) {
    const std::int32_t parallel = ups.InverterCabinet.Quantity;
    const CabinetWeights weights = GatherCabinetWeights(ups, context);
    const TDataForResults& cabinetRecord = weights.CabinetRecord;
    const float weight = weights.UpsWeight;
    const TBatteryCabinetsGroupArray& groups = weights.Groups;
    const std::vector<TDataForResults>& groupRecords = weights.GroupRecords;

    const bool hasBatteryCabinets = ups.BatteryCabinets.TotalQuantity >= 1;
    if (!hasBatteryCabinets) {
        rows.Add(rows.Text("IDS_RESULTS_27"),
                 TotalWeightText(static_cast<double>(parallel) * weight, context));
    } else {
        rows.Add(rows.Text("IDS_RESULTS_28"), rows.Format("IDS_RESULTS_31", {parallel, weight}));
        for (std::size_t i = 0; i < groups.size(); ++i) {
            rows.Add(rows.Text("IDS_RESULTS_29"),
                     rows.Format("IDS_RESULTS_31", {static_cast<long long>(parallel) * groups[i].Quantity,
                                                    weights.PerCabinet[i]}));
        }
    }

    // The inverter cabinet's size row always comes; battery cabinet sizes follow only when there
    // are battery cabinets.
    rows.Add(rows.Text("IDS_RESULTS_32"),
             rows.Format("IDS_RESULTS_34", {parallel, LocalDimensions(cabinetRecord.Dimensions,
                                                                      rows.Languages(), rows.Settings())}));

    if (!hasBatteryCabinets) {
        return;
    }
    // Groups of one model differ only in their content; the customer sees the model's size once.
    struct ModelCabinets {
        std::int32_t ID;
        std::int64_t Cabinets;
        std::string Dimensions;
    };
    std::vector<ModelCabinets> models;
    // Merges groups by model ID in order of first appearance and keeps the first group's
    // dimensions. Example: groups A(2), B(1), A(1) give A with 3 cabinets, then B with 1.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        ModelCabinets* found = nullptr;
        for (ModelCabinets& model : models) {
            if (model.ID == groups[i].ID) {
                found = &model;
                break;
            }
        }
        if (found != nullptr) {
            found->Cabinets += groups[i].Quantity;
        } else {
            models.push_back(ModelCabinets{groups[i].ID, groups[i].Quantity, groupRecords[i].Dimensions});
        }
    }
    for (const ModelCabinets& model : models) {
        // The cabinet count is multiplied in 64 bits before it is formatted.
        rows.Add(rows.Text("IDS_RESULTS_33"),
                 rows.Format("IDS_RESULTS_34",
                             {static_cast<long long>(model.Cabinets * parallel),
                              LocalDimensions(model.Dimensions, rows.Languages(), rows.Settings())}));
    }
}

} // namespace

// The translation IDS_RESULTS_60 is a pattern with three slots for width, depth and height. The
// numbers are passed as the matched text, not reformatted. Any text after the height, such as the
// unit, is added after a blank. Example: "W 600 x D 950 x H 2000 mm" fills the pattern with 600,
// 950 and 2000, then adds " mm".
std::string LocalDimensions(const std::string& dimensions, const TLanguages& languages,
                            const TFormatSettings& settings) {
    static const std::regex size(R"(^\s*W\s*([0-9][0-9.,]*)\s*(?:×|x|X)\s*D\s*([0-9][0-9.,]*)\s*(?:×|x|X)\s*)"
                                 R"(H\s*([0-9][0-9.,]*)\s*(.*?)\s*$)");
    std::smatch m;
    const std::string letters = languages.GetTranslation("IDS_RESULTS_60");
    if (letters.empty() || !std::regex_match(dimensions, m, size)) {
        return dimensions;
    }
    std::string local = FormatText(letters, {m[1].str(), m[2].str(), m[3].str()}, settings);
    if (m[4].length() > 0) {
        local += " " + m[4].str();
    }
    return local;
}

std::string PhaseText(std::int32_t code, const TLanguages& languages, const TFormatSettings& settings) {
    switch (code) {
    // Code 0 names both, the three-phase text first, joined by a slash.
    case 0:
        return FormatText(
            "%s / %s", {languages.GetTranslation("IDS_COMMON_03"), languages.GetTranslation("IDS_COMMON_02")},
            settings);
    case 1:
        return languages.GetTranslation("IDS_COMMON_02");
    case 2:
        return languages.GetTranslation("IDS_COMMON_03");
    case 3:
        return languages.GetTranslation("IDS_COMMON_04");
    default:
        return {};
    }
}

std::string VoltageText(std::int32_t code, bool northAmerican, const TLanguages& languages,
                        const TFormatSettings& settings) {
    // Both ids are picked once for the variant. Code 3 has its own text in each variant rather
    // than a combination of the two.
    const char* threePhase = northAmerican ? "IDS_COMMON_15" : "IDS_COMMON_10";
    const char* singlePhase = northAmerican ? "IDS_COMMON_17" : "IDS_COMMON_12";
    switch (code) {
    case 0:
        return FormatText("%s  /  %s",
                          {languages.GetTranslation(threePhase), languages.GetTranslation(singlePhase)},
                          settings);
    case 1:
        return languages.GetTranslation(singlePhase);
    case 2:
        return languages.GetTranslation(threePhase);
    case 3:
        return languages.GetTranslation(northAmerican ? "IDS_COMMON_18" : "IDS_COMMON_13");
    default:
        return {};
    }
}

// Clears the list, then adds rows in a fixed order: phases, voltages, power, load, margin,
// runtimes, recharge time, expandability, then weights and sizes.
void BuildTechnicalData(TUps& ups, TTechnicalDataList& list, const TResultContext& context) {
    list.clear();
    TechnicalRows rows(list, context);
    const TSearchParameters& parameters = context.Parameters;
    const TFormatSettings& settings = context.Setup.FormatSettings;
    const TLanguages& languages = context.Languages;
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    const TBatteryCabinets& batteryCabinets = ups.BatteryCabinets;
    const TRuntimeData& runtime = ups.RuntimeData;
    // Nominal voltage code 2 selects the North American voltage texts.
    const bool northAmerican = parameters.NominalVoltage.Value == 2;

    rows.Add(rows.Text("IDS_WIZ_BASE_02"), PhaseText(parameters.InputCfg.Value, languages, settings));
    rows.Add(rows.Text("IDS_WIZ_BASE_03"), PhaseText(parameters.OutputCfg.Value, languages, settings));
    rows.Add(rows.Text("IDS_RESULTS_02"),
             VoltageText(parameters.InputCfg.Value, northAmerican, languages, settings));
    rows.Add(rows.Text("IDS_RESULTS_03"),
             VoltageText(parameters.OutputCfg.Value, northAmerican, languages, settings));
    rows.Add(rows.Text("IDS_RESULTS_11"), NominalPowerText(ups, context));
    rows.Add(rows.Text("IDS_RESULTS_35"),
             FormatText("%s %%", {FormatPercent(UsagePercent(ups, parameters), settings)}, settings));
    // The runtime selector asks for no power margin.
    if (context.Setup.ConfigurationType != ctRuntime) {
        rows.Add(rows.Text("IDS_WIZ_BASE_30"),
                 FormatText("%s %%", {parameters.FreePowerMargin.Value}, settings));
    }
    rows.Add(rows.Text("IDS_RESULTS_21"), RuntimeRequestText(ups, context, rows));

    // Must come before the runtime rows, which read RuntimeData. The request row above reads only
    // the parameters and the cabinet.
    ComputeRuntime(ups, parameters);
    rows.Add(rows.Text("IDS_RESULTS_13"),
             FormatRuntime(runtime.WithNeededKB, runtime.MaxManaged, true, languages, settings));
    // Without kits there is no battery to age: not a load too high, so not the runtime row's text.
    rows.Add(rows.Text("IDS_ENERGY_20"), HasKits(ups)
                                             ? FormatRuntime(EndOfLifeRuntime(ups, parameters),
                                                             runtime.MaxManaged, true, languages, settings)
                                             : rows.Text("IDS_COMMON_48"));
    // The end-of-life sizing note appears only when the parameters ask for sizing at end of life.
    if (SizesForEndOfLife(parameters)) {
        rows.Add(rows.Text("IDS_ENERGY_21"), rows.Format("IDS_ENERGY_22", {}));
    }
    // When the kit count comes from a minimum there is no smaller variant, so the one-kit-less row
    // and the last-cabinet row are left out.
    if (!runtime.IsMinimumKB) {
        const bool modular = batteryCabinets.Structure == 1;
        // With no kit left there is no runtime to tell, which is not a load too high for the kits.
        rows.Add(rows.Format(modular ? "IDS_RESULTS_16" : "IDS_RESULTS_17", {"1"}),
                 KitsWithOneKitLess(ups)
                     ? FormatRuntime(runtime.WithoutOneKB, runtime.MaxManaged, true, languages, settings)
                     : rows.Text("IDS_COMMON_48"));
        // For a modular structure with a partly filled last cabinet, this shows its kits against
        // the kit slots of the last model that has cabinets; the slots read 0 when no model has a
        // quantity.
        if (modular && batteryCabinets.KB_InLastCabinet > 0) {
            const TBatteryCabinetParent* last = LastModelWithQuantity(batteryCabinets.Parents);
            rows.Add(rows.Text("IDS_RESULTS_24"),
                     rows.Format("IDS_RESULTS_26", {batteryCabinets.KB_InLastCabinet,
                                                    last != nullptr ? last->KB_MaxNumber : 0}));
        }
    }
    rows.Add(rows.Text("IDS_RESULTS_18"), RechargeTimeText(ups, rows));

    const TPowerModules& modules = cabinet.PowerModules;
    // While module slots are free, the row shows the power reachable with every slot filled, from
    // PM_MaxNumber and the per-module VA and W; otherwise the text IDS_COMMON_29.
    rows.Add(
        rows.Text("IDS_RESULTS_19"),
        cabinet.PM_Installed < cabinet.PM_MaxNumber
            ? rows.Format("IDS_RESULTS_25", {FormatPowerValue(false, false, true, cabinet.PM_MaxNumber,
                                                              modules.NominalPower_VA, languages, settings),
                                             FormatPowerValue(true, false, true, cabinet.PM_MaxNumber,
                                                              modules.NominalPower_W, languages, settings)})
            : rows.Text("IDS_COMMON_29"));
    // Parallel expansion shows only for a cabinet that allows parallel operation and has not
    // reached its limit yet.
    rows.Add(rows.Text("IDS_RESULTS_52"),
             cabinet.MaxUpsParallel > 0 && cabinet.Quantity < cabinet.MaxUpsParallel
                 ? rows.Format("IDS_RESULTS_53", {cabinet.MaxUpsParallel})
                 : rows.Text("IDS_COMMON_29"));
    // The battery cabinets can grow while their count is below the cabinet's maximum.
    rows.Add(rows.Text("IDS_RESULTS_20"),
             rows.Text(batteryCabinets.TotalQuantity < cabinet.MaxBatteryCabinet ? "IDS_COMMON_28"
                                                                                 : "IDS_COMMON_29"));

    AddWeightsAndDimensions(ups, context, rows);
}

// Resets the preview first. A technology outside 1–6 leaves the technology and the structure
// empty.
void BuildPreviewData(TUps& ups, TDataForPreview& preview, const TResultContext& context) {
    preview = TDataForPreview();
    const TLanguages& languages = context.Languages;
    const TFormatSettings& settings = context.Setup.FormatSettings;

    TComponentsDataList components;
    BuildComponentsList(ups, components, context);

    switch (ups.InverterCabinet.Technology_ID) {
    case 1:
    case 2:
        preview.sTechnology = languages.GetTranslation("IDS_TECHTYPE_01");
        preview.sStructure = languages.GetTranslation("IDS_WIZ_BASE_20");
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        preview.sTechnology = languages.GetTranslation("IDS_TECHTYPE_02");
        // Technologies 5 and 6 are both the on-line modular range; naming 6 conventional would describe
        // a modular frame wrongly.
        preview.sStructure = languages.GetTranslation(
            IsModularTechnology(ups.InverterCabinet.Technology_ID) ? "IDS_WIZ_BASE_19" : "IDS_WIZ_BASE_20");
        break;
    default:
        break;
    }

    preview.sNominalPower = NominalPowerText(ups, context);
    // The usage percent is rounded the same way as the displayed weights.
    preview.iUsagePercent = RoundForDisplay(UsagePercent(ups, context.Parameters));

    // Must run before sRuntime is read; it refreshes RuntimeData in the configuration.
    ComputeRuntime(ups, context.Parameters);
    preview.sRuntime =
        FormatRuntime(ups.RuntimeData.WithNeededKB, ups.RuntimeData.MaxManaged, false, languages, settings);

    Currency price;
    // The price is the sum of each bill-of-materials line's price times its quantity.
    for (const TComponentsData& line : components) {
        price += line.Price * line.Quantity;
    }
    preview.cPrice = price;
}

// Cabinets are parallel × (1 + battery cabinets), and a negative battery count counts as 0: 2 in
// parallel with 3 battery cabinets each gives 8. The weight sums the same rounded per-UPS and
// per-cabinet figures as the weight rows.
TCabinetTotals CabinetTotals(const TUps& ups, const TResultContext& context) {
    const std::int64_t parallel = ups.InverterCabinet.Quantity;
    const CabinetWeights weights = GatherCabinetWeights(ups, context);
    TCabinetTotals totals;
    totals.Cabinets = parallel * (1 + std::max<std::int64_t>(ups.BatteryCabinets.TotalQuantity, 0));
    double weight = static_cast<double>(parallel) * weights.UpsWeight;
    const std::optional<std::pair<double, double>> cabinetFloor =
        FloorSizeMm(weights.CabinetRecord.Dimensions);
    double floorMm2 =
        cabinetFloor ? static_cast<double>(parallel) * cabinetFloor->first * cabinetFloor->second : 0.0;
    bool floorKnown = cabinetFloor.has_value();
    // If any battery cabinet group's size cannot be read, the footprint becomes unknown. Without
    // battery cabinets it depends on the inverter cabinet alone.
    for (std::size_t i = 0; i < weights.Groups.size(); ++i) {
        const double cabinets = static_cast<double>(parallel) * weights.Groups[i].Quantity;
        weight += cabinets * weights.PerCabinet[i];
        const std::optional<std::pair<double, double>> floor =
            FloorSizeMm(weights.GroupRecords[i].Dimensions);
        if (!floor) {
            floorKnown = false;
        } else {
            floorMm2 += cabinets * floor->first * floor->second;
        }
    }
    totals.WeightKg = weight;
    if (floorKnown) {
        // Areas are summed in mm² and divided by 10⁶: a 600 × 950 mm cabinet adds 570000 mm², that
        // is 0.57 m².
        totals.FootprintM2 = floorMm2 / 1.0e6;
    }
    return totals;
}

// The number is written in the shortest currency-style form and filled into the pattern
// IDS_RESULTS_30.
std::string TotalWeightText(double kg, const TResultContext& context) {
    return FormatText(context.Languages.GetTranslation("IDS_RESULTS_30"),
                      {Money(kg, context.Setup.FormatSettings)}, context.Setup.FormatSettings);
}

} // namespace kvx

/*
 * Checks a search parameters record and reports only the first value it may not run with, as a
 * fault that carries the record's field name, a message identifier and the translated text.
 * TChecker holds references to the languages and format settings and builds each fault. Each Check
 * helper returns nothing or a fault, and its callers stop at the first fault, so the order of the
 * calls decides which fault the user sees. CheckSearchParameters runs the first page, the extra
 * parameters and then the second page. CheckExtraParameterChoices also fills the caller's control
 * from the checked families, and CheckRuntimeEntry checks the hours and minutes edits on their
 * own.
 */
#include "SearchParametersCheck.h"

#include "CandidateSearch.h"
#include "base/Format.h"
#include "base/NumberTexts.h"
#include "base/TextUtils.h"
#include "lang/TranslatedTexts.h"

#include <algorithm>
#include <cmath>

namespace kvx {
namespace {

// Builds the faults from translated texts. It keeps references, not copies, so the languages and
// settings must outlive it; every public function below makes one on its stack for a single call.
class TChecker {
public:
    TChecker(const TLanguages& languages, const TFormatSettings& settings)
        : languages_(languages), settings_(settings) {}

    // Panel titles and captions are trimmed so that the spaces around a translation do not reach
    // the message.
    std::string Title(const char* id) const { return Trim(languages_.GetTranslation(id)); }

    TSearchParametersFault Fault(const char* field, const char* messageId, std::string text) const {
        return TSearchParametersFault{field, messageId, std::move(text)};
    }

    // A choice of the first page or of the rest, named by its panel's title.
    TSearchParametersFault Missing(const char* field, bool firstPage, const char* titleId) const {
        // The first page and the later pages each have their own "not chosen" message; the panel
        // title is the message's only argument.
        const char* id = firstPage ? "IDS_MESSAGES_15" : "IDS_MESSAGES_14";
        return Fault(field, id, FormatText(languages_.GetTranslation(id), {Title(titleId)}, settings_));
    }

    // A value outside its edit's range. The edit's caption leads, since the message alone names no field.
    TSearchParametersFault OutOfRange(const char* field, const char* captionId, double low,
                                      double high) const {
        // The limits are written with the user's number settings, so the decimal separator matches
        // the edit.
        const std::string message =
            FormatText(languages_.GetTranslation("IDS_MESSAGES_09"),
                       {NumberToText(low, settings_), NumberToText(high, settings_)}, settings_);
        return Fault(field, "IDS_MESSAGES_09", Title(captionId) + ": " + message);
    }

    const TLanguages& Languages() const { return languages_; }
    const TFormatSettings& Settings() const { return settings_; }

private:
    const TLanguages& languages_;
    const TFormatSettings& settings_;
};

// Both ends are inclusive. Integer arguments widen to double, and a NaN float fails every range,
// so it is reported like any other value outside the range.
bool Within(double value, double low, double high) {
    return value >= low && value <= high; // false for NaN
}

// A code outside its panel's range counts as no choice at all. Input accepts 1 to 2, output 1 to 3
// and voltage 1 to 2, and they are checked in that order.
std::optional<TSearchParametersFault> CheckFirstPage(const TSearchParameters& p, const TChecker& check) {
    if (!Within(p.InputCfg.Value, 1, 2)) {
        return check.Missing("InputCfg.Value", true, "IDS_WIZ_BASE_02");
    }
    if (!Within(p.OutputCfg.Value, 1, 3)) {
        return check.Missing("OutputCfg.Value", true, "IDS_WIZ_BASE_03");
    }
    if (!Within(p.NominalVoltage.Value, 1, 2)) {
        return check.Missing("NominalVoltage.Value", true, "IDS_WIZ_BASE_04");
    }
    return std::nullopt;
}

// An empty family list counts as nothing ticked, because none_of is true on an empty range.
std::optional<TSearchParametersFault> CheckMissingChoices(const TSearchParameters& p, const TChecker& check) {
    if (std::none_of(p.FamiliesList.Items.begin(), p.FamiliesList.Items.end(),
                     [](const TSearchUpsFamily& family) { return family.Checked; })) {
        return check.Missing(kFaultFamilies, false, "IDS_WIZ_BASE_14");
    }
    // Ticking either box of a pair is enough; the conflict check then decides whether the checked
    // families offer it.
    if (!p.Technology.OnLine.Value && !p.Technology.LineInteractive.Value) {
        return check.Missing(kFaultTechnology, false, "IDS_WIZ_BASE_22");
    }
    if (!p.UpsStructure.Modular.Value && !p.UpsStructure.Conventional.Value) {
        return check.Missing(kFaultStructure, false, "IDS_WIZ_BASE_18");
    }
    return std::nullopt;
}

// Gives one line of the conflict list, such as " - <panel title>  =  <option>". The line is not
// localised beyond its two titles.
std::string ConflictLine(const TChecker& check, const char* titleId, const char* optionId) {
    return FormatText(" - %s  =  %s", {check.Title(titleId), check.Title(optionId)});
}

// Each chosen option that none of the checked families offers, one line each.
std::optional<TSearchParametersFault> CheckConflicts(const TSearchParameters& p,
                                                     const std::vector<TFamilyDatabase>& families,
                                                     const TControlParameters& offered,
                                                     const TChecker& check) {
    std::vector<std::string> lines;
    // Only the forms 1 and 2 can conflict. Form 0 accepts either form and is never listed.
    const std::int32_t form = p.InverterCabinetType.Value;
    if (form == 1 || form == 2) {
        // A family with cabinet type 0 offers both forms. For example, form 2 with families of
        // types 1 and 1 adds a line; with no families at all, any_of is false and the line is
        // added too.
        const bool formOffered = std::any_of(families.begin(), families.end(), [&](const TFamilyDatabase& f) {
            return f.CabinetType_ID == 0 || f.CabinetType_ID == form;
        });
        if (!formOffered) {
            lines.push_back(
                ConflictLine(check, "IDS_WIZ_BASE_17", form == 1 ? "IDS_CABTYPE_01" : "IDS_CABTYPE_02"));
        }
    }
    const TSearchTechnology& technology = p.Technology;
    // When both technologies are ticked, neither one is listed here. Each of them is listed only
    // when it is the one ticked and no checked family offers it.
    if (!(technology.OnLine.Value && technology.LineInteractive.Value)) {
        if (technology.OnLine.Value && !offered.Technology.OnLine) {
            lines.push_back(ConflictLine(check, "IDS_WIZ_BASE_22", "IDS_TECHTYPE_02"));
        }
        if (technology.LineInteractive.Value && !offered.Technology.LineInteractive) {
            lines.push_back(ConflictLine(check, "IDS_WIZ_BASE_22", "IDS_TECHTYPE_01"));
        }
    }
    const TSearchUpsStructure& structure = p.UpsStructure;
    // The same rule holds for structure: with both boxes ticked, nothing about structure is
    // listed.
    if (!(structure.Modular.Value && structure.Conventional.Value)) {
        if (structure.Modular.Value && !offered.Structure.Modular) {
            lines.push_back(ConflictLine(check, "IDS_WIZ_BASE_18", "IDS_WIZ_BASE_19"));
        }
        if (structure.Conventional.Value && !offered.Structure.Conventional) {
            lines.push_back(ConflictLine(check, "IDS_WIZ_BASE_18", "IDS_WIZ_BASE_20"));
        }
    }
    if (p.Scalability.Power.Value && !offered.PowerScalability) {
        lines.push_back(ConflictLine(check, "IDS_WIZ_BASE_23", "IDS_WIZ_BASE_24"));
    }
    if (p.Scalability.Runtime.Value && !offered.RuntimeScalability) {
        lines.push_back(ConflictLine(check, "IDS_WIZ_BASE_23", "IDS_WIZ_BASE_25"));
    }
    if (p.Redoundancy.Checked && !offered.Redoundancy) {
        lines.push_back(ConflictLine(check, "IDS_WIZ_BASE_26", "IDS_COMMON_28"));
    }
    // The options are all collected first, so one message lists every option that is not offered
    // rather than only the first.
    if (lines.empty()) {
        return std::nullopt;
    }
    std::string list;
    for (const std::string& line : lines) {
        // Lines are joined with CRLF and no separator is left at the end, so a single conflict
        // gives one bare line.
        list += (list.empty() ? "" : "\r\n") + line;
    }
    // The fault is filed under the families list, whichever option caused it.
    return check.Fault(
        kFaultFamilies, "IDS_MESSAGES_05",
        FormatText(check.Languages().GetTranslation("IDS_MESSAGES_05"), {list}, check.Settings()));
}

// No family builds a modular line-interactive UPS; the message lists the two choices that clash.
std::optional<TSearchParametersFault> CheckModularLineInteractive(const TSearchParameters& p,
                                                                  const TChecker& check) {
    const TSearchTechnology& technology = p.Technology;
    const TSearchUpsStructure& structure = p.UpsStructure;
    // Refused only when modular is the sole structure and line-interactive is the sole technology;
    // ticking the other box of either pair avoids it.
    if (structure.Modular.Value && !structure.Conventional.Value && technology.LineInteractive.Value &&
        !technology.OnLine.Value) {
        return check.Fault(kFaultTechnology, "IDS_MESSAGES_16",
                           check.Languages().GetTranslation("IDS_MESSAGES_16") + "\r\n" +
                               ConflictLine(check, "IDS_WIZ_BASE_22", "IDS_TECHTYPE_01") + "\r\n" +
                               ConflictLine(check, "IDS_WIZ_BASE_18", "IDS_WIZ_BASE_19"));
    }
    return std::nullopt;
}

// Folds every family into a default control. With no families, every flag stays false and both
// powers stay 0.
TControlParameters Offered(const std::vector<TFamilyDatabase>& families) {
    TControlParameters control;
    for (const TFamilyDatabase& family : families) {
        AddFamilyToControlParameters(control, family);
    }
    return control;
}

// Runs the checks in order: choices present, conflicts, the modular line-interactive clash,
// cabinet form 0 to 2, redundancy level 1 to 9 and power margin 0 to 100. The level is checked
// whether or not redundancy is ticked.
std::optional<TSearchParametersFault> CheckExtraParameters(const TSearchParameters& p, const TChecker& check,
                                                           const std::vector<TFamilyDatabase>* families) {
    if (auto fault = CheckMissingChoices(p, check)) {
        return fault;
    }
    // Conflicts are checked only when the caller passes the family rows. The offer is then rebuilt
    // from those rows, not taken from the caller's control.
    if (families != nullptr) {
        if (auto fault = CheckConflicts(p, *families, Offered(*families), check)) {
            return fault;
        }
    }
    if (auto fault = CheckModularLineInteractive(p, check)) {
        return fault;
    }
    // 0 takes either form.
    if (!Within(p.InverterCabinetType.Value, 0, 2)) {
        return check.Missing("InverterCabinetType.Value", false, "IDS_WIZ_BASE_17");
    }
    if (!Within(p.Redoundancy.Level, kMinRedundancyLevel, kMaxRedundancyLevel)) {
        return check.OutOfRange("Redoundancy.Level", "IDS_WIZ_BASE_26", kMinRedundancyLevel,
                                kMaxRedundancyLevel);
    }
    if (!Within(p.FreePowerMargin.Value, 0, kMaxFreePowerMargin)) {
        return check.OutOfRange("FreePowerMargin.Value", "IDS_WIZ_BASE_30", 0, kMaxFreePowerMargin);
    }
    return std::nullopt;
}

// The power in base units (VA or W) against a limit given in base units; the message shows the limit in
// the user's unit.
std::optional<TSearchParametersFault> CheckPowerLimit(const TSearchPowerRequested& power, double limitVA,
                                                      double limitW, const char* messageId,
                                                      const TChecker& check) {
    // Units 1 and 2 are apparent power and 2 and 4 are kilo units, so Value is scaled to base
    // units first. For example, Units 2 with Value 50 gives 50000 VA; against 40000 it fails, and
    // the message shows "40" followed by the unit text.
    const bool kilo = power.Units == 2 || power.Units == 4;
    const bool apparent = power.Units == 1 || power.Units == 2;
    const double base = static_cast<double>(power.Value) * (kilo ? 1000.0 : 1.0);
    const double limit = apparent ? limitVA : limitW;
    // A power equal to the limit passes.
    if (base <= limit) {
        return std::nullopt;
    }
    const std::string shown = NumberToText(kilo ? limit / 1000 : limit, check.Settings()) + " " +
                              PowerUnitText(power.Units, check.Languages());
    return check.Fault("PowerRequested.Value", messageId,
                       FormatText(check.Languages().GetTranslation(messageId), {shown}, check.Settings()));
}

std::optional<TSearchParametersFault>
CheckSecondPage(const TSearchParameters& p, const TControlParameters& control, const TChecker& check) {
    const TSearchPowerRequested& power = p.PowerRequested;
    // A unit code outside 1 to 4 counts as no unit chosen, and the value itself is not checked.
    if (!Within(power.Units, 1, 4)) {
        return check.Missing("PowerRequested.Units", false, "IDS_WIZ_BASE_06");
    }
    // The range applies to the number as typed, in the user's unit, before any kilo scaling.
    if (!Within(power.Value, kMinPowerValue, kMaxPowerValue)) {
        return check.OutOfRange("PowerRequested.Value", "IDS_WIZ_BASE_06", kMinPowerValue, kMaxPowerValue);
    }
    // A control with 0 in either power means that no families have been folded in, so only the
    // phase limit applies.
    if (control.MaxPower_VA != 0 && control.MaxPower_W != 0) {
        if (auto fault =
                CheckPowerLimit(power, control.MaxPower_VA, control.MaxPower_W, "IDS_MESSAGES_06", check)) {
            return fault;
        }
    }
    // A single-phase input or output gives the lower limit. For example, input 1 with output 3
    // gives 40000 and IDS_MESSAGES_07. The same number serves as both the VA and the W limit.
    const bool singlePhase = p.InputCfg.Value == 1 || p.OutputCfg.Value == 1;
    const double phaseLimit = singlePhase ? kSinglePhasePowerLimit : kThreePhasePowerLimit;
    if (auto fault = CheckPowerLimit(power, phaseLimit, phaseLimit,
                                     singlePhase ? "IDS_MESSAGES_07" : "IDS_MESSAGES_08", check)) {
        return fault;
    }
    // The runtime is checked only when batteries are used. The callback keeps the text that
    // CheckRuntimeMinutes reports, and that text becomes the fault.
    if (p.UseBatteries.Value) {
        std::string message;
        std::int32_t runtime = 0;
        if (!CheckRuntimeMinutes(true, runtime, p.RuntimeRequested.Value, 0, check.Languages(),
                                 check.Settings(), [&](const std::string& text) { message = text; })) {
            return check.Fault("RuntimeRequested.Value", "IDS_MESSAGES_02", message);
        }
    }
    // The load percent and the battery cabinet code are checked with or without batteries.
    if (!Within(p.RuntimeRequested.PowerPercent, kMinLoadPercent, kMaxLoadPercent)) {
        return check.OutOfRange("RuntimeRequested.PowerPercent", "IDS_WIZ_BASE_28", kMinLoadPercent,
                                kMaxLoadPercent);
    }
    if (!Within(p.BatteryCabinetStructure.Value, 0, 2)) {
        return check.Missing("BatteryCabinetStructure.Value", false, "IDS_WIZ_BASE_12");
    }
    return std::nullopt;
}

} // namespace

// Takes the union of the flags and the largest of each power. The structure flag that matches the
// family's Modular value is set. Adding the same family twice, or adding families in any order,
// gives the same control.
void AddFamilyToControlParameters(TControlParameters& control, const TFamilyDatabase& family) {
    (family.Modular ? control.Structure.Modular : control.Structure.Conventional) = true;
    control.Technology.OnLine = control.Technology.OnLine || family.Technology.OnLine;
    control.Technology.LineInteractive =
        control.Technology.LineInteractive || family.Technology.LineInteractive;
    control.Redoundancy = control.Redoundancy || family.Redoundancy;
    control.PowerScalability = control.PowerScalability || family.PowerScalability;
    control.RuntimeScalability = control.RuntimeScalability || family.RuntimeScalability;
    control.ExtraBatteryCharger = control.ExtraBatteryCharger || family.ExtraBatteryCharger;
    control.MaxPower_W = std::max(control.MaxPower_W, family.MaxPower_W);
    control.MaxPower_VA = std::max(control.MaxPower_VA, family.MaxPower_VA);
}

// First page, then extra parameters, then second page; the first fault found is returned.
std::optional<TSearchParametersFault>
CheckSearchParameters(const TSearchParameters& parameters, const TControlParameters& control,
                      const TLanguages& languages, const TFormatSettings& settings,
                      const std::vector<TFamilyDatabase>* checkedFamilies) {
    const TChecker check(languages, settings);
    if (auto fault = CheckFirstPage(parameters, check)) {
        return fault;
    }
    if (auto fault = CheckExtraParameters(parameters, check, checkedFamilies)) {
        return fault;
    }
    // The caller's control is used here only for the power limit.
    return CheckSecondPage(parameters, control, check);
}

std::optional<TSearchParametersFault>
CheckExtraParameterChoices(const TSearchParameters& parameters,
                           const std::vector<TFamilyDatabase>& checkedFamilies, TControlParameters& control,
                           const TLanguages& languages, const TFormatSettings& settings) {
    const TChecker check(languages, settings);
    // The control is assigned before any check, so the caller gets it even when a fault is
    // returned.
    control = Offered(checkedFamilies);
    if (auto fault = CheckMissingChoices(parameters, check)) {
        return fault;
    }
    // The control just built is passed on, so the conflicts and the caller's control reflect the
    // same families.
    if (auto fault = CheckConflicts(parameters, checkedFamilies, control, check)) {
        return fault;
    }
    return CheckModularLineInteractive(parameters, check);
}

// Hours must be 0 to 20 and minutes 0 to 59, inclusive. Both faults are filed under
// RuntimeRequested.Value, and a NaN in either edit fails.
std::optional<TSearchParametersFault> CheckRuntimeEntry(double hours, double minutes,
                                                        const TLanguages& languages,
                                                        const TFormatSettings& settings) {
    const TChecker check(languages, settings);
    if (!Within(hours, 0, kMaxRuntimeHours)) {
        return check.OutOfRange("RuntimeRequested.Value", "IDS_WIZ_BASE_08", 0, kMaxRuntimeHours);
    }
    if (!Within(minutes, 0, kMaxRuntimeMinutesField)) {
        return check.OutOfRange("RuntimeRequested.Value", "IDS_WIZ_BASE_09", 0, kMaxRuntimeMinutesField);
    }
    return std::nullopt;
}

} // namespace kvx

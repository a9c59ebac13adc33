#pragma once
// The limits a search must keep before it runs, checked in one place for every front end: the wizards
// and the command line refuse the same values with the same message. A parameters record can come from
// a file, so nothing is assumed about it: every code and number is checked against the range its control
// allows.

#include "SearchParameters.h"
#include "base/FormatSettings.h"
#include "lang/Languages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

struct TCpStructure {
    bool Modular = false;
    bool Conventional = false;
    bool operator==(const TCpStructure&) const = default;
};

// What the families the user chose can offer: the union of their options and the largest of their
// powers. All false and 0 until families are chosen; a power limit of 0 checks nothing.
struct TControlParameters {
    TTechnology Technology;
    TCpStructure Structure;
    bool Redoundancy = false;
    bool PowerScalability = false;
    bool RuntimeScalability = false;
    std::uint32_t MaxPower_W = 0;
    std::uint32_t MaxPower_VA = 0;
    bool ExtraBatteryCharger = false;
    bool operator==(const TControlParameters&) const = default;
};

// Adds one chosen family's row to what the choice offers.
void AddFamilyToControlParameters(TControlParameters& control, const TFamilyDatabase& family);

// The first value a search may not run with.
struct TSearchParametersFault {
    std::string Field;     // the value at fault, as the record names it ("FreePowerMargin.Value")
    std::string MessageId; // identifier of the message in the language file
    std::string Text;      // the message in the current language, ready to show
};

// Checks the parameters in the order the base wizard asks for them: phases and voltage, the extra
// parameters (families, technology, structure, cabinet form, redundancy level, margin), then power,
// runtime, load and battery cabinets. The runtime is checked only when standard batteries are used. The
// power is held against the chosen families' largest power when `control` has one, and against the phase
// limit (40000 VA or W with a single-phase side, else 120000). With `checkedFamilies` (the rows of the
// checked families) the extra parameters are also held against what those families offer, as
// CheckExtraParameterChoices does.
std::optional<TSearchParametersFault>
CheckSearchParameters(const TSearchParameters& parameters, const TControlParameters& control,
                      const TLanguages& languages, const TFormatSettings& settings,
                      const std::vector<TFamilyDatabase>* checkedFamilies = nullptr);

// The extra parameters as the user confirms them: a family, a technology and a structure must be
// chosen; every chosen option must be offered by one of the checked families (`checkedFamilies`, their
// rows), else IDS_MESSAGES_05 lists each option no family offers as " - <panel title>  =  <option>";
// and a modular-only line-interactive-only choice is refused with IDS_MESSAGES_16. `control` becomes
// what the checked families offer, whatever the outcome.
std::optional<TSearchParametersFault>
CheckExtraParameterChoices(const TSearchParameters& parameters,
                           const std::vector<TFamilyDatabase>& checkedFamilies, TControlParameters& control,
                           const TLanguages& languages, const TFormatSettings& settings);

// Fields of the faults the extra-parameters dialog moves the focus by (IDS_MESSAGES_16 names the
// technology).
inline constexpr char kFaultFamilies[] = "FamiliesList.Items";
inline constexpr char kFaultTechnology[] = "Technology";
inline constexpr char kFaultStructure[] = "UpsStructure";

// The runtime as hours and minutes, each within the range of its edit (0 to 20 hours, 0 to 59 minutes).
// The total is checked with the parameters.
std::optional<TSearchParametersFault>
CheckRuntimeEntry(double hours, double minutes, const TLanguages& languages, const TFormatSettings& settings);

// The limits, for the controls that offer the values.
inline constexpr double kMinPowerValue = 0.1;
inline constexpr double kMaxPowerValue = 9999999;
inline constexpr std::int32_t kMaxRuntimeHours = 20;
inline constexpr std::int32_t kMaxRuntimeMinutesField = 59;
inline constexpr std::int32_t kMinRedundancyLevel = 1;
inline constexpr std::int32_t kMaxRedundancyLevel = 9;
inline constexpr std::int32_t kMaxFreePowerMargin = 100;
inline constexpr std::int32_t kMinLoadPercent = 1;
inline constexpr std::int32_t kMaxLoadPercent = 100;
inline constexpr double kSinglePhasePowerLimit = 40000;
inline constexpr double kThreePhasePowerLimit = 120000;

} // namespace kvx

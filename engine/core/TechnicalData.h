#pragma once
// The two text products through which the result dialogs and the report show a configuration: the
// technical-data list (parameter and value pairs) and the preview record. Every word comes from the
// language file; numbers use the user's decimal separator.

#include "DisplayRecords.h"
#include "ResultContext.h"
#include "Ups.h"
#include "base/FormatSettings.h"
#include "lang/Languages.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kvx {

// The phases of an input or output code: 1 single-phase, 2 three-phase, 3 three-phase in and
// single-phase out, 0 both three- and single-phase; an unknown code gives an empty text.
std::string PhaseText(std::int32_t code, const TLanguages& languages, const TFormatSettings& settings);

// The voltage of an input or output code, for the same codes as PhaseText, in the North American or
// the international variant.
std::string VoltageText(std::int32_t code, bool northAmerican, const TLanguages& languages,
                        const TFormatSettings& settings);

// A size as the product data write it, "W 600 × D 950 × H 2000 mm" ("x" also separates), with the letters
// of the language (IDS_RESULTS_60); any other text, or a language without that text, stays as written.
std::string LocalDimensions(const std::string& dimensions, const TLanguages& languages,
                            const TFormatSettings& settings);

// The cabinets of a configuration as a whole: the inverter cabinets and battery cabinets of every UPS in
// parallel, what they weigh together (the weights of the technical data's weight rows summed) and the floor
// they stand on.
struct TCabinetTotals {
    std::int64_t Cabinets = 0;
    double WeightKg = 0.0;
    std::optional<double> FootprintM2; // nothing when a cabinet's size is missing or not in mm
};
TCabinetTotals CabinetTotals(const TUps& ups, const TResultContext& context);

// A weight as the technical data's total weight row writes it ("1,250.5 kg").
std::string TotalWeightText(double kg, const TResultContext& context);

// Replaces `list` with the configuration's technical data. The runtime figures and the recharge time
// are computed on the way and stored in the configuration.
void BuildTechnicalData(TUps& ups, TTechnicalDataList& list, const TResultContext& context);

// Replaces `preview` with the configuration's summary: technology, structure, nominal power, load,
// runtime and the price of its bill of materials. Also refreshes the runtime figures and the title.
void BuildPreviewData(TUps& ups, TDataForPreview& preview, const TResultContext& context);

} // namespace kvx

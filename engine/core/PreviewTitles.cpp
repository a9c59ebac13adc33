/*
 * Builds the titles of configurations shown side by side. Each configuration becomes a TLook: its
 * model name and three notes (battery type, battery cabinets, structure), drawn from translations,
 * the components list and the preview data. Each look is compared with every other look of the
 * same name. Non-empty notes that differ from any of those looks make up its distinction.
 */
#include "PreviewTitles.h"

#include "BillOfMaterials.h"
#include "DisplayRecords.h"
#include "TechnicalData.h"
#include "base/Format.h"

#include <array>
#include <cstddef>

namespace kvx {
namespace {

// The things a look-alike can differ in, in the order they are named.
enum TNote { nBatteries, nBatteryCabinets, nStructure, nNoteCount };
using TNotes = std::array<std::string, nNoteCount>;

struct TLook {
    std::string Name; // the model name as the components list makes it
    TNotes Notes;
};

bool HasKits(const TBatteryKit& kits) {
    // A negative ID or a zero quantity means there are no kits at that place.
    return kits.ID >= 0 && kits.Quantity > 0;
}

TLook LookOf(const TUps& shown, const TResultContext& context) {
    TLook look;
    TNotes& notes = look.Notes;
    const TBatteryKit& inside = shown.InverterCabinet.BatteryKits;
    const TBatteryKit& outside = shown.BatteryCabinets.BatteryKits;
    // Long-life, standard, or both where a cabinet's own kits and the outside ones differ.
    bool longLife = false;
    bool standard = false;
    // Inside and outside kits each mark their own type, so one long-life set and one standard set
    // give both texts joined by " + ".
    for (const TBatteryKit* kits : {&inside, &outside}) {
        if (HasKits(*kits)) {
            (kits->Database.LongLife ? longLife : standard) = true;
        }
    }
    const std::string longLifeText = context.Languages.GetTranslation("IDS_WIZ_BASE_32");
    const std::string standardText = context.Languages.GetTranslation("IDS_WIZ_BASE_21");
    notes[nBatteries] = longLife && standard ? longLifeText + " + " + standardText
                        : longLife           ? longLifeText
                        : standard           ? standardText
                                             : std::string();

    // The battery-cabinet lines of the components list name the models as the offer does.
    TUps copy = shown;
    TComponentsDataList lines;
    BuildComponentsList(copy, lines, context);
    std::string cabinets;
    for (const TComponentsData& line : lines) {
        if (line.ItemType == itBatteryCabinet && line.Quantity > 0) {
            // For example "2 × <description>, 1 × <description>"; with no cabinet lines the note
            // is "0".
            cabinets +=
                (cabinets.empty() ? "" : ", ") + std::to_string(line.Quantity) + " × " + line.Description;
        }
    }
    notes[nBatteryCabinets] =
        FormatText(context.Languages.GetTranslation("IDS_RESULTS_37"),
                   {cabinets.empty() ? std::string("0") : cabinets}, context.Setup.FormatSettings);

    TDataForPreview preview;
    BuildPreviewData(copy, preview, context);
    notes[nStructure] = preview.sStructure;
    look.Name = copy.ModelName;
    return look;
}

} // namespace

std::vector<TPanelTitle> PreviewPanelTitles(const std::vector<TUps>& shown, const TResultContext& context) {
    std::vector<TLook> looks;
    looks.reserve(shown.size());
    for (const TUps& ups : shown) {
        looks.push_back(LookOf(ups, context));
    }
    std::vector<TPanelTitle> titles;
    for (const TLook& look : looks) {
        std::array<bool, nNoteCount> differs{};
        for (const TLook& other : looks) {
            // The address test skips the look itself, so two configurations with equal notes get
            // an empty distinction.
            if (&other == &look || other.Name != look.Name) {
                continue;
            }
            for (int n = 0; n < nNoteCount; ++n) {
                // A note is marked once it differs from any same-named look. With three alike and
                // one odd battery type, all three are marked.
                differs[n] = differs[n] || look.Notes[n] != other.Notes[n];
            }
        }
        std::string what;
        for (int n = 0; n < nNoteCount; ++n) {
            // An empty note is left out even when it differs, so a look without kits adds no empty
            // entry.
            if (differs[n] && !look.Notes[n].empty()) {
                what += (what.empty() ? "" : ", ") + look.Notes[n];
            }
        }
        titles.push_back({look.Name, what});
    }
    return titles;
}

} // namespace kvx

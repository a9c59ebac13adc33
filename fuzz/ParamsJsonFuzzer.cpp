// The search parameters of "korvexa --params FILE" from any text: a text that is not JSON or does not
// fit the parameters is refused with a reason, accepted parameters go through the search check without
// fault, and written out as JSON they read back the same.

#include "FuzzSupport.h"

#include "core/SearchParametersCheck.h"
#include "core/SearchParametersJson.h"

using namespace kvx;
using namespace kvx::fuzz;

namespace {

// The parameters as the engine starts a search: the sample installation's families, none chosen.
TSearchParameters Defaults() {
    TSearchParameters p;
    p.InputCfg.Value = 1;
    p.OutputCfg.Value = 1;
    p.NominalVoltage.Value = 1;
    p.UseBatteries.Value = true;
    p.PowerRequested.Units = 2;
    p.RuntimeRequested.PowerPercent = 100;
    const char* names[] = {"Ardent",    "Ardent RT", "Veltra",    "Corvane",    "Stellix",
                           "Veltra RT", "Tessar",    "Tessar XL", "Corvane HE", "Stellix HE"};
    for (std::int32_t i = 0; i < 10; ++i)
        p.FamiliesList.Items.push_back({1 << i, names[i], true, true});
    return p;
}

std::vector<TFamilyDatabase> Families() {
    TFamilyDatabase tower;
    tower.CabinetType_ID = 1;
    tower.Technology.OnLine = true;
    tower.MaxPower_VA = tower.MaxPower_W = 20000;
    TFamilyDatabase modular = tower;
    modular.Modular = true;
    modular.Redoundancy = modular.PowerScalability = modular.RuntimeScalability = true;
    modular.MaxPower_VA = modular.MaxPower_W = 120000;
    return {tower, modular};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json json = nlohmann::json::parse(Text(data, size), nullptr, false);
    if (json.is_discarded())
        return 0;
    TSearchParameters parameters = Defaults();
    std::string error;
    if (!SearchParametersFromJson(json, parameters, error)) {
        Check(!error.empty(), "refused parameters give no reason");
        return 0;
    }
    Check(error.empty(), "accepted parameters come with a reason");

    static const std::string current = "ENG";
    static const TLanguages languages(current);
    const TFormatSettings settings;
    (void)CheckSearchParameters(parameters, TControlParameters{}, languages, settings);
    TControlParameters control;
    const std::vector<TFamilyDatabase> families = Families();
    for (const TFamilyDatabase& family : families)
        AddFamilyToControlParameters(control, family);
    (void)CheckSearchParameters(parameters, control, languages, settings, &families);

    const std::string written = JsonText(ToJson(parameters));
    TSearchParameters reread = Defaults();
    const nlohmann::json again = nlohmann::json::parse(written, nullptr, false);
    Check(!again.is_discarded() && SearchParametersFromJson(again, reread, error),
          "parameters written as JSON are refused", error + "\n" + written);
    Check(reread == parameters, "parameters written as JSON read back differently", written);
    return 0;
}

/*
 * Turns the engine's records into JSON objects whose keys are the records' own field names, so a
 * result can be read field by field outside the program. The public overloads cover a whole
 * configuration (TUps), one components line, one technical data row and the preview figures. The
 * unnamed helpers handle the parts nested inside a TUps: power modules, battery kits, extra
 * chargers, covers and accessory lists. The TUps overload assembles the full object from these
 * pieces, so each nested record appears as a nested object under its field name. Currency values
 * in components lines and the preview go through Money to become plain numbers.
 */
#include "RecordJson.h"

namespace kvx {

namespace {

using Json = TJson;

// A Currency becomes a JSON number through its double value. Only the components line's Price and
// the preview's cPrice pass through here; the RefPrice fields of the other records are handed to
// the JSON object as stored.
Json Money(Currency value) {
    return value.ToDouble();
}

// One flat object per power module record, with the same eight fields in the same order as the
// record.
Json ToJson(const TPowerModules& m) {
    return Json{{"ID", m.ID},
                {"NominalPower_W", m.NominalPower_W},
                {"NominalPower_VA", m.NominalPower_VA},
                {"IsSinglePhase", m.IsSinglePhase},
                {"EfficiencyString", m.EfficiencyString},
                {"CB_Current", m.CB_Current},
                {"CB_LimitedToC4", m.CB_LimitedToC4},
                {"RefPrice", m.RefPrice}};
}

// The kit's Database sub-record is written as an object of its own under "Database", so the JSON
// keeps the record's nesting rather than flattening its fields beside ID and Quantity.
Json ToJson(const TBatteryKit& k) {
    const TBatteryKitDatabase& d = k.Database;
    return Json{{"ID", k.ID},
                {"Database", Json{{"Batteries_ID", d.Batteries_ID},
                                  {"BatteriesPerKb", d.BatteriesPerKb},
                                  {"Batteries_Ah", d.Batteries_Ah},
                                  {"DrawersPerKb", d.DrawersPerKb},
                                  {"MultiplierToKb", d.MultiplierToKb},
                                  {"DischargeString", d.DischargeString},
                                  {"RoundThreshold", d.RoundThreshold},
                                  {"Modular", d.Modular},
                                  {"LongLife", d.LongLife}}},
                {"Quantity", k.Quantity},
                {"RefPrice", k.RefPrice}};
}

// An extra battery charger as a flat object; the inverter cabinet and the battery cabinets each
// use this for their ExtraChargers.
Json ToJson(const TExtraBatteryCharger& c) {
    return Json{{"ID", c.ID},
                {"NominalCurrent", c.NominalCurrent},
                {"LimitedToC4", c.LimitedToC4},
                {"Quantity", c.Quantity},
                {"RefPrice", c.RefPrice}};
}

// Used for the inverter cabinet's PM_Covers and KB_Covers and for the battery cabinets' Covers.
Json ToJson(const TCovers& c) {
    return Json{
        {"ID", c.ID}, {"ItemPerKit", c.ItemPerKit}, {"Quantity", c.Quantity}, {"RefPrice", c.RefPrice}};
}

// Always yields an array: an empty accessory list becomes [] rather than null, so readers can
// iterate Hardware, Management and Services without checking for them.
Json ToJson(const TAccessoryArray& list) {
    Json array = Json::array();
    for (const TAccessory& a : list) {
        array.push_back(Json{{"ID", a.ID},
                             {"MnemonicCode", a.MnemonicCode},
                             {"Description", a.Description},
                             {"Group", a.Group},
                             {"MaxQuantity", a.MaxQuantity},
                             {"InverterMulti", a.InverterMulti},
                             {"Quantity", a.Quantity}});
    }
    return array;
}

} // namespace

// The battery cabinet parents are gathered into an array first because they have no ToJson
// overload of their own. IdList, Structure and Splitters.Rules are handed to the JSON object as
// they are, so their shape depends on how TJson converts their types.
Json ToJson(const TUps& u) {
    const TInverterCabinet& c = u.InverterCabinet;
    const TBatteryCabinets& b = u.BatteryCabinets;
    Json parents = Json::array();
    for (const TBatteryCabinetParent& p : b.Parents) {
        parents.push_back(Json{{"ID", p.ID},
                               {"KB_MinNumber", p.KB_MinNumber},
                               {"KB_MaxNumber", p.KB_MaxNumber},
                               {"ExtraCB_MaxNumber", p.ExtraCB_MaxNumber},
                               {"Quantity", p.Quantity},
                               {"RefPrice", p.RefPrice}});
    }
    return Json{{"ModelName", u.ModelName},
                {"Standard", Json{{"InverterCabinet_ID", u.Standard.InverterCabinet_ID},
                                  {"UseFamilyAsTitle", u.Standard.UseFamilyAsTitle}}},
                {"InverterCabinet", Json{{"ID", c.ID},
                                         {"Family_ID", c.Family_ID},
                                         {"Technology_ID", c.Technology_ID},
                                         {"PM_Installed", c.PM_Installed},
                                         {"PM_MaxNumber", c.PM_MaxNumber},
                                         {"NoBatteriesAllowed", c.NoBatteriesAllowed},
                                         {"KB_Installed", c.KB_Installed},
                                         {"KB_MaxNumber", c.KB_MaxNumber},
                                         {"KB_AutoThresholds", c.KB_AutoThresholds},
                                         {"KB_PowerThreshold", c.KB_PowerThreshold},
                                         {"ExtraCB_MaxNumber", c.ExtraCB_MaxNumber},
                                         {"MaxBatteryCabinet", c.MaxBatteryCabinet},
                                         {"MaxUpsParallel", c.MaxUpsParallel},
                                         {"ExtraChargers", ToJson(c.ExtraChargers)},
                                         {"PowerModules", ToJson(c.PowerModules)},
                                         {"BatteryKits", ToJson(c.BatteryKits)},
                                         {"PM_Covers", ToJson(c.PM_Covers)},
                                         {"KB_Covers", ToJson(c.KB_Covers)},
                                         {"Quantity", c.Quantity},
                                         {"RefPrice", c.RefPrice}}},
                {"BatteryCabinets", Json{{"IdList", b.IdList},
                                         {"Structure", b.Structure},
                                         {"KB_InLastCabinet", b.KB_InLastCabinet},
                                         {"Covers", ToJson(b.Covers)},
                                         {"BatteryKits", ToJson(b.BatteryKits)},
                                         {"Parents", parents},
                                         {"ExtraChargers", ToJson(b.ExtraChargers)},
                                         {"TotalQuantity", b.TotalQuantity}}},
                {"Splitters", Json{{"ID", u.Splitters.ID},
                                   {"Rules", u.Splitters.Rules},
                                   {"Quantity", u.Splitters.Quantity},
                                   {"RefPrice", u.Splitters.RefPrice}}},
                {"Accessories", Json{{"Hardware", ToJson(u.Accessories.Hardware)},
                                     {"Management", ToJson(u.Accessories.Management)},
                                     {"Services", ToJson(u.Accessories.Services)}}},
                {"RuntimeData", Json{{"WithNeededKB", u.RuntimeData.WithNeededKB},
                                     {"MaxManaged", u.RuntimeData.MaxManaged},
                                     {"WithoutOneKB", u.RuntimeData.WithoutOneKB},
                                     {"IsMinimumKB", u.RuntimeData.IsMinimumKB},
                                     {"RechargeTime", u.RuntimeData.RechargeTime},
                                     {"CustomRequested", u.RuntimeData.CustomRequested}}},
                {"RefPrice", u.RefPrice}};
}

// One row of the components list; its Price goes through Money, so it is written as a number.
Json ToJson(const TComponentsData& line) {
    return Json{{"ID", line.ID},
                {"ItemType", line.ItemType},
                {"Standard", line.Standard},
                {"ProductCode", line.ProductCode},
                {"Description", line.Description},
                {"Quantity", line.Quantity},
                {"Price", Money(line.Price)}};
}

// A technical data row is a parameter and its value, both written as stored.
Json ToJson(const TTechnicalData& row) {
    return Json{{"Parameter", row.Parameter}, {"Value", row.Value}};
}

// The keys keep the fields' own prefixed names (sTechnology, iUsagePercent, cPrice), and only the
// price is converted through Money.
Json ToJson(const TDataForPreview& p) {
    return Json{{"sTechnology", p.sTechnology},     {"sStructure", p.sStructure},
                {"sNominalPower", p.sNominalPower}, {"iUsagePercent", p.iUsagePercent},
                {"sRuntime", p.sRuntime},           {"cPrice", Money(p.cPrice)}};
}

} // namespace kvx

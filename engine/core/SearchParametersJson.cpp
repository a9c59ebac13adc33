/*
 * Converts a search parameters record to and from nlohmann JSON. ToJson writes every field.
 * SearchParametersFromJson lays the JSON over an existing record: fields that are absent keep
 * their values, and a field of the wrong type records an error while the reading goes on. Reader
 * carries a JSON node, the dotted path used in error texts, and a reference to the one error
 * string they all share; Child walks down a level. Family items are matched by ID against the
 * families the record already holds, so the record must be filled with its family list before it
 * is read.
 */
#include "SearchParametersJson.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kvx {

// std::to_chars writes the shortest text that reads back as the same float, and parsing that text
// as a double gives the double nearest that decimal. For example, 0.1f becomes 0.1 rather than
// 0.100000001490116. Infinities and NaN are returned as they are, and if parsing fails the plain
// widened value is kept.
double ShortestDouble(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}

std::string JsonText(const TJson& json) {
    // Indents by two spaces and leaves non-ASCII text unescaped. Invalid UTF-8 is replaced with
    // U+FFFD instead of throwing.
    return json.dump(2, ' ', false, TJson::error_handler_t::replace);
}

namespace {

using Json = TJson;

// The key names written here are the same ones that ReadInteger, ReadBoolean and ReadSub look up.
Json Integer(const TSearchParamIntegerStatus& s) {
    return Json{{"Value", s.Value}, {"Enabled", s.Enabled}};
}
Json Boolean(const TSearchParamBooleanStatus& s) {
    return Json{{"Value", s.Value}, {"Enabled", s.Enabled}};
}
Json Sub(const TSearchSubParamBooleanStatus& s) {
    return Json{{"Value", s.Value}, {"Editable", s.Editable}};
}

// Readers that leave the target alone when the field is absent and report a field of the wrong type.
class Reader {
public:
    Reader(const nlohmann::json& json, std::string path, std::string& error)
        : json_(json), path_(std::move(path)), error_(error) {}

    // A child that is missing, or that is not an object, becomes a reader over a static empty
    // object, so every read below it finds nothing and leaves its target alone. The static object
    // keeps the held reference valid. The path grows by the name and a dot, as in
    // "PowerRequested.".
    Reader Child(const char* name) const {
        static const nlohmann::json empty = nlohmann::json::object();
        const bool present = json_.is_object() && json_.contains(name);
        if (present && !json_[name].is_object()) {
            Fail(name, "an object");
        }
        return Reader(present && json_[name].is_object() ? json_[name] : empty, path_ + name + ".", error_);
    }
    // Whole numbers are read at full width and refused when they do not fit, never cut to 32 bits.
    void Read(const char* name, std::int32_t& value) const {
        if (!Has(name)) {
            return;
        }
        using Limits = std::numeric_limits<std::int32_t>;
        const nlohmann::json& field = json_[name];
        // Unsigned values are checked only against the maximum, and signed values against both
        // ends. A number with a fraction, such as 1.5, is neither kind of integer, so it fails.
        // For example, 3000000000 is refused instead of wrapping.
        const bool fits = field.is_number_unsigned()
                              ? field.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max())
                              : field.is_number_integer() && field.get<std::int64_t>() >= Limits::min() &&
                                    field.get<std::int64_t>() <= Limits::max();
        if (!fits) {
            Fail(name, "a whole number from -2147483648 to 2147483647");
            return;
        }
        value = static_cast<std::int32_t>(field.get<std::int64_t>());
    }
    void Read(const char* name, float& value) const {
        if (!Has(name)) {
            return;
        }
        const nlohmann::json& field = json_[name];
        // The negated comparison also refuses infinity and NaN. Whole numbers are accepted, and a
        // value finer than float precision is rounded by the cast.
        if (!field.is_number() || !(std::fabs(field.get<double>()) <= std::numeric_limits<float>::max())) {
            Fail(name, "a number within the range of a single-precision float");
            return;
        }
        value = static_cast<float>(field.get<double>());
    }
    void Read(const char* name, bool& value) const {
        if (Has(name)) {
            // A value of the wrong type leaves the target unchanged and records an error.
            json_[name].is_boolean() ? void(value = json_[name].get<bool>()) : Fail(name, "true or false");
        }
    }
    void Read(const char* name, std::string& value) const {
        if (Has(name)) {
            json_[name].is_string() ? void(value = json_[name].get<std::string>()) : Fail(name, "a text");
        }
    }
    const nlohmann::json& Json() const { return json_; }
    const std::string& Path() const { return path_; }

private:
    bool Has(const char* name) const { return json_.is_object() && json_.contains(name); }
    // Only the first error is kept, so the message names the earliest field at fault in reading
    // order.
    void Fail(const char* name, const char* what) const {
        if (error_.empty()) {
            error_ = path_ + name + " must be " + what;
        }
    }
    const nlohmann::json& json_;
    std::string path_;
    std::string& error_;
};

void ReadInteger(const Reader& r, const char* name, TSearchParamIntegerStatus& s) {
    const Reader c = r.Child(name);
    c.Read("Value", s.Value);
    c.Read("Enabled", s.Enabled);
}

void ReadBoolean(const Reader& r, const char* name, TSearchParamBooleanStatus& s) {
    const Reader c = r.Child(name);
    c.Read("Value", s.Value);
    c.Read("Enabled", s.Enabled);
}

void ReadSub(const Reader& r, const char* name, TSearchSubParamBooleanStatus& s) {
    const Reader c = r.Child(name);
    c.Read("Value", s.Value);
    c.Read("Editable", s.Editable);
}

} // namespace

// Each family is written with its ID, Name, Checked and Editable; the reader uses only ID, Checked
// and Editable. ForceHiddenPrices is written as a plain boolean, not as a Value and Enabled pair.
Json ToJson(const TSearchParameters& p) {
    Json families = Json::array();
    for (const TSearchUpsFamily& f : p.FamiliesList.Items) {
        families.push_back(
            Json{{"ID", f.ID}, {"Name", f.Name}, {"Checked", f.Checked}, {"Editable", f.Editable}});
    }
    return Json{{"InputCfg", Integer(p.InputCfg)},
                {"OutputCfg", Integer(p.OutputCfg)},
                {"NominalVoltage", Integer(p.NominalVoltage)},
                {"UL_Certificate", Boolean(p.UL_Certificate)},
                {"PowerRequested", Json{{"Value", p.PowerRequested.Value},
                                        {"Units", p.PowerRequested.Units},
                                        {"Enabled", p.PowerRequested.Enabled}}},
                {"UseBatteries", Boolean(p.UseBatteries)},
                {"RuntimeRequested", Json{{"Value", p.RuntimeRequested.Value},
                                          {"PowerPercent", p.RuntimeRequested.PowerPercent},
                                          {"Enabled", p.RuntimeRequested.Enabled}}},
                {"BatteryCabinetStructure", Integer(p.BatteryCabinetStructure)},
                {"FamiliesList", Json{{"Items", families}, {"Enabled", p.FamiliesList.Enabled}}},
                {"InverterCabinetType", Json{{"Value", p.InverterCabinetType.Value},
                                             {"Editable", p.InverterCabinetType.Editable},
                                             {"Enabled", p.InverterCabinetType.Enabled}}},
                {"UpsStructure", Json{{"Modular", Sub(p.UpsStructure.Modular)},
                                      {"Conventional", Sub(p.UpsStructure.Conventional)},
                                      {"Enabled", p.UpsStructure.Enabled}}},
                {"Technology", Json{{"OnLine", Sub(p.Technology.OnLine)},
                                    {"LineInteractive", Sub(p.Technology.LineInteractive)},
                                    {"Enabled", p.Technology.Enabled}}},
                {"Scalability", Json{{"Power", Sub(p.Scalability.Power)},
                                     {"Runtime", Sub(p.Scalability.Runtime)},
                                     {"Enabled", p.Scalability.Enabled}}},
                {"Redoundancy", Json{{"Checked", p.Redoundancy.Checked},
                                     {"Level", p.Redoundancy.Level},
                                     {"Editable", p.Redoundancy.Editable},
                                     {"Enabled", p.Redoundancy.Enabled}}},
                {"FreePowerMargin", Integer(p.FreePowerMargin)},
                {"ForceHiddenPrices", p.ForceHiddenPrices},
                {"ForceLongLifeBatteries", Boolean(p.ForceLongLifeBatteries)},
                {"SizeForEndOfLife", Boolean(p.SizeForEndOfLife)}};
}

// The error is cleared first, and input that is not an object returns false before any field of
// the record is touched.
bool SearchParametersFromJson(const nlohmann::json& json, TSearchParameters& p, std::string& error) {
    error.clear();
    if (!json.is_object()) {
        error = "the search parameters must be a JSON object";
        return false;
    }
    // The root path is empty, so a top-level error begins with the field name itself.
    const Reader r(json, "", error);
    ReadInteger(r, "InputCfg", p.InputCfg);
    ReadInteger(r, "OutputCfg", p.OutputCfg);
    ReadInteger(r, "NominalVoltage", p.NominalVoltage);
    ReadBoolean(r, "UL_Certificate", p.UL_Certificate);
    {
        const Reader c = r.Child("PowerRequested");
        c.Read("Value", p.PowerRequested.Value);
        c.Read("Units", p.PowerRequested.Units);
        c.Read("Enabled", p.PowerRequested.Enabled);
    }
    ReadBoolean(r, "UseBatteries", p.UseBatteries);
    {
        const Reader c = r.Child("RuntimeRequested");
        c.Read("Value", p.RuntimeRequested.Value);
        c.Read("PowerPercent", p.RuntimeRequested.PowerPercent);
        c.Read("Enabled", p.RuntimeRequested.Enabled);
    }
    ReadInteger(r, "BatteryCabinetStructure", p.BatteryCabinetStructure);
    {
        const Reader c = r.Child("FamiliesList");
        c.Read("Enabled", p.FamiliesList.Enabled);
        // When FamiliesList is absent, c reads an empty object, so there are no items and every
        // family keeps its flags.
        if (c.Json().contains("Items")) {
            const nlohmann::json& items = c.Json()["Items"];
            if (!items.is_array()) {
                error = "FamiliesList.Items must be an array";
            } else {
                // Items name families by ID; a family the data does not know is ignored.
                for (const nlohmann::json& item : items) {
                    // The ID stays -1 when it is absent or not a whole number in range. An item
                    // whose ID matches none of the families changes nothing.
                    std::int32_t id = -1;
                    // Item errors carry no index, so the message does not say which item was at
                    // fault.
                    const Reader ir(item, "FamiliesList.Items[].", error);
                    ir.Read("ID", id);
                    // Every family with a matching ID is updated. When several items share an ID,
                    // the last one wins, and families that no item names keep their flags.
                    for (TSearchUpsFamily& family : p.FamiliesList.Items) {
                        if (family.ID == id) {
                            ir.Read("Checked", family.Checked);
                            ir.Read("Editable", family.Editable);
                        }
                    }
                }
            }
        }
    }
    {
        const Reader c = r.Child("InverterCabinetType");
        c.Read("Value", p.InverterCabinetType.Value);
        c.Read("Editable", p.InverterCabinetType.Editable);
        c.Read("Enabled", p.InverterCabinetType.Enabled);
    }
    {
        const Reader c = r.Child("UpsStructure");
        ReadSub(c, "Modular", p.UpsStructure.Modular);
        ReadSub(c, "Conventional", p.UpsStructure.Conventional);
        c.Read("Enabled", p.UpsStructure.Enabled);
    }
    {
        const Reader c = r.Child("Technology");
        ReadSub(c, "OnLine", p.Technology.OnLine);
        ReadSub(c, "LineInteractive", p.Technology.LineInteractive);
        c.Read("Enabled", p.Technology.Enabled);
    }
    {
        const Reader c = r.Child("Scalability");
        ReadSub(c, "Power", p.Scalability.Power);
        ReadSub(c, "Runtime", p.Scalability.Runtime);
        c.Read("Enabled", p.Scalability.Enabled);
    }
    {
        const Reader c = r.Child("Redoundancy");
        c.Read("Checked", p.Redoundancy.Checked);
        c.Read("Level", p.Redoundancy.Level);
        c.Read("Editable", p.Redoundancy.Editable);
        c.Read("Enabled", p.Redoundancy.Enabled);
    }
    ReadInteger(r, "FreePowerMargin", p.FreePowerMargin);
    r.Read("ForceHiddenPrices", p.ForceHiddenPrices);
    ReadBoolean(r, "ForceLongLifeBatteries", p.ForceLongLifeBatteries);
    ReadBoolean(r, "SizeForEndOfLife", p.SizeForEndOfLife);
    // Success means no reader recorded an error. The fields read before and after a bad field have
    // still been written to the record.
    return error.empty();
}

} // namespace kvx

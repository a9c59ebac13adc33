#pragma once
// The search parameters as JSON, under their record and field names, and back from it: the one reader of
// korvexa's "--params" files and of saved offers. The JSON type writes floats in their shortest form and
// keeps keys in the order written, so documents compare and diff well.

#include "SearchParameters.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

// The shortest decimal text that reads back as the same float, as a double: 16.7f becomes 16.7, not
// 16.700000762939453.
double ShortestDouble(float value);

// JSON writes the records' floats through ShortestDouble; everything else as nlohmann does.
template <typename T, typename SFINAE = void>
struct TJsonSerializer : nlohmann::adl_serializer<T, SFINAE> {};

template <>
struct TJsonSerializer<float, void> {
    template <typename BasicJson>
    static void to_json(BasicJson& json, float value) {
        json = ShortestDouble(value);
    }
};

// Objects keep their keys in the order written.
using TJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                   std::uint64_t, double, std::allocator, TJsonSerializer>;

TJson ToJson(const TSearchParameters& parameters);

// The document as text, indented by two; bytes that are not UTF-8 (a damaged description) become U+FFFD
// instead of failing the whole output.
std::string JsonText(const TJson& json);

// Reads the fields present in `json` over `parameters` (fields it lacks keep their values). False, with
// `error` naming the field, when a field has the wrong type or a number does not fit its field.
bool SearchParametersFromJson(const nlohmann::json& json, TSearchParameters& parameters, std::string& error);

} // namespace kvx

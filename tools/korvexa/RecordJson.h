#pragma once
// The engine's records as JSON, under their record and field names, and search parameters back from it.

#include "core/DisplayRecords.h"
#include "core/SearchParameters.h"
#include "core/Ups.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kvx {

nlohmann::ordered_json ToJson(const TUps& ups);
nlohmann::ordered_json ToJson(const TSearchParameters& parameters);
nlohmann::ordered_json ToJson(const TComponentsData& line);
nlohmann::ordered_json ToJson(const TTechnicalData& row);
nlohmann::ordered_json ToJson(const TDataForPreview& preview);

// Reads the fields present in `json` over `parameters` (fields it lacks keep their values). False, with
// `error` naming the field, when a field has the wrong type.
bool SearchParametersFromJson(const nlohmann::json& json, TSearchParameters& parameters, std::string& error);

} // namespace kvx

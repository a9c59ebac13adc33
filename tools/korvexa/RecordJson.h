#pragma once
// The engine's records as JSON, under their record and field names (the search parameters' own reader
// and writer are in core/SearchParametersJson.h).

#include "core/DisplayRecords.h"
#include "core/SearchParametersJson.h"
#include "core/Ups.h"

namespace kvx {

TJson ToJson(const TUps& ups);
TJson ToJson(const TComponentsData& line);
TJson ToJson(const TTechnicalData& row);
TJson ToJson(const TDataForPreview& preview);

} // namespace kvx

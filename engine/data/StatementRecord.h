#pragma once
// Rows of a prepared statement as records.

#include "core/Record.h"

#include <memory>

namespace kvx {

class SqlStatement;

// The column names of `statement`, to be shared by the records of its rows.
std::shared_ptr<const TColumns> ColumnsOf(const SqlStatement& statement);
// The values of the statement's current row.
TRecord RecordFromStatement(const SqlStatement& statement, std::shared_ptr<const TColumns> columns);

} // namespace kvx

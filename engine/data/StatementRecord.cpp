/*
 * Turns the current row of a prepared statement into a TRecord. ColumnsOf reads the column names
 * once, so every record taken from that statement shares one TColumns. RecordFromStatement copies
 * each column's value into a TValue chosen by the value's storage kind.
 */
#include "StatementRecord.h"

#include "db/SqlStatement.h"

namespace kvx {

std::shared_ptr<const TColumns> ColumnsOf(const SqlStatement& statement) {
    std::vector<std::string> names;
    for (int i = 0; i < statement.ColumnCount(); ++i) {
        names.push_back(statement.ColumnName(i));
    }
    return std::make_shared<const TColumns>(std::move(names));
}

TRecord RecordFromStatement(const SqlStatement& statement, std::shared_ptr<const TColumns> columns) {
    std::vector<TValue> values;
    values.reserve(static_cast<std::size_t>(statement.ColumnCount()));
    for (int i = 0; i < statement.ColumnCount(); ++i) {
        // The kind is asked for each row, so one column can give different value types in
        // different rows. An SQL NULL becomes an empty std::monostate.
        switch (statement.ColumnType(i)) {
        case SqlStatement::ColumnKind::Integer:
            values.emplace_back(statement.ColumnInt64(i));
            break;
        case SqlStatement::ColumnKind::Float:
            values.emplace_back(statement.ColumnDouble(i));
            break;
        case SqlStatement::ColumnKind::Text:
            values.emplace_back(statement.ColumnText(i));
            break;
        case SqlStatement::ColumnKind::Blob:
            values.emplace_back(statement.ColumnBlob(i));
            break;
        case SqlStatement::ColumnKind::Null:
            values.emplace_back(std::monostate());
            break;
        }
    }
    return TRecord(std::move(columns), std::move(values));
}

} // namespace kvx

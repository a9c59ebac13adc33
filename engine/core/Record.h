#pragma once
// One row of a table or query, held in memory with its column names. Fields are reached by name, the
// way the product data is read; a name the row does not have is a data error (a product database
// without a column the program needs), reported by throwing TDataError.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kvx {

class TDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TValue = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

// Column names and their positions, shared by every row of one statement.
class TColumns {
public:
    explicit TColumns(std::vector<std::string> names);
    // Position of a column, -1 when there is none. Names compare without regard to letter case, as SQL
    // column names do.
    int IndexOf(std::string_view name) const;
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, int> index_;
};

class TRecord {
public:
    TRecord() = default;
    TRecord(std::shared_ptr<const TColumns> columns, std::vector<TValue> values)
        : columns_(std::move(columns)), values_(std::move(values)) {}

    bool IsEmpty() const { return values_.empty(); }
    bool HasField(std::string_view name) const;
    bool IsNull(std::string_view name) const;

    // Conversions follow the stored value: numbers from numeric texts, booleans from numbers (non-zero)
    // or "true"/"false"; NULL reads as 0, false or an empty text.
    std::int32_t Int(std::string_view name) const;
    float Float(std::string_view name) const;
    double Double(std::string_view name) const;
    bool Bool(std::string_view name) const;
    std::string Text(std::string_view name) const;
    const std::vector<std::uint8_t>* Blob(std::string_view name) const; // nullptr when NULL or not a blob

private:
    const TValue& Field(std::string_view name) const;

    std::shared_ptr<const TColumns> columns_;
    std::vector<TValue> values_;
};

} // namespace kvx

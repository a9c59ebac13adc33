/*
 * Holds rows by column name. TColumns maps each upper-cased name to its position, so lookups
 * ignore letter case, and every TRecord of one statement shares that map through a shared pointer.
 * Each typed accessor resolves its name through Field, which throws TDataError, and then converts
 * whichever variant alternative is stored.
 */
#include "Record.h"

#include "base/NumberTexts.h"
#include "base/TextUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kvx {

TColumns::TColumns(std::vector<std::string> names) : names_(std::move(names)) {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // emplace does not overwrite, so when two names differ only in case the first position
        // wins and the later column cannot be reached by name.
        index_.emplace(UpperCase(names_[i]), static_cast<int>(i));
    }
}

int TColumns::IndexOf(std::string_view name) const {
    const auto it = index_.find(UpperCase(name));
    return it == index_.end() ? -1 : it->second;
}

bool TRecord::HasField(std::string_view name) const {
    // A default-constructed record has no columns, so every name reads as absent instead of
    // throwing.
    return columns_ && columns_->IndexOf(name) >= 0;
}

const TValue& TRecord::Field(std::string_view name) const {
    const int index = columns_ ? columns_->IndexOf(name) : -1;
    // Also rejects a known column when the row carries fewer values than there are columns.
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) {
        throw TDataError("no field " + std::string(name));
    }
    return values_[static_cast<std::size_t>(index)];
}

bool TRecord::IsNull(std::string_view name) const {
    return std::holds_alternative<std::monostate>(Field(name));
}

double TRecord::Double(std::string_view name) const {
    const TValue& value = Field(name);
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        double number = 0.0;
        // Text that does not parse reads as 0, the same as NULL and blobs.
        return TryTextToNumber(*s, number) ? number : 0.0;
    }
    return 0.0;
}

std::int32_t TRecord::Int(std::string_view name) const {
    const TValue& value = Field(name);
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        // The range is checked on the integer itself, so a large int64 is never rounded through
        // double first.
        if (*i > std::numeric_limits<std::int32_t>::max() || *i < std::numeric_limits<std::int32_t>::min()) {
            throw TDataError("field " + std::string(name) + " is out of range");
        }
        return static_cast<std::int32_t>(*i);
    }
    // Doubles and numeric texts are truncated toward zero: 2.9 gives 2 and -2.9 gives -2. NaN,
    // infinities and values out of range throw.
    const double d = Double(name);
    if (!std::isfinite(d) || d > std::numeric_limits<std::int32_t>::max() ||
        d < std::numeric_limits<std::int32_t>::min()) {
        throw TDataError("field " + std::string(name) + " is out of range");
    }
    return static_cast<std::int32_t>(d);
}

float TRecord::Float(std::string_view name) const {
    return static_cast<float>(Double(name));
}

bool TRecord::Bool(std::string_view name) const {
    const TValue& value = Field(name);
    if (const auto* s = std::get_if<std::string>(&value)) {
        // Text goes through TextToBool with false as its fallback. Numbers, NULL and blobs go
        // through Double, so only a non-zero number reads true.
        return TextToBool(*s, false);
    }
    return Double(name) != 0.0;
}

std::string TRecord::Text(std::string_view name) const {
    const TValue& value = Field(name);
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        // Integral values come back without a fraction, as the database engine writes them.
        if (std::isfinite(*d) && *d == std::trunc(*d) && std::fabs(*d) < 1e15) {
            // 3.0 gives "3". The 1e15 bound keeps the cast well inside the int64 range.
            return std::to_string(static_cast<std::int64_t>(*d));
        }
        char buffer[64];
        // to_chars without a precision gives the shortest text that reads back as the same double,
        // for example 2.5 gives "2.5".
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, written.ptr);
    }
    return {};
}

const std::vector<std::uint8_t>* TRecord::Blob(std::string_view name) const {
    // Field throws for an unknown name, so nullptr here only means the field is NULL or holds
    // something other than a blob.
    return std::get_if<std::vector<std::uint8_t>>(&Field(name));
}

} // namespace kvx

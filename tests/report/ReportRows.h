#pragma once
// Components display rows for the report tests, written as the customisation dialog gives them.

#include "core/DisplayRecords.h"

#include <cstdint>
#include <string>
#include <utility>

namespace kvx::testing {

inline TVstComponent Row(std::uint8_t type, std::string code, std::string description, std::string quantity,
                         std::string price = {}, std::string amount = {}) {
    return {type,
            std::move(code),
            std::move(description),
            std::move(quantity),
            std::move(price),
            std::move(amount)};
}

} // namespace kvx::testing

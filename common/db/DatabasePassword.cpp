/*
 * Picks the database password: the environment variable when set and non-empty, else the built-in
 * default.
 */
#include "db/DatabasePassword.h"

#include "base/BuildConstants.h"

#include <cstdlib>

namespace kvx {

std::string DatabasePasswordSetting() {
    const char* value = std::getenv("KORVEXA_DB_PASSWORD");
    return value != nullptr && value[0] != '\0' ? std::string(value) : std::string(kDefaultDatabasePassword);
}

} // namespace kvx

#pragma once

#include <string>

namespace kvx {

// The password of the product and devices databases (and the launcher's price-list checks). A setting:
// the environment variable KORVEXA_DB_PASSWORD when it is set and not empty, else the built-in default.
// Never log, show or write it.
std::string DatabasePasswordSetting();

} // namespace kvx

#pragma once
// The countries a catalogue can be made for: a numeric code of three digits (the names of the catalogue
// folders and the catalogue code of the settings) and the country's English name.

#include <span>
#include <string>

namespace kvx {

struct TAvailableCountries {
    const char* IdRef;
    const char* Desc;
};

// Every country in the order the setup dialog and the tests rely on.
std::span<const TAvailableCountries> CountryTable();

// The name of the first country with exactly this code; empty when there is none.
std::string GetCountryName(const std::string& code);
// The code of the first country with exactly this name; `code` is left as it was when there is none.
void GetCountryCode(const std::string& name, std::string& code);

} // namespace kvx

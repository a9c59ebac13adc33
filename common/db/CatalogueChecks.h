#pragma once
// Checks of an installed country catalogue and its price list, made before the engine is loaded: is the
// catalogue readable and which version is it, is its price list one of ours for this catalogue and how
// long is it valid. A file whose Info cannot be read within a bounded number of database steps (a view
// that never ends) counts as not valid.

#include <string>

namespace kvx {

// `catalogues` is the folder holding one sub-folder per catalogue code. True when <code>/Catalogue.kv4
// opens and its Info names a version; `version` is then that text (empty otherwise).
bool CheckCatalogueValidity(const std::string& catalogues, const std::string& code, std::string& version);

// True when <code>/Pricelist.kv4 opens with `password` and its Info carries our marker, this catalogue's
// code (both exactly) and a validity text. `version` is then the validity when it is a real YYYYMMDD
// date, else "-1" (empty when not valid).
bool CheckPricelistValidity(const std::string& catalogues, const std::string& code,
                            const std::string& password, std::string& version);

// The currency symbol <code>/Pricelist.kv4 shows its prices with (the first row of its Settings, as the
// engine reads it); false and empty when it cannot be read.
bool ReadPricelistCurrency(const std::string& catalogues, const std::string& code,
                           const std::string& password, std::string& symbol);

} // namespace kvx

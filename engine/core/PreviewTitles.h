#pragma once
// The titles of configurations shown side by side. Two configurations of one model carry the same name,
// and a user comparing them needs to see at a glance what sets them apart.

#include "ResultContext.h"
#include "Ups.h"

#include <string>
#include <vector>

namespace kvx {

// One title per configuration of `shown`: its model name, followed where another shown configuration
// has the same name by what differs between them, in brackets: its batteries (long-life or standard),
// its battery cabinets, its structure.
std::vector<std::string> PreviewPanelTitles(const std::vector<TUps>& shown, const TResultContext& context);

} // namespace kvx

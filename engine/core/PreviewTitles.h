#pragma once
// The titles of configurations shown side by side. Two configurations of one model carry the same name,
// and a user comparing them needs to see at a glance what sets them apart.

#include "ResultContext.h"
#include "Ups.h"

#include <string>
#include <vector>

namespace kvx {

struct TPanelTitle {
    std::string Name;        // the model name
    std::string Distinction; // what differs from a shown configuration of the same name; empty if none
};

// One title per configuration of `shown`. Where another shown configuration has the same name, the
// distinction names what differs between them, in this order: the batteries (long-life or standard),
// the battery cabinets, the structure; items are joined with ", ".
std::vector<TPanelTitle> PreviewPanelTitles(const std::vector<TUps>& shown, const TResultContext& context);

} // namespace kvx

#pragma once
// Who an offer goes to and under which number: the details the user types in before saving or printing a
// configuration, and the rules that turn them into a proposed number, a file name and the report's header
// lines.

#include "base/FormatSettings.h"
#include "base/OfferSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

// The longest validity taken: beyond ten years a figure is a typing error, not an offer's term.
inline constexpr std::int32_t kMaxOfferValidityDays = 3650;

struct TOfferDetails {
    std::string Customer;
    std::string Project;
    std::string OfferNumber;
    std::string Date;              // "yyyymmdd"; empty: none
    std::int32_t ValidityDays = 0; // 0: not stated
    std::string Notes;             // may hold line breaks
    std::string Engineer;
    std::string Company;
    std::string Contact;
    bool operator==(const TOfferDetails&) const = default;
};

// The prefix with "{yyyy}" replaced by `year`, then the counter with at least four digits; empty without a
// prefix (the installation does not number its offers).
std::string ProposedOfferNumber(const TOfferSettings& settings, int year);

// The details a new offer starts with: the proposed number, `date` ("yyyymmdd") and the engineer's own
// details from the settings.
TOfferDetails NewOfferDetails(const TOfferSettings& settings, int year, const std::string& date);

// Whether saving or printing the offer uses up the proposed number, so that the counter must advance: only
// when the number is the one proposed (a number the user typed is theirs, not the counter's).
bool UsesProposedNumber(const TOfferDetails& details, const TOfferSettings& settings, int year);

// The name a saved offer is offered under, before it is made a valid file name: "<offer number> <model>"
// when there is a number, the model alone otherwise.
std::string OfferFileStem(const TOfferDetails& details, const std::string& modelName);

// The captions of the header lines in the report's language; `ValidityDays` is a format text with "%d".
struct TOfferHeaderLabels {
    std::string Customer;
    std::string Project;
    std::string OfferNumber;
    std::string Date;
    std::string Validity;
    std::string ValidityDays;
    std::string Engineer;
    std::string Company;
    std::string Contact;
    std::string Notes;
};

struct TOfferHeaderLine {
    std::string Label;
    std::string Value;
    bool operator==(const TOfferHeaderLine&) const = default;
};

// The lines of the offer's header block, in print order: one per detail that holds something. Values are
// trimmed and their control characters become blanks (the notes keep their line breaks), so a pasted tab
// or line break cannot break a table cell; an offer without details prints nothing.
std::vector<TOfferHeaderLine> OfferHeaderLines(const TOfferDetails& details, const TOfferHeaderLabels& labels,
                                               const TFormatSettings& formats);

} // namespace kvx

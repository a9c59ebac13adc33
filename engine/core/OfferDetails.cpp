/*
 * Turns the offer details the user typed into a proposed offer number, a file stem and the
 * report's header lines. CleanValue turns control characters into blanks in every value that is
 * printed or used in a name. UsesProposedNumber rebuilds the proposal for the same year and
 * compares it with the typed number to decide whether the counter was used.
 */
#include "OfferDetails.h"

#include "base/DateTexts.h"
#include "base/Format.h"
#include "base/TextUtils.h"

#include <algorithm>

namespace kvx {

namespace {

constexpr char kYearField[] = "{yyyy}";

// Control characters become blanks; with `keepLineBreaks` a line break (CR LF, CR or LF) stays one LF.
std::string CleanValue(const std::string& value, bool keepLineBreaks) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (keepLineBreaks && (byte == '\r' || byte == '\n')) {
            // A CR directly followed by LF is taken as one break.
            if (byte == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += '\n';
        } else {
            // Bytes 0x00 to 0x1F and 0x7F become blanks; bytes from 0x80 up pass through
            // unchanged.
            out += byte < 0x20 || byte == 0x7F ? ' ' : value[i];
        }
    }
    if (!keepLineBreaks)
        return Trim(out);
    // Blank lines at either end are empty space in the header, not content.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= bound adds a final empty line after a trailing LF, and gives one empty line for an
    // empty value.
    while (start <= out.size()) {
        const std::size_t end = std::min(out.find('\n', start), out.size());
        lines.push_back(Trim(std::string_view(out).substr(start, end - start)));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::string joined;
    for (const std::string& line : lines) {
        // Leading empty lines are skipped here and trailing ones were already popped, but blank
        // lines between text stay: "\n a \n\n b \n" gives "a\n\nb".
        if (joined.empty() && line.empty())
            continue;
        if (!joined.empty())
            joined += '\n';
        joined += line;
    }
    return joined;
}

} // namespace

std::string ProposedOfferNumber(const TOfferSettings& settings, int year) {
    // Numbering is the user's choice: without a prefix nothing is proposed, and files keep the model's name.
    if (Trim(settings.NumberPrefix).empty())
        return {};
    std::string prefix = settings.NumberPrefix;
    const std::string yearText = std::to_string(year);
    // The search resumes after the inserted year, so each "{yyyy}" is replaced exactly once.
    for (std::size_t at = prefix.find(kYearField); at != std::string::npos;
         at = prefix.find(kYearField, at + yearText.size()))
        prefix.replace(at, sizeof(kYearField) - 1, yearText);
    // Zero or negative counters become 1, and short ones are padded with zeros: 42 gives "0042",
    // while 12345 keeps its five digits. So prefix "Q{yyyy}-" gives "Q", then the year, then
    // "-0042".
    std::string counter = std::to_string(std::clamp<std::int64_t>(settings.NextNumber, 1, kMaxOfferCounter));
    if (counter.size() < 4)
        counter.insert(0, 4 - counter.size(), '0');
    // Only the prefix is cleaned and trimmed, so a prefix ending in blanks joins the counter
    // directly.
    return CleanValue(prefix, false) + counter;
}

TOfferDetails NewOfferDetails(const TOfferSettings& settings, int year, const std::string& date) {
    TOfferDetails details;
    details.OfferNumber = ProposedOfferNumber(settings, year);
    details.Date = date;
    details.Engineer = settings.Engineer;
    details.Company = settings.Company;
    details.Contact = settings.Contact;
    return details;
}

bool UsesProposedNumber(const TOfferDetails& details, const TOfferSettings& settings, int year) {
    // An empty number never counts as the proposed one, even when the proposal is empty too.
    return !Trim(details.OfferNumber).empty() &&
           Trim(details.OfferNumber) == ProposedOfferNumber(settings, year);
}

std::string OfferFileStem(const TOfferDetails& details, const std::string& modelName) {
    const std::string number = CleanValue(details.OfferNumber, false);
    const std::string model = Trim(modelName);
    if (number.empty())
        return model;
    return model.empty() ? number : number + " " + model;
}

std::vector<TOfferHeaderLine> OfferHeaderLines(const TOfferDetails& details, const TOfferHeaderLabels& labels,
                                               const TFormatSettings& formats) {
    std::vector<TOfferHeaderLine> lines;
    const auto add = [&lines](const std::string& label, const std::string& value) {
        // An empty value adds no line, so a detail left blank prints neither its label nor its
        // value.
        if (!value.empty())
            lines.push_back({Trim(label), value});
    };
    add(labels.Customer, CleanValue(details.Customer, false));
    add(labels.Project, CleanValue(details.Project, false));
    add(labels.OfferNumber, CleanValue(details.OfferNumber, false));
    if (IsValidDateText(details.Date))
        add(labels.Date, FormatDateText(details.Date, formats));
    // The validity line appears only for 1 to kMaxOfferValidityDays days.
    if (details.ValidityDays > 0 && details.ValidityDays <= kMaxOfferValidityDays)
        add(labels.Validity, Trim(FormatText(labels.ValidityDays, {details.ValidityDays}, formats)));
    add(labels.Engineer, CleanValue(details.Engineer, false));
    add(labels.Company, CleanValue(details.Company, false));
    add(labels.Contact, CleanValue(details.Contact, false));
    add(labels.Notes, CleanValue(details.Notes, true));
    return lines;
}

} // namespace kvx

/*
 * Builds a report content from raw fuzzer bytes, so any input yields one. The first byte sets the
 * two flags. The rest is cut into records. The fields of the first record fill the head texts by
 * fixed position. Each later record becomes a row chosen by its leading kind letter. Fields that
 * are missing read as empty.
 */
#include "ReportInput.h"

#include "FuzzSupport.h"

#include "core/Enumerations.h"

namespace kvx::fuzz {

namespace {

constexpr char kRecordSeparator = '\x1E';
constexpr char kFieldSeparator = '\x1F';

// The field at `index`, empty past the end.
const std::string& Field(const std::vector<std::string>& fields, std::size_t index) {
    // A static empty string lets the function return a reference even when the index is past the
    // end.
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}

QString QField(const std::vector<std::string>& fields, std::size_t index) {
    return QString::fromStdString(Field(fields, index));
}

} // namespace

TReportContent ReportContentOf(std::string_view input) {
    TReportContent content;
    if (input.empty())
        return content;
    // Only bits 0 and 1 are read; the other bits of the flags byte are ignored.
    const auto flags = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);
    content.PricesVisible = (flags & 1) != 0;
    content.DividedByCategory = (flags & 2) != 0;

    const std::vector<std::string> records = Split(input, kRecordSeparator);
    const std::vector<std::string> head = Split(records.front(), kFieldSeparator);
    content.Title = QField(head, 0);
    content.Author = QField(head, 1);
    content.Subject = QField(head, 2);
    content.ModelName = QField(head, 3);
    content.ItemsSectionTitle = QField(head, 4);
    for (std::size_t i = 0; i < content.ItemColumns.size(); ++i)
        content.ItemColumns[i] = QField(head, 5 + i);
    // Fields 5 to 9 go to the column headers, so the head texts after them start at field 10.
    content.TotalCaption = QField(head, 10);
    content.TotalValue = QField(head, 11);
    content.DatasheetSectionTitle = QField(head, 12);
    content.NoteSectionTitle = QField(head, 13);
    for (std::size_t i = 0; i < content.Notes.size(); ++i)
        content.Notes[i] = QField(head, 14 + i);
    content.NoteDataChange = QField(head, 17);

    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::string& record = records[r];
        if (record.empty())
            continue;
        // The record is not empty here, so substr(1) only drops its kind letter.
        const std::vector<std::string> fields = Split(std::string_view(record).substr(1), kFieldSeparator);
        std::uint8_t type = 0;
        switch (record.front()) {
        case 'D':
            // A D row uses only its first two fields, then skips the component push below.
            content.Datasheet.push_back({Field(fields, 0), Field(fields, 1)});
            continue;
        case 'S':
            type = itSubtotal;
            break;
        case '-':
            type = itGroupSeparator;
            break;
        default:
            // Component kinds in turn, so that every kind of row comes up.
            type = static_cast<std::uint8_t>(itInverterCabinet + r % (itService - itInverterCabinet + 1));
            break;
        }
        content.Components.push_back(
            {type, Field(fields, 0), Field(fields, 1), Field(fields, 2), Field(fields, 3), Field(fields, 4)});
    }
    return content;
}

} // namespace kvx::fuzz

#include "RtfWriter.h"

#include "RuntimeChart.h"
#include "core/TableTexts.h"
#include "platform/OutsideFiles.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kvx {

namespace {

// A4 portrait with 2 cm margins, in twips (1/1440 inch).
constexpr int kPageWidth = 11906;
constexpr int kPageHeight = 16838;
constexpr int kMargin = 1134;
constexpr int kTextWidth = kPageWidth - 2 * kMargin;
constexpr int kHeaderMaxHeight = 2880;
constexpr int kLayoutMaxHeight = 7200; // leaves the components room to start on the first page
constexpr int kTwipsPerInch = 1440;
// The runtime chart is drawn for the page at a printer's resolution, so that it prints sharp.
constexpr int kChartHeight = 4800;
constexpr int kChartDpi = 300;
constexpr int kScreenDpi = 96;

// Colour table indexes.
constexpr int kHeadingColour = 1;
constexpr int kRuleColour = 2;
constexpr int kHeaderFill = 3;
constexpr int kStripeFill = 4;
constexpr int kMutedColour = 5;

// The components columns other than the description are as wide as their widest text (header or cell),
// so that no header breaks inside a word in any language; the description takes the rest. The code column
// gives way to the description beyond this share of the line.
constexpr int kCodeMaxWidth = kTextWidth / 4;
constexpr int kCellGap = 85;    // \trgaph: room on each side of a cell's text
constexpr int kCellSlack = 120; // word processors measure a little differently
constexpr int kTableFontHalfPoints = 19;
constexpr int kParameterWidth = kTextWidth * 2 / 5;

enum class TAlign { Left, Right };

struct TCell {
    std::string Text; // UTF-8
    int Width = 0;
    TAlign Align = TAlign::Left;
};

struct TRowStyle {
    bool Header = false; // bold on a filled band, repeated at the top of every page
    bool Bold = false;
    bool TopLine = false;    // the total's line
    bool BottomLine = false; // header and subtotal rows
    bool HairLine = false;   // a light rule under each technical data row
    int Fill = 0;            // colour index, 0 for none
    bool Spacer = false;     // a low empty row between groups
};

std::string Utf8(const QString& text) {
    return text.toStdString();
}

std::string Border(const char* side, int width, int colour) {
    return std::string("\\clbrdr") + side + "\\brdrs\\brdrw" + std::to_string(width) + "\\brdrcf" +
           std::to_string(colour);
}

void AppendRow(std::string& out, const std::vector<TCell>& cells, const TRowStyle& style) {
    // Rows never break across pages; a header row comes back at the top of each page.
    out += "\\trowd\\trgaph" + std::to_string(kCellGap) + "\\trleft0\\trkeep";
    if (style.Header)
        out += "\\trhdr";
    if (style.Spacer)
        out += "\\trrh-140";
    int right = 0;
    for (const TCell& cell : cells) {
        if (style.TopLine)
            out += Border("t", 15, kRuleColour);
        if (style.BottomLine)
            out += Border("b", style.Header ? 15 : 10, kRuleColour);
        else if (style.HairLine)
            out += Border("b", 5, kStripeFill);
        if (style.Fill)
            out += "\\clcbpat" + std::to_string(style.Fill);
        out += "\\clvertalc";
        right += cell.Width;
        out += "\\cellx" + std::to_string(right);
    }
    out += "\n";
    for (const TCell& cell : cells) {
        out += "\\pard\\intbl\\plain\\f0";
        out += style.Spacer ? std::string("\\fs4")
                            : "\\fs" + std::to_string(kTableFontHalfPoints) + "\\sb50\\sa50";
        out += cell.Align == TAlign::Right ? "\\qr" : "\\ql";
        out += (style.Header || style.Bold) ? "\\b " : " ";
        if (!style.Spacer)
            out += RtfText(cell.Text);
        out += "\\cell\n";
    }
    out += "\\row\n";
}

void AppendHeading(std::string& out, const QString& text, int size, int spaceBefore) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    out += "\\pard\\plain\\f0\\keepn\\sb" + std::to_string(spaceBefore) + "\\sa120\\b\\fs" +
           std::to_string(size) + "\\cf" + std::to_string(kHeadingColour) + " " + RtfText(Utf8(trimmed)) +
           "\\par\n";
}

// A picture's size in twips: a pixel per screen dot, shrunk to fit the box with its proportions kept. The
// resolution an image carries is not used: one drawn in memory takes the screen's, which varies.
void PictureGoal(const QImage& image, int maxWidth, int maxHeight, int& width, int& height) {
    const double w = static_cast<double>(image.width()) * kTwipsPerInch / kScreenDpi;
    const double h = static_cast<double>(image.height()) * kTwipsPerInch / kScreenDpi;
    const double scale = std::min({1.0, maxWidth / w, maxHeight / h});
    width = std::max(1, static_cast<int>(w * scale + 0.5));
    height = std::max(1, static_cast<int>(h * scale + 0.5));
}

void AppendPicture(std::string& out, const QImage& image, int maxHeight, int spaceAfter) {
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;
    int width = 0;
    int height = 0;
    PictureGoal(image, kTextWidth, maxHeight, width, height);
    out += "\\pard\\plain\\qc\\sa" + std::to_string(spaceAfter) + "{\\pict\\pngblip\\picw" +
           std::to_string(image.width()) + "\\pich" + std::to_string(image.height()) + "\\picwgoal" +
           std::to_string(width) + "\\pichgoal" + std::to_string(height) + "\n";
    const QByteArray hex = png.toHex();
    constexpr qsizetype kLine = 128;
    for (qsizetype pos = 0; pos < hex.size(); pos += kLine) {
        out.append(hex.constData() + pos, static_cast<std::size_t>(std::min(kLine, hex.size() - pos)));
        out += "\n";
    }
    out += "}\\par\n";
}

bool IsComponentRow(std::uint8_t itemType) {
    return itemType >= itInverterCabinet && itemType <= itService;
}

// Width of a table text in twips, in the document's font. Without a running application there are no fonts
// to ask, and an average character width stands in.
int TextWidth(const std::string& text, bool bold) {
    if (text.empty())
        return 0;
    const QString shown = QString::fromStdString(text);
    const double points = kTableFontHalfPoints / 2.0;
    if (!qGuiApp)
        return static_cast<int>(shown.size() * points * 20.0 * (bold ? 0.62 : 0.56) + 0.5);
    // Measured at a fixed resolution so that the screen does not matter.
    static QImage surface = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(static_cast<int>(kTwipsPerInch / 0.0254 + 0.5));
        image.setDotsPerMeterY(static_cast<int>(kTwipsPerInch / 0.0254 + 0.5));
        return image;
    }();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return static_cast<int>(std::ceil(QFontMetricsF(font, &surface).horizontalAdvance(shown)));
}

struct TComponentColumns {
    int Code = 0;
    int Description = 0;
    int Quantity = 0;
    int Price = 0;
    int Amount = 0;
};

TComponentColumns ComponentColumns(const TReportContent& content) {
    const bool prices = content.PricesVisible;
    std::array<int, 5> widest{};
    const auto take = [&](std::size_t column, const std::string& text, bool bold) {
        widest[column] = std::max(widest[column], TextWidth(text, bold) + 2 * kCellGap + kCellSlack);
    };
    for (std::size_t column = 0; column < widest.size(); ++column)
        take(column, Utf8(content.ItemColumns[column].trimmed()), true);
    for (const TVstComponent& row : content.Components) {
        const bool bold = IsTotalRow(row.ItemType);
        take(0, row.ProductCode, bold);
        take(2, row.Quantity, bold);
        take(3, row.Price, bold);
        take(4, row.Amount, bold);
    }
    if (content.ShowsTotalFooter())
        take(4, Utf8(content.TotalValue.trimmed()), true);
    TComponentColumns columns;
    columns.Code = std::min(widest[0], kCodeMaxWidth);
    columns.Quantity = widest[2];
    if (prices) {
        columns.Price = widest[3];
        columns.Amount = widest[4];
    }
    columns.Description = kTextWidth - columns.Code - columns.Quantity - columns.Price - columns.Amount;
    return columns;
}

void AppendComponents(std::string& out, const TReportContent& content) {
    const bool prices = content.PricesVisible;
    const TComponentColumns widths = ComponentColumns(content);
    const auto cells = [&](const std::string& code, const std::string& description,
                           const std::string& quantity, const std::string& price, const std::string& amount,
                           TAlign descriptionAlign) {
        std::vector<TCell> row = {{code, widths.Code, TAlign::Left},
                                  {description, widths.Description, descriptionAlign},
                                  {quantity, widths.Quantity, TAlign::Right}};
        if (prices) {
            row.push_back({price, widths.Price, TAlign::Right});
            row.push_back({amount, widths.Amount, TAlign::Right});
        }
        return row;
    };
    const auto& columns = content.ItemColumns;

    TRowStyle header;
    header.Header = true;
    header.BottomLine = true;
    header.Fill = kHeaderFill;
    AppendRow(out,
              cells(Utf8(columns[0]), Utf8(columns[1]), Utf8(columns[2]), Utf8(columns[3]), Utf8(columns[4]),
                    TAlign::Left),
              header);

    int stripe = 0;
    for (const TVstComponent& row : content.Components) {
        TRowStyle style;
        TAlign descriptionAlign = TAlign::Left;
        if (row.ItemType == itGroupSeparator) {
            style.Spacer = true;
            stripe = 0;
        } else if (row.ItemType == itSubtotal) {
            // The subtotal's caption stands against its amount, and a line closes the group.
            style.Bold = true;
            style.BottomLine = true;
            descriptionAlign = TAlign::Right;
            stripe = 0;
        } else if (row.ItemType == itGrandTotal) {
            // The grand total closes the list as the total footer closes an undivided one.
            style.Bold = true;
            style.TopLine = true;
            style.Fill = kHeaderFill;
            descriptionAlign = TAlign::Right;
        } else if (IsComponentRow(row.ItemType) && stripe++ % 2 == 1) {
            style.Fill = kStripeFill;
        }
        AppendRow(
            out,
            cells(row.ProductCode, row.Description, row.Quantity, row.Price, row.Amount, descriptionAlign),
            style);
    }

    if (content.ShowsTotalFooter()) {
        TRowStyle total;
        total.Bold = true;
        total.TopLine = true;
        AppendRow(out,
                  {{Utf8(content.TotalCaption.trimmed()), kTextWidth - widths.Amount, TAlign::Right},
                   {Utf8(content.TotalValue.trimmed()), widths.Amount, TAlign::Right}},
                  total);
    }
    out += "\\pard\\plain\\f0\\fs8\\par\n";
}

void AppendDatasheet(std::string& out, const TReportContent& content) {
    if (content.Datasheet.empty())
        return;
    AppendHeading(out, content.DatasheetSectionTitle, 24, 240);
    TRowStyle style;
    style.HairLine = true;
    for (const TTechnicalData& row : content.Datasheet) {
        AppendRow(out,
                  {{row.Parameter, kParameterWidth, TAlign::Left},
                   {row.Value, kTextWidth - kParameterWidth, TAlign::Left}},
                  style);
    }
    out += "\\pard\\plain\\f0\\fs8\\par\n";
}

void AppendRuntimeEnergy(std::string& out, const TReportContent& content) {
    if (content.RuntimeEnergy.empty())
        return;
    AppendHeading(out, content.RuntimeEnergySectionTitle, 24, 240);
    const QSize chart(kTextWidth * kChartDpi / kTwipsPerInch, kChartHeight * kChartDpi / kTwipsPerInch);
    // Drawing text needs the toolkit's fonts; without a running application the rows stand alone.
    if (qGuiApp)
        AppendPicture(out, RuntimeChartImage(content.RuntimeChart, chart), kChartHeight, 120);
    const int valueWidth = (kTextWidth - kParameterWidth) / 2;
    for (const TRuntimeEnergyRow& row : content.RuntimeEnergy) {
        TRowStyle style;
        style.HairLine = true;
        style.Bold = row.ItemType == itSubtotal;
        // An energy figure's value takes the end-of-life column's room too.
        if (row.EndOfLife.empty() && row.ItemType == itNone)
            AppendRow(out,
                      {{row.Parameter, kParameterWidth, TAlign::Left},
                       {row.Value, kTextWidth - kParameterWidth, TAlign::Left}},
                      style);
        else
            AppendRow(out,
                      {{row.Parameter, kParameterWidth, TAlign::Left},
                       {row.Value, valueWidth, TAlign::Left},
                       {row.EndOfLife, kTextWidth - kParameterWidth - valueWidth, TAlign::Left}},
                      style);
    }
}

// The offer's details above the model, as the printed page has them; nothing without details.
void AppendOffer(std::string& out, const TReportContent& content) {
    if (content.OfferLines.empty())
        return;
    TRowStyle style;
    for (const TOfferHeaderLine& line : content.OfferLines)
        AppendRow(out,
                  {{line.Label, kParameterWidth, TAlign::Left},
                   {line.Value, kTextWidth - kParameterWidth, TAlign::Left}},
                  style);
    out += "\\pard\\plain\\f0\\fs8\\par\n";
}

void AppendNotes(std::string& out, const TReportContent& content) {
    std::vector<QString> notes;
    for (const QString& note : content.Notes) {
        if (!note.trimmed().isEmpty())
            notes.push_back(note.trimmed());
    }
    const QString dataChange = content.NoteDataChange.trimmed();
    if (notes.empty() && dataChange.isEmpty())
        return;
    AppendHeading(out, content.NoteSectionTitle, 22, 240);
    for (const QString& note : notes)
        out += "\\pard\\plain\\f0\\fs18\\sa60 " + RtfText(Utf8(note)) + "\\par\n";
    if (!dataChange.isEmpty()) {
        out += "\\pard\\plain\\f0\\fs16\\sb120\\i\\cf" + std::to_string(kMutedColour) + " " +
               RtfText(Utf8(dataChange)) + "\\par\n";
    }
}

void AppendInfo(std::string& out, const TReportContent& content) {
    const auto field = [&](const char* name, const QString& value) {
        if (!value.isEmpty())
            out += std::string("{\\") + name + " " + RtfText(Utf8(value)) + "}";
    };
    out += "{\\info";
    field("title", content.Title);
    field("author", content.Author);
    field("subject", content.Subject);
    out += "}\n";
}

} // namespace

std::string ReportRtf(const TReportContent& content) {
    std::string out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
        "{\\colortbl;\\red31\\green56\\blue100;\\red64\\green64\\blue64;\\red221\\green226\\blue234;"
        "\\red242\\green244\\blue247;\\red110\\green110\\blue110;}\n";
    AppendInfo(out, content);
    out += "\\paperw" + std::to_string(kPageWidth) + "\\paperh" + std::to_string(kPageHeight) + "\\margl" +
           std::to_string(kMargin) + "\\margr" + std::to_string(kMargin) + "\\margt" +
           std::to_string(kMargin) + "\\margb" + std::to_string(kMargin) + "\\viewkind1\n";
    // Page numbers at the foot of every page, with the model they belong to.
    out += "{\\footer\\pard\\plain\\f0\\fs16\\qr\\cf" + std::to_string(kMutedColour) + " " +
           RtfText(Utf8(content.ModelName.trimmed())) + "  {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";

    AppendPicture(out, content.HeaderImage, kHeaderMaxHeight, 120);
    AppendOffer(out, content);
    AppendHeading(out, content.ModelName, 32, 120);
    AppendPicture(out, content.LayoutImage, kLayoutMaxHeight, 200);
    AppendHeading(out, content.ItemsSectionTitle, 24, 240);
    AppendComponents(out, content);
    AppendDatasheet(out, content);
    AppendRuntimeEnergy(out, content);
    AppendNotes(out, content);
    out += "}\n";
    return out;
}

bool WriteReportRtf(const TReportContent& content, const QString& fileName, QString* error) {
    QString reason;
    if (!WriteWholeFile(fileName, QByteArray::fromStdString(ReportRtf(content)), reason)) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(fileName, reason);
        return false;
    }
    return true;
}

} // namespace kvx

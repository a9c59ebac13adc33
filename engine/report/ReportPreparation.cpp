/*
 * Turns a report template and its content into laid-out pages. FillTemplateObjects writes the
 * content's texts and pictures into named objects of a copy of the template, and hides or moves
 * item columns. PrepareReport then runs TLayout, which walks the bands in template order.
 * Instantiate fills a band for one record, substitutes "[Name]" fields through ReportValue, grows
 * stretching texts and shrinks pictures. TLayout stacks these instances down from the top margin
 * and opens a new page, with the page header, when a band would reach into the footer's room. Page
 * footers and page numbers are added only in Finish, once the page count is known.
 */
#include "ReportPreparation.h"

#include "core/Enumerations.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace kvx {

namespace {

// Texts are measured on a fixed-resolution surface so that the layout does not depend on the screen.
constexpr double kMeasureDpi = 720.0;
// Template sizes are millimetres; this converts them to and from pixels on the measuring surface.
constexpr double kMmPerInch = 25.4;
// Room above and below a wrapped text inside its box.
constexpr double kTextVerticalPadding = 1.2;
// A section's heading never ends a page with fewer of its rows than this below it.
constexpr int kRowsKeptWithHeading = 3;

// Object names that Instantiate and FillTemplateObjects treat specially; Instantiate compares them
// exactly, case included.
const QString kItemCode = QStringLiteral("lblItemCode");
const QString kItemDescription = QStringLiteral("lblItemDescription");
const QString kItemQuantity = QStringLiteral("lblItemQuantity");
const QString kItemPrice = QStringLiteral("lblItemPrice");
const QString kItemAmount = QStringLiteral("lblItemAmount");
const QString kEnergyValue = QStringLiteral("lblEnergyValue");
const QString kEnergyEndOfLife = QStringLiteral("lblEnergyEndOfLife");

// QString::fromStdString decodes the bytes as UTF-8.
QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Does nothing when the template has no object of that name, so a template may leave out any field
// FillTemplateObjects fills.
void SetText(TReportTemplate& t, const QString& name, const QString& text) {
    if (TReportObject* object = t.FindObject(name))
        object->Text = text;
}

void SetPicture(TReportTemplate& t, const QString& name, const QImage& picture) {
    if (TReportObject* object = t.FindObject(name))
        object->Picture = picture;
}

// Instantiate skips objects that are not printable, and a band left with no printable object is
// dropped by LeftOut.
void SetNotPrintable(TReportTemplate& t, const QString& name) {
    if (TReportObject* object = t.FindObject(name))
        object->Printable = false;
}

// Source names match regardless of case. An unknown source counts 0 rows, so Run skips its header,
// data and footer bands.
int RowCount(const TReportContent& content, const QString& source) {
    if (source.compare(QLatin1String(kComponentsSource), Qt::CaseInsensitive) == 0)
        return static_cast<int>(content.Components.size());
    if (source.compare(QLatin1String(kDatasheetSource), Qt::CaseInsensitive) == 0)
        return static_cast<int>(content.Datasheet.size());
    if (source.compare(QLatin1String(kRuntimeEnergySource), Qt::CaseInsensitive) == 0)
        return static_cast<int>(content.RuntimeEnergy.size());
    if (source.compare(QLatin1String(kOfferSource), Qt::CaseInsensitive) == 0)
        return static_cast<int>(content.OfferLines.size());
    return 0;
}

bool IsRuntimeEnergySource(const QString& source) {
    return source.compare(QLatin1String(kRuntimeEnergySource), Qt::CaseInsensitive) == 0;
}

bool IsComponentsSource(const QString& source) {
    return source.compare(QLatin1String(kComponentsSource), Qt::CaseInsensitive) == 0;
}

// Checked on the template text before substitution. Substitute leaves these placeholders as
// written because ReportValue answers neither, so Finish can still replace them.
bool HasPageNumbers(const QString& text) {
    return text.contains(QLatin1String("[Page]"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("[TotalPages]"), Qt::CaseInsensitive);
}

// Fills "[Name]" with the row's values; names the content does not answer stay as written.
QString Substitute(const QString& text, const TReportContent& content, int row) {
    // Text without a bracket has no field to fill and is returned as it is.
    if (!text.contains(QLatin1Char('[')))
        return text;
    // Only an identifier in brackets is a field; "[1]" or "[a b]" stay as plain text.
    static const QRegularExpression field(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
    QString result;
    qsizetype last = 0;
    auto it = field.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous field and this one, then either the value or the
        // field unchanged. For example, "[ItemCode] ([Page])" on a row whose code is "AB1" becomes
        // "AB1 ([Page])".
        result += text.mid(last, m.capturedStart() - last);
        QString value;
        // A negative row means the band has no record, so every field stays as written.
        if (row >= 0 && ReportValue(content, row, m.captured(1), value))
            result += value;
        else
            result += m.captured(0);
        last = m.capturedEnd();
    }
    result += text.mid(last);
    return result;
}

// One band filled for one record, positions relative to the band.
struct TBandInstance {
    // Height after stretching and shrinking, in template millimetres.
    double Height = 0.0;
    std::vector<TPreparedItem> Items;
    // One entry per entry of Items, in the same order; Place and Finish look items up by this
    // shared index.
    std::vector<bool> PageNumbered; // items whose text carries page numbers
};

// Alignment joins the horizontal and vertical flags. Line runs from the box's top-left to its
// bottom-right corner, so a box of zero height draws a horizontal line.
TPreparedItem ItemOf(const TReportObject& object) {
    TPreparedItem item;
    item.Kind = object.Kind;
    item.ObjectName = object.Name;
    item.Rect = QRectF(object.Left, object.Top, object.Width, object.Height);
    item.Text = object.Text;
    item.FontFamily = object.FontFamily;
    item.FontSize = object.FontSize;
    item.Bold = object.Bold;
    item.Italic = object.Italic;
    item.Color = object.Color;
    item.Fill = object.Fill;
    item.Alignment = object.HAlign | object.VAlign;
    item.WordWrap = object.WordWrap;
    item.Padding = object.Padding;
    item.Frame = object.Frame;
    item.Picture = object.Picture;
    item.Line = QLineF(object.Left, object.Top, object.Left + object.Width, object.Top + object.Height);
    item.LineWidth = object.LineWidth;
    return item;
}

// A band whose every object is hidden or not printable has nothing to show and takes no room; a band
// without objects is a deliberate gap and stays.
bool LeftOut(const TReportBand& band) {
    // A band with no objects at all is never left out.
    return !band.Objects.empty() &&
           std::none_of(band.Objects.begin(), band.Objects.end(),
                        [](const TReportObject& o) { return o.Visible && o.Printable; });
}

// Row is -1 for bands drawn without a record. Otherwise it must be below the band source's row
// count, because component and energy rows are read by index; Run passes only such rows.
TBandInstance Instantiate(const TReportBand& band, const TReportContent& content, int row) {
    TBandInstance instance;
    instance.Height = band.Height;
    const bool componentsRow = row >= 0 && IsComponentsSource(band.Source);
    const std::uint8_t itemType =
        componentsRow ? content.Components[static_cast<std::size_t>(row)].ItemType : std::uint8_t{itNone};
    const bool totalRow = IsTotalRow(itemType);
    const TRuntimeEnergyRow* energyRow = row >= 0 && IsRuntimeEnergySource(band.Source)
                                             ? &content.RuntimeEnergy[static_cast<std::size_t>(row)]
                                             : nullptr;
    // An energy figure has no end-of-life column: its value takes that room too.
    double endOfLifeWidth = 0.0;
    // Only plain energy figures with an empty end-of-life get this. For example, a value 30 wide
    // beside an end-of-life 20 wide becomes 50 wide. When several objects have that name, the last
    // one's width counts.
    if (energyRow && energyRow->EndOfLife.empty() && energyRow->ItemType == itNone)
        for (const TReportObject& object : band.Objects)
            if (object.Name == kEnergyEndOfLife)
                endOfLifeWidth = object.Width;

    // grow is the most extra height any stretching text needs. Every stretching object gets the
    // same grow, so a row's cells stay level. shrink is the most room any shrinking picture gives
    // up.
    double grow = 0.0;
    double shrink = 0.0;
    std::vector<TReportObject> objects;
    for (const TReportObject& source : band.Objects) {
        // Skipped objects add no PageNumbered entry, which keeps it in step with Items.
        if (!source.Visible || !source.Printable)
            continue;
        // A copy, so per-row changes never reach the template that later rows are filled from.
        TReportObject object = source;
        if (componentsRow) {
            // Subtotal rows stand out by a line under them and a caption set against the amount; the grand
            // total is bold besides.
            if (object.Name == kItemDescription)
                object.HAlign = totalRow ? Qt::AlignRight : Qt::AlignLeft;
            if (object.Name == kItemCode || object.Name == kItemDescription || object.Name == kItemQuantity ||
                object.Name == kItemPrice || object.Name == kItemAmount) {
                // Item cells keep only a bottom line, and only on total rows.
                object.Frame.Left = object.Frame.Top = object.Frame.Right = false;
                object.Frame.Bottom = totalRow;
                if (itemType == itGrandTotal)
                    object.Bold = true;
            }
        }
        if (energyRow) {
            // The heading of the curve's columns and the requested load's point stand out in bold.
            if (energyRow->ItemType == itSubtotal)
                object.Bold = true;
            if (object.Name == kEnergyValue)
                object.Width += endOfLifeWidth;
        }
        if (object.Kind == TReportObjectKind::Text) {
            instance.PageNumbered.push_back(HasPageNumbers(object.Text));
            // A band without a source never fills fields, even if a row is passed.
            object.Text = Substitute(object.Text, content, band.Source.isEmpty() ? -1 : row);
            // Needed height is the wrapped text measured in the box width minus both paddings,
            // plus kTextVerticalPadding above and below. For example, a box 5 high whose text
            // measures 8.1 needs 10.5, so grow becomes 5.5.
            if (object.Stretch && object.WordWrap && !object.Text.isEmpty()) {
                const double needed =
                    MeasureTextHeight(object, object.Text, object.Width - 2.0 * object.Padding) +
                    2.0 * kTextVerticalPadding;
                grow = std::max(grow, needed - object.Height);
            }
        } else {
            instance.PageNumbered.push_back(false);
        }
        if (object.Kind == TReportObjectKind::Picture && object.Shrink) {
            double fitted = 0.0;
            // The picture is fitted to the box width with its aspect kept, and capped at the box
            // height. For example, a 100 by 60 box with a 400 by 200 picture fits at 50 and gives
            // up 10. A missing or zero-width picture fits at 0 and gives up the whole box.
            if (!object.Picture.isNull() && object.Picture.width() > 0)
                fitted =
                    std::min(object.Height, object.Width * object.Picture.height() / object.Picture.width());
            shrink = std::max(shrink, object.Height - fitted);
            object.Height = fitted;
        }
        objects.push_back(std::move(object));
    }
    // Lowest edge of everything except shrinking pictures, after stretching.
    double othersBottom = 0.0;
    for (TReportObject& object : objects) {
        // Every stretching object gets the growth, texts or not, so frames and fills beside a tall
        // text keep pace with it.
        if (object.Stretch)
            object.Height += grow;
        if (!(object.Kind == TReportObjectKind::Picture && object.Shrink))
            othersBottom = std::max(othersBottom, object.Top + object.Height);
        instance.Items.push_back(ItemOf(object));
        // Chart items get one shared copy of the content's runtime chart.
        if (object.Kind == TReportObjectKind::Chart)
            instance.Items.back().Chart = std::make_shared<const TRuntimeChartContent>(content.RuntimeChart);
    }
    // A picture that shrinks (or is missing) gives up its room, but not what the band's texts need.
    instance.Height = std::max(0.0, band.Height + grow - shrink);
    if (shrink > 0.0)
        instance.Height = std::max(instance.Height, std::min(othersBottom, band.Height + grow));
    return instance;
}

// Holds references to the template, the content and the output, so all three must outlive it. Run
// is meant to be called once. y_ is where the next band goes; pageStart_ is where the page header
// ends on the current page.
class TLayout {
public:
    TLayout(const TReportTemplate& t, const TReportContent& content, TPreparedReport& out)
        : t_(t), content_(content), out_(out) {
        // Only the first visible page header and the first visible page footer are used.
        for (const TReportBand& band : t.Bands) {
            if (!band.Visible)
                continue;
            if (band.Kind == TReportBandKind::PageHeader && !pageHeader_)
                pageHeader_ = &band;
            if (band.Kind == TReportBandKind::PageFooter && !pageFooter_)
                pageFooter_ = &band;
        }
        // Measured once without a record. This room is reserved at the foot of every page.
        if (pageFooter_)
            footerHeight_ = Instantiate(*pageFooter_, content_, -1).Height;
        // From the last band backwards, so that each band's chain is its successor's plus one band.
        keptAfter_.assign(t.Bands.size(), 0.0);
        // j walks from the last band down to 1. keptAfter_[j-1] is set only when band j-1 keeps
        // with its next and band j is a title or summary. For example, bands A (keep), B title 20
        // (keep) and C summary 30 give C 0, B 30 and A 50.
        for (std::size_t j = t.Bands.size(); j-- > 1;) {
            const TReportBand& next = t.Bands[j];
            if (!t.Bands[j - 1].KeepWithNext ||
                (next.Kind != TReportBandKind::Title && next.Kind != TReportBandKind::Summary))
                continue;
            keptAfter_[j - 1] =
                (next.Visible && !LeftOut(next) ? Instantiate(next, content_, -1).Height : 0.0) +
                keptAfter_[j];
        }
    }

    void Run() {
        // Run opens the first page before any band, so the output always has at least one page.
        out_.Page = t_.Page;
        NewPage();
        for (std::size_t i = 0; i < t_.Bands.size(); ++i) {
            const TReportBand& band = t_.Bands[i];
            if (!band.Visible)
                continue;
            switch (band.Kind) {
            // NewPage and Finish place these bands on every page; their place in the band order
            // does not matter.
            case TReportBandKind::PageHeader:
            case TReportBandKind::PageFooter:
                break;
            case TReportBandKind::Title:
            case TReportBandKind::Summary: {
                if (LeftOut(band))
                    break;
                TBandInstance instance = Instantiate(band, content_, -1);
                // A band is moved only off a page that already holds something beyond its header.
                // A band too tall even for an empty page is placed anyway and runs past Bottom.
                if (!Fits(instance.Height + KeptHeightAfter(i)) && !PageIsEmpty())
                    NewPage();
                Place(instance);
                break;
            }
            case TReportBandKind::Header: {
                // A section with no rows loses its header. headers_ remembers the header by source
                // so data rows can repeat it on a new page.
                if (RowCount(content_, band.Source) == 0)
                    break;
                headers_[band.Source] = &band;
                TBandInstance header = Instantiate(band, content_, -1);
                // A heading keeps a few of its rows with it at the foot of a page, or moves on with them.
                double firstRows = 0.0;
                // firstRows adds up the first rows, at most kRowsKeptWithHeading, of the next
                // visible data band with the same source. For example, rows 6, 6 and 8 high give
                // 20.
                if (const TReportBand* data = DataBandAfter(i, band.Source)) {
                    const int kept = std::min(kRowsKeptWithHeading, RowCount(content_, band.Source));
                    for (int row = 0; row < kept; ++row)
                        firstRows += Instantiate(*data, content_, row).Height;
                }
                if (!Fits(header.Height + firstRows) && !PageIsEmpty())
                    NewPage();
                Place(header);
                break;
            }
            case TReportBandKind::Data: {
                const int rows = RowCount(content_, band.Source);
                for (int row = 0; row < rows; ++row) {
                    TBandInstance instance = Instantiate(band, content_, row);
                    // A row that does not fit opens a new page, with its section header first when
                    // that header repeats. The repeated header is placed without checking that it
                    // fits.
                    if (!Fits(instance.Height) && !PageIsEmpty()) {
                        NewPage();
                        auto header = headers_.find(band.Source);
                        if (header != headers_.end() && header->second->RepeatOnNewPage)
                            Place(Instantiate(*header->second, content_, -1));
                    }
                    Place(instance);
                }
                break;
            }
            case TReportBandKind::Footer:
                // Like a section header, a section footer is shown only when its section has rows.
                if (RowCount(content_, band.Source) == 0)
                    break;
                PlaceKeepingWhole(Instantiate(band, content_, -1));
                break;
            }
        }
        Finish();
    }

private:
    // Compares sources exactly, case included, unlike RowCount.
    const TReportBand* DataBandAfter(std::size_t index, const QString& source) const {
        for (std::size_t j = index + 1; j < t_.Bands.size(); ++j)
            if (t_.Bands[j].Visible && t_.Bands[j].Kind == TReportBandKind::Data &&
                t_.Bands[j].Source == source)
                return &t_.Bands[j];
        return nullptr;
    }

    // Height of the title and summary bands that must share a page with band `index`: the chain of
    // bands kept with their next, worked out once for all bands.
    double KeptHeightAfter(std::size_t index) const { return keptAfter_[index]; }

    // Lowest point a band may reach: the page's content bottom less the footer's room.
    double Bottom() const { return t_.Page.ContentBottom() - footerHeight_; }
    // The small tolerance keeps rounding errors from rejecting a band that fits exactly.
    bool Fits(double height) const { return y_ + height <= Bottom() + 1e-6; }
    bool PageIsEmpty() const { return y_ <= pageStart_ + 1e-6; }

    // Pages and numbered_ grow together, one entry each per page. pageStart_ is taken after the
    // page header, so PageIsEmpty ignores the header.
    void NewPage() {
        out_.Pages.emplace_back();
        numbered_.emplace_back();
        y_ = t_.Page.TopMargin;
        if (pageHeader_) {
            TBandInstance header = Instantiate(*pageHeader_, content_, -1);
            for (TPreparedItem& item : header.Items)
                item.PageHeader = true;
            Place(header);
        }
        pageStart_ = y_;
    }

    void PlaceKeepingWhole(const TBandInstance& instance) {
        if (!Fits(instance.Height) && !PageIsEmpty())
            NewPage();
        Place(instance);
    }

    // Band-relative positions become page positions by shifting them by the left margin and y_.
    // Page-numbered items are recorded by the index they get in page.Items.
    void Place(const TBandInstance& instance) {
        TPreparedPage& page = out_.Pages.back();
        const QPointF offset(t_.Page.LeftMargin, y_);
        for (std::size_t k = 0; k < instance.Items.size(); ++k) {
            TPreparedItem item = instance.Items[k];
            item.Rect.translate(offset);
            item.Line.translate(offset);
            if (instance.PageNumbered[k])
                numbered_.back().push_back(page.Items.size());
            page.Items.push_back(std::move(item));
        }
        y_ += instance.Height;
    }

    // Runs after every page exists, so [TotalPages] is known. Each page gets a fresh footer at its
    // content bottom, and its placeholders are replaced. For example, "[Page]/[TotalPages]" on
    // page 2 of 5 becomes "2/5".
    void Finish() {
        const int total = static_cast<int>(out_.Pages.size());
        for (int p = 0; p < total; ++p) {
            if (pageFooter_) {
                const TBandInstance footer = Instantiate(*pageFooter_, content_, -1);
                TPreparedPage& page = out_.Pages[static_cast<std::size_t>(p)];
                const double top = t_.Page.ContentBottom() - footer.Height;
                for (std::size_t k = 0; k < footer.Items.size(); ++k) {
                    TPreparedItem item = footer.Items[k];
                    item.Rect.translate(t_.Page.LeftMargin, top);
                    item.Line.translate(t_.Page.LeftMargin, top);
                    if (footer.PageNumbered[k])
                        numbered_[static_cast<std::size_t>(p)].push_back(page.Items.size());
                    page.Items.push_back(std::move(item));
                }
            }
            // Fetched again because the reference in the footer branch is out of scope here.
            TPreparedPage& page = out_.Pages[static_cast<std::size_t>(p)];
            // Only texts whose template text carried a placeholder are touched.
            for (std::size_t index : numbered_[static_cast<std::size_t>(p)]) {
                QString& text = page.Items[index].Text;
                text.replace(QLatin1String("[Page]"), QString::number(p + 1), Qt::CaseInsensitive);
                text.replace(QLatin1String("[TotalPages]"), QString::number(total), Qt::CaseInsensitive);
            }
        }
    }

    const TReportTemplate& t_;
    const TReportContent& content_;
    TPreparedReport& out_;
    const TReportBand* pageHeader_ = nullptr;
    const TReportBand* pageFooter_ = nullptr;
    double footerHeight_ = 0.0;
    double y_ = 0.0;
    double pageStart_ = 0.0;
    // Keyed by the exact source string.
    std::map<QString, const TReportBand*> headers_;
    // For each page, the indices in that page's Items of texts that carry page numbers.
    std::vector<std::vector<std::size_t>> numbered_;
    std::vector<double> keptAfter_; // KeptHeightAfter of each band
};

} // namespace

// Field names match regardless of case. A known name with a row outside its own list gives false,
// as does an unknown name, so Substitute keeps the field as written.
bool ReportValue(const TReportContent& content, int row, const QString& name, QString& value) {
    static const struct {
        const char* Name;
        std::string TVstComponent::*Field;
    } itemFields[] = {{"ItemCode", &TVstComponent::ProductCode},
                      {"ItemDescription", &TVstComponent::Description},
                      {"ItemQuantity", &TVstComponent::Quantity},
                      {"ItemPrice", &TVstComponent::Price},
                      {"ItemAmount", &TVstComponent::Amount}};
    for (const auto& f : itemFields) {
        if (name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) != 0)
            continue;
        if (row < 0 || static_cast<std::size_t>(row) >= content.Components.size())
            return false;
        const bool priceField = f.Field == &TVstComponent::Price || f.Field == &TVstComponent::Amount;
        // When prices are hidden, price and amount give an empty value but still succeed, so the
        // field disappears instead of staying as "[ItemPrice]".
        value = priceField && !content.PricesVisible
                    ? QString()
                    : FromUtf8(content.Components[static_cast<std::size_t>(row)].*(f.Field));
        return true;
    }
    static const struct {
        const char* Name;
        std::string TTechnicalData::*Field;
    } datasheetFields[] = {{"DatasheetParameter", &TTechnicalData::Parameter},
                           {"DatasheetValue", &TTechnicalData::Value}};
    for (const auto& f : datasheetFields) {
        if (name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) != 0)
            continue;
        if (row < 0 || static_cast<std::size_t>(row) >= content.Datasheet.size())
            return false;
        value = FromUtf8(content.Datasheet[static_cast<std::size_t>(row)].*(f.Field));
        return true;
    }
    static const struct {
        const char* Name;
        std::string TRuntimeEnergyRow::*Field;
    } energyFields[] = {{"EnergyParameter", &TRuntimeEnergyRow::Parameter},
                        {"EnergyValue", &TRuntimeEnergyRow::Value},
                        {"EnergyEndOfLife", &TRuntimeEnergyRow::EndOfLife}};
    for (const auto& f : energyFields) {
        if (name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) != 0)
            continue;
        if (row < 0 || static_cast<std::size_t>(row) >= content.RuntimeEnergy.size())
            return false;
        value = FromUtf8(content.RuntimeEnergy[static_cast<std::size_t>(row)].*(f.Field));
        return true;
    }
    static const struct {
        const char* Name;
        std::string TOfferHeaderLine::*Field;
    } offerFields[] = {{"OfferLabel", &TOfferHeaderLine::Label}, {"OfferValue", &TOfferHeaderLine::Value}};
    for (const auto& f : offerFields) {
        if (name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) != 0)
            continue;
        if (row < 0 || static_cast<std::size_t>(row) >= content.OfferLines.size())
            return false;
        value = FromUtf8(content.OfferLines[static_cast<std::size_t>(row)].*(f.Field));
        return true;
    }
    return false;
}

void FillTemplateObjects(TReportTemplate& t, const TReportContent& content) {
    // The content's header picture replaces the template's only when there is one. The layout
    // picture below is set even when null, so a shrinking layout picture then gives up its room.
    if (!content.HeaderImage.isNull())
        SetPicture(t, QStringLiteral("imgHeader"), content.HeaderImage);
    SetText(t, QStringLiteral("lblReportProduct"), content.ProductName.trimmed());
    SetText(t, QStringLiteral("lblReportTitle"), content.ReportTitle.trimmed());
    SetText(t, QStringLiteral("lblUpsModel"), content.ModelName.trimmed());
    SetPicture(t, QStringLiteral("imgLayout"), content.LayoutImage);
    SetText(t, QStringLiteral("lblItemsSectionTitle"), content.ItemsSectionTitle.trimmed());
    // Column captions go in order: code, description, quantity, price, amount. They are used
    // untrimmed.
    SetText(t, QStringLiteral("lblItemColCode"), content.ItemColumns[0]);
    SetText(t, QStringLiteral("lblItemColDescription"), content.ItemColumns[1]);
    SetText(t, QStringLiteral("lblItemColQuantity"), content.ItemColumns[2]);
    if (content.PricesVisible) {
        SetText(t, QStringLiteral("lblItemColPrice"), content.ItemColumns[3]);
        SetText(t, QStringLiteral("lblItemColAmount"), content.ItemColumns[4]);
        SetText(t, QStringLiteral("lblTxtTotalPrice"), content.TotalCaption);
        SetText(t, QStringLiteral("lblTotalPrice"), content.TotalValue.trimmed());
    } else {
        // Hides both the price captions and the price cells, so the captions row and the item rows
        // lose the same columns.
        SetNotPrintable(t, QStringLiteral("lblItemColPrice"));
        SetNotPrintable(t, QStringLiteral("lblItemColAmount"));
        SetNotPrintable(t, kItemPrice);
        SetNotPrintable(t, kItemAmount);
        // The quantity column takes the right edge the price columns leave.
        TReportObject* rowColor = t.FindObject(QStringLiteral("lblItemRowColor"));
        TReportObject* colQuantity = t.FindObject(QStringLiteral("lblItemColQuantity"));
        TReportObject* quantity = t.FindObject(kItemQuantity);
        TReportObject* colDescription = t.FindObject(QStringLiteral("lblItemColDescription"));
        TReportObject* description = t.FindObject(kItemDescription);
        // Nothing moves unless all five objects exist. For example, a row colour 180 wide and a
        // quantity column 20 wide put quantity at 160; a description starting at 30 then becomes
        // 130 wide.
        if (rowColor && colQuantity && quantity && colDescription && description) {
            colQuantity->Left = rowColor->Width - colQuantity->Width;
            quantity->Left = colQuantity->Left;
            colDescription->Width = colQuantity->Left - colDescription->Left;
            description->Width = colDescription->Width;
        }
    }
    // A template may carry the total footer either way; it shows exactly when there is one total to show.
    t.SetVisible(QStringLiteral("FooterTotalPrice"), content.ShowsTotalFooter());
    SetText(t, QStringLiteral("lblDatasheetSectionTitle"), content.DatasheetSectionTitle.trimmed());
    SetText(t, QStringLiteral("lblRuntimeEnergySectionTitle"), content.RuntimeEnergySectionTitle.trimmed());
    SetText(t, QStringLiteral("lblNoteSectionTitle"), content.NoteSectionTitle.trimmed());
    for (std::size_t i = 0; i < content.Notes.size(); ++i) {
        // Notes fill objects named lblNote_1, lblNote_2 and so on. Note objects past the number of
        // notes keep the template's own text.
        const QString name = QStringLiteral("lblNote_%1").arg(i + 1);
        SetText(t, name, content.Notes[i].trimmed());
        // A note left empty gives up its line.
        if (content.Notes[i].trimmed().isEmpty())
            SetNotPrintable(t, name);
    }
    SetText(t, QStringLiteral("lblNoteDataChange"), content.NoteDataChange.trimmed());
}

bool PrepareReport(const TReportTemplate& reportTemplate, const TReportContent& content,
                   TPreparedReport& prepared, QString* error) {
    // Works on a copy, so the caller's template stays unfilled and can be reused for other
    // content.
    TReportTemplate filled = reportTemplate;
    FillTemplateObjects(filled, content);
    TPreparedReport result;
    TLayout(filled, content, result).Run();
    if (result.Pages.empty()) {
        if (error)
            *error = QStringLiteral("the report has no pages");
        return false;
    }
    // The caller's prepared report is replaced only on success.
    prepared = std::move(result);
    return true;
}

bool PrepareReportFromFile(const QString& templateFile, const TReportContent& content,
                           TPreparedReport& prepared, QString* error) {
    TReportTemplate reportTemplate;
    // LoadFromFile reports its own failure through error.
    if (!reportTemplate.LoadFromFile(templateFile, error))
        return false;
    return PrepareReport(reportTemplate, content, prepared, error);
}

double MeasureTextHeight(const TReportObject& object, const QString& text, double width) {
    // Created once, on first use. A 1-pixel image serves only to carry the measuring resolution
    // for the font metrics.
    static QImage surface = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = static_cast<int>(kMeasureDpi / kMmPerInch * 1000.0 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    QFont font(object.FontFamily);
    font.setPointSizeF(object.FontSize);
    font.setBold(object.Bold);
    font.setItalic(object.Italic);
    // Without hinting, the measure does not depend on how the platform hints glyphs.
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font, &surface);
    // Millimetres become pixels at the measuring resolution; for example, 50 mm is about 1417 px.
    // Widths below 1 mm count as 1 mm. The large height leaves room for any wrapped text.
    const double widthPx = std::max(1.0, width) * kMeasureDpi / kMmPerInch;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, widthPx, 1e7),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    // The pixel height goes back to millimetres.
    return bounds.height() * kMmPerInch / kMeasureDpi;
}

} // namespace kvx

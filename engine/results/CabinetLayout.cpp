/*
 * Builds and draws the cabinet layout picture of a configuration. GatherCabinetLayout reads the
 * pictures and captions: the inverter cabinet first, then one entry per distinct battery-cabinet
 * identifier with its quantities summed. ComposeCabinetLayout takes the picture sizes from the
 * bitmaps and picks side-by-side or stacked placement from the shape of the first entry's picture.
 * It draws the pictures on a white 96-dpi canvas, copies the drawn rectangle as the thumbnail, and
 * only then draws the centred captions. CopyLayoutImageToBitmap crops the captioned canvas to the
 * same rectangle.
 */
#include "CabinetLayout.h"

#include "CabinetPicture.h"
#include "base/Format.h"
#include "base/ItemIds.h"
#include "skin/KitFont.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <string>

namespace kvx {

namespace {

constexpr std::int32_t kLayoutWidth = 710;
constexpr std::int32_t kLayoutHeight = 432;
constexpr std::int32_t kSideBySideGap = 44;
constexpr std::int32_t kStackedGap = 48;
constexpr std::int32_t kSideBySideCaptionGap = 10;
constexpr std::int32_t kStackedCaptionGap = 5;
constexpr std::int32_t kMargin = 5;
// The picture is drawn at 96 dots per inch whatever the screen says, so a 9 pt caption is 12 px high
// and the layout comes out the same on every machine and in the report.
constexpr int kDotsPerMeter = 3780;

QFont CaptionFont() {
    return KitFont(9, true);
}

QImage BlankLayout() {
    QImage image(kLayoutWidth, kLayoutHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(Qt::white);
    return image;
}

QString Caption(const TLanguages& languages, const char* id, std::int32_t quantity) {
    // The translation receives the quantity as its only argument.
    return QString::fromStdString(FormatText(languages.GetTranslation(id), {std::to_string(quantity)}));
}

// The drawn part of `image`; where it reaches beyond the picture it stays white.
QImage CopyPart(const QImage& image, const QRect& part) {
    // An empty rectangle gives a null image. The copy carries the same dots-per-meter as the
    // canvas, so both report the same resolution.
    if (part.isEmpty())
        return {};
    QImage copy(part.size(), QImage::Format_RGB32);
    copy.setDotsPerMeterX(kDotsPerMeter);
    copy.setDotsPerMeterY(kDotsPerMeter);
    copy.fill(Qt::white);
    QPainter painter(&copy);
    painter.drawImage(QPoint(0, 0), image, part);
    return copy;
}

void DrawPicture(QPainter& painter, const TCabinetLayout& entry) {
    if (!entry.Image.Bitmap.isNull())
        painter.drawImage(QPoint(entry.Image.Coordinates.X, entry.Image.Coordinates.Y), entry.Image.Bitmap);
}

// Places the pictures left to right with their bottoms aligned; returns the drawn part.
QRect ArrangeSideBySide(std::vector<TCabinetLayout>& entries, std::int32_t inverterQuantity,
                        std::int32_t captionHeight) {
    const auto n = static_cast<std::int32_t>(entries.size());
    std::int32_t h = 0;
    // Worked example with pictures 200x300 and 150x250 and a caption height of 15: w = 44 + 350 =
    // 394 and h = 300. t = 25, top = (432 - 325) / 2 = 53, baseline = 353 and firstLeft = 158. The
    // first picture goes at (158, 53) and the second at (402, 103), with both captions at y = 363.
    std::int32_t w = kSideBySideGap * (n - 1);
    for (const TCabinetLayout& entry : entries) {
        h = std::max(h, entry.ImageHeight);
        w += entry.ImageWidth;
    }
    // Caption room is reserved only when captions will be drawn, which matches the lone-cabinet
    // rule in ComposeCabinetLayout.
    const std::int32_t t = (n > 1 || inverterQuantity > 1) ? captionHeight + kSideBySideCaptionGap : 0;
    const std::int32_t top = (kLayoutHeight - (h + t)) / 2;
    const std::int32_t baseline = top + h;
    const std::int32_t firstLeft = (kLayoutWidth - w) / 2;
    std::int32_t left = firstLeft;
    for (TCabinetLayout& entry : entries) {
        entry.Image.Coordinates = {left, baseline - entry.ImageHeight};
        entry.Description.Coordinates = {left, baseline + kSideBySideCaptionGap};
        left += entry.ImageWidth + kSideBySideGap;
    }
    return QRect(QPoint(firstLeft - kMargin, top - kMargin), QSize(w + 2 * kMargin, h + t + 2 * kMargin));
}

// Places the pictures top to bottom, each centred; returns the drawn part.
QRect ArrangeStacked(std::vector<TCabinetLayout>& entries, std::int32_t inverterQuantity,
                     std::int32_t captionHeight) {
    std::int32_t wmax = 0;
    for (const TCabinetLayout& entry : entries)
        wmax = std::max(wmax, entry.ImageWidth);
    // front() needs at least one entry; ComposeCabinetLayout returns before this when there are
    // none.
    std::int32_t h = entries.front().ImageHeight;
    for (std::size_t i = 1; i < entries.size(); ++i)
        h += entries[i].ImageHeight + kStackedGap;
    // Captions between pictures sit inside the 48-pixel gap, so only the last picture's caption
    // adds height.
    if (entries.size() > 1 || inverterQuantity > 1)
        h += captionHeight + kStackedCaptionGap;

    std::int32_t top = (kLayoutHeight - h) / 2;
    // When the stack is taller than the canvas, it starts at the top and the rectangle covers the
    // full height. The lower pictures then reach past the bottom edge.
    if (top < 0) {
        top = 0;
        h = kLayoutHeight;
    }
    const std::int32_t firstTop = top;
    std::int32_t smallestLeft = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TCabinetLayout& entry = entries[i];
        if (i > 0)
            top += entries[i - 1].ImageHeight + kStackedGap;
        const std::int32_t left = (kLayoutWidth - entry.ImageWidth) / 2;
        entry.Image.Coordinates = {left, top};
        entry.Description.Coordinates = {left, top + entry.ImageHeight + kStackedCaptionGap};
        // Every picture is centred, so the widest one has the smallest left, and that left plus
        // wmax spans them all.
        smallestLeft = i == 0 ? left : std::min(smallestLeft, left);
    }
    return QRect(QPoint(smallestLeft - kMargin, firstTop - kMargin),
                 QSize(wmax + 2 * kMargin, h + 2 * kMargin));
}

} // namespace

std::vector<TCabinetLayout> GatherCabinetLayout(IProductData& data, const TSearchParameters& parameters,
                                                const TLanguages& languages, const TUps& ups) {
    std::vector<TCabinetLayout> entries;

    // The inverter cabinet always has its place, even without a picture.
    TCabinetLayout inverter;
    // The inverter entry is kept even when its bitmap is null, so the result always starts with
    // the inverter.
    inverter.Image.Bitmap = CabinetPicture(data, parameters, kInverterCabinetsTable, ups.InverterCabinet.ID);
    inverter.Description.Text = Caption(languages, "IDS_RESULTS_36", ups.InverterCabinet.Quantity);
    entries.push_back(std::move(inverter));

    if (ups.BatteryCabinets.TotalQuantity <= 0)
        return entries;

    struct TKind {
        std::int32_t ID;
        std::int32_t Qty;
    };
    std::vector<TKind> kinds;
    // Invalid identifiers and non-positive quantities are skipped, and repeated identifiers add up
    // in first-seen order. For example, (7, 2), (9, 1), (7, 3) become (7, 5), (9, 1).
    for (const TBatteryCabinetParent& parent : ups.BatteryCabinets.Parents) {
        if (!IsValidId(parent.ID) || parent.Quantity <= 0)
            continue;
        const auto found =
            std::find_if(kinds.begin(), kinds.end(), [&](const TKind& kind) { return kind.ID == parent.ID; });
        if (found != kinds.end())
            found->Qty += parent.Quantity;
        else
            kinds.push_back({parent.ID, parent.Quantity});
    }
    for (const TKind& kind : kinds) {
        QImage picture = CabinetPicture(data, parameters, kBatteryCabinetsTable, kind.ID);
        // A battery kind without a readable picture gets no entry at all, unlike the inverter.
        if (picture.isNull())
            continue;
        TCabinetLayout entry;
        entry.Image.Bitmap = std::move(picture);
        entry.Description.Text = Caption(languages, "IDS_RESULTS_37", kind.Qty);
        entries.push_back(std::move(entry));
    }
    return entries;
}

TComposedLayout ComposeCabinetLayout(std::vector<TCabinetLayout> entries, std::int32_t inverterQuantity) {
    TComposedLayout layout;
    layout.LayoutImage = BlankLayout();
    if (entries.empty())
        return layout;

    // The sizes are the pictures' own, whatever the entries said.
    for (TCabinetLayout& entry : entries) {
        // A null bitmap measures 0 x 0.
        entry.ImageWidth = entry.Image.Bitmap.width();
        entry.ImageHeight = entry.Image.Bitmap.height();
    }

    const QFont font = CaptionFont();
    // Measuring on the canvas uses its fixed 96 dpi, so the heights and widths match what the
    // painter draws.
    const QFontMetrics metrics(font, &layout.LayoutImage);
    const std::int32_t captionHeight = metrics.height();

    const TCabinetLayout& inverter = entries.front();
    // Only a picture taller than it is wide leads to side-by-side placement. A missing inverter
    // picture (0 x 0) leads to stacked placement.
    const bool sideBySide = inverter.ImageHeight > inverter.ImageWidth;
    layout.ExportImageCoordinates = sideBySide ? ArrangeSideBySide(entries, inverterQuantity, captionHeight)
                                               : ArrangeStacked(entries, inverterQuantity, captionHeight);
    // A lone cabinet needs no count.
    if (entries.size() == 1 && inverterQuantity == 1)
        entries.front().Description.Text.clear();

    QPainter painter(&layout.LayoutImage);
    for (const TCabinetLayout& entry : entries)
        DrawPicture(painter, entry);
    // The thumbnail is taken before the captions are drawn, so it shows the pictures only.
    layout.Thumbnail = CopyPart(layout.LayoutImage, layout.ExportImageCoordinates);

    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const TCabinetLayout& entry : entries) {
        const QString& text = entry.Description.Text;
        if (text.isEmpty())
            continue;
        const std::int32_t x =
            entry.Description.Coordinates.X + (entry.ImageWidth - metrics.horizontalAdvance(text)) / 2;
        painter.drawText(QPoint(x, entry.Description.Coordinates.Y + metrics.ascent()), text);
    }
    painter.end();

    layout.Entries = std::move(entries);
    return layout;
}

QImage CopyLayoutImageToBitmap(const TComposedLayout& layout) {
    return CopyPart(layout.LayoutImage, layout.ExportImageCoordinates);
}

} // namespace kvx

/*
 * Reads the XML report template into page, band and object records, checking each value as it
 * goes. LoadFromFile reads a size-bounded file and hands its bytes to LoadFromText. LoadFromText
 * parses them, requires a single <report> root, reads the font defaults, an optional page and
 * every band with its objects, and moves the result into *this only once all of it has been read.
 * The helpers read one attribute each: Number reports the attribute it could not read, while Flag
 * and Colour fall back silently. FindObject, FindBand and SetVisible look things up by exact name
 * in band order.
 */
#include "ReportTemplate.h"

#include "platform/OutsideFiles.h"

#include <QStringList>

#include <pugixml.hpp>

#include <cmath>
#include <cstring>

namespace kvx {

namespace {

// The error pointer may be null; the text is then dropped.
void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Only a missing attribute gives the fallback; a present but empty one gives an empty string.
QString Attr(const pugi::xml_node& node, const char* name, const QString& fallback = {}) {
    const pugi::xml_attribute a = node.attribute(name);
    return a ? QString::fromUtf8(a.value()) : fallback;
}

// A missing attribute leaves value as it was and succeeds, so callers preset defaults. Anything
// but a finite number within ±10000 fails and names the culprit in bad, e.g. "width of <text>".
bool Number(const pugi::xml_node& node, const char* name, double& value, QString& bad) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return true;
    bool ok = false;
    const double v = QString::fromUtf8(a.value()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < -10000.0 || v > 10000.0) {
        bad = QStringLiteral("%1 of <%2>").arg(QString::fromLatin1(name), QString::fromUtf8(node.name()));
        return false;
    }
    value = v;
    return true;
}

// Only "true", "1" or "yes" (trimmed, any case) count as true; any other present value, such as
// "on", is false rather than the fallback.
bool Flag(const pugi::xml_node& node, const char* name, bool fallback) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    const QString v = QString::fromUtf8(a.value()).trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes");
}

QColor Colour(const pugi::xml_node& node, const char* name, const QColor& fallback) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    // An unparseable colour falls back instead of failing the load.
    const QColor c = QColor::fromString(QString::fromUtf8(a.value()).trimmed());
    return c.isValid() ? c : fallback;
}

// One element at the top and nothing else but comments, processing instructions and a declaration;
// `beside` says what else there is otherwise.
bool HasSingleRoot(const pugi::xml_document& doc, QString& beside) {
    // The first element is counted, and a second one stops the scan at once. Top-level text or
    // CDATA makes the file no template.
    int elements = 0;
    for (const pugi::xml_node child : doc.children()) {
        switch (child.type()) {
        case pugi::node_element:
            if (++elements > 1) {
                beside = QStringLiteral("a second element <%1> follows the root")
                             .arg(QString::fromUtf8(child.name()));
                return false;
            }
            break;
        case pugi::node_comment:
        case pugi::node_pi:
        case pugi::node_declaration:
        case pugi::node_doctype:
            break;
        default:
            beside = QStringLiteral("text stands outside the root element");
            return false;
        }
    }
    // Only comments or a declaration, without any element, end up here.
    if (elements == 0) {
        beside = QStringLiteral("no <report> element");
        return false;
    }
    return true;
}

// Band kinds compare without regard to case; an unknown kind returns false and leaves kind
// unchanged.
bool BandKind(const QString& text, TReportBandKind& kind) {
    static const struct {
        const char* Name;
        TReportBandKind Kind;
    } kinds[] = {{"pageHeader", TReportBandKind::PageHeader}, {"title", TReportBandKind::Title},
                 {"header", TReportBandKind::Header},         {"data", TReportBandKind::Data},
                 {"footer", TReportBandKind::Footer},         {"summary", TReportBandKind::Summary},
                 {"pageFooter", TReportBandKind::PageFooter}};
    for (const auto& k : kinds) {
        if (text.compare(QLatin1String(k.Name), Qt::CaseInsensitive) == 0) {
            kind = k.Kind;
            return true;
        }
    }
    return false;
}

struct TFontDefaults {
    QString Family;
    double Size = 9.0;
};

// Object tags compare with case, unlike band kinds, so <Text> is an unknown object.
bool ReadObject(const pugi::xml_node& node, const TFontDefaults& fonts, TReportObject& object, QString& bad) {
    const char* tag = node.name();
    if (std::strcmp(tag, "text") == 0)
        object.Kind = TReportObjectKind::Text;
    else if (std::strcmp(tag, "picture") == 0)
        object.Kind = TReportObjectKind::Picture;
    else if (std::strcmp(tag, "line") == 0)
        object.Kind = TReportObjectKind::Line;
    else if (std::strcmp(tag, "chart") == 0)
        object.Kind = TReportObjectKind::Chart;
    else {
        bad = QStringLiteral("unknown object <%1>").arg(QString::fromUtf8(tag));
        return false;
    }
    object.Name = Attr(node, "name");
    object.FontFamily = Attr(node, "fontFamily", fonts.Family);
    // Preset before Number runs, so that an object without fontSize keeps the report's default.
    object.FontSize = fonts.Size;
    // The chain stops at the first unreadable attribute, so bad names that one.
    if (!Number(node, "left", object.Left, bad) || !Number(node, "top", object.Top, bad) ||
        !Number(node, "width", object.Width, bad) || !Number(node, "height", object.Height, bad) ||
        !Number(node, "fontSize", object.FontSize, bad) || !Number(node, "padding", object.Padding, bad) ||
        !Number(node, "frameWidth", object.Frame.Width, bad) ||
        !Number(node, "lineWidth", object.LineWidth, bad))
        return false;
    // A line may run left or up (width -20 draws leftward from Left); any other kind of object
    // must have a non-negative size.
    if (object.Kind != TReportObjectKind::Line && (object.Width < 0.0 || object.Height < 0.0)) {
        bad = QStringLiteral("negative size of \"%1\"").arg(object.Name);
        return false;
    }
    // This check also covers an inherited default. A root fontSize="0" passes Number but fails
    // here for every object that does not set its own size.
    if (object.FontSize <= 0.0 || object.FontSize > 200.0) {
        bad = QStringLiteral("font size of \"%1\"").arg(object.Name);
        return false;
    }
    object.Visible = Flag(node, "visible", true);
    object.Printable = Flag(node, "printable", true);
    object.Text = Attr(node, "text");
    object.Bold = Flag(node, "bold", false);
    object.Italic = Flag(node, "italic", false);
    object.Color = Colour(node, "color", QColor(0, 0, 0));
    object.Fill = Colour(node, "fill", QColor());
    object.WordWrap = Flag(node, "wordWrap", false);
    object.Stretch = Flag(node, "stretch", false);
    object.Shrink = Flag(node, "shrink", false);
    object.Frame.Color = Colour(node, "frameColor", QColor(0, 0, 0));

    // Any value that is not recognised becomes left for align and center for valign.
    const QString align = Attr(node, "align", QStringLiteral("left")).trimmed().toLower();
    object.HAlign = align == QLatin1String("right")    ? Qt::AlignRight
                    : align == QLatin1String("center") ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
    const QString valign = Attr(node, "valign", QStringLiteral("center")).trimmed().toLower();
    object.VAlign = valign == QLatin1String("top")      ? Qt::AlignTop
                    : valign == QLatin1String("bottom") ? Qt::AlignBottom
                                                        : Qt::AlignVCenter;
    // The frame lists sides separated by commas, and "all" sets all four. With "left, bottom",
    // only Left and Bottom are set. Unknown words are ignored, and because the sides are ORed in,
    // repeating a side does no harm.
    const QStringList sides = Attr(node, "frame").toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& side : sides) {
        const QString s = side.trimmed();
        object.Frame.Left |= s == QLatin1String("left") || s == QLatin1String("all");
        object.Frame.Top |= s == QLatin1String("top") || s == QLatin1String("all");
        object.Frame.Right |= s == QLatin1String("right") || s == QLatin1String("all");
        object.Frame.Bottom |= s == QLatin1String("bottom") || s == QLatin1String("all");
    }
    return true;
}

} // namespace

bool TReportTemplate::LoadFromFile(const QString& fileName, QString* error) {
    QByteArray xml;
    // ReadBoundedFile refuses files above MaxFileSize; its reason is turned into text as local
    // 8-bit.
    if (const TFileRead read = ReadBoundedFile(fileName, MaxFileSize, xml); !read) {
        SetError(error, QStringLiteral("the report template %1 cannot be read: %2")
                            .arg(fileName, QString::fromLocal8Bit(read.Reason)));
        return false;
    }
    QString reason;
    // The reasons nest, e.g. "…is not valid: band "x": unknown object <box>".
    if (!LoadFromText(xml, &reason)) {
        SetError(error, QStringLiteral("the report template %1 is not valid: %2").arg(fileName, reason));
        return false;
    }
    return true;
}

bool TReportTemplate::LoadFromText(const QByteArray& xml, QString* error) {
    pugi::xml_document doc;
    // Parsed as a fragment, so that text or a second element beside the root shows instead of being
    // dropped unseen; a file with either is no template.
    const pugi::xml_parse_result parsed = doc.load_buffer(
        xml.constData(), static_cast<std::size_t>(xml.size()), pugi::parse_default | pugi::parse_fragment);
    // parsed.offset is a byte offset into the buffer.
    if (!parsed) {
        SetError(error, QStringLiteral("%1 at offset %2")
                            .arg(QString::fromUtf8(parsed.description()))
                            .arg(parsed.offset));
        return false;
    }
    if (QString beside; !HasSingleRoot(doc, beside)) {
        SetError(error, beside);
        return false;
    }
    // HasSingleRoot has allowed just one element, so a root with another name fails here.
    const pugi::xml_node root = doc.child("report");
    if (!root) {
        SetError(error, QStringLiteral("no <report> element"));
        return false;
    }

    // The template is built in a separate object, so any failure below leaves *this as it was.
    TReportTemplate loaded;
    TFontDefaults fonts;
    fonts.Family = Attr(root, "fontFamily", QStringLiteral("Liberation Sans"));
    QString bad;
    // Here the range is only Number's; the object check at 220 rejects an unusable default later.
    if (!Number(root, "fontSize", fonts.Size, bad)) {
        SetError(error, QStringLiteral("unreadable %1").arg(bad));
        return false;
    }

    const pugi::xml_node page = root.child("page");
    // Without <page>, the A4 defaults of TReportPage stay. Only the first <page> is read.
    if (page) {
        TReportPage& p = loaded.Page;
        if (!Number(page, "width", p.Width, bad) || !Number(page, "height", p.Height, bad) ||
            !Number(page, "left", p.LeftMargin, bad) || !Number(page, "top", p.TopMargin, bad) ||
            !Number(page, "right", p.RightMargin, bad) || !Number(page, "bottom", p.BottomMargin, bad)) {
            SetError(error, QStringLiteral("unreadable %1").arg(bad));
            return false;
        }
        // With width 210 and margins of 15 and 15, there are 180 mm of content. With height 297,
        // top 12 and bottom 14, there are 271 mm. A width of 60 with margins of 25 and 25 leaves
        // 10 mm and fails.
        if (p.Width < 50.0 || p.Height < 50.0 || p.LeftMargin < 0.0 || p.TopMargin < 0.0 ||
            p.RightMargin < 0.0 || p.BottomMargin < 0.0 || p.ContentWidth() < 20.0 ||
            p.ContentBottom() - p.TopMargin < 20.0) {
            SetError(error, QStringLiteral("the page and its margins leave no room"));
            return false;
        }
    }

    // Bands are kept in document order, which is the order the layout reads them. Other elements,
    // apart from <page>, are ignored.
    for (const pugi::xml_node bandNode : root.children("band")) {
        TReportBand band;
        band.Name = Attr(bandNode, "name");
        if (!BandKind(Attr(bandNode, "kind"), band.Kind)) {
            SetError(error, QStringLiteral("band \"%1\" has no known kind").arg(band.Name));
            return false;
        }
        band.Source = Attr(bandNode, "source");
        // A band without a height keeps 0.0 and passes the check.
        if (!Number(bandNode, "height", band.Height, bad) || band.Height < 0.0) {
            SetError(error, QStringLiteral("unreadable height of band \"%1\"").arg(band.Name));
            return false;
        }
        band.Visible = Flag(bandNode, "visible", true);
        band.RepeatOnNewPage = Flag(bandNode, "repeatOnNewPage", false);
        band.KeepWithNext = Flag(bandNode, "keepWithNext", false);
        // Comments and text inside a band are skipped, but any unknown element fails ReadObject.
        for (const pugi::xml_node objectNode : bandNode.children()) {
            if (objectNode.type() != pugi::node_element)
                continue;
            TReportObject object;
            if (!ReadObject(objectNode, fonts, object, bad)) {
                SetError(error, QStringLiteral("band \"%1\": %2").arg(band.Name, bad));
                return false;
            }
            band.Objects.push_back(std::move(object));
        }
        loaded.Bands.push_back(std::move(band));
    }
    // A template without bands is refused even when page and root are valid.
    if (loaded.Bands.empty()) {
        SetError(error, QStringLiteral("no bands"));
        return false;
    }
    *this = std::move(loaded);
    return true;
}

// The first match in band order, then in object order, wins; later objects with the same name are
// never found.
TReportObject* TReportTemplate::FindObject(const QString& name) {
    for (TReportBand& band : Bands)
        for (TReportObject& object : band.Objects)
            if (object.Name == name)
                return &object;
    return nullptr;
}

// The const overload reuses the mutable search through const_cast and hands back only a const
// pointer.
const TReportObject* TReportTemplate::FindObject(const QString& name) const {
    return const_cast<TReportTemplate*>(this)->FindObject(name);
}

TReportBand* TReportTemplate::FindBand(const QString& name) {
    for (TReportBand& band : Bands)
        if (band.Name == name)
            return &band;
    return nullptr;
}

// Bands are searched first, so a name shared by a band and an object changes only the band.
bool TReportTemplate::SetVisible(const QString& name, bool visible) {
    if (TReportBand* band = FindBand(name)) {
        band->Visible = visible;
        return true;
    }
    if (TReportObject* object = FindObject(name)) {
        object->Visible = visible;
        return true;
    }
    return false;
}

} // namespace kvx

#include "skin/Skin.h"

#include "base/FileAccess.h"
#include "ini/IniFile.h"
#include "platform/OutsideFiles.h"
#include "skin/FontInheritance.h"
#include "skin/KitFont.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <QtWidgets/qdrawutil.h>

#include <algorithm>
#include <array>
#include <optional>

namespace kvx {

namespace {

constexpr char kIndexFile[] = "Skin.ini";
// The largest style sheet or image a skin may have: a skin's files are small pictures and a page of text.
constexpr std::size_t kMaxSkinFileSize = 4 * 1024 * 1024;
constexpr char kFolderPlaceholder[] = "@SKIN@";
// Kept on the QApplication so that every copy of the kit in the process sees which skin is active.
constexpr char kActiveFolderProperty[] = "kvxActiveSkinFolder";
constexpr char kSectionProperty[] = "skinSection";
constexpr char kUseSkinColourProperty[] = "useSkinColour";

// The sections the kit paints itself; the style sheet covers the others.
constexpr std::array<const char*, 3> kPaintedSections = {SkinSections::ColumnHeader, SkinSections::RowHeader,
                                                         SkinSections::Selection};
constexpr std::array<const char*, 9> kGlobalImages = {"RADIOUNCHECKED", "RADIOCHECKED", "BOXUNCHECKED",
                                                      "BOXCHECKED",     "BOXGRAYED",    "MSGINFORMATION",
                                                      "MSGQUESTION",    "MSGWARNING",   "MSGERROR"};

// The palette roles a skin may set in its [Palette] section.
struct TPaletteRole {
    const char* Key;
    QPalette::ColorRole Role;
};
constexpr std::array<TPaletteRole, 14> kPaletteRoles = {{
    {"Window", QPalette::Window},
    {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},
    {"AlternateBase", QPalette::AlternateBase},
    {"Text", QPalette::Text},
    {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Light", QPalette::Light},
    {"Mid", QPalette::Mid},
    {"Dark", QPalette::Dark},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"Link", QPalette::Link},
}};

std::string FileName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QStringList Items(const std::optional<std::string>& value) {
    QStringList items;
    if (!value)
        return items;
    for (const QString& item : QString::fromStdString(*value).split(QLatin1Char(',')))
        items.append(item.trimmed());
    return items;
}

int ToInt(const QStringList& items, int index, int fallback) {
    if (index >= items.size())
        return fallback;
    bool ok = false;
    const int value = items[index].toInt(&ok);
    return ok ? value : fallback;
}

QColor ReadColour(const TIniFile& ini, const char* key, const QColor& fallback) {
    const auto value = ini.Get("Skin", key);
    if (!value)
        return fallback;
    const QColor colour = QColor::fromString(QString::fromStdString(*value).trimmed());
    return colour.isValid() ? colour : fallback;
}

QImage ReadImage(const QDir& folder, const QString& file) {
    QByteArray bytes;
    if (file.isEmpty() || !ReadBoundedFile(folder.filePath(file), kMaxSkinFileSize, bytes))
        return {};
    return QImage::fromData(bytes);
}

// "images/box.png" -> "images/box@2x.png", the toolkit's own naming of pictures `density` times as dense.
QString DenseName(const QString& file, int density = 2) {
    const qsizetype slash = file.lastIndexOf(u'/');
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype at = dot > slash ? dot : file.size();
    return file.left(at) + QStringLiteral("@%1x").arg(density) + file.mid(at);
}

// The densest picture the toolkit looks for beside one a style sheet names.
constexpr int kDensestPicture = 9;

// The twice-dense version of `file`, whose 1x picture is `image`: null when there is none or it is not
// exactly twice the size, as a missing one is.
QImage ReadDenseImage(const QDir& folder, const QString& file, const QImage& image) {
    if (file.isEmpty() || image.isNull())
        return {};
    QImage result = ReadImage(folder, DenseName(file));
    if (result.size() != image.size() * 2)
        return {};
    result.setDevicePixelRatio(2);
    return result;
}

// Frame `index` of `frames` side by side in `image`, with the transparency of `mask` (or magenta).
QImage CutFrame(const QImage& image, const QImage& mask, int frames, int index) {
    const int width = image.width() / frames;
    const QRect source(index * width, 0, width, image.height());
    // Image and mask are combined pixel for pixel: with their ratio kept, the toolkit would fit the mask
    // in device-independent pixels.
    QImage result = image.copy(source).convertToFormat(QImage::Format_ARGB32);
    result.setDevicePixelRatio(1);
    if (!mask.isNull()) {
        QImage alpha = mask.copy(source).convertToFormat(QImage::Format_Grayscale8);
        alpha.setDevicePixelRatio(1);
        result.setAlphaChannel(alpha);
    } else {
        for (int y = 0; y < result.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x) {
                if ((line[x] & 0x00ffffffu) == 0x00ff00ffu)
                    line[x] = 0;
            }
        }
    }
    result = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

bool IsReadableSkinFile(const QString& file) {
    return FileKindOf(FileSystemPath(file)) == TFileKind::Regular &&
           QFileInfo(file).size() <= qint64(kMaxSkinFileSize);
}

// The toolkit reads the images a style sheet names itself, whenever it paints, and on a dense screen the
// denser pictures beside them ("name@2x.png") too; a name that does not lead to a regular file within the
// size of a skin's file would block or never end there, so it is replaced by "none" and that image left
// out, as the kit's own images are. A denser picture cannot be left out alone, as the toolkit finds it
// by itself: one that is not a readable file leaves its whole image out.
QString WithReadableImages(const QString& sheet) {
    static const QRegularExpression url(QStringLiteral(R"re(url\(\s*(["']?)([^"')]*)\1\s*\))re"));
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : url.globalMatch(sheet)) {
        const QString file = match.captured(2).trimmed();
        // Images compiled into the program (":/...") are the program's own.
        bool readable = file.startsWith(u':') || IsReadableSkinFile(file);
        for (int density = 2; readable && !file.startsWith(u':') && density <= kDensestPicture; ++density) {
            const QString dense = DenseName(file, density);
            readable = FileKindOf(FileSystemPath(dense)) == TFileKind::Missing || IsReadableSkinFile(dense);
        }
        result += sheet.mid(last, match.capturedStart() - last);
        result += readable ? match.captured(0) : QStringLiteral("none");
        last = match.capturedEnd();
    }
    return result + sheet.mid(last);
}

struct TSkinState {
    QString Folder;              // the folder of `Skin`, as this copy of the kit last saw it
    std::unique_ptr<TSkin> Skin; // nullptr: no active skin
    std::optional<QString> OriginalStyle;
    std::optional<QPalette> OriginalPalette;
    std::optional<QFont> OriginalFont;
};

TSkinState& State() {
    static TSkinState state;
    return state;
}

QString SharedActiveFolder() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app ? app->property(kActiveFolderProperty).toString() : QString();
}

void SetSharedActiveFolder(const QString& folder) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(kActiveFolderProperty, folder);
}

void Repolish(QWidget* widget) {
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

QSize TSkinImage::FrameSize() const {
    if (Image.isNull() || Frames < 1)
        return {};
    return {Image.width() / Frames, Image.height()};
}

QImage TSkinImage::Frame(int index, qreal devicePixelRatio) const {
    if (FrameSize().isEmpty())
        return {};
    const int frame = std::clamp(index, 0, Frames - 1);
    if (devicePixelRatio > 1 && !Image2x.isNull())
        return CutFrame(Image2x, Mask2x, Frames, frame);
    return CutFrame(Image, Mask, Frames, frame);
}

std::unique_ptr<TSkin> TSkin::Load(const QString& skinFolder, QString* error) {
    auto fail = [error](const QString& reason) -> std::unique_ptr<TSkin> {
        if (error)
            *error = reason;
        return nullptr;
    };
    const QDir folder(skinFolder);
    TIniFile ini;
    if (!ini.Load(FileName(folder.filePath(kIndexFile))))
        return fail(QStringLiteral("no skin index in %1").arg(skinFolder));

    const QString sheetName = QString::fromStdString(ini.GetString("Skin", "StyleSheet", "")).trimmed();
    QByteArray sheet;
    if (sheetName.isEmpty())
        return fail(QStringLiteral("no style sheet in %1").arg(skinFolder));
    if (const TFileRead read = ReadBoundedFile(folder.filePath(sheetName), kMaxSkinFileSize, sheet); !read)
        return fail(QStringLiteral("the style sheet %1 cannot be read: %2")
                        .arg(folder.filePath(sheetName), QString::fromLocal8Bit(read.Reason)));

    auto skin = std::make_unique<TSkin>();
    skin->folder_ = folder.absolutePath();
    skin->name_ = folder.dirName();
    skin->styleSheet_ = WithReadableImages(
        QString::fromUtf8(sheet).replace(QLatin1String(kFolderPlaceholder), skin->folder_));
    skin->editFontColour_ = ReadColour(ini, "EditFontColour", Qt::black);
    skin->highlightFontColour_ = ReadColour(ini, "HighlightFontColour", Qt::white);
    skin->labelFontColour_ = ReadColour(ini, "LabelFontColour", Qt::black);
    for (const TPaletteRole& role : kPaletteRoles) {
        const auto value = ini.Get("Palette", role.Key);
        const QColor colour = value ? QColor::fromString(QString::fromStdString(*value).trimmed()) : QColor();
        if (colour.isValid())
            skin->paletteColours_.append({role.Role, colour});
    }

    for (const char* name : kPaintedSections) {
        const QStringList items = Items(ini.Get("Sections", name));
        const QImage image = ReadImage(folder, items.value(0));
        if (image.isNull())
            continue;
        auto border = [&](int index, int extent) {
            return std::clamp(ToInt(items, index, 0), 0, extent / 2);
        };
        const QMargins borders(border(1, image.width()), border(2, image.height()), border(3, image.width()),
                               border(4, image.height()));
        skin->sections_.insert(QString::fromLatin1(name),
                               TSection{image, ReadDenseImage(folder, items.value(0), image), borders});
    }

    for (const char* name : kGlobalImages) {
        const QStringList items = Items(ini.Get(SkinSections::GlobalInfo, name));
        TSkinImage image;
        image.Image = ReadImage(folder, items.value(0));
        image.Frames = std::max(1, ToInt(items, 1, 1));
        if (items.size() > 2) {
            image.Mask = ReadImage(folder, items[2]);
            // A mask that does not fit leaves the transparency unknown: such an image is left out.
            if (image.Mask.size() != image.Image.size())
                continue;
        }
        if (image.FrameSize().isEmpty())
            continue;
        // Frames cut at twice the density must fall on whole pixels of the 1x image too, and a dense image
        // whose mask is missing or does not fit has no known transparency: then the 1x image serves alone.
        if (image.Image.width() % image.Frames == 0) {
            image.Image2x = ReadDenseImage(folder, items.value(0), image.Image);
            if (!image.Mask.isNull() && !image.Image2x.isNull()) {
                image.Mask2x = ReadDenseImage(folder, items[2], image.Mask);
                if (image.Mask2x.isNull())
                    image.Image2x = QImage();
            }
        }
        skin->globalInfo_.insert(QString::fromLatin1(name), image);
    }
    return skin;
}

QPalette TSkin::Palette(const QPalette& base) const {
    QPalette palette = base;
    for (const auto& [role, colour] : paletteColours_)
        palette.setColor(QPalette::All, role, colour);
    return palette;
}

bool TSkin::HasSection(const QString& section) const {
    return sections_.contains(section.toUpper());
}

bool TSkin::PaintSection(QPainter& painter, const QString& section, const QRect& rect) const {
    const auto found = sections_.constFind(section.toUpper());
    if (found == sections_.constEnd())
        return false;
    if (rect.isEmpty())
        return true;
    const QPaintDevice* device = painter.device();
    const bool dense = device && device->devicePixelRatio() > 1 && !found->Image2x.isNull();
    const QImage& image = dense ? found->Image2x : found->Image;
    // The borders are the index's pixels; within a twice-dense picture they cover twice as many.
    const int ratio = dense ? 2 : 1;
    qDrawBorderPixmap(&painter, rect, found->Borders, QPixmap::fromImage(image), image.rect(),
                      found->Borders * ratio, QTileRules());
    return true;
}

const TSkinImage* TSkin::GlobalImage(const QString& name) const {
    const auto found = globalInfo_.constFind(name.toUpper());
    return found == globalInfo_.constEnd() ? nullptr : &*found;
}

bool SelectSkin(const QString& programRoot) {
    auto skin = TSkin::Load(QDir(programRoot).filePath(QStringLiteral("Skins/Arvenor")));
    if (!skin) {
        DeactivateSkin();
        return false;
    }
    return ActivateSkin(std::move(skin));
}

bool ActivateSkin(std::unique_ptr<TSkin> skin) {
    if (!skin) {
        DeactivateSkin();
        return false;
    }
    TSkinState& state = State();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (!state.OriginalStyle) {
            state.OriginalStyle = QApplication::style()->name();
            state.OriginalPalette = QApplication::palette();
            state.OriginalFont = QApplication::font();
        }
        // The forms set the kit's font themselves; this gives it to what the toolkit builds on its own
        // (message and input boxes, menus, file and print dialogs, tool tips), so they do not look like
        // another program's.
        QApplication::setFont(KitFont(8, false));
        // One base style under the style sheet, so that the skin looks the same on every platform.
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
        QApplication::setPalette(skin->Palette(QApplication::style()->standardPalette()));
        app->setStyleSheet(skin->StyleSheet());
        StartFontInheritance();
    }
    state.Folder = skin->Folder();
    state.Skin = std::move(skin);
    SetSharedActiveFolder(state.Folder);
    return true;
}

void DeactivateSkin() {
    TSkinState& state = State();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setStyleSheet(QString());
        StopFontInheritance();
        if (state.OriginalStyle) {
            QApplication::setStyle(*state.OriginalStyle);
            QApplication::setPalette(*state.OriginalPalette);
            QApplication::setFont(*state.OriginalFont);
            state.OriginalStyle.reset();
            state.OriginalPalette.reset();
            state.OriginalFont.reset();
        }
    }
    state.Folder.clear();
    state.Skin.reset();
    SetSharedActiveFolder(QString());
}

const TSkin* ActiveSkin() {
    TSkinState& state = State();
    const QString shared = SharedActiveFolder();
    if (shared != state.Folder) {
        // Another copy of the kit (the launcher's, seen from the engine) changed the skin: read the same.
        state.Folder = shared;
        state.Skin = shared.isEmpty() ? nullptr : TSkin::Load(shared);
    }
    return state.Skin.get();
}

void SetSkinSection(QWidget* widget, const QString& section) {
    if (!widget)
        return;
    widget->setAttribute(Qt::WA_StyledBackground, !section.isEmpty());
    widget->setProperty(kSectionProperty, section.isEmpty() ? QVariant() : QVariant(section));
    Repolish(widget);
}

QString SkinSection(const QWidget* widget) {
    return widget ? widget->property(kSectionProperty).toString() : QString();
}

void SetSkinMessageIcon(QMessageBox& box) {
    // The size the picture is shown at, in logical pixels; the skin draws it larger, so that it stays
    // sharp on a screen of any scale.
    constexpr int kShownSize = 32;
    const char* name = nullptr;
    switch (box.icon()) {
    case QMessageBox::Information:
        name = SkinSections::MessageInformation;
        break;
    case QMessageBox::Question:
        name = SkinSections::MessageQuestion;
        break;
    case QMessageBox::Warning:
        name = SkinSections::MessageWarning;
        break;
    case QMessageBox::Critical:
        name = SkinSections::MessageError;
        break;
    default:
        return;
    }
    const TSkin* skin = ActiveSkin();
    const TSkinImage* image = skin != nullptr ? skin->GlobalImage(QString::fromLatin1(name)) : nullptr;
    if (image == nullptr)
        return;
    QPixmap picture = QPixmap::fromImage(image->Frame(0));
    picture.setDevicePixelRatio(static_cast<qreal>(std::max(picture.width(), kShownSize)) / kShownSize);
    box.setIconPixmap(picture);
}

void SetUseSkinColour(QWidget* label, bool use) {
    if (!label)
        return;
    label->setProperty(kUseSkinColourProperty, use);
    Repolish(label);
}

bool UsesSkinColour(const QWidget* label) {
    return label && label->property(kUseSkinColourProperty).toBool();
}

} // namespace kvx

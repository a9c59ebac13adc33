#pragma once
// The program's skin: a Qt style sheet plus images, read from "Skins/<name>/" of the program folder.
// Widgets take part in the skin through the dynamic property "skinSection", which the style sheet
// selects (QWidget[skinSection="SECTION_PANEL_TITLE"] {...}). Launcher and engine share one QApplication,
// so one active skin serves both; without an active skin every widget keeps the system's look. The
// launcher and the engine each link this kit: the active skin's folder is kept on the QApplication, and
// each side reads the same skin from it.
//
// A skin folder holds "Skin.ini", the style sheet and the images it names:
//
//   [Skin]
//   StyleSheet=Arvenor.qss        ; "@SKIN@" in the text stands for the skin folder (image urls)
//   EditFontColour=#1b2733        ; text of grid cells and edits
//   HighlightFontColour=#ffffff   ; text on a selection
//   LabelFontColour=#41566b       ; labels that take the skin's colour
//
//   [Palette]                     ; the application palette's colours the skin changes (Window,
//   Window=#f4f6f8                ; WindowText, Base, AlternateBase, Text, Button, ButtonText,
//                                 ; Highlight, HighlightedText, Light, Mid, Dark, ToolTipBase, Link)
//
//   [Sections]                    ; sections painted into rectangles, stretched around fixed borders:
//   COLHEADER_FOR_TABLE=colheader.png, 2, 2, 2, 3     ; image, left, top, right, bottom border
//
//   [GLOBALINFO]                  ; images of one to three frames side by side, frame 0 first:
//   BOXCHECKED=box-checked.png, 3, box-checked-mask.png   ; image, frames[, mask]
//   MSGWARNING=message/warning.png, 1   ; a message box's picture, drawn at twice its 32 px
//
// A mask has the image's size and gives each pixel's opacity by its grey level (black transparent,
// white opaque); an image without a mask shows magenta (#ff00ff) as transparent. Beside each image (and
// mask) of [Sections] and [GLOBALINFO] may lie the same at twice the density, "name@2x.png" for
// "name.png": painted on screens of a device pixel ratio above 1, with borders and frames still counted
// in the index's pixels. One that is not exactly twice the size is left out, and the other is painted. Only
// regular files are read, each up to a few megabytes. A section or image that cannot be read is left out, and
// so is an image the style sheet names (its url becomes "none"); a skin without its index or its style sheet
// cannot be activated.

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMargins>
#include <QPalette>
#include <QString>

#include <memory>
#include <utility>

class QMessageBox;
class QPainter;
class QRect;
class QWidget;

namespace kvx {

// The names that the panels, dialogs and table drawing use.
namespace SkinSections {
inline constexpr char SectionPanel[] = "SECTION_PANEL";
inline constexpr char SectionPanelTitle[] = "SECTION_PANEL_TITLE";
inline constexpr char CommandPanel[] = "COMMAND_PANEL";
inline constexpr char PanelLow[] = "PANEL_LOW";
inline constexpr char ButtonOk[] = "BUTTON_OK";
inline constexpr char ColumnHeader[] = "COLHEADER_FOR_TABLE";
inline constexpr char RowHeader[] = "ROWHEADER_FOR_TABLE";
inline constexpr char Selection[] = "SELECTION_FOR_TABLE";
inline constexpr char GlobalInfo[] = "GLOBALINFO";
// The GLOBALINFO pictures of the message boxes.
inline constexpr char MessageInformation[] = "MSGINFORMATION";
inline constexpr char MessageQuestion[] = "MSGQUESTION";
inline constexpr char MessageWarning[] = "MSGWARNING";
inline constexpr char MessageError[] = "MSGERROR";
} // namespace SkinSections

// A GLOBALINFO image: its frames side by side, all of one width.
struct TSkinImage {
    QImage Image;
    int Frames = 1;
    QImage Mask; // null: magenta is transparent
    // The same frames at twice the density (device pixel ratio 2), each with its mask where Image has
    // one; null when the skin has none.
    QImage Image2x;
    QImage Mask2x;

    // In device-independent pixels, whichever density is painted.
    QSize FrameSize() const;
    // Frame `index` (clamped to the frames there are) as a 32-bit image with its transparency applied, for
    // a device of `devicePixelRatio`: above 1 the twice-dense frame where there is one.
    QImage Frame(int index, qreal devicePixelRatio = 1) const;
};

class TSkin {
public:
    // Reads the skin of `skinFolder` (".../Skins/Arvenor"); nullptr, with the reason in `error`, when its
    // index or style sheet is missing or unreadable.
    static std::unique_ptr<TSkin> Load(const QString& skinFolder, QString* error = nullptr);

    const QString& Name() const { return name_; }
    const QString& Folder() const { return folder_; }
    // The style sheet with the skin folder filled in.
    const QString& StyleSheet() const { return styleSheet_; }

    QColor EditFontColour() const { return editFontColour_; }
    QColor HighlightFontColour() const { return highlightFontColour_; }
    QColor LabelFontColour() const { return labelFontColour_; }
    // `base` with the skin's palette colours.
    QPalette Palette(const QPalette& base) const;

    // Whether the skin has a painted section of that name (names compare without regard to case).
    bool HasSection(const QString& section) const;
    // Paints the section stretched into `rect`, at twice the density where the painter's device has a
    // ratio above 1 and the skin has it; false (nothing painted) when the skin lacks the section.
    bool PaintSection(QPainter& painter, const QString& section, const QRect& rect) const;
    // A GLOBALINFO image, or nullptr when the skin lacks it.
    const TSkinImage* GlobalImage(const QString& name) const;

private:
    struct TSection {
        QImage Image;
        QImage Image2x; // device pixel ratio 2, or null
        QMargins Borders;
    };
    QString name_;
    QString folder_;
    QString styleSheet_;
    QColor editFontColour_{Qt::black};
    QColor highlightFontColour_{Qt::white};
    QColor labelFontColour_{Qt::black};
    QList<std::pair<QPalette::ColorRole, QColor>> paletteColours_;
    QMap<QString, TSection> sections_;     // upper-case names
    QMap<QString, TSkinImage> globalInfo_; // upper-case names
};

// Activates the skin "Arvenor" of "<programRoot>/Skins/". Errors are not reported to the user: the
// program then runs unskinned. True when the skin is active.
bool SelectSkin(const QString& programRoot);
// Makes `skin` the active skin (nullptr: none) and applies its style sheet, its palette and the kit's font
// to the application; deactivating gives the application its own back.
bool ActivateSkin(std::unique_ptr<TSkin> skin);
void DeactivateSkin();
// The active skin, or nullptr.
const TSkin* ActiveSkin();

// Puts the widget into a skin section (an empty name takes it out) and lets the style sheet see it.
void SetSkinSection(QWidget* widget, const QString& section);
QString SkinSection(const QWidget* widget);
// Gives a message box the active skin's picture for its icon (set the icon first); without a skin, or a
// skin without that picture, the box keeps the toolkit's.
void SetSkinMessageIcon(QMessageBox& box);

// Lets a label take the skin's label colour (the dynamic property "useSkinColour").
void SetUseSkinColour(QWidget* label, bool use);
bool UsesSkinColour(const QWidget* label);

} // namespace kvx

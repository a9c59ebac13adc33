#pragma once
// The pictures of the skin "Arvenor", drawn in code: check marks and radio buttons in their states, the
// grid's header and selection sections, and the arrows of combo and spin boxes.

#include <QImage>
#include <QString>

#include <vector>

namespace kvxskin {

enum class Mark { Clear, Ticked, Mixed };
enum class State { Normal, Hot, Pressed, Disabled };

// A check box or radio button of 16 x 16 logical pixels at `scale`, on a transparent background.
QImage CheckBox(Mark mark, State state, int scale);
QImage RadioButton(bool on, State state, int scale);

// Frames side by side, for the skin's multi-frame images.
QImage Strip(const std::vector<QImage>& frames);
// The two ways a skin image keeps its transparency: a separate mask (grey level = opacity; the image
// itself opaque) or magenta where the image is transparent.
QImage OpaqueForMask(const QImage& image);
QImage MaskOf(const QImage& image);
QImage MagentaBackground(const QImage& image);

// The grid's sections at `scale`; their borders keep to whole logical pixels.
QImage ColumnHeader(int scale);
QImage RowHeader(int scale);
QImage Selection(int scale);

// A chevron for drop-down and spin buttons (`up` or down), `enabled` or greyed.
QImage Arrow(bool up, bool enabled, int scale);

// The picture of a message box of 32 x 32 logical pixels at `scale`, on a transparent background, drawn
// in the skin's colours rather than the toolkit's.
enum class MessageIcon { Information, Question, Warning, Error };
QImage MessageBoxIcon(MessageIcon icon, int scale);

} // namespace kvxskin

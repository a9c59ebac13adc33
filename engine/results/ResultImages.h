#pragma once
// The small pictures of the result dialogs, drawn in code in the skin's colours: the state pictures of
// the customisation dialog's option buttons and the magnifying-glass cursor over a zoomable picture.

#include <QCursor>
#include <QPixmap>
#include <QString>

namespace kvx {

// The three states an option button shows: not available (a grey cross), chosen (a green tick) and
// available to add (a blue plus).
enum class TResultImage { riNo, riOk, riAdd };

// The picture's name as the dialogs know it: "Img_No", "Img_Ok", "Img_Add".
QString ResultImageName(TResultImage image);
// The picture, ResultImageSize square, drawn for a screen of device pixel ratio `ratio` so that it stays
// sharp there.
QPixmap ResultImagePixmap(TResultImage image, qreal ratio = 1.0);
inline constexpr int ResultImageSize = 24;

// "Cur_Magnify": a magnifying glass whose hot spot is the centre of its lens.
QCursor MagnifyCursor();

} // namespace kvx

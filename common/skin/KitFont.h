#pragma once
// The kit's fonts are set on each panel and label in full, so that nothing of the parent's font shows
// through.

#include <QFont>

namespace kvx {

inline QFont KitFont(int pointSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace kvx

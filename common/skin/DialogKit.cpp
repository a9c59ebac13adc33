/*
 * Builders that name each new dialog control through Named and give it the settings the dialogs
 * share.
 */
#include "skin/DialogKit.h"

#include <QSpinBox>

namespace kvx {

QFont SmallDialogFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

// An empty title leaves the header as the panel makes it.
TSectionPanelEx* Section(QWidget* parent, const char* name, const QString& title) {
    auto* panel = Named(new TSectionPanelEx(parent), name);
    if (!title.isEmpty()) {
        panel->SetTitle(title);
    }
    return panel;
}

QSpinBox* SpinEdit(QWidget* parent, const char* name, int low, int high, int width) {
    auto* edit = Named(new QSpinBox(parent), name);
    edit->setRange(low, high);
    // A width of 0 or less, such as kWidthFromLayout, leaves the entry's width to its layout.
    if (width > 0) {
        edit->setFixedWidth(width);
    }
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace kvx

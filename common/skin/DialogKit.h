#pragma once
// The small builders every dialog of the engine makes its controls with, so that a control's name, a
// section's title and a number entry come out the same in each of them.

#include "skin/MireltaComponents.h"

#include <QFont>
#include <QString>

class QSpinBox;
class QWidget;

namespace kvx {

// The width of a number entry that sits beside its label rather than filling a row.
inline constexpr int kSpinEditWidth = 60;
// The width of a number entry that fills its row.
inline constexpr int kWidthFromLayout = 0;

// Gives `control` the object name tests and scripts find it by, and an accessible name when the control
// has no visible text of its own to be read out.
template <class TControl>
TControl* Named(TControl* control, const char* name, const QString& accessible = {}) {
    control->setObjectName(QString::fromLatin1(name));
    if (!accessible.isEmpty()) {
        control->setAccessibleName(accessible);
    }
    return control;
}

// The font of the small dialogs that open over the customisation dialog (chargers, accessories, offer).
QFont SmallDialogFont();

// A titled section; without a title the header stays empty until SetTitle fills it.
TSectionPanelEx* Section(QWidget* parent, const char* name, const QString& title = {});

// A whole-number entry, right-aligned as figures are, `width` pixels wide or as wide as its layout makes
// it.
QSpinBox* SpinEdit(QWidget* parent, const char* name, int low, int high, int width = kSpinEditWidth);

} // namespace kvx

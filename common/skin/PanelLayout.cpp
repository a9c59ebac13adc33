/*
 * Applies the interface metrics to the command bars and panels. Bars get the metrics' height and
 * their buttons the metrics' height at one shared top, while each button keeps its x and width.
 * The OK bar may swap OK's and Cancel's positions to match the metrics' order and may give OK its
 * own skin section and weight. Other routines set skin sections, visibility and label colour
 * flags.
 */
#include "skin/PanelLayout.h"

#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/Skin.h"

#include <QLabel>
#include <QPushButton>

#include <initializer_list>

namespace kvx {

namespace {

// The button top of a bar laid out with the metrics: centred, then 3 px lower for the bar's top edge.
int LaidOutButtonTop(const TInterfaceMetrics& metrics) {
    // With the metrics' defaults: 2 + 1 + (43 - 30) / 2 = 9.
    return 2 + 1 + (metrics.CommandPanelHeight - metrics.CommandButtonHeight) / 2;
}

void PlaceButtons(QWidget* panel, std::initializer_list<QPushButton*> buttons) {
    const TInterfaceMetrics& metrics = InterfaceMetrics();
    panel->setFixedHeight(metrics.CommandPanelHeight);
    const int top = LaidOutButtonTop(metrics);
    for (QPushButton* button : buttons)
        button->setGeometry(button->x(), top, button->width(), metrics.CommandButtonHeight);
}

} // namespace

void SetBackgroundStyle(QWidget* panel) {
    SetSkinSection(panel, SkinSections::PanelLow);
}

void LayoutCommandPanel(TCommandPanelEx* panel, bool okSkin) {
    if (!panel)
        return;
    const TInterfaceMetrics& metrics = InterfaceMetrics();
    QPushButton* ok = panel->ButtonOk();
    QPushButton* cancel = panel->ButtonCancel();
    PlaceButtons(panel, {ok, cancel});
    const bool okIsLeft = ok->x() < cancel->x();
    // Only the positions swap, not the widgets, so tab order is kept; equal x values are left
    // alone. With OK at 10 and Cancel at 95, OK is already left and nothing moves.
    if (ok->x() != cancel->x() && okIsLeft != metrics.OkLeftOfCancel) {
        const int okLeft = ok->x();
        ok->move(cancel->x(), ok->y());
        cancel->move(okLeft, cancel->y());
    }
    if (okSkin) {
        SetSkinSection(ok, SkinSections::ButtonOk);
        // Boldness is changed on a copy of the button's font, so its family and size stay.
        QFont font = ok->font();
        font.setBold(metrics.OkButtonBold);
        ok->setFont(font);
    }
}

void LayoutWizardCommandPanel(TWizardCommandPanelEx* panel) {
    if (!panel)
        return;
    PlaceButtons(panel, {panel->ButtonBack(), panel->ButtonNext(), panel->ButtonCancel()});
}

void ApplyCloseButtonRule(TCommandPanelEx* panel) {
    if (!panel)
        return;
    panel->ButtonCancel()->setVisible(true);
    panel->ButtonOk()->setVisible(false);
}

void ApplyCommandPanelLabelColours(QWidget* panel) {
    if (!panel)
        return;
    const bool use = InterfaceMetrics().CommandLabelsUseSkinColour;
    for (QLabel* label : panel->findChildren<QLabel*>())
        SetUseSkinColour(label, use);
}

} // namespace kvx

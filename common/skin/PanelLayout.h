#pragma once
// The routines that give the dialogs' panels and command bars the common look and the metrics' layout.

class QWidget;

namespace kvx {

class TCommandPanelEx;
class TWizardCommandPanelEx;

// A panel or page stack in the skin's low panel look ("PANEL_LOW").
void SetBackgroundStyle(QWidget* panel);

// Bar height and button height from the metrics, both buttons at the bar's button top (9 with the
// metrics), OK and Cancel exchanging places when needed so that OK is on the side the metrics say; tab
// orders stay. With `okSkin` OK takes the "BUTTON_OK" section and the metrics' OK font weight.
void LayoutCommandPanel(TCommandPanelEx* panel, bool okSkin);
// The same heights and top for Back, Next and Cancel.
void LayoutWizardCommandPanel(TWizardCommandPanelEx* panel);

// A bar with one closing button: Cancel shows, OK is hidden.
void ApplyCloseButtonRule(TCommandPanelEx* panel);

// Every label on the bar takes the skin's label colour.
void ApplyCommandPanelLabelColours(QWidget* panel);

} // namespace kvx

#pragma once
// Alt+letter keys for the buttons, options, check boxes and labelled entries of our windows. The language
// files carry no "&", so the letters are chosen here, per window and without clashes, the way desktop
// environments do it: again whenever a window, an embedded form or a page is shown and whenever a
// control's text changes.

#include <QString>

class QApplication;
class QWidget;

namespace kvx {

// Gives every visible button and buddy label of `window` a letter of its own, keeping the letters they
// had where it can. Texts are taken as plain: a "&" in them is shown as it is.
void AssignMnemonics(QWidget* window);

// Keeps the letters of every window of ours (a class of the kvx namespace) up to date for the life of
// the application; windows of Qt's own (file and message dialogs) keep the letters they come with.
// Calling it again does nothing.
void KeepMnemonics(QApplication& application);

// Leaves `control` without a letter: an item of a list rather than a command (a title of the results
// browser), whose text is drawn as it is and would take the letters the commands need.
void KeepWithoutMnemonic(QWidget* control);

// The text the user reads: `text` without its mnemonic marks.
QString MnemonicFree(const QString& text);

} // namespace kvx

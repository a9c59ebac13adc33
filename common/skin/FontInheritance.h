#pragma once
// Under a style sheet Qt stops handing a parent's font down to its children, yet the dialogs set their
// fonts on forms and panels for everything on them. While a skin is active this puts the inheritance
// back: each widget shows its own font settings over its parent's font, when it is polished, when it
// moves to another parent and when an ancestor's font changes.

class QObject;

namespace kvx {

// Starts (once) handing fonts down in the whole application and brings every existing window up to date.
void StartFontInheritance();
void StopFontInheritance();

} // namespace kvx

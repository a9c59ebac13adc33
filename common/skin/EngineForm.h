#pragma once
// Engine dialogs live inside the host's container panel rather than in windows of their own.

#include <QRect>
#include <QSize>
#include <QSizePolicy>

#include <cstdint>
#include <functional>
#include <utility>

class QWidget;

namespace kvx {

// Tells the host what to show: its welcome page and its container (each 0 or 1). The engine passes its
// host display callback here as it is.
using THostDisplay = std::function<void(std::int32_t showWelcome, std::int32_t showContainer)>;

// What the engine keeps of its host to embed its dialogs.
struct TEngineHost {
    QWidget* Container = nullptr;
    THostDisplay Display;
};

// The room a form that grows with the container leaves to each of the container's edges.
inline constexpr int EngineFormMargin = 10;

// Hides the host's welcome page and container, makes `form` a borderless child of the container with its
// size kept, and either lets it fill the container (`fill`) or centres it 4 px below the middle. A centred
// form stays centred as the container changes size; one whose size policy expands grows with it. With
// `show` the form is shown. Without a container the form stays a window of its own.
void EmbedEngineForm(QWidget* form, const TEngineHost& host, bool show, bool fill);

// Where a centred form goes in a container of size `container`: its designed size (at least `minimum`,
// at most `maximum`), widened or heightened to the container less the margin in the directions `policy`
// expands, centred 4 px below the middle and never with its top left corner outside.
QRect EngineFormGeometry(QSize container, QSize designed, QSize minimum, QSize maximum, QSizePolicy policy);

// Places an embedded form in its container again; what the container does on its own when it is resized.
void PlaceEngineForm(QWidget* form, QSize designed);

// A window's frame moved, and shrunk where it is larger, so that it lies wholly in the screen's available
// area.
QRect ClampToAvailableScreen(const QRect& frame, const QRect& available);

// Centres a dialog of the engine on the program's main window (the window of its parent, or else of the
// host's container) rather than on whichever panel opened it, kept on the screen; call it once the dialog is
// shown.
void CentreOnMainWindow(QWidget* dialog, const TEngineHost& host);

// Creates a `TForm` from `args`, stores it in `form` and embeds it.
template <class TForm, class... TArgs>
TForm* CreateEngineForm(TForm*& form, const TEngineHost& host, bool show, bool fill, TArgs&&... args) {
    form = new TForm(std::forward<TArgs>(args)...);
    EmbedEngineForm(form, host, show, fill);
    return form;
}

} // namespace kvx

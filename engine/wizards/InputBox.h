#pragma once
// The engine dialogs' input box: a caption, a prompt and a line of text the user edits.
//
// Like the message boxes, it reaches the screen through a presenter, which a test replaces with
// SetInputBoxPresenter to read the questions and type the answers.

#include <QString>

#include <memory>
#include <optional>

class QInputDialog;
class QWidget;

namespace kvx {

class TInputBoxPresenter {
public:
    virtual ~TInputBoxPresenter() = default;
    // Shows the box with `text` filled in; the text entered on OK, nothing when it was cancelled.
    virtual std::optional<QString> Present(QWidget* parent, const QString& caption, const QString& prompt,
                                           const QString& text) = 0;
};

// The box the engine's own presenter shows, built but not shown; a number filled in stands on the right,
// as in every other edit of numbers.
std::unique_ptr<QInputDialog> CreateInputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& text);

// Makes `presenter` show every input box from now on (nullptr: the real box again); returns the one it
// replaces. The presenter must outlive its installation.
TInputBoxPresenter* SetInputBoxPresenter(TInputBoxPresenter* presenter);

// Asks for a text, `initial` filled in; nothing when the user cancelled.
std::optional<QString> InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                const QString& initial);

} // namespace kvx

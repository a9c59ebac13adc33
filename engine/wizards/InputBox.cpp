#include "InputBox.h"

#include <QInputDialog>
#include <QLineEdit>

namespace kvx {
namespace {

class TQtInputBoxPresenter : public TInputBoxPresenter {
public:
    std::optional<QString> Present(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QString& text) override {
        bool ok = false;
        const QString entered = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok,
                                                      Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        if (!ok)
            return std::nullopt;
        return entered;
    }
};

TQtInputBoxPresenter qtPresenter;
TInputBoxPresenter* currentPresenter = &qtPresenter;

} // namespace

TInputBoxPresenter* SetInputBoxPresenter(TInputBoxPresenter* presenter) {
    TInputBoxPresenter* previous = currentPresenter == &qtPresenter ? nullptr : currentPresenter;
    currentPresenter = presenter != nullptr ? presenter : &qtPresenter;
    return previous;
}

std::optional<QString> InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                const QString& initial) {
    return currentPresenter->Present(parent, caption, prompt, initial);
}

} // namespace kvx

/*
 * Shows text-input boxes through a replaceable presenter: InputBox forwards to whichever presenter
 * is installed, and the built-in one builds the box with CreateInputBox and runs it modally.
 * SetInputBoxPresenter swaps the installed presenter, falling back to the built-in one.
 */
#include "InputBox.h"

#include <QInputDialog>
#include <QLineEdit>

namespace kvx {
namespace {

class TQtInputBoxPresenter : public TInputBoxPresenter {
public:
    std::optional<QString> Present(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QString& text) override {
        const std::unique_ptr<QInputDialog> box = CreateInputBox(parent, caption, prompt, text);
        // Any close other than OK, such as Cancel or Esc, yields no value.
        if (box->exec() != QDialog::Accepted)
            return std::nullopt;
        return box->textValue();
    }
};

TQtInputBoxPresenter qtPresenter;
TInputBoxPresenter* currentPresenter = &qtPresenter;

} // namespace

std::unique_ptr<QInputDialog> CreateInputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& text) {
    auto box = std::make_unique<QInputDialog>(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box->setObjectName(QStringLiteral("EngineInputBox"));
    box->setInputMode(QInputDialog::TextInput);
    box->setWindowTitle(caption);
    box->setLabelText(prompt);
    box->setTextValue(text);
    bool number = false;
    // Right alignment applies only when the trimmed text parses as a number: " 12.5 " does, "12 V"
    // does not.
    text.trimmed().toDouble(&number);
    if (auto* edit = box->findChild<QLineEdit*>(); edit != nullptr && number)
        edit->setAlignment(Qt::AlignRight);
    return box;
}

TInputBoxPresenter* SetInputBoxPresenter(TInputBoxPresenter* presenter) {
    // Returns nullptr when the built-in presenter was installed, so passing the result back
    // restores it.
    TInputBoxPresenter* previous = currentPresenter == &qtPresenter ? nullptr : currentPresenter;
    currentPresenter = presenter != nullptr ? presenter : &qtPresenter;
    return previous;
}

std::optional<QString> InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                const QString& initial) {
    return currentPresenter->Present(parent, caption, prompt, initial);
}

} // namespace kvx

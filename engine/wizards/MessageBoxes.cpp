/*
 * Shows the engine's message boxes through a replaceable presenter. Each public function passes
 * its kind and default caption id to Show, which resolves the caption and message through the
 * language file and hands them to the installed presenter. The built-in presenter beeps, builds
 * the box with CreateMessageBox and runs it modally. SetMessageBoxPresenter swaps the presenter,
 * falling back to the built-in one.
 */
#include "MessageBoxes.h"

#include "lang/Languages.h"
#include "skin/Skin.h"

#include <QApplication>
#include <QMessageBox>

namespace kvx {
namespace {

// These are the only two kinds that offer Yes/No, and so the only ones that can return true.
bool IsQuestion(TMessageBoxKind kind) {
    return kind == TMessageBoxKind::mbQuestion || kind == TMessageBoxKind::mbWarningQuestion;
}

class TQtMessageBoxPresenter : public TMessageBoxPresenter {
public:
    bool Present(QWidget* parent, TMessageBoxKind kind, const QString& caption,
                 const QString& text) override {
        QApplication::beep();
        const std::unique_ptr<QMessageBox> box = CreateMessageBox(parent, kind, caption, text);
        const int answer = box->exec();
        // Informational kinds return false whatever closed them; a question returns true only for
        // Yes, and any other answer counts as No.
        return IsQuestion(kind) && answer == QMessageBox::Yes;
    }
};

TQtMessageBoxPresenter qtPresenter;
TMessageBoxPresenter* currentPresenter = &qtPresenter;

bool Show(QWidget* parent, const TLanguages& languages, TMessageBoxKind kind, const char* defaultCaptionId,
          const TMessageText& text) {
    // An empty caption takes the translation of the kind's default id; a given caption is used
    // untranslated, while the message is translated only when Translate is set.
    const std::string caption =
        text.Caption.empty() ? languages.GetTranslation(defaultCaptionId) : text.Caption;
    const std::string message = text.Translate ? languages.GetTranslation(text.Message) : text.Message;
    return currentPresenter->Present(parent, kind, QString::fromStdString(caption),
                                     QString::fromStdString(message));
}

} // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, TMessageBoxKind kind, const QString& caption,
                                              const QString& text) {
    // Texts from the language file break lines with CR LF; a label shows the CR as a glyph.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Both warning kinds share the warning icon; mbError, and any value outside the enum, falls
    // through to the critical icon.
    const QMessageBox::Icon icon = [kind] {
        switch (kind) {
        case TMessageBoxKind::mbInformation:
            return QMessageBox::Information;
        case TMessageBoxKind::mbQuestion:
            return QMessageBox::Question;
        case TMessageBoxKind::mbWarningQuestion:
        case TMessageBoxKind::mbWarning:
            return QMessageBox::Warning;
        case TMessageBoxKind::mbError:
            break;
        }
        return QMessageBox::Critical;
    }();
    const bool question = IsQuestion(kind);
    auto box = std::make_unique<QMessageBox>(
        icon, caption, shown, question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("EngineMessageBox"));
    box->setDefaultButton(question ? QMessageBox::Yes : QMessageBox::Ok);
    // Plain text, so markup-like characters in a message show as written.
    box->setTextFormat(Qt::PlainText);
    SetSkinMessageIcon(*box);
    return box;
}

TMessageBoxPresenter* SetMessageBoxPresenter(TMessageBoxPresenter* presenter) {
    // Returns nullptr in place of the built-in presenter, so handing the result back restores
    // whatever was installed before.
    TMessageBoxPresenter* previous = currentPresenter == &qtPresenter ? nullptr : currentPresenter;
    currentPresenter = presenter != nullptr ? presenter : &qtPresenter;
    return previous;
}

void ShowInformation(QWidget* parent, const TLanguages& languages, const TMessageText& text) {
    Show(parent, languages, TMessageBoxKind::mbInformation, "IDS_COMMON_49", text);
}

bool ConfirmQuestion(QWidget* parent, const TLanguages& languages, const TMessageText& text) {
    return Show(parent, languages, TMessageBoxKind::mbQuestion, "IDS_COMMON_52", text);
}

bool ConfirmWarning(QWidget* parent, const TLanguages& languages, const TMessageText& text) {
    return Show(parent, languages, TMessageBoxKind::mbWarningQuestion, "IDS_COMMON_50", text);
}

void ShowWarning(QWidget* parent, const TLanguages& languages, const TMessageText& text) {
    Show(parent, languages, TMessageBoxKind::mbWarning, "IDS_COMMON_50", text);
}

void ShowError(QWidget* parent, const TLanguages& languages, const TMessageText& text) {
    Show(parent, languages, TMessageBoxKind::mbError, "IDS_COMMON_51", text);
}

} // namespace kvx

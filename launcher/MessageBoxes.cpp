/*
 * Shows the launcher's message boxes. TMessageBoxes picks a default caption identifier for each
 * kind, translates it when no caption is given, and translates the message when asked. It then
 * hands both to a TMessagePresenter. TQtMessagePresenter beeps, normalises line breaks and shows a
 * modal plain-text QMessageBox. Only the question kind can return true.
 */
#include "MessageBoxes.h"

#include "lang/Languages.h"
#include "skin/Skin.h"

#include <QApplication>
#include <QMessageBox>

namespace kvx {

bool TQtMessagePresenter::Present(QWidget* parent, TMessageKind kind, const QString& caption,
                                  const QString& text) {
    // The beep comes before the box, because exec() blocks until the box is closed.
    QApplication::beep();
    // Texts from the language file break lines with CR LF; a label shows the CR as a glyph.
    QString shown = text;
    // For example, "Line one\r\nLine two" becomes "Line one\nLine two".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    // A message may carry names from elsewhere (an update server's links): never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    switch (kind) {
    case TMessageKind::mkInformation:
        box.setIcon(QMessageBox::Information);
        SetSkinMessageIcon(box);
        box.exec();
        return false;
    case TMessageKind::mkQuestion:
        box.setIcon(QMessageBox::Question);
        SetSkinMessageIcon(box);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes is the default, so pressing Enter answers Yes.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    case TMessageKind::mkWarning:
        box.setIcon(QMessageBox::Warning);
        SetSkinMessageIcon(box);
        box.exec();
        return false;
    case TMessageKind::mkError:
        box.setIcon(QMessageBox::Critical);
        SetSkinMessageIcon(box);
        box.exec();
        return false;
    }
    // This is reached only with a value outside the enumerators.
    return false;
}

TMessageBoxes::TMessageBoxes(TMessagePresenter& presenter, const TLanguages& languages, QWidget* parent)
    : presenter_(presenter), languages_(languages), parent_(parent) {}

bool TMessageBoxes::Show(TMessageKind kind, const char* defaultCaptionId, const std::string& message,
                         bool translate, const std::string& caption) const {
    // An empty caption falls back to the translated default caption of the kind.
    const std::string title = caption.empty() ? languages_.GetTranslation(defaultCaptionId) : caption;
    // With translate set, the message is treated as a language identifier and looked up; otherwise
    // its text is shown as given.
    const std::string text = translate ? languages_.GetTranslation(message) : message;
    return presenter_.Present(parent_, kind, QString::fromStdString(title), QString::fromStdString(text));
}

void TMessageBoxes::ShowInformation(const std::string& message, bool translate,
                                    const std::string& caption) const {
    // Each kind has its own caption identifier; ConfirmQuestion is the only one that passes on the
    // answer.
    Show(TMessageKind::mkInformation, "IDS_COMMON_49", message, translate, caption);
}

bool TMessageBoxes::ConfirmQuestion(const std::string& message, bool translate,
                                    const std::string& caption) const {
    return Show(TMessageKind::mkQuestion, "IDS_COMMON_52", message, translate, caption);
}

void TMessageBoxes::ShowWarning(const std::string& message, bool translate,
                                const std::string& caption) const {
    Show(TMessageKind::mkWarning, "IDS_COMMON_50", message, translate, caption);
}

void TMessageBoxes::ShowError(const std::string& message, bool translate, const std::string& caption) const {
    Show(TMessageKind::mkError, "IDS_COMMON_51", message, translate, caption);
}

void TMessageBoxes::ShowFatalError(const std::string& message) const {
    // The fixed caption and translate set to false keep the language file out of this box; Present
    // turns the CR LF into a plain line break.
    ShowError(message + "\r\n" + FatalErrorTrailer, false, FatalErrorCaption);
}

} // namespace kvx

#pragma once
// The launcher's message boxes: each beeps, then shows a modal box and returns when it is closed. The
// boxes reach the screen through a TMessagePresenter, so that tests can answer them.

#include <QString>

#include <string>

class QWidget;

namespace kvx {

class TLanguages;

enum class TMessageKind { mkInformation, mkQuestion, mkWarning, mkError };

class TMessagePresenter {
public:
    virtual ~TMessagePresenter() = default;
    // Shows the box; true when a question was answered with Yes.
    virtual bool Present(QWidget* parent, TMessageKind kind, const QString& caption, const QString& text) = 0;
};

// The real boxes: the system beep, then a QMessageBox.
class TQtMessagePresenter : public TMessagePresenter {
public:
    bool Present(QWidget* parent, TMessageKind kind, const QString& caption, const QString& text) override;
};

// The boxes with their default captions from the language file. A message is translated when
// `translate` is set (it is then an identifier), otherwise shown as given.
class TMessageBoxes {
public:
    TMessageBoxes(TMessagePresenter& presenter, const TLanguages& languages, QWidget* parent = nullptr);

    void ShowInformation(const std::string& message, bool translate, const std::string& caption = {}) const;
    bool ConfirmQuestion(const std::string& message, bool translate, const std::string& caption = {}) const;
    void ShowWarning(const std::string& message, bool translate, const std::string& caption = {}) const;
    void ShowError(const std::string& message, bool translate, const std::string& caption = {}) const;
    // The box of a failure the launcher cannot go on after: caption "Korvexa", the text and a line
    // saying so. The caller closes its window.
    void ShowFatalError(const std::string& message) const;

    TMessagePresenter& Presenter() const { return presenter_; }

private:
    bool Show(TMessageKind kind, const char* defaultCaptionId, const std::string& message, bool translate,
              const std::string& caption) const;

    TMessagePresenter& presenter_;
    const TLanguages& languages_;
    QWidget* parent_;
};

// The product's name in the boxes that cannot rely on the language file.
inline constexpr char FatalErrorCaption[] = "Korvexa";
inline constexpr char FatalErrorTrailer[] = "Impossible to continue.";

} // namespace kvx

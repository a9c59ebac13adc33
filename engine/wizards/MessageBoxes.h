#pragma once
// The engine dialogs' message boxes: each beeps, then shows a modal box with a text from the language file
// (or a literal) and returns when it is closed. The default captions come from the language file.
//
// The boxes reach the screen through a presenter. The engine's own presenter shows QMessageBox; a test
// installs its own with SetMessageBoxPresenter to read and answer the boxes.

#include <QString>

#include <memory>
#include <string>

class QMessageBox;
class QWidget;

namespace kvx {

class TLanguages;

enum class TMessageBoxKind { mbInformation, mbQuestion, mbWarningQuestion, mbWarning, mbError };

class TMessageBoxPresenter {
public:
    virtual ~TMessageBoxPresenter() = default;
    // Shows the box; true when a question was answered with Yes.
    virtual bool Present(QWidget* parent, TMessageBoxKind kind, const QString& caption,
                         const QString& text) = 0;
};

// The box the engine's own presenter shows, built but not shown: the skin's picture, the text as written
// (line breaks of the language file made the label's), OK or Yes/No with Yes the default.
std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, TMessageBoxKind kind, const QString& caption,
                                              const QString& text);

// Makes `presenter` show every engine box from now on (nullptr: the real boxes again); returns the one it
// replaces. The presenter must outlive its installation.
TMessageBoxPresenter* SetMessageBoxPresenter(TMessageBoxPresenter* presenter);

// `message` is an identifier of the language file when `translate` is set, otherwise the text itself.
// An empty `caption` takes the box's default caption; a given one is shown as it is.
struct TMessageText {
    std::string Message;
    bool Translate = true;
    std::string Caption;
};

// Caption IDS_COMMON_49, OK.
void ShowInformation(QWidget* parent, const TLanguages& languages, const TMessageText& text);
// Caption IDS_COMMON_52, Yes/No; true on Yes.
bool ConfirmQuestion(QWidget* parent, const TLanguages& languages, const TMessageText& text);
// Caption IDS_COMMON_50, Yes/No with the warning icon; true on Yes.
bool ConfirmWarning(QWidget* parent, const TLanguages& languages, const TMessageText& text);
// Caption IDS_COMMON_50, OK.
void ShowWarning(QWidget* parent, const TLanguages& languages, const TMessageText& text);
// Caption IDS_COMMON_51, OK.
void ShowError(QWidget* parent, const TLanguages& languages, const TMessageText& text);

} // namespace kvx

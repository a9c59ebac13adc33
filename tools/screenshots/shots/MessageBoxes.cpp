// The engine's message boxes as its presenter builds them, with texts of the language file, and the input
// box of the accessories' quantity.

#include "ScreenshotRegistry.h"
#include "StartedEngine.h"

#include "base/Format.h"
#include "wizards/InputBox.h"
#include "wizards/MessageBoxes.h"

#include <QInputDialog>
#include <QMessageBox>

#include <memory>

namespace {

using namespace kvx;

// The engine started only for its language file.
class TEngineTexts : public QWidget {
public:
    // The widget passes itself as the engine's host, so the engine is started during construction
    // and lives exactly as long as this object.
    explicit TEngineTexts(const kvxshots::TContext& shot) : started_(shot, *this) {}
    kvxshots::TStartedEngine started_;
};

std::unique_ptr<QWidget> Box(const kvxshots::TContext& shot, TMessageBoxKind kind, const char* captionId,
                             const char* messageId, const char* argumentId) {
    // This is a local, so the engine goes when Box returns. The box is therefore given texts
    // already converted to QString, not anything that points into the language data.
    TEngineTexts engine(shot);
    if (!engine.started_.Ready)
        return nullptr;
    const TLanguages& languages = engine.started_.Context->Languages;
    // With an argument id, the translated argument fills the message's placeholder through
    // FormatText. With nullptr, as for the question, the translated message is used as it stands.
    const std::string text = argumentId != nullptr ? FormatText(languages.GetTranslation(messageId),
                                                                {languages.GetTranslation(argumentId)})
                                                   : languages.GetTranslation(messageId);
    // No parent is given, so the box is a top-level window. The unique_ptr<QMessageBox> converts
    // to unique_ptr<QWidget> on return.
    std::unique_ptr<QMessageBox> box =
        CreateMessageBox(nullptr, kind, QString::fromStdString(languages.GetTranslation(captionId)),
                         QString::fromStdString(text));
    return box;
}

std::unique_ptr<QWidget> Warning(const kvxshots::TContext& shot) {
    return Box(shot, TMessageBoxKind::mbWarning, "IDS_COMMON_50", "IDS_MESSAGES_15", "IDS_WIZ_BASE_02");
}

std::unique_ptr<QWidget> Question(const kvxshots::TContext& shot) {
    return Box(shot, TMessageBoxKind::mbQuestion, "IDS_COMMON_52", "IDS_MESSAGES_19", nullptr);
}

std::unique_ptr<QWidget> Error(const kvxshots::TContext& shot) {
    return Box(shot, TMessageBoxKind::mbError, "IDS_COMMON_51", "IDS_MESSAGES_13", "IDS_RESULTS_40");
}

std::unique_ptr<QWidget> Quantity(const kvxshots::TContext& shot) {
    TEngineTexts engine(shot);
    if (!engine.started_.Ready)
        return nullptr;
    const TLanguages& languages = engine.started_.Context->Languages;
    // Only the prompt comes from the language file, with "4" formatted into it. The caption is
    // fixed English text, and the last argument is given as "1".
    std::unique_ptr<QInputDialog> input =
        CreateInputBox(nullptr, QStringLiteral("Network management card"),
                       QString::fromStdString(FormatText(languages.GetTranslation("IDS_COMMON_42"), {"4"})),
                       QStringLiteral("1"));
    return input;
}

KVX_SCREENSHOT("engine-message-warning",
               "A warning of the engine: a choice missing on the wizard's first page", Warning, {});
KVX_SCREENSHOT("engine-message-question", "A question of the engine, with Yes and No", Question, {});
KVX_SCREENSHOT("engine-message-error", "An error of the engine: a file that could not be saved", Error, {});
KVX_SCREENSHOT("engine-input-quantity", "The input box asking for an accessory's quantity", Quantity, {});

} // namespace

#include "skin/Mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace kvx {
namespace {

// Kept on each managed control: its text as the program set it, the text shown for it, and its letter.
constexpr char kPlainText[] = "kvxPlainText";
constexpr char kShownText[] = "kvxShownText";
constexpr char kLetter[] = "kvxMnemonic";
// Set on a control that never takes a letter.
constexpr char kNoLetter[] = "kvxNoMnemonic";
// Set on the application once a keeper watches it (the engine library and the launcher each link the kit).
constexpr char kKeeperInstalled[] = "kvxMnemonicKeeper";

// How good a letter is for a text: the first letter best, then the first letter of a word, a capital, any
// other letter; a letter outside ASCII only when nothing else is left, as few keyboards reach it directly.
constexpr int kWorstScore = 7;

struct TCandidate {
    int Position;
    QChar Key;
    int Score;
};

struct TControl {
    QWidget* Widget;
    QString Plain;
    std::vector<TCandidate> Candidates;
    QChar Previous;
    int Chosen = -1; // index into Candidates
};

std::vector<TCandidate> Candidates(const QString& plain) {
    std::vector<TCandidate> result;
    bool firstLetter = true;
    for (int i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (!c.isLetterOrNumber())
            continue;
        const bool wordStart = i == 0 || !plain.at(i - 1).isLetterOrNumber();
        int score = firstLetter ? 0 : wordStart ? 1 : c.isUpper() ? 2 : 3;
        if (c.unicode() > 127)
            score += 4;
        firstLetter = false;
        const QChar key = c.toLower();
        // Only the best place of each letter counts.
        const auto same = std::find_if(result.begin(), result.end(),
                                       [key](const TCandidate& candidate) { return candidate.Key == key; });
        if (same == result.end())
            result.push_back({i, key, score});
        else if (score < same->Score)
            *same = {i, key, score};
    }
    return result;
}

QString Escaped(const QString& plain, int mnemonicAt) {
    QString text;
    text.reserve(plain.size() + 2);
    for (int i = 0; i < plain.size(); ++i) {
        if (i == mnemonicAt)
            text += QLatin1Char('&');
        if (plain.at(i) == QLatin1Char('&'))
            text += QLatin1Char('&');
        text += plain.at(i);
    }
    return text;
}

QString TextOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return static_cast<QLabel*>(widget)->text();
}

void SetTextOf(QWidget* widget, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else
        static_cast<QLabel*>(widget)->setText(text);
}

bool Manageable(QWidget* widget, QWidget* window) {
    if (widget->window() != window || widget->property(kNoLetter).toBool())
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return !button->text().isEmpty() || button->property(kPlainText).isValid();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->buddy() && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text());
    return false;
}

// The text the program last set: what is shown unless the program changed it since.
QString PlainTextOf(QWidget* widget) {
    const QString shown = TextOf(widget);
    const QVariant managedShown = widget->property(kShownText);
    if (managedShown.isValid() && managedShown.toString() == shown)
        return widget->property(kPlainText).toString();
    return shown;
}

bool IsOurs(const QWidget* window) {
    return QLatin1String(window->metaObject()->className()).startsWith(QLatin1String("kvx::"));
}

// Watches the application for windows of ours being shown and their controls' texts changing, and
// assigns their letters once the events of the moment are handled.
class TMnemonicKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Paint) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            QWidget* window = widget->window();
            if (IsOurs(window) && (type == QEvent::Show || TextChanged(widget)))
                Schedule(window);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool TextChanged(QWidget* widget) {
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QLabel*>(widget))
            return false;
        const QVariant shown = widget->property(kShownText);
        if (shown.isValid())
            return shown.toString() != TextOf(widget);
        return Manageable(widget, widget->window());
    }

    void Schedule(QWidget* window) {
        if (std::find(pending_.begin(), pending_.end(), window) != pending_.end())
            return;
        pending_.emplace_back(window);
        if (pending_.size() == 1)
            QMetaObject::invokeMethod(this, &TMnemonicKeeper::AssignPending, Qt::QueuedConnection);
    }

    void AssignPending() {
        const std::vector<QPointer<QWidget>> windows = std::move(pending_);
        pending_.clear();
        for (const QPointer<QWidget>& window : windows) {
            if (window)
                AssignMnemonics(window);
        }
    }

    std::vector<QPointer<QWidget>> pending_;
};

} // namespace

void AssignMnemonics(QWidget* window) {
    std::vector<TControl> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!Manageable(widget, window))
            continue;
        const QString plain = PlainTextOf(widget);
        if (!widget->isVisibleTo(window)) {
            // A hidden control shows no letter and claims none; it gets one when it is shown.
            const QString text = Escaped(plain, -1);
            if (TextOf(widget) != text)
                SetTextOf(widget, text);
            widget->setProperty(kPlainText, plain);
            widget->setProperty(kShownText, text);
            widget->setProperty(kLetter, QString());
            continue;
        }
        const QString previous = widget->property(kLetter).toString();
        controls.push_back(
            {widget, plain, Candidates(plain), previous.isEmpty() ? QChar() : previous.at(0), -1});
    }
    // Command buttons first, then the rest in reading order, so that OK, Cancel and the like get their
    // first letters and the others the best of what is left.
    std::stable_sort(controls.begin(), controls.end(), [window](const TControl& a, const TControl& b) {
        const bool aCommand = qobject_cast<QPushButton*>(a.Widget) != nullptr;
        const bool bCommand = qobject_cast<QPushButton*>(b.Widget) != nullptr;
        if (aCommand != bCommand)
            return aCommand;
        const QPoint pa = a.Widget->mapTo(window, QPoint(0, 0));
        const QPoint pb = b.Widget->mapTo(window, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });

    std::vector<QChar> taken;
    const auto free = [&taken](QChar key) {
        return std::find(taken.begin(), taken.end(), key) == taken.end();
    };
    // A letter already shown stays where it is while its text still has it.
    for (TControl& control : controls) {
        for (int i = 0; i < static_cast<int>(control.Candidates.size()); ++i) {
            if (control.Candidates[i].Key == control.Previous && free(control.Previous)) {
                control.Chosen = i;
                taken.push_back(control.Previous);
                break;
            }
        }
    }
    // Then round by round, each control taking its best free letter no worse than the round allows.
    for (int round = 0; round <= kWorstScore; ++round) {
        for (TControl& control : controls) {
            if (control.Chosen >= 0)
                continue;
            int best = -1;
            for (int i = 0; i < static_cast<int>(control.Candidates.size()); ++i) {
                const TCandidate& candidate = control.Candidates[i];
                if (candidate.Score <= round && free(candidate.Key) &&
                    (best < 0 || candidate.Score < control.Candidates[best].Score))
                    best = i;
            }
            if (best >= 0) {
                control.Chosen = best;
                taken.push_back(control.Candidates[best].Key);
            }
        }
    }

    for (const TControl& control : controls) {
        const bool lettered = control.Chosen >= 0;
        const QString text =
            Escaped(control.Plain, lettered ? control.Candidates[control.Chosen].Position : -1);
        if (TextOf(control.Widget) != text)
            SetTextOf(control.Widget, text);
        control.Widget->setProperty(kPlainText, control.Plain);
        control.Widget->setProperty(kShownText, text);
        control.Widget->setProperty(kLetter,
                                    lettered ? QString(control.Candidates[control.Chosen].Key) : QString());
    }
}

void KeepMnemonics(QApplication& application) {
    if (application.property(kKeeperInstalled).toBool())
        return;
    application.setProperty(kKeeperInstalled, true);
    application.installEventFilter(new TMnemonicKeeper(&application));
}

void KeepWithoutMnemonic(QWidget* control) {
    control->setProperty(kNoLetter, true);
}

QString MnemonicFree(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text.at(i);
    }
    return plain;
}

} // namespace kvx

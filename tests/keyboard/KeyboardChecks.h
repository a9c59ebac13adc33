#pragma once
// What a dialog must offer to be used without the mouse, checked the same way for the engine's dialogs and
// the launcher's: Tab visits every enabled control once in reading order, and no two controls of a window
// share an Alt+letter key. Each check answers with what is wrong, or an empty text.

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <map>

namespace kvx::testing {

inline QString Describe(const QWidget* w) {
    return w ? QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()))
             : QStringLiteral("nothing");
}

// Reading order: top to bottom, and left to right where two overlap vertically.
inline bool Before(const QRect& a, const QRect& b) {
    if (a.top() < b.bottom() && b.top() < a.bottom())
        return a.left() < b.left();
    return a.top() < b.top();
}

inline QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Reading order of two controls: a group of controls (a section, a panel, the command bar) is read as a
// whole, so the two are compared where their parents part, as the widgets that hold each of them there.
inline bool ReadsBefore(const QWidget* a, const QWidget* b, const QWidget* window) {
    const QWidget* holderA = a;
    const QWidget* holderB = b;
    for (const QWidget* up = a; up && up != window; up = up->parentWidget()) {
        if (up->parentWidget() && up->parentWidget()->isAncestorOf(b)) {
            holderA = up;
            break;
        }
    }
    for (const QWidget* up = b; up && up != window; up = up->parentWidget()) {
        if (up->parentWidget() == holderA->parentWidget()) {
            holderB = up;
            break;
        }
    }
    return Before(InWindow(holderA, window), InWindow(holderB, window));
}

// Every control of `form` that Tab should stop at as the form is now: enabled, shown and taking Tab focus.
inline QList<QWidget*> TabStops(QWidget* form) {
    QList<QWidget*> stops;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form->window()) &&
            !w->focusProxy() && w->window() == form->window())
            stops << w;
    }
    return stops;
}

// Tab enters a group of options once, at its chosen one; the arrow keys move within it.
inline bool SameStop(const QWidget* stop, const QWidget* other) {
    auto* option = qobject_cast<const QRadioButton*>(stop);
    return other == stop || (option && option->autoExclusive() && qobject_cast<const QRadioButton*>(other) &&
                             other->parentWidget() == stop->parentWidget());
}

// Starts at the first control in reading order and presses Tab until the focus comes back to it: every stop
// of `form` must be reached once, each after the one before it in reading order, and the controls named in
// `mustReach` must be among them (so that a form caught half-filled or with its page disabled fails).
inline QString TabChainFault(QWidget* form, QWidget* window, const QStringList& mustReach) {
    const QList<QWidget*> stops = TabStops(form);
    for (const QString& name : mustReach) {
        if (!std::any_of(stops.begin(), stops.end(), [&name](QWidget* w) { return w->objectName() == name; }))
            return QStringLiteral("not a Tab stop: ") + name;
    }
    if (stops.isEmpty())
        return QStringLiteral("no Tab stop at all");
    // A panel that holds controls does nothing with the focus: Tab would stop on it for no use.
    for (QWidget* stop : stops) {
        if (std::any_of(stops.begin(), stops.end(),
                        [stop](QWidget* w) { return w != stop && stop->isAncestorOf(w); }))
            return QStringLiteral("a panel takes the focus: ") + Describe(stop);
    }
    QWidget* first = stops.front();
    for (QWidget* stop : stops) {
        if (ReadsBefore(stop, first, window))
            first = stop;
    }
    first->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != first)
        return QStringLiteral("cannot take the focus: ") + Describe(first);
    QList<QWidget*> visited{first};
    for (int i = 0; i <= 2 * stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || !form->isAncestorOf(now))
            return QStringLiteral("Tab left the form for ") + Describe(now);
        if (now == first)
            break;
        // A label's links are stops of their own: Tab goes through them before it leaves the label.
        auto* label = qobject_cast<QLabel*>(now);
        if (now == visited.back() && label && (label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard))
            continue;
        if (visited.contains(now))
            return QStringLiteral("reached twice: ") + Describe(now) + QStringLiteral(" after ") +
                   Describe(visited.back());
        if (!ReadsBefore(visited.back(), now, window))
            return Describe(visited.back()) + QStringLiteral(" before ") + Describe(now);
        visited << now;
    }
    for (QWidget* stop : stops) {
        if (!std::any_of(visited.begin(), visited.end(), [stop](QWidget* w) { return SameStop(stop, w); })) {
            QStringList chain;
            for (const QWidget* w : visited)
                chain << Describe(w);
            return QStringLiteral("never reached: ") + Describe(stop) + QStringLiteral("; Tab went ") +
                   chain.join(QStringLiteral(", "));
        }
    }
    return {};
}

// The first two shown controls of `window` that answer the same Alt+letter, after the letters were chosen;
// also a fault when no control has a letter at all.
inline QString LetterClash(QWidget* window) {
    std::map<QKeySequence, QString> owners;
    int lettered = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            text = label->text();
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty())
            continue;
        ++lettered;
        const auto [owner, added] = owners.emplace(key, text);
        if (!added)
            return owner->second + QStringLiteral(" and ") + text + QStringLiteral(": ") + key.toString();
    }
    return lettered > 0 ? QString() : QStringLiteral("no letter at all");
}

} // namespace kvx::testing

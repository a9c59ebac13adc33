#include "skin/FontInheritance.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace kvx {

namespace {

// The widget's own font settings (with their resolve mask) and the font last given to it here.
constexpr char kOwnFont[] = "kvxOwnFont";
constexpr char kGivenFont[] = "kvxGivenFont";

class TFontInheritance : public QObject {
public:
    using QObject::QObject;

    static void Apply(QWidget* widget) {
        QWidget* parent = widget->parentWidget();
        if (!parent || widget->isWindow())
            return;
        const QVariant given = widget->property(kGivenFont);
        QFont own;
        if (given.isValid() && given.value<QFont>() == widget->font())
            own = widget->property(kOwnFont).value<QFont>();
        else if (widget->testAttribute(Qt::WA_SetFont))
            own = widget->font(); // set by the program since: its settings are the widget's own
        widget->setProperty(kOwnFont, own);
        // Given in full: Qt would otherwise fill what is left open from the application's font.
        QFont font = own.resolve(parent->font());
        font.setResolveMask(QFont::AllPropertiesResolved);
        ++applying_;
        widget->setFont(font);
        --applying_;
        widget->setProperty(kGivenFont, widget->font());
    }

    static void ApplyToChildren(QWidget* widget) {
        for (QObject* child : widget->children()) {
            if (!child->isWidgetType() || static_cast<QWidget*>(child)->isWindow())
                continue;
            Apply(static_cast<QWidget*>(child));
            ApplyToChildren(static_cast<QWidget*>(child));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Polish:
            Apply(widget);
            break;
        case QEvent::ParentChange:
            Apply(widget);
            ApplyToChildren(widget);
            break;
        case QEvent::FontChange:
            // The program set a font: what it left open comes from the parent, and the children follow.
            if (applying_ == 0) {
                Apply(widget);
                ApplyToChildren(widget);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static inline int applying_ = 0;
};

QPointer<TFontInheritance>& Instance() {
    static QPointer<TFontInheritance> instance;
    return instance;
}

} // namespace

void StartFontInheritance() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || Instance())
        return;
    Instance() = new TFontInheritance(app);
    app->installEventFilter(Instance());
    for (QWidget* window : QApplication::topLevelWidgets())
        TFontInheritance::ApplyToChildren(window);
}

void StopFontInheritance() {
    delete Instance();
}

} // namespace kvx

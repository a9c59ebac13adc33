#include "skin/EngineForm.h"

#include "skin/InterfaceMetrics.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPoint>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace kvx {

namespace {

void KeepFormsInside(QWidget* container);

// Follows the container's size for as long as the form lives in it. The form owns the placer, so the two go
// together and a container that outlives its forms keeps no filter of a deleted one.
class TEmbeddedFormPlacer : public QObject {
public:
    TEmbeddedFormPlacer(QWidget* form, QWidget* container, QSize designed)
        : QObject(form), form_(form), container_(container), designed_(designed) {
        container->installEventFilter(this);
        form->installEventFilter(this);
    }
    ~TEmbeddedFormPlacer() override {
        if (!container_)
            return;
        container_->removeEventFilter(this);
        // The form is still half there while its children go: the container is measured once it is gone.
        QPointer<QWidget> container = container_;
        QTimer::singleShot(0, container, [container] {
            if (container)
                KeepFormsInside(container);
        });
    }

    // The least room the form needs: its designed size, or more where its controls ask for it.
    QSize Needed() const { return designed_.expandedTo(form_->minimumSizeHint()); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((watched == container_ && (type == QEvent::Resize || type == QEvent::Show)) ||
            (watched == form_ && type == QEvent::Show))
            PlaceEngineForm(form_, designed_);
        if (watched == form_ && (type == QEvent::Show || type == QEvent::Hide))
            KeepFormsInside(container_);
        return false;
    }

private:
    QWidget* form_;
    QPointer<QWidget> container_;
    QSize designed_;
};

// A container never gets smaller than the forms it shows: where the window cannot give it the room (a
// small screen at a large scale factor), the host's scroll area lets the user reach every control instead
// of the forms being cut at the window's edge.
void KeepFormsInside(QWidget* container) {
    if (!container)
        return;
    QSize needed(0, 0);
    for (QObject* child : container->children()) {
        auto* form = qobject_cast<QWidget*>(child);
        if (!form || form->isHidden())
            continue;
        // The placer has no meta-object of its own, so findChild would take any child for it.
        for (QObject* part : form->children()) {
            if (const auto* placer = dynamic_cast<const TEmbeddedFormPlacer*>(part))
                needed = needed.expandedTo(placer->Needed());
        }
    }
    if (container->minimumSize() != needed)
        container->setMinimumSize(needed);
}

bool GrowsWith(const QSizePolicy::Policy policy) {
    return (policy & QSizePolicy::ExpandFlag) != 0;
}

} // namespace

QRect EngineFormGeometry(QSize container, QSize designed, QSize minimum, QSize maximum, QSizePolicy policy) {
    // The designed size is the least a form gets, or its controls would overlap; a form whose content can use
    // more room takes what the container offers, keeping the margin it was designed with.
    QSize size = designed.expandedTo(minimum);
    const QSize offered = container - QSize(2 * EngineFormMargin, 2 * EngineFormMargin);
    if (GrowsWith(policy.horizontalPolicy()))
        size.setWidth(std::max(size.width(), offered.width()));
    if (GrowsWith(policy.verticalPolicy()))
        size.setHeight(std::max(size.height(), offered.height()));
    size = size.boundedTo(maximum).expandedTo(minimum);

    // Centred, 4 px below the middle with the metrics; in a container too small for it the form keeps its
    // top left corner inside, where its title and first controls are.
    const TInterfaceMetrics& metrics = InterfaceMetrics();
    const int belowCentre = metrics.CommandPanelHeight - metrics.CommandButtonHeight - 9;
    const int left = std::max(0, (container.width() - size.width()) / 2);
    const int top = std::clamp((container.height() - size.height()) / 2 + belowCentre, 0,
                               std::max(0, container.height() - size.height()));
    return {QPoint(left, top), size};
}

void PlaceEngineForm(QWidget* form, QSize designed) {
    QWidget* container = form ? form->parentWidget() : nullptr;
    if (!container)
        return;
    const QRect geometry = EngineFormGeometry(container->size(), designed, form->minimumSizeHint(),
                                              form->maximumSize(), form->sizePolicy());
    if (form->geometry() != geometry)
        form->setGeometry(geometry);
}

void EmbedEngineForm(QWidget* form, const TEngineHost& host, bool show, bool fill) {
    if (!form)
        return;
    if (host.Display)
        host.Display(0, 0);
    QWidget* container = host.Container;
    if (container) {
        // As a child the form loses its window frame; its size is its client size already. A designed
        // size too small for the controls (another font, longer texts) would make them overlap.
        const QSize clientSize = form->size().expandedTo(form->minimumSizeHint());
        form->setParent(container, Qt::Widget);
        form->resize(clientSize);
        if (fill) {
            QLayout* layout = container->layout();
            if (!layout) {
                layout = new QVBoxLayout(container);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(0);
            }
            layout->addWidget(form);
        } else {
            // The container changes size with the main window, also while the form is open.
            new TEmbeddedFormPlacer(form, container, clientSize);
            PlaceEngineForm(form, clientSize);
        }
    }
    if (show)
        form->show();
}

QRect ClampToAvailableScreen(const QRect& frame, const QRect& available) {
    if (available.isEmpty())
        return frame;
    // Larger than the screen: it shrinks to it, so that the title band and the bottom edge both show.
    const QSize size = frame.size().boundedTo(available.size());
    const int left = std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
    const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

void CentreOnMainWindow(QWidget* dialog, const TEngineHost& host) {
    QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window()
                    : host.Container       ? host.Container->window()
                                           : nullptr;
    if (!main || main == dialog)
        return;
    const QRect frame = dialog->frameGeometry();
    QRect wanted(main->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2),
                 frame.size());
    if (const QScreen* screen = main->screen())
        wanted = ClampToAvailableScreen(wanted, screen->availableGeometry());
    dialog->move(wanted.topLeft());
}

} // namespace kvx

#include "skin/EngineForm.h"

#include "skin/InterfaceMetrics.h"

#include <QLayout>
#include <QPoint>
#include <QVBoxLayout>
#include <QWidget>

namespace kvx {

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
            // Centred, 4 px below the middle with the metrics.
            const TInterfaceMetrics& metrics = InterfaceMetrics();
            const int belowCentre = metrics.CommandPanelHeight - metrics.CommandButtonHeight - 9;
            form->move((container->width() - form->width()) / 2,
                       (container->height() - form->height()) / 2 + belowCentre);
        }
    }
    if (show)
        form->show();
}

void CentreOnMainWindow(QWidget* dialog, const TEngineHost& host) {
    QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window()
                    : host.Container       ? host.Container->window()
                                           : nullptr;
    if (main && main != dialog)
        dialog->move(main->frameGeometry().center() -
                     QPoint(dialog->frameGeometry().width() / 2, dialog->frameGeometry().height() / 2));
}

} // namespace kvx

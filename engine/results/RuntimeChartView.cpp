/*
 * A widget that shows a runtime chart and offers to copy or save it. SetContent stores the chart
 * data and caption, then repaints. paintEvent draws the chart at the widget's current size, while
 * ChartImage renders the same content at the fixed picture size for the clipboard and for
 * SavePictureAs. Both menu actions are also added to the widget itself, so the standard copy and
 * save keys work while the chart has focus.
 */
#include "RuntimeChartView.h"

#include "dlgZoom.h"
#include "skin/InterfaceMetrics.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace kvx {

TRuntimeChartView::TRuntimeChartView(TEngineContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("imgRuntimeChart"));
    // Reachable by Tab, so that the picture can be copied and saved without the mouse.
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Opaque painting holds because paintEvent fills the whole rect with white before drawing
    // anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);

    const auto tr = [this](const char* id) {
        return QString::fromStdString(context_.Languages.GetTranslation(id));
    };
    mnuPopupChart_ = new QMenu(this);
    mnuPopupChart_->setObjectName(QStringLiteral("mnuPopupChart"));
    mnuPopupChartCopy_ = new QAction(tr("IDS_RESULTS_47"), this);
    mnuPopupChartCopy_->setObjectName(QStringLiteral("mnuPopupChartCopy"));
    mnuPopupChartCopy_->setShortcut(QKeySequence::Copy);
    mnuPopupChartCopy_->setShortcutContext(Qt::WidgetShortcut);
    mnuPopupChartSave_ = new QAction(tr("IDS_RESULTS_40"), this);
    mnuPopupChartSave_->setObjectName(QStringLiteral("mnuPopupChartSave"));
    mnuPopupChartSave_->setShortcut(QKeySequence::Save);
    mnuPopupChartSave_->setShortcutContext(Qt::WidgetShortcut);
    mnuPopupChart_->addAction(mnuPopupChartCopy_);
    mnuPopupChart_->addAction(mnuPopupChartSave_);
    // Adding the actions to the widget makes their shortcuts work without the menu open. With
    // Qt::WidgetShortcut, they fire only while this widget has focus.
    addAction(mnuPopupChartCopy_);
    addAction(mnuPopupChartSave_);
    connect(mnuPopupChartCopy_, &QAction::triggered, this, &TRuntimeChartView::CopyToClipboard);
    connect(mnuPopupChartSave_, &QAction::triggered, this, &TRuntimeChartView::SaveToFile);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { mnuPopupChart_->popup(mapToGlobal(position)); });
}

void TRuntimeChartView::SetContent(const TRuntimeChartContent& content, const QString& caption) {
    content_ = content;
    caption_ = caption;
    // The caption also serves as the accessible name.
    setAccessibleName(caption);
    update();
}

QImage TRuntimeChartView::ChartImage() const {
    return RuntimeChartImage(content_, QSize(kPictureWidth, kPictureHeight));
}

void TRuntimeChartView::CopyToClipboard() {
    QGuiApplication::clipboard()->setImage(ChartImage());
}

void TRuntimeChartView::SaveToFile() {
    SavePictureAs(this, context_, caption_, ChartImage());
    // Focus returns to the chart after the save dialog, so its keys keep working.
    setFocus(Qt::OtherFocusReason);
}

void TRuntimeChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = rect();
    painter.fillRect(area, Qt::white);
    // One pixel is kept free on every side for the frame drawn next.
    DrawRuntimeChart(painter, area.adjusted(1, 1, -1, -1), content_);
    // The frame of a picture in this dialog; the focus shows as the kit's focus rectangle inside it.
    painter.setPen(InterfaceMetrics().PictureBorderColour);
    painter.setBrush(Qt::NoBrush);
    // The rect is shrunk by one, because a one-pixel pen on rect() would put the right and bottom
    // edges outside the widget.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Inset by two pixels so that the focus rectangle sits inside the frame without
        // overlapping it.
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace kvx

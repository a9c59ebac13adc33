#pragma once
// The runtime chart on the customisation dialog's "Runtime and energy" page: drawn by the report's
// routine at the size the page gives it, and copied or saved as a picture from its pop-up menu or with
// the keyboard.

#include "context/EngineContext.h"
#include "report/RuntimeChart.h"

#include <QImage>
#include <QWidget>

class QAction;
class QMenu;

namespace kvx {

class TRuntimeChartView : public QWidget {
    Q_OBJECT

public:
    // A picture of this size, whatever the window's: the same file from every screen.
    static constexpr int kPictureWidth = 1200;
    static constexpr int kPictureHeight = 720;

    TRuntimeChartView(TEngineContext& context, QWidget* parent = nullptr);

    void SetContent(const TRuntimeChartContent& content, const QString& caption);
    const TRuntimeChartContent& Content() const { return content_; }
    QImage ChartImage() const;

    void CopyToClipboard();
    void SaveToFile();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TEngineContext& context_;
    TRuntimeChartContent content_;
    QString caption_; // what a saved file is named after
    QMenu* mnuPopupChart_ = nullptr;
    QAction* mnuPopupChartCopy_ = nullptr;
    QAction* mnuPopupChartSave_ = nullptr;
};

} // namespace kvx

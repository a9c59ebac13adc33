#pragma once
// Configurations of the results list side by side: each one's cabinet layout heading its column, one row
// per figure, the rows that differ set off and the cheapest price and the longest runtime framed. From
// here the user selects one and goes on to its customisation, saves the table, or goes back.

#include "context/EngineContext.h"
#include "core/Comparison.h"
#include "core/SearchParameters.h"

#include <QImage>
#include <QWidget>

#include <cstddef>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace kvx {

class TCommandPanelEx;
class TCompareHeader;
class TSectionPanelEx;

class TFrmCompareResults : public QWidget {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 995;
    static constexpr int kClientHeight = 588;
    static constexpr int kBackgroundHeight = 535;

    // How the dialog ended: back where it came from, or on to the selected configuration's customisation.
    enum : int { evBack = 8, evCustomize = -2 };

    // Compares the entries `indices` of the results list, one column each in that order; an index outside
    // the list is left out.
    TFrmCompareResults(TEngineContext& context, std::vector<std::size_t> indices, QWidget* parent = nullptr);
    ~TFrmCompareResults() override;

    int ExitValue() const { return exitValue_; }
    // The configuration column `SelectedColumn()` stands for (an entry of the results list) and the search
    // parameters it was found with; nullptr when no column is selected.
    TUps* UpsSelected() const;
    const TSearchParameters& SearchParamsUsed() const { return searchParameters_; }

    // The column of the configuration selected, counted from 0 over the configurations; -1 for none.
    int SelectedColumn() const { return selectedColumn_; }
    void SelectColumn(int column);
    int ColumnCount() const { return static_cast<int>(indices_.size()); }

    const TComparison& Comparison() const { return comparison_; }
    // The layout picture heading column `column`, with its captions.
    QImage LayoutPicture(int column) const;
    QTableView* Grid() const { return grid_; }

signals:
    // Sent as the dialog closes; it is deleted afterwards.
    void closed(int exitValue);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void FillTable();
    void PlaceSections();
    void FitColumns();
    void ShowOnlyDifferences();
    void MyIdleHandler();
    void btnCustomizeClick();
    void btnSaveClick();
    void btnBackClick();

    TEngineContext& context_;
    std::vector<std::size_t> indices_;
    TSearchParameters searchParameters_;
    TComparison comparison_;
    std::vector<QImage> pictures_;
    int selectedColumn_ = -1;
    int exitValue_ = evBack;

    QWidget* pnlBackground_ = nullptr;
    TSectionPanelEx* pnlData_ = nullptr;
    QCheckBox* chkOnlyDifferences_ = nullptr;
    QLabel* lblDiffers_ = nullptr;
    QLabel* lblLegend_ = nullptr;
    QTableView* grid_ = nullptr;
    TCompareHeader* header_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    TCommandPanelEx* pnlCommands_ = nullptr;
    QPushButton* btnSave_ = nullptr;
};

} // namespace kvx

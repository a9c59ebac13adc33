#pragma once
// What changed in a saved offer since it was saved, shown before it opens: one row per item whose price,
// quantity or availability is not what the file holds. The user opens the offer as it is today or leaves it.

#include "context/EngineContext.h"
#include "core/OfferChanges.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QLabel;
class QStandardItemModel;
class QTreeView;

namespace kvx {

class TCommandPanelEx;

class TFrmOfferChanges : public QDialog {
    Q_OBJECT

public:
    // `intro` says which offer and when it was saved; the rows follow it.
    TFrmOfferChanges(const TEngineContext& context, const std::string& intro,
                     const std::vector<TOfferChangeRow>& rows, QWidget* parent = nullptr);

    // The list as the clipboard takes it: tab-separated, one line per row.
    QString ListText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString Tr(const char* id) const;
    void FitColumns();

    const TEngineContext& context_;
    QLabel* lblIntro_ = nullptr;
    QTreeView* vstChanges_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QLabel* lblOutcome_ = nullptr;
    TCommandPanelEx* pnlCommands_ = nullptr;
};

} // namespace kvx

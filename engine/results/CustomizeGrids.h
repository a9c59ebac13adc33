#pragma once
// How the customisation dialog's two grids paint their cells with the kit's table drawing. The components
// grid fills every row alike and lets its lines mark the groups; the technical-data grid alternates its
// rows and rules off the parameter column.

#include <QFontMetrics>
#include <QString>
#include <QStyledItemDelegate>

namespace kvx {

class TCustomizeGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class TLook { glComponents, glTechnicals };

    TCustomizeGridDelegate(TLook look, QObject* parent = nullptr);

    // The components are shown divided by category, with prices: component rows then draw no bottom line.
    void SetDivided(bool divided) { divided_ = divided; }
    bool Divided() const { return divided_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TLook look_;
    bool divided_ = false;
};

// `text` as it fits into `width`: whole, or cut after the last word that still fits, with an ellipsis;
// a first word too long for the room is cut inside it.
QString ElideAtWord(const QString& text, const QFontMetrics& metrics, int width);

} // namespace kvx

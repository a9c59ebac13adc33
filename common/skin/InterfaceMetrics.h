#pragma once
// The one set of sizes, colours and orders that every dialog of the launcher and the engine lays out
// and paints with. All sizes are logical pixels; Qt's high-DPI scaling does the rest.

#include <QColor>

namespace kvx {

struct TInterfaceMetrics {
    int CommandPanelHeight = 43;
    int CommandButtonHeight = 30;
    bool OkLeftOfCancel = true;
    // Font weight of OK when it carries the OK skin section.
    bool OkButtonBold = false;
    bool CommandLabelsUseSkinColour = true;
    QColor PictureBorderColour{189, 189, 189};
    int GridHeaderHeight = 30;
    int GridRowHeight = 24;
    bool FirstColumnBold = true;
    QColor FirstColumnColourEven{Qt::black};
    QColor FirstColumnColourOdd{Qt::black};
    bool OtherColumnsBold = false;
    // The active skin's edit font colour; black without an active skin.
    QColor OtherColumnsColour{Qt::black};
    QColor CellFillEven{Qt::white};
    QColor CellFillOdd{231, 239, 245};

    // Rows count from 0, and row 0 is even.
    static bool IsOddRow(int row) { return (row & 1) != 0; }
    QColor CellFill(int row) const { return IsOddRow(row) ? CellFillOdd : CellFillEven; }
    // A row's grid lines take the fill of the other parity, so they show on both.
    QColor GridLineColour(int row) const { return IsOddRow(row) ? CellFillEven : CellFillOdd; }
    QColor FirstColumnColour(int row) const {
        return IsOddRow(row) ? FirstColumnColourOdd : FirstColumnColourEven;
    }
};

// The program's metrics as the last ApplyInterfaceMetrics left them (the unskinned values before).
const TInterfaceMetrics& InterfaceMetrics();

// Fills the metrics; the colours that follow the skin are taken from the skin active at the call. The
// launcher calls it at its start, the engine at each selector start.
void ApplyInterfaceMetrics();

} // namespace kvx

// Cell, header and selection painting, cell fonts, the scroll-bar filler column and the grid's checks.

#include "TestSupport.h"

#include "skin/InterfaceMetrics.h"
#include "skin/SkinnedGrid.h"
#include "skin/TableDrawing.h"

#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace kvx;

namespace {

// Each test first runs the base set-up, which makes sure the application exists and no skin is
// active, and only then calls ApplyInterfaceMetrics().
class TableDrawingTest : public SkinTestBase {
protected:
    void SetUp() override {
        SkinTestBase::SetUp();
        ApplyInterfaceMetrics();
    }
};

// The canvas colour: any pixel still magenta after painting was left untouched by the code under
// test.
const QColor Magenta(255, 0, 255);

// A canvas in magenta, so that what is left unpainted shows.
QImage Canvas(int width = 30, int height = 20) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Magenta);
    return image;
}

// QColor(QRgb) ignores the alpha byte, so the pixel read back compares equal to colours built from
// plain RGB values.
QColor At(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// The palette's button colour, expected for the bottom line of ordinary rows and for the face of
// the unskinned row header.
QColor ButtonFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}

// Each case paints one 20 x 10 cell at the origin and samples its middle (5,5), its last column
// (19,3) and its last row (5,9).
TEST_F(TableDrawingTest, CellsTakeTheirRowsFillAndLines) {
    const QColor odd(231, 239, 245);
    struct Case {
        int row;
        bool group, bottom, right;
        QColor fill, rightLine, bottomLine;
    };
    // Even rows fill white and odd rows with `odd`, and the right line takes the other row's
    // colour. Without a right line (row 2) or a bottom line (row 3), the sampled edge pixel shows
    // the fill instead. A group row's bottom line is (192,192,192) rather than the button face.
    const std::vector<Case> cases = {
        {0, false, true, true, Qt::white, odd, ButtonFace()},
        {1, false, true, true, odd, Qt::white, ButtonFace()},
        {2, true, true, false, Qt::white, Qt::white, QColor(192, 192, 192)},
        {3, false, false, true, odd, Qt::white, odd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row);
        QImage image = Canvas();
        QPainter painter(&image);
        PaintTableCell(painter, QRect(0, 0, 20, 10), c.row, c.group, c.bottom, c.right);
        painter.end();
        EXPECT_EQ(At(image, 5, 5), c.fill);
        EXPECT_EQ(At(image, 19, 3), c.rightLine);
        EXPECT_EQ(At(image, 5, 9), c.bottomLine);
        EXPECT_EQ(At(image, 20, 5), Magenta); // nothing beyond the cell
    }
}

// One header function, three results: the style's header when no skin is active, the skin's
// section when it has one, and a raised frame when the skin lacks the section asked for.
TEST_F(TableDrawingTest, HeaderCellsBySkinAndTheme) {
    // Without a skin the style's header, one pixel larger to the right and bottom.
    QImage themed = Canvas();
    QPainter painter(&themed);
    PaintHeaderCell(painter, QRect(0, 0, 20, 10), THeaderKind::hkColumn);
    painter.end();
    EXPECT_NE(At(themed, 20, 5), Magenta);
    EXPECT_NE(At(themed, 5, 10), Magenta);
    EXPECT_EQ(At(themed, 21, 5), Magenta);

    // The index names the style sheet and two sections. The solid images give every sampled pixel
    // of a section one known colour.
    FixtureSkin fixture("[Skin]\nStyleSheet=Fixture.qss\n[Sections]\nCOLHEADER_FOR_TABLE=col.png\n"
                        "SELECTION_FOR_TABLE=sel.png\n");
    fixture.Save("col.png", Solid(QColor(10, 20, 30)));
    fixture.Save("sel.png", Solid(QColor(40, 50, 60)));
    // ASSERT stops the test if the skin fails to load, rather than checking skinned pixels against
    // the themed fallback.
    ASSERT_TRUE(ActivateSkin(fixture.Load()));

    QImage skinned = Canvas();
    painter.begin(&skinned);
    PaintHeaderCell(painter, QRect(0, 0, 20, 10), THeaderKind::hkColumn);
    painter.end();
    EXPECT_EQ(At(skinned, 10, 5), QColor(10, 20, 30));
    // With the skin the header stays inside its rect, unlike the themed one, which reaches x = 20.
    EXPECT_EQ(At(skinned, 20, 5), Magenta);

    // The skin lacks the row header: a raised frame on the button face.
    QImage raised = Canvas();
    painter.begin(&raised);
    PaintHeaderCell(painter, QRect(0, 0, 20, 10), THeaderKind::hkRow);
    painter.end();
    // Light edges on the left and top, darker edges on the right and bottom, the button face
    // inside.
    EXPECT_EQ(At(raised, 0, 5), QColor(Qt::white));
    EXPECT_EQ(At(raised, 5, 0), QColor(Qt::white));
    EXPECT_EQ(At(raised, 19, 5), QColor(160, 160, 164));
    EXPECT_EQ(At(raised, 5, 9), QColor(160, 160, 164));
    EXPECT_EQ(At(raised, 10, 5), ButtonFace());

    // A cell in header look gets the header over its fill.
    QImage cell = Canvas();
    painter.begin(&cell);
    // The two arguments after the line flags give a header kind and ask for header look. The
    // skin's column header then covers the odd-row fill at the centre.
    PaintTableCell(painter, QRect(0, 0, 20, 10), 1, false, true, true, THeaderKind::hkColumn, true);
    painter.end();
    EXPECT_EQ(At(cell, 10, 5), QColor(10, 20, 30));
}

TEST_F(TableDrawingTest, SelectionCellsOnlyWithTheSkinsSection) {
    // Without a skin PaintSelectionCell paints nothing, so the whole image must equal a fresh
    // canvas.
    QImage plain = Canvas();
    QPainter painter(&plain);
    PaintSelectionCell(painter, QRect(5, 0, 10, 10));
    painter.end();
    EXPECT_EQ(plain, Canvas());

    FixtureSkin fixture("[Skin]\nStyleSheet=Fixture.qss\n[Sections]\nSELECTION_FOR_TABLE=sel.png\n");
    fixture.Save("sel.png", Solid(QColor(40, 50, 60)));
    ASSERT_TRUE(ActivateSkin(fixture.Load()));
    QImage selected = Canvas();
    painter.begin(&selected);
    PaintSelectionCell(painter, QRect(5, 0, 10, 10));
    painter.end();
    EXPECT_EQ(At(selected, 4, 5), QColor(40, 50, 60));  // 1 px wider on the left
    EXPECT_EQ(At(selected, 15, 5), QColor(40, 50, 60)); // and on the right
    // The rect spans x = 5..14 and the section x = 4..15, so x = 3 and x = 16 stay untouched.
    EXPECT_EQ(At(selected, 3, 5), Magenta);
    EXPECT_EQ(At(selected, 16, 5), Magenta);
}

// The cases show that the first column and any subtotal row are bold. Italic survives only in a
// subtotal outside the first column. Row parity changes nothing, and point size and black colour
// are always kept.
TEST_F(TableDrawingTest, CellFonts) {
    QFont italic("Arial", 9);
    italic.setItalic(true);
    struct Case {
        const char* name;
        int row;
        bool firstColumn;
        int itemType;
        bool bold, italic;
    };
    for (const Case& c :
         std::vector<Case>{{"first column", 1, true, 0, true, false},
                           {"first column of a subtotal", 0, true, SubtotalItemType, true, false},
                           {"other column", 0, false, 0, false, false},
                           {"other column of a subtotal", 1, false, SubtotalItemType, true, true}}) {
        SCOPED_TRACE(c.name);
        const TCellFont cell = CellFont(italic, c.row, c.firstColumn, c.itemType);
        EXPECT_EQ(cell.Font.bold(), c.bold);
        EXPECT_EQ(cell.Font.italic(), c.italic);
        EXPECT_EQ(cell.Font.pointSize(), 9);
        EXPECT_EQ(cell.Colour, QColor(Qt::black));
    }
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setFont(italic);
    // SetCellFont applies the same choice to the painter. For this non-first column the pen colour
    // comes from InterfaceMetrics().OtherColumnsColour.
    SetCellFont(painter, 0, false, SubtotalItemType);
    EXPECT_TRUE(painter.font().bold());
    EXPECT_EQ(painter.pen().color(), InterfaceMetrics().OtherColumnsColour);
}

// The grFirstColumn role overrides the column index. Set false on column 0 and true on column 1,
// it moves the bold first-column font to column 1.
TEST_F(TableDrawingTest, AnotherColumnCanTakeTheFirstColumnsLook) {
    // A check column without text leaves the first-column look to the column after it.
    QStandardItemModel model(1, 3);
    for (int column = 0; column < 3; ++column)
        model.setItem(0, column, new QStandardItem(QStringLiteral("WWWW mmmm")));
    model.item(0, 0)->setData(false, grFirstColumn);
    model.item(0, 1)->setData(true, grFirstColumn);
    TSkinnedItemDelegate delegate;
    QStyleOptionViewItem option;
    option.font = QFont(QStringLiteral("Arial"), 9);
    // The delegate's width is checked against 10 plus the text's advance in the expected font, so
    // bold and normal are told apart by the width it measures.
    const auto width = [&](int column) {
        return delegate.sizeHint(option, model.index(0, column)).width();
    };
    const QFont bold(QStringLiteral("Arial"), 9, QFont::Bold);
    const QFont normal(QStringLiteral("Arial"), 9);
    EXPECT_EQ(width(1), 10 + QFontMetrics(bold).horizontalAdvance(QStringLiteral("WWWW mmmm")));
    EXPECT_EQ(width(0), 10 + QFontMetrics(normal).horizontalAdvance(QStringLiteral("WWWW mmmm")));
    EXPECT_EQ(width(2), width(0)) << "without the role only column 0 takes the look";
    EXPECT_GT(width(1), width(0));
}

// Three columns with text only in column 0. The model is owned by `parent`, so it goes with the
// view.
QStandardItemModel* Rows(int count, QObject* parent) {
    auto* model = new QStandardItemModel(count, 3, parent);
    for (int row = 0; row < count; ++row)
        model->setItem(row, 0, new QStandardItem(QString("Row %1").arg(row)));
    return model;
}

// With 3 rows the vertical bar stays hidden; with 200 it shows. FitColumnToScrollBar, given column
// 1, 150 and column 2, then either splits 150 into column 1 and a filler column 2 as wide as the
// bar, or gives column 1 all 150 and hides column 2. With a 16-pixel bar, that is 134 plus 16.
TEST_F(TableDrawingTest, FillerColumnStandsForTheScrollBar) {
    for (const int rows : {3, 200}) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        QTreeView grid;
        grid.resize(300, 200);
        // So the widths read back are the ones FitColumnToScrollBar set, not ones the header
        // stretched.
        grid.header()->setStretchLastSection(false);
        grid.setModel(Rows(rows, &grid));
        grid.show();
        // Showing the view and processing events lets the layout settle whether the bar is visible
        // before it is read.
        QCoreApplication::processEvents();
        const bool scrolls = rows > 3;
        ASSERT_EQ(grid.verticalScrollBar()->isVisible(), scrolls);
        FitColumnToScrollBar(&grid, 1, 150, 2);
        const int bar =
            grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid.verticalScrollBar());
        EXPECT_EQ(grid.columnWidth(1), scrolls ? 150 - bar : 150);
        EXPECT_EQ(grid.isColumnHidden(2), !scrolls);
        if (scrolls) {
            EXPECT_EQ(grid.columnWidth(2), bar);
        }
    }

    // The same call works on a QTableView. With two rows there is no bar, so column 0 keeps 120
    // and column 2 is hidden.
    QTableView table;
    table.resize(300, 200);
    table.horizontalHeader()->setStretchLastSection(false);
    table.setModel(Rows(2, &table));
    table.show();
    QCoreApplication::processEvents();
    FitColumnToScrollBar(&table, 0, 120, 2);
    EXPECT_EQ(table.columnWidth(0), 120);
    EXPECT_TRUE(table.isColumnHidden(2));
}

// After InstallSkinnedGrid the header is 30 pixels and rows 24 pixels high. A click toggles a box
// only near the cell's left edge, and a checked radio (grCheckKind set to ckRadio) is not
// unchecked by clicking it.
TEST_F(TableDrawingTest, SkinnedGridChecksBoxesAndRadios) {
    QTreeView grid;
    grid.resize(300, 200);
    auto* model = new QStandardItemModel(2, 2, &grid);
    for (int row = 0; row < 2; ++row) {
        auto* item = new QStandardItem(QString("Item %1").arg(row));
        item->setCheckable(true);
        item->setCheckState(Qt::Unchecked);
        model->setItem(row, 0, item);
    }
    model->item(1, 0)->setData(static_cast<int>(TCheckKind::ckRadio), grCheckKind);
    model->item(1, 0)->setCheckState(Qt::Checked);
    grid.setModel(model);
    InstallSkinnedGrid(&grid);
    grid.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.header()->height(), 30);
    EXPECT_EQ(grid.visualRect(model->index(0, 0)).height(), 24);

    // Clicks `x` pixels from the cell's left edge, at its vertical centre, on the viewport, which
    // is where the view receives mouse events.
    auto clickAt = [&](int row, int x) {
        const QRect cell = grid.visualRect(model->index(row, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + x, cell.center().y()));
    };
    clickAt(0, 60); // on the text
    EXPECT_EQ(model->item(0, 0)->checkState(), Qt::Unchecked);
    clickAt(0, 10); // on the box
    EXPECT_EQ(model->item(0, 0)->checkState(), Qt::Checked);
    clickAt(0, 10);
    EXPECT_EQ(model->item(0, 0)->checkState(), Qt::Unchecked);
    clickAt(1, 10); // a chosen radio stays chosen
    EXPECT_EQ(model->item(1, 0)->checkState(), Qt::Checked);
}

} // namespace

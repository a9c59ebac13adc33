// The comparison of configurations, and the flow that leads to it from the preview and the results browser
// and on from it, on searches of the sample installation.

#include "SampleEngine.h"
#include "core/Comparison.h"
#include "results/ResultsFlow.h"
#include "results/dlgAllResults.h"
#include "results/dlgCompareResults.h"
#include "results/dlgCustomizeResult.h"
#include "results/dlgPreviewResults.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

using namespace kvx;
using namespace kvx::testing;

namespace {

// A search wizard as the flow sees one: it ends with an exit value and deletes itself.
class TStandInWizard : public QWidget {
    Q_OBJECT

public:
    // Deleting on close means the flow must drop its pointer once `closed` is emitted.
    explicit TStandInWizard(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_DeleteOnClose); }
    // The exit value is stored before close(), because closeEvent reports it.
    void Finish(int exitValue) {
        exitValue_ = exitValue;
        close();
    }

signals:
    void closed(int exitValue);

protected:
    // The signal is emitted after the base handler, still inside the close event, so listeners see
    // the value Finish stored.
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        emit closed(exitValue_);
    }

private:
    // Reported when the widget is closed other than through Finish.
    int exitValue_ = 8;
};

// The rows the grid shows, by caption.
std::vector<QString> ShownRows(const TFrmCompareResults& compare) {
    std::vector<QString> shown;
    // Column 0 of the grid's model holds the row captions, which is what gets collected.
    const QAbstractItemModel* model = compare.Grid()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!compare.Grid()->isRowHidden(row))
            shown.push_back(model->index(row, 0).data().toString());
    }
    return shown;
}

// Whether a row of the grid shows one and the same text in every configuration's column.
bool AllAlike(const QAbstractItemModel& model, int row) {
    std::set<QString> values;
    // Column 0 is the caption, so only the configuration columns are compared. A row with a single
    // configuration column counts as alike.
    for (int column = 1; column < model.columnCount(); ++column)
        values.insert(model.index(row, column).data().toString());
    return values.size() <= 1;
}

} // namespace

class TCompareTest : public QObject {
    Q_OBJECT

private slots:
    void columnsOfTheListOnly_data();
    void columnsOfTheListOnly();
    void onlyDifferencesHidesAlikeRows_data();
    void onlyDifferencesHidesAlikeRows();
    void selectedColumnReachesItsConfiguration_data();
    void selectedColumnReachesItsConfiguration();
    void fromTheBrowserAndBack();
    void keyboard();
    void save_data();
    void save();
};

void TCompareTest::columnsOfTheListOnly_data() {
    // Indices into the engine's result list. Duplicates are allowed and the order is kept.
    QTest::addColumn<std::vector<std::size_t>>("asked");
    QTest::addColumn<std::vector<std::size_t>>("compared");
    // Only 3 results exist, so 7 is dropped and 2, 0 keep their order.
    QTest::newRow("an entry past the list is left out")
        << std::vector<std::size_t>{2, 7, 0} << std::vector<std::size_t>{2, 0};
    // Of the eight asked, the first six are kept.
    QTest::newRow("no more than six")
        << std::vector<std::size_t>{0, 1, 2, 0, 1, 2, 0, 1} << std::vector<std::size_t>{0, 1, 2, 0, 1, 2};
}

void TCompareTest::columnsOfTheListOnly() {
    QFETCH(std::vector<std::size_t>, asked);
    QFETCH(std::vector<std::size_t>, compared);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    // Each test starts its own engine, and the search must give the three results the rows index
    // into.
    QVERIFY(sample.Search(3, 30));
    QCOMPARE(sample.engine.Results->size(), std::size_t{3});
    TFrmCompareResults compare(*sample.context, asked);
    QCOMPARE(compare.ColumnCount(), static_cast<int>(compared.size()));
    // The table is the one of those entries in that order.
    std::vector<TUps> configurations;
    for (const std::size_t index : compared)
        configurations.push_back((*sample.engine.Results)[index]);
    TComparison expected;
    // An independent comparison of the same configurations. Equality shows the dialog built its
    // table from those entries, in that order.
    QVERIFY(BuildComparison(configurations, expected,
                            {sample.context->Data, sample.context->Prices, sample.engine.Setup,
                             sample.engine.SearchParameters, sample.engine.Languages}));
    QVERIFY(compare.Comparison() == expected);
    for (std::size_t c = 0; c < compared.size(); ++c) {
        compare.SelectColumn(static_cast<int>(c));
        // Column c answers with the result at compared[c] itself, not a copy: the pointers compare
        // equal.
        QCOMPARE(compare.UpsSelected(), &(*sample.engine.Results)[compared[c]]);
        QVERIFY(!compare.LayoutPicture(static_cast<int>(c)).isNull());
    }
    // A column that is not there changes nothing.
    compare.SelectColumn(static_cast<int>(compared.size()));
    // The loop ended on the last column, so the selection stays there.
    QCOMPARE(compare.SelectedColumn(), static_cast<int>(compared.size()) - 1);
}

void TCompareTest::onlyDifferencesHidesAlikeRows_data() {
    QTest::addColumn<std::vector<std::size_t>>("indices");
    QTest::newRow("the three of the preview") << std::vector<std::size_t>{0, 1, 2};
    QTest::newRow("two, the other way round") << std::vector<std::size_t>{2, 0};
    // One configuration twice differs nowhere: nothing is left to show.
    QTest::newRow("the same one twice") << std::vector<std::size_t>{1, 1};
}

void TCompareTest::onlyDifferencesHidesAlikeRows() {
    QFETCH(std::vector<std::size_t>, indices);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    QCOMPARE(sample.engine.Results->size(), std::size_t{3});
    TFrmCompareResults compare(*sample.context, indices);
    const QAbstractItemModel& model = *compare.Grid()->model();
    QCOMPARE(compare.ColumnCount(), static_cast<int>(indices.size()));
    // The model has one caption column plus one per configuration.
    QCOMPARE(model.columnCount(), static_cast<int>(indices.size()) + 1);
    QVERIFY(model.rowCount() > 0);
    // Before the box is ticked, every row is shown.
    QCOMPARE(static_cast<int>(ShownRows(compare).size()), model.rowCount());

    auto* only = Child<QCheckBox>(&compare, "chkOnlyDifferences");
    QTest::mouseClick(only, Qt::LeftButton);
    QVERIFY(only->isChecked());
    for (int row = 0; row < model.rowCount(); ++row) {
        // A row is hidden exactly when all its configurations agree. The caption in the failure
        // message names the row.
        QVERIFY2(compare.Grid()->isRowHidden(row) == AllAlike(model, row),
                 qPrintable(model.index(row, 0).data().toString()));
    }
    const bool twice = indices.size() == 2 && indices[0] == indices[1];
    // Only the duplicated pair leaves nothing shown. Any two distinct results differ in at least
    // one row.
    QCOMPARE(ShownRows(compare).empty(), twice);

    QTest::mouseClick(only, Qt::LeftButton);
    // Unticking shows every row again.
    QCOMPARE(static_cast<int>(ShownRows(compare).size()), model.rowCount());
}

void TCompareTest::selectedColumnReachesItsConfiguration_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("column");
    // The expected column counts configurations, starting at 0. Model columns are one further
    // right.
    QTest::newRow("nothing done: the first") << "" << 0;
    QTest::newRow("picture clicked") << "picture" << 2;
    QTest::newRow("value clicked") << "cell" << 1;
    QTest::newRow("Right twice") << "right" << 2;
    // Five Right presses from the first of three columns stop at the last one, 2.
    QTest::newRow("Right past the last") << "right-past" << 2;
    QTest::newRow("End then Left") << "end-left" << 1;
}

void TCompareTest::selectedColumnReachesItsConfiguration() {
    QFETCH(QString, how);
    QFETCH(int, column);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    TResultsFlow flow(*sample.context, [](TEngineContext& c, TResultsFlow::TWizardStep) -> QWidget* {
        return new TStandInWizard(c.Host.Container);
    });
    // The window is given a size and shown before the header and cell clicks, which land by
    // position.
    sample.window.resize(1100, 700);
    sample.container.resize(1100, 700);
    sample.window.show();
    QVERIFY(flow.Start());
    // Ending the wizard with 0 lets the flow move on to the preview.
    qobject_cast<TStandInWizard*>(flow.CurrentDialog())->Finish(0);
    auto* preview = qobject_cast<TFrmPreviewResults*>(flow.CurrentDialog());
    QVERIFY(preview);
    QTest::mouseClick(Child<QPushButton>(preview, "btnCompare"), Qt::LeftButton);
    auto* compare = qobject_cast<TFrmCompareResults*>(flow.CurrentDialog());
    QVERIFY(compare);
    QCOMPARE(compare->parentWidget(), &sample.container);
    QCOMPARE(compare->ColumnCount(), 3);
    QVERIFY(QTest::qWaitForWindowExposed(compare->window()));

    QTableView* grid = compare->Grid();
    QHeaderView* header = grid->horizontalHeader();
    // A point a third of the way down each header section, inside the header viewport, where the
    // picture click lands.
    const auto headerCentre = [header](int section) {
        return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                      header->height() / 3);
    };
    if (how == QLatin1String("picture")) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerCentre(column + 1));
    } else if (how == QLatin1String("cell")) {
        const QRect cell = grid->visualRect(grid->model()->index(0, column + 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (how.startsWith(QLatin1String("right"))) {
        // Two presses for "right" and five for "right-past".
        for (int i = 0; i < (how == QLatin1String("right") ? 2 : 5); ++i)
            QTest::keyClick(grid, Qt::Key_Right);
    } else if (how == QLatin1String("end-left")) {
        QTest::keyClick(grid, Qt::Key_End);
        QTest::keyClick(grid, Qt::Key_Left);
    }
    QCOMPARE(compare->SelectedColumn(), column);

    // Enter goes on with the one selected, exactly as the preview's own select would.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    auto* customize = qobject_cast<TFrmCustomizeResult*>(flow.CurrentDialog());
    QVERIFY(customize);
    // The preview compares results 0, 1 and 2 in order, so column c customises result c.
    QCOMPARE(customize->UpsToCustomize(), &(*sample.engine.Results)[static_cast<std::size_t>(column)]);
    // Component rows appear only after the dialog has processed events, so this polls until they
    // are there.
    QTRY_VERIFY(!customize->ComponentRows().empty());
    QCOMPARE(customize->TempUps().ModelName,
             (*sample.engine.Results)[static_cast<std::size_t>(column)].ModelName);
}

void TCompareTest::fromTheBrowserAndBack() {
    // This engine's search gives at least five results, enough for the browser's ticks below.
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    std::vector<TUps>& results = *sample.engine.Results;
    QVERIFY(results.size() >= 5);
    TResultsFlow flow(*sample.context, [](TEngineContext& c, TResultsFlow::TWizardStep) -> QWidget* {
        return new TStandInWizard(c.Host.Container);
    });
    QVERIFY(flow.Start());
    qobject_cast<TStandInWizard*>(flow.CurrentDialog())->Finish(0);
    const auto browser = [&flow] {
        return qobject_cast<TFrmAllResults*>(flow.CurrentDialog());
    };
    QVERIFY(browser());

    // Ticked out of order, compared in the list's order.
    for (const int index : {4, 1, 3})
        QTest::mouseClick(browser()->Tick(index), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(browser(), "btnCompare"), Qt::LeftButton);
    auto* compare = qobject_cast<TFrmCompareResults*>(flow.CurrentDialog());
    QVERIFY(compare);
    QCOMPARE(compare->ColumnCount(), 3);
    compare->SelectColumn(1);
    QCOMPARE(compare->UpsSelected(), &results[3]);

    // Back returns to the browser; comparing again and going on customises the one selected.
    QTest::mouseClick(Child<QPushButton>(compare, "ButtonCancel"), Qt::LeftButton);
    QVERIFY(browser());
    for (const int index : {0, 4})
        QTest::mouseClick(browser()->Tick(index), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(browser(), "btnCompare"), Qt::LeftButton);
    compare = qobject_cast<TFrmCompareResults*>(flow.CurrentDialog());
    QVERIFY(compare);
    compare->SelectColumn(1);
    QTest::mouseClick(Child<QPushButton>(compare, "btnCustomize"), Qt::LeftButton);
    auto* customize = qobject_cast<TFrmCustomizeResult*>(flow.CurrentDialog());
    QVERIFY(customize);
    QCOMPARE(customize->UpsToCustomize(), &results[4]);
}

void TCompareTest::keyboard() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    TResultsFlow flow(*sample.context, [](TEngineContext& c, TResultsFlow::TWizardStep) -> QWidget* {
        return new TStandInWizard(c.Host.Container);
    });
    sample.window.show();
    QVERIFY(flow.Start());
    qobject_cast<TStandInWizard*>(flow.CurrentDialog())->Finish(0);
    QTest::mouseClick(Child<QPushButton>(flow.CurrentDialog(), "btnCompare"), Qt::LeftButton);
    auto* compare = qobject_cast<TFrmCompareResults*>(flow.CurrentDialog());
    QVERIFY(compare);
    // Focus reaches the grid only after pending events are processed, hence the polling.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(compare->Grid()));

    // Tab runs in reading order: the grid, then the command bar from left to right, and round to the switch
    // above the grid.
    const std::vector<QString> order{"btnSave", "btnCustomize", "ButtonCancel", "chkOnlyDifferences",
                                     "VstComparison"};
    // Each Tab starts from whichever widget has focus at that moment, so a wrong step fails on its
    // own name.
    for (const QString& name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
    // Escape goes back to a new preview.
    QPointer<QWidget> gone(compare);
    QTest::keyClick(compare->Grid(), Qt::Key_Escape);
    QVERIFY(qobject_cast<TFrmPreviewResults*>(flow.CurrentDialog()));
    QTRY_VERIFY(gone.isNull());
}

void TCompareTest::save_data() {
    // Filter index 0 is PDF, 1 is XLSX and 2 is CSV.
    QTest::addColumn<int>("filter"); // PDF, XLSX, CSV
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // empty: refused with an error
    QTest::newRow("CSV by its filter") << 2 << "table"
                                       << "table.csv";
    QTest::newRow("PDF by its filter") << 0 << "table"
                                       << "table.pdf";
    // An extension that names a known format overrides the filter. An unknown one is replaced by
    // the filter's.
    QTest::newRow("a typed workbook wins over the filter") << 0 << "table.xlsx"
                                                           << "table.xlsx";
    QTest::newRow("an unknown extension takes the filter's") << 1 << "table.txt"
                                                             << "table.xlsx";
    QTest::newRow("a folder is refused") << 2 << "folder.csv"
                                         << "";
}

void TCompareTest::save() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    QTemporaryDir folder;
    // A directory named like the CSV file, so choosing it must be refused rather than overwritten.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.csv")));
    TChosenFile chosen;
    chosen.Choice.FileName = folder.filePath(typed);
    chosen.FilterIndex = filter;
    TRecordingBoxes boxes;
    // Results 0, 1 and 2, so every column has a configuration.
    TFrmCompareResults compare(*sample.context, {0, 1, 2});
    QTest::mouseClick(Child<QPushButton>(&compare, "btnSave"), Qt::LeftButton);

    QCOMPARE(chosen.Asked.size(), std::size_t{1});
    QCOMPARE(chosen.Asked[0].Filters.size(), 3);
    QCOMPARE(boxes.Shown.size(), std::size_t{1});
    if (written.isEmpty()) {
        QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbError);
        // The refused path is still a directory after the attempt.
        QVERIFY(QFileInfo(folder.filePath(typed)).isDir());
        return;
    }
    QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbInformation);
    QFile file(folder.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(!content.isEmpty());
    if (written.endsWith(QLatin1String(".csv"))) {
        // Every configuration's title heads its column.
        for (const TComparisonColumn& column : compare.Comparison().Columns)
            QVERIFY(content.contains(QByteArray::fromStdString(column.Title)));
    } else {
        // PDF files start with "%PDF". XLSX is a ZIP package, whose signature starts with "PK".
        QVERIFY(content.startsWith(written.endsWith(QLatin1String(".pdf")) ? "%PDF" : "PK"));
    }
    // The remembered folder is stored with native separators and a trailing separator.
    QCOMPARE(QString::fromStdString(sample.engine.Setup.LastConfigSavePath),
             QDir::toNativeSeparators(folder.path() + QLatin1Char('/')));
}

QTEST_MAIN(TCompareTest)
#include "CompareTest.moc"

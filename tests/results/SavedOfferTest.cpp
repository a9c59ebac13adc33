// Offers saved from the customisation dialog and opened again through the engine's entry: what the dialog
// writes, what opening shows (the configuration as customised, its details, the changes since), and what a
// file that cannot be opened leaves behind — nothing.

#include "core/SavedOffer.h"
#include "SampleEngine.h"
#include "core/OfferChanges.h"
#include "results/dlgCustomizeResult.h"
#include "results/dlgOfferChanges.h"
#include "skin/MireltaComponents.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace kvx;
using namespace kvx::testing;

namespace {

// A configuration of the sample installation with a service to choose.
constexpr float kKva = 6;
constexpr int kMinutes = 240;

// The customisation on screen; closed ones wait for their deletion until the event loop runs.
TFrmCustomizeResult* ShownCustomization(const TSampleEngine& sample) {
    for (TFrmCustomizeResult* form : sample.container.findChildren<TFrmCustomizeResult*>())
        if (!form->isHidden())
            return form;
    return nullptr;
}

// Runs `act` on the changes dialog once it is up (and cancels it if `act` leaves it open).
void WhenChangesShown(std::function<void(TFrmOfferChanges&)> act, bool& seen) {
    QTimer::singleShot(0, [act = std::move(act), &seen] {
        auto* dialog = qobject_cast<TFrmOfferChanges*>(QApplication::activeModalWidget());
        seen = dialog != nullptr;
        if (!dialog)
            return;
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

std::int32_t Open(TSampleEngine& sample, const QString& file) {
    return OpenSavedOffer(sample.engine, file.toStdU16String());
}

// Saves the first result of the sample search, customised with its first service and a customer, to
// `file` through the dialog's button; the dialog stays open.
struct TSavedFromDialog {
    std::vector<TVstComponent> Rows;
    std::vector<std::string> Remembered;
};

bool SaveFirstResult(TSampleEngine& sample, const QString& file, TSavedFromDialog& saved) {
    if (!sample.Search(kKva, kMinutes) || sample.engine.Results->front().Accessories.Services.empty())
        return false;
    sample.engine.Results->front().Accessories.Services.front().Quantity = 1;
    sample.context->RememberOffer = [&saved](const std::string& f) {
        saved.Remembered.push_back(f);
    };
    auto* form = new TFrmCustomizeResult(*sample.context, &sample.container);
    form->SetUpsToCustomize(&sample.engine.Results->front());
    form->SetSearchParameters(sample.engine.SearchParameters);
    form->show();
    QCoreApplication::processEvents();
    TOfferDetails details = form->Offer();
    details.Customer = "Ospedale San Marco";
    details.OfferNumber = "KX-2026-0042";
    form->SetOffer(details);
    TChosenFile chosen;
    chosen.Choice.FileName = file;
    TRecordingBoxes boxes;
    Child<QPushButton>(form, "btnSaveOffer")->click();
    saved.Rows = form->ComponentRows();
    const bool told = boxes.Shown.size() == 1 && boxes.Shown[0].first == TMessageBoxKind::mbInformation;
    const QString proposed = QStringLiteral("KX-2026-0042 ") +
                             QString::fromStdString(form->TempUps().ModelName) + QStringLiteral(".kvxoffer");
    form->close();
    QCoreApplication::processEvents();
    return told && chosen.Asked.size() == 1 && chosen.Asked[0].FileName == proposed;
}

// The saved file with `edit` applied to its JSON.
void EditFile(const QString& file, const std::function<void(nlohmann::json&)>& edit) {
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    nlohmann::json json = nlohmann::json::parse(in.readAll().toStdString());
    in.close();
    edit(json);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QByteArray::fromStdString(json.dump(2)));
}

} // namespace

class TSavedOfferTest : public QObject {
    Q_OBJECT

private slots:
    void savedOfferOpensAsItWasSaved();
    void changesAreListedBeforeTheOfferOpens();
    void filesThatCannotBeOpenedChangeNothing_data();
    void filesThatCannotBeOpenedChangeNothing();
    void anotherCataloguesOfferOpensReadOnly();
};

void TSavedOfferTest::savedOfferOpensAsItWasSaved() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("offer.kvxoffer"));
    TSavedFromDialog saved;
    QVERIFY(SaveFirstResult(sample, file, saved));
    QVERIFY(QFileInfo(file).size() > 0);
    QCOMPARE(saved.Remembered, std::vector<std::string>{QFileInfo(file).absoluteFilePath().toStdString()});
    // Only the offer itself is left in the folder: the temporary file was renamed into it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("offer.kvxoffer")});

    // Opened on another day's selection, the offer replaces it with its own configuration and details.
    QVERIFY(sample.Search(10, 10, 2, 2));
    TRecordingBoxes boxes;
    QCOMPARE(Open(sample, file), KVX_OK);
    QVERIFY2(boxes.Shown.empty(), boxes.Shown.empty() ? "" : qPrintable(boxes.Shown[0].second));
    TFrmCustomizeResult* form = ShownCustomization(sample);
    QVERIFY(form);
    QCoreApplication::processEvents();
    QCOMPARE(form->Offer().Customer, std::string("Ospedale San Marco"));
    QCOMPARE(form->OfferFile(), QFileInfo(file).absoluteFilePath());
    QVERIFY(!form->IsReadOnly());
    QVERIFY(Child<QPushButton>(form, "btnSaveOffer")->isEnabled());
    QVERIFY(form->ComponentRows() == saved.Rows);
    QCOMPARE(sample.engine.Results->size(), std::size_t{1});

    // Leaving it goes back to the welcome view, not to a preview of a search that never ran.
    TSampleEngine::Calls().clear();
    Child<TCommandPanelEx>(form, "pnlCommands")->ButtonCancel()->click();
    QCoreApplication::processEvents();
    QVERIFY(!TSampleEngine::Calls().empty());
    QCOMPARE(TSampleEngine::Calls().back(), std::make_pair(1, 0));
}

void TSavedOfferTest::changesAreListedBeforeTheOfferOpens() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("offer.kvxoffer"));
    TSavedFromDialog saved;
    QVERIFY(SaveFirstResult(sample, file, saved));
    // As if the price list had changed since: the offer's first line was cheaper then.
    std::string code;
    EditFile(file, [&code](nlohmann::json& json) {
        nlohmann::json& line = json.at("Lines").at(0);
        code = line.at("ProductCode").get<std::string>();
        line["Price"] = 1.5;
    });
    QVERIFY(!code.empty());
    const QByteArray before = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();

    for (const bool open : {false, true}) {
        bool seen = false;
        QStringList rows;
        WhenChangesShown(
            [&](TFrmOfferChanges& dialog) {
                rows = dialog.ListText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (open)
                    Child<TCommandPanelEx>(&dialog, "pnlCommands")->ButtonOk()->click();
            },
            seen);
        const TUps shownBefore = sample.engine.Results->front();
        QCOMPARE(Open(sample, file), open ? KVX_OK : KVX_OFFER_NOT_OPENED);
        QVERIFY(seen);
        // The header and the changed line: the price then and the price now.
        QVERIFY2(rows.size() >= 2, qPrintable(rows.join(QLatin1Char('|'))));
        const QString changed = rows[1];
        QVERIFY2(changed.contains(QString::fromStdString(code)), qPrintable(changed));
        QVERIFY2(changed.contains(QStringLiteral("1.50")), qPrintable(changed));
        if (!open) {
            // Cancelled: the selection on screen and its results stay.
            QVERIFY(sample.engine.Results->front() == shownBefore);
            QVERIFY(!ShownCustomization(sample));
        } else {
            QVERIFY(ShownCustomization(sample));
        }
    }
    // Opening never writes the file: the user decides whether to save the offer as it is now.
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TSavedOfferTest::filesThatCannotBeOpenedChangeNothing_data() {
    QTest::addColumn<QByteArray>("content"); // empty with `missing`: no file at all
    QTest::addColumn<bool>("missing");
    QTest::newRow("missing") << QByteArray() << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not JSON") << QByteArray("%PDF-1.4 not an offer") << false;
    QTest::newRow("truncated") << QByteArray(R"({"FormatVersion": 1, "CatalogueCode": "380", "Lin)") << false;
    QTest::newRow("future version") << QByteArray(R"({"FormatVersion": 99})") << false;
    QTest::newRow("too large") << QByteArray(2 * 1024 * 1024, ' ') << false;
}

void TSavedOfferTest::filesThatCannotBeOpenedChangeNothing() {
    QFETCH(QByteArray, content);
    QFETCH(bool, missing);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(kKva, kMinutes));
    const std::vector<TUps> results = *sample.engine.Results;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("broken.kvxoffer"));
    if (!missing) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    TRecordingBoxes boxes;
    QCOMPARE(Open(sample, file), KVX_OFFER_NOT_OPENED);
    // One error that names the file; the results and the files stay as they were.
    QCOMPARE(boxes.Shown.size(), std::size_t{1});
    QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbError);
    QVERIFY2(boxes.Shown[0].second.contains(QDir::toNativeSeparators(file)),
             qPrintable(boxes.Shown[0].second));
    QVERIFY(*sample.engine.Results == results);
    QVERIFY(!ShownCustomization(sample));
    QCOMPARE(QFileInfo::exists(file), !missing);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), missing ? 0 : 1);
}

void TSavedOfferTest::anotherCataloguesOfferOpensReadOnly() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("offer.kvxoffer"));
    TSavedFromDialog saved;
    QVERIFY(SaveFirstResult(sample, file, saved));
    EditFile(file, [](nlohmann::json& json) { json["CatalogueCode"] = "999"; });

    for (const bool yes : {false, true}) {
        TRecordingBoxes boxes;
        boxes.Answer = yes;
        // Declined, the offer never gets as far as its changes.
        bool seen = false;
        if (yes)
            WhenChangesShown([](TFrmOfferChanges& dialog) { dialog.accept(); }, seen);
        QCOMPARE(Open(sample, file), yes ? KVX_OK : KVX_OFFER_NOT_OPENED);
        QVERIFY(!boxes.Shown.empty());
        QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbQuestion);
        QVERIFY2(boxes.Shown[0].second.contains(QStringLiteral("999")), qPrintable(boxes.Shown[0].second));
        TFrmCustomizeResult* form = ShownCustomization(sample);
        QCOMPARE(form != nullptr, yes);
        if (!form)
            continue;
        // The catalogue change heads the list of changes.
        QVERIFY(seen);
        QCoreApplication::processEvents();
        QVERIFY(form->IsReadOnly());
        for (const char* name :
             {"btnSaveOffer", "btnChargers", "btnHardware", "btnManagement", "btnServices"}) {
            const QPushButton* button = Child<QPushButton>(form, name);
            QVERIFY2(!button->isEnabled(), name);
            QVERIFY2(button->toolTip().contains(QStringLiteral("999")), name);
        }
        // Printing and saving the report still work: it is the offer as it would be priced here.
        QVERIFY(Child<QPushButton>(form, "btnSave")->isEnabled());
    }
}

QTEST_MAIN(TSavedOfferTest)
#include "SavedOfferTest.moc"

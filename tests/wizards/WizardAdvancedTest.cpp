// The advanced selector's device list and device dialog, driven as a user would, on the sample
// installation's languages with a small devices table of the test's own; plus the list's plain rules.

#include "WizardFixture.h"
#include "core/DeviceRules.h"
#include "interface/Engine.h"
#include "skin/TableDrawing.h"
#include "wizards/MessageBoxes.h"
#include "wizards/dlgWizardAdvanced.h"
#include "wizards/dlgWizardAdvancedDevice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kvx;
namespace fs = std::filesystem;

namespace {

// Builds a device item from its fields in order. Throughout these tests, devices typed in by the
// user have id -1 and category dcCustom, while devices taken from the lookup's table keep a
// positive id.
TDeviceItem Device(std::int32_t id, TDeviceCategory category, const char* brand, const char* model,
                   std::int32_t power, std::int32_t quantity) {
    return {id, category, brand, model, power, quantity};
}

// Each case pairs a device list with the power sum it expects (power times quantity, added up) and
// whether that sum may be used. For example, 450 W × 2 plus 30 W × 3 gives 900 + 90 = 990. The
// empty list sums to 0 and is still refused. Exactly kMaxDevicesPower_W passes, and twice that
// limit does not.
TEST(DeviceRulesTest, PowerSumAndItsLimits) {
    const struct {
        TDeviceArray Devices;
        std::int64_t Sum;
        bool Usable;
    } cases[] = {
        {{}, 0, false},
        {{Device(1, dcServer, "B", "M", 450, 2), Device(-1, dcCustom, "C", "X", 30, 3)}, 990, true},
        {{Device(-1, dcCustom, "C", "X", kMaxDevicesPower_W, 1)}, kMaxDevicesPower_W, true},
        {{Device(-1, dcCustom, "C", "X", kMaxDevicesPower_W, 2)}, 2LL * kMaxDevicesPower_W, false},
        // Far beyond 32 bits: no wrap-around back into range.
        {TDeviceArray(300, Device(-1, dcCustom, "C", "X", 2000000000, 255)), 300LL * 255 * 2000000000, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DevicesPower_W(c.Devices), c.Sum);
        // The sum is streamed on failure, so that a refused case shows the total it was judged on.
        EXPECT_EQ(DevicesPowerUsable(c.Devices), c.Usable) << c.Sum;
    }
}

TEST(DeviceRulesTest, LabelsAndCategoryTexts) {
    // The label is trimmed and given one trailing colon. A label that already ends in a colon is
    // left as it is.
    EXPECT_EQ(DeviceFieldLabel("  Brand "), "Brand:");
    EXPECT_EQ(DeviceFieldLabel("Power (W):"), "Power (W):");
    EXPECT_EQ(DeviceCategoryTextId(dcServer), "IDS_WIZ_ADVANCED_06");
    EXPECT_EQ(DeviceCategoryTextId(dcCustom), "IDS_WIZ_ADVANCED_11");
    // dcNone has no text id, so it gets an empty one instead of a translation.
    EXPECT_TRUE(DeviceCategoryTextId(dcNone).empty());
}

TEST(DeviceRulesTest, EditingADatabaseDeviceChangesOnlyItsQuantity) {
    const TDeviceItem edited = Device(99, dcStorage, "New", "Other", 5, 7);
    TDeviceItem known = Device(4, dcServer, "B", "M", 450, 1);
    // The edited device has a different id, category and power on purpose. For a device with a
    // positive id, only its quantity 7 may be taken over.
    ApplyDeviceEdit(known, edited);
    EXPECT_EQ(known, Device(4, dcServer, "B", "M", 450, 7));
    TDeviceItem custom = Device(-1, dcCustom, "C", "X", 30, 1);
    // A custom device takes brand, model, power and quantity from the edit, but keeps its own id
    // -1 and category dcCustom rather than 99 and dcStorage.
    ApplyDeviceEdit(custom, edited);
    EXPECT_EQ(custom, Device(-1, dcCustom, "New", "Other", 5, 7));
}

class WizardAdvancedTest : public kvx::testing::TWizardFixture<TFrmWizardAdvanced> {
protected:
    void SetUp() override {
        TWizardFixture::SetUp();
        // The device list belongs to the advanced selector, so every test here runs with that
        // configuration type.
        engine.Setup.ConfigurationType = ctAdvanced;
        // Only dcServer has brands. "Beta" is listed but has no models, so it exists only to fill
        // the brand box. The stub returns false when it finds nothing.
        lookup.GetBrandsList = [](TDeviceCategory category, std::vector<std::string>& brands) {
            brands.clear();
            if (category == dcServer) {
                brands = {"Alpha", "Beta"};
            }
            return !brands.empty();
        };
        lookup.GetDevicesListByBrand = [](TDeviceCategory category, std::string_view brand,
                                          TDeviceArray& devices) {
            devices.clear();
            // Only Server/Alpha yields models: A100 at 300 W and A200 at 450 W. Quantities start
            // at 0, so a model's quantity comes from the dialog.
            if (category == dcServer && brand == "Alpha") {
                devices = {Device(11, dcServer, "Alpha", "A100", 300, 0),
                           Device(12, dcServer, "Alpha", "A200", 450, 0)};
            }
            return !devices.empty();
        };
    }
    void Open() {
        // The wizard is given the test's own `devices` vector and the stub lookup. Adds, edits and
        // deletes therefore show up directly in `devices`, where the tests read them.
        wizard = new TFrmWizardAdvanced(*context, lookup, devices, &container);
        QObject::connect(wizard, &TFrmWizardAdvanced::closed,
                         [this](int exitValue) { closedWith = exitValue; });
        window.show();
        wizard->show();
        // Lets the wizard finish showing itself before the first check.
        QApplication::processEvents();
    }
    bool Enabled(const char* name) const { return Find<QWidget>(name)->isEnabled(); }
    int Rows() const { return Find<QTreeWidget>("VstData")->topLevelItemCount(); }
    void FocusRow(int row) {
        auto* grid = Find<QTreeWidget>("VstData");
        // Edit and Delete act on the grid's current item, so a row must be made current before
        // either is clicked.
        grid->setCurrentItem(grid->topLevelItem(row));
    }

    // Runs `drive` on the device dialog once the button named `command` has opened it.
    void WithDialog(const char* command, const std::function<void(TFrmWizardAdvancedDevice&)>& drive) {
        bool driven = false;
        // Clicking the button runs the modal dialog's own event loop and does not return until
        // that loop ends. The zero-delay timer fires inside that loop, drives the dialog, and
        // rejects it if it is still open so that Click can return. If no modal dialog opened,
        // `driven` stays false.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFrmWizardAdvancedDevice*>(QApplication::activeModalWidget());
            // This ASSERT only leaves the lambda. The EXPECT after Click then reports the failure.
            ASSERT_NE(dialog, nullptr);
            driven = true;
            drive(*dialog);
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        Click(command);
        EXPECT_TRUE(driven);
    }
    static void Choose(QComboBox* list, const char* text) {
        const int index = list->findText(QString::fromLatin1(text));
        ASSERT_GE(index, 0) << text;
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for user picks. It is
        // emitted here by hand so the dialog reacts as it would to a user's choice.
        emit list->activated(index);
    }
    static void Next(TFrmWizardAdvancedDevice& dialog) {
        // On the last page this same button finishes the dialog and accepts the device.
        Find<QAbstractButton>(&dialog, "ButtonNext")->click();
    }
    // Category Server, brand Alpha, `model`, `quantity`, Finish.
    static void AddKnown(TFrmWizardAdvancedDevice& dialog, const char* model, int quantity) {
        Find<QRadioButton>(&dialog, "optServer")->click();
        Next(dialog);
        Choose(Find<QComboBox>(&dialog, "cmbBrandStandard"), "Alpha");
        Choose(Find<QComboBox>(&dialog, "cmbModelStandard"), model);
        Find<QSpinBox>(&dialog, "spnQtyStandard")->setValue(quantity);
        Next(dialog);
    }

    TDeviceLookup lookup;
    TDeviceArray devices;
};

TEST_F(WizardAdvancedTest, EmptyListHidesTheGridAndKeepsOkDisabled) {
    Open();
    // One display call, with the pair (0, 1), is expected while the wizard opens.
    EXPECT_EQ(displayCalls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1}}));
    EXPECT_FALSE(Find<QWidget>("VstData")->isVisible());
    EXPECT_TRUE(Find<QWidget>("lblNoDevices")->isVisible());
    // With nothing listed there is nothing to accept, clear, edit or delete. Only Add stays
    // usable.
    for (const char* name : {"ButtonOk", "btnClear", "btnEdit", "btnDelete"}) {
        EXPECT_FALSE(Enabled(name)) << name;
    }
    EXPECT_TRUE(Enabled("btnAdd"));
}

TEST_F(WizardAdvancedTest, AddsDatabaseAndCustomDevicesAndHandsOnThePowerSum) {
    Open();
    WithDialog("btnAdd", [](TFrmWizardAdvancedDevice& dialog) { AddKnown(dialog, "A200", 2); });
    // The same model again stays a row of its own.
    WithDialog("btnAdd", [](TFrmWizardAdvancedDevice& dialog) { AddKnown(dialog, "A200", 1); });
    WithDialog("btnAdd", [](TFrmWizardAdvancedDevice& dialog) {
        Find<QRadioButton>(&dialog, "optOther")->click();
        Next(dialog);
        EXPECT_EQ(dialog.CurrentPage(), TFrmWizardAdvancedDevice::pgManageCustom);
        Find<QLineEdit>(&dialog, "edtBrandCustom")->setText("Own");
        Find<QLineEdit>(&dialog, "edtModelCustom")->setText("Box");
        Find<QSpinBox>(&dialog, "spnQtyCustom")->setValue(3);
        Find<QSpinBox>(&dialog, "spnPowerCustom")->setValue(40);
        Next(dialog);
    });
    // Each add appends a row in order. Two adds of A200 give two rows rather than one row with
    // quantity 3.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0], Device(12, dcServer, "Alpha", "A200", 450, 2));
    EXPECT_EQ(devices[1], Device(12, dcServer, "Alpha", "A200", 450, 1));
    EXPECT_EQ(devices[2], Device(-1, dcCustom, "Own", "Box", 40, 3));
    EXPECT_EQ(Rows(), 3);
    // A custom device's category column shows the translation of the id that DeviceCategoryTextId
    // gives dcCustom.
    EXPECT_EQ(Find<QTreeWidget>("VstData")->topLevelItem(2)->text(0).toStdString(),
              engine.Languages.GetTranslation("IDS_WIZ_ADVANCED_11"));
    EXPECT_TRUE(Enabled("ButtonOk"));

    Click("ButtonOk");
    EXPECT_EQ(closedWith, TFrmWizardAdvanced::kExitNext);
    // The power sum handed on is 2 × 450 + 1 × 450 + 3 × 40 = 900 + 450 + 120 = 1470 W.
    EXPECT_FLOAT_EQ(engine.SearchParameters.PowerRequested.Value, 2 * 450 + 450 + 3 * 40);
    EXPECT_EQ(engine.SearchParameters.PowerRequested.Units, 3);
    EXPECT_EQ(devices.size(), 3u); // kept for the base wizard and a way back
    // The closed wizard is not used again. The pointer is dropped before Idle runs the remaining
    // events.
    wizard = nullptr;
    Idle();
}

// Category and brand widen to their longest text, so that neither is cut; each cell reads whole in its tool
// tip too.
TEST_F(WizardAdvancedTest, CategoryAndBrandAreNotCut) {
    // The custom brand is far longer than any other cell, so its column must grow to fit it.
    devices = {Device(-1, dcCustom, "Ardovane Systems International", "Box", 40, 1),
               Device(11, dcServer, "Alpha", "A100", 300, 1)};
    Open();
    auto* grid = Find<QTreeWidget>("VstData");
    ASSERT_EQ(Rows(), 2);
    for (const int column : {0, 1}) {
        for (int row = 0; row < 2; ++row) {
            // Column 0 is measured in the font that CellFont gives it, and column 1 in the plain
            // cell font. The width check assumes 5 px of padding on each side.
            const QFontMetrics metrics(CellFont(grid->font(), row, column == 0, 0).Font);
            const QString text = grid->topLevelItem(row)->text(column);
            // elidedText returns the text unchanged only when the text fits in the given width.
            EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, grid->columnWidth(column) - 2 * 5), text)
                << text.toStdString();
            EXPECT_EQ(grid->topLevelItem(row)->toolTip(column), text);
        }
    }
}

TEST_F(WizardAdvancedTest, EditingChangesOnlyWhatTheDeviceAllows) {
    devices = {Device(11, dcServer, "Alpha", "A100", 300, 1), Device(-1, dcCustom, "Own", "Box", 40, 1)};
    Open();
    FocusRow(0);
    WithDialog("btnEdit", [](TFrmWizardAdvancedDevice& dialog) {
        // A database device opens straight on its page. Back is hidden, and brand and model are
        // locked to what was stored, so only the quantity can change.
        EXPECT_EQ(dialog.CurrentPage(), TFrmWizardAdvancedDevice::pgManageStandard);
        EXPECT_FALSE(Find<QWidget>(&dialog, "ButtonBack")->isVisible());
        auto* brand = Find<QComboBox>(&dialog, "cmbBrandStandard");
        auto* model = Find<QComboBox>(&dialog, "cmbModelStandard");
        EXPECT_FALSE(brand->isEnabled());
        EXPECT_FALSE(model->isEnabled());
        EXPECT_EQ(brand->currentText(), "Alpha");
        EXPECT_EQ(model->currentText(), "A100");
        EXPECT_EQ(Find<QSpinBox>(&dialog, "spnQtyStandard")->value(), 1);
        Find<QSpinBox>(&dialog, "spnQtyStandard")->setValue(5);
        Next(dialog);
    });
    EXPECT_EQ(devices[0], Device(11, dcServer, "Alpha", "A100", 300, 5));
    // Column 3 shows the quantity, refreshed after the dialog closes.
    EXPECT_EQ(Find<QTreeWidget>("VstData")->topLevelItem(0)->text(3), "5");

    FocusRow(1);
    WithDialog("btnEdit", [](TFrmWizardAdvancedDevice& dialog) {
        // A custom device opens on the custom page, where model and power may be changed.
        EXPECT_EQ(dialog.CurrentPage(), TFrmWizardAdvancedDevice::pgManageCustom);
        EXPECT_EQ(Find<QLineEdit>(&dialog, "edtBrandCustom")->text(), "Own");
        EXPECT_EQ(Find<QSpinBox>(&dialog, "spnPowerCustom")->value(), 40);
        Find<QLineEdit>(&dialog, "edtModelCustom")->setText("Rack");
        Find<QSpinBox>(&dialog, "spnPowerCustom")->setValue(75);
        Next(dialog);
    });
    EXPECT_EQ(devices[1], Device(-1, dcCustom, "Own", "Rack", 75, 1));

    // Cancelled edits leave the device alone.
    WithDialog("btnEdit", [](TFrmWizardAdvancedDevice& dialog) {
        // Row 1 is still the current row, so this edit opens the same custom device.
        Find<QLineEdit>(&dialog, "edtModelCustom")->setText("Lost");
        Find<QAbstractButton>(&dialog, "ButtonCancel")->click();
    });
    EXPECT_EQ(devices[1].Model, "Rack");
}

TEST_F(WizardAdvancedTest, DeleteAndClear) {
    devices = {Device(11, dcServer, "Alpha", "A100", 300, 1), Device(-1, dcCustom, "Own", "Box", 40, 1)};
    Open();
    FocusRow(0);
    Click("btnDelete");
    // Delete removes the current row only, leaving the custom device behind.
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].Model, "Box");

    // The fixture's message boxes answer the question with `Answer`. A "no" must leave the list as
    // it was.
    boxes.Answer = false;
    Click("btnClear");
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, TMessageBoxKind::mbQuestion);
    EXPECT_EQ(boxes.Boxes[0].Text, engine.Languages.GetTranslation("IDS_MESSAGES_20"));
    EXPECT_EQ(devices.size(), 1u);
    boxes.Answer = true;
    Click("btnClear");
    EXPECT_TRUE(devices.empty());
    EXPECT_FALSE(Find<QWidget>("VstData")->isVisible());
    EXPECT_FALSE(Enabled("ButtonOk"));

    // Deleting the last device does the same.
    devices = {Device(11, dcServer, "Alpha", "A100", 300, 1)};
    // The vector was replaced behind the wizard's back, so the wizard is asked to read it again
    // before the grid is used.
    wizard->InitializeWizard();
    FocusRow(0);
    EXPECT_TRUE(Enabled("ButtonOk"));
    Click("btnDelete");
    EXPECT_TRUE(devices.empty());
    EXPECT_FALSE(Find<QWidget>("VstData")->isVisible());
    EXPECT_TRUE(Find<QWidget>("lblNoDevices")->isVisible());
    EXPECT_FALSE(Enabled("ButtonOk"));
    EXPECT_FALSE(Enabled("btnClear"));
}

TEST_F(WizardAdvancedTest, TooMuchPowerKeepsOkDisabled) {
    // Twice the limit sums past kMaxDevicesPower_W, which DevicesPowerUsable refuses, so OK stays
    // disabled.
    devices = {Device(-1, dcCustom, "Own", "Big", kMaxDevicesPower_W, 2)};
    Open();
    EXPECT_FALSE(Enabled("ButtonOk"));
}

TEST_F(WizardAdvancedTest, CancellingANewSelectionEmptiesTheList) {
    devices = {Device(11, dcServer, "Alpha", "A100", 300, 1)};
    Open();
    Click("ButtonCancel");
    EXPECT_EQ(closedWith, TFrmWizardAdvanced::kExitCancelled);
    // On a new configuration, Cancel empties the list that was built.
    EXPECT_TRUE(devices.empty());
    wizard = nullptr;
    Idle();
}

TEST_F(WizardAdvancedTest, CancellingAChangeFromTheResultsKeepsTheList) {
    // With NewConfiguration false, the same Cancel leaves the devices as they were.
    engine.Setup.NewConfiguration = false;
    devices = {Device(11, dcServer, "Alpha", "A100", 300, 1)};
    Open();
    Click("ButtonCancel");
    EXPECT_EQ(closedWith, TFrmWizardAdvanced::kExitCancelled);
    EXPECT_EQ(devices.size(), 1u);
    wizard = nullptr;
    Idle();
}

TEST_F(WizardAdvancedTest, DeviceDialogWarnsAndGoesBack) {
    Open();
    WithDialog("btnAdd", [this](TFrmWizardAdvancedDevice& dialog) {
        auto* next = Find<QAbstractButton>(&dialog, "ButtonNext");
        // Next is disabled until a category is chosen, and Back is hidden on the first page.
        EXPECT_FALSE(next->isEnabled());
        EXPECT_FALSE(Find<QWidget>(&dialog, "ButtonBack")->isVisible());
        Find<QRadioButton>(&dialog, "optServer")->click();
        EXPECT_TRUE(next->isEnabled());
        Next(dialog);
        ASSERT_EQ(dialog.CurrentPage(), TFrmWizardAdvancedDevice::pgManageStandard);
        auto* model = Find<QComboBox>(&dialog, "cmbModelStandard");
        EXPECT_FALSE(model->isEnabled());
        // The model box stays disabled and the brand box holds the two stub brands, until a brand
        // is picked.
        EXPECT_EQ(Find<QComboBox>(&dialog, "cmbBrandStandard")->count(), 2);
        Next(dialog); // no brand
        Choose(Find<QComboBox>(&dialog, "cmbBrandStandard"), "Alpha");
        EXPECT_TRUE(model->isEnabled());
        EXPECT_EQ(model->count(), 2);
        // Picking a brand fills the two models but selects none, so Next without a model must
        // warn.
        EXPECT_EQ(model->currentIndex(), -1);
        Next(dialog); // no model
        // One warning for the missing brand and one for the missing model. The dialog stays open
        // after each.
        EXPECT_EQ(boxes.Boxes.size(), 2u);
        EXPECT_TRUE(dialog.isVisible());

        Find<QAbstractButton>(&dialog, "ButtonBack")->click();
        EXPECT_EQ(dialog.CurrentPage(), TFrmWizardAdvancedDevice::pgSelectType);
        Find<QRadioButton>(&dialog, "optOther")->click();
        Next(dialog);
        // A brand made only of spaces counts as blank and brings the third warning.
        Find<QLineEdit>(&dialog, "edtBrandCustom")->setText("   ");
        Find<QLineEdit>(&dialog, "edtModelCustom")->setText("Box");
        Next(dialog); // blank brand
        EXPECT_EQ(boxes.Boxes.size(), 3u);
        EXPECT_TRUE(dialog.isVisible());
    });
    // All three refusals are warnings with the same message text.
    for (const auto& box : boxes.Boxes) {
        EXPECT_EQ(box.Kind, TMessageBoxKind::mbWarning);
        EXPECT_EQ(box.Text, engine.Languages.GetTranslation("IDS_MESSAGES_01"));
    }
    EXPECT_TRUE(devices.empty());
}

} // namespace

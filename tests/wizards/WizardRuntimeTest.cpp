// The runtime wizard on the sample installation, driven as a user would; its rules on their own first.

#include "WizardFixture.h"
#include "base/BuildConstants.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "core/RuntimeWizardRules.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"
#include "wizards/MessageBoxes.h"
#include "wizards/dlgWizardRuntime.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace kvx;
using namespace kvx::testing;
namespace fs = std::filesystem;

namespace {

// Each case runs CheckRuntimePower against a model of 12000 VA and 10000 W. Percent is taken of
// the watts, so 50 % sends 5000 and 100 % sends 10000. VA and W are held against their own figure
// as typed. kVA and kW are multiplied by 1000 before the comparison but are sent as typed, so 12
// kVA sends 12. A refusal gives its limit in the entered unit, except that kilo units report the
// base unit: 13 kVA is refused with 12000 VA.
TEST(RuntimeWizardRules, PowerIsCheckedAgainstTheModelInItsOwnUnit) {
    // VA comes first, then W: the percent cases scale the second figure and the VA cases stop at
    // the first.
    const TModelPower model{12000, 10000};
    struct Case {
        std::int32_t power;
        std::int32_t unit;
        bool passed;
        std::int32_t sent;      // when passed
        std::int32_t limit;     // when refused
        std::int32_t limitUnit; // when refused
    };
    const Case cases[] = {
        {100, kRuntimeUnitPercent, true, 10000, 0, 0},
        {50, kRuntimeUnitPercent, true, 5000, 0, 0},
        {1, kRuntimeUnitPercent, true, 100, 0, 0},
        {101, kRuntimeUnitPercent, false, 0, 100, kRuntimeUnitPercent},
        {12000, kRuntimeUnitVA, true, 12000, 0, 0},
        {12001, kRuntimeUnitVA, false, 0, 12000, kRuntimeUnitVA},
        {12, kRuntimeUnitKVA, true, 12, 0, 0},
        {13, kRuntimeUnitKVA, false, 0, 12000, kRuntimeUnitVA},
        {10000, kRuntimeUnitW, true, 10000, 0, 0},
        {10001, kRuntimeUnitW, false, 0, 10000, kRuntimeUnitW},
        {10, kRuntimeUnitKW, true, 10, 0, 0},
        {11, kRuntimeUnitKW, false, 0, 10000, kRuntimeUnitW},
        // The largest entry times 1000 does not wrap round into a pass.
        {9999999, kRuntimeUnitKVA, false, 0, 12000, kRuntimeUnitVA},
    };
    for (const Case& c : cases) {
        // The trace names the case, since every case fails at the same few assertions.
        SCOPED_TRACE(std::to_string(c.power) + " unit " + std::to_string(c.unit));
        const TRuntimePowerCheck check = CheckRuntimePower(c.power, c.unit, model);
        EXPECT_EQ(check.Passed, c.passed);
        if (c.passed) {
            EXPECT_EQ(check.Power, c.sent);
        } else {
            EXPECT_EQ(check.Limit, c.limit);
            EXPECT_EQ(check.LimitUnit, c.limitUnit);
        }
    }
}

// The expected powers are the per-unit figures times 3, rounded to the nearest whole: 3 × 3333.4 =
// 10000.2 gives 10000 VA, and 3 × 3000.5 = 9001.5 gives 9002 W. A model power of 0 yields 0 %
// rather than a division by zero. Of the families tried, only 8 and 16 offer the structure choice.
TEST(RuntimeWizardRules, ModelPowerPercentAndStructureFamilies) {
    const TModelPower power = ModelPower(3, 3333.4f, 3000.5f);
    EXPECT_EQ(power.VA, 10000);
    EXPECT_EQ(power.W, 9002); // 9001.5 rounds up
    EXPECT_EQ(PercentOfModelPower(5000, 10000), 50);
    EXPECT_EQ(PercentOfModelPower(10000, 10000), 100);
    EXPECT_EQ(PercentOfModelPower(5000, 0), 0);
    for (const std::int32_t family : {8, 16}) {
        EXPECT_TRUE(RuntimeFamilyHasStructureChoice(family)) << family;
    }
    for (const std::int32_t family : {1, 4, 32, 64, 256, 512}) {
        EXPECT_FALSE(RuntimeFamilyHasStructureChoice(family)) << family;
    }
}

// Reset is checked against a choice with every field changed, so each default (no model, 1 VA, 5
// minutes, structure 0) is seen to be set. TakeSearchParameters then rounds the requested float to
// the nearest integer, 7499.6 to 7500, and copies unit, runtime and structure unchanged.
TEST(RuntimeWizardRules, ChoiceResetsAndTakesTheSearchedValues) {
    TRuntimeWizardChoice choice;
    choice.Model.InvCabData.ModelName = "x";
    choice.Model.Data = TUps{};
    choice.Power = 40;
    choice.Units = kRuntimeUnitKW;
    choice.Runtime = 30;
    choice.Structure = 2;
    choice.Reset();
    EXPECT_FALSE(choice.Model.Data.has_value());
    EXPECT_EQ(choice.Model.InvCabData.ModelName, "");
    EXPECT_EQ(choice.Power, 1);
    EXPECT_EQ(choice.Units, kRuntimeUnitVA);
    EXPECT_EQ(choice.Runtime, 5);
    EXPECT_EQ(choice.Structure, 0);

    TSearchParameters parameters;
    parameters.PowerRequested.Value = 7499.6f;
    parameters.PowerRequested.Units = kRuntimeUnitPercent;
    parameters.RuntimeRequested.Value = 75;
    parameters.BatteryCabinetStructure.Value = 1;
    choice.TakeSearchParameters(parameters);
    EXPECT_EQ(choice.Power, 7500);
    EXPECT_EQ(choice.Units, kRuntimeUnitPercent);
    EXPECT_EQ(choice.Runtime, 75);
    EXPECT_EQ(choice.Structure, 1);
}

// Open builds the wizard from the models of the engine's UPS database and the shared choice, and
// records the exit value each closed signal carries in closedWith. The tests treat -100 there as a
// wizard that has not closed.
class WizardRuntimeTest : public TWizardFixture<TFrmWizardRuntime> {
protected:
    void Open() {
        TDbaseUps& ups = *engine.Ups;
        const TRuntimeModelData models = RuntimeModelData(ups);
        wizard = new TFrmWizardRuntime(*context, models, choice, &container);
        QObject::connect(wizard, &TFrmWizardRuntime::closed,
                         [this](int exitValue) { closedWith = exitValue; });
        window.show();
        wizard->show();
        // Pending events are processed so the shown windows are set up before a test reads or
        // drives them.
        QApplication::processEvents();
    }
    void Ok() { Click("ButtonOk"); }
    // The family by name and its model at `index`.
    void Choose(const char* family, int index) {
        auto* families = Find<QComboBox>("cmbFamily");
        const int at = families->findText(QString::fromLatin1(family));
        // An ASSERT here returns only from this helper, so a failed choice is reported but the
        // calling test carries on.
        ASSERT_GE(at, 0) << family;
        families->setCurrentIndex(at);
        auto* models = Find<QComboBox>("cmbModel");
        ASSERT_TRUE(models->isEnabled());
        ASSERT_GT(models->count(), index);
        models->setCurrentIndex(index);
    }
    void Power(int value, const char* unit) {
        Find<QSpinBox>("spnPower")->setValue(value);
        Click(unit);
    }
    std::string Translation(const char* id) const { return engine.Languages.GetTranslation(id); }
    std::string LastBox() const { return boxes.Boxes.empty() ? std::string() : boxes.Boxes.back().Text; }

    TRuntimeWizardChoice choice;
};

TEST_F(WizardRuntimeTest, NewSelectionStartsEmptyAtOneVAAndFiveMinutes) {
    // Left over from an earlier run of the selector: a new selection forgets it.
    choice.Power = 50;
    choice.Units = kRuntimeUnitKW;
    choice.Runtime = 90;
    Open();
    EXPECT_EQ(displayCalls, (std::vector<std::pair<int, int>>{{0, 1}}));
    // Until OK finishes, the exit value reads as cancelled.
    EXPECT_EQ(wizard->ExitValue(), TFrmWizardRuntime::kExitCancelled);
    auto* families = Find<QComboBox>("cmbFamily");
    EXPECT_EQ(families->currentIndex(), -1);
    ASSERT_EQ(families->count(), static_cast<int>(wizard->FamilyList.size()));
    // The families must appear in locale-aware ascending order, each name no greater than the
    // next.
    for (int i = 1; i < families->count(); ++i) {
        EXPECT_LE(QString::localeAwareCompare(families->itemText(i - 1), families->itemText(i)), 0);
    }
    EXPECT_FALSE(Find<QComboBox>("cmbModel")->isEnabled());
    EXPECT_EQ(Find<QSpinBox>("spnPower")->value(), 1);
    EXPECT_TRUE(Find<QRadioButton>("opt_VA")->isChecked());
    EXPECT_EQ(Find<QSpinBox>("spnHours")->value(), 0);
    EXPECT_EQ(Find<QSpinBox>("spnMinutes")->value(), 5);

    // OK asks for the family, then for the model.
    Ok();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, TMessageBoxKind::mbWarning);
    EXPECT_EQ(boxes.Boxes[0].Text, Translation("IDS_MESSAGES_01"));
    families->setCurrentIndex(families->findText(QStringLiteral("Veltra")));
    // With a family but still no model chosen, OK gives the same warning again and the wizard
    // stays open.
    Ok();
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[1].Text, Translation("IDS_MESSAGES_01"));
    EXPECT_EQ(closedWith, -100);

    Click("ButtonCancel");
    // After Idle the QPointer must read null: cancelling deletes the wizard rather than only
    // hiding it.
    Idle();
    EXPECT_EQ(closedWith, TFrmWizardRuntime::kExitCancelled);
    EXPECT_TRUE(wizard.isNull());
}

// Corvane is family 8, which offers the structure choice. With both structures unchecked, OK
// refuses with a box naming IDS_WIZ_BASE_12 and stays open. Veltra is family 4, where the panel is
// disabled and both boxes are checked. The search then goes out with structure 0, 500 VA and the
// default 5 minutes.
TEST_F(WizardRuntimeTest, OnlyTheTwoModularFamiliesChooseTheStructure) {
    Open();
    auto* panel = Find<QWidget>("pnlBatteryCabinets");
    auto* modular = Find<QCheckBox>("chkBattCabModular");
    auto* conventional = Find<QCheckBox>("chkBattCabConventional");

    Choose("Corvane", 0); // family 8
    EXPECT_TRUE(panel->isEnabled());
    modular->setChecked(false);
    conventional->setChecked(false);
    Ok();
    EXPECT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_NE(LastBox().find(Translation("IDS_WIZ_BASE_12")), std::string::npos) << LastBox();
    EXPECT_EQ(closedWith, -100);

    Choose("Veltra", 0); // family 4
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_TRUE(modular->isChecked());
    EXPECT_TRUE(conventional->isChecked());
    Power(500, "opt_VA");
    Ok();
    ASSERT_EQ(closedWith, TFrmWizardRuntime::kExitFinished) << LastBox();
    // Both structures checked are sent as structure 0.
    EXPECT_EQ(engine.SearchParameters.BatteryCabinetStructure.Value, 0);
    EXPECT_EQ(engine.SearchParameters.PowerRequested.Value, 500.0f);
    EXPECT_EQ(engine.SearchParameters.PowerRequested.Units, kRuntimeUnitVA);
    EXPECT_EQ(engine.SearchParameters.RuntimeRequested.Value, 5);
    ASSERT_TRUE(choice.Model.Data.has_value());
    // The wizard's chosen model is the first result of the engine's search.
    EXPECT_EQ(*choice.Model.Data, engine.Results->front());
    EXPECT_EQ(choice.Model.Data->InverterCabinet.Family_ID, 4);
}

TEST_F(WizardRuntimeTest, PercentAndKiloUnitsAreHeldAgainstTheModel) {
    Open();
    Choose("Corvane", 0);
    // These are the model's own figures, read from the choice once the model is picked; the
    // refusals below are checked against them.
    const std::int32_t modelVA = choice.Model.Power_VA;
    const std::int32_t modelW = choice.Model.Power_W;
    ASSERT_GT(modelW, 0);
    ASSERT_GE(modelVA, modelW);
    const std::string va = Translation("IDS_COMMON_05");

    Power(101, "optPercent");
    Ok();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, TMessageBoxKind::mbWarning);
    // A refused percentage names the allowed range, 1 % to 100 %.
    EXPECT_NE(LastBox().find("1 %"), std::string::npos) << LastBox();
    EXPECT_NE(LastBox().find("100 %"), std::string::npos) << LastBox();

    // Integer division puts this just past the model: a 12000 VA model gives 13 kVA, which is
    // 13000 VA. The box then gives the range in VA, from 1 VA to the model's VA.
    Power(modelVA / 1000 + 1, "opt_KVA");
    Ok();
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_NE(LastBox().find(std::to_string(modelVA) + " " + va), std::string::npos) << LastBox();
    EXPECT_NE(LastBox().find("1 " + va), std::string::npos) << LastBox();

    // 100 % is the model's full power, handed over in watts.
    Power(100, "optPercent");
    Ok();
    // The unit stays percent while the number is the model's W, and the search parameters receive
    // the same pair.
    EXPECT_EQ(choice.Power, modelW);
    EXPECT_EQ(choice.Units, kRuntimeUnitPercent);
    EXPECT_EQ(engine.SearchParameters.PowerRequested.Value, static_cast<float>(modelW));
    EXPECT_EQ(engine.SearchParameters.PowerRequested.Units, kRuntimeUnitPercent);
    // Whether the engine sizes batteries for it or not, the load was let through.
    if (closedWith != TFrmWizardRuntime::kExitFinished) {
        // A search that sizes nothing shows IDS_MESSAGES_03 and leaves the wizard open.
        EXPECT_EQ(LastBox(), Translation("IDS_MESSAGES_03"));
    }
}

TEST_F(WizardRuntimeTest, RuntimeOutsideItsRangeIsRefused) {
    Open();
    Choose("Veltra", 0);
    // 20 h is the edit's top, so 20:00 can be typed; a minute more is beyond the range.
    Find<QSpinBox>("spnHours")->setValue(21);
    EXPECT_EQ(Find<QSpinBox>("spnHours")->value(), 20);
    // The hours edit stops at 20, so 1200 minutes is the top. 0:04 and 0:00 lie below the 5
    // minutes that pass elsewhere, and 20:01 is 1201 minutes, against the 1200 named in every box.
    // Each attempt gets an error box and the wizard stays open.
    for (const auto& [hours, minutes] : {std::pair{0, 4}, std::pair{0, 0}, std::pair{20, 1}}) {
        Find<QSpinBox>("spnHours")->setValue(hours);
        Find<QSpinBox>("spnMinutes")->setValue(minutes);
        // Clearing the boxes first makes each attempt show exactly one box.
        boxes.Boxes.clear();
        Ok();
        ASSERT_EQ(boxes.Boxes.size(), 1u) << hours << ":" << minutes;
        EXPECT_EQ(boxes.Boxes[0].Kind, TMessageBoxKind::mbError);
        EXPECT_NE(LastBox().find("1200"), std::string::npos) << LastBox();
        EXPECT_EQ(closedWith, -100);
    }
}

TEST_F(WizardRuntimeTest, ReturningFromCustomisationReopensWithTheSearchedChoice) {
    Open();
    Choose("Corvane", 1);
    const std::string model = Find<QComboBox>("cmbModel")->currentText().toStdString();
    const std::int32_t modelW = choice.Model.Power_W;
    Power(50, "optPercent");
    Find<QSpinBox>("spnHours")->setValue(0);
    Find<QSpinBox>("spnMinutes")->setValue(10);
    Find<QCheckBox>("chkBattCabConventional")->setChecked(false);
    Ok();
    ASSERT_EQ(closedWith, TFrmWizardRuntime::kExitFinished) << LastBox();
    // The modular structure alone checked is sent as structure 1.
    EXPECT_EQ(engine.SearchParameters.BatteryCabinetStructure.Value, 1);
    Idle();

    // With NewConfiguration false, the wizard reopens on the kept choice instead of resetting it
    // as a new selection does. closedWith is reset so the second opening's exit is not confused
    // with the first.
    engine.Setup.NewConfiguration = false;
    closedWith = -100;
    Open();
    // Family, model and power match the first run, with the power shown again as 50 in the percent
    // unit, 10 minutes and only the modular structure.
    EXPECT_EQ(Find<QComboBox>("cmbFamily")->currentText(), QStringLiteral("Corvane"));
    EXPECT_EQ(Find<QComboBox>("cmbModel")->currentText().toStdString(), model);
    EXPECT_EQ(choice.Model.Power_W, modelW);
    EXPECT_TRUE(Find<QRadioButton>("optPercent")->isChecked());
    EXPECT_EQ(Find<QSpinBox>("spnPower")->value(), 50);
    EXPECT_EQ(Find<QSpinBox>("spnMinutes")->value(), 10);
    EXPECT_TRUE(Find<QCheckBox>("chkBattCabModular")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("chkBattCabConventional")->isChecked());
}

// Cancel then reopens the customisation of the configuration the last search found, as it was.
TEST_F(WizardRuntimeTest, ASearchThatFindsNothingKeepsTheResults) {
    // A single result marked as customised and a runtime of 30 stand for the last search; copies
    // of both are kept to compare after the failed search.
    engine.Results->assign(1, TUps());
    engine.Results->front().ModelName = "customised";
    const std::vector<TUps> results = *engine.Results;
    engine.SearchParameters.RuntimeRequested.Value = 30;
    const TSearchParameters parameters = engine.SearchParameters;
    Open();
    Choose("Corvane", 1);
    Power(100, "optPercent");
    Find<QSpinBox>("spnHours")->setValue(19);
    Find<QSpinBox>("spnMinutes")->setValue(59);
    // 19:59 is 1199 minutes, inside the 1200 limit, so the request passes the range check and
    // reaches the search, which is expected to find nothing at full power.
    Ok();
    EXPECT_EQ(LastBox(), Translation("IDS_MESSAGES_03"));
    EXPECT_EQ(closedWith, -100);
    // The failed search leaves the earlier results and search parameters exactly as they were.
    EXPECT_EQ(*engine.Results, results);
    EXPECT_EQ(engine.SearchParameters, parameters);
}

} // namespace

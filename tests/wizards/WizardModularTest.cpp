// The modular wizard: its frame and redundancy rules on their own, then the wizard on the sample
// installation, driven as a user would; the message boxes are read instead of shown.

#include "WizardFixture.h"
#include "base/BuildConstants.h"
#include "base/Format.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "core/ModularRules.h"
#include "interface/Engine.h"
#include "skin/Mnemonics.h"
#include "wizards/MessageBoxes.h"
#include "wizards/dlgWizardModular.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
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

TInverterCabinet Frame(std::int32_t id, std::int32_t moduleSlots, float va, float w, std::int32_t kits) {
    TInverterCabinet frame;
    frame.ID = id;
    frame.PM_MaxNumber = moduleSlots;
    frame.KB_MaxNumber = kits;
    frame.PowerModules.NominalPower_VA = va;
    frame.PowerModules.NominalPower_W = w;
    return frame;
}

// The expected text multiplies one module's rating by the power slots and shows kilo units to one
// decimal, dropping a zero decimal: 6 × 10000 VA is 60 kVA and 6 × 9000 W is 54 kW; 4 × 2490 VA is
// 9960, shown as 10; 3 × 1350 W is 4050, shown as 4.1. With no power slots both powers read 0,
// whatever the module rating.
TEST(ModularRulesTest, FrameTextShowsKiloPowersToOneDecimal) {
    struct Case {
        TInverterCabinet frame;
        const char* text;
    };
    const Case cases[] = {
        {Frame(1, 6, 10000, 9000, 12), "60 kVA  -  54 kW  (6 power slots, 12 KB slots)"},
        {Frame(2, 3, 1500, 1350, 0), "4.5 kVA  -  4.1 kW  (3 power slots, 0 KB slots)"},
        {Frame(3, 4, 2490, 2475, 2), "10 kVA  -  9.9 kW  (4 power slots, 2 KB slots)"},
        {Frame(4, 0, 25000, 25000, 0), "0 kVA  -  0 kW  (0 power slots, 0 KB slots)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModularFrameText(c.frame), c.text);
    }
}

// Each expected list holds one level more than the spare slots, counting up from N+0. A system of
// 4 slots spares 3 and offers N+0 to N+3. A frame of 6 slots split over three phases has 2 a
// phase, which spares 1 and gives N+0 and N+1.
TEST(ModularRulesTest, RedundancyGoesUpToTheSpareSlots) {
    EXPECT_EQ(RedundancyLevels(SystemSpareSlots(Frame(1, 4, 1, 1, 0))),
              (std::vector<std::string>{"N+0", "N+1", "N+2", "N+3"}));
    EXPECT_EQ(RedundancyLevels(PhaseSpareSlots(Frame(1, 6, 1, 1, 0))),
              (std::vector<std::string>{"N+0", "N+1"}));
    // Too few slots to spare one: no redundancy, but still a choice to read.
    EXPECT_EQ(RedundancyLevels(PhaseSpareSlots(Frame(1, 2, 1, 1, 0))), (std::vector<std::string>{"N+0"}));
    // An empty frame still yields the single N+0 entry, so a list built from it has one item
    // rather than none.
    EXPECT_EQ(RedundancyLevels(SystemSpareSlots(Frame(1, 0, 1, 1, 0))), (std::vector<std::string>{"N+0"}));
    EXPECT_EQ(PhaseRedundancyLevel(2, 1, 3), 1);
    EXPECT_EQ(PhaseRedundancyLevel(0, 2, 2), 0);
}

// Frames come out from lowest to highest total power, slots times module VA. ID 11 (4 × 25000) and
// ID 12 (10 × 10000) are both 100 kVA and come before ID 10 at 120 kVA. The two equal frames keep
// their input order.
TEST(ModularRulesTest, FramesSortByLargestPowerAndResultsKeepTheirFrame) {
    std::vector<TUps> frames(3);
    frames[0].InverterCabinet = Frame(10, 12, 10000, 10000, 0); // 120 kVA
    frames[1].InverterCabinet = Frame(11, 4, 25000, 25000, 0);  // 100 kVA
    frames[2].InverterCabinet =
        Frame(12, 10, 10000, 9000, 0); // 100 kVA, listed after the first of equal power
    SortFramesByMaxPower(frames);
    EXPECT_EQ(frames[0].InverterCabinet.ID, 11);
    EXPECT_EQ(frames[1].InverterCabinet.ID, 12);
    EXPECT_EQ(frames[2].InverterCabinet.ID, 10);

    // A copy of the first frame makes four entries with ID 11 twice. Keeping that frame must
    // return 2 and leave only those two; an ID that no entry has returns 0.
    frames.push_back(frames[0]);
    EXPECT_EQ(KeepFrameResults(frames, 11), 2u);
    for (const TUps& ups : frames) {
        EXPECT_EQ(ups.InverterCabinet.ID, 11);
    }
    EXPECT_EQ(KeepFrameResults(frames, 99), 0u);
}

// Each test creates the wizard through Open, so a test can change the engine's results and
// parameters before the wizard reads them.
class WizardModularTest : public TWizardFixture<TFrmWizardModular> {
protected:
    void Open() {
        // The wizard is a child of the host container. The fixture's QPointer turns null once Qt
        // deletes it after close, and TearDown deletes any wizard still open.
        wizard = new TFrmWizardModular(*context, &container);
        // The connection is made before the wizard is shown so that an early close is still
        // recorded; closedWith stays at -100 while the wizard is open.
        QObject::connect(wizard, &TFrmWizardModular::closed,
                         [this](int exitValue) { closedWith = exitValue; });
        // Showing the outer window lets isVisible report the real state of child buttons, which
        // the tests check on the first page.
        window.show();
        wizard->show();
        QApplication::processEvents();
    }
    void Next() { Click("ButtonNext"); }
    void Back() { Click("ButtonBack"); }
    // Returns an empty string when no box was shown, so it can always be streamed after a failed
    // assertion.
    std::string LastBox() const { return boxes.Boxes.empty() ? "" : boxes.Boxes.back().Text; }
    // The warning that names the panel whose choice is missing.
    std::string MissingChoice(const char* panelTitleId) const {
        // Builds the expected warning: the missing-choice message with the panel's translated
        // title filled in, formatted with the engine's format settings.
        return FormatText(engine.Languages.GetTranslation("IDS_MESSAGES_15"),
                          {engine.Languages.GetTranslation(panelTitleId)}, engine.Setup.FormatSettings);
    }

    // Corvane with the given phases, up to the expandability page.
    void ToFrames(const char* input, const char* output) {
        // Each ASSERT here stops only this helper, so callers check the page again before relying
        // on it.
        Click("optCorvane");
        Next();
        ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgInOutCfg) << LastBox();
        Click(input);
        Click(output);
        Next();
        ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgPower) << LastBox();
    }
    std::vector<std::string> FrameTexts() const {
        std::vector<std::string> texts;
        const auto* list = Find<QComboBox>("cmbExpandibility");
        for (int i = 0; i < list->count(); ++i) {
            texts.push_back(list->itemText(i).toStdString());
        }
        return texts;
    }
};

TEST_F(WizardModularTest, NoFamilyIsRefusedAndCancelCloses) {
    Open();
    // Opening the wizard calls the host's display callback once, with 0 and 1.
    EXPECT_EQ(displayCalls, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgFamily);
    EXPECT_FALSE(Find<QPushButton>("ButtonBack")->isVisible());
    // Next with no family chosen shows one warning naming the family panel and stays on the first
    // page.
    Next();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, TMessageBoxKind::mbWarning);
    EXPECT_EQ(boxes.Boxes[0].Text, MissingChoice("IDS_WIZ_MODULAR_02"));
    EXPECT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgFamily);

    // A family but no phases: the missing panel is named.
    Click("optStellix_HE");
    EXPECT_EQ(wizard->ChosenFamily(), 512);
    // The first Next moves on with the chosen family. The second is refused because no phases are
    // chosen, and its warning contains the translated phase panel title.
    Next();
    Next();
    EXPECT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgInOutCfg);
    EXPECT_NE(LastBox().find(engine.Languages.GetTranslation("IDS_WIZ_BASE_02")), std::string::npos)
        << LastBox();

    Click("ButtonCancel");
    // Close only schedules deletion; Idle delivers it, so the QPointer is null only after this
    // call.
    Idle();
    EXPECT_EQ(closedWith, TFrmWizardModular::kExitCancelled);
    EXPECT_TRUE(wizard.isNull());
}

TEST_F(WizardModularTest, PhasesChooseTheFramesAndTheRedundancyPage) {
    Open();
    ToFrames("optInputThree", "optOutputThreeThree");
    // Three-phase input and output lists two frames, 6 and 12 slots, the smaller first.
    EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"60 kVA  -  60 kW  (6 power slots, 6 KB slots)",
                                                      "120 kVA  -  120 kW  (12 power slots, 4 KB slots)"}));
    // No frame chosen yet.
    const std::size_t before = boxes.Boxes.size();
    Next();
    ASSERT_EQ(boxes.Boxes.size(), before + 1);
    EXPECT_EQ(LastBox(), MissingChoice("IDS_WIZ_MODULAR_03"));
    EXPECT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgPower);

    // Index 1 is the 12-slot frame. By the spare-slot rule, 12 slots spare 11, so the system page
    // lists N+0 to N+11.
    Find<QComboBox>("cmbExpandibility")->setCurrentIndex(1);
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgSystemRedundancy);
    EXPECT_EQ(Find<QComboBox>("cmbSystem")->count(), 12); // N+0 to N+11
    Next();
    EXPECT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgBackupTime);
    // Mnemonics are assigned as the launcher assigns them, so the button text is compared with its
    // mnemonic marker removed.
    AssignMnemonics(wizard->window()); // as the launcher's window does
    EXPECT_EQ(MnemonicFree(Find<QPushButton>("ButtonNext")->text()).toStdString(),
              engine.Languages.GetTranslation("IDS_COMMON_25"));
    // Back walks the same pages in reverse: backup time, system redundancy, frames, then input and
    // output.
    Back();
    EXPECT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgSystemRedundancy);
    Back();
    Back();
    ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgInOutCfg);

    // Three-phase in, single-phase out: the list is built again, and each phase gets its own redundancy.
    Click("optOutputThreeSingle");
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgPower);
    EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"60 kVA  -  60 kW  (6 power slots, 6 KB slots)"}));
    Find<QComboBox>("cmbExpandibility")->setCurrentIndex(0);
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgPhaseRedundancy);
    EXPECT_EQ(Find<QComboBox>("cmbPhase_L3")->count(), 2); // two modules a phase: N+0, N+1
    // Going forward and back from the backup page returns to the phase page, not the system page,
    // so Back follows the path actually taken.
    Next();
    Back();
    EXPECT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgPhaseRedundancy);
}

// The two redundancy pages stand in for one another, so both are the fourth of five steps.
TEST_F(WizardModularTest, StepHeadingCountsThePathTheUserWalks) {
    Open();
    const auto heading = [this] {
        return Find<QLabel>("lblStepHeading")->text().toStdString();
    };
    // The total stays 5 on both paths because the user walks only one of the two redundancy pages.
    EXPECT_EQ(heading(), "Step 1 of 5 — UPS family");
    ToFrames("optInputThree", "optOutputThreeThree");
    EXPECT_EQ(heading(), "Step 3 of 5 — Maximum expandability");
    Find<QComboBox>("cmbExpandibility")->setCurrentIndex(0);
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgSystemRedundancy);
    EXPECT_EQ(heading(), "Step 4 of 5 — System redundancy");
    Next();
    EXPECT_EQ(heading(), "Step 5 of 5 — Required runtime");
    // Three Backs from the runtime page land on the input and output page, step 2.
    Back();
    Back();
    Back();
    EXPECT_EQ(heading(), "Step 2 of 5 — Input and output");
    Click("optOutputThreeSingle");
    Next();
    Find<QComboBox>("cmbExpandibility")->setCurrentIndex(0);
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgPhaseRedundancy);
    EXPECT_EQ(heading(), "Step 4 of 5 — Redundancy per phase");
}

TEST_F(WizardModularTest, FinishSearchesTheChosenFrameOnly) {
    Open();
    ToFrames("optInputThree", "optOutputThreeThree");
    Find<QComboBox>("cmbExpandibility")->setCurrentIndex(1); // the 12-slot frame
    Next();
    // Index 1 is N+1, which the finished search reports as level 1 with redundancy checked.
    Find<QComboBox>("cmbSystem")->setCurrentIndex(1);
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgBackupTime);
    Click("opt_KVA");
    Find<QSpinBox>("spnPower")->setValue(20);
    // The load reads "At a load of 70 %".
    EXPECT_EQ(Find<QLabel>("lblRuntimePercent")->text(), QStringLiteral("%"));

    // A runtime outside 5 minutes to 20 hours is refused first; the hours edit reaches 20.
    Find<QSpinBox>("spnHours")->setValue(21);
    // QSpinBox clamps 21 to its maximum, so the hours edit stops at 20.
    EXPECT_EQ(Find<QSpinBox>("spnHours")->value(), 20);
    // 0:04 is under five minutes and 20:01 is over twenty hours. Each must show an error box and
    // leave the wizard open, which closedWith still at -100 proves.
    for (const auto& [hours, minutes] : {std::pair{0, 4}, std::pair{20, 1}}) {
        boxes.Boxes.clear();
        Find<QSpinBox>("spnHours")->setValue(hours);
        Find<QSpinBox>("spnMinutes")->setValue(minutes);
        Next();
        ASSERT_FALSE(boxes.Boxes.empty()) << hours << ":" << minutes;
        EXPECT_EQ(boxes.Boxes.back().Kind, TMessageBoxKind::mbError);
        EXPECT_EQ(closedWith, -100);
    }
    // Hours are still 20 from the last case, so they are reset before the valid runtime of 0:10 is
    // entered.
    Find<QSpinBox>("spnHours")->setValue(0);

    Find<QSpinBox>("spnMinutes")->setValue(10);
    Next();
    Idle();
    // LastBox is printed so that any box which stopped the finish shows up in the failure.
    ASSERT_EQ(closedWith, TFrmWizardModular::kExitFinished) << LastBox();
    ASSERT_FALSE(engine.Results->empty());
    // Every result must carry the same cabinet ID and family ID, so only the chosen frame's
    // results remain.
    for (const TUps& ups : *engine.Results) {
        EXPECT_EQ(ups.InverterCabinet.ID, 46);
        EXPECT_EQ(ups.InverterCabinet.Family_ID, 8);
    }
    const TSearchParameters& p = engine.SearchParameters;
    EXPECT_TRUE(p.Redoundancy.Checked);
    EXPECT_EQ(p.Redoundancy.Level, 1);
    // 0 hours and 10 minutes are stored as 10.
    EXPECT_EQ(p.RuntimeRequested.Value, 10);
    EXPECT_EQ(p.PowerRequested.Units, 2);
    EXPECT_EQ(p.BatteryCabinetStructure.Value, 1);
}

// The user goes back to the results of the last search as they were, with the parameters they were found
// with.
TEST_F(WizardModularTest, ASearchThatFindsNothingKeepsTheResults) {
    // The results and a runtime of 30 are set before opening. If a failed search overwrote them,
    // they would differ from the copies taken here.
    engine.Results->assign(2, TUps());
    engine.Results->front().ModelName = "customised";
    const std::vector<TUps> results = *engine.Results;
    engine.SearchParameters.RuntimeRequested.Value = 30;
    const TSearchParameters parameters = engine.SearchParameters;
    Open();
    ToFrames("optInputThree", "optOutputThreeThree");
    Find<QComboBox>("cmbExpandibility")->setCurrentIndex(1);
    Next();
    // The second Next accepts the system redundancy page as it stands.
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TFrmWizardModular::pgBackupTime);
    Click("opt_KVA");
    Find<QSpinBox>("spnPower")->setValue(20);
    // 19:59 lies inside the allowed range, so the runtime check passes and the search itself runs;
    // the test expects the nothing-found message.
    Find<QSpinBox>("spnHours")->setValue(19);
    Find<QSpinBox>("spnMinutes")->setValue(59);
    Next();
    EXPECT_EQ(LastBox(), engine.Languages.GetTranslation("IDS_MESSAGES_03"));
    // The wizard stays open after the message, and the engine's results and parameters still equal
    // the copies taken before opening.
    EXPECT_EQ(closedWith, -100);
    EXPECT_EQ(*engine.Results, results);
    EXPECT_EQ(engine.SearchParameters, parameters);
}

} // namespace

// The base wizard and its extra-parameters dialog on the sample installation, driven as a user would:
// options clicked, values typed, buttons pressed; the message boxes are read instead of shown.

#include "WizardFixture.h"
#include "base/BuildConstants.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "interface/Engine.h"
#include "skin/KitFont.h"
#include "skin/Skin.h"
#include "wizards/InputBox.h"
#include "wizards/MessageBoxes.h"
#include "wizards/dlgWizardBase.h"
#include "wizards/dlgWizardBaseExtraParams.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <string>
#include <vector>

using namespace kvx;

namespace {

class WizardBaseTest : public kvx::testing::TWizardEngineFixture<TFrmWizardBase> {
protected:
    // The wizard shown and initialised at its first idle moment.
    void Open() {
        // Each Open makes a fresh wizard in the fixture's container. Tests that open twice delete
        // the previous wizard first.
        wizard = new TFrmWizardBase(*context, &container);
        QObject::connect(wizard, &TFrmWizardBase::closed, [this](int exitValue) { closedWith = exitValue; });
        window.show();
        wizard->show();
        // Lets the wizard show itself and do its first initialisation before the checks.
        QApplication::processEvents();
    }
    void Next() { Click("ButtonNext"); }
    std::string StepHeading() const { return Find<QLabel>("lblStepHeading")->text().toStdString(); }

    // First page: single- or three-phase on both sides, then Next.
    void ToSecondPage(bool singlePhase) {
        Click(singlePhase ? "optInSinglePhase" : "optInThreePhase");
        Click(singlePhase ? "optOutSinglePhase" : "optOutThreePhase");
        Next();
        // On failure, the last message box is printed, since a refused Next explains itself there.
        ASSERT_EQ(wizard->CurrentPage(), 1) << (boxes.Boxes.empty() ? "" : boxes.Boxes.back().Text);
    }

    std::string Translation(const char* id) const { return engine.Languages.GetTranslation(id); }
    bool Shown(const std::string& text) const {
        for (const auto& box : boxes.Boxes) {
            // Matches any part of any recorded box, so a lead taken from a message with "%s" in it
            // still matches once the value is filled in.
            if (box.Text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(WizardBaseTest, ShowsItselfWhenFilledAndCancelCloses) {
    Start();
    Open();
    EXPECT_EQ(displayCalls, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(wizard->CurrentPage(), 0);
    // Until the wizard finishes, its exit value reads as cancelled.
    EXPECT_EQ(wizard->ExitValue(), TFrmWizardBase::kExitCancelled);
    EXPECT_FALSE(Find<QPushButton>("btnExtraParams")->isVisible());
    EXPECT_FALSE(Find<QPushButton>("ButtonBack")->isVisible());

    // Next without a choice names the panel.
    Next();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, TMessageBoxKind::mbWarning);
    // The warning names the panel that still needs a choice, found by the translation of
    // IDS_WIZ_BASE_02.
    EXPECT_NE(boxes.Boxes[0].Text.find(Translation("IDS_WIZ_BASE_02")), std::string::npos);

    Click("ButtonCancel");
    // Idle runs the pending events, which deliver the closed signal and let the wizard be freed.
    Idle();
    EXPECT_EQ(closedWith, TFrmWizardBase::kExitCancelled);
    EXPECT_TRUE(wizard.isNull()); // freed on close
}

// Each page names its step and its subject, in the user's language; the advanced selector's device list
// counts as the first step.
struct TStepHeadingCase {
    // The language code passed to Start for this case.
    const char16_t* Language;
    // When true, the heading must count the device list as the first of three steps.
    bool Advanced;
    const char* FirstPage;
    const char* SecondPage;
};

class WizardBaseStepTest : public WizardBaseTest, public ::testing::WithParamInterface<TStepHeadingCase> {};

TEST_P(WizardBaseStepTest, HeadingSaysWhichStepOfHowMany) {
    const TStepHeadingCase& c = GetParam();
    Start("380", c.Language);
    if (c.Advanced) {
        engine.Setup.ConfigurationType = ctAdvanced;
        // A requested power is set as the device list would have left it.
        engine.SearchParameters.PowerRequested.Value = 1000;
    }
    Open();
    EXPECT_EQ(StepHeading(), c.FirstPage);
    ToSecondPage(false);
    EXPECT_EQ(StepHeading(), c.SecondPage);
    Click("ButtonBack");
    // Going back rebuilds the first heading, so the heading does not stay on step 2.
    EXPECT_EQ(StepHeading(), c.FirstPage);
}

INSTANTIATE_TEST_SUITE_P(Languages, WizardBaseStepTest,
                         ::testing::Values(TStepHeadingCase{u"ENG", false, "Step 1 of 2 — Input and output",
                                                            "Step 2 of 2 — Power and runtime"},
                                           TStepHeadingCase{u"ITA", false, "Passo 1 di 2 — Ingresso e uscita",
                                                            "Passo 2 di 2 — Potenza e autonomia"},
                                           TStepHeadingCase{u"FRA", false, "Étape 1 sur 2 — Entrée et sortie",
                                                            "Étape 2 sur 2 — Puissance et autonomie"},
                                           TStepHeadingCase{u"ENG", true, "Step 2 of 3 — Input and output",
                                                            "Step 3 of 3 — Power and runtime"}));

TEST_F(WizardBaseTest, AnEmptiedPowerAsksForAValueAndKeepsTheWizardOpen) {
    Start();
    Open();
    ToSecondPage(false);
    auto* power = Find<QSpinBox>("edtPowerValue");
    power->setValue(5000);
    power->setFocus();
    power->selectAll();
    // Select-all and Delete empty the spin box's text. value() keeps its old number, so the wizard
    // must check the text.
    QTest::keyClick(power, Qt::Key_Delete);
    ASSERT_TRUE(power->cleanText().isEmpty());
    const std::size_t before = boxes.Boxes.size();
    Next();
    ASSERT_EQ(boxes.Boxes.size(), before + 1);
    EXPECT_EQ(boxes.Boxes.back().Kind, TMessageBoxKind::mbWarning);
    // The warning states the edit's whole range, 1 to 9999999.
    EXPECT_EQ(boxes.Boxes.back().Text, "Required power: Please enter a value between 1 and 9999999.");
    EXPECT_EQ(wizard->CurrentPage(), 1);
    EXPECT_EQ(closedWith, -100);
    // Focus returns to the emptied edit and the wizard stays on page 1.
    EXPECT_TRUE(power->hasFocus());
    // Nothing was put in its place.
    EXPECT_TRUE(power->cleanText().isEmpty());

    // Typed again, the value goes through to the search.
    QTest::keyClicks(power, "5000");
    // Typing the value again makes the same Next go through, then search and close as finished.
    Next();
    Idle();
    EXPECT_EQ(closedWith, TFrmWizardBase::kExitFinished);
}

// The engine's own boxes, as the user sees them: the skin's font and picture, the text as it is written.
TEST_F(WizardBaseTest, MessageBoxesShowTheSkin) {
    Start();
    // With no presenter set, ShowWarning shows a real QMessageBox instead of recording it.
    SetMessageBoxPresenter(nullptr);
    ASSERT_TRUE(SelectSkin(QString::fromUtf8(KVX_INSTALL_TREE) + QStringLiteral("/program")));
    struct TSeen {
        bool Found = false;
        QFont Font;
        QString Text;
        Qt::TextFormat Format = Qt::AutoText;
        qreal IconRatio = 0;
    } seen;
    // ShowWarning blocks in the box's event loop. The zero-delay timer runs inside that loop,
    // records the visible box's label font, text, format and icon ratio, then presses Ok so
    // ShowWarning returns.
    QTimer::singleShot(0, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible()) {
                continue;
            }
            seen.Found = true;
            // qt_msgbox_label is the name Qt gives the box's text label, so its font is the one
            // actually drawn.
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            seen.Font = label != nullptr ? label->font() : QFont();
            seen.Text = box->text();
            seen.Format = box->textFormat();
            seen.IconRatio = box->iconPixmap().devicePixelRatio();
            box->button(QMessageBox::Ok)->click();
        }
    });
    ShowWarning(&window, engine.Languages, {"<b>1 < 2</b>", false, {}});
    // The skin is turned off again before the checks, so a failed check does not leave it active
    // for the next test.
    DeactivateSkin();
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Font.family(), KitFont(8, false).family());
    EXPECT_EQ(seen.Font.pointSize(), 8);
    EXPECT_EQ(seen.Text, QStringLiteral("<b>1 < 2</b>"));
    // Plain text keeps the "<b>" and "<" visible instead of reading them as markup.
    EXPECT_EQ(seen.Format, Qt::PlainText);
    EXPECT_EQ(seen.IconRatio, 2.0); // the skin's picture, not the toolkit's
}

TEST_F(WizardBaseTest, TheAdvancedSelectorsFixedPowerShowsNoSelection) {
    Start();
    engine.Setup.ConfigurationType = ctAdvanced;
    // A requested power is preset as the advanced selector's device list would set it.
    engine.SearchParameters.PowerRequested.Value = 1000;
    Open();
    ToSecondPage(false);
    auto* power = Find<QSpinBox>("edtPowerValue");
    EXPECT_FALSE(power->isEnabled());
    EXPECT_EQ(power->value(), 1000);
    // The locked edit must not show its number as selected text.
    EXPECT_FALSE(power->findChild<QLineEdit*>()->hasSelectedText());
}

// A number asked for stands on the right, as in every other edit; a text stays on the left.
TEST(InputBoxTest, NumbersStandOnTheRight) {
    // Makes sure an application object exists, since this test has no fixture.
    kvx::testing::TestApplication();
    const struct {
        const char* Text;
        bool Right;
    } cases[] = {{"1", true}, {" 12 ", true}, {"2.5", true}, {"Label printer", false}, {"", false}};
    for (const auto& c : cases) {
        const auto box = CreateInputBox(nullptr, "Caption", "Prompt", QString::fromUtf8(c.Text));
        const auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->alignment().testFlag(Qt::AlignRight), c.Right) << c.Text;
        // The edit shows the given value as is, padding included.
        EXPECT_EQ(box->textValue(), QString::fromUtf8(c.Text));
    }
}

// Under the skin every number edit of the wizard and its extra parameters has room for its largest value,
// and shows it on the right.
TEST_F(WizardBaseTest, EveryNumberEditShowsItsLargestValueOnTheRight) {
    Start();
    ASSERT_TRUE(SelectSkin(QString::fromUtf8(KVX_INSTALL_TREE) + QStringLiteral("/program")));
    Open();
    ToSecondPage(false);
    TFrmWizardBaseExtraParams dialog(*context, *wizard, &window);
    dialog.show();
    QApplication::processEvents();
    const QList<QSpinBox*> edits = wizard->findChildren<QSpinBox*>() + dialog.findChildren<QSpinBox*>();
    // The wizard and the extra-parameters dialog together hold at least six number edits.
    ASSERT_GE(edits.size(), 6);
    for (QSpinBox* spin : edits) {
        const auto* edit = spin->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The widest text is the maximum plus the suffix. For example, a maximum of 9999999 with
        // no suffix gives "9999999", which must fit with 4 px to spare.
        const QString widest = QString::number(spin->maximum()) + spin->suffix();
        EXPECT_TRUE(spin->alignment().testFlag(Qt::AlignRight)) << spin->objectName().toStdString();
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(widest) + 4)
            << spin->objectName().toStdString();
    }
    dialog.close();
    DeactivateSkin();
}

TEST_F(WizardBaseTest, ChangingThePhasesResetsTheExtraParameters) {
    Start();
    Open();
    ToSecondPage(true);
    // Narrows four extra parameters away from their reset state: first family unchecked,
    // redundancy level 3, margin 20, hidden prices forced on.
    const auto narrow = [this] {
        TSearchParameters& p = wizard->TempSearchParameters;
        p.FamiliesList.Items.front().Checked = false;
        p.Redoundancy.Level = 3;
        p.FreePowerMargin.Value = 20;
        p.ForceHiddenPrices = true;
    };
    const auto isReset = [this] {
        const TSearchParameters& p = wizard->TempSearchParameters;
        return p.FamiliesList.Items.front().Checked && p.Redoundancy.Level == 1 && !p.Redoundancy.Checked &&
               p.FreePowerMargin.Value == 0 && !p.ForceHiddenPrices && !p.Scalability.Power.Value;
    };
    narrow();
    Click("ButtonBack");
    // Going back and forward with the same phases must not count as a change.
    Next(); // nothing touched: the choices stay
    ASSERT_EQ(wizard->CurrentPage(), 1);
    EXPECT_FALSE(isReset());

    Click("ButtonBack");
    // Switching from single- to three-phase resets every narrowed choice.
    ToSecondPage(false);
    EXPECT_TRUE(isReset());
    // After three-phase is chosen on both sides, both configurations read 2.
    EXPECT_EQ(wizard->TempSearchParameters.InputCfg.Value, 2);
    EXPECT_EQ(wizard->TempSearchParameters.OutputCfg.Value, 2);
}

TEST_F(WizardBaseTest, PowerIsHeldAgainstThePhaseLimitInTheUsersUnit) {
    Start();
    const std::string limitMessage = Translation("IDS_MESSAGES_07");
    // Only the message's text up to "%s" is matched. The limit, written in the chosen unit, is
    // checked on its own.
    const std::string limitLead = limitMessage.substr(0, limitMessage.find("%s"));
    struct Case {
        int value;
        const char* unit;
        const char* refusedWith; // nullptr: the power check lets it pass
    };
    // The single-phase limit in these cases is 40000 VA, 40 kVA and 40 kW. The value at the limit
    // passes, and one unit over it is refused with the limit written in that same unit. A passing
    // case is only checked for the absence of the limit message, since other checks may still
    // speak.
    const Case cases[] = {
        {40000, "opt_VA", nullptr}, {40001, "opt_VA", "40000 VA"}, {40, "opt_kVA", nullptr},
        {41, "opt_kVA", "40 kVA"},  {40000, "opt_W", nullptr},     {41, "opt_kW", "40 kW"},
    };
    for (const Case& c : cases) {
        boxes.Boxes.clear();
        Open();
        ToSecondPage(true);
        Click(c.unit);
        Find<QSpinBox>("edtPowerValue")->setValue(c.value);
        Next();
        if (c.refusedWith == nullptr) {
            EXPECT_FALSE(Shown(limitLead)) << c.value << c.unit;
        } else {
            ASSERT_FALSE(boxes.Boxes.empty()) << c.value << c.unit;
            EXPECT_EQ(boxes.Boxes.back().Kind, TMessageBoxKind::mbWarning);
            EXPECT_NE(boxes.Boxes.back().Text.find(limitLead), std::string::npos) << boxes.Boxes.back().Text;
            EXPECT_NE(boxes.Boxes.back().Text.find(c.refusedWith), std::string::npos)
                << boxes.Boxes.back().Text;
            // A refusal puts focus on the power edit and keeps page 1.
            EXPECT_EQ(QApplication::focusWidget(), Find<QSpinBox>("edtPowerValue"));
            EXPECT_EQ(wizard->CurrentPage(), 1);
        }
        // The wizard is deleted so the next case's Open starts from a fresh one.
        delete wizard;
    }
}

TEST_F(WizardBaseTest, RuntimeMustLieBetweenFiveMinutesAndTwentyHours) {
    Start();
    const std::string runtimeMessage = Translation("IDS_MESSAGES_02");
    const std::string runtimeLead = runtimeMessage.substr(0, runtimeMessage.find("%s"));
    struct Case {
        int hours;
        int minutes;
        bool refused;
    };
    // The bounds are 0:05 and 20:00, both accepted. One minute outside either bound, 0:04 and
    // 20:01, is refused.
    const Case cases[] = {{0, 4, true}, {0, 5, false}, {19, 59, false}, {20, 0, false}, {20, 1, true}};
    for (const Case& c : cases) {
        boxes.Boxes.clear();
        const std::int32_t before = engine.SearchParameters.RuntimeRequested.Value;
        Open();
        ToSecondPage(true);
        Find<QSpinBox>("edtRuntimeHours")->setValue(c.hours);
        Find<QSpinBox>("edtRuntimeMinutes")->setValue(c.minutes);
        Next();
        EXPECT_EQ(Shown(runtimeLead), c.refused) << c.hours << ":" << c.minutes;
        if (c.refused) {
            // A runtime out of range is shown as an error, not a warning.
            EXPECT_EQ(boxes.Boxes.back().Kind, TMessageBoxKind::mbError);
            EXPECT_EQ(QApplication::focusWidget(), Find<QSpinBox>("edtRuntimeMinutes"));
            // The wizard's copy is cleared on refusal while the engine's value stays at `before`.
            // The engine is only written when Next is accepted.
            EXPECT_EQ(wizard->TempSearchParameters.RuntimeRequested.Value, 0);
            EXPECT_EQ(engine.SearchParameters.RuntimeRequested.Value, before); // untouched until accepted
        }
        delete wizard;
    }
    // The hours edit reaches 20 so that 20:00 can be typed, and stops there.
    Open();
    // The hours edit's maximum is 20, so setting 21 clamps to 20.
    Find<QSpinBox>("edtRuntimeHours")->setValue(21);
    EXPECT_EQ(Find<QSpinBox>("edtRuntimeHours")->value(), 20);
}

TEST_F(WizardBaseTest, FinishSearchesAndClosesWithTheResults) {
    Start();
    Open();
    ToSecondPage(true);
    // 1 kVA is well within the limits, so Next runs the search and the wizard closes.
    Find<QSpinBox>("edtPowerValue")->setValue(1);
    Click("opt_kVA");
    Next();
    Idle();
    EXPECT_EQ(closedWith, TFrmWizardBase::kExitFinished)
        << (boxes.Boxes.empty() ? "" : boxes.Boxes.back().Text);
    EXPECT_FALSE(engine.Results->empty());
    EXPECT_EQ(engine.SearchParameters.PowerRequested.Value, 1.0f);
    // With the kVA option chosen, Units is stored as 2.
    EXPECT_EQ(engine.SearchParameters.PowerRequested.Units, 2);
}

TEST_F(WizardBaseTest, NorthAmericanVoltageIsOfferedWhereTheCatalogueHasIt) {
    // A catalogue without such cabinets: the choice stays off, and a value left over comes back.
    Start("380");
    // Sets a North American voltage that this catalogue cannot offer.
    engine.SearchParameters.NominalVoltage.Value = 2;
    Open();
    EXPECT_FALSE(Find<QRadioButton>("opt_VoltageUsa")->isEnabled());
    // The leftover voltage is dropped back to the international choice.
    EXPECT_TRUE(Find<QRadioButton>("opt_VoltageInternational")->isChecked());
    delete wizard;
    // The library is unloaded so that Start can load the second catalogue.
    engine.UninitializeLibrary();

    Start("840");
    Open();
    auto* usa = Find<QRadioButton>("opt_VoltageUsa");
    ASSERT_TRUE(usa->isEnabled());
    Click("optInSinglePhase");
    Click("optOutSinglePhase");
    usa->click();
    auto* ul = Find<QCheckBox>("chkCertificate_UL");
    // The UL certificate box appears only once the North American voltage is chosen.
    ASSERT_TRUE(ul->isVisible());
    ul->click();
    Next();
    ASSERT_EQ(wizard->CurrentPage(), 1);
    Click("opt_VA");
    Find<QSpinBox>("edtPowerValue")->setValue(1500);
    Find<QSpinBox>("edtRuntimeHours")->setValue(0);
    Find<QSpinBox>("edtRuntimeMinutes")->setValue(10);
    Next();
    Idle();
    ASSERT_EQ(closedWith, TFrmWizardBase::kExitFinished)
        << (boxes.Boxes.empty() ? "" : boxes.Boxes.back().Text);
    EXPECT_EQ(engine.SearchParameters.NominalVoltage.Value, 2);
    EXPECT_TRUE(engine.SearchParameters.UL_Certificate.Value);
    ASSERT_FALSE(engine.Results->empty());
    // The cheapest offer is a 3 kVA unit, not the 6 kVA international one.
    const TInverterCabinet& cabinet = engine.Results->front().InverterCabinet;
    // The cheapest cabinet's power is per-module nominal power × modules installed × quantity, and
    // must stay at or under 3000 VA.
    EXPECT_LE(cabinet.PowerModules.NominalPower_VA *
                  static_cast<float>(cabinet.PM_Installed * cabinet.Quantity),
              3000.0f);
}

TEST_F(WizardBaseTest, WithoutCustomBatteriesTheStandardBatteriesAreAlwaysUsed) {
    Start();
    // Customer batteries are not allowed, so the engine's false UseBatteries must be overridden.
    context->AllowCustomBatteries = false;
    engine.SearchParameters.UseBatteries.Value = false;
    Open();
    EXPECT_TRUE(Find<QCheckBox>("chkRuntimeStandardBatteries")->isHidden());
    EXPECT_TRUE(wizard->TempSearchParameters.UseBatteries.Value);
    // Standard batteries are forced, so the runtime can be typed.
    EXPECT_TRUE(Find<QSpinBox>("edtRuntimeMinutes")->isEnabled());
    delete wizard;

    context->AllowCustomBatteries = true;
    Open();
    auto* box = Find<QCheckBox>("chkRuntimeStandardBatteries");
    EXPECT_FALSE(box->isHidden());
    EXPECT_FALSE(box->isChecked());
    // When the user's batteries are allowed and kept, the runtime minutes cannot be typed.
    EXPECT_FALSE(Find<QSpinBox>("edtRuntimeMinutes")->isEnabled());
    EXPECT_FALSE(wizard->TempSearchParameters.UseBatteries.Value);
}

TEST_F(WizardBaseTest, TheCabinetFormIsFixedWhenEveryCandidateIsATower) {
    // Three-phase in and out at the North American voltage: the sample offers tower cabinets only.
    Start("840");
    TSearchParameters& p = engine.SearchParameters;
    p.InputCfg.Value = 2;
    p.OutputCfg.Value = 2;
    p.NominalVoltage.Value = 2;
    // A cabinet type is preset that the analysis must replace with the only one offered.
    p.InverterCabinetType.Value = 2;
    engine.Setup.NewConfiguration = false; // back from the results: the wizard analyses what is offered
    Open();
    // The wizard has seen that only towers are offered and locked the cabinet type.
    ASSERT_FALSE(wizard->TempSearchParameters.InverterCabinetType.Editable);
    TFrmWizardBaseExtraParams dialog(*context, *wizard, wizard);
    auto* tower = dialog.findChild<QRadioButton*>("optCabinetTower");
    auto* rack = dialog.findChild<QRadioButton*>("optCabinetRack");
    EXPECT_TRUE(tower->isChecked());
    // Both cabinet options are disabled, with tower checked.
    EXPECT_FALSE(tower->isEnabled());
    EXPECT_FALSE(rack->isEnabled());
}

TEST_F(WizardBaseTest, ResetIsKeptWhenTheDialogIsCancelled) {
    Start();
    Open();
    ToSecondPage(true);
    TSearchParameters& p = wizard->TempSearchParameters;
    p.FreePowerMargin.Value = 25;
    p.Redoundancy.Checked = true;
    p.Redoundancy.Level = 2;
    TFrmWizardBaseExtraParams dialog(*context, *wizard, wizard);
    EXPECT_EQ(dialog.findChild<QSpinBox*>("edtFreePowerMarginPercent")->value(), 25);
    // Reset writes at once into the wizard's TempSearchParameters, not into a copy the dialog
    // keeps.
    dialog.findChild<QPushButton*>("btnReset")->click();
    EXPECT_EQ(dialog.findChild<QSpinBox*>("edtFreePowerMarginPercent")->value(), 0);
    dialog.findChild<QPushButton*>("ButtonCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel therefore does not bring back the margin of 25 or the redundancy level 2.
    EXPECT_EQ(p.FreePowerMargin.Value, 0);
    EXPECT_FALSE(p.Redoundancy.Checked);
    EXPECT_EQ(p.Redoundancy.Level, 1);
}

// Sizing for the batteries' end of life is a choice about the kits the search sizes: offered beside the
// long-life batteries and only when the search gives batteries, kept by OK, cleared by Reset.
TEST_F(WizardBaseTest, SizingForTheEndOfBatteryLifeGoesWithTheSearchsBatteries) {
    Start();
    Open();
    ToSecondPage(true);
    TSearchParameters& p = wizard->TempSearchParameters;
    // The default search gives batteries, so the choice should be offered.
    ASSERT_TRUE(p.UseBatteries.Value);
    {
        // Each dialog lives in its own block, so it is destroyed before the next one is built from
        // the same parameters.
        TFrmWizardBaseExtraParams dialog(*context, *wizard, wizard);
        auto* box = dialog.findChild<QCheckBox*>("chkSizeForEndOfLife");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Size the batteries for the end of their life (80 % capacity)");
        EXPECT_TRUE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
        box->click();
        dialog.findChild<QPushButton*>("ButtonOk")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(p.SizeForEndOfLife.Value);
    }
    {
        TFrmWizardBaseExtraParams dialog(*context, *wizard, wizard);
        auto* box = dialog.findChild<QCheckBox*>("chkSizeForEndOfLife");
        EXPECT_TRUE(box->isChecked());
        // Reset clears both the box and the stored value straight away.
        dialog.findChild<QPushButton*>("btnReset")->click();
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(p.SizeForEndOfLife.Value);
    }
    // Customer batteries: nothing is sized, so the choice is neither offered nor shown as made.
    p.SizeForEndOfLife.Value = true;
    // Without the search's batteries, the box must be disabled and unchecked even though the
    // stored value is true.
    p.UseBatteries.Value = false;
    TFrmWizardBaseExtraParams dialog(*context, *wizard, wizard);
    auto* box = dialog.findChild<QCheckBox*>("chkSizeForEndOfLife");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
}

TEST_F(WizardBaseTest, ExtraParametersTheFamiliesCannotOfferAreRefused) {
    Start();
    Open();
    ToSecondPage(true);
    // Checks exactly the named families and unchecks every other one.
    const auto only = [](QListWidget* list, const QStringList& names) {
        for (int i = 0; i < list->count(); ++i) {
            list->item(i)->setCheckState(names.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
        }
    };
    struct Case {
        const char* what;
        QStringList families; // the families checked
        const char* click[2];
        const char* messageId;
        const char* line; // a conflict line the message holds
    };
    const Case cases[] = {
        {"rack from a tower family",
         {"Ardent"},
         {"optCabinetRack", nullptr},
         "IDS_MESSAGES_05",
         "IDS_CABTYPE_02"},
        // Each is offered by one family, but no family builds both.
        {"modular line-interactive",
         {"Ardent", "Corvane"},
         {"chkOnLine", "chkConventional"},
         "IDS_MESSAGES_16",
         "IDS_TECHTYPE_01"},
    };
    for (const Case& c : cases) {
        boxes.Boxes.clear();
        // A copy taken before the dialog lets the family list be compared once the refusal is
        // shown.
        const TSearchParameters before = wizard->TempSearchParameters;
        TFrmWizardBaseExtraParams dialog(*context, *wizard, wizard);
        auto* list = dialog.findChild<QListWidget*>("lstFamilies");
        only(list, c.families);
        for (const char* name : c.click) {
            if (name != nullptr) {
                dialog.findChild<QAbstractButton*>(name)->click();
            }
        }
        dialog.findChild<QPushButton*>("ButtonOk")->click();
        ASSERT_EQ(boxes.Boxes.size(), 1u) << c.what;
        const std::string& text = boxes.Boxes[0].Text;
        // rfind at position 0 tests that the message starts with the first 20 characters of its
        // translation.
        EXPECT_EQ(text.rfind(Translation(c.messageId).substr(0, 20), 0), 0u) << c.what << ": " << text;
        EXPECT_NE(text.find(" - "), std::string::npos) << text;
        // Each conflict line is written as " - " … "  =  " followed by the translated subject.
        EXPECT_NE(text.find("  =  " + Translation(c.line)), std::string::npos) << text;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.what;
        // A refused OK leaves the wizard's family choice as it was.
        EXPECT_EQ(wizard->TempSearchParameters.FamiliesList, before.FamiliesList) << c.what;
    }

    // Choices the family offers are stored in the wizard's copy.
    TFrmWizardBaseExtraParams dialog(*context, *wizard, wizard);
    auto* list = dialog.findChild<QListWidget*>("lstFamilies");
    // Corvane must be listed for the accepted case to mean anything.
    ASSERT_FALSE(list->findItems("Corvane", Qt::MatchExactly).isEmpty());
    only(list, {"Corvane"});
    dialog.findChild<QSpinBox*>("edtFreePowerMarginPercent")->setValue(15);
    dialog.findChild<QPushButton*>("ButtonOk")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << (boxes.Boxes.empty() ? "" : boxes.Boxes.back().Text);
    EXPECT_EQ(wizard->TempSearchParameters.FreePowerMargin.Value, 15);
    // An accepted OK also fills in the control parameters, so MaxPower_VA is no longer zero.
    EXPECT_NE(wizard->ControlParameters.MaxPower_VA, 0u);
}

} // namespace

// Section and command panels, the command-panel routines and the embedding of engine forms.

#include "TestSupport.h"

#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

using namespace kvx;

namespace {

// Adds nothing to SkinTestBase; each test builds its own panels, on the stack or under a local
// parent that deletes them.
class PanelsTest : public SkinTestBase {};

// Shows the panel at that width (offscreen), so that its pending resize is delivered as a dialog's is.
template <class TPanel>
void ShowAtWidth(TPanel& panel, int width) {
    // The height is kept as the panel set it when constructed, so the tests below can check the
    // panel's own height after it is shown.
    panel.resize(width, panel.height());
    panel.show();
}

TEST_F(PanelsTest, CommandPanelsKeepTheirButtonsAtTheRightEdge) {
    TCommandPanelEx panel;
    ShowAtWidth(panel, 519);
    EXPECT_EQ(panel.height(), 44);
    // Cancel keeps a 10 px margin from the right edge: 519 - 10 - 80 = 429; OK sits 5 px to its
    // left: 429 - 5 - 80 = 344.
    EXPECT_EQ(panel.ButtonCancel()->geometry(), QRect(429, 8, 80, 30));
    EXPECT_EQ(panel.ButtonOk()->geometry(), QRect(344, 8, 80, 30));
    EXPECT_EQ(panel.ButtonOk()->nextInFocusChain(), panel.ButtonCancel());
    // The buttons carry their object names, and Cancel's caption as created is its object name.
    EXPECT_EQ(panel.ButtonOk()->objectName(), "ButtonOk");
    EXPECT_EQ(panel.ButtonCancel()->text(), "ButtonCancel");
    EXPECT_EQ(SkinSection(&panel), "COMMAND_PANEL");

    // Anchored top-right: a wider bar moves the buttons along.
    panel.resize(600, panel.height());
    // At 600 wide the same right margin gives 600 - 90 = 510 for Cancel and 510 - 85 = 425 for OK.
    EXPECT_EQ(panel.ButtonCancel()->x(), 510);
    EXPECT_EQ(panel.ButtonOk()->x(), 425);

    TWizardCommandPanelEx wizard;
    ShowAtWidth(wizard, 519);
    EXPECT_EQ(wizard.ButtonCancel()->geometry(), QRect(429, 8, 80, 30));
    // The wizard leaves a wider 10 px gap before Cancel: 429 - 10 - 80 = 339 for Next, then the
    // usual 5 px: 339 - 5 - 80 = 254 for Back.
    EXPECT_EQ(wizard.ButtonNext()->geometry(), QRect(339, 8, 80, 30));
    EXPECT_EQ(wizard.ButtonBack()->geometry(), QRect(254, 8, 80, 30));
    // Tab runs Back, Next, Cancel, the same left-to-right order as the buttons.
    EXPECT_EQ(wizard.ButtonBack()->nextInFocusChain(), wizard.ButtonNext());
    EXPECT_EQ(wizard.ButtonNext()->nextInFocusChain(), wizard.ButtonCancel());
}

TEST_F(PanelsTest, CommandPanelSitsAtTheBottomOfAParentWithoutLayout) {
    QWidget form;
    form.resize(400, 300);
    auto* panel = new TCommandPanelEx(&form);
    form.show();
    // With no layout in the parent, the panel takes the full width and its 44 px sit on the bottom
    // edge: 300 - 44 = 256; Cancel is at 400 - 90 = 310.
    EXPECT_EQ(panel->geometry(), QRect(0, 256, 400, 44));
    EXPECT_EQ(panel->ButtonCancel()->x(), 310);
    // The panel follows its parent's resizes: 200 - 44 = 156 and 500 - 90 = 410.
    form.resize(500, 200);
    EXPECT_EQ(panel->geometry(), QRect(0, 156, 500, 44));
    EXPECT_EQ(panel->ButtonCancel()->x(), 410);
}

TEST_F(PanelsTest, LayoutCommandPanelPutsOkLeftOfCancelAtTop9) {
    struct Case {
        const char* name;
        bool designedOkRight;
        bool okSkin;
    };
    for (const Case& c :
         std::vector<Case>{{"as created", false, false}, {"designed the other way", true, true}}) {
        SCOPED_TRACE(c.name);
        TCommandPanelEx panel;
        ShowAtWidth(panel, 519);
        if (c.designedOkRight) {
            // Swaps the two buttons, so LayoutCommandPanel must put OK back on the left however
            // the panel was arranged.
            panel.ButtonOk()->move(429, 5);
            panel.ButtonCancel()->move(344, 5);
        }
        LayoutCommandPanel(&panel, c.okSkin);
        // The laid-out panel is one pixel shorter than the 44 px it has as created, and its
        // buttons move from y 8 to 9.
        EXPECT_EQ(panel.height(), 43);
        EXPECT_EQ(panel.ButtonOk()->geometry(), QRect(344, 9, 80, 30));
        EXPECT_EQ(panel.ButtonCancel()->geometry(), QRect(429, 9, 80, 30));
        // Tab order stays as designed: OK first.
        EXPECT_EQ(panel.ButtonOk()->nextInFocusChain(), panel.ButtonCancel());
        // The skin section for OK is set only when the second argument asks for it; otherwise it
        // stays empty.
        EXPECT_EQ(SkinSection(panel.ButtonOk()), c.okSkin ? "BUTTON_OK" : "");
        EXPECT_FALSE(panel.ButtonOk()->font().bold());
    }

    TWizardCommandPanelEx wizard;
    ShowAtWidth(wizard, 519);
    // The wizard panel gets the same 43 px height and 9 px top; the loop below checks only
    // vertical placement, not x.
    LayoutWizardCommandPanel(&wizard);
    EXPECT_EQ(wizard.height(), 43);
    for (QPushButton* button : {wizard.ButtonBack(), wizard.ButtonNext(), wizard.ButtonCancel()}) {
        EXPECT_EQ(button->y(), 9) << button->objectName().toStdString();
        EXPECT_EQ(button->height(), 30);
    }
}

TEST_F(PanelsTest, CloseButtonRuleAndLabelColours) {
    TCommandPanelEx panel;
    auto* label = new QLabel("Total", &panel);
    // Both rules run before show, so the visibility read after show reflects what they set; the
    // label must already exist to be reached.
    ApplyCloseButtonRule(&panel);
    ApplyCommandPanelLabelColours(&panel);
    panel.show();
    EXPECT_TRUE(panel.ButtonCancel()->isVisible());
    // The rule hides OK and leaves Cancel as the only button shown.
    EXPECT_FALSE(panel.ButtonOk()->isVisible());
    EXPECT_TRUE(UsesSkinColour(label));
}

TEST_F(PanelsTest, SectionPanelPadsItsTitleByTheHeaderAlignment) {
    TSectionPanelEx panel;
    QLabel* header = panel.Header();
    EXPECT_EQ(panel.height(), 100);
    EXPECT_EQ(header->objectName(), "Header");
    EXPECT_EQ(header->height(), 25);
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(header->font().pointSize(), 9);
    EXPECT_EQ(SkinSection(header), "SECTION_PANEL_TITLE");
    EXPECT_EQ(panel.Title(), "Title");
    // Title() returns the title as set; the header shows it with a leading space because its
    // default alignment is left.
    EXPECT_EQ(header->text(), " Title");

    struct Case {
        Qt::Alignment alignment;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{Qt::AlignLeft | Qt::AlignVCenter, " Load"},
                                           {Qt::AlignRight | Qt::AlignVCenter, "Load "},
                                           {Qt::AlignCenter, "Load"}}) {
        // The alignment is set before SetTitle, which chooses the padding: a space on the aligned
        // side, none when centred.
        header->setAlignment(c.alignment);
        panel.SetTitle("Load");
        EXPECT_EQ(header->text(), c.shown);
        EXPECT_EQ(panel.Title(), "Load");
    }
}

// A title too long for its header is shortened with an ellipsis, never cut at the edges, and can be read
// whole in the tool tip; given room again, it shows whole and the tool tip goes.
TEST_F(PanelsTest, ATitleTooLongForItsHeaderIsShortenedAndShownWholeInTheToolTip) {
    const QString title = QStringLiteral("PS modulare Corvane 60000 VA con batterie interne");
    for (const bool skinned : {false, true}) {
        if (skinned) {
            ASSERT_TRUE(SelectSkin(KVX_PROGRAM_DIR));
        }
        for (const Qt::Alignment alignment :
             std::initializer_list<Qt::Alignment>{Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter}) {
            // Placed by hand, as the preview places its panels: nothing widens it to fit its title.
            QWidget dialog;
            dialog.resize(700, 120);
            // Allocated with new and owned by the dialog, so it is destroyed with the dialog at
            // the end of each pass.
            TSectionPanelEx& panel = *new TSectionPanelEx(&dialog);
            QLabel* header = panel.Header();
            header->setAlignment(alignment);
            panel.SetTitle(title);
            // 160 px is too narrow for the title, and no layout in the dialog will widen it.
            panel.setGeometry(0, 0, 160, 100);
            dialog.show();
            // Lets the header's pending resize arrive, so the shortening is done for its real
            // width.
            QApplication::processEvents();
            const QString shown = header->text();
            // The shortened text ends in the ellipsis character, U+2026.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_LE(header->fontMetrics().horizontalAdvance(shown), header->contentsRect().width())
                << shown.toStdString();
            EXPECT_EQ(header->toolTip(), title);
            EXPECT_EQ(panel.Title(), title);

            panel.resize(600, panel.height());
            QApplication::processEvents();
            // Trimmed because the header still adds the alignment's space padding around the whole
            // title.
            EXPECT_EQ(header->text().trimmed(), title) << skinned;
            EXPECT_TRUE(header->toolTip().isEmpty());
        }
        // Deactivating ends every pass unskinned, so the skinned pass does not outlive the test.
        DeactivateSkin();
    }
}

TEST_F(PanelsTest, FontsSetOnPanelsReachTheirContentsUnderTheSkin) {
    // The fixture sheet names no font, so the fonts checked below come from the skin's handling,
    // not from the style sheet.
    FixtureSkin fixture("[Skin]\nStyleSheet=Fixture.qss\n", "QPushButton { color: #123456; }");
    ASSERT_TRUE(ActivateSkin(fixture.Load()));
    TSectionPanelEx panel;
    auto* text = new QLabel("Runtime");
    panel.ContentLayout()->addWidget(text);
    panel.show();
    // QFontInfo reports the point size of the font actually matched, not just the one requested.
    EXPECT_EQ(QFontInfo(text->font()).pointSize(), 8);
    EXPECT_EQ(text->font().family(), "Arial");
    EXPECT_FALSE(text->font().bold());
    // The header keeps its own 9 pt bold over the 8 pt regular given to the content.
    EXPECT_EQ(panel.Header()->font().pointSize(), 9);
    EXPECT_TRUE(panel.Header()->font().bold());
}

TEST_F(PanelsTest, EngineFormsAreEmbeddedInTheHostContainer) {
    QWidget container;
    container.resize(600, 400);
    container.show();
    std::vector<std::pair<int, int>> calls;
    // Records every call the host's callback receives, as pairs of its two arguments.
    const TEngineHost host{&container, [&calls](std::int32_t welcome, std::int32_t shown) {
                               calls.emplace_back(welcome, shown);
                           }};

    struct TSizedForm : QWidget {
        // The trailing QSize passed to CreateEngineForm reaches this constructor, so the form
        // starts at that size.
        explicit TSizedForm(QSize size) { resize(size); }
    };
    TSizedForm* centred = nullptr;
    CreateEngineForm(centred, host, true, false, QSize(200, 100));
    ASSERT_NE(centred, nullptr);
    // Creating this form calls the host's callback exactly once, with both arguments zero.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(centred->parentWidget(), &container);
    EXPECT_FALSE(centred->isWindow());
    EXPECT_TRUE(centred->isVisible());
    // Centred, then 4 px lower; the size is kept.
    EXPECT_EQ(centred->geometry(), QRect(200, 154, 200, 100));
    delete centred;

    // A form whose controls need more room than its designed size gets that room rather than
    // overlapping controls.
    struct TCrowdedForm : QWidget {
        TCrowdedForm() {
            auto* layout = new QVBoxLayout(this);
            for (int i = 0; i < 3; ++i) {
                auto* line = new QWidget(this);
                line->setMinimumSize(150, 60);
                layout->addWidget(line);
            }
            // The designed 120 x 100 is smaller than three 60 px lines need, so the form must be
            // enlarged.
            resize(120, 100);
        }
    };
    TCrowdedForm* crowded = nullptr;
    CreateEngineForm(crowded, host, true, false);
    EXPECT_GE(crowded->width(), crowded->minimumSizeHint().width());
    EXPECT_GE(crowded->height(), crowded->minimumSizeHint().height());
    // Three lines of at least 60 px stacked: 3 x 60 = 180, before any layout margins.
    EXPECT_GE(crowded->height(), 180);
    delete crowded;

    TSizedForm* filling = nullptr;
    // With the first flag false and the second true, the form is added to a layout of the
    // container and left hidden.
    CreateEngineForm(filling, host, false, true, QSize(200, 100));
    EXPECT_FALSE(filling->isVisible());
    ASSERT_NE(container.layout(), nullptr);
    EXPECT_GE(container.layout()->indexOf(filling), 0);
    filling->show();
    // Activating the layout places the form now, without waiting for the event loop.
    container.layout()->activate();
    EXPECT_EQ(filling->geometry(), container.rect());

    // Without a container the form stays a window of its own.
    QWidget* alone = nullptr;
    CreateEngineForm(alone, TEngineHost{}, false, false);
    EXPECT_TRUE(alone->isWindow());
    // Deleted by hand because, as a window, it has no parent to own it.
    delete alone;
}

} // namespace

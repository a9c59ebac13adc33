// The frame bar: frames made on first opening and kept, titles that fold from the keyboard, hidden
// titles, and the arrangement of what is shown.

#include "TestSupport.h"

#include "skin/FrameBar.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <vector>

using namespace kvx;

namespace {

class FrameBarTest : public SkinTestBase {
protected:
    // A bar in a window with `count` items whose frames are `frameHeight` high and hold one button each;
    // `made` counts the frames made per item.
    void Build(int count, int frameHeight) {
        made.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            bar->AddItem(QStringLiteral("Item %1").arg(i), QStringLiteral("COLHEADER"),
                         [this, frameHeight](int index) {
                             ++made[static_cast<std::size_t>(index)];
                             auto* frame = new QWidget;
                             frame->resize(100, frameHeight);
                             auto* button = new QPushButton(QStringLiteral("Go"), frame);
                             button->setObjectName(QStringLiteral("go"));
                             button->setFocusPolicy(Qt::StrongFocus);
                             return frame;
                         });
        }
        window.resize(300, 200);
        bar->resize(300, 200);
        window.show();
    }

    // The application comes before the fixture's widgets.
    bool applicationReady = (TestApplication(), true);
    QWidget window;
    TFrameBar* bar = new TFrameBar(&window);
    std::vector<int> made;
};

TEST_F(FrameBarTest, FramesAreMadeOnFirstOpeningAndKept) {
    Build(3, 50);
    EXPECT_EQ(bar->Count(), 3);
    EXPECT_EQ(bar->Frame(0), nullptr);
    EXPECT_EQ(bar->Title(1)->y(), 20);
    EXPECT_EQ(bar->Title(1)->height(), 20);

    // Several open at once; every one pushes the titles below it down by its height.
    bar->SetOpen(0, true);
    bar->SetOpen(1, true);
    QWidget* first = bar->Frame(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->geometry(), QRect(0, 20, bar->viewport()->width(), 50));
    EXPECT_EQ(bar->Title(1)->y(), 70);
    EXPECT_EQ(bar->Title(2)->y(), 140);

    // All may be closed; reopening shows the same frame.
    bar->SetOpen(0, false);
    bar->SetOpen(1, false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(bar->Title(2)->y(), 40);
    bar->SetOpen(0, true);
    EXPECT_EQ(bar->Frame(0), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(made, (std::vector<int>{1, 1, 0}));
}

TEST_F(FrameBarTest, HiddenTitlesTakeTheirFramesAlong) {
    Build(3, 50);
    bar->SetOpen(1, true);
    bar->SuspendArranging();
    bar->SetTitleVisible(0, false);
    bar->SetTitleVisible(1, false);
    // Nothing moves while arranging is suspended.
    EXPECT_TRUE(bar->Title(0)->isVisible());
    bar->ResumeArranging();
    bar->ArrangeTitles();
    EXPECT_FALSE(bar->Title(0)->isVisible());
    EXPECT_FALSE(bar->Frame(1)->isVisible());
    EXPECT_TRUE(bar->IsOpen(1));
    EXPECT_EQ(bar->Title(2)->y(), 0);
    EXPECT_EQ(bar->widget()->height(), 20);

    bar->SetTitleVisible(1, true);
    EXPECT_TRUE(bar->Frame(1)->isVisible());
    EXPECT_EQ(bar->Title(2)->y(), 70);
}

TEST_F(FrameBarTest, TitlesFoldFromTheKeyboard) {
    Build(2, 50);
    QApplication::setActiveWindow(&window);
    bar->Title(0)->setFocus();

    QTest::keyClick(bar->Title(0), Qt::Key_Space);
    EXPECT_TRUE(bar->IsOpen(0));
    QTest::keyClick(bar->Title(0), Qt::Key_Return);
    EXPECT_FALSE(bar->IsOpen(0));
    QTest::keyClick(bar->Title(0), Qt::Key_Enter);
    EXPECT_TRUE(bar->IsOpen(0));

    // Tab goes from a title into its frame, then on to the next title.
    QTest::keyClick(bar->Title(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar->Frame(0)->findChild<QPushButton*>("go"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar->Title(1));
}

TEST_F(FrameBarTest, ScrollsVerticallyOnlyAndClearRemovesEverything) {
    Build(10, 100);
    for (int i = 0; i < 10; ++i)
        bar->SetOpen(i, true);
    EXPECT_EQ(bar->widget()->height(), 10 * 120);
    // The scroll bar comes when the bar's events have run.
    QApplication::processEvents();
    EXPECT_TRUE(bar->verticalScrollBar()->isVisible());
    EXPECT_EQ(bar->verticalScrollBar()->singleStep(), 20);
    EXPECT_FALSE(bar->horizontalScrollBar()->isVisible());
    // The items take the width left beside the scroll bar.
    EXPECT_EQ(bar->viewport()->width(), 300 - bar->verticalScrollBar()->width());
    EXPECT_EQ(bar->Title(0)->width(), bar->viewport()->width());
    EXPECT_EQ(bar->widget()->width(), bar->viewport()->width());

    bar->Clear();
    EXPECT_EQ(bar->Count(), 0);
    EXPECT_TRUE(bar->widget()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(bar->widget()->height(), 0);
}

} // namespace

#pragma once
// The panels every dialog of the launcher and the engine is built from: a titled section and the two
// command bars. Geometry is in logical pixels.

#include <QFrame>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kvx {

// A titled section: a 25 px header band on top, the contents below it.
class TSectionPanelEx : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)

public:
    explicit TSectionPanelEx(QWidget* parent = nullptr);

    // The header label (object name "Header"); its alignment decides how SetTitle pads the title.
    QLabel* Header() const { return header_; }
    const QString& Title() const { return title_; }
    // Shows the title in the header: one blank before it when the header is left-aligned, one after it
    // when right-aligned, none when centred. Change the header's alignment before setting the title.
    // A title wider than the header is shortened with an ellipsis and shows whole in the header's tool
    // tip.
    void SetTitle(const QString& title);
    // Where the section's contents go: below the header, with the section's margins and spacing.
    QVBoxLayout* ContentLayout() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTitle();

    QLabel* header_;
    QVBoxLayout* content_;
    QString title_;
    bool titleShortened_ = false;
};

// What both command bars share: they sit at the bottom of a parent without a layout at its full width
// (a parent with a layout places them itself), and their buttons keep their distance to the right edge
// when the bar's width changes.
class TCommandPanelBase : public QFrame {
    Q_OBJECT

public:
    // The buttons of the bar from left to right as they were created.
    const std::vector<QPushButton*>& Buttons() const { return buttons_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit TCommandPanelBase(QWidget* parent);
    // A command button of the bar: 80 x 30, at `left` and the bar's button top, anchored top-right.
    QPushButton* AddButton(const QString& name, int left);
    static int InitialButtonTop(int panelHeight);

    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowParent();

    std::vector<QPushButton*> buttons_;
    int anchorWidth_; // the width the buttons' right distances were last taken at
};

// OK and Cancel: Cancel 10 px from the right edge, OK 5 px left of it.
class TCommandPanelEx : public TCommandPanelBase {
    Q_OBJECT

public:
    explicit TCommandPanelEx(QWidget* parent = nullptr);

    QPushButton* ButtonOk() const { return buttonOk_; }
    QPushButton* ButtonCancel() const { return buttonCancel_; }

private:
    QPushButton* buttonOk_;
    QPushButton* buttonCancel_;
};

// Back, Next and Cancel of a wizard: Cancel 10 px from the right edge, Next 10 px left of it, Back 5 px
// left of Next.
class TWizardCommandPanelEx : public TCommandPanelBase {
    Q_OBJECT

public:
    explicit TWizardCommandPanelEx(QWidget* parent = nullptr);

    QPushButton* ButtonBack() const { return buttonBack_; }
    QPushButton* ButtonNext() const { return buttonNext_; }
    QPushButton* ButtonCancel() const { return buttonCancel_; }

private:
    QPushButton* buttonBack_;
    QPushButton* buttonNext_;
    QPushButton* buttonCancel_;
};

} // namespace kvx

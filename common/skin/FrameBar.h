#pragma once
// A scrolling list of collapsible titles. Each title stands for one item; opening it the first time asks
// the item's creator for the frame to show beneath it, which the bar keeps from then on, so its contents
// survive closing and reopening. Several titles may be open at once, all may be closed, and titles can be
// hidden. Titles are buttons: Tab reaches them, Space or Enter toggles them.

#include <QAbstractButton>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <vector>

namespace kvx {

// The title of one item: the caption after an arrow that points right while the item is closed and down
// while it is open. Checked means open.
class TFrameBarTitle : public QAbstractButton {
    Q_OBJECT

public:
    explicit TFrameBarTitle(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TFrameBar : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kTitleHeight = 20;
    static constexpr int kScrollStep = 20;

    // Makes the frame of item `index`; the bar takes it over. A null frame leaves the item empty.
    using TCreateFrame = std::function<QWidget*(int index)>;

    explicit TFrameBar(QWidget* parent = nullptr);

    // Appends an item with its title in the skin section `titleSection`; returns its index.
    int AddItem(const QString& caption, const QString& titleSection, TCreateFrame createFrame);
    // Removes every item with its title and frame.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }

    TFrameBarTitle* Title(int index) const;
    // The item's frame; nullptr until the item was first opened.
    QWidget* Frame(int index) const;

    bool IsOpen(int index) const;
    // Opening creates the frame on the first time; closing keeps it.
    void SetOpen(int index, bool open);

    // A hidden title hides its frame too; the item stays open or closed.
    bool IsTitleVisible(int index) const;
    void SetTitleVisible(int index, bool visible);

    // While suspended, changes are not arranged until ResumeArranging; calls nest.
    void SuspendArranging();
    void ResumeArranging();
    // Stacks the visible titles, each followed by its frame when open, and sizes the scrolled area.
    void ArrangeTitles();

signals:
    void itemToggled(int index, bool open);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TItem {
        TFrameBarTitle* Title = nullptr;
        QWidget* Frame = nullptr;
        TCreateFrame CreateFrame;
        bool TitleVisible = true;
    };

    void TitleToggled(TFrameBarTitle* title, bool open);
    void CreateFrame(int index);
    const TItem* Item(int index) const;
    void Rearrange();

    QWidget* content_;
    std::vector<TItem> items_;
    int suspended_ = 0;
};

} // namespace kvx

/*
 * Builds the results browser: one collapsible title in a frame bar for each configuration in the
 * engine's results, each with a compare tick beside it. A configuration's summary frame is built
 * by FrameBarItemsCreateFrame, the callback the bar is given for that item. Each way out sets
 * exitValue_ and closes; closeEvent puts back the main window's caption and emits closed with that
 * value. The event filter keeps the Compare button to the left of OK and each tick on its title's
 * right end as the bar moves things.
 */
#include "dlgAllResults.h"

#include "base/Format.h"
#include "core/BillOfMaterials.h"
#include "core/Comparison.h"
#include "skin/FrameBar.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/Mnemonics.h"
#include "skin/PanelLayout.h"
#include "skin/Skin.h"
#include "uFrameSummary.h"
#include "wizards/WaitCursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace kvx {

namespace {

// Layout distances in pixels; the OK and Compare widths are fixed and their positions are worked
// out from the Cancel button's position.
constexpr int kDataMargin = 10;
constexpr int kCommandsGap = 10;
constexpr int kDataTitleHeight = 25;
constexpr int kBarMargin = 3;
constexpr int kOkWidth = 250;
constexpr int kOkGap = 5;
constexpr int kCompareWidth = 100;
// The tick's distance to its title's right end.
constexpr int kTickRight = 6;

// Arial at a pixel size, so text size does not follow the screen's DPI setting.
QFont FormFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

TFrmAllResults::TFrmAllResults(TEngineContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("TFrmAllResults"));
    // Deleted once closed, so a caller reads the outcome from the closed signal, which closeEvent
    // sends before the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kClientWidth, kClientHeight);
    // The more of the configurations' summaries show at once, the better.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFont(FormFont(12, false));

    exitValue_ = evCancel;
    // An optional so the wait cursor can end before the signals are connected, rather than at the
    // end of the constructor.
    std::optional<TEngineWaitCursor> wait(std::in_place);
    const auto tr = [&](const char* id) {
        return QString::fromStdString(context_.Languages.GetTranslation(id));
    };

    const int commandsHeight = InterfaceMetrics().CommandPanelHeight;
    // The background takes the client height less the command bar and a 10 px gap; the data panel
    // sits 10 px inside it on every side.
    const int backgroundHeight = kClientHeight - commandsHeight - kCommandsGap;
    pnlBackground_ = new QWidget(this);
    pnlBackground_->setObjectName(QStringLiteral("pnlBackground"));
    pnlBackground_->setGeometry(0, 0, kClientWidth, backgroundHeight);
    SetBackgroundStyle(pnlBackground_);

    pnlData_ = new TSectionPanelEx(pnlBackground_);
    pnlData_->setObjectName(QStringLiteral("pnlData"));
    pnlData_->setGeometry(kDataMargin, kDataMargin, kClientWidth - 2 * kDataMargin,
                          backgroundHeight - 2 * kDataMargin);
    pnlData_->Header()->setFixedHeight(kDataTitleHeight);
    pnlData_->Header()->setFont(FormFont(13, true));
    pnlData_->ContentLayout()->setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);

    frameBar_ = new TFrameBar(pnlData_);
    frameBar_->setObjectName(QStringLiteral("FrameBar"));
    SetSkinSection(frameBar_, QStringLiteral("BAR"));
    pnlData_->ContentLayout()->addWidget(frameBar_);

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    LayoutCommandPanel(pnlCommands_, false);
    pnlCommands_->setGeometry(0, kClientHeight - commandsHeight, kClientWidth, commandsHeight);
    QPushButton* ok = pnlCommands_->ButtonOk();
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    // OK is widened to 250 px and placed 5 px left of Cancel; Compare goes 5 px further left, 100
    // px wide.
    ok->setGeometry(cancel->x() - kOkGap - kOkWidth, ok->y(), kOkWidth, ok->height());
    btnCompare_ = new QPushButton(pnlCommands_);
    btnCompare_->setObjectName(QStringLiteral("btnCompare"));
    btnCompare_->setGeometry(ok->x() - kOkGap - kCompareWidth, ok->y(), kCompareWidth, ok->height());
    // The bar keeps its own buttons at their distance to its right edge; Compare follows Change parameters.
    ok->installEventFilter(this);
    chkShowOnlyOpened_ = new QCheckBox(pnlCommands_);
    chkShowOnlyOpened_->setObjectName(QStringLiteral("chkShowOnlyOpened"));
    chkShowOnlyOpened_->move(10, 12);

    mainWindow_ = context_.Host.Container ? context_.Host.Container->window() : nullptr;
    if (mainWindow_)
        oldMainFormCaption_ = mainWindow_->windowTitle();
    // The panel title carries the number of configurations found.
    const std::string count = std::to_string(context_.Results.size());
    pnlData_->SetTitle(QString::fromStdString(FormatText(context_.Languages.GetTranslation("IDS_RESULTS_54"),
                                                         {count}, context_.Setup.FormatSettings)));
    chkShowOnlyOpened_->setText(tr("IDS_RESULTS_55"));
    chkShowOnlyOpened_->adjustSize();
    ok->setText(tr("IDS_RESULTS_42"));
    cancel->setText(tr("IDS_COMMON_21"));
    btnCompare_->setText(tr("IDS_COMPARE_32"));

    frameBar_->Clear();
    const TResultContext result{context_.Data, context_.Prices, context_.Setup, context_.SearchParameters,
                                context_.Languages};
    for (std::size_t i = 0; i < context_.Results.size(); ++i) {
        bool isStandard = true;
        std::string title;
        // isStandard starts true, so only a configuration the call marks as non-standard gets the
        // custom suffix.
        GetConfigurationTitle(context_.Results[i], isStandard, title, result);
        QString caption = QString::fromStdString(title);
        if (!isStandard)
            caption += QStringLiteral("  [custom]");
        // AddItem returns the new item's index, which is also the configuration's index in the
        // results list.
        const int index = frameBar_->AddItem(caption, QStringLiteral("COLHEADER"),
                                             [this](int at) { return FrameBarItemsCreateFrame(at); });
        TFrameBarTitle* itemTitle = frameBar_->Title(index);
        // Beside the title rather than in it: the title takes the focus to open its frame, and a control
        // inside it would make it a panel that Tab stops on for nothing.
        auto* tick = new QCheckBox(itemTitle->parentWidget());
        tick->setObjectName(QStringLiteral("chkCompare_%1").arg(index));
        tick->setAccessibleName(tr("IDS_COMPARE_38"));
        tick->setAccessibleDescription(caption);
        tick->setToolTip(tr("IDS_COMPARE_38"));
        tick->adjustSize();
        KeepWithoutMnemonic(tick);
        connect(tick, &QCheckBox::toggled, this, &TFrmAllResults::UpdateCompareButton);
        // Lets eventFilter follow this title when it moves, resizes, shows or hides.
        itemTitle->installEventFilter(this);
        ticks_.push_back(tick);
    }
    // Sets Compare's enabled state and tooltip before any tick has been touched.
    UpdateCompareButton();
    wait.reset();

    connect(chkShowOnlyOpened_, &QCheckBox::clicked, this, &TFrmAllResults::chkShowOnlyOpenedClick);
    connect(ok, &QPushButton::clicked, this, &TFrmAllResults::btnOkClick);
    connect(btnCompare_, &QPushButton::clicked, this, &TFrmAllResults::btnCompareClick);
    btnCompare_->setAutoDefault(true);
    connect(cancel, &QPushButton::clicked, this, &TFrmAllResults::btnCancelClick);
    ok->setAutoDefault(true);
    cancel->setAutoDefault(true);

    // Tab runs over the titles, each followed by its tick (and into the open frames), then over the command
    // bar.
    for (std::size_t i = 0; i < ticks_.size(); ++i)
        setTabOrder(frameBar_->Title(static_cast<int>(i)), ticks_[i]);
    // With no configurations the chain starts at the show-only-opened box.
    QWidget* previous = ticks_.empty() ? nullptr : ticks_.back();
    for (QWidget* next : {static_cast<QWidget*>(chkShowOnlyOpened_), static_cast<QWidget*>(btnCompare_),
                          static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    // The browser is a plain widget, not a dialog, so Escape is bound here; it works wherever the
    // focus is inside the browser.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TFrmAllResults::btnCancelClick);
    // With no configurations the focus goes to OK.
    firstControl_ = frameBar_->Count() > 0 ? static_cast<QWidget*>(frameBar_->Title(0)) : ok;

    // The first idle moment comes once the dialog is on screen.
    QTimer::singleShot(0, this, &TFrmAllResults::MyIdleHandler);
}

void TFrmAllResults::MyIdleHandler() {
    // The host's display callback is optional and called only when set.
    if (context_.Host.Display)
        context_.Host.Display(0, 1);
    if (firstControl_)
        firstControl_->setFocus(Qt::OtherFocusReason);
}

QWidget* TFrmAllResults::FrameBarItemsCreateFrame(int index) {
    // An index outside the results list gets no frame.
    if (index < 0 || index >= static_cast<int>(context_.Results.size()))
        return nullptr;
    TEngineWaitCursor wait;
    auto* frame = new TFrameSummary(context_);
    frame->setObjectName(QStringLiteral("frmSummary_%1").arg(index));
    connect(frame, &TFrameSummary::selected, this, &TFrmAllResults::SelectConfiguration);
    frame->Fill(index);
    // The select buttons all read the same; the title tells them apart.
    frame->SelectButton()->setAccessibleDescription(frameBar_->Title(index)->text());
    return frame;
}

void TFrmAllResults::SelectConfiguration(int upsIndex) {
    // Reached from a summary frame's selected signal; the index goes out through SelectedIndex.
    exitValue_ = evSelect;
    selectedIndex_ = upsIndex;
    close();
}

void TFrmAllResults::chkShowOnlyOpenedClick() {
    // Arranging is suspended so the bar lays its titles out once, after every visibility change.
    frameBar_->SuspendArranging();
    const bool onlyOpened = chkShowOnlyOpened_->isChecked();
    for (int i = 0; i < frameBar_->Count(); ++i) {
        // Turning the filter on hides each visible title whose frame is closed; turning it off
        // shows every hidden title. While it is on, a title it hid stays hidden.
        if (onlyOpened && frameBar_->IsTitleVisible(i))
            frameBar_->SetTitleVisible(i, frameBar_->IsOpen(i));
        else if (!onlyOpened && !frameBar_->IsTitleVisible(i))
            frameBar_->SetTitleVisible(i, true);
    }
    frameBar_->ResumeArranging();
    frameBar_->ArrangeTitles();
}

std::vector<std::size_t> TFrmAllResults::TickedIndices() const {
    std::vector<std::size_t> ticked;
    for (std::size_t i = 0; i < ticks_.size(); ++i) {
        if (ticks_[i]->isChecked())
            ticked.push_back(i);
    }
    return ticked;
}

QCheckBox* TFrmAllResults::Tick(int index) const {
    // An index outside the ticks gives nullptr.
    return index >= 0 && static_cast<std::size_t>(index) < ticks_.size()
               ? ticks_[static_cast<std::size_t>(index)]
               : nullptr;
}

void TFrmAllResults::UpdateCompareButton() {
    const std::size_t ticked = TickedIndices().size();
    // Compare is enabled only while the ticked count lies between the two limits, inclusive.
    const bool comparable = ticked >= kMinComparedConfigurations && ticked <= kMaxComparedConfigurations;
    btnCompare_->setEnabled(comparable);
    // A disabled button says what it waits for.
    btnCompare_->setToolTip(
        comparable ? QString() : QString::fromStdString(context_.Languages.GetTranslation("IDS_COMPARE_34")));
}

void TFrmAllResults::btnCompareClick() {
    // A click that arrives while the button is disabled changes nothing.
    if (!btnCompare_->isEnabled())
        return;
    exitValue_ = evCompare;
    close();
}

bool TFrmAllResults::eventFilter(QObject* watched, QEvent* event) {
    QPushButton* ok = pnlCommands_->ButtonOk();
    // Keeps Compare 5 px left of OK, at OK's height and top.
    if (watched == ok && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        btnCompare_->setGeometry(ok->x() - kOkGap - kCompareWidth, ok->y(), kCompareWidth, ok->height());
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide) {
        // Only frame-bar titles matter here; the matching tick is found by comparing each item's
        // title with the watched one.
        if (auto* title = qobject_cast<TFrameBarTitle*>(watched)) {
            // The tick keeps to its title's right end as the bar moves the title and gives it its width.
            for (std::size_t i = 0; i < ticks_.size(); ++i) {
                if (frameBar_->Title(static_cast<int>(i)) != title)
                    continue;
                QCheckBox* tick = ticks_[i];
                // Example: a title at x = 0, 600 px wide, with a 20 px tick puts the tick at 600 -
                // 6 - 20 = 574, centred vertically on the title.
                tick->move(title->x() + title->width() - kTickRight - tick->width(),
                           title->y() + (title->height() - tick->height()) / 2);
                // A hidden title hides its tick too, so filtering to opened frames leaves no stray
                // ticks.
                tick->setVisible(!title->isHidden());
                // Raised so the title, a sibling, cannot draw over it.
                tick->raise();
            }
        }
    }
    // Never consumes the event; the watched widget still handles it.
    return QWidget::eventFilter(watched, event);
}

void TFrmAllResults::btnOkClick() {
    // Cleared before going back to the search wizard, which then works on the search already made.
    context_.Setup.NewConfiguration = false;
    exitValue_ = evChangeParameters;
    close();
}

void TFrmAllResults::btnCancelClick() {
    exitValue_ = evCancel;
    close();
}

void TFrmAllResults::closeEvent(QCloseEvent* event) {
    // Put back on every way of closing, including the window's own close button.
    if (mainWindow_)
        mainWindow_->setWindowTitle(oldMainFormCaption_);
    QWidget::closeEvent(event);
    // Closing by the window's own button sends evCancel, because exitValue_ is evCancel until
    // another path sets it.
    emit closed(exitValue_);
}

void TFrmAllResults::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The command bar follows the bottom edge by itself; the data take the rest.
    const int backgroundHeight = height() - InterfaceMetrics().CommandPanelHeight - kCommandsGap;
    pnlBackground_->setGeometry(0, 0, width(), backgroundHeight);
    pnlData_->setGeometry(kDataMargin, kDataMargin, width() - 2 * kDataMargin,
                          backgroundHeight - 2 * kDataMargin);
}

} // namespace kvx

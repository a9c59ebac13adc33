/*
 * Puts up to kMaxPreviewPanels search results side by side in TFrmPreview panels and records how
 * the user leaves in exitValue_, which closeEvent sends out through the closed signal. Every panel
 * is built up front, and those without a result are hidden. A panel's selected signal goes through
 * SelectConfiguration to evCustomize; the command bar buttons and Escape set evChangeParameters,
 * evCompare or evClose. Every path ends in close(). The widget deletes itself after closing, so
 * the owner must read UpsSelected, SearchParamsUsed or ShownIndices in its closed handler.
 * resizeEvent spreads the panels across the width, and ShowDistinctions rewrites the captions that
 * tell similar results apart.
 */
#include "dlgPreviewResults.h"

#include "FramePreview.h"
#include "base/Format.h"
#include "core/Comparison.h"
#include "core/PreviewRules.h"
#include "core/PreviewTitles.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "wizards/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace kvx {

namespace {

constexpr int kPanelTop = 10;
constexpr int kCommandsGap = 10;
// The widest the space between two panels gets in a wide window; wider, they would no longer read as one
// choice.
constexpr int kMaxPanelGap = 60;
// The compare button sits kCompareGap px to the right of the change-parameters button and is
// kCompareWidth wide.
constexpr int kCompareGap = 5;
constexpr int kCompareWidth = 120;

} // namespace

TFrmPreviewResults::TFrmPreviewResults(TEngineContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("TFrmPreviewResults"));
    // Deleted once closed; a pointer to it must not be kept past the closed signal.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kClientWidth, kClientHeight);

    const auto tr = [&](const char* id) {
        return QString::fromStdString(context_.Languages.GetTranslation(id));
    };
    setWindowTitle(tr("IDS_RESULTS_01"));

    pnlBackground_ = new QWidget(this);
    auto* pnlBackground = pnlBackground_;
    pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
    pnlBackground->setGeometry(0, 0, kClientWidth, kBackgroundHeight);
    SetBackgroundStyle(pnlBackground);

    // count is the number of panels that show a result. panelCount_ is at least 1, so the gap and
    // width arithmetic has a panel to place even when there are no results.
    const int count = std::min(static_cast<int>(context_.Results.size()), kMaxPreviewPanels);
    panelCount_ = std::max(count, 1);
    // In a wider window the panels spread, up to a point; their content keeps its height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // For example, 3 panels of width W allow at most 3W + 4 × 60, which puts the widest gap at
    // both ends and between the panels; the limit is never below kClientWidth.
    setMaximumWidth(
        std::max(kClientWidth, panelCount_ * TFrmPreview::kWidth + (panelCount_ + 1) * kMaxPanelGap));
    // The first gap comes from the background width; resizeEvent works it out again from the
    // window width.
    const int gap = PreviewPanelGap(pnlBackground->width(), TFrmPreview::kWidth, panelCount_);
    // Every panel is created even when fewer results come back, so the loops over
    // kMaxPreviewPanels, here and in resizeEvent, find a panel at each index; the spare ones are
    // hidden.
    for (int i = 0; i < kMaxPreviewPanels; ++i) {
        auto* panel = new TFrmPreview(context_, pnlBackground);
        panel->setObjectName(QStringLiteral("frmPanelSolution_%1").arg(i + 1));
        panel->ParentForm = this;
        panel->move(PreviewPanelLeft(i, gap, TFrmPreview::kWidth), kPanelTop);
        panels_[static_cast<std::size_t>(i)] = panel;
        connect(panel, &TFrmPreview::selected, this, &TFrmPreviewResults::SelectConfiguration);
        connect(panel, &TFrmPreview::configurationChanged, this, &TFrmPreviewResults::ShowDistinctions);
        if (i < count)
            panel->Activate(i);
        else
            panel->hide();
    }
    // Captions are set once the active panels exist; configurationChanged sets them again later.
    ShowDistinctions();

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    LayoutCommandPanel(pnlCommands_, false);
    ApplyCloseButtonRule(pnlCommands_);
    pnlCommands_->setGeometry(0, kBackgroundHeight + kCommandsGap, kClientWidth,
                              InterfaceMetrics().CommandPanelHeight);
    pnlCommands_->ButtonOk()->setText(tr("IDS_COMMON_46"));
    pnlCommands_->ButtonCancel()->setText(tr("IDS_COMMON_46"));
    // OK and Cancel both end the preview with evClose.
    connect(pnlCommands_->ButtonOk(), &QPushButton::clicked, this, &TFrmPreviewResults::btnCancelClick);
    connect(pnlCommands_->ButtonCancel(), &QPushButton::clicked, this, &TFrmPreviewResults::btnCancelClick);

    btnChangeParams_ = new QPushButton(tr("IDS_RESULTS_42"), pnlCommands_);
    btnChangeParams_->setObjectName(QStringLiteral("btnChangeParams"));
    btnChangeParams_->setGeometry(10, pnlCommands_->ButtonOk()->y(), 250, pnlCommands_->ButtonOk()->height());
    // Offered only when the setup shows the wizard.
    btnChangeParams_->setVisible(context_.Setup.ShowWizard);
    btnChangeParams_->setAutoDefault(true);
    connect(btnChangeParams_, &QPushButton::clicked, this, &TFrmPreviewResults::btnChangeParamsClick);
    btnCompare_ = new QPushButton(tr("IDS_COMPARE_32"), pnlCommands_);
    btnCompare_->setObjectName(QStringLiteral("btnCompare"));
    btnCompare_->setGeometry(btnChangeParams_->x() + btnChangeParams_->width() + kCompareGap,
                             btnChangeParams_->y(), kCompareWidth, btnChangeParams_->height());
    // One configuration leaves nothing to compare.
    btnCompare_->setVisible(count >= static_cast<int>(kMinComparedConfigurations));
    btnCompare_->setAutoDefault(true);
    connect(btnCompare_, &QPushButton::clicked, this, &TFrmPreviewResults::btnCompareClick);
    pnlCommands_->ButtonCancel()->setAutoDefault(true);

    // Tab runs panel by panel, then over the command bar.
    QWidget* previous = nullptr;
    // Tab walks each shown panel's three buttons, found by object name, one panel after another.
    for (int i = 0; i < count; ++i) {
        for (const char* name : {"btnRuntimeLower", "btnReset", "btnSelect"}) {
            QWidget* next =
                panels_[static_cast<std::size_t>(i)]->findChild<QPushButton*>(QLatin1String(name));
            if (previous)
                setTabOrder(previous, next);
            previous = next;
        }
    }
    // The chain then runs on through the command bar and ends on Cancel.
    for (QWidget* next : {static_cast<QWidget*>(btnChangeParams_), static_cast<QWidget*>(btnCompare_),
                          static_cast<QWidget*>(pnlCommands_->ButtonCancel())}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    // A plain QWidget, unlike QDialog, has no built-in handling for Escape.
    // WidgetWithChildrenShortcut makes the shortcut work wherever the focus is inside this window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TFrmPreviewResults::btnCancelClick);
    // With no results firstControl_ stays null, and MyIdleHandler skips the focus step.
    if (count > 0)
        firstControl_ = panels_[0]->SelectButton();

    // The first idle moment comes once the dialog is on screen.
    QTimer::singleShot(0, this, &TFrmPreviewResults::MyIdleHandler);
}

void TFrmPreviewResults::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the width of the background follows the window; its height stays kBackgroundHeight.
    pnlBackground_->resize(width(), pnlBackground_->height());
    // The gap is worked out from panelCount_, the number of shown panels, not from
    // kMaxPreviewPanels.
    const int gap = PreviewPanelGap(width(), TFrmPreview::kWidth, panelCount_);
    for (int i = 0; i < kMaxPreviewPanels; ++i)
        panels_[static_cast<std::size_t>(i)]->move(PreviewPanelLeft(i, gap, TFrmPreview::kWidth), kPanelTop);
}

void TFrmPreviewResults::MyIdleHandler() {
    // In debug mode the last evaluation time is added to the caption, so a title T and 120 ms give
    // "T  (about 120 mS)".
    if (context_.Setup.DebugMode) {
        const std::string caption =
            FormatText("%s  (about %d mS)",
                       {windowTitle().toStdString(),
                        static_cast<long long>(context_.Selection.LastEvaluationMilliseconds())},
                       context_.Setup.FormatSettings);
        setWindowTitle(QString::fromStdString(caption).trimmed());
    }
    if (firstControl_)
        firstControl_->setFocus(Qt::OtherFocusReason);
    // Called only when the host has set a Display callback.
    if (context_.Host.Display)
        context_.Host.Display(0, 1);
}

void TFrmPreviewResults::SelectConfiguration(int upsIndex) {
    // An index outside the results list is ignored, and the preview stays open.
    if (upsIndex < 0 || upsIndex >= static_cast<int>(context_.Results.size()))
        return;
    TEngineWaitCursor wait;
    // This points into context_.Results, so it stays valid only while that vector is not
    // reallocated.
    upsSelected_ = &context_.Results[static_cast<std::size_t>(upsIndex)];
    // Copied now, so the caller gets the parameters this result was found with even if the
    // context's parameters change later.
    searchParamsUsed_ = context_.SearchParameters;
    ActivateCustomizeForm();
}

void TFrmPreviewResults::ShowDistinctions() {
    // Titles are worked out over the same leading results that the panels show. titles[i] goes to
    // panels_[i], so PreviewPanelTitles must return no more titles than there are shown results.
    const std::size_t count = std::min<std::size_t>(context_.Results.size(), kMaxPreviewPanels);
    const std::vector<TUps> shown(context_.Results.begin(),
                                  context_.Results.begin() + static_cast<std::ptrdiff_t>(count));
    const std::vector<TPanelTitle> titles =
        PreviewPanelTitles(shown, TResultContext{context_.Data, context_.Prices, context_.Setup,
                                                 context_.SearchParameters, context_.Languages});
    for (std::size_t i = 0; i < titles.size(); ++i)
        panels_[i]->ShowDistinction(QString::fromStdString(titles[i].Distinction));
}

void TFrmPreviewResults::ActivateCustomizeForm() {
    exitValue_ = evCustomize;
    close();
}

void TFrmPreviewResults::btnChangeParamsClick() {
    // Cleared before close(), so the owner's closed handler sees it false.
    context_.Setup.NewConfiguration = false;
    exitValue_ = evChangeParameters;
    close();
}

std::vector<std::size_t> TFrmPreviewResults::ShownIndices() const {
    std::vector<std::size_t> shown;
    for (int i = 0; i < kMaxPreviewPanels; ++i) {
        // A result counts as shown only if it exists and its panel has not been hidden.
        if (i < static_cast<int>(context_.Results.size()) &&
            !panels_[static_cast<std::size_t>(i)]->isHidden())
            shown.push_back(static_cast<std::size_t>(i));
    }
    return shown;
}

void TFrmPreviewResults::btnCompareClick() {
    exitValue_ = evCompare;
    close();
}

void TFrmPreviewResults::btnCancelClick() {
    exitValue_ = evClose;
    close();
}

void TFrmPreviewResults::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Emitted during close(). Deletion through WA_DeleteOnClose comes later, so handlers can still
    // use the accessors.
    emit closed(exitValue_);
}

} // namespace kvx

/*
 * Builds one fixed-size preview panel with hand-placed geometry, then fills it from the
 * results-list entry that Activate binds. Activate sets the captions from translations and calls
 * Fill, which reads the shared entry through UpsPreview and sets the title, picture, key figures,
 * the prices (only when prices are visible) and the one-kit-less section. The lower and reset
 * buttons go through ChangeRuntime, which changes that entry in place, refills the panel and emits
 * configurationChanged. The select button and a left click on the picture emit selected.
 * ShowDistinction may follow Fill; picture_ keeps the full image, so each resize scales again from
 * the original.
 */
#include "FramePreview.h"

#include "CabinetPicture.h"
#include "base/Format.h"
#include "core/MoneyTexts.h"
#include "core/PreviewRules.h"
#include "core/RuntimeTexts.h"
#include "core/TechnicalData.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/Skin.h"
#include "wizards/MessageBoxes.h"
#include "wizards/WaitCursor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// Six caption rows from the 10 px margin at 18 px apart end at 118, inside the 125 px box.
constexpr int kLineStep = 18;
constexpr int kLabelHeight = 16;
constexpr int kBoxMargin = 10;
// Two lines of the panel font below the picture.
constexpr int kDistinctionHeight = 32;

QString Tr(const TEngineContext& context, const char* id) {
    return QString::fromStdString(context.Languages.GetTranslation(id));
}

// A caption without its trailing colon.
QString WithoutColon(QString text) {
    // Trimming first lets a caption such as "Price: " lose its colon too.
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

QFont PanelFont(bool bold, int pixelSize = 11) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The select button's picture: a forward chevron in a disc of the brand colour.
QIcon SelectIcon() {
    // 28 px matches the icon size set on the select button.
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(31, 111, 178));
    painter.drawEllipse(QRectF(1, 1, 26, 26));
    QPen pen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    // The chevron spans y 8 to 20 around 14, the disc's centre, so it sits in the middle of the 26
    // px disc inset by 1.
    chevron.moveTo(11.5, 8);
    chevron.lineTo(17.5, 14);
    chevron.lineTo(11.5, 20);
    painter.drawPath(chevron);
    painter.end();
    return QIcon(pixmap);
}

QPushButton* SmallButton(QWidget* parent, const char* name, const QRect& geometry) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(PanelFont(false));
    // Enter presses the focused button, as in the other dialogs.
    button->setAutoDefault(true);
    return button;
}

} // namespace

TFrmPreview::TFrmPreview(TEngineContext& context, QWidget* parent) : QFrame(parent), context_(context) {
    setFixedSize(kWidth, kHeight);
    setFont(PanelFont(false));

    pnlFrame_ = new TSectionPanelEx(this);
    pnlFrame_->setObjectName(QStringLiteral("pnlFrame"));
    pnlFrame_->setGeometry(0, 0, kWidth, kHeight);
    pnlFrame_->Header()->setFixedHeight(30);
    pnlFrame_->Header()->setAlignment(Qt::AlignCenter);
    // The parts below the title are placed by hand; the title stays on top.
    pnlFrame_->ContentLayout()->addStretch();

    auto* pnlThumbnail = new QFrame(pnlFrame_);
    pnlThumbnail->setObjectName(QStringLiteral("pnlThumbnail"));
    // The white back frame sits 4 px in, and the picture label 5 px in, so the frame's 1 px border
    // rings the picture.
    pnlThumbnail->setGeometry(5, 40, 286, 160);
    SetSkinSection(pnlThumbnail, QStringLiteral("CHECKBOX"));
    auto* shpBackThumbnail = new QFrame(pnlThumbnail);
    shpBackThumbnail->setObjectName(QStringLiteral("shpBackThumbnail"));
    shpBackThumbnail->setGeometry(4, 4, 278, 152);
    shpBackThumbnail->setStyleSheet(
        QStringLiteral("#shpBackThumbnail { background: white; border: 1px solid %1; }")
            .arg(InterfaceMetrics().PictureBorderColour.name()));
    imgThumbnail_ = new QLabel(pnlThumbnail);
    imgThumbnail_->setObjectName(QStringLiteral("imgThumbnail"));
    imgThumbnail_->setGeometry(5, 5, 276, 150);
    imgThumbnail_->setAlignment(Qt::AlignCenter);
    imgThumbnail_->setStyleSheet(QStringLiteral("background: white;"));
    imgThumbnail_->setCursor(Qt::PointingHandCursor);
    imgThumbnail_->installEventFilter(this);
    // Shown only where another panel carries the same model name.
    lblDistinction_ = new QLabel(pnlThumbnail);
    lblDistinction_->setObjectName(QStringLiteral("lblDistinction"));
    // Its top is 155 − 32 = 123, in the lower part of the picture area that ShowDistinction frees.
    lblDistinction_->setGeometry(8, 155 - kDistinctionHeight, 270, kDistinctionHeight - 2);
    lblDistinction_->setAlignment(Qt::AlignCenter);
    lblDistinction_->setWordWrap(true);
    lblDistinction_->setFont(PanelFont(true));
    lblDistinction_->setStyleSheet(QStringLiteral("background: white; border: none;"));
    lblDistinction_->hide();

    auto* sPanel1 = new QFrame(pnlFrame_);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sPanel1->setGeometry(5, 210, 286, 125);
    SetSkinSection(sPanel1, QStringLiteral("CHECKBOX"));
    int top = kBoxMargin;
    // The lambda captures top by reference, so each call moves the next row 18 px down; caption
    // and value share one rectangle, left- and right-aligned.
    auto captionAndValue = [&](QLabel*& caption, const char* captionName, QLabel*& value,
                               const char* valueName) {
        caption = AddLabel(sPanel1, captionName, kBoxMargin, top, true);
        value = AddLabel(sPanel1, valueName, kBoxMargin, top, false);
        top += kLineStep;
    };
    captionAndValue(lblTxtTechnology_, "lblTxtTechnology", lblTechnology_, "lblTechnology");
    captionAndValue(lblTxtStructure_, "lblTxtStructure", lblStructure_, "lblStructure");
    captionAndValue(lblTxtNominalPower_, "lblTxtNominalPower", lblNominalPower_, "lblNominalPower");
    captionAndValue(lblTxtUsagePercent_, "lblTxtUsagePercent", lblUsagePercent_, "lblUsagePercent");
    captionAndValue(lblTxtRuntime_, "lblTxtRuntime", lblRuntime_, "lblRuntime");
    captionAndValue(lblTxtPrice_, "lblTxtPrice", lblPrice_, "lblPrice");

    // The skin section of this back frame is applied in Fill.
    pnlBackRuntime_ = new QFrame(pnlFrame_);
    pnlBackRuntime_->setObjectName(QStringLiteral("pnlBackRuntime"));
    pnlBackRuntime_->setGeometry(5, 345, 286, 105);
    pnlRuntime_ = new TSectionPanelEx(pnlBackRuntime_);
    pnlRuntime_->setObjectName(QStringLiteral("pnlRuntime"));
    pnlRuntime_->setGeometry(0, 0, 286, 105);
    pnlRuntime_->Header()->setFixedHeight(20);
    pnlRuntime_->Header()->setAlignment(Qt::AlignCenter);
    pnlRuntime_->Header()->setFont(PanelFont(true));
    pnlRuntime_->ContentLayout()->addStretch();
    // The two rows sit 18 px apart like kLineStep, below the 20 px header.
    lblTxtRuntimeLower_ = AddLabel(pnlRuntime_, "lblTxtRuntimeLower", kBoxMargin, 30, true);
    lblRuntimeLower_ = AddLabel(pnlRuntime_, "lblRuntimeLower", kBoxMargin, 30, false);
    lblTxtPriceRuntimeLower_ = AddLabel(pnlRuntime_, "lblTxtPriceRuntimeLower", kBoxMargin, 48, true);
    lblPriceRuntimeLower_ = AddLabel(pnlRuntime_, "lblPriceRuntimeLower", kBoxMargin, 48, false);
    btnRuntimeLower_ = SmallButton(pnlRuntime_, "btnRuntimeLower", QRect(10, 73, 90, 22));
    btnReset_ = SmallButton(pnlRuntime_, "btnReset", QRect(186, 73, 90, 22));
    connect(btnRuntimeLower_, &QPushButton::clicked, this, &TFrmPreview::btnRuntimeLowerClick);
    connect(btnReset_, &QPushButton::clicked, this, &TFrmPreview::btnResetClick);

    btnSelect_ = new QPushButton(pnlFrame_);
    btnSelect_->setObjectName(QStringLiteral("btnSelect"));
    btnSelect_->setGeometry(10, 460, 276, 45);
    btnSelect_->setFont(PanelFont(true, 15));
    btnSelect_->setIcon(SelectIcon());
    btnSelect_->setIconSize(QSize(28, 28));
    btnSelect_->setAutoDefault(true);
    btnSelect_->setAccessibleName(Tr(context_, "IDS_RESULTS_51"));
    btnSelect_->setToolTip(Tr(context_, "IDS_RESULTS_51"));
    // The lambda reads upsIndex_ when clicked, so a later Activate needs no new connection.
    connect(btnSelect_, &QPushButton::clicked, this, [this] { emit selected(upsIndex_); });

    // Tab runs through a panel's buttons in reading order, then on to the next panel.
    setTabOrder(btnRuntimeLower_, btnReset_);
    setTabOrder(btnReset_, btnSelect_);
}

// The width comes from the parent's current width, so the parent's geometry must be set before
// labels are added: in sPanel1, 286 − 2 × 10 = 266.
QLabel* TFrmPreview::AddLabel(QWidget* parent, const char* name, int left, int top, bool caption) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(PanelFont(caption));
    // SetLabelText reads this alignment to decide which side gets the blank.
    label->setAlignment((caption ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    label->setGeometry(left, top, parent->width() - 2 * left, kLabelHeight);
    // Both the attribute and the style sheet keep the label from covering the skinned box behind
    // it.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return label;
}

void TFrmPreview::SetLabelText(QLabel* label, const QString& text) {
    const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    // For example, a right-aligned value "230 V" becomes "230 V ", a left-aligned caption becomes
    // " Price", and centred text stays as given.
    if (horizontal & Qt::AlignRight)
        label->setText(text + QLatin1Char(' '));
    else if (horizontal & Qt::AlignHCenter)
        label->setText(text);
    else
        label->setText(QLatin1Char(' ') + text);
}

TUps* TFrmPreview::UpsPreview() const {
    // Before Activate upsIndex_ is −1, and an index past the list's end also gives nullptr, so
    // every caller must check.
    if (upsIndex_ < 0 || upsIndex_ >= static_cast<int>(context_.Results.size()))
        return nullptr;
    return &context_.Results[static_cast<std::size_t>(upsIndex_)];
}

void TFrmPreview::Activate(int upsIndex) {
    upsIndex_ = upsIndex;
    SetLabelText(lblTxtTechnology_, Tr(context_, "IDS_WIZ_BASE_22"));
    SetLabelText(lblTxtStructure_, Tr(context_, "IDS_WIZ_BASE_18"));
    SetLabelText(lblTxtNominalPower_, Tr(context_, "IDS_RESULTS_11"));
    SetLabelText(lblTxtUsagePercent_, Tr(context_, "IDS_RESULTS_35"));
    SetLabelText(lblTxtRuntime_, Tr(context_, "IDS_COMMON_45"));
    // Both runtime captions share one translation, and both price captions drop the colon.
    SetLabelText(lblTxtRuntimeLower_, Tr(context_, "IDS_COMMON_45"));
    const QString price = WithoutColon(Tr(context_, "IDS_RESULTS_08"));
    SetLabelText(lblTxtPrice_, price);
    SetLabelText(lblTxtPriceRuntimeLower_, price);
    btnRuntimeLower_->setText(Tr(context_, "IDS_COMMON_44"));
    btnReset_->setText(Tr(context_, "IDS_COMMON_22"));
    Fill();
}

void TFrmPreview::Fill() {
    TUps* ups = UpsPreview();
    // With no entry the panel keeps whatever it showed before.
    if (!ups)
        return;
    const TResultContext result{context_.Data, context_.Prices, context_.Setup, context_.SearchParameters,
                                context_.Languages};
    const TFormatSettings& settings = context_.Setup.FormatSettings;
    TDataForPreview preview;
    BuildPreviewData(*ups, preview, result);

    pnlFrame_->SetTitle(QString::fromStdString(ups->ModelName));
    pnlFrame_->Header()->setToolTip(QString::fromStdString(ups->ModelName));
    // The picture is that of the configuration's inverter cabinet.
    picture_ = CabinetPicture(context_.Data, context_.SearchParameters, kInverterCabinetsTable,
                              ups->InverterCabinet.ID);
    ShowPicture();

    SetLabelText(lblTechnology_, QString::fromStdString(preview.sTechnology));
    SetLabelText(lblStructure_, QString::fromStdString(preview.sStructure));
    SetLabelText(lblNominalPower_, QString::fromStdString(preview.sNominalPower));
    SetLabelText(lblRuntime_, QString::fromStdString(preview.sRuntime));
    SetLabelText(lblUsagePercent_,
                 QString::fromStdString(PreviewPercentText(preview.iUsagePercent, settings)));

    const bool pricesVisible = PricesVisible(context_.Setup, context_.SearchParameters);
    // Hiding prices hides caption and value in both sections, so no caption stands without its
    // amount.
    for (QLabel* label : {lblTxtPrice_, lblPrice_, lblTxtPriceRuntimeLower_, lblPriceRuntimeLower_})
        label->setVisible(pricesVisible);
    if (pricesVisible)
        SetLabelText(lblPrice_, QString::fromStdString(FormatMoney(context_.Setup, preview.cPrice)));

    // The title's translation is picked by whether the battery cabinets' structure is 1, then its
    // placeholder is filled with "1".
    const std::string runtimeTitle =
        FormatText(context_.Languages.GetTranslation(ups->BatteryCabinets.Structure == 1 ? "IDS_RESULTS_14"
                                                                                         : "IDS_RESULTS_15"),
                   {"1"}, settings);
    pnlRuntime_->SetTitle(QString::fromStdString(runtimeTitle));

    // Reset is offered only while the configuration's requested runtime differs from the one
    // searched for.
    btnReset_->setEnabled(ups->RuntimeData.CustomRequested !=
                          context_.SearchParameters.RuntimeRequested.Value);

    // When no kit can be taken away, both values show the not-available text and the button is
    // disabled; the price label keeps the visibility set above.
    if (!CanLowerRuntime(*ups)) {
        const QString notAvailable = Tr(context_, "IDS_COMMON_48");
        SetLabelText(lblRuntimeLower_, notAvailable);
        SetLabelText(lblPriceRuntimeLower_, notAvailable);
        btnRuntimeLower_->setEnabled(false);
    } else {
        SetLabelText(lblRuntimeLower_,
                     QString::fromStdString(
                         FormatDuration(ups->RuntimeData.WithoutOneKB, true, context_.Languages, settings)));
        if (pricesVisible)
            SetLabelText(lblPriceRuntimeLower_, QString::fromStdString(FormatMoney(
                                                    context_.Setup, PriceWithOneKitLess(*ups, result))));
        btnRuntimeLower_->setEnabled(true);
    }

    SetSkinSection(pnlBackRuntime_, QStringLiteral("CHECKBOX"));
    pnlRuntime_->show();
}

void TFrmPreview::ShowDistinction(const QString& distinction) {
    lblDistinction_->setText(distinction);
    lblDistinction_->setVisible(!distinction.isEmpty());
    const QString name = pnlFrame_->Title();
    pnlFrame_->Header()->setToolTip(distinction.isEmpty() ? name
                                                          : name + QStringLiteral(" — ") + distinction);
    // The picture gives room to the distinction below it.
    imgThumbnail_->setGeometry(5, 5, 276, distinction.isEmpty() ? 150 : 150 - kDistinctionHeight);
    ShowPicture();
}

void TFrmPreview::ShowPicture() {
    const QSize room = imgThumbnail_->size();
    // Without a picture the label is cleared so no earlier configuration's image stays.
    if (picture_.isNull()) {
        imgThumbnail_->clear();
        return;
    }
    // Scaled down to fit, never enlarged.
    QImage shown = picture_;
    // A 400×200 picture in 276×150 room scales by the smaller ratio, 0.69, to 276×138; a 200×100
    // one is shown as is.
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgThumbnail_->setPixmap(QPixmap::fromImage(shown));
}

void TFrmPreview::btnRuntimeLowerClick() {
    TUps* ups = UpsPreview();
    if (!ups)
        return;
    // With extra chargers the user must confirm first; declining leaves the configuration
    // untouched.
    if (HasExtraChargers(*ups) && !ConfirmWarning(this, context_.Languages, {"IDS_MESSAGES_19", true, {}}))
        return;
    ChangeRuntime(true);
}

void TFrmPreview::btnResetClick() {
    ChangeRuntime(false);
}

void TFrmPreview::ChangeRuntime(bool lowering) {
    TUps* ups = UpsPreview();
    if (!ups)
        return;
    bool changed = false;
    {
        // The wait cursor lives only for the change and refill, so it is gone before any error box
        // appears.
        TEngineWaitCursor wait;
        changed = kvx::ChangeRuntime(*ups, lowering ? TRuntimeChange::rcLower : TRuntimeChange::rcReset,
                                     context_.SearchParameters, context_.Data);
        if (changed)
            Fill();
    }
    // A failed change shows an error and emits nothing, leaving the panel as it was.
    if (!changed) {
        ShowError(this, context_.Languages, {"IDS_MESSAGES_11", true, {}});
        return;
    }
    emit configurationChanged(upsIndex_);
    // Set after Fill so it overrides Fill's own setting: enabled after lowering, disabled after a
    // reset.
    btnReset_->setEnabled(lowering);
}

bool TFrmPreview::eventFilter(QObject* watched, QEvent* event) {
    // Only a left release that ends inside the picture counts, so a press dragged off it and
    // released selects nothing.
    if (watched == imgThumbnail_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            imgThumbnail_->rect().contains(mouse->position().toPoint())) {
            emit selected(upsIndex_);
            // Returning true consumes the release so the label gets no further handling.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace kvx

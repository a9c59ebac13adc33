/*
 * Shows a picture at its own size on white in a fixed-size modal dialog, with buttons to copy it
 * to the clipboard or save it as a PNG or BMP file. SavePictureAs does the saving and is also
 * usable on its own; ShowZoom builds and runs the dialog. Both close buttons reject, so exec()
 * carries no result. Save and Copy hand the focus back to a close button through FocusCloseButton,
 * which showEvent also calls. A successful save stores its folder in the setup, and the next save
 * starts there.
 */
#include "dlgZoom.h"

#include "SaveFileDialog.h"
#include "base/Format.h"
#include "base/TextUtils.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "wizards/MessageBoxes.h"
#include "wizards/WaitCursor.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <exception>
#include <memory>
#include <string>

namespace kvx {

namespace {

constexpr int kClientWidth = 730;
constexpr int kClientHeight = 547;
constexpr int kPictureMarginTop = 5;
constexpr int kPictureMarginBottom = 8;
constexpr int kPictureMarginSide = 5;
constexpr int kButtonWidth = 90;

// Kept with the dot for ChangeFileExt; mid(1) strips the dot for the default suffix.
const QString kPngExtension = QStringLiteral(".png");
const QString kBmpExtension = QStringLiteral(".bmp");

// A save-dialog filter from a language text that may or may not name its pattern already.
QString NameFilter(const QString& text, const QString& pattern) {
    const QString name = text.trimmed();
    // A text that already holds the pattern is used as it is, and an empty one becomes the bare
    // pattern; otherwise "PNG" and "*.png" give "PNG (*.png)".
    if (name.contains(pattern))
        return name;
    return name.isEmpty() ? pattern : QStringLiteral("%1 (%2)").arg(name, pattern);
}

} // namespace

TFrmZoom::TFrmZoom(TEngineContext& context, const QString& caption, const QImage& picture, QWidget* parent)
    : QDialog(parent), context_(context), picture_(picture) {
    setObjectName(QStringLiteral("TFrmZoom"));
    setWindowTitle(caption);
    setFixedSize(kClientWidth, kClientHeight);

    const auto tr = [&](const char* id) {
        return QString::fromStdString(context_.Languages.GetTranslation(id));
    };
    const int commandsHeight = InterfaceMetrics().CommandPanelHeight;

    auto* pnlBackground = new QWidget(this);
    pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
    pnlBackground->setGeometry(0, 0, kClientWidth, kClientHeight - commandsHeight);
    SetBackgroundStyle(pnlBackground);

    imgZoom_ = new QLabel(pnlBackground);
    imgZoom_->setObjectName(QStringLiteral("imgZoom"));
    imgZoom_->setAccessibleName(caption);
    // The label fills the background less the margins: 720 px wide and the background height less
    // 13 px high.
    imgZoom_->setGeometry(kPictureMarginSide, kPictureMarginTop, kClientWidth - 2 * kPictureMarginSide,
                          pnlBackground->height() - kPictureMarginTop - kPictureMarginBottom);
    imgZoom_->setAlignment(Qt::AlignCenter);
    // Without autoFillBackground the Window colour would not be painted; with it, the space around
    // a small picture is white.
    imgZoom_->setAutoFillBackground(true);
    QPalette palette = imgZoom_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    imgZoom_->setPalette(palette);
    // Shown at its own size; what does not fit is cut off.
    imgZoom_->setPixmap(QPixmap::fromImage(picture_));

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    LayoutCommandPanel(pnlCommands_, false);
    ApplyCloseButtonRule(pnlCommands_);
    pnlCommands_->setGeometry(0, kClientHeight - commandsHeight, kClientWidth, commandsHeight);
    QPushButton* ok = pnlCommands_->ButtonOk();
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    ok->setText(tr("IDS_COMMON_46"));
    cancel->setText(tr("IDS_COMMON_46"));
    // Both buttons reject, and nothing reads the dialog's result.
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Extra buttons take OK's top and height, so they line up with the command panel's own
    // buttons.
    const auto commandButton = [&](const char* name, const QString& text, int left) {
        auto* button = new QPushButton(text, pnlCommands_);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(left, ok->y(), kButtonWidth, ok->height());
        button->setAutoDefault(true);
        return button;
    };
    // At x = 10 and x = 105: each is 90 wide, with 5 px between them.
    btnSave_ = commandButton("btnSave", tr("IDS_RESULTS_40"), 10);
    btnCopy_ = commandButton("btnCopy", tr("IDS_RESULTS_47"), 105);
    connect(btnSave_, &QPushButton::clicked, this, &TFrmZoom::btnSaveClick);
    connect(btnCopy_, &QPushButton::clicked, this, &TFrmZoom::btnCopyClick);

    cancel->setAutoDefault(true);
    // As default button, Cancel closes the dialog on Enter unless another autoDefault button has
    // the focus.
    cancel->setDefault(true);
    setTabOrder(btnSave_, btnCopy_);
    setTabOrder(btnCopy_, cancel);
}

void TFrmZoom::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        CentreOnMainWindow(this, context_.Host);
    // The focus is placed again on every show, not only the first.
    FocusCloseButton();
}

void TFrmZoom::FocusCloseButton() {
    // isVisibleTo asks whether the button would show in its window, whether or not the window is
    // on screen yet.
    const auto canFocus = [](const QWidget* widget) {
        return widget->isVisibleTo(widget->window()) && widget->isEnabled() &&
               widget->focusPolicy() != Qt::NoFocus;
    };
    QWidget* target = imgZoom_;
    if (canFocus(pnlCommands_->ButtonCancel()))
        target = pnlCommands_->ButtonCancel();
    else if (canFocus(pnlCommands_->ButtonOk()))
        target = pnlCommands_->ButtonOk();
    target->setFocus(Qt::OtherFocusReason);
}

void TFrmZoom::btnCopyClick() {
    QGuiApplication::clipboard()->setImage(picture_);
    FocusCloseButton();
}

void TFrmZoom::btnSaveClick() {
    // The window title, which is the caption given to the constructor, becomes the proposed file
    // name.
    SavePictureAs(this, context_, windowTitle(), picture_);
    FocusCloseButton();
}

void SavePictureAs(QWidget* parent, TEngineContext& context, const QString& caption, const QImage& picture) {
    // The PNG filter text is fixed; the bitmap text comes from a translation that may already name
    // *.bmp.
    const QString pngFilter = NameFilter(QStringLiteral("PNG"), QStringLiteral("*.png"));
    const QString bmpFilter = NameFilter(
        QString::fromStdString(context.Languages.GetTranslation("IDS_COMMON_43")), QStringLiteral("*.bmp"));

    TSaveFileRequest request;
    request.Folder = QString::fromStdString(context.Setup.LastPictureSavePath);
    request.Filters = {pngFilter, bmpFilter};
    request.DefaultSuffix = kPngExtension.mid(1);
    std::string proposed;
    // The proposed name is the lower-cased caption plus .png; when MakeValidFileName fails, no
    // name is proposed.
    if (MakeValidFileName((caption + kPngExtension).toLower().toStdString(), proposed))
        request.FileName = QString::fromStdString(proposed);

    TSaveFileChoice choice;
    // A cancelled file dialog or an empty name ends the save without a message.
    if (!AskSaveFileName(parent, request, choice) || choice.FileName.isEmpty())
        return;
    // The format follows the chosen filter, and ChangeFileExt makes the extension match it.
    const bool bitmap = choice.SelectedFilter == bmpFilter;
    const QString fileName = ChangeFileExt(choice.FileName, bitmap ? kBmpExtension : kPngExtension);

    bool saved = false;
    {
        TEngineWaitCursor wait;
        // A null image counts as a failed save and is reported as one.
        saved = !picture.isNull() && picture.save(fileName, bitmap ? "BMP" : "PNG");
    }
    const std::string shownName = QDir::toNativeSeparators(fileName).toStdString();
    if (saved) {
        // Folders are kept with a trailing separator, as the engine sets them up.
        QString folder = QFileInfo(fileName).absolutePath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        // Stored with native separators, so the trailing separator is native too.
        context.Setup.LastPictureSavePath = QDir::toNativeSeparators(folder).toStdString();
        ShowInformation(parent, context.Languages,
                        {FormatText(context.Languages.GetTranslation("IDS_MESSAGES_12"), {shownName},
                                    context.Setup.FormatSettings),
                         false,
                         {}});
    } else {
        ShowError(parent, context.Languages,
                  {FormatText(context.Languages.GetTranslation("IDS_MESSAGES_13"), {shownName},
                              context.Setup.FormatSettings),
                   false,
                   {}});
    }
}

void ShowZoom(TEngineContext& context, const QString& modelName, const QImage& picture, QWidget* parent) {
    // A std::exception thrown while the dialog is built or run is reported with IDS_MESSAGES_11
    // instead of passing to the caller.
    try {
        std::unique_ptr<TFrmZoom> zoom;
        {
            TEngineWaitCursor wait;
            zoom = std::make_unique<TFrmZoom>(context, modelName, picture, parent);
        }
        zoom->exec();
    } catch (const std::exception&) {
        ShowError(parent, context.Languages, {"IDS_MESSAGES_11", true, {}});
    }
}

} // namespace kvx

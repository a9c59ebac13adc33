/*
 * Runs the modal downloader: once the window is shown, it asks every URL's size with a HEAD
 * request, sets one progress range from their sum, then fetches the files in turn to their local
 * paths. Each file is checked against its expected size and SHA-256 and, when a key is set, a
 * detached signature. A file that fails or is cancelled is deleted. The flags started_ and
 * running_ decide whether Cancel closes at once or aborts the transfer and waits for it to end.
 * RunDownloader fills the lists, runs the dialog and returns ExitValue, Failure and FailedUrl.
 */
#include "dlgDownloader.h"

#include "WaitCursor.h"

#include "base/Format.h"
#include "lang/Languages.h"
#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "skin/Skin.h"
#include "update/UpdateSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace kvx {
namespace {

constexpr QSize kDialogSize{353, 132};
constexpr int kMargin = 8;
constexpr char kSignatureSuffix[] = ".sig";

QString Text(const TLanguages& languages, const char* id) {
    return QString::fromStdString(languages.GetTranslation(id));
}

// The announced sizes add up as a signed 32-bit number, wrapping as such a number does; a sum that
// ends at 0 or below fails the download.
qint32 AddAnnounced(qint32 total, qint64 length) {
    // The sum is done in unsigned arithmetic so that wrapping is defined. A total of 2,000,000,000
    // plus 300,000,000 wraps to a negative number and fails. An unknown length of -1 lowers the
    // sum by one, so a single file of unknown size gives -1 and fails.
    return static_cast<qint32>(static_cast<quint32>(total) + static_cast<quint32>(length));
}

} // namespace

TFrmDownloader::TFrmDownloader(const TLanguages& languages, QWidget* parent)
    : QDialog(parent), languages_(languages) {
    setObjectName(QStringLiteral("TFrmDownloader"));
    setFont(KitFont(8, false));
    setFixedSize(kDialogSize);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* area = new QVBoxLayout;
    area->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto* pnlDownload = new QFrame(this);
    pnlDownload->setObjectName(QStringLiteral("pnlDownload"));
    pnlDownload->setFrameShape(QFrame::StyledPanel);
    SetSkinSection(pnlDownload, QStringLiteral("GROUPBOX"));
    auto* frame = new QVBoxLayout(pnlDownload);
    frame->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    lblDownload_ = new QLabel(pnlDownload);
    lblDownload_->setObjectName(QStringLiteral("lblDownload"));
    frame->addWidget(lblDownload_);
    progressBar_ = new QProgressBar(pnlDownload);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setTextVisible(false);
    // A range of 0 to 0 shows Qt's busy indicator until Download sets the real range.
    progressBar_->setRange(0, 0);
    progressBar_->setValue(0);
    frame->addWidget(progressBar_);
    area->addWidget(pnlDownload);
    layout->addLayout(area, 1);

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    layout->addWidget(pnlCommands_);
    LayoutCommandPanel(pnlCommands_, false);
    ApplyCloseButtonRule(pnlCommands_);
    btnCancel_ = pnlCommands_->ButtonCancel();
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel_, &QPushButton::clicked, this, &TFrmDownloader::btnCancelClick);

    const QString title = Text(languages_, "IDS_CONTAINER_12");
    setWindowTitle(title);
    progressBar_->setAccessibleName(title);
    lblDownload_->clear();
    btnCancel_->setText(Text(languages_, "IDS_COMMON_21"));
}

TFrmDownloader::~TFrmDownloader() = default;

void TFrmDownloader::SetSignatureKey(const QByteArray& publicKeyText) {
    signatureKey_ = publicKeyText;
    verifySignatures_ = true;
}

void TFrmDownloader::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!started_) {
        // The work starts once the window is on screen, so that its progress can be seen.
        QTimer::singleShot(0, this, &TFrmDownloader::MyIdleHandler);
    }
}

void TFrmDownloader::reject() {
    btnCancelClick();
}

void TFrmDownloader::btnCancelClick() {
    if (started_ && !running_) {
        return; // the work is over and the window closing
    }
    // This is set before Abort so that DownloadFile, once GetToFile returns, reports a cancel
    // rather than a transfer failure.
    downloadCanceled_ = true;
    ExitValue = DownloadCancelled;
    if (running_) {
        httpClient_.Abort();
    } else {
        // Marking the work as started makes the queued MyIdleHandler do nothing. A second Cancel
        // then returns early.
        started_ = true;
        QDialog::done(QDialog::Rejected);
    }
}

void TFrmDownloader::MyIdleHandler() {
    // The window may already have been closed by Cancel before the zero timer fires.
    if (started_ || !isVisible()) {
        return;
    }
    started_ = true;
    running_ = true;
    {
        TWaitCursor waitCursor;
        downloadCanceled_ = false;
        doneWorkCount_ = 0;
        Download();
    }
    // Cleared before the window closes, so a Cancel arriving during the close returns early.
    running_ = false;
    // ExitValue is set per file, and a failing file ends the loop. It is therefore
    // DownloadSucceeded only when the last file, and so every file, succeeded.
    QDialog::done(ExitValue == DownloadSucceeded ? QDialog::Accepted : QDialog::Rejected);
}

void TFrmDownloader::Download() {
    // Mismatched lists fail before any request is made. Empty lists pass this check, but their
    // total of 0 fails below.
    if (RemoteFileList.size() != LocalFileList.size()) {
        Fail(TDownloadFailure::dfTransfer, QString());
        return;
    }
    qint32 total = 0;
    QList<qint64> announced;
    for (const QString& url : RemoteFileList) {
        qint64 length = -1;
        // A failed HEAD request resets the total, so the download fails as a transfer failure
        // without fetching anything.
        if (!httpClient_.Head(QUrl(url), length)) {
            total = 0;
            break;
        }
        announced << length;
        total = AddAnnounced(total, length);
    }
    totalWorkCount_ = total;
    // The click reaches us while the sizes are asked too; nothing has been fetched yet.
    if (downloadCanceled_) {
        ExitValue = DownloadCancelled;
        return;
    }
    if (totalWorkCount_ <= 0) {
        Fail(TDownloadFailure::dfTransfer, QString());
        return;
    }
    progressBar_->setRange(0, total);
    for (qsizetype i = 0; i < RemoteFileList.size(); ++i) {
        // The parent folder of each local file is created before the fetch writes into it.
        QDir().mkpath(QFileInfo(LocalFileList[i]).absolutePath());
        if (!DownloadFile(i, announced.value(i, -1))) {
            return;
        }
    }
}

void TFrmDownloader::Fail(TDownloadFailure failure, const QString& url) {
    ExitValue = DownloadFailed;
    Failure = failure;
    FailedUrl = url;
}

bool TFrmDownloader::DownloadFile(qsizetype index, qint64 announced) {
    const QString& url = RemoteFileList[index];
    const QString& file = LocalFileList[index];
    const TFileDigest expected = ExpectedList.value(index);
    // The signed size bounds the body; without one, the size the server announced; without that, the
    // largest update.
    const qint64 limit = expected.IsKnown() ? expected.Size : announced > 0 ? announced : MaxFileSize;
    // The client reports cumulative bytes per file, so the baseline restarts at zero for each
    // file.
    lastWorkCount_ = 0;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const bool received = httpClient_.GetToFile(
        QUrl(url), file, [this](qint64 bytes) { HttpClientWork(bytes); }, limit, &digest);
    const qint64 size = QFileInfo(file).size();
    bool succeeded = false;
    if (downloadCanceled_) {
        ExitValue = DownloadCancelled;
    } else if (!received && expected.IsKnown() && httpClient_.LastFailure() == THttpFailure::hfTooLarge) {
        Fail(TDownloadFailure::dfVerification, url);
    } else if (!received || size <= 0) {
        Fail(TDownloadFailure::dfTransfer, url);
    } else if (expected.IsKnown() && (size != expected.Size || digest.result().toHex() != expected.Sha256)) {
        Fail(TDownloadFailure::dfVerification, url);
    } else if (verifySignatures_ && !SignatureVerifies(url, file)) {
        // Failure and FailedUrl are already set by SignatureVerifies. A cancel only changes
        // ExitValue.
        if (downloadCanceled_) {
            ExitValue = DownloadCancelled;
        }
    } else {
        ExitValue = DownloadSucceeded;
        succeeded = true;
    }
    // Only a file that arrived whole (and verified, when signatures are asked for) stays behind.
    if (!succeeded) {
        QFile::remove(file);
    }
    return succeeded;
}

bool TFrmDownloader::SignatureVerifies(const QString& url, const QString& file) {
    QByteArray signature;
    if (!httpClient_.GetToMemory(QUrl(url + QLatin1String(kSignatureSuffix)), signature, MaxSignatureSize)) {
        // No signature where it belongs, or none of a signature's size, is a signature that fails; a
        // network that fails is the network's.
        const THttpFailure failure = httpClient_.LastFailure();
        Fail(failure == THttpFailure::hfStatus || failure == THttpFailure::hfTooLarge
                 ? TDownloadFailure::dfVerification
                 : TDownloadFailure::dfTransfer,
             url);
        return false;
    }
    // A cancel during the signature fetch is recorded as a verification failure here. DownloadFile
    // then turns ExitValue into a cancel.
    if (downloadCanceled_ || !VerifyFileSignature(file, signature, signatureKey_)) {
        Fail(TDownloadFailure::dfVerification, url);
        return false;
    }
    return true;
}

void TFrmDownloader::HttpClientWork(qint64 received) {
    // Example: callbacks of 1000 and then 3000 bytes add 1000 and then 2000.
    doneWorkCount_ += received - lastWorkCount_;
    lastWorkCount_ = received;
    // The value is clamped so that a body larger than its announced size cannot push the bar past
    // its maximum, or a negative count below zero.
    progressBar_->setValue(static_cast<int>(std::clamp<qint64>(doneWorkCount_, 0, progressBar_->maximum())));
    const std::string text =
        FormatText(languages_.GetTranslation("IDS_CONTAINER_13"),
                   {std::to_string(doneWorkCount_ / 1024), std::to_string(totalWorkCount_ / 1024)});
    lblDownload_->setText(QString::fromStdString(text));
}

TDownloadOutcome RunDownloader(QWidget* parent, const TLanguages& languages,
                               const TUpdateDownloads& downloads, const QByteArray& publicKeyText,
                               qint64 maxFileSize) {
    // Any exception, such as one from building the window, is reported as a transfer failure.
    try {
        TFrmDownloader downloader(languages, parent);
        for (const TUpdateDownload& download : downloads) {
            downloader.RemoteFileList << download.Url;
            downloader.LocalFileList << download.LocalFile;
            downloader.ExpectedList << download.Expected;
        }
        downloader.MaxFileSize = maxFileSize;
        // Through this function, every file must come with a signature that verifies.
        downloader.SetSignatureKey(publicKeyText);
        downloader.exec();
        // These fields are read only after exec has returned, when the work has ended.
        return {downloader.ExitValue, downloader.Failure, downloader.FailedUrl};
    } catch (...) {
        return {DownloadFailed, TDownloadFailure::dfTransfer, QString()};
    }
}

} // namespace kvx

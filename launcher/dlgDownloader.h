#pragma once
// The downloader TFrmDownloader: fetches a list of files over HTTP one after the other, with one
// progress bar for all of them and a Cancel button, and leaves the outcome in ExitValue. The caller
// fills the two lists, shows the window modally and reads ExitValue once it has closed.

#include "HttpClient.h"
#include "VersionControl.h"

#include <QByteArray>
#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kvx {

class TCommandPanelEx;
class TLanguages;

// The outcomes in ExitValue; 0 until a transfer has ended.
inline constexpr int DownloadSucceeded = 1;
inline constexpr int DownloadCancelled = 2;
inline constexpr int DownloadFailed = 3;

// What made a download fail: the network, or a file that is not what the maker signed.
enum class TDownloadFailure { dfNone, dfTransfer, dfVerification };

// How a download ended; for a failure, which file and why.
struct TDownloadOutcome {
    int ExitValue = 0;
    TDownloadFailure Failure = TDownloadFailure::dfNone;
    QString FailedUrl;
};

// What one update may bring at most, unless the settings say otherwise.
inline constexpr qint64 DefaultMaxUpdateSize = qint64(2) * 1024 * 1024 * 1024;

class TFrmDownloader : public QDialog {
    Q_OBJECT

public:
    explicit TFrmDownloader(const TLanguages& languages, QWidget* parent = nullptr);
    ~TFrmDownloader() override;

    QStringList RemoteFileList; // URLs to fetch
    QStringList LocalFileList;  // the local file of each URL, same index
    // What each file must be, same index (missing or unknown: only its announced size bounds it). A body
    // is never read beyond the size it must have, or else beyond the size its server announced.
    QList<TFileDigest> ExpectedList;
    // The bound of a file whose size is neither known nor announced.
    qint64 MaxFileSize = DefaultMaxUpdateSize;
    int ExitValue = 0;
    // After a failure (ExitValue 3): whether the network failed or a file was not the one signed, and
    // the URL of the file concerned.
    TDownloadFailure Failure = TDownloadFailure::dfNone;
    QString FailedUrl;

    // From now on every fetched file must come with a detached signature (its URL + ".sig") that
    // verifies against this public key; one that does not is deleted and the download fails.
    void SetSignatureKey(const QByteArray& publicKeyText);

    // During the transfers: stops them, ExitValue 2. Before the work has begun: closes at once, 2.
    void btnCancelClick();

    // A signature file is a few dozen bytes; anything beyond this is not one.
    static constexpr qint64 MaxSignatureSize = 4096;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc and the window's close button act as Cancel; the window closes when the running work ends.
    void reject() override;

private:
    void MyIdleHandler();
    void Download();
    bool DownloadFile(qsizetype index, qint64 announced);
    // False with the failure set when the signature is missing or wrong, or could not be fetched.
    bool SignatureVerifies(const QString& url, const QString& file);
    void Fail(TDownloadFailure failure, const QString& url);
    void HttpClientWork(qint64 received);

    const TLanguages& languages_;
    THttpClient httpClient_;
    QByteArray signatureKey_;
    bool verifySignatures_ = false;
    bool started_ = false;
    bool running_ = false;

    bool downloadCanceled_ = false;
    qint64 totalWorkCount_ = 0;
    qint64 doneWorkCount_ = 0;
    qint64 lastWorkCount_ = 0;

    QLabel* lblDownload_;
    QProgressBar* progressBar_;
    TCommandPanelEx* pnlCommands_;
    QPushButton* btnCancel_;
};

// Shows the downloader modally over `parent` for the files, every file checked against what it must be
// and against the public key, and returns how it ended (3, a transfer failure, when the window could not
// be shown). The caller shows the message that goes with it.
TDownloadOutcome RunDownloader(QWidget* parent, const TLanguages& languages,
                               const TUpdateDownloads& downloads, const QByteArray& publicKeyText,
                               qint64 maxFileSize = DefaultMaxUpdateSize);

} // namespace kvx

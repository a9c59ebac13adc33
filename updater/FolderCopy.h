#pragma once
// Copying the downloaded folders over the installation so that it ends up either entirely new or
// entirely as it was. Every file is written under a temporary name beside its target and renamed over
// it only when complete; the file it replaces is kept beside it until the whole update is through.
// Until Commit, Rollback puts every replaced file back and removes every file and folder the update
// created, whichever of the copies they came from.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kvx {

// Writes the content of `source` into the new file `target`; false on any error (the caller removes
// what was written).
using TFileCopier = std::function<bool(const QString& source, const QString& target)>;

// The copier of the program: copies in blocks, flushes, and gives the file the source's permissions.
bool CopyFileContents(const QString& source, const QString& target);

class TFolderCopy {
public:
    explicit TFolderCopy(TFileCopier copier = CopyFileContents);
    // Work neither committed nor rolled back is rolled back.
    ~TFolderCopy();

    TFolderCopy(const TFolderCopy&) = delete;
    TFolderCopy& operator=(const TFolderCopy&) = delete;

    // Copies the files and sub-folders of `source` into `destination`, keeping the relative folders and
    // replacing files of the same name. A missing or empty source succeeds without doing anything. On
    // failure the files copied so far stay in place until Rollback or Commit.
    bool CopyFolder(const QString& source, const QString& destination);

    // Puts the installation back as it was before the first copy; false when something could not be
    // restored (Error says what).
    bool Rollback();
    // Keeps the new files and deletes the replaced ones; false when a kept original could not be
    // deleted (the new files are in place all the same).
    bool Commit();

    QString Error() const { return error_; }

private:
    // Backup is empty for a file that did not exist before.
    struct TReplacedFile {
        QString Target;
        QString Backup;
    };

    bool CopyTree(const QString& source, const QString& destination);
    bool CopyOneFile(const QString& source, const QString& target);
    bool MakeFolder(const QString& folder);
    bool Fail(const QString& error);

    TFileCopier copier_;
    std::vector<TReplacedFile> files_;
    QStringList createdFolders_;
    QString error_;
};

} // namespace kvx

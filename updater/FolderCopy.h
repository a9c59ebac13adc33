#pragma once
// Copying the downloaded folders over the installation so that it ends up either entirely new or
// entirely as it was. Every file is written under a temporary name beside its target and renamed over
// it only when complete; the file it replaces is kept beside it until the whole update is through.
// Until Commit, Rollback puts every replaced file back and removes every file and folder the update
// created, whichever of the copies they came from. With a journal, every step is recorded before it is
// taken, so that the next start can do the same after the program was killed half-way.

#include "update/UpdateJournal.h"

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

    // Records every step in `journal` (begun, and kept open by the caller) before it is taken.
    void SetJournal(TUpdateJournal* journal) { journal_ = journal; }

    // Copies the files and sub-folders of `source` into `destination`, keeping the relative folders and
    // replacing files of the same name. A missing or empty source succeeds without doing anything. A
    // source entry under a name the update keeps for its own files fails. On failure the files copied so
    // far stay in place until Rollback or Commit.
    bool CopyFolder(const QString& source, const QString& destination);

    // Puts the installation back as it was before the first copy, and removes the journal; false when
    // something could not be restored (Error says what; the journal then stays for the next start).
    bool Rollback();
    // Keeps the new files: records that in the journal, deletes the replaced ones and the journal. False
    // only when the journal could not record it (the caller then rolls back); an original that cannot be
    // deleted is left, with the journal, for the next start to clear away.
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
    TUpdateJournal* journal_ = nullptr;
    std::vector<TReplacedFile> files_;
    QStringList createdFolders_;
    QString error_;
};

} // namespace kvx

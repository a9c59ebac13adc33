#pragma once
// Where the update check keeps what it downloads. Each check makes a folder of its own, under a name never
// used before, inside a base folder of the user's own (in their cache folder) that nobody else can write.
// Nothing goes to the system's shared temporary folder, where another user could plant a folder in
// advance, or swap a verified file for another before it is unpacked. While a check uses its folder it
// holds a lock beside it, so that a second launcher's start-up clean-up leaves the folder alone.

#include <QLockFile>
#include <QString>

#include <memory>

namespace kvx {

// <the user's cache folder>/Arvenor/Korvexa/Updates/
QString DefaultUpdateFoldersBase();

// True when `folder` is a real folder (not a link) of the current user that nobody else may use, and no
// folder above it may be changed by anyone but this user or the system (a folder everybody may write into,
// such as /tmp, only when it is sticky). `reason` says what is wrong otherwise.
bool IsPrivateFolder(const QString& folder, QString& reason);

class TUpdateRunFolder {
public:
    // Makes the base folder owner-only (created when missing; one of another user, a link or one below
    // folders that others may change is refused), then a new folder inside it; nullptr with `error` set
    // when either cannot be had.
    static std::unique_ptr<TUpdateRunFolder> Create(const QString& base, QString& error);
    // The folder stays on disk for whoever takes over (the updater, an installer); the launcher's next
    // start removes it.
    ~TUpdateRunFolder();
    TUpdateRunFolder(const TUpdateRunFolder&) = delete;
    TUpdateRunFolder& operator=(const TUpdateRunFolder&) = delete;

    // With a trailing "/".
    QString Path() const { return path_; }
    // Deletes the folder and its content now.
    bool Remove();

private:
    TUpdateRunFolder(QString path, std::unique_ptr<QLockFile> lock);

    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// The launcher's start-up clean-up: removes the folders of earlier checks below `base` that no running
// launcher uses any more. Only folders this program made there and that belong to this user are touched;
// links are removed as links, never followed. Returns how many folders went.
int RemoveLeftoverUpdateFolders(const QString& base);

} // namespace kvx

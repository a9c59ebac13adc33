#pragma once
// The version-control file of the update server and what the launcher makes of it: what is offered,
// what of that is newer than the installed files, where each newer file is fetched from and to, and the
// command line that hands the fetched data files to the updater.

#include "DataModule.h"

#include "update/UpdateDigest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace kvx {

inline constexpr char VersionControlFileName[] = "VersionControl.txt";

// The size in bytes and the SHA-256 the signed file gives for one archive. Written under keys that older
// programs never ask for, so that they read the same file as before: "<item>Size" and "<item>SHA256" (the
// item being "Program", "Database" and "Devices" in "MAIN", "Catalogue" and "Pricelist" in a catalogue's
// own section).
struct TArchiveBinding {
    std::string Size;   // decimal, as written (trimmed)
    std::string Sha256; // 64 hexadecimal digits, as written (trimmed)
};

struct TUpdatedItemData {
    TInfoVersion Version{};
    std::string WebLink;
    TArchiveBinding Archive;
    bool ToUpdate = false;
};

struct TUpdatedCatalogueData {
    std::string Version; // a decimal integer by convention (a date as YYYYMMDD); anything when offered
    TArchiveBinding Archive;
    bool ToUpdate = false;
};

struct TUpdatedCatalogueItem {
    std::string Code;
    TUpdatedCatalogueData Database;
    TUpdatedCatalogueData Pricelist;
};

using TUpdatedCataloguesArray = std::vector<TUpdatedCatalogueItem>;

// URL templates with "%s" for the catalogue code.
struct TUpdatedCatalogueWebLinks {
    std::string Database;
    std::string Pricelist;
};

struct TUpdatedCatalogue {
    TUpdatedCatalogueWebLinks WebLinks;
    TUpdatedCataloguesArray Items; // in the order the file lists them
};

struct TUpdatedData {
    TUpdatedItemData Executable;
    TUpdatedItemData DbMain;
    TUpdatedItemData DbDevices;
    TUpdatedCatalogue Catalogues;
};

// Reads the version-control file's text. Names compare without regard to letter case, values are trimmed,
// a missing key reads as an empty text; catalogues come in the order of their keys in "CATALOGUES_LIST",
// keys with an empty value skipped.
TUpdatedData ReadVersionControl(const QByteArray& iniText);

// "major.minor.release.build", each part a decimal integer; a part that is not one, or is missing, is 0;
// parts beyond the fourth are ignored. A number beyond the 16-bit field is held at its limit, so that a
// huge version still compares as huge.
TInfoVersion ParseVersionText(std::string_view text);

// Whether `offered` is a newer program or database version than `installed`: major, minor and release
// decide, the build does not. An all-zero version (unknown) is never older nor newer.
bool IsNewerVersion(const TInfoVersion& installed, const TInfoVersion& offered);

// Whether the offered catalogue or price-list version is newer. An installed text that is no number means
// nothing to update (no valid price list); "-1" (a price list whose validity is no date) is older than any
// offered number. An offered text that is no number is never newer.
bool IsNewerCatalogueVersion(std::string_view installed, std::string_view offered);

// Sets every ToUpdate flag against the installed versions; the engine's own version plays no part. A
// catalogue that is not installed gets its database and never a price list. True when anything is marked.
bool MarkUpdates(TUpdatedData& data, const TInstalledVersion& installed);

// Unmarks the updates of what lives in the program folder (the program, the product and devices
// databases), leaving the catalogues and price lists; whether any was marked.
bool LeaveProgramFolderUpdates(TUpdatedData& data);

// A catalogue or price-list link template with every "%s" replaced by the catalogue code. Any other "%"
// stays, since addresses carry percent escapes ("%20") that a formatter would read as fields.
std::string FillLinkTemplate(std::string_view linkTemplate, std::string_view code);

// One file to fetch: from where, to where, and what it must be.
struct TUpdateDownload {
    QString Url;
    QString LocalFile;
    TFileDigest Expected;
};
using TUpdateDownloads = std::vector<TUpdateDownload>;

// The size and digest a binding gives; unknown (IsKnown() false) unless the size is a whole number above
// 0 and the digest 64 hexadecimal digits.
TFileDigest ArchiveDigest(const TArchiveBinding& binding);

// The marked files below `tempFolder`: a marked program update alone, into the folder itself; otherwise
// the databases into "Data/" and each catalogue's files into "Catalogues/<code>/". Each local file takes
// its name from the URL's part after the last "/", and must be what the file binds it to.
// The file comes from the server, so a link that is not http(s), a name or code that is empty, "." or
// "..", or holds a separator, a colon or a NUL would put a file elsewhere, and an archive without its
// size and SHA-256 could be any archive: false, the list empty, and `refused` names the link (its key when
// it is empty, or the catalogue code) that was refused.
bool BuildDownloadList(const TUpdatedData& data, const QString& tempFolder, TUpdateDownloads& downloads,
                       QString& refused);

// The sum of the files' signed sizes.
qint64 DownloadsTotalSize(const TUpdateDownloads& downloads);

// The updater's arguments: /SP= the temporary folder, /DP= the data folder, /CP= the catalogues folder
// (each with a trailing separator), /LF= the language file, /LI= the language; each value in double quotes.
// They go to the updater as separate arguments, never through a shell.
QStringList UpdaterArguments(const QString& tempFolder, const QString& dataFolder,
                             const QString& cataloguesFolder, const QString& languageFile,
                             const QString& languageId);

} // namespace kvx

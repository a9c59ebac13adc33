/*
 * Reads the update server's version-control text into TUpdatedData, compares it with the installed
 * versions to set each ToUpdate flag, and turns the marked items into a list of downloads, each
 * with URL, local file and expected size and SHA-256. The usual order of calls is
 * ReadVersionControl, then MarkUpdates (optionally LeaveProgramFolderUpdates), then
 * BuildDownloadList, whose list feeds DownloadsTotalSize. UpdaterArguments builds the updater's
 * command line from folders. No state is kept between calls; everything travels in the structures
 * passed in.
 */
#include "VersionControl.h"

#include "base/Format.h"
#include "base/TextUtils.h"
#include "ini/IniFile.h"

#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace kvx {
namespace {

// "MAIN" holds the program, database and devices keys and both catalogue link templates; each
// value in "CATALOGUES_LIST" names a catalogue's own section.
constexpr char MainSection[] = "MAIN";
constexpr char CataloguesListSection[] = "CATALOGUES_LIST";

// A whole decimal number with an optional sign and nothing else.
template <typename T>
std::optional<T> ReadDecimal(std::string_view text) {
    // from_chars accepts a leading '-' but not '+', so a '+' is removed first. A '-' right after
    // it is refused, or "+-5" would read as -5. Examples: "+42" gives 42, "+-5" and " 42" give
    // nothing.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    T number = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    // Empty text, including a lone "+", fails. Trailing characters as in "12a" leave ptr short of
    // end. A value outside T fails with result_out_of_range.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return number;
}

// Example: "70000" clamps to 32767 and "-70000" to -32768. Text too long even for 64 bits falls
// through to the digit check below. Anything else unreadable, such as "1a" or "", gives 0.
std::int16_t VersionPart(std::string_view text) {
    const std::string part = Trim(text);
    // A view into `part`, which lives until the function returns.
    std::string_view digits = part;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (const std::optional<std::int64_t> number = ReadDecimal<std::int64_t>(part)) {
        return static_cast<std::int16_t>(std::clamp<std::int64_t>(
            *number, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    }
    // Only digits, too many of them for any integer: still a number, at the limit.
    if (negative) {
        digits.remove_prefix(1);
    }
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                          [](char c) { return c >= '0' && c <= '9'; });
    if (!allDigits) {
        return 0;
    }
    return negative ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int16_t>::max();
}

// All four parts zero means the version is unknown; IsNewerVersion then reports no update.
bool IsZero(const TInfoVersion& v) {
    return v.wMajor == 0 && v.wMinor == 0 && v.wRelease == 0 && v.wBuild == 0;
}

// Reads "<item>Size" and "<item>SHA256" from the section. Missing keys give empty texts, which
// ArchiveDigest turns into an unknown digest.
TArchiveBinding ReadBinding(const TIniFile& ini, const std::string& section, const std::string& item) {
    return {ini.GetString(section, item + "Size", {}), ini.GetString(section, item + "SHA256", {})};
}

// For item "Database" this reads DatabaseVersion, DatabaseLink, DatabaseSize and DatabaseSHA256,
// all from "MAIN".
void ReadItem(const TIniFile& ini, const std::string& item, TUpdatedItemData& data) {
    data.Version = ParseVersionText(ini.GetString(MainSection, item + "Version", {}));
    data.WebLink = ini.GetString(MainSection, item + "Link", {});
    data.Archive = ReadBinding(ini, MainSection, item);
}

// A name that stays a single entry inside the folder it is put in.
bool IsPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QChar(u'\0'));
}

// An empty folder stays empty rather than becoming "/", which would root every path built on it.
QString WithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Adds one transfer; false with the refused link when the link or the local name it gives is refused, or
// the archive is not bound to a size and digest.
bool AddTransfer(const std::string& link, const TArchiveBinding& binding, const QString& folder,
                 const char* linkKey, TUpdateDownloads& downloads, QString& refused) {
    const QString url = QString::fromStdString(link);
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    const QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    // Unknown unless the binding has a positive whole size and a 64-digit hex digest; an unknown
    // digest refuses the link.
    const TFileDigest expected = ArchiveDigest(binding);
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        parsed.host().isEmpty() || !IsPlainName(name) || !expected.IsKnown()) {
        // An empty link is named by its key, so that the message still says which.
        refused = url.isEmpty() ? QLatin1String(linkKey) : url;
        return false;
    }
    // `folder` already ends in '/' (WithSlash or a literal), so the local file is folder plus
    // name.
    downloads.push_back({url, folder + name, expected});
    return true;
}

} // namespace

TUpdatedData ReadVersionControl(const QByteArray& iniText) {
    // A view over the byte array without copying it; iniText outlives every use here.
    std::string_view text(iniText.constData(), static_cast<std::size_t>(iniText.size()));
    // A file saved by an editor that marks UTF-8 would otherwise lose its first section.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    TIniFile ini;
    ini.LoadFromText(text);
    TUpdatedData data;
    ReadItem(ini, "Program", data.Executable);
    ReadItem(ini, "Database", data.DbMain);
    ReadItem(ini, "Devices", data.DbDevices);
    data.Catalogues.WebLinks.Database = ini.GetString(MainSection, "CataloguesLink", {});
    data.Catalogues.WebLinks.Pricelist = ini.GetString(MainSection, "PricelistsLink", {});
    // Each key's value is a catalogue code and also the name of its section; the key itself is
    // unused.
    for (const auto& [key, code] : ini.SectionValues(CataloguesListSection)) {
        if (code.empty()) {
            continue;
        }
        TUpdatedCatalogueItem item;
        item.Code = code;
        // Catalogue versions stay text and are compared later by IsNewerCatalogueVersion.
        item.Database.Version = ini.GetString(code, "CatalogueVersion", {});
        item.Database.Archive = ReadBinding(ini, code, "Catalogue");
        item.Pricelist.Version = ini.GetString(code, "PricelistVersion", {});
        item.Pricelist.Archive = ReadBinding(ini, code, "Pricelist");
        data.Catalogues.Items.push_back(std::move(item));
    }
    return data;
}

TInfoVersion ParseVersionText(std::string_view text) {
    // Parts default to 0, so missing parts stay 0. "5.2" gives {5,2,0,0}. For "1.2.3.4.5" the loop
    // stops after the fourth part.
    std::int16_t parts[4] = {0, 0, 0, 0};
    for (std::size_t index = 0; index < 4; ++index) {
        const std::size_t dot = text.find('.');
        parts[index] = VersionPart(text.substr(0, dot));
        if (dot == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dot + 1);
    }
    return TInfoVersion{parts[0], parts[1], parts[2], parts[3]};
}

bool IsNewerVersion(const TInfoVersion& installed, const TInfoVersion& offered) {
    // An unknown version on either side never triggers an update.
    if (IsZero(installed) || IsZero(offered)) {
        return false;
    }
    if (installed.wMajor != offered.wMajor) {
        return offered.wMajor > installed.wMajor;
    }
    if (installed.wMinor != offered.wMinor) {
        return offered.wMinor > installed.wMinor;
    }
    return offered.wRelease > installed.wRelease;
}

bool IsNewerCatalogueVersion(std::string_view installed, std::string_view offered) {
    // An unreadable text becomes its side's sentinel, and the check then returns false. An
    // installed "-1" against an offered "5" gives -1 < 5, so true.
    const std::int32_t a = ReadDecimal<std::int32_t>(installed).value_or(-2);
    const std::int32_t b = ReadDecimal<std::int32_t>(offered).value_or(-1);
    if (a == -2 || b == -1) {
        return false;
    }
    return a < b;
}

bool MarkUpdates(TUpdatedData& data, const TInstalledVersion& installed) {
    data.Executable.ToUpdate = IsNewerVersion(installed.Executable, data.Executable.Version);
    data.DbMain.ToUpdate = IsNewerVersion(installed.DbMain, data.DbMain.Version);
    data.DbDevices.ToUpdate = IsNewerVersion(installed.DbDevices, data.DbDevices.Version);
    bool cataloguePending = false;
    for (TUpdatedCatalogueItem& item : data.Catalogues.Items) {
        // A catalogue that is not installed takes its database but no price list.
        const int index = FindIndexOfInstalledCatalogue(installed.Catalogues, item.Code);
        if (index < 0) {
            item.Database.ToUpdate = true;
            item.Pricelist.ToUpdate = false;
        } else {
            const TInstalledCatalogue& present = installed.Catalogues[static_cast<std::size_t>(index)];
            item.Database.ToUpdate = IsNewerCatalogueVersion(present.Database, item.Database.Version);
            item.Pricelist.ToUpdate = IsNewerCatalogueVersion(present.Pricelist, item.Pricelist.Version);
        }
        // The loop never stops early, because every item's flags must be set even once something
        // is pending.
        cataloguePending = cataloguePending || item.Database.ToUpdate || item.Pricelist.ToUpdate;
    }
    return data.Executable.ToUpdate || data.DbMain.ToUpdate || data.DbDevices.ToUpdate || cataloguePending;
}

bool LeaveProgramFolderUpdates(TUpdatedData& data) {
    // Read before clearing, so the caller learns whether anything was unmarked.
    const bool marked = data.Executable.ToUpdate || data.DbMain.ToUpdate || data.DbDevices.ToUpdate;
    data.Executable.ToUpdate = false;
    data.DbMain.ToUpdate = false;
    data.DbDevices.ToUpdate = false;
    return marked;
}

std::string FillLinkTemplate(std::string_view linkTemplate, std::string_view code) {
    std::string link;
    link.reserve(linkTemplate.size() + code.size());
    for (std::size_t i = 0; i < linkTemplate.size(); ++i) {
        if (linkTemplate[i] == '%' && i + 1 < linkTemplate.size() && linkTemplate[i + 1] == 's') {
            link += code;
            ++i;
        } else {
            link += linkTemplate[i];
        }
    }
    return link;
}

TFileDigest ArchiveDigest(const TArchiveBinding& binding) {
    TFileDigest digest;
    // The same strict reading as elsewhere, so "+100" is accepted and "1e3" is not.
    const std::optional<std::int64_t> size = ReadDecimal<std::int64_t>(binding.Size);
    const QByteArray sha256 = QByteArray::fromStdString(binding.Sha256);
    if (size && *size > 0 && IsSha256Text(sha256)) {
        digest.Size = *size;
        // Stored lower-case, so upper- and lower-case digests in the file give the same value.
        digest.Sha256 = sha256.toLower();
    }
    return digest;
}

bool BuildDownloadList(const TUpdatedData& data, const QString& tempFolder, TUpdateDownloads& downloads,
                       QString& refused) {
    // Both are cleared first, so a call never leaves entries from an earlier one.
    downloads.clear();
    refused.clear();
    const QString temp = WithSlash(tempFolder);
    bool ok = true;
    // A program update is fetched alone; databases and catalogues are left for a later pass.
    if (data.Executable.ToUpdate) {
        ok = AddTransfer(data.Executable.WebLink, data.Executable.Archive, temp, "ProgramLink", downloads,
                         refused);
    } else {
        const QString dataFolder = temp + QStringLiteral("Data/");
        if (data.DbMain.ToUpdate) {
            // `ok &&` skips every later AddTransfer after a refusal, so `refused` keeps the first
            // refused link.
            ok = ok && AddTransfer(data.DbMain.WebLink, data.DbMain.Archive, dataFolder, "DatabaseLink",
                                   downloads, refused);
        }
        if (data.DbDevices.ToUpdate) {
            ok = ok && AddTransfer(data.DbDevices.WebLink, data.DbDevices.Archive, dataFolder, "DevicesLink",
                                   downloads, refused);
        }
        for (const TUpdatedCatalogueItem& item : data.Catalogues.Items) {
            if (!ok) {
                break;
            }
            if (!item.Database.ToUpdate && !item.Pricelist.ToUpdate) {
                continue;
            }
            const QString code = QString::fromStdString(item.Code);
            // The code becomes a folder name, so it is checked before any link is built from it.
            if (!IsPlainName(code)) {
                // A code the text decoder reads as nothing (a byte-order mark alone) is named by its list.
                refused = code.isEmpty() ? QString::fromLatin1(CataloguesListSection) : code;
                ok = false;
                break;
            }
            // Temp "T/" and code "DE" give "T/Catalogues/DE/".
            const QString folder = temp + QStringLiteral("Catalogues/") + code + QLatin1Char('/');
            if (item.Database.ToUpdate) {
                ok = ok && AddTransfer(FillLinkTemplate(data.Catalogues.WebLinks.Database, item.Code),
                                       item.Database.Archive, folder, "CataloguesLink", downloads, refused);
            }
            if (item.Pricelist.ToUpdate) {
                ok = ok && AddTransfer(FillLinkTemplate(data.Catalogues.WebLinks.Pricelist, item.Code),
                                       item.Pricelist.Archive, folder, "PricelistsLink", downloads, refused);
            }
        }
    }
    if (!ok) {
        // A partly built list is discarded, so the caller gets all or nothing.
        downloads.clear();
    }
    return ok;
}

qint64 DownloadsTotalSize(const TUpdateDownloads& downloads) {
    qint64 total = 0;
    for (const TUpdateDownload& download : downloads) {
        // Held at the largest number rather than wrapping to a small one.
        total = download.Expected.Size > std::numeric_limits<qint64>::max() - total
                    ? std::numeric_limits<qint64>::max()
                    : total + download.Expected.Size;
    }
    return total;
}

QStringList UpdaterArguments(const QString& tempFolder, const QString& dataFolder,
                             const QString& cataloguesFolder, const QString& languageFile,
                             const QString& languageId) {
    // "/SP=" with "T/" gives /SP="T/"; quotes are added around each value.
    const auto argument = [](const char* name, const QString& value) {
        return QLatin1String(name) + QLatin1Char('"') + value + QLatin1Char('"');
    };
    return {argument("/SP=", WithSlash(tempFolder)), argument("/DP=", WithSlash(dataFolder)),
            argument("/CP=", WithSlash(cataloguesFolder)), argument("/LF=", languageFile),
            argument("/LI=", languageId)};
}

} // namespace kvx

// The update server's version-control file with any content: it is read without fault, and whatever it
// announces, every file the launcher would fetch lands inside its temporary folder under a plain name,
// from an http(s) address, and bound to the size and SHA-256 the file gives for it.

#include "FuzzSupport.h"

#include "VersionControl.h"

#include <QDir>
#include <QUrl>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

// The installed catalogues cover a dated price list, the "-1" marker and no price list at all.
TInstalledVersion Installed() {
    TInstalledVersion installed;
    installed.Executable = {1, 0, 0, 0};
    installed.Engine = {1, 0, 0, 0};
    installed.DbMain = {2025, 1, 1, 0};
    installed.DbDevices = {2025, 1, 1, 0};
    installed.Catalogues = {
        {"380", "20250101", "20250101"}, {"826", "20250101", "-1"}, {"250", "20240101", ""}};
    return installed;
}

// A single name that stays inside the folder it is put in.
bool IsPlainName(const QString& name) {
    // Empty names, dot names, both separators, colons and NUL are refused, so the name cannot
    // leave or reach past its folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QChar(u'\0'));
}

void CheckDestination(const QString& temp, const QString& local) {
    // The test is on the raw text; the rest of the path after `temp` is split on '/'.
    Check(local.startsWith(temp), "a file would land outside the temporary folder", local.toStdString());
    QStringList parts = local.mid(temp.size()).split(QLatin1Char('/'));
    Check(!parts.isEmpty() && IsPlainName(parts.back()), "a file has no plain name", local.toStdString());
    parts.removeLast();
    // Three places are allowed: `temp` itself, its Data folder, or Catalogues/<plain name>. For
    // example, "/tmp/kvx-update/Catalogues/380/x.kv4" splits into Catalogues, 380 and x.kv4 and is
    // accepted.
    const bool placed =
        parts.isEmpty() || parts == QStringList{QStringLiteral("Data")} ||
        (parts.size() == 2 && parts[0] == QLatin1String("Catalogues") && IsPlainName(parts[1]));
    Check(placed, "a file would land in a folder of its own choosing", local.toStdString());
    // The path must also equal its own QDir::cleanPath form.
    Check(QDir::cleanPath(local) == local, "a file's path is not clean", local.toStdString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first marking runs against an installation with nothing recorded, and its answer is
    // dropped; only the second call's answer is checked.
    TUpdatedData offered = ReadVersionControl(text);
    (void)MarkUpdates(offered, TInstalledVersion{});
    const bool any = MarkUpdates(offered, Installed());

    // The trailing slash makes the prefix test in CheckDestination stop at a folder boundary.
    const QString temp = QStringLiteral("/tmp/kvx-update/");
    TUpdateDownloads downloads;
    QString refused;
    const bool listed = BuildDownloadList(offered, temp, downloads, refused);
    // A refused list must come back empty and give a reason; nothing more is checked for it.
    if (!listed) {
        Check(downloads.empty(), "a refused download list is not empty");
        Check(!refused.isEmpty(), "a refused download list names nothing it refused");
        return 0;
    }
    // Files may be listed only when MarkUpdates reported something newer.
    Check(any || downloads.empty(), "files are fetched although nothing is newer");
    for (const TUpdateDownload& download : downloads) {
        const QUrl url(download.Url);
        const QString scheme = url.scheme().toLower();
        // The scheme is compared in lower case, and an address without a host is refused.
        Check(url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                  !url.host().isEmpty(),
              "a file would be fetched from a refused address", download.Url.toStdString());
        CheckDestination(temp, download.LocalFile);
        // Every download must carry a known digest and a size above zero.
        Check(download.Expected.IsKnown() && download.Expected.Size > 0,
              "a file would be fetched without its size and SHA-256", download.Url.toStdString());
    }
    (void)DownloadsTotalSize(downloads);
    (void)UpdaterArguments(temp, QStringLiteral("/opt/k/Data/"), QStringLiteral("/home/u/Catalogues/"),
                           QStringLiteral("/opt/k/Lang/Languages.xml"), QStringLiteral("ENG"));
    return 0;
}

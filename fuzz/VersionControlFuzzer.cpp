// The update server's version-control file with any content: it is read without fault, and whatever it
// announces, every file the launcher would fetch lands inside its temporary folder under a plain name,
// from an http(s) address.

#include "FuzzSupport.h"

#include "VersionControl.h"

#include <QDir>
#include <QUrl>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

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
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QChar(u'\0'));
}

void CheckDestination(const QString& temp, const QString& local) {
    Check(local.startsWith(temp), "a file would land outside the temporary folder", local.toStdString());
    QStringList parts = local.mid(temp.size()).split(QLatin1Char('/'));
    Check(!parts.isEmpty() && IsPlainName(parts.back()), "a file has no plain name", local.toStdString());
    parts.removeLast();
    const bool placed =
        parts.isEmpty() || parts == QStringList{QStringLiteral("Data")} ||
        (parts.size() == 2 && parts[0] == QLatin1String("Catalogues") && IsPlainName(parts[1]));
    Check(placed, "a file would land in a folder of its own choosing", local.toStdString());
    Check(QDir::cleanPath(local) == local, "a file's path is not clean", local.toStdString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TUpdatedData offered = ReadVersionControl(text);
    (void)MarkUpdates(offered, TInstalledVersion{});
    const bool any = MarkUpdates(offered, Installed());

    const QString temp = QStringLiteral("/tmp/kvx-update/");
    QStringList remote;
    QStringList local;
    const bool listed = BuildDownloadLists(offered, temp, remote, local);
    Check(remote.size() == local.size(), "the download lists differ in length");
    if (!listed) {
        Check(remote.isEmpty(), "refused download lists are not empty");
        return 0;
    }
    Check(any || remote.isEmpty(), "files are fetched although nothing is newer");
    for (qsizetype i = 0; i < remote.size(); ++i) {
        const QUrl url(remote[i]);
        const QString scheme = url.scheme().toLower();
        Check(url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                  !url.host().isEmpty(),
              "a file would be fetched from a refused address", remote[i].toStdString());
        CheckDestination(temp, local[i]);
    }
    (void)UpdaterArguments(temp, QStringLiteral("/opt/k/Data/"), QStringLiteral("/home/u/Catalogues/"),
                           QStringLiteral("/opt/k/Lang/Languages.xml"), QStringLiteral("ENG"));
    return 0;
}

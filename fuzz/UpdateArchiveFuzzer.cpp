// The update archive reader with any archive: listing and unpacking never fault, nothing is written
// outside the extraction folder, no link is made, the unpacked files never exceed the limit, and a
// failed unpacking leaves no partial file behind.

#include "FuzzSupport.h"

#include "update/UpdateArchive.h"

#include <QString>

#include <algorithm>
#include <set>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

// Small, so that a bomb is refused quickly and every run stays cheap.
constexpr qint64 kMaxTotal = 256 * 1024;

QString Native(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path scratch = ScratchFolder();
    EmptyFolder(scratch);
    const fs::path archive = scratch / "Update.Z";
    const fs::path output = scratch / "out";
    const fs::path root = output / "root";
    WriteFile(archive, Text(data, size));
    fs::create_directories(root);

    std::vector<TUpdateArchiveEntry> entries;
    QString error;
    const bool listed = ListUpdateArchive(Native(archive), entries, error);
    Check(listed || !error.isEmpty(), "a refused listing gives no reason");
    std::set<std::string> names;
    for (const TUpdateArchiveEntry& entry : entries) {
        Check(entry.UnpackedSize >= 0 && entry.PackedSize >= 0, "a listed entry has a negative size");
        // Both separators split a name on unpacking.
        const QString path = entry.Path();
        const qsizetype slash =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        names.insert(path.mid(slash + 1).toStdString());
    }

    const bool unpacked = UnpackUpdateArchive(Native(archive), Native(root), error, kMaxTotal);
    Check(unpacked || !error.isEmpty(), "a refused archive gives no reason");
    Check(!unpacked || listed, "an archive that cannot be listed was unpacked");

    // The archive and the extraction folder are all the scratch folder may hold.
    for (const auto& entry : fs::directory_iterator(scratch))
        Check(entry.path() == archive || entry.path() == output, "a file was written beside the archive",
              entry.path().string());
    for (const auto& entry : fs::directory_iterator(output))
        Check(entry.path() == root, "a file was written outside the extraction folder",
              entry.path().string());

    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::file_status status = entry.symlink_status();
        Check(!fs::is_symlink(status), "unpacking made a link", entry.path().string());
        if (fs::is_directory(status))
            continue;
        Check(fs::is_regular_file(status), "unpacking made something that is not a file",
              entry.path().string());
        total += entry.file_size();
        // A temporary file of a failed entry carries a name no entry has.
        Check(names.count(entry.path().filename().string()) == 1, "a file no entry names was left",
              entry.path().string());
    }
    Check(total <= static_cast<std::uintmax_t>(kMaxTotal), "the files unpacked exceed the limit");
    return 0;
}

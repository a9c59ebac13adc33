// The requests any process of the user can write to a launcher's socket: whatever they hold, the launcher
// takes nothing but the absolute path of a regular file in clean text, and a path it takes goes over again
// as the very request it came in.

#include "FuzzSupport.h"

#include "ipc/WindowClass.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

// A folder with an offer, a folder that looks like one and a link, for the inputs to reach.
const QByteArray& OffersFolder() {
    static const QByteArray folder = [] {
        const std::filesystem::path offers = ScratchFolder() / "Offers";
        std::filesystem::create_directories(offers / "folder.kvxoffer");
        WriteFile(offers / "KX-1.kvxoffer", "offer");
        std::error_code ec;
        std::filesystem::create_symlink(offers / "KX-1.kvxoffer", offers / "link.kvxoffer", ec);
        return QByteArray::fromStdString(offers.string());
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // An odd first byte makes the rest a name in the offers folder, so that accepted requests are reached.
    if (!line.isEmpty() && (line[0] & 1) != 0) {
        line = "OPEN " + OffersFolder() + '/' + line.mid(1) + (line.endsWith('\n') ? "" : "\n");
    }
    const std::optional<QString> file = OfferFromOpenRequest(line);
    if (!file) {
        return 0;
    }
    Check(file->startsWith(QLatin1Char('/')), "a relative path was taken", file->toStdString());
    for (const QChar c : *file) {
        Check(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format,
              "a path with a control character was taken", file->toStdString());
    }
    Check(file->toUtf8().size() <= kMaxOpenRequestPath, "a path beyond the limit was taken");
    Check(QFileInfo(*file).isFile(), "a path that is no regular file was taken", file->toStdString());
    Check(OpenOfferRequest(*file) == line, "the path taken does not go over as the same request",
          file->toStdString());
    return 0;
}

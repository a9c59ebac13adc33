// The journal an interrupted update leaves, with any content: the next start's recovery never faults, and
// whatever the journal names, nothing outside the installation's two folders is renamed, replaced or
// removed. "@DATA@" and "@CATALOGUES@" in an input stand for the two folders, so that a journal can name
// them wherever the run's scratch folder is.

#include "FuzzSupport.h"

#include "update/UpdateJournal.h"

#include <QString>

#include <fstream>
#include <sstream>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path scratch = ScratchFolder();
    EmptyFolder(scratch);
    const fs::path dataFolder = scratch / "program" / "Data";
    const fs::path catalogues = scratch / "settings" / "Catalogues";
    const fs::path outside = scratch / "outside";
    fs::create_directories(dataFolder);
    fs::create_directories(catalogues / "380");
    fs::create_directories(outside);
    WriteFile(dataFolder / "Data.kv4", "installed data");
    WriteFile(catalogues / "380" / "Catalogue.kv4", "installed catalogue");
    WriteFile(outside / "keep", "not the update's");
    WriteFile(scratch / "program" / "keep", "beside the data");

    std::string journal(Text(data, size));
    ReplaceAll(journal, "@DATA@", dataFolder.string() + "/");
    ReplaceAll(journal, "@CATALOGUES@", catalogues.string() + "/");
    WriteFile(dataFolder / UpdateJournalFileName, journal);

    QString error;
    const TUpdateRecovery found =
        RecoverInterruptedUpdate(QString::fromStdString(dataFolder.string() + "/"),
                                 QString::fromStdString(catalogues.string() + "/"), error);
    Check(found != TUpdateRecovery::urNothing, "a journal was left unread");
    Check(found != TUpdateRecovery::urFailed || !error.isEmpty(), "a failed recovery gives no reason");
    Check(ReadAll(outside / "keep") == "not the update's", "a file outside the installation was changed");
    Check(ReadAll(scratch / "program" / "keep") == "beside the data", "a file beside the data was changed");
    return 0;
}

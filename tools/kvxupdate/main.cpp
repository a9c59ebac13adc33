// kvxupdate: packs, lists and signs update files, binds archives to the version-control file, and makes
// the signing key pair.

#include "base/BuildConstants.h"
#include "ini/IniFile.h"
#include "platform/OutsideFiles.h"
#include "update/UpdateArchive.h"
#include "update/UpdateDigest.h"
#include "update/UpdateSignature.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Printed in full only for -h or --help; wrong usage prints a short message pointing to --help
// instead.
constexpr const char* Usage =
    "Usage: kvxupdate pack ARCHIVE [--folder REL] FILE... [--folder REL] FILE...\n"
    "       kvxupdate list ARCHIVE\n"
    "       kvxupdate bind VERSIONFILE [--program ARCHIVE] [--database ARCHIVE] [--devices ARCHIVE]\n"
    "                      [--catalogue CODE ARCHIVE] [--pricelist CODE ARCHIVE]...\n"
    "       kvxupdate sign FILE [--key-file KEYFILE]\n"
    "       kvxupdate verify FILE PUBLIC_FILE\n"
    "       kvxupdate keygen PUBLIC_FILE SECRET_FILE\n"
    "       kvxupdate --version\n"
    "\n"
    "pack    writes ARCHIVE (replaced only when complete) with the FILEs in the order given. Each FILE\n"
    "        is stored under its own name in the folder of the last --folder before it (none: the top).\n"
    "        Folders are relative, \"/\" or \"\\\" separated. Only files, no folders, are taken.\n"
    "list    shows each entry of ARCHIVE: unpacked size, packed size and path (control characters and\n"
    "        \"\\\" written out as \\xHH, \\uHHHH and \\\\).\n"
    "bind    writes each ARCHIVE's size and SHA-256 into the version-control file VERSIONFILE, under the\n"
    "        item it is published as (ProgramSize/ProgramSHA256 in [MAIN], CatalogueSize/CatalogueSHA256\n"
    "        in [CODE], and so on); the rest of the file stays as it is. Mirelta installs no archive that\n"
    "        does not match. Sign VERSIONFILE afterwards.\n"
    "sign    writes the base64 signature of FILE to FILE.sig. The secret key is read from KEYFILE or,\n"
    "        without --key-file, from the environment variable KORVEXA_UPDATE_SECRET_KEY; it is never\n"
    "        taken from the command line.\n"
    "verify  checks FILE.sig against FILE and the public key in PUBLIC_FILE.\n"
    "keygen  makes a new key pair: the public key into PUBLIC_FILE, the secret key into SECRET_FILE\n"
    "        (readable by its owner only). Existing files are never overwritten.\n"
    "\n"
    "Exit codes: 0 done, 1 the operation failed (or the signature does not verify), 2 wrong usage.\n";

// The exit codes the usage text lists; success is EXIT_SUCCESS.
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr const char* SecretKeyVariable = "KORVEXA_UPDATE_SECRET_KEY";
// Key files hold one line of base64; anything much larger is not a key file.
constexpr std::size_t MaxKeyFileSize = 4096;

// Uses the local 8-bit encoding, the same one main uses to decode the arguments.
void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Returns the exit code, so callers can end with return Fail(...).
int Fail(const QString& message) {
    Print(stderr, QStringLiteral("kvxupdate: %1\n").arg(message));
    return ExitFailed;
}

int UsageError(const QString& message) {
    Print(stderr, QStringLiteral("kvxupdate: %1\nTry 'kvxupdate --help'.\n").arg(message));
    return ExitUsage;
}

// An option's name for a message: only the part before '=', so "--key=SECRET" does not echo the secret.
QString OptionName(const QString& arg) {
    // indexOf gives -1 when there is no '=', and left(-1) keeps the whole string: "--key=SECRET"
    // gives "--key", while "--folder" stays "--folder".
    return arg.left(arg.indexOf(u'='));
}

// A key or signature file: `what` names it in a message ("the key file").
bool ReadKeyFile(const QString& path, const char* what, QByteArray& text, QString& error) {
    // Reading stops at MaxKeyFileSize bytes; on failure the error reads "cannot read the key file
    // PATH: REASON", with the reason taken from ReadBoundedFile.
    if (const kvx::TFileRead read = kvx::ReadBoundedFile(path, MaxKeyFileSize, text); !read) {
        error = QStringLiteral("cannot read %1 %2: %3")
                    .arg(QLatin1String(what), path, QString::fromLocal8Bit(read.Reason));
        return false;
    }
    return true;
}

// Writes `text` and a line end into a new file; false when the file exists or cannot be written.
bool WriteNewFile(const QString& path, const QByteArray& text, QFileDevice::Permissions permissions,
                  QString& error) {
    QFile file(path);
    // NewOnly makes the open fail when the path exists, so an existing file is not overwritten
    // even if it appeared after Keygen's check; the permissions apply to the newly created file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)) {
        error = QStringLiteral("cannot create %1: %2").arg(path, file.errorString());
        return false;
    }
    // A short write, a failed line end or a failed flush closes and removes the half-written file.
    if (file.write(text) != text.size() || !file.putChar('\n') || !file.flush()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        file.close();
        file.remove();
        return false;
    }
    return true;
}

// args[0] is the archive; the arguments after it are FILEs and --folder options, taken in order.
int Pack(const QStringList& args) {
    if (args.isEmpty()) {
        return UsageError(QStringLiteral("pack needs an ARCHIVE and at least one FILE"));
    }
    std::vector<std::pair<QString, QString>> files;
    QString folder;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // A --folder applies only to the FILEs after it: "--folder a x --folder b y z" stores x in
        // a, and y and z in b.
        if (args[i] == u"--folder") {
            if (i + 1 >= args.size()) {
                return UsageError(QStringLiteral("--folder needs a value"));
            }
            folder = args[++i];
        } else if (args[i].startsWith(u'-')) {
            return UsageError(QStringLiteral("unknown option %1").arg(OptionName(args[i])));
        } else {
            files.emplace_back(folder, args[i]);
        }
    }
    // Reached by "pack A" or "pack A --folder x", which name no file.
    if (files.empty()) {
        return UsageError(QStringLiteral("pack needs at least one FILE"));
    }
    QString error;
    // Each pair is (folder, path) in the order given; WriteUpdateArchive does the writing and
    // reports the error.
    if (!kvx::WriteUpdateArchive(args[0], files, error)) {
        return Fail(error);
    }
    return EXIT_SUCCESS;
}

// A name as the listing shows it: control and format characters and the backslash written out, so that
// a name can neither end early at a NUL nor move the terminal's cursor or reorder what follows.
QString EscapedName(const QString& name) {
    // Walks code points rather than UTF-16 units, so a character outside the Basic Multilingual
    // Plane is tested as a single character.
    QString shown;
    for (const char32_t c : name.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        // The backslash is doubled so that a literal one in a name cannot be read as the start of
        // an escape.
        if (c == U'\\') {
            shown += QStringLiteral("\\\\");
        } else if (category == QChar::Other_Control) {
            // Control characters (C0 and C1) all lie below 0x100, so two hex digits suffice: a tab
            // becomes "\x09".
            shown += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        } else if (category == QChar::Other_Format || category == QChar::Separator_Line ||
                   category == QChar::Separator_Paragraph || category == QChar::Other_Surrogate) {
            shown += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        } else {
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}

int List(const QStringList& args) {
    if (args.size() != 1) {
        return UsageError(QStringLiteral("list needs exactly one ARCHIVE"));
    }
    std::vector<kvx::TUpdateArchiveEntry> entries;
    QString error;
    if (!kvx::ListUpdateArchive(args[0], entries, error)) {
        return Fail(QStringLiteral("%1: %2").arg(args[0], error));
    }
    for (const kvx::TUpdateArchiveEntry& entry : entries) {
        // Both sizes are right-aligned in 10-character fields, followed by two spaces and the
        // escaped path, e.g. "      1234        567  data/x.db".
        Print(stdout, QStringLiteral("%1 %2  %3\n")
                          .arg(entry.UnpackedSize, 10)
                          .arg(entry.PackedSize, 10)
                          .arg(EscapedName(entry.Path())));
    }
    return EXIT_SUCCESS;
}

// What the version-control file says of one archive: its item ("Program", "Catalogue"...), the section
// it belongs to and the archive.
struct TBinding {
    // Section is "MAIN" or the CODE given; Item is the prefix of the two key names; Archive is the
    // path as given.
    QString Section;
    QString Item;
    QString Archive;
};

int Bind(const QStringList& args) {
    if (args.isEmpty()) {
        return UsageError(QStringLiteral("bind needs a VERSIONFILE and at least one archive"));
    }
    std::vector<TBinding> bindings;
    // ByCode options take a CODE before the ARCHIVE and bind into the section named by that code;
    // the others bind into MAIN.
    const struct {
        const char* Option;
        const char* Item;
        bool ByCode;
    } options[] = {{"--program", "Program", false},
                   {"--database", "Database", false},
                   {"--devices", "Devices", false},
                   {"--catalogue", "Catalogue", true},
                   {"--pricelist", "Pricelist", true}};
    for (qsizetype i = 1; i < args.size(); ++i) {
        // Only exact matches count, so "--program=x" is an unknown argument.
        const auto option = std::find_if(std::begin(options), std::end(options), [&](const auto& known) {
            return args[i] == QLatin1String(known.Option);
        });
        if (option == std::end(options)) {
            return UsageError(QStringLiteral("unknown argument %1").arg(OptionName(args[i])));
        }
        const int values = option->ByCode ? 2 : 1;
        // Checks that the values are there: for "V --catalogue C" (size 3), i = 1 and values = 2
        // give 3 >= 3, so the ARCHIVE is missing.
        if (i + values >= args.size()) {
            return UsageError(
                QStringLiteral("%1 needs %2").arg(args[i], option->ByCode ? "CODE and ARCHIVE" : "ARCHIVE"));
        }
        // The code is trimmed; an empty code, or one holding a bracket, cannot name a section and
        // is refused. For MAIN this test never fails.
        const QString section = option->ByCode ? args[i + 1].trimmed() : QStringLiteral("MAIN");
        if (section.isEmpty() || section.contains(u'[') || section.contains(u']')) {
            return UsageError(QStringLiteral("%1 needs a catalogue CODE").arg(args[i]));
        }
        bindings.push_back({section, QLatin1String(option->Item), args[i + values]});
        // Skips the values just used, so the loop goes on at the next option.
        i += values;
    }
    if (bindings.empty()) {
        return UsageError(QStringLiteral("bind needs at least one archive"));
    }
    kvx::TIniFile ini;
    // The file is loaded before any archive is read and saved only after every binding has
    // succeeded, so any failure along the way returns with VERSIONFILE unchanged.
    if (!ini.Load(args[0].toStdString())) {
        return Fail(
            QStringLiteral("%1 cannot be read: %2").arg(args[0], QString::fromStdString(ini.LoadError())));
    }
    for (const TBinding& binding : bindings) {
        QFile archive;
        if (QString reason; !kvx::OpenInputFile(binding.Archive, archive, reason)) {
            return Fail(QStringLiteral("cannot read %1: %2").arg(binding.Archive, reason));
        }
        kvx::TFileDigest digest;
        // A digest size that differs from the file's size means the archive was not read whole,
        // for example because it changed during reading.
        if (!kvx::ComputeFileDigest(archive, digest) || digest.Size != archive.size()) {
            return Fail(QStringLiteral("cannot read %1").arg(binding.Archive));
        }
        // An empty archive is refused rather than bound.
        if (digest.Size == 0) {
            return Fail(QStringLiteral("%1 is empty").arg(binding.Archive));
        }
        const std::string section = binding.Section.toStdString();
        const std::string item = binding.Item.toStdString();
        // Key names are the item plus a suffix: "--catalogue C a.zip" sets CatalogueSize and
        // CatalogueSHA256 in [C].
        ini.Set(section, item + "Size", std::to_string(digest.Size));
        ini.Set(section, item + "SHA256", digest.Sha256.toStdString());
    }
    if (!ini.Save(args[0].toStdString())) {
        return Fail(QStringLiteral("cannot write %1").arg(args[0]));
    }
    return EXIT_SUCCESS;
}

int Sign(const QStringList& args) {
    QString file;
    QString keyFile;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--key-file") {
            if (i + 1 >= args.size()) {
                return UsageError(QStringLiteral("--key-file needs a value"));
            }
            keyFile = args[++i];
        } else if (args[i].startsWith(u'-')) {
            return UsageError(QStringLiteral("unknown option %1 (the secret key is never taken from the "
                                             "command line)")
                                  .arg(OptionName(args[i])));
        } else if (file.isEmpty()) {
            file = args[i];
        } else {
            // A second plain argument may well be a key pasted where it does not belong: not echoed.
            return UsageError(QStringLiteral("sign takes one FILE; the secret key is never taken from the "
                                             "command line"));
        }
    }
    if (file.isEmpty()) {
        return UsageError(QStringLiteral("sign needs a FILE"));
    }
    QByteArray secretKey;
    QString error;
    if (!keyFile.isEmpty()) {
        if (!ReadKeyFile(keyFile, "the key file", secretKey, error)) {
            return Fail(error);
        }
    } else {
        secretKey = qgetenv(SecretKeyVariable);
        // The variable only needs something other than whitespace; its value goes to SignFile as
        // read, untrimmed.
        if (secretKey.trimmed().isEmpty()) {
            return Fail(
                QStringLiteral("no secret key: give --key-file KEYFILE or set %1").arg(SecretKeyVariable));
        }
    }
    const QByteArray signature = kvx::SignFile(file, secretKey, error);
    // The key bytes are overwritten as soon as signing returns, whether it worked or not.
    secretKey.fill('\0');
    if (signature.isEmpty()) {
        return Fail(error);
    }
    // The signature goes into FILE.sig beside FILE, with a line end, in the one-line form that
    // Verify reads back through ReadKeyFile.
    const QString signatureFile = file + QStringLiteral(".sig");
    if (!kvx::WriteWholeFile(signatureFile, signature + '\n', error)) {
        return Fail(QStringLiteral("cannot write %1: %2").arg(signatureFile, error));
    }
    return EXIT_SUCCESS;
}

int Verify(const QStringList& args) {
    if (args.size() != 2) {
        return UsageError(QStringLiteral("verify needs FILE and PUBLIC_FILE"));
    }
    QByteArray publicKey;
    QByteArray signature;
    QString error;
    // The public key is read first, so a missing key is reported before a missing signature; both
    // reads stop at MaxKeyFileSize.
    if (!ReadKeyFile(args[1], "the public key file", publicKey, error) ||
        !ReadKeyFile(args[0] + QStringLiteral(".sig"), "the signature file", signature, error)) {
        return Fail(error);
    }
    // Only to say why; the verification refuses such a file all the same.
    if (QFile probe; !kvx::OpenInputFile(args[0], probe, error)) {
        return Fail(QStringLiteral("cannot read %1: %2").arg(args[0], error));
    }
    // A signature that does not verify exits with 1, the same as a failed operation.
    if (!kvx::VerifyFileSignature(args[0], signature, publicKey)) {
        return Fail(QStringLiteral("%1: the signature does not verify").arg(args[0]));
    }
    Print(stdout, QStringLiteral("%1: signature verified\n").arg(args[0]));
    return EXIT_SUCCESS;
}

int Keygen(const QStringList& args) {
    if (args.size() != 2) {
        return UsageError(QStringLiteral("keygen needs PUBLIC_FILE and SECRET_FILE"));
    }
    // Refuses before any key is made; WriteNewFile's NewOnly open repeats the check at the moment
    // each file is created.
    if (QFileInfo::exists(args[0]) || QFileInfo::exists(args[1])) {
        return Fail(
            QStringLiteral("%1 or %2 exists already; keys are never overwritten").arg(args[0], args[1]));
    }
    QByteArray publicKey;
    QByteArray secretKey;
    if (!kvx::GenerateSigningKeyPair(publicKey, secretKey)) {
        return Fail(QStringLiteral("cannot make a key pair"));
    }
    QString error;
    // The secret key is written first, readable and writable by its owner only; the buffer is
    // zeroed right after, whether the write worked or not.
    const bool secretWritten =
        WriteNewFile(args[1], secretKey, QFileDevice::ReadOwner | QFileDevice::WriteOwner, error);
    secretKey.fill('\0');
    if (!secretWritten) {
        return Fail(error);
    }
    const auto readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The public key is also readable by group and others.
    if (!WriteNewFile(args[0], publicKey, readable, error)) {
        // A secret key without its public half is of no use to anyone.
        QFile::remove(args[1]);
        return Fail(error);
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    // Every argument is decoded with the local 8-bit encoding.
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    if (args.isEmpty()) {
        return UsageError(QStringLiteral("no command given"));
    }
    // takeFirst leaves only the command's own arguments, so for pack, list, bind and verify
    // args[0] is the first operand.
    const QString command = args.takeFirst();
    if (command == u"-h" || command == u"--help") {
        std::fputs(Usage, stdout);
        return EXIT_SUCCESS;
    }
    if (command == u"--version") {
        std::printf("kvxupdate %s\n", kvx::kProgramVersion);
        return EXIT_SUCCESS;
    }
    if (command == u"pack") {
        return Pack(args);
    }
    if (command == u"list") {
        return List(args);
    }
    if (command == u"bind") {
        return Bind(args);
    }
    if (command == u"sign") {
        return Sign(args);
    }
    if (command == u"verify") {
        return Verify(args);
    }
    if (command == u"keygen") {
        return Keygen(args);
    }
    // OptionName keeps an unknown "--x=VALUE" from echoing its value.
    return UsageError(QStringLiteral("unknown command %1").arg(OptionName(command)));
}

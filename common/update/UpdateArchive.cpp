/*
 * Reads, checks, unpacks and writes a simple update archive made of back-to-back entries. Each
 * entry is a length byte with a folder, a length byte with a name, then two little-endian 32-bit
 * sizes (unpacked, packed) and zlib data. Unpacking takes three passes in order: ReadEntries walks
 * every header and skips the data, every path and the declared total are checked, and only then
 * does each file get written through TUnpackedFile, with a single file-system sync after the last
 * one. Writing goes through QSaveFile and writes each header with a placeholder packed size, which
 * is then filled in once DeflateFile has packed the file.
 */
#include "update/UpdateArchive.h"

#include "base/FileAccess.h"
#include "platform/OutsideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <zlib.h>

#include <filesystem>
#include <limits>
#include <system_error>

namespace kvx {

namespace {

// The buffer size for both reading and writing zlib data, and the most that is asked of a single
// read or inflate call.
constexpr qint64 Chunk = 64 * 1024;
// Each field's length is stored in one byte, so a folder or name can hold at most 255 bytes.
constexpr int MaxFieldBytes = 255;

// One entry as it stands in the file; the data are read only when unpacking.
struct TRawEntry {
    QByteArray Folder;
    QByteArray Name;
    qint32 UnpackedSize = 0;
    qint32 PackedSize = 0;
    // The archive offset just past the header, where InflateEntry seeks before reading.
    qint64 DataOffset = 0;
};

QString DecodeField(const QByteArray& bytes) {
    // Stateless: a field ending inside a multi-byte sequence is an error, not a sequence to be continued.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        // Any field that is not valid UTF-8 is taken as Latin-1, so decoding always yields text
        // and never fails.
        return QString::fromLatin1(bytes);
    }
    return text;
}

bool IsSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

QString EntryLabel(std::size_t index) {
    // Entries are counted from 1 in messages; index 0 reads "entry 1".
    return QStringLiteral("entry %1").arg(index + 1);
}

bool ReadExact(QFile& file, qint64 size, QByteArray& bytes) {
    bytes = file.read(size);
    return bytes.size() == size;
}

// Builds the value from the last byte down. For example, bytes 10 27 00 00 give 0x2710, which is
// 10000. A top bit of 1 comes out negative, and ReadEntries rejects that.
qint32 LittleEndian32(const QByteArray& bytes) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes[i]);
    }
    return static_cast<qint32>(value);
}

QByteArray LittleEndian32Bytes(qint32 value) {
    QByteArray bytes(4, '\0');
    auto bits = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    return bytes;
}

// Reads every entry's header and skips its data; fails on the first entry that does not fit in the file.
bool ReadEntries(QFile& file, std::vector<TRawEntry>& entries, QString& error) {
    entries.clear();
    const qint64 size = file.size();
    while (file.pos() < size) {
        const QString label = EntryLabel(entries.size());
        TRawEntry entry;
        QByteArray length;
        QByteArray sizes;
        // The header fields are read in order; any short read, such as a length byte promising
        // more than the file has left, stops the walk here.
        if (!ReadExact(file, 1, length) || !ReadExact(file, static_cast<quint8>(length[0]), entry.Folder) ||
            !ReadExact(file, 1, length) || !ReadExact(file, static_cast<quint8>(length[0]), entry.Name) ||
            !ReadExact(file, 8, sizes)) {
            error = label + QStringLiteral(": the archive ends inside the entry's header");
            return false;
        }
        entry.UnpackedSize = LittleEndian32(sizes.left(4));
        entry.PackedSize = LittleEndian32(sizes.mid(4));
        if (entry.UnpackedSize < 0 || entry.PackedSize < 0) {
            error = label + QStringLiteral(": negative size");
            return false;
        }
        entry.DataOffset = file.pos();
        // Compared against the bytes remaining rather than by adding to the offset, so a large
        // size cannot overflow the sum.
        if (entry.PackedSize > size - entry.DataOffset) {
            error = label + QStringLiteral(": the archive ends inside the entry's data");
            return false;
        }
        if (!file.seek(entry.DataOffset + entry.PackedSize)) {
            error = label + QStringLiteral(": cannot read the archive");
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// The entry's place below the extraction folder as "/"-separated components, or why it has none. The
// name is joined to the folder the way the format joins them, so a separator inside the name counts too.
bool SafeRelativePath(const QString& folder, const QString& name, QString& relative, QString& reason) {
    // These checks run on each field separately, because a separator at the start of the folder or
    // of the name would each make the joined path absolute.
    for (const QString* field : {&folder, &name}) {
        if (field->contains(QChar(u'\0'))) {
            reason = QStringLiteral("holds a NUL character");
            return false;
        }
        // A drive ("C:") or, on some systems, a stream of another file.
        if (field->contains(u':')) {
            reason = QStringLiteral("holds a drive letter or a ':'");
            return false;
        }
        if (!field->isEmpty() && IsSeparator(field->front())) {
            reason = QStringLiteral("is an absolute path");
            return false;
        }
    }
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList nameParts = name.split(separators);
    // Only the name's last part must be a real file name. For example, "sub/" or "sub/.." has
    // none, while "a/b.txt" puts b.txt in folder a.
    if (nameParts.back().isEmpty() || nameParts.back() == u"." || nameParts.back() == u"..") {
        reason = QStringLiteral("has no file name");
        return false;
    }
    QStringList components;
    // Either separator splits the path, and empty or "." parts are dropped. For example, folder
    // "data\\sub" with name "a.txt" gives "data/sub/a.txt", and an empty folder with "a.txt" gives
    // "a.txt".
    for (const QString& part : (folder + u'/' + name).split(separators)) {
        if (part == u"..") {
            reason = QStringLiteral("holds \"..\"");
            return false;
        }
        if (!part.isEmpty() && part != u".") {
            components.push_back(part);
        }
    }
    relative = components.join(u'/');
    return true;
}

// Creates the folders of `relative` (without its last component) below `root`, one by one, refusing
// any that is a link: a link left in the folder must not carry a file elsewhere.
bool MakeFolders(const QString& root, const QString& relative, QString& reason) {
    QStringList components = relative.split(u'/');
    // The last component is the file itself, which TUnpackedFile creates.
    components.removeLast();
    QString path = root;
    for (const QString& component : components) {
        path += u'/' + component;
        const QFileInfo info(path);
        if (info.isSymLink()) {
            reason = QStringLiteral("goes through a link");
            return false;
        }
        // An existing non-folder at the path fails, and so does a missing folder that cannot be
        // made. Only one level is created per step, so each level is checked for a link first.
        if (info.exists() ? !info.isDir() : !QDir().mkdir(path)) {
            reason = QStringLiteral("cannot create the folder %1").arg(path);
            return false;
        }
    }
    return true;
}

class TInflater {
public:
    // inflateEnd is called only when initialisation succeeded; Ready reports whether it did.
    TInflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~TInflater() {
        if (m_ready) {
            inflateEnd(&m_stream);
        }
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
    bool Ready() const { return m_ready; }
    z_stream& Stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

// Inflates the entry's data into `out`. Output beyond the declared size is never produced: the inflater
// is given room for at most one byte more than is still expected, which is enough to notice the excess.
bool InflateEntry(QFile& archive, const TRawEntry& entry, QIODevice& out, QString& reason) {
    TInflater inflater;
    if (!inflater.Ready() || !archive.seek(entry.DataOffset)) {
        reason = QStringLiteral("cannot start unpacking");
        return false;
    }
    z_stream& stream = inflater.Stream();
    QByteArray input(Chunk, Qt::Uninitialized);
    QByteArray output(Chunk, Qt::Uninitialized);
    qint64 inputLeft = entry.PackedSize;
    qint64 produced = 0;
    for (;;) {
        // New input is read only when the previous chunk is used up, and never past PackedSize.
        if (stream.avail_in == 0 && inputLeft > 0) {
            const qint64 read = archive.read(input.data(), std::min(Chunk, inputLeft));
            if (read <= 0) {
                reason = QStringLiteral("cannot read the archive");
                return false;
            }
            inputLeft -= read;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(read);
        }
        // For example, with 100 bytes declared and none produced, the room is 101. Once all 100
        // are out, the room is 1, so inflate can still report the stream's end, or write a byte
        // that proves an excess.
        const qint64 room = std::min(Chunk, qint64(entry.UnpackedSize) - produced + 1);
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            // Z_BUF_ERROR means inflate could make no progress. With this loop, that happens when
            // the packed input is used up before the stream ended.
            reason = result == Z_BUF_ERROR ? QStringLiteral("the packed data end before the file does")
                                           : QStringLiteral("the packed data are damaged");
            return false;
        }
        const qint64 written = room - stream.avail_out;
        produced += written;
        if (produced > entry.UnpackedSize) {
            reason = QStringLiteral("unpacks to more than its declared %1 bytes").arg(entry.UnpackedSize);
            return false;
        }
        // Output is written chunk by chunk, so a failing entry may leave a partial temporary file,
        // which TUnpackedFile removes.
        if (out.write(output.constData(), written) != written) {
            reason = QStringLiteral("cannot write the file: %1").arg(out.errorString());
            return false;
        }
        if (result == Z_STREAM_END) {
            break;
        }
    }
    // Packed bytes left unused after the stream's end make the entry fail, just like a short
    // stream does.
    if (stream.avail_in != 0 || inputLeft != 0) {
        reason = QStringLiteral("the packed data go on after the file's end");
        return false;
    }
    if (produced != entry.UnpackedSize) {
        reason = QStringLiteral("unpacks to %1 bytes instead of its declared %2")
                     .arg(produced)
                     .arg(entry.UnpackedSize);
        return false;
    }
    return true;
}

bool OpenArchive(const QString& archive, QFile& file, QString& error) {
    QString reason;
    if (!OpenInputFile(archive, file, reason)) {
        error = QStringLiteral("cannot open %1: %2").arg(archive, reason);
        return false;
    }
    return true;
}

// A new file beside `target` for its content, renamed over it once complete. Not synced on its own: the
// archive's files are synced together after the last one, which costs one wait instead of one per file.
class TUnpackedFile {
public:
    explicit TUnpackedFile(const QString& target) : target_(target) {}
    ~TUnpackedFile() {
        if (!temporary_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(temporary_, ignored);
        }
    }
    TUnpackedFile(const TUnpackedFile&) = delete;
    TUnpackedFile& operator=(const TUnpackedFile&) = delete;

    bool Open(QString& reason) {
        TOpenFile output;
        // CreateSiblingFile returns an empty string on success and fills in temporary_; any text
        // it returns is the refusal reason shown to the user.
        const std::string refused = CreateSiblingFile(FileSystemPath(target_), temporary_, output);
        if (!refused.empty() ||
            !file_.open(output.Descriptor(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            reason = QStringLiteral("cannot create the file: %1").arg(QString::fromLocal8Bit(refused));
            return false;
        }
        output.Release();
        return true;
    }
    QIODevice& Device() { return file_; }
    bool Commit(QString& reason) {
        // Buffered data are flushed and any write error is checked before the close, since the
        // rename would otherwise publish an incomplete file.
        const bool written = file_.flush() && file_.error() == QFileDevice::NoError;
        file_.close();
        std::error_code error;
        if (written) {
            std::filesystem::rename(temporary_, FileSystemPath(target_), error);
        }
        if (!written || error) {
            reason = QStringLiteral("cannot write the file");
            return false;
        }
        // Cleared only after the rename, so that the destructor removes the temporary file on
        // every failing path but leaves the renamed target alone.
        temporary_.clear();
        return true;
    }

private:
    QString target_;
    std::filesystem::path temporary_;
    QFile file_;
};

class TDeflater {
public:
    // Deflation uses the best compression level.
    TDeflater() { m_ready = deflateInit(&m_stream, Z_BEST_COMPRESSION) == Z_OK; }
    ~TDeflater() {
        if (m_ready) {
            deflateEnd(&m_stream);
        }
    }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
    bool Ready() const { return m_ready; }
    z_stream& Stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

// Deflates the whole source into `out`; `packed` gets the number of bytes written, `unpacked` the
// number read, which stops one byte beyond `expected` (a file that grows while it is read).
bool DeflateFile(QFile& source, qint64 expected, QIODevice& out, qint64& unpacked, qint64& packed,
                 QString& reason) {
    TDeflater deflater;
    if (!deflater.Ready()) {
        reason = QStringLiteral("cannot start packing");
        return false;
    }
    z_stream& stream = deflater.Stream();
    QByteArray input(Chunk, Qt::Uninitialized);
    QByteArray output(Chunk, Qt::Uninitialized);
    unpacked = 0;
    packed = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        int flush = Z_NO_FLUSH;
        if (stream.avail_in == 0) {
            // The request never passes expected + 1 bytes in total. For example, with expected 10
            // and 11 bytes read, the next request is 0, which reads nothing and ends the stream.
            // The caller then sees 11 ≠ 10.
            const qint64 read = source.read(input.data(), std::min(Chunk, expected + 1 - unpacked));
            if (read < 0) {
                reason = QStringLiteral("a read failed");
                return false;
            }
            unpacked += read;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(read);
            // A read of 0 means the source is done, and Z_FINISH is passed until deflate returns
            // Z_STREAM_END.
            flush = read == 0 ? Z_FINISH : Z_NO_FLUSH;
        }
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = static_cast<uInt>(Chunk);
            result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR) {
                reason = QStringLiteral("packing failed");
                return false;
            }
            const qint64 written = Chunk - stream.avail_out;
            if (out.write(output.constData(), written) != written) {
                reason = QStringLiteral("cannot write the archive");
                return false;
            }
            packed += written;
        } while (stream.avail_out == 0);
    }
    return true;
}

} // namespace

QString TUpdateArchiveEntry::Path() const {
    QString folder = Folder;
    folder.replace(u'\\', u'/');
    // An empty folder or one already ending in a separator gets no extra "/". For example, "a\\b"
    // with "c" gives "a/b/c".
    if (folder.isEmpty() || folder.endsWith(u'/')) {
        return folder + Name;
    }
    return folder + u'/' + Name;
}

bool IsUpdateArchiveName(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".Z"), Qt::CaseInsensitive);
}

bool ListUpdateArchive(const QString& archive, std::vector<TUpdateArchiveEntry>& entries, QString& error) {
    entries.clear();
    error.clear();
    QFile file;
    // The file is closed when `file` goes out of scope, whether listing succeeds or not.
    return OpenArchive(archive, file, error) && ListUpdateArchive(file, entries, error);
}

bool ListUpdateArchive(QFile& file, std::vector<TUpdateArchiveEntry>& entries, QString& error) {
    entries.clear();
    error.clear();
    std::vector<TRawEntry> raw;
    if (!file.seek(0) || !ReadEntries(file, raw, error)) {
        if (error.isEmpty()) {
            // A failed seek leaves `error` empty, so a generic message is set; ReadEntries always
            // sets its own.
            error = QStringLiteral("cannot read %1").arg(file.fileName());
        }
        return false;
    }
    for (const TRawEntry& entry : raw) {
        entries.push_back(
            {DecodeField(entry.Folder), DecodeField(entry.Name), entry.UnpackedSize, entry.PackedSize});
    }
    return true;
}

bool UnpackUpdateArchive(const QString& archive, const QString& folder, QString& error, qint64 maxTotalSize) {
    error.clear();
    QFile file;
    return OpenArchive(archive, file, error) && UnpackUpdateArchive(file, folder, error, maxTotalSize);
}

bool UnpackUpdateArchive(QFile& file, const QString& folder, QString& error, qint64 maxTotalSize) {
    error.clear();
    std::vector<TRawEntry> raw;
    if (!file.seek(0) || !ReadEntries(file, raw, error)) {
        if (error.isEmpty()) {
            error = QStringLiteral("cannot read %1").arg(file.fileName());
        }
        return false;
    }
    // Every entry is judged before the first file is written.
    std::vector<QString> relatives;
    qint64 total = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        QString relative;
        QString reason;
        if (!SafeRelativePath(DecodeField(raw[i].Folder), DecodeField(raw[i].Name), relative, reason)) {
            error = EntryLabel(i) + QStringLiteral(": its folder or name ") + reason;
            return false;
        }
        // The total is the sum of the declared sizes. This bounds what is written, because
        // InflateEntry refuses to produce more than each entry declares.
        total += raw[i].UnpackedSize;
        if (total > maxTotalSize) {
            error = QStringLiteral("the archive unpacks to more than %1 bytes").arg(maxTotalSize);
            return false;
        }
        relatives.push_back(relative);
    }
    // The root is made absolute and cleaned so that the prefix test on each cleaned target
    // compares like with like.
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QDir().mkpath(root)) {
        error = QStringLiteral("cannot create the folder %1").arg(root);
        return false;
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const QString target = QDir::cleanPath(root + u'/' + relatives[i]);
        QString reason;
        // The trailing "/" keeps a sibling such as "root2" from passing as inside "root".
        if (!target.startsWith(root + u'/')) {
            reason = QStringLiteral("lands outside the extraction folder");
        } else if (MakeFolders(root, relatives[i], reason)) {
            // Checked after the folders exist, so a link already at the file's own place is
            // refused rather than replaced by the rename.
            if (QFileInfo(target).isSymLink()) {
                reason = QStringLiteral("would replace a link");
            } else {
                // Removed by its destructor when not committed.
                TUnpackedFile out(target);
                if (out.Open(reason) && InflateEntry(file, raw[i], out.Device(), reason) &&
                    out.Commit(reason)) {
                    continue;
                }
            }
        }
        error = EntryLabel(i) + QStringLiteral(" (%1): ").arg(relatives[i]) + reason;
        return false;
    }
    // One sync covers every committed file; an empty archive writes nothing and skips the sync.
    if (!raw.empty() && !SyncFileSystem(FileSystemPath(root))) {
        error = QStringLiteral("the unpacked files cannot be written to the disk");
        return false;
    }
    return true;
}

bool WriteUpdateArchive(const QString& archive, const std::vector<std::pair<QString, QString>>& files,
                        QString& error) {
    error.clear();
    if (const QString refused = OutputRefusal(archive); !refused.isEmpty()) {
        error = QStringLiteral("cannot write %1: %2").arg(archive, refused);
        return false;
    }
    QSaveFile out(archive);
    if (!out.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot create %1: %2").arg(archive, out.errorString());
        return false;
    }
    for (const auto& [folderGiven, source] : files) {
        QString folder = folderGiven;
        // Folders are stored with backslashes, the separator the archive's entries use.
        folder.replace(u'/', u'\\');
        const QString name = QFileInfo(source).fileName();
        QString relative;
        QString reason;
        // On unpacking a backslash separates folders, so such a name would land somewhere else.
        if (name.contains(u'\\')) {
            error = QStringLiteral("the name of %1 holds a \"\\\"").arg(source);
            return false;
        }
        if (!SafeRelativePath(folder, name, relative, reason)) {
            error = QStringLiteral("%1 in folder \"%2\": the path ").arg(source, folderGiven) + reason;
            return false;
        }
        const QByteArray folderBytes = folder.toUtf8();
        const QByteArray nameBytes = name.toUtf8();
        // Measured in UTF-8 bytes, not characters, because the single length byte counts bytes.
        if (folderBytes.size() > MaxFieldBytes || nameBytes.size() > MaxFieldBytes) {
            error = QStringLiteral("%1: folder or name longer than %2 bytes").arg(source).arg(MaxFieldBytes);
            return false;
        }
        QFile input;
        if (!OpenInputFile(source, input, reason)) {
            error = QStringLiteral("cannot open %1: %2").arg(source, reason);
            return false;
        }
        const qint64 size = input.size();
        // The unpacked size must fit the signed 32-bit field, since ReadEntries rejects negative
        // sizes.
        if (size > std::numeric_limits<qint32>::max()) {
            error = QStringLiteral("%1 is larger than 2 GiB").arg(source);
            return false;
        }
        QByteArray header;
        header += char(folderBytes.size());
        header += folderBytes;
        header += char(nameBytes.size());
        header += nameBytes;
        header += LittleEndian32Bytes(static_cast<qint32>(size));
        // The offset of the packed-size field. It is taken before the placeholder is added, so it
        // points at those four bytes.
        const qint64 packedSizeAt = out.pos() + header.size();
        header += LittleEndian32Bytes(0); // the packed size, filled in once known
        qint64 unpacked = 0;
        qint64 packed = 0;
        if (out.write(header) != header.size() || !DeflateFile(input, size, out, unpacked, packed, reason)) {
            error = reason.isEmpty() ? QStringLiteral("cannot write %1").arg(archive) : reason;
            return false;
        }
        // DeflateFile reads up to one byte past `size`, so a file that shrank or grew while being
        // packed is caught here.
        if (unpacked != size) {
            error = QStringLiteral("%1 changed while it was packed").arg(source);
            return false;
        }
        if (packed > std::numeric_limits<qint32>::max()) {
            error = QStringLiteral("%1 packs to more than 2 GiB").arg(source);
            return false;
        }
        const qint64 end = out.pos();
        // The packed size is patched in place and the position restored, so the next entry's
        // header follows this entry's data.
        if (!out.seek(packedSizeAt) || out.write(LittleEndian32Bytes(static_cast<qint32>(packed))) != 4 ||
            !out.seek(end)) {
            error = QStringLiteral("cannot write %1").arg(archive);
            return false;
        }
    }
    // Only a committed QSaveFile replaces the archive; each earlier return leaves the file
    // uncommitted, and QSaveFile discards it.
    if (!out.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(archive, out.errorString());
        return false;
    }
    return true;
}

} // namespace kvx

// Unpacking an update archive of many small entries, as a catalogue update with its pictures brings:
// 10,000 and 100,000 entries of 64 bytes each. One iteration each (the larger takes long enough alone);
// each unpacks into a fresh folder, the archive stays.
//   build/bin/kvx_bench_update

#include "update/UpdateArchive.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

using namespace kvx;

namespace {

// Four bytes, lowest first, of the value's two's-complement bits; for example 64 gives 0x40 0x00
// 0x00 0x00. Each record stores both of its sizes this way.
QByteArray LittleEndian(qint32 value) {
    QByteArray bytes;
    auto bits = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i, bits >>= 8)
        bytes += static_cast<char>(bits & 0xFF);
    return bytes;
}

// Entries "Images/<n>.png" of 64 bytes each, in ten folders.
bool WriteArchive(const QString& file, int entries) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < entries; ++i) {
        // The entry number, padded on the left with dots to exactly 64 bytes; for example entry 7
        // gives 63 dots and then "7".
        const QByteArray content = QByteArray::number(i).rightJustified(64, '.');
        // compressBound gives the worst-case size that compress2 may need, and compress2 lowers
        // packedSize to the count it actually wrote.
        QByteArray packed(static_cast<qsizetype>(compressBound(content.size())), '\0');
        uLongf packedSize = static_cast<uLongf>(packed.size());
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(content.constData()), content.size(), 9) != Z_OK)
            return false;
        packed.resize(static_cast<qsizetype>(packedSize));
        // Backslash separators and ten folders: entry i goes into folder i % 10, so entry 1234
        // becomes "Images\4\1234.png".
        const QByteArray folder = "Images\\" + QByteArray::number(i % 10);
        const QByteArray name = QByteArray::number(i) + ".png";
        // One record is a folder length byte, the folder, a name length byte, the name, the
        // unpacked size, the packed size and then the zlib stream. Here folders are 8 bytes and
        // names at most 9, so one byte holds each length.
        const QByteArray entry = char(folder.size()) + folder + char(name.size()) + name +
                                 LittleEndian(static_cast<qint32>(content.size())) +
                                 LittleEndian(static_cast<qint32>(packed.size())) + packed;
        if (out.write(entry) != entry.size())
            return false;
    }
    return out.flush();
}

void BM_UnpackManySmallEntries(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("Pictures.Z"));
    if (!folder.isValid() || !WriteArchive(archive, entries)) {
        state.SkipWithError("cannot write the archive");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        // A new target in each iteration, so every unpack starts from an empty folder, while the
        // archive is written only once before the loop.
        const QString target = folder.filePath(QStringLiteral("unpacked-%1").arg(++run));
        QString error;
        if (!UnpackUpdateArchive(archive, target, error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        // Removing the unpacked tree is kept out of the measured time.
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_UnpackManySmallEntries)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

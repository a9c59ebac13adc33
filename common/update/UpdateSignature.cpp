#include "update/UpdateSignature.h"

#include "platform/OutsideFiles.h"

#include <QFile>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <optional>

namespace kvx {

namespace {

// Files are hashed in pieces of this size.
constexpr qint64 ReadChunk = 64 * 1024;

bool SodiumReady() {
    // Safe to call any number of times; it only fails when the system has no source of randomness.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The bytes that `text` encodes when it is exactly `size` bytes of base64, nothing otherwise.
std::optional<QByteArray> DecodeBase64(const QByteArray& text, qsizetype size) {
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        trimmed, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size) {
        return std::nullopt;
    }
    return std::move(decoded.decoded);
}

// Wipes a copy of the secret key when it goes out of scope, whatever way the function ends.
class TWipedBytes {
public:
    explicit TWipedBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    ~TWipedBytes() { sodium_memzero(m_bytes.data(), static_cast<size_t>(m_bytes.size())); }
    TWipedBytes(const TWipedBytes&) = delete;
    TWipedBytes& operator=(const TWipedBytes&) = delete;
    const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(m_bytes.constData()); }

private:
    QByteArray m_bytes;
};

// Feeds the file's content into the hash state; false with the reason when it is no regular file or
// cannot be read to its end. Never reads more than the file held when it was opened, and one byte to
// notice that it grew meanwhile, which fails too.
bool HashFile(const QString& file, crypto_sign_state& state, QString& reason) {
    QFile input;
    if (!OpenInputFile(file, input, reason)) {
        return false;
    }
    const qint64 size = input.size();
    qint64 total = 0;
    QByteArray chunk(ReadChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = input.read(chunk.data(), std::min(ReadChunk, size + 1 - total));
        if (read < 0) {
            reason = QStringLiteral("a read failed");
            return false;
        }
        total += read;
        if (total > size || (read == 0 && total != size)) {
            reason = QStringLiteral("it changed while it was read");
            return false;
        }
        if (read == 0) {
            return true;
        }
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                           static_cast<unsigned long long>(read));
    }
}

bool VerifyState(crypto_sign_state& state, const QByteArray& signature, const QByteArray& publicKey) {
    return crypto_sign_final_verify(&state, reinterpret_cast<const unsigned char*>(signature.constData()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace

bool VerifyFileSignature(const QString& file, const QByteArray& signatureText,
                         const QByteArray& publicKeyText) {
    const std::optional<QByteArray> signature = DecodeBase64(signatureText, crypto_sign_BYTES);
    const std::optional<QByteArray> publicKey = DecodeBase64(publicKeyText, crypto_sign_PUBLICKEYBYTES);
    if (!SodiumReady() || !signature || !publicKey) {
        return false;
    }
    crypto_sign_state state;
    crypto_sign_init(&state);
    QString reason;
    return HashFile(file, state, reason) && VerifyState(state, *signature, *publicKey);
}

bool VerifyDataSignature(const QByteArray& data, const QByteArray& signatureText,
                         const QByteArray& publicKeyText) {
    const std::optional<QByteArray> signature = DecodeBase64(signatureText, crypto_sign_BYTES);
    const std::optional<QByteArray> publicKey = DecodeBase64(publicKeyText, crypto_sign_PUBLICKEYBYTES);
    if (!SodiumReady() || !signature || !publicKey) {
        return false;
    }
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(data.constData()),
                       static_cast<unsigned long long>(data.size()));
    return VerifyState(state, *signature, *publicKey);
}

QByteArray SignFile(const QString& file, const QByteArray& secretKeyText, QString& error) {
    error.clear();
    if (!SodiumReady()) {
        error = QStringLiteral("the signing library cannot be initialised");
        return {};
    }
    std::optional<QByteArray> decoded = DecodeBase64(secretKeyText, crypto_sign_SECRETKEYBYTES);
    if (!decoded) {
        error = QStringLiteral("the secret key is not %1 bytes of base64").arg(crypto_sign_SECRETKEYBYTES);
        return {};
    }
    const TWipedBytes secretKey(std::move(*decoded));
    // A secret key is seed and public key; a damaged or mixed-up key file would sign with a key whose
    // public half nobody holds, so the halves must belong together.
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> derivedPublic{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> derivedSecret{};
    crypto_sign_seed_keypair(derivedPublic.data(), derivedSecret.data(), secretKey.Data());
    sodium_memzero(derivedSecret.data(), derivedSecret.size());
    if (sodium_memcmp(derivedPublic.data(), secretKey.Data() + crypto_sign_SEEDBYTES, derivedPublic.size()) !=
        0) {
        error = QStringLiteral("the secret key is damaged: its two halves do not belong together");
        return {};
    }
    crypto_sign_state state;
    crypto_sign_init(&state);
    QString reason;
    if (!HashFile(file, state, reason)) {
        error = QStringLiteral("cannot read %1: %2").arg(file, reason);
        return {};
    }
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    if (crypto_sign_final_create(&state, signature.data(), nullptr, secretKey.Data()) != 0) {
        error = QStringLiteral("signing failed");
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(signature.data()), signature.size()).toBase64();
}

bool GenerateSigningKeyPair(QByteArray& publicKeyText, QByteArray& secretKeyText) {
    if (!SodiumReady()) {
        return false;
    }
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    crypto_sign_keypair(publicKey.data(), secretKey.data());
    publicKeyText = QByteArray(reinterpret_cast<const char*>(publicKey.data()), publicKey.size()).toBase64();
    secretKeyText = QByteArray(reinterpret_cast<const char*>(secretKey.data()), secretKey.size()).toBase64();
    sodium_memzero(secretKey.data(), secretKey.size());
    return true;
}

} // namespace kvx

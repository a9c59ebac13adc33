/*
 * Covers signing and verifying update files with key pairs passed as base64 text. SignFile signs
 * the bytes of a file with a secret key and returns the signature as base64, or an empty array and
 * an error text. VerifyFileSignature checks a signature against a file's bytes and
 * VerifyDataSignature against bytes in memory. Each case edits copies of the content, the
 * signature or the public key, and both verify forms must give the same answer.
 */
#include "UpdateTestSupport.h"

#include "update/UpdateSignature.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kvx;
using namespace kvx::test;

namespace {

class UpdateSignatureTest : public ::testing::Test {
protected:
    // Two independent pairs give each case a well-formed key that is simply the wrong one.
    void SetUp() override {
        ASSERT_TRUE(GenerateSigningKeyPair(m_public, m_secret));
        ASSERT_TRUE(GenerateSigningKeyPair(m_otherPublic, m_otherSecret));
    }
    QString File(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QByteArray m_public, m_secret, m_otherPublic, m_otherSecret;
};

// How a case changes the signed content, its signature or the public key before verifying.
struct VerifyCase {
    const char* Name;
    // Change edits copies by reference; the loop puts the edited content in a file as well.
    std::function<void(QByteArray& content, QByteArray& signature, QByteArray& publicKey)> Change;
    bool Verifies;
};

TEST_F(UpdateSignatureTest, FileAndDataVerifyOnlyTheSignedContentWithTheRightKey) {
    const QByteArray original = "[MAIN]\r\nProgramVersion=4.1.2\r\n";
    WriteBytes(File("VersionControl.txt"), original);
    QString error;
    const QByteArray signature = SignFile(File("VersionControl.txt"), m_secret, error);
    ASSERT_FALSE(signature.isEmpty()) << error.toStdString();

    const QByteArray otherPublic = m_otherPublic;
    const std::vector<VerifyCase> cases = {
        {"as signed", [](auto&, auto&, auto&) {}, true},
        {"blanks and line ends around signature and key",
         [](auto&, auto& s, auto& k) {
             // Blanks and line ends around the signature and the key are ignored when verifying.
             s = " \t" + s + "\r\n";
             k = "\n" + k + "  \n";
         },
         true},
        {"wrong public key", [&](auto&, auto&, auto& k) { k = otherPublic; }, false},
        {"one byte changed", [](auto& c, auto&, auto&) { c[6] = 'X'; }, false},
        {"one byte more", [](auto& c, auto&, auto&) { c += ' '; }, false},
        {"cut short", [](auto& c, auto&, auto&) { c.chop(1); }, false},
        {"signature missing", [](auto&, auto& s, auto&) { s.clear(); }, false},
        {"signature not base64", [](auto&, auto& s, auto&) { s = "this is not a signature!"; }, false},
        {"signature one byte short",
         [](auto&, auto& s, auto&) { s = QByteArray::fromBase64(s).chopped(1).toBase64(); }, false},
        {"signature bit flipped",
         [](auto&, auto& s, auto&) {
             QByteArray raw = QByteArray::fromBase64(s);
             // Decoding first keeps the signature valid base64 of the right length, so only the
             // flipped low bit of byte 10 differs.
             raw[10] = static_cast<char>(raw[10] ^ 1);
             s = raw.toBase64();
         },
         false},
        {"public key garbage", [](auto&, auto&, auto& k) { k = "AAAA"; }, false},
        {"public key empty", [](auto&, auto&, auto& k) { k.clear(); }, false},
    };
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray content = original;
        QByteArray sig = signature;
        QByteArray key = m_public;
        c.Change(content, sig, key);
        WriteBytes(File("checked.txt"), content);
        // File and data verification are checked with the same inputs and must agree.
        EXPECT_EQ(VerifyFileSignature(File("checked.txt"), sig, key), c.Verifies);
        EXPECT_EQ(VerifyDataSignature(content, sig, key), c.Verifies);
    }
    // A missing file never verifies.
    EXPECT_FALSE(VerifyFileSignature(File("missing.txt"), signature, m_public));
}

TEST_F(UpdateSignatureTest, LargeFileIsSignedInPiecesAndEveryByteCounts) {
    // 300 KiB plus 17 bytes ends in a short last piece; the values i * 7 % 251 repeat only every
    // 251 bytes, so a piece read twice or skipped would change the data seen.
    QByteArray content(300 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 7 % 251);
    }
    WriteBytes(File("big.Z"), content);
    QString error;
    const QByteArray signature = SignFile(File("big.Z"), m_secret, error);
    ASSERT_FALSE(signature.isEmpty()) << error.toStdString();
    EXPECT_TRUE(VerifyDataSignature(content, signature, m_public));
    // Flipping the very last byte shows that the final short piece is signed too.
    content[content.size() - 1] = static_cast<char>(content[content.size() - 1] ^ 1);
    WriteBytes(File("big.Z"), content);
    EXPECT_FALSE(VerifyFileSignature(File("big.Z"), signature, m_public));
}

TEST_F(UpdateSignatureTest, SigningRefusesWhatIsNotAWholeSecretKey) {
    WriteBytes(File("a.Z"), "archive");
    // The secret key's second half is its public key; put another one there.
    QByteArray mixed = QByteArray::fromBase64(m_secret);
    // The decoded secret key is 64 bytes; the 32 from offset 32 are replaced by the other pair's
    // public key.
    mixed.replace(32, 32, QByteArray::fromBase64(m_otherPublic));
    const std::vector<std::pair<const char*, QByteArray>> keys = {
        {"empty", ""},
        {"not base64", "not a key at all!"},
        {"public key instead", m_public},
        {"halves of two keys", mixed.toBase64()},
    };
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_TRUE(SignFile(File("a.Z"), key, error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
        if (!key.isEmpty()) {
            // The error text must not contain the key it was given.
            EXPECT_FALSE(error.toUtf8().contains(key));
        }
    }
    QString error;
    // A file that cannot be read gives no signature and an error.
    EXPECT_TRUE(SignFile(File("missing.Z"), m_secret, error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(UpdateSignatureTest, FixtureKeyPairBelongsTogether) {
    // The stored fixture keys must sign and verify with each other, and a freshly generated public
    // key must reject that signature.
    const QByteArray secret = ReadBytes(KVX_UPDATE_FIXTURES "/test-signing.key");
    const QByteArray publicKey = ReadBytes(KVX_UPDATE_FIXTURES "/test-signing.pub");
    WriteBytes(File("a.Z"), "archive");
    QString error;
    const QByteArray signature = SignFile(File("a.Z"), secret, error);
    ASSERT_FALSE(signature.isEmpty()) << error.toStdString();
    EXPECT_TRUE(VerifyFileSignature(File("a.Z"), signature, publicKey));
    EXPECT_FALSE(VerifyFileSignature(File("a.Z"), signature, m_public));
}

} // namespace

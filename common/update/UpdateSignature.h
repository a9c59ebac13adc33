#pragma once
// The maker signs every update file (the version-control file and each archive) with Ed25519; the
// program trusts a downloaded file only when its detached signature verifies against the maker's
// public key. Keys and signatures travel as base64 text; blanks and line ends around them are ignored.
// The signature is Ed25519ph (the pre-hashed variant) so that a large archive is verified while it is
// read in pieces, never loaded whole.

#include <QByteArray>
#include <QString>

namespace kvx {

// True only when `signatureText` is a well-formed signature of the file's content by the holder of the
// secret half of `publicKeyText`. A missing file or one that is no regular file (a pipe, a device), an
// empty or malformed signature or key: false.
bool VerifyFileSignature(const QString& file, const QByteArray& signatureText,
                         const QByteArray& publicKeyText);
// The same for bytes already in memory; a file and its bytes verify alike.
bool VerifyDataSignature(const QByteArray& data, const QByteArray& signatureText,
                         const QByteArray& publicKeyText);

// The base64 signature of the file's content, empty with `error` set when the key is not a secret key
// or the file is no regular file or cannot be read. `error` never holds any part of the key.
QByteArray SignFile(const QString& file, const QByteArray& secretKeyText, QString& error);

// A new key pair: the public key (32 bytes) and the secret key (64 bytes: seed and public key), each as
// base64 text without a line end.
bool GenerateSigningKeyPair(QByteArray& publicKeyText, QByteArray& secretKeyText);

} // namespace kvx

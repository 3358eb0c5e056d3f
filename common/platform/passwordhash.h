#pragma once

#include <QByteArray>
#include <QString>

namespace Dovrak::PasswordHash {

// Users' passwords are never stored as typed: `fPassword` holds a salted PBKDF2-HMAC-SHA256 hash in
// the form "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>". An empty `fPassword` means
// "no password".

inline constexpr int DefaultIterations = 100000;
inline const QString Scheme = QStringLiteral("pbkdf2-sha256");

// The stored form of `password` with a fresh random salt; an empty password gives an empty text.
QString hashPassword(const QString &password, int iterations = DefaultIterations);

// Whether the typed `password` matches the stored value. An empty stored value matches only the
// empty password; a stored value that is not in our form matches nothing.
bool verifyPassword(const QString &password, const QString &stored);

// PBKDF2 with HMAC-SHA256 (RFC 8018), `length` bytes of derived key.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

} // namespace Dovrak::PasswordHash

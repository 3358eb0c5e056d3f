/*
 * Turns a typed password into a salted, self-describing text and checks a typed password against
 * such a text. Both directions run the same key derivation; checking takes the salt, the iteration
 * count and the key length from the stored text, so values made with other counts still verify.
 */
#include "common/platform/passwordhash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace Dovrak::PasswordHash {

static constexpr int SaltLength = 16;
static constexpr int KeyLength = 32;
// Refuses absurd stored iteration counts, which would hang the login.
static constexpr int MaxIterations = 10'000'000;

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    // Each block yields 32 bytes and numbering starts at 1: a length of 32 takes one pass, 40
    // takes two.
    for (quint32 block = 1; key.size() < length; ++block) {
        QByteArray blockIndex(4, '\0');
        // The block number goes in as four bytes, highest first; another order would change every
        // derived key.
        blockIndex[0] = char(block >> 24);
        blockIndex[1] = char(block >> 16);
        blockIndex[2] = char(block >> 8);
        blockIndex[3] = char(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(blockIndex);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the first MAC above already counts as one iteration. reset() drops
        // the data but keeps the password as key.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t.at(j) ^ u.at(j));
        }
        key.append(t);
    }
    // Cuts the surplus of the last block, such as 64 bytes down to 40.
    return key.left(length);
}

QString hashPassword(const QString &password, int iterations)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(SaltLength, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, KeyLength);
    // Base64 has no '$', so the text splits back into exactly four parts. A count above
    // MaxIterations would be refused by verifyPassword.
    return Scheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
        + QString::fromLatin1(key.toBase64());
}

// Compares in time independent of where the first difference lies.
static bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

bool verifyPassword(const QString &password, const QString &stored)
{
    // Must come before the split: an empty text has one part and would be refused.
    if (stored.isEmpty())
        return password.isEmpty();
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return false;
    bool numeric = false;
    const int iterations = parts.at(1).toInt(&numeric);
    if (!numeric || iterations < 1 || iterations > MaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    // With an empty hash, zero bytes would be derived and any password would match.
    if (salt.isEmpty() || expected.isEmpty())
        return false;
    return sameBytes(pbkdf2Sha256(password.toUtf8(), salt, iterations, int(expected.size())), expected);
}

} // namespace Dovrak::PasswordHash

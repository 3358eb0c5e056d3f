/*
 * Pins down password storage from the raw key derivation up to the text that is saved. The first
 * test compares pbkdf2Sha256 with fixed results. The others pass text from hashPassword to
 * verifyPassword, which gets only the password and that text, so the scheme and iteration count
 * travel inside it. An empty text stands for no password, and damaged text must match nothing.
 */
#include "common/platform/passwordhash.h"

#include <gtest/gtest.h>

using namespace Dovrak::PasswordHash;

// Published PBKDF2-HMAC-SHA256 test vectors.
TEST(PasswordHash, DerivesTheKnownVectors)
{
    struct Case
    {
        QByteArray password;
        QByteArray salt;
        int iterations;
        // Bytes of key wanted, half the digits in hex. SHA-256 gives 32 per block, so the 40-byte
        // case needs a second block, cut to its first 8 bytes.
        int length;
        QByteArray hex;
    };
    const Case cases[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), c.hex) << c.iterations;
}

TEST(PasswordHash, StoredFormVerifiesOnlyTheSamePassword)
{
    const QString stored = hashPassword(QStringLiteral("仓库2024"), 1000);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("仓库2024"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("仓库2025"), stored));
    EXPECT_FALSE(verifyPassword(QString(), stored));
    // A fresh salt for every hash.
    EXPECT_NE(stored, hashPassword(QStringLiteral("仓库2024"), 1000));
}

TEST(PasswordHash, EmptyStoredValueMeansNoPassword)
{
    EXPECT_TRUE(hashPassword(QString()).isEmpty());
    EXPECT_TRUE(verifyPassword(QString(), QString()));
    EXPECT_FALSE(verifyPassword(QStringLiteral("x"), QString()));
}

TEST(PasswordHash, ForeignOrDamagedStoredValuesMatchNothing)
{
    const QString good = hashPassword(QStringLiteral("abc"), 10);
    QString badScheme = good;
    // Count, salt and key stay those of a real hash of abc, so only the scheme name can cause the
    // refusal.
    badScheme.replace(QStringLiteral("sha256"), QStringLiteral("sha1"));
    const QString cases[] = {
        QStringLiteral("abc"), // a password stored as typed is never compared as text
        badScheme,
        QStringLiteral("pbkdf2-sha256$0$c2FsdA==$AAAA"),
        QStringLiteral("pbkdf2-sha256$x$c2FsdA==$AAAA"),
        QStringLiteral("pbkdf2-sha256$99999999999$c2FsdA==$AAAA"),
        QStringLiteral("pbkdf2-sha256$10$$AAAA"),
        QStringLiteral("pbkdf2-sha256$10$c2FsdA=="),
    };
    for (const QString &stored : cases)
        EXPECT_FALSE(verifyPassword(QStringLiteral("abc"), stored)) << stored.toStdString();
}

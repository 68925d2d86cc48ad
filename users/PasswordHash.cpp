/*
 * Turns passwords into self-describing Argon2id text and checks typed passwords against it. The
 * person variants put a letter-case rule on top of hashPassword and verifyPassword, which do the
 * work through libsodium once initialise has run.
 */
#include "users/PasswordHash.h"

#include "platform/text/Exception.h"

#include <sodium.h>

namespace qiv::users {

namespace {

void initialise()
{
    // sodium_init is safe to repeat; it fails only when the system offers no randomness.
    static const bool ready = sodium_init() >= 0;
    // The result is kept for the life of the process, so after one failure each later call raises
    // as well.
    if (!ready)
        throw Exception(QStringLiteral("密码库无法初始化，不能处理口令。"));
}

QString lowerAsciiLetters(QString text)
{
    // Shifts only A to Z, so "A" (65) becomes "a" (97) while "Ä" stays as it is.
    for (QChar &c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return text;
}

} // namespace

QString hashPassword(const QString &password)
{
    initialise();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Exception(QStringLiteral("内存不足，无法计算口令的散列值。"));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    // Checked before initialise, so a value that is no hash gives false even when the library
    // cannot start.
    if (!isPasswordHash(hash))
        return false;
    initialise();
    const QByteArray stored = hash.toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

QString hashPersonPassword(const QString &password)
{
    return hashPassword(lowerAsciiLetters(password));
}

PersonPasswordCheck verifyPersonPassword(const QString &hash, const QString &password)
{
    const QString lowered = lowerAsciiLetters(password);
    if (verifyPassword(hash, lowered))
        return PersonPasswordCheck::Right;
    // Without capitals the typed password was just tried as it is.
    if (lowered != password && verifyPassword(hash, password))
        return PersonPasswordCheck::RightByAnOlderHash;
    return PersonPasswordCheck::Wrong;
}

bool isPasswordHash(const QString &stored)
{
    // The size must stay below the limit because crypto_pwhash_STRBYTES counts the terminating
    // zero.
    return stored.startsWith(QLatin1String("$argon2id$")) && stored.size() < int(crypto_pwhash_STRBYTES);
}

} // namespace qiv::users

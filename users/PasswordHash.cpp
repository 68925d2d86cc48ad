#include "users/PasswordHash.h"

#include "platform/text/Exception.h"

#include <sodium.h>

namespace qiv::users {

namespace {

void initialise()
{
    // sodium_init is safe to repeat; it fails only when the system offers no randomness.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Exception(QStringLiteral("密码库无法初始化，不能处理口令。"));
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
    if (!isPasswordHash(hash))
        return false;
    initialise();
    const QByteArray stored = hash.toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) && stored.size() < int(crypto_pwhash_STRBYTES);
}

} // namespace qiv::users

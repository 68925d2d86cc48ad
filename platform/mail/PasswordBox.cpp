#include "platform/mail/PasswordBox.h"

#include "platform/mail/EMailError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiv::mail {

namespace {

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw EMailError(QStringLiteral("系统没有可用的随机数来源，无法加密邮件帐户的密码。"));
}

} // namespace

PasswordBox::PasswordBox(QString keyFile) : m_keyFile(std::move(keyFile)) {}

const QByteArray &PasswordBox::key() const
{
    if (!m_key.isEmpty())
        return m_key;
    ensureSodium();
    const QByteArray path = QFile::encodeName(m_keyFile);
    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    // O_EXCL: two programs starting at once never both write a key.
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
        const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size();
        ::close(fd);
        if (!written)
            throw EMailError(QStringLiteral("无法写入密码密钥文件“%1”。").arg(m_keyFile));
    } else {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw EMailError(QStringLiteral("无法打开密码密钥文件“%1”。").arg(m_keyFile));
        struct stat st {};
        const bool stated = ::fstat(fd, &st) == 0;
        const ssize_t got = ::read(fd, key.data(), size_t(key.size()));
        char extra = 0;
        const ssize_t more = ::read(fd, &extra, 1);
        ::close(fd);
        if (!stated || (st.st_mode & 077) != 0)
            throw EMailError(QStringLiteral("密码密钥文件“%1”可被他人读取，已拒绝使用（权限应为 0600）。").arg(m_keyFile));
        if (got != key.size() || more != 0)
            throw EMailError(QStringLiteral("密码密钥文件“%1”已损坏。").arg(m_keyFile));
    }
    m_key = key;
    return m_key;
}

QString PasswordBox::seal(const QString &password) const
{
    const QByteArray &k = key();
    const QByteArray plain = password.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()), nonce, reinterpret_cast<const unsigned char *>(k.constData()));
    return QString::fromLatin1(out.toBase64());
}

QString PasswordBox::open(const QString &sealed) const
{
    const QByteArray bytes = QByteArray::fromBase64(sealed.toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (bytes.size() < overhead)
        return {};
    const QByteArray &k = key();
    QByteArray plain(bytes.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(bytes.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(bytes.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(k.constData())) != 0)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace qiv::mail

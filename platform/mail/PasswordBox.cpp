#include "platform/mail/PasswordBox.h"

#include "platform/mail/EMailError.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstring>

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

namespace {

// Writes a new key to path, which must not exist yet (O_EXCL, and no link is followed); false when
// it exists.
bool createKeyFile(const QString &keyFile, const QByteArray &path, QByteArray &key)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw EMailError(QStringLiteral("无法建立密码密钥文件“%1”：%2").arg(keyFile, QString::fromLocal8Bit(std::strerror(errno))));
    }
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(path.constData());
        throw EMailError(QStringLiteral("无法写入密码密钥文件“%1”。").arg(keyFile));
    }
    return true;
}

// Reads the key at path; false when the file holds no key (empty, cut short or too long). A link, a
// file that is no plain file, belongs to another account or can be read by others is refused.
bool readKeyFile(const QString &keyFile, QByteArray &key)
{
    // Opened without waiting: a FIFO put in the key's place would stop the program for good.
    qiv::text::RegularFile file(keyFile, qiv::text::RegularFile::Links::Refuse);
    if (file.failure() == qiv::text::RegularFile::Failure::Link)
        throw EMailError(QStringLiteral("密码密钥文件“%1”是一个符号链接，已拒绝使用。请删除它，程序会重新建立密钥文件。").arg(keyFile));
    if (file.failure() == qiv::text::RegularFile::Failure::Open)
        throw EMailError(QStringLiteral("无法打开密码密钥文件“%1”。").arg(keyFile));
    if (!file.isOpen() || file.ownerId() != uint(::geteuid()))
        throw EMailError(QStringLiteral("密码密钥文件“%1”不是本帐户的普通文件，已拒绝使用。").arg(keyFile));
    if ((file.permissions() & 077) != 0)
        throw EMailError(QStringLiteral("密码密钥文件“%1”可被他人读取，已拒绝使用（权限应为 0600）。").arg(keyFile));
    // A longer file holds no key either.
    const std::optional<QByteArray> bytes = file.readAll(key.size());
    if (!bytes || bytes->size() != key.size())
        return false;
    key = *bytes;
    return true;
}

// Puts a new key in place of a file that holds none. The passwords sealed with the lost key cannot
// be opened any more: their accounts ask for them again.
void replaceKeyFile(const QString &keyFile, const QByteArray &path)
{
    const QByteArray fresh = path + ".new-" + QByteArray::number(qint64(::getpid()));
    ::unlink(fresh.constData());
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    if (!createKeyFile(keyFile, fresh, key) || ::rename(fresh.constData(), path.constData()) != 0) {
        ::unlink(fresh.constData());
        throw EMailError(QStringLiteral("密码密钥文件“%1”已损坏，也无法重新建立。").arg(keyFile));
    }
}

} // namespace

const QByteArray &PasswordBox::key() const
{
    if (!m_key.isEmpty())
        return m_key;
    ensureSodium();
    const QByteArray path = QFile::encodeName(m_keyFile);
    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    // O_EXCL: two programs starting at once never both write a key; a key put in place of a damaged
    // file is read back, so that both use whichever came last.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (createKeyFile(m_keyFile, path, key) || readKeyFile(m_keyFile, key)) {
            m_key = key;
            return m_key;
        }
        replaceKeyFile(m_keyFile, path);
    }
    throw EMailError(QStringLiteral("密码密钥文件“%1”已损坏。").arg(m_keyFile));
}

namespace {

// Sealed texts that carry their place begin with this.
constexpr QLatin1StringView placedSeal("2:");

// The place as a fixed-size digest, sealed in front of the password.
QByteArray placeDigest(const QByteArray &place)
{
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()),
                       reinterpret_cast<const unsigned char *>(place.constData()), quint64(place.size()), nullptr, 0);
    return digest;
}

// The bytes in a box, empty (and false) when the key does not open it.
bool openBox(const QByteArray &bytes, const QByteArray &key, QByteArray &plain)
{
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (bytes.size() < overhead)
        return false;
    plain = QByteArray(bytes.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(bytes.constData());
    return crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                      quint64(bytes.size() - crypto_secretbox_NONCEBYTES), nonce,
                                      reinterpret_cast<const unsigned char *>(key.constData()))
        == 0;
}

} // namespace

QString PasswordBox::seal(const QString &password, const QByteArray &place) const
{
    const QByteArray &k = key();
    const QByteArray plain = placeDigest(place) + password.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()), nonce, reinterpret_cast<const unsigned char *>(k.constData()));
    return QString(placedSeal) + QString::fromLatin1(out.toBase64());
}

PasswordBox::Opened PasswordBox::open(const QString &sealed, const QByteArray &place) const
{
    Opened opened;
    const bool placed = sealed.startsWith(placedSeal);
    const QByteArray bytes = QByteArray::fromBase64(sealed.mid(placed ? placedSeal.size() : 0).toLatin1());
    QByteArray plain;
    if (!openBox(bytes, key(), plain))
        return opened;
    if (!placed) {
        // Sealed before passwords had their place: where it was meant to go is unknown.
        opened.state = Opened::OtherPlace;
        return opened;
    }
    const QByteArray digest = placeDigest(place);
    if (plain.size() < digest.size())
        return opened;
    if (sodium_memcmp(plain.constData(), digest.constData(), size_t(digest.size())) != 0) {
        opened.state = Opened::OtherPlace;
        return opened;
    }
    opened.state = Opened::Password;
    opened.password = QString::fromUtf8(plain.mid(digest.size()));
    return opened;
}

} // namespace qiv::mail

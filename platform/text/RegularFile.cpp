#include "platform/text/RegularFile.h"

#include "platform/text/Codec.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiv::text {

namespace {

int openNoWait(const QString &fileName, int flags)
{
    for (;;) {
        const int fd = ::open(QFile::encodeName(fileName).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(std::min<qint64>(left, 1 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

QString notPlainText(mode_t mode)
{
    return S_ISDIR(mode) ? QStringLiteral("它是一个文件夹") : QStringLiteral("它不是普通文件（是管道、设备或套接字）");
}

QString linkText()
{
    return QStringLiteral("它是一个符号链接");
}

QString secondNameText()
{
    return QStringLiteral("它还是别的文件的链接");
}

// A plain file with one name opened for writing (flags) without following a link or waiting on a
// FIFO; -1 and why otherwise.
int openOneNamedPlainFile(const QString &fileName, int flags, QString &why)
{
    const int fd = openNoWait(fileName, flags | O_NOFOLLOW);
    if (fd < 0) {
        // A FIFO nobody reads answers ENXIO to a writer that does not wait.
        why = errno == ELOOP ? linkText() : errno == ENXIO ? notPlainText(S_IFIFO) : fileErrorText(errno);
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        const int error = errno;
        const mode_t mode = info.st_mode;
        ::close(fd);
        why = mode == 0 ? fileErrorText(error) : S_ISREG(mode) ? secondNameText() : notPlainText(mode);
        return -1;
    }
    return fd;
}

// What stands at a name about to be written, looked at without following a link: nothing, a plain
// file with no other name (whose mode and group the new file takes), or something refused.
struct Standing
{
    bool there = false;
    mode_t mode = 0;
    gid_t group = 0;
    QString refused;
};

Standing standingAt(const QByteArray &name)
{
    Standing standing;
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0) {
        if (errno != ENOENT)
            standing.refused = fileErrorText(errno);
        return standing;
    }
    standing.there = true;
    standing.mode = info.st_mode & 07777;
    standing.group = info.st_gid;
    if (S_ISLNK(info.st_mode))
        standing.refused = linkText();
    else if (!S_ISREG(info.st_mode))
        standing.refused = notPlainText(info.st_mode);
    else if (info.st_nlink != 1)
        standing.refused = secondNameText();
    return standing;
}

} // namespace

RegularFile::RegularFile(const QString &fileName, Links links)
{
    if (fileName.isEmpty()) {
        fail(Failure::Open, ENOENT);
        return;
    }
    // A name that is no plain file is not even opened: opening a device can act on it (a tape
    // rewinds). Then the file opened, without waiting, is asked again what it is: the name could
    // be another file by the time it is opened.
    struct stat named = {};
    const QByteArray encoded = QFile::encodeName(fileName);
    if ((links == Links::Refuse ? ::lstat(encoded.constData(), &named) : ::stat(encoded.constData(), &named)) == 0
        && !S_ISREG(named.st_mode)) {
        m_mode = uint(named.st_mode);
        fail(S_ISLNK(named.st_mode) ? Failure::Link : Failure::NotRegular);
        return;
    }
    const int fd = openNoWait(fileName, O_RDONLY | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        fail(errno == ELOOP && links == Links::Refuse ? Failure::Link : Failure::Open, errno);
        return;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        fail(Failure::Open, error);
        return;
    }
    m_owner = uint(info.st_uid);
    m_mode = uint(info.st_mode);
    m_size = qint64(info.st_size);
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(Failure::NotRegular);
        return;
    }
    m_fd = fd;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RegularFile::fail(Failure failure, int error)
{
    m_failure = failure;
    m_error = error;
}

QString RegularFile::errorString() const
{
    switch (m_failure) {
    case Failure::None:
        return QString();
    case Failure::Link:
        return linkText();
    case Failure::NotRegular:
        return notPlainText(mode_t(m_mode));
    case Failure::TooLarge:
        return QStringLiteral("文件太大（最多%1 MB）").arg((m_limit + 1024 * 1024 - 1) / (1024 * 1024));
    case Failure::Open:
    case Failure::Read:
        break;
    }
    return fileErrorText(m_error);
}

std::optional<QByteArray> RegularFile::readAll(qint64 maxSize)
{
    if (m_fd < 0)
        return std::nullopt;
    m_limit = maxSize;
    if (m_size > maxSize) {
        fail(Failure::TooLarge);
        return std::nullopt;
    }
    if (::lseek(m_fd, 0, SEEK_SET) < 0) {
        fail(Failure::Read, errno);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(m_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(Failure::Read, errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + n > maxSize) {
            fail(Failure::TooLarge);
            return std::nullopt;
        }
        bytes.append(buffer, qsizetype(n));
    }
    return bytes;
}

int RegularFile::release()
{
    const int fd = m_fd;
    m_fd = -1;
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<QByteArray> readRegularFile(const QString &fileName, qint64 maxSize, QString *reason)
{
    if (fileName.startsWith(QLatin1String(":/"))) {
        QFile resource(fileName);
        if (resource.open(QIODevice::ReadOnly) && resource.size() <= maxSize)
            return resource.readAll();
        if (reason)
            *reason = resource.exists() ? QStringLiteral("文件太大") : fileErrorText(ENOENT);
        return std::nullopt;
    }
    RegularFile file(fileName);
    std::optional<QByteArray> bytes = file.readAll(maxSize);
    if (!bytes && reason)
        *reason = file.errorString();
    return bytes;
}

NewFile writeNewFile(const QString &fileName, const QByteArray &bytes, bool replace, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return NewFile::Failed;
    };
    // O_EXCL never follows a link, not even one that points nowhere.
    int fd = openNoWait(fileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    const bool created = fd >= 0;
    if (!created) {
        if (errno != EEXIST)
            return failed(fileErrorText(errno));
        if (!replace)
            return NewFile::Exists;
        QString why;
        fd = openOneNamedPlainFile(fileName, O_WRONLY, why);
        if (fd < 0)
            return failed(why);
        if (::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            return failed(fileErrorText(error));
        }
    }
    const bool written = writeAll(fd, bytes);
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return NewFile::Written;
    // A half-written file of our own making is not left to look like the attachment.
    if (created)
        ::unlink(QFile::encodeName(fileName).constData());
    return failed(fileErrorText(written ? errno : error));
}

std::optional<QString> readTextFile(const QString &fileName, QString *reason, qint64 maxSize)
{
    const std::optional<QByteArray> bytes = readRegularFile(fileName, maxSize, reason);
    if (!bytes)
        return std::nullopt;
    return fileText(*bytes);
}

NewFile saveWholeFile(const QString &fileName, const QByteArray &bytes, bool replace, QString *reason, NewFileAccess access)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return NewFile::Failed;
    };
    if (fileName.isEmpty())
        return failed(fileErrorText(ENOENT));
    const QByteArray name = QFile::encodeName(fileName);
    const Standing standing = standingAt(name);
    if (standing.there && !replace)
        return NewFile::Exists;
    if (!standing.refused.isEmpty())
        return failed(standing.refused);
    // A file this account may not write is not replaced either, though the folder would let it.
    if (standing.there && ::euidaccess(name.constData(), W_OK) != 0)
        return failed(fileErrorText(errno));
    const QByteArray temporary = QFile::encodeName(QFileInfo(fileName).absolutePath())
                                 + "/.qiv-save-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    const int fd = openNoWait(QFile::decodeName(temporary), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd < 0)
        return failed(fileErrorText(errno));
    if (standing.there) {
        // The group first: a change of group can clear the set-group bit the mode then sets again.
        // A group the writer is no member of stays his own.
        (void)!::fchown(fd, uid_t(-1), standing.group);
        ::fchmod(fd, standing.mode);
    } else if (access == NewFileAccess::Owner) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    written = ::close(fd) == 0 && written;
    if (written) {
        // Renaming replaces the name itself, never what a link put there meanwhile points at; a
        // name that was free must still be free.
        const int moved = standing.there ? ::rename(temporary.constData(), name.constData())
                                         : ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE);
        if (moved == 0)
            return NewFile::Written;
        error = errno;
    } else if (error == 0) {
        error = errno;
    }
    ::unlink(temporary.constData());
    if (error == EEXIST && !standing.there) {
        if (!replace)
            return NewFile::Exists;
        return failed(QStringLiteral("保存时另有一个文件占了这个名字"));
    }
    return failed(fileErrorText(error));
}

int openPlainFileForWriting(const QString &fileName, bool create, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return -1;
    };
    if (fileName.isEmpty())
        return failed(fileErrorText(ENOENT));
    // A device is not even opened: opening one can act on it.
    const Standing standing = standingAt(QFile::encodeName(fileName));
    if (!standing.refused.isEmpty())
        return failed(standing.refused);
    QString why;
    const int fd = openOneNamedPlainFile(fileName, O_RDWR | (create ? O_CREAT : 0), why);
    if (fd < 0)
        return failed(why);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

QString fileErrorText(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case EACCES:
    case EPERM: return QStringLiteral("没有访问权限");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case ENOSPC: return QStringLiteral("磁盘空间不足");
    case EDQUOT: return QStringLiteral("超出了磁盘配额");
    case EROFS: return QStringLiteral("文件系统是只读的");
    case EISDIR: return QStringLiteral("它是一个文件夹");
    case ENOTDIR: return QStringLiteral("路径中有一部分不是文件夹");
    case ELOOP: return QStringLiteral("它是一个符号链接");
    case EEXIST: return QStringLiteral("文件已经存在");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件已达系统允许的上限");
    case EFBIG: return QStringLiteral("文件太大");
    case ENXIO:
    case ENODEV: return QStringLiteral("它不是普通文件（是管道、设备或套接字）");
    case ETXTBSY:
    case EBUSY: return QStringLiteral("文件正被使用");
    case EIO: return QStringLiteral("读写磁盘时出错");
    case EINVAL: return QStringLiteral("文件名无效");
    default: return QStringLiteral("系统错误（错误号%1）").arg(error);
    }
}

} // namespace qiv::text

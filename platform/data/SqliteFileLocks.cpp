#include "platform/data/SqliteFileLocks.h"

#include <sqlite3.h>

#include <QtCore/QFile>

#include <cerrno>
#include <cstring>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiv::data {

namespace {

using OpenCall = int (*)(const char *, int, int);
using CloseCall = int (*)(int);
using FcntlCall = int (*)(int, int, ...);
using ReadlinkCall = ssize_t (*)(const char *, char *, size_t);

OpenCall systemOpen = nullptr;
CloseCall systemClose = nullptr;
FcntlCall systemFcntl = nullptr;
ReadlinkCall systemReadlink = nullptr;

// One per file (device and inode) that SQLite has open in this process: the descriptor its locks
// are taken on, and how many of SQLite's own descriptors of the file are open. The lock
// descriptor is closed with SQLite's last one, when SQLite holds no lock on the file any more (it
// keeps a descriptor open while a lock of the file is held). A file whose lock descriptor was
// made for a descriptor SQLite opened before the keeper was installed keeps it to the end.
// Whether the file's locks can be kept apart is decided once, at its first lock, on a descriptor
// of the file itself: where they cannot (no descriptor left, a file system without such locks),
// every lock of the file fails until SQLite has closed it, so that no lock is ever taken on the
// process-wide road, where closing any descriptor drops it and a lock taken there while another
// of the same file went to the kept descriptor is never given back.
struct LockedFile
{
    int lockFd = -1;
    int opened = 0;
    bool counted = true;
    bool decided = false;
    int refusal = 0; // the system's error that kept the lock descriptor from being had
};

using FileId = std::pair<dev_t, ino_t>;

std::mutex &filesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<FileId, LockedFile> &files()
{
    static std::map<FileId, LockedFile> map;
    return map;
}

bool fileId(int fd, FileId &id)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// Every file SQLite opens is opened without following a link and without waiting for a FIFO's
// partner, and only a plain file with one name (or the folder SQLite syncs) is kept: a name
// another account swapped for a link, a device or a second name of its own file after the
// database was checked is never written through.
int keptOpen(const char *path, int flags, int mode)
{
    const int fd = systemOpen(path, flags | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !((S_ISREG(st.st_mode) && st.st_nlink <= 1) || S_ISDIR(st.st_mode))) {
            systemClose(fd);
            errno = EACCES;
            return -1;
        }
        if (!(flags & O_NONBLOCK))
            systemFcntl(fd, F_SETFL, systemFcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    FileId id;
    if (fd >= 0 && fileId(fd, id)) {
        const std::lock_guard lock(filesMutex());
        ++files()[id].opened;
    }
    return fd;
}

int keptClose(int fd)
{
    FileId id;
    const bool known = fileId(fd, id);
    const int rc = systemClose(fd);
    if (known) {
        const std::lock_guard lock(filesMutex());
        const auto it = files().find(id);
        if (it != files().end() && it->second.counted && --it->second.opened <= 0) {
            if (it->second.lockFd >= 0)
                systemClose(it->second.lockFd);
            files().erase(it);
        }
    }
    return rc;
}

// A descriptor of the file that takes open-file-description locks: a second open of the same
// file (whatever its name is now), never inherited by a program this one starts. -1, with the
// system's error in refusal, where it cannot be had.
int openLockDescriptor(int fd, int &refusal)
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    int lockFd = systemOpen(self, O_RDWR | O_CLOEXEC, 0);
    if (lockFd < 0 && errno != EMFILE && errno != ENFILE)
        lockFd = systemOpen(self, O_RDONLY | O_CLOEXEC, 0);
    if (lockFd < 0) {
        refusal = errno;
        return -1;
    }
    // Asked on the file itself: its file system may offer no such locks.
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    if (systemFcntl(lockFd, F_OFD_GETLK, &probe) != 0) {
        refusal = errno;
        systemClose(lockFd);
        return -1;
    }
    return lockFd;
}

// The descriptor the file's locks go to; -1 with errno set where the file's locks cannot be kept.
int lockDescriptor(int fd)
{
    FileId id;
    if (!fileId(fd, id))
        return -1;
    const std::lock_guard lock(filesMutex());
    LockedFile &file = files()[id];
    if (file.opened <= 0)
        file.counted = false;
    if (!file.decided) {
        file.decided = true;
        file.lockFd = openLockDescriptor(fd, file.refusal);
    }
    if (file.lockFd < 0)
        errno = ENOLCK;
    return file.lockFd;
}

int keptFcntl(int fd, int command, ...)
{
    va_list args;
    va_start(args, command);
    if (command == F_SETLK || command == F_SETLKW || command == F_GETLK) {
        auto *request = va_arg(args, struct flock *);
        va_end(args);
        const int lockFd = lockDescriptor(fd);
        if (lockFd < 0)
            return -1;
        struct flock kept = *request;
        kept.l_pid = 0; // open-file-description locks ask for it
        const int ofdCommand = command == F_GETLK ? F_OFD_GETLK : command == F_SETLKW ? F_OFD_SETLKW : F_OFD_SETLK;
        const int rc = systemFcntl(lockFd, ofdCommand, &kept);
        if (rc == 0 && command == F_GETLK)
            *request = kept;
        return rc;
    }
    // SQLite's other calls: F_GETFD and F_GETFL take nothing, F_SETFD and F_SETFL an int.
    if (command == F_GETFD || command == F_GETFL) {
        va_end(args);
        return systemFcntl(fd, command);
    }
    const int value = va_arg(args, int);
    va_end(args);
    return systemFcntl(fd, command, value);
}

// SQLite follows the links in a database's name itself before it opens the file. A link that
// stands for a folder on the way is followed; one in the place of the file itself (or one that
// points nowhere, where SQLite would make a new database) is not: the database is opened from
// the file itself only.
ssize_t keptReadlink(const char *path, char *buffer, size_t size)
{
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) {
        errno = ELOOP;
        return -1;
    }
    return systemReadlink(path, buffer, size);
}

bool install()
{
    sqlite3_vfs *vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall)
        return false;
    systemOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
    systemClose = reinterpret_cast<CloseCall>(vfs->xGetSystemCall(vfs, "close"));
    systemFcntl = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
    if (!systemOpen || !systemClose || !systemFcntl)
        return false;
    // The unix VFSs share one table of system calls, so every SQLite file of the process is served.
    vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&keptOpen));
    vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&keptClose));
    vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&keptFcntl));
    systemReadlink = reinterpret_cast<ReadlinkCall>(vfs->xGetSystemCall(vfs, "readlink"));
    if (systemReadlink)
        vfs->xSetSystemCall(vfs, "readlink", reinterpret_cast<sqlite3_syscall_ptr>(&keptReadlink));
    return true;
}

QString refusalText(int error)
{
    switch (error) {
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件已达系统允许的上限");
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
    case ENOLCK:
        return QStringLiteral("文件所在的文件系统不支持单独的文件锁");
    default:
        return QStringLiteral("系统错误：%1").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

bool keepSqliteFileLocks()
{
    static const bool kept = install();
    return kept;
}

QString sqliteFileLocksProblem(const QString &path)
{
    if (!keepSqliteFileLocks())
        return QStringLiteral("无法接管数据库的文件锁");
    for (const QString &name : {path, path + QStringLiteral("-shm")}) {
        struct stat st {};
        if (::stat(QFile::encodeName(name).constData(), &st) != 0)
            continue;
        const std::lock_guard lock(filesMutex());
        const auto it = files().find({st.st_dev, st.st_ino});
        if (it != files().end() && it->second.decided && it->second.lockFd < 0)
            return refusalText(it->second.refusal);
    }
    return QString();
}

} // namespace qiv::data

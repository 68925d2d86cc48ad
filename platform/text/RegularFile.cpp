#include "platform/text/RegularFile.h"

#include "platform/text/Codec.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QMutex>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace qiv::text {

namespace {

int openNoWait(int folder, const QByteArray &name, int flags)
{
    for (;;) {
        const int fd = ::openat(folder, name.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

// The folders held open (HeldFolder), by their cleaned absolute names.
struct HeldEntry
{
    quint64 id;
    QString path;
    int fd;
};

struct HeldFolders
{
    QMutex mutex;
    std::vector<HeldEntry> entries;
    quint64 lastId = 0;
};

HeldFolders &heldFolders()
{
    static HeldFolders folders;
    return folders;
}

// Set where the kernel has no openat2 (or a test asks for the walk).
std::atomic<bool> walkOnly{false};

QString absoluteName(const QString &fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

// A descriptor of its own (the caller closes it) of the nearest held folder that cleanName lies
// beneath, and the rest of the name below it (empty for the held folder itself); -1 when it lies
// beneath none.
int heldFolderOf(const QString &cleanName, QByteArray &rest)
{
    HeldFolders &held = heldFolders();
    QMutexLocker lock(&held.mutex);
    const HeldEntry *nearest = nullptr;
    for (const HeldEntry &entry : held.entries) {
        const qsizetype length = entry.path.size();
        const bool beneath = cleanName == entry.path
                             || (cleanName.size() > length + 1 && cleanName.startsWith(entry.path)
                                 && (cleanName.at(length) == QLatin1Char('/') || entry.path == QLatin1String("/")));
        if (beneath && (!nearest || length > nearest->path.size()))
            nearest = &entry;
    }
    if (!nearest)
        return -1;
    const qsizetype skip = nearest->path == QLatin1String("/") ? 1 : nearest->path.size() + 1;
    rest = QFile::encodeName(cleanName.mid(skip));
    return ::fcntl(nearest->fd, F_DUPFD_CLOEXEC, 0);
}

// The folder named by the last component of a name whose folder is open, judged by the descriptor
// it opens (a link is one, -1 with ELOOP; anything else that is no folder, ENOTDIR).
int openFolderNoFollow(int folder, const QByteArray &name)
{
    const int fd = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        return fd;
    const int error = info.st_mode == 0 ? errno : S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
    ::close(fd);
    errno = error;
    return -1;
}

// The folder path (components without "..") beneath the folder base, opened O_PATH with no link in
// any component; -1 with errno otherwise (ELOOP for a link).
int openFolderBeneath(int base, const QByteArray &path)
{
    if (!walkOnly.load(std::memory_order_relaxed)) {
        open_how how = {};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        for (;;) {
            const long fd = ::syscall(SYS_openat2, base, path.constData(), &how, sizeof how);
            if (fd >= 0)
                return int(fd);
            if (errno == EINTR || errno == EAGAIN)
                continue;
            if (errno != ENOSYS)
                return -1;
            break;
        }
        walkOnly = true;
    }
    // The same, one component at a time.
    int at = base;
    int owned = -1;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        int fd = -1;
        int error = EXDEV;
        if (part != "..") {
            fd = openFolderNoFollow(at, part);
            error = errno;
        }
        if (owned >= 0)
            ::close(owned);
        if (fd < 0) {
            errno = error;
            return -1;
        }
        owned = at = fd;
    }
    return owned >= 0 ? owned : ::fcntl(base, F_DUPFD_CLOEXEC, 0);
}

// The folder a name lies in, open (O_PATH) for the *at calls on its last component, so that what
// is looked at, written and renamed is in one folder whatever is renamed meanwhile. Beneath a held
// folder it is reached with no link in any component; elsewhere by the name as given (the user
// chose it).
struct Folder
{
    int fd = -1;
    QByteArray name;
    bool beneath = false;
    int error = 0;
    // The link another account made on the way, where the way stopped at it.
    QByteArray foreign;

    Folder() = default;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void openFolderOf(const QString &fileName, Folder &folder)
{
    QByteArray rest;
    const int base = heldFolderOf(absoluteName(fileName), rest);
    QByteArray path;
    if (base >= 0) {
        folder.beneath = true;
        const qsizetype slash = rest.lastIndexOf('/');
        folder.name = rest.mid(slash + 1);
        if (slash < 0) {
            folder.fd = base;
            return;
        }
        folder.fd = openFolderBeneath(base, rest.left(slash));
        folder.error = errno;
        ::close(base);
        return;
    }
    const QByteArray name = QFile::encodeName(fileName);
    const qsizetype slash = name.lastIndexOf('/');
    folder.name = name.mid(slash + 1);
    path = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    folder.fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    folder.error = errno;
}

QString folderLinkText()
{
    return QStringLiteral("它所在的文件夹路径中有符号链接");
}

QString foreignLinkText(const QByteArray &foreign)
{
    return QStringLiteral("它所在的路径中的“%1”是其他用户建立的符号链接").arg(QDir::toNativeSeparators(QFile::decodeName(foreign)));
}

// Why the folder of a name could not be opened.
QString folderErrorText(const Folder &folder)
{
    if (!folder.foreign.isEmpty())
        return foreignLinkText(folder.foreign);
    return folder.beneath && folder.error == ELOOP ? folderLinkText() : fileErrorText(folder.error);
}

int openChosenPath(const QByteArray &path, QByteArray &foreign);

// openFolderOf for a name a person chose, or one written beneath no held folder: its folder is
// reached only through links of the administrator's or of the program's own account (see
// openChosenPath). Beneath a held folder it is reached as any name is.
void openChosenFolderOf(const QString &fileName, Folder &folder)
{
    openFolderOf(fileName, folder);
    if (folder.beneath)
        return;
    if (folder.fd >= 0)
        ::close(folder.fd);
    const QByteArray name = QFile::encodeName(QDir::isAbsolutePath(fileName) ? fileName : QDir::currentPath() + QLatin1Char('/') + fileName);
    folder.fd = openChosenPath(name.left(name.lastIndexOf('/')), folder.foreign);
    folder.error = errno;
}

// A name that is no file's (empty, "." or "..") names a folder.
bool namesFolder(const QByteArray &name)
{
    return name.isEmpty() || name == "." || name == "..";
}

// True when why is empty, else false with why handed to the caller (when he asks for it).
bool told(const QString &why, QString *reason)
{
    if (!why.isEmpty() && reason)
        *reason = why;
    return why.isEmpty();
}

// Opens the folder of a name for a save, a folder made, moved or removed or a mode set; false,
// with why in the user's words, when there is no name or its folder cannot be reached. Beneath no
// held folder the way is a chosen path's, whoever named it (the user in a dialog, a script, the
// program): a name passes through a link another account made only to land where that account
// decided, in a colleague's home.
bool reachFolder(const QString &fileName, Folder &folder, QString &why)
{
    if (fileName.isEmpty()) {
        why = fileErrorText(ENOENT);
        return false;
    }
    openChosenFolderOf(fileName, folder);
    if (folder.fd < 0) {
        why = folderErrorText(folder);
        return false;
    }
    return true;
}

// reachFolder for a file: a name that names a folder is none.
bool reachFileFolder(const QString &fileName, Folder &folder, QString &why)
{
    if (!reachFolder(fileName, folder, why))
        return false;
    if (namesFolder(folder.name)) {
        why = fileErrorText(EISDIR);
        return false;
    }
    return true;
}

bool writeAll(int fd, const char *at, qint64 left)
{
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
int openOneNamedPlainFile(const Folder &folder, int flags, QString &why)
{
    const int fd = openNoWait(folder.fd, folder.name, flags | O_NOFOLLOW);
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

Standing standingAt(const Folder &folder)
{
    Standing standing;
    struct stat info = {};
    if (::fstatat(folder.fd, folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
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

FileStamp stampOf(const struct stat &info)
{
    FileStamp stamp;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.seconds = qint64(info.st_mtim.tv_sec);
    stamp.nanoseconds = qint64(info.st_mtim.tv_nsec);
    stamp.size = qint64(info.st_size);
    return stamp;
}

// The stamp of what stands at the name now, looked at without following a link (none when
// nothing does); false with errno when it cannot be looked at.
bool stampAt(const Folder &folder, FileStamp &stamp)
{
    struct stat info = {};
    if (::fstatat(folder.fd, folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        stamp = stampOf(info);
        return true;
    }
    stamp = FileStamp();
    return errno == ENOENT;
}

// The new file of a save as the device its writer writes into: written through a buffer, sought
// (the zip writer goes back to fill in sizes), and its first failure kept with the system's number,
// so the user is told why. The descriptor stays its opener's.
class NewFileDevice : public QIODevice
{
public:
    explicit NewFileDevice(int fd)
        : m_fd(fd)
    {
        QIODevice::open(QIODevice::WriteOnly);
    }

    // 0 while every write went in.
    int error() const { return m_error; }
    // Everything written is in the file.
    bool finish() { return flushBuffer() && m_error == 0; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return std::max(m_end, m_at + m_buffer.size()); }
    bool seek(qint64 to) override
    {
        if (!flushBuffer())
            return false;
        if (::lseek(m_fd, off_t(to), SEEK_SET) < 0) {
            keep(errno);
            return false;
        }
        m_at = to;
        return QIODevice::seek(to);
    }
    // A writer may close its device when done (a PDF writer does): what it wrote still goes in.
    void close() override
    {
        flushBuffer();
        QIODevice::close();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_error != 0)
            return -1;
        if (m_buffer.size() + size > kBufferSize && !flushBuffer())
            return -1;
        if (size >= kBufferSize) {
            if (!writeAll(m_fd, data, size)) {
                keep(errno);
                return -1;
            }
            m_at += size;
            m_end = std::max(m_end, m_at);
        } else {
            m_buffer.append(data, qsizetype(size));
        }
        return size;
    }

private:
    static constexpr qint64 kBufferSize = 256 * 1024;

    bool flushBuffer()
    {
        if (m_buffer.isEmpty() || m_error != 0)
            return m_error == 0;
        if (!writeAll(m_fd, m_buffer.constData(), m_buffer.size())) {
            keep(errno);
            return false;
        }
        m_at += m_buffer.size();
        m_end = std::max(m_end, m_at);
        m_buffer.clear();
        return true;
    }
    void keep(int error)
    {
        if (m_error == 0)
            m_error = error != 0 ? error : EIO;
    }

    int m_fd;
    int m_error = 0;
    // Where the buffer goes in the file, and the file's end.
    qint64 m_at = 0;
    qint64 m_end = 0;
    QByteArray m_buffer;
};

// The temporary file of a save: closed, and removed unless it took the name, however the save ends
// (a writer may throw).
struct TemporaryFile
{
    int folder = -1;
    QByteArray name;
    int fd = -1;
    bool kept = false;

    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!kept)
            ::unlinkat(folder, name.constData(), 0);
    }
};

} // namespace

namespace {

// The folder itself, opened (O_PATH) beneath its parent as any name is, its own name never
// followed as a link; -1 and why otherwise. The refusal of a folder held for a file the user named
// is shown with the file's name: its words then name the folder, not the file, as the link.
// The most links a chosen path passes through, as the system counts them.
constexpr int kMostLinks = 40;

// Opens the folder path that a person's choice names, one component at a time from the folder at
// (which it takes over and closes; walked names it as shown), following a link on the way only
// when the administrator or the account the program runs as made it. At a link another account
// made (a member's link in a folder the accounts share, pointing into a colleague's home) it
// stops: -1 with errno EPERM, and foreign the path up to that link. -1 with errno otherwise.
int walkChosenPath(int at, QByteArray walked, const QByteArray &path, QByteArray &foreign)
{
    if (at < 0)
        return -1;
    // The components still to walk, the next one last.
    QList<QByteArray> parts = path.split('/');
    std::reverse(parts.begin(), parts.end());
    int links = 0;
    const auto fail = [&at](int error) {
        ::close(at);
        errno = error;
        return -1;
    };
    while (!parts.isEmpty()) {
        const QByteArray part = parts.takeLast();
        if (part.isEmpty() || part == ".")
            continue;
        // Each component is judged once, by what its descriptor says: a link is opened as the
        // link, and its owner and its target are both that link's, whatever is renamed into its
        // place meanwhile.
        const int fd = ::openat(at, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        struct stat info = {};
        if (::fstat(fd, &info) != 0) {
            const int error = errno;
            ::close(fd);
            return fail(error);
        }
        if (S_ISDIR(info.st_mode)) {
            ::close(at);
            at = fd;
            walked += '/' + part;
            continue;
        }
        if (!S_ISLNK(info.st_mode)) {
            ::close(fd);
            return fail(ENOTDIR);
        }
        if (info.st_uid != 0 && info.st_uid != ::geteuid()) {
            ::close(fd);
            foreign = walked + '/' + part;
            return fail(EPERM);
        }
        if (++links > kMostLinks) {
            ::close(fd);
            return fail(ELOOP);
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(fd, "", target.data(), size_t(target.size()));
        const int error = errno;
        ::close(fd);
        if (length < 0)
            return fail(error);
        target.truncate(length);
        if (target.startsWith('/')) {
            const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (root < 0)
                return fail(errno);
            ::close(at);
            at = root;
            walked.clear();
        }
        QList<QByteArray> more = target.split('/');
        std::reverse(more.begin(), more.end());
        parts += more;
    }
    return at;
}

// walkChosenPath of an absolute path, from "/".
int openChosenPath(const QByteArray &path, QByteArray &foreign)
{
    return walkChosenPath(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), QByteArray(), path, foreign);
}

int openFolderToHold(const QString &folder, bool ofNamedFile, bool chosen, QString &why)
{
    // A folder held already (the data folder, when a save goes straight into it) is that one.
    {
        const QString name = absoluteName(folder);
        HeldFolders &held = heldFolders();
        QMutexLocker lock(&held.mutex);
        for (const HeldEntry &entry : held.entries)
            if (entry.path == name)
                return ::fcntl(entry.fd, F_DUPFD_CLOEXEC, 0);
    }
    Folder parent;
    if (chosen)
        openChosenFolderOf(folder, parent);
    else
        openFolderOf(folder, parent);
    if (parent.fd < 0) {
        why = folderErrorText(parent);
        return -1;
    }
    int fd = -1;
    int error = EISDIR;
    if (!namesFolder(parent.name)) {
        // A folder chosen by its name is reached through its own name as through the folders
        // above it: a link of the administrator's or of the user's own leads where it points.
        // Beneath a held folder no link is.
        if (chosen && !parent.beneath && QDir::isAbsolutePath(folder)) {
            const QByteArray name = QFile::encodeName(folder);
            fd = walkChosenPath(::fcntl(parent.fd, F_DUPFD_CLOEXEC, 0), name.left(name.lastIndexOf('/')), parent.name, parent.foreign);
        } else {
            fd = openFolderNoFollow(parent.fd, parent.name);
        }
        error = errno;
        if (fd < 0 && !parent.foreign.isEmpty()) {
            why = foreignLinkText(parent.foreign);
            return -1;
        }
    } else if (parent.name != "..") {
        // A name ending in "/" or "." names its parent's folder.
        fd = ::fcntl(parent.fd, F_DUPFD_CLOEXEC, 0);
        error = errno;
    }
    if (fd >= 0)
        return fd;
    const QString shown = QDir::toNativeSeparators(absoluteName(folder));
    if (error == ELOOP)
        why = ofNamedFile ? QStringLiteral("它所在的文件夹“%1”是一个符号链接").arg(shown) : linkText();
    else if (error == ENOTDIR)
        why = ofNamedFile ? QStringLiteral("它所在的“%1”不是文件夹").arg(shown) : QStringLiteral("它不是文件夹");
    else
        why = fileErrorText(error);
    return fd;
}

} // namespace

QByteArray FileStamp::bytes() const
{
    if (isNone())
        return QByteArray();
    return QByteArray::number(device) + ':' + QByteArray::number(inode) + ':' + QByteArray::number(seconds) + '.'
           + QByteArray::number(nanoseconds) + ':' + QByteArray::number(size);
}

FileStamp FileStamp::fromBytes(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split(':');
    const QList<QByteArray> time = parts.size() == 4 ? parts.at(2).split('.') : QList<QByteArray>();
    if (time.size() != 2)
        return FileStamp();
    bool ok[5] = {};
    FileStamp stamp;
    stamp.device = parts.at(0).toULongLong(&ok[0]);
    stamp.inode = parts.at(1).toULongLong(&ok[1]);
    stamp.seconds = time.at(0).toLongLong(&ok[2]);
    stamp.nanoseconds = time.at(1).toLongLong(&ok[3]);
    stamp.size = parts.at(3).toLongLong(&ok[4]);
    return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) ? stamp : FileStamp();
}

HeldFolder::HeldFolder(const QString &folder)
{
    hold(folder, false, false);
}

HeldFolder::HeldFolder(const QString &folder, const QString &refusal, bool ofNamedFile)
    : m_error(refusal)
{
    if (refusal.isEmpty())
        hold(folder, ofNamedFile, true);
}

ChosenFileFolder::ChosenFileFolder(const QString &fileName)
    : HeldFolder(QFileInfo(fileName).absolutePath(),
                 QDir::isAbsolutePath(fileName) ? QString() : QStringLiteral("文件名“%1”不是完整的路径").arg(fileName), true)
{
}

ChosenFolder::ChosenFolder(const QString &folder) : HeldFolder(QFileInfo(folder).absoluteFilePath(), QString(), false) {}

void HeldFolder::hold(const QString &folder, bool ofNamedFile, bool chosen)
{
    const int fd = openFolderToHold(folder, ofNamedFile, chosen, m_error);
    if (fd < 0)
        return;
    HeldFolders &held = heldFolders();
    QMutexLocker lock(&held.mutex);
    m_id = ++held.lastId;
    held.entries.push_back({m_id, absoluteName(folder), fd});
}

bool setWorkingFolder(const QString &folder, QString *reason)
{
    QString why;
    const int fd = openFolderToHold(QFileInfo(folder).absoluteFilePath(), false, true, why);
    if (fd < 0)
        return told(why, reason);
    // The working folder is held under the name the system gives it once entered: the name every
    // name counted from it is made whole with.
    const int previous = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QString path;
    if (::fchdir(fd) == 0)
        path = QDir::cleanPath(QDir::currentPath());
    const int error = errno;
    if (path.isEmpty() && previous >= 0)
        (void)!::fchdir(previous);
    if (previous >= 0)
        ::close(previous);
    if (path.isEmpty()) {
        ::close(fd);
        return told(fileErrorText(error != 0 ? error : ENOENT), reason);
    }
    static quint64 workingId = 0;
    HeldFolders &held = heldFolders();
    QMutexLocker lock(&held.mutex);
    const auto at = std::find_if(held.entries.begin(), held.entries.end(), [](const HeldEntry &e) { return e.id == workingId; });
    if (at != held.entries.end()) {
        ::close(at->fd);
        held.entries.erase(at);
    }
    workingId = ++held.lastId;
    held.entries.push_back({workingId, path, fd});
    return true;
}

HeldFolder::~HeldFolder()
{
    if (m_id == 0)
        return;
    HeldFolders &held = heldFolders();
    QMutexLocker lock(&held.mutex);
    const auto at = std::find_if(held.entries.begin(), held.entries.end(), [this](const HeldEntry &e) { return e.id == m_id; });
    if (at != held.entries.end()) {
        ::close(at->fd);
        held.entries.erase(at);
    }
}

RegularFile::RegularFile(const QString &fileName, Links links)
{
    if (fileName.isEmpty()) {
        fail(Failure::Open, ENOENT);
        return;
    }
    Folder folder;
    openFolderOf(fileName, folder);
    if (folder.fd < 0) {
        fail(folder.beneath && folder.error == ELOOP ? Failure::FolderLink : Failure::Open, folder.error);
        return;
    }
    if (namesFolder(folder.name)) {
        m_mode = S_IFDIR;
        fail(Failure::NotRegular);
        return;
    }
    // A name that is no plain file is not even opened for reading: opening a device can act on
    // it (a tape rewinds). What the name is, is asked once, of the file it was opened as (O_PATH,
    // which acts on nothing), and that same file is then opened for reading through its
    // descriptor, whatever the name is by then.
    const bool follow = links == Links::Follow && !folder.beneath;
    const int probe = ::openat(folder.fd, folder.name.constData(), O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (probe < 0) {
        fail(Failure::Open, errno);
        return;
    }
    struct stat named = {};
    if (::fstat(probe, &named) != 0 || !S_ISREG(named.st_mode)) {
        const int error = errno;
        ::close(probe);
        m_mode = uint(named.st_mode);
        fail(named.st_mode == 0 ? Failure::Open : S_ISLNK(named.st_mode) ? Failure::Link : Failure::NotRegular, error);
        return;
    }
    int fd = openNoWait(AT_FDCWD, "/proc/self/fd/" + QByteArray::number(probe), O_RDONLY);
    if (fd < 0 && errno == ENOENT) {
        // No /proc: the name again, taken only when it still is the file looked at.
        fd = openNoWait(folder.fd, folder.name, O_RDONLY | (follow ? 0 : O_NOFOLLOW));
        struct stat opened = {};
        if (fd >= 0 && (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)) {
            ::close(fd);
            fd = -1;
            errno = ENOENT;
        }
    }
    const int error = errno;
    ::close(probe);
    if (fd < 0) {
        fail(error == ELOOP && !follow ? Failure::Link : Failure::Open, error);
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
    m_stamp = stampOf(info);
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
    case Failure::FolderLink:
        return folderLinkText();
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

bool RegularFile::readPieces(qint64 maxSize, const std::function<bool(const char *, qint64)> &take)
{
    if (m_fd < 0)
        return false;
    m_limit = maxSize;
    if (m_size > maxSize) {
        fail(Failure::TooLarge);
        return false;
    }
    if (::lseek(m_fd, 0, SEEK_SET) < 0) {
        fail(Failure::Read, errno);
        return false;
    }
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(Failure::Read, errno);
            return false;
        }
        if (n == 0)
            return true;
        // The file may grow while it is read.
        total += n;
        if (total > maxSize) {
            fail(Failure::TooLarge);
            return false;
        }
        if (!take(buffer, qint64(n)))
            return false;
    }
}

std::optional<QByteArray> RegularFile::readAll(qint64 maxSize)
{
    QByteArray bytes;
    if (m_size <= maxSize)
        bytes.reserve(qsizetype(m_size));
    if (!readPieces(maxSize, [&bytes](const char *data, qint64 size) {
            bytes.append(data, qsizetype(size));
            return true;
        }))
        return std::nullopt;
    return bytes;
}

bool RegularFile::copyTo(QIODevice &out, qint64 maxSize, QString &why)
{
    bool written = true;
    if (readPieces(maxSize, [&](const char *data, qint64 size) { return written = out.write(data, size) == size; }))
        return true;
    // A failed write into out is told by the one who made out.
    if (written)
        why = errorString();
    return false;
}

int RegularFile::release()
{
    const int fd = m_fd;
    m_fd = -1;
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// What stands at fileName, never followed as a link: 0 when its folder or it is not there, -1 when
// it cannot be asked (a link on the way beneath a held folder, a file where a folder should be).
int standingAt(const QString &fileName, struct stat &info)
{
    if (fileName.isEmpty())
        return 0;
    Folder folder;
    openFolderOf(fileName, folder);
    if (folder.fd < 0)
        return folder.error == ENOENT ? 0 : -1;
    if (namesFolder(folder.name)) {
        info.st_mode = S_IFDIR;
        return 1;
    }
    if (::fstatat(folder.fd, folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return 1;
    return errno == ENOENT ? 0 : -1;
}

} // namespace

namespace {

// What stands at name in the folder at, opened (O_PATH, acting on nothing) and followed only when
// follow says, and asked of that descriptor alone.
FileLook lookAtEntry(int at, const char *name, bool follow)
{
    FileLook look;
    const int fd = ::openat(at, name, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        look.kind = errno == ENOENT ? FileLook::Kind::None : FileLook::Kind::Unreachable;
        if (fd >= 0)
            ::close(fd);
        return look;
    }
    look.kind = S_ISREG(info.st_mode)   ? FileLook::Kind::File
                : S_ISDIR(info.st_mode) ? FileLook::Kind::Folder
                : S_ISLNK(info.st_mode) ? FileLook::Kind::Link
                                        : FileLook::Kind::Other;
    look.size = qint64(info.st_size);
    look.modified = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    // Asked of the file opened, through its descriptor's name, never of a name again.
    look.writable = look.kind != FileLook::Kind::Link
                    && ::faccessat(AT_FDCWD, ("/proc/self/fd/" + QByteArray::number(fd)).constData(), W_OK, AT_EACCESS) == 0;
    ::close(fd);
    return look;
}

// The name of a folder's last component as the *at calls take it ("." for the folder itself).
QByteArray entryName(const Folder &folder)
{
    return namesFolder(folder.name) && folder.name != ".." ? QByteArray(".") : folder.name;
}

} // namespace

FileLook lookAt(const QString &fileName)
{
    if (fileName.isEmpty())
        return FileLook();
    Folder folder;
    openFolderOf(fileName, folder);
    if (folder.fd < 0) {
        FileLook look;
        look.kind = folder.error == ENOENT ? FileLook::Kind::None : FileLook::Kind::Unreachable;
        return look;
    }
    return lookAtEntry(folder.fd, entryName(folder).constData(), !folder.beneath);
}

std::optional<QList<FolderEntry>> listFolder(const QString &folderName, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (folderName.isEmpty())
        return failed(fileErrorText(ENOENT));
    Folder folder;
    openFolderOf(folderName, folder);
    if (folder.fd < 0)
        return failed(folderErrorText(folder));
    const int fd = ::openat(folder.fd, entryName(folder).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.beneath ? O_NOFOLLOW : 0));
    if (fd < 0)
        return failed(errno == ENOTDIR ? QStringLiteral("它不是文件夹") : fileErrorText(errno));
    DIR *listing = ::fdopendir(fd);
    if (!listing) {
        const int error = errno;
        ::close(fd);
        return failed(fileErrorText(error));
    }
    QList<FolderEntry> entries;
    while (const dirent *entry = ::readdir(listing))
        entries.append({QFile::decodeName(entry->d_name), lookAtEntry(fd, entry->d_name, !folder.beneath)});
    ::closedir(listing);
    return entries;
}

bool nothingAt(const QString &fileName)
{
    struct stat info = {};
    return standingAt(fileName, info) == 0;
}

bool plainFileOfOneName(const QString &fileName)
{
    struct stat info = {};
    return standingAt(fileName, info) == 1 && S_ISREG(info.st_mode) && info.st_nlink == 1;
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
    Folder folder;
    QString unreached;
    if (!reachFileFolder(fileName, folder, unreached))
        return failed(unreached);
    // O_EXCL never follows a link, not even one that points nowhere.
    int fd = openNoWait(folder.fd, folder.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    const bool created = fd >= 0;
    if (!created) {
        if (errno != EEXIST)
            return failed(fileErrorText(errno));
        if (!replace)
            return NewFile::Exists;
        QString why;
        fd = openOneNamedPlainFile(folder, O_WRONLY, why);
        if (fd < 0)
            return failed(why);
        if (::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            return failed(fileErrorText(error));
        }
    }
    const bool written = writeAll(fd, bytes.constData(), bytes.size());
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return NewFile::Written;
    // A half-written file of our own making is not left to look like the attachment.
    if (created)
        ::unlinkat(folder.fd, folder.name.constData(), 0);
    return failed(fileErrorText(written ? errno : error));
}

std::optional<QString> readTextFile(const QString &fileName, QString *reason, qint64 maxSize)
{
    const std::optional<QByteArray> bytes = readRegularFile(fileName, maxSize, reason);
    if (!bytes)
        return std::nullopt;
    return fileText(*bytes);
}

namespace {

FileWriter bytesWriter(const QByteArray &bytes)
{
    return [&bytes](QIODevice &file, QString &) { return file.write(bytes) == bytes.size(); };
}

} // namespace

NewFile saveWholeFile(const QString &fileName, const QByteArray &bytes, bool replace, QString *reason, NewFileAccess access)
{
    return saveWholeFile(fileName, bytesWriter(bytes), replace, reason, access);
}

namespace {

// saveWholeFile, and with expected saveWholeFileOver; stamp (when given) gets the saved file's or,
// on Changed, what stands at the name now.
NewFile saveFile(const QString &fileName, const FileWriter &write, bool replace, QString *reason, NewFileAccess access,
                 const FileStamp *expected, FileStamp *stamp)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return NewFile::Failed;
    };
    Folder folder;
    QString unreached;
    if (!reachFileFolder(fileName, folder, unreached))
        return failed(unreached);
    const Standing standing = standingAt(folder);
    if (standing.there && !replace)
        return NewFile::Exists;
    if (!standing.refused.isEmpty())
        return failed(standing.refused);
    // What another program saved or removed since the editor read it is not written over, nor is
    // anything written at all: the editor asks first. Looked at here and again just before the
    // new file takes the name.
    const auto changedSince = [&](NewFile &outcome) {
        FileStamp now;
        if (!stampAt(folder, now)) {
            outcome = failed(fileErrorText(errno));
            return true;
        }
        if (now == *expected)
            return false;
        *stamp = now;
        outcome = NewFile::Changed;
        return true;
    };
    NewFile outcome = NewFile::Failed;
    if (expected && changedSince(outcome))
        return outcome;
    // A file this account may not write is not replaced either, though the folder would let it.
    if (standing.there && ::faccessat(folder.fd, folder.name.constData(), W_OK, AT_EACCESS) != 0)
        return failed(fileErrorText(errno));
    TemporaryFile temporary;
    temporary.folder = folder.fd;
    temporary.name = ".qiv-save-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    temporary.fd = openNoWait(folder.fd, temporary.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (temporary.fd < 0) {
        temporary.kept = true; // none was made: a file of that name is another's
        return failed(fileErrorText(errno));
    }
    ::fcntl(temporary.fd, F_SETFL, ::fcntl(temporary.fd, F_GETFL) & ~O_NONBLOCK);
    if (standing.there) {
        // The group first: a change of group can clear the set-group bit the mode then sets again.
        // A group the writer is no member of stays his own. The owner's and the group's reading
        // and writing are the old file's (a file the group shares stays shared); anything more
        // only as far as the mode the new file was made with (what the umask grants) allows: a
        // file somebody planted writable by all, or executable, does not make the saved one so.
        struct stat made = {};
        const mode_t own = ::fstat(temporary.fd, &made) == 0 ? made.st_mode & 07777 : mode_t(S_IRUSR | S_IWUSR);
        (void)!::fchown(temporary.fd, uid_t(-1), standing.group);
        ::fchmod(temporary.fd, standing.mode & (own | S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP));
    } else if (access == NewFileAccess::Owner) {
        ::fchmod(temporary.fd, S_IRUSR | S_IWUSR);
    }
    QString why;
    int error = 0;
    {
        NewFileDevice device(temporary.fd);
        const bool wrote = write(device, why);
        if (!device.finish())
            error = device.error();
        else if (!wrote && why.isEmpty())
            why = QStringLiteral("文件的内容没能全部写出");
    }
    if (error == 0 && why.isEmpty() && ::fsync(temporary.fd) != 0)
        error = errno;
    struct stat saved = {};
    if (error == 0 && why.isEmpty() && stamp && ::fstat(temporary.fd, &saved) != 0)
        error = errno;
    const int fd = temporary.fd;
    temporary.fd = -1;
    if (::close(fd) != 0 && error == 0 && why.isEmpty())
        error = errno;
    // A write the device refused is what made the writer give up, whatever the writer says.
    if (error == 0 && !why.isEmpty())
        return failed(why);
    if (error == 0) {
        if (expected && changedSince(outcome))
            return outcome;
        // Renaming replaces the name itself, never what a link put there meanwhile points at; a
        // name that was free (or expected free) must still be free.
        const bool mustBeFree = expected ? expected->isNone() : !standing.there;
        const int moved = ::renameat2(folder.fd, temporary.name.constData(), folder.fd, folder.name.constData(),
                                      mustBeFree ? RENAME_NOREPLACE : 0);
        if (moved == 0) {
            temporary.kept = true;
            if (stamp)
                *stamp = stampOf(saved);
            return NewFile::Written;
        }
        error = errno;
        // Another program's file took the name expected free.
        if (error == EEXIST && expected) {
            FileStamp now;
            if (stampAt(folder, now)) {
                *stamp = now;
                return NewFile::Changed;
            }
        }
    }
    if (error == EEXIST && !standing.there) {
        if (!replace)
            return NewFile::Exists;
        return failed(QStringLiteral("保存时另有一个文件占了这个名字"));
    }
    return failed(fileErrorText(error));
}

} // namespace

NewFile saveWholeFile(const QString &fileName, const FileWriter &write, bool replace, QString *reason, NewFileAccess access)
{
    return saveFile(fileName, write, replace, reason, access, nullptr, nullptr);
}

NewFile saveWholeFileOver(const QString &fileName, const QByteArray &bytes, const FileStamp *expected, FileStamp &stamp,
                          QString *reason)
{
    return saveFile(fileName, bytesWriter(bytes), true, reason, NewFileAccess::Umask, expected, &stamp);
}

NewFile saveChosenFile(const QString &fileName, const QByteArray &bytes, QString *reason)
{
    const ChosenFileFolder folder(fileName);
    if (!folder.isHeld()) {
        if (reason)
            *reason = folder.errorString();
        return NewFile::Failed;
    }
    return saveWholeFile(fileName, bytes, true, reason);
}

NewFile saveCopyOfFile(const QString &source, const QString &fileName, qint64 maxSize, bool replace, QString *reason)
{
    RegularFile from(source);
    if (!from.isOpen()) {
        if (reason)
            *reason = from.errorString();
        return NewFile::Failed;
    }
    return saveWholeFile(
        fileName, [&](QIODevice &file, QString &why) { return from.copyTo(file, maxSize, why); }, replace, reason);
}

int openPlainFileForWriting(const QString &fileName, bool create, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return -1;
    };
    Folder folder;
    QString unreached;
    if (!reachFileFolder(fileName, folder, unreached))
        return failed(unreached);
    // A device is not even opened: opening one can act on it.
    const Standing standing = standingAt(folder);
    if (!standing.refused.isEmpty())
        return failed(standing.refused);
    QString why;
    const int fd = openOneNamedPlainFile(folder, O_RDWR | (create ? O_CREAT : 0), why);
    if (fd < 0)
        return failed(why);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// Why a name that had to be free is not: what stands there, looked at without following a link.
QString takenText(const Folder &folder)
{
    struct stat info = {};
    if (::fstatat(folder.fd, folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return QStringLiteral("文件已经存在（%1）").arg(linkText());
    return fileErrorText(EEXIST);
}

// Why a folder to be made new is not: what stands there.
QString folderTakenText(const Folder &folder)
{
    struct stat info = {};
    if (::fstatat(folder.fd, folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode))
        return QStringLiteral("文件夹已经存在");
    return takenText(folder);
}

// A folder's name as written with a "/" at its end ("报表/") names that folder, not one inside it.
QString folderItself(QString folderName)
{
    while (folderName.size() > 1 && folderName.endsWith(QLatin1Char('/')))
        folderName.chop(1);
    return folderName;
}

QString folderMade(const QString &folderName, ExistingFolder existing)
{
    Folder folder;
    QString why;
    if (!reachFolder(folderItself(folderName), folder, why))
        return why;
    if (namesFolder(folder.name))
        return existing == ExistingFolder::Take ? QString() : fileErrorText(EEXIST);
    if (::mkdirat(folder.fd, folder.name.constData(), 0777) == 0)
        return QString();
    if (errno != EEXIST)
        return fileErrorText(errno);
    if (existing == ExistingFolder::Refuse)
        return folderTakenText(folder);
    struct stat info = {};
    if (::fstatat(folder.fd, folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return fileErrorText(errno);
    if (S_ISLNK(info.st_mode))
        return linkText();
    return S_ISDIR(info.st_mode) ? QString() : QStringLiteral("它不是文件夹");
}

QString permissionsSet(const QString &fileName, uint mode)
{
    Folder folder;
    QString why;
    if (!reachFileFolder(fileName, folder, why))
        return why;
    // The file is opened as itself (a link as the link), so the bits go to what was looked at.
    const int fd = ::openat(folder.fd, folder.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fileErrorText(errno);
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        why = fileErrorText(errno);
    else if (S_ISLNK(info.st_mode))
        why = linkText();
    // A descriptor opened O_PATH takes no fchmod; its name under /proc does, without following
    // anything further.
    else if (::fchmodat(AT_FDCWD, ("/proc/self/fd/" + QByteArray::number(fd)).constData(), mode_t(mode & 07777), 0) != 0)
        why = fileErrorText(errno);
    ::close(fd);
    return why;
}

} // namespace

bool makeFolder(const QString &folderName, QString *reason, ExistingFolder existing)
{
    return told(folderMade(folderName, existing), reason);
}

bool renameFile(const QString &from, const QString &to, QString *reason)
{
    Folder source;
    Folder target;
    QString why;
    if (!reachFileFolder(from, source, why) || !reachFileFolder(to, target, why))
        return told(why, reason);
    // Never replacing: what stands at the new name (a link a member put there, pointing at a
    // colleague's file) is left as it is, and nothing is written through it.
    if (::renameat2(source.fd, source.name.constData(), target.fd, target.name.constData(), RENAME_NOREPLACE) != 0)
        return told(errno == EEXIST ? takenText(target) : fileErrorText(errno), reason);
    return true;
}

bool removeFile(const QString &fileName, QString *reason)
{
    Folder folder;
    QString why;
    if (!reachFileFolder(fileName, folder, why))
        return told(why, reason);
    // unlinkat with no flag refuses a folder (EISDIR) and removes a link as the link.
    if (::unlinkat(folder.fd, folder.name.constData(), 0) != 0)
        return told(fileErrorText(errno), reason);
    return true;
}

bool removeFolder(const QString &folderName, QString *reason)
{
    Folder folder;
    QString why;
    if (!reachFileFolder(folderItself(folderName), folder, why))
        return told(why, reason);
    if (::unlinkat(folder.fd, folder.name.constData(), AT_REMOVEDIR) == 0)
        return true;
    if (errno != ENOTDIR)
        return told(fileErrorText(errno), reason);
    struct stat info = {};
    const bool link = ::fstatat(folder.fd, folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
    return told(link ? linkText() : QStringLiteral("它不是文件夹"), reason);
}

bool setFilePermissions(const QString &fileName, uint mode, QString *reason)
{
    return told(permissionsSet(fileName, mode), reason);
}

void resolveByWalk(bool walk)
{
    walkOnly = walk;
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
    case ENOTEMPTY: return QStringLiteral("文件夹不是空的");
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

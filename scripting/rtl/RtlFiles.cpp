// The run-time library's file, folder and path routines. Paths may use "\" or "/" (scripts written
// for the original program use "\"); the routines that reach the file system read both as the
// folder delimiter, and the paths they build use "/".
#include "scripting/rtl/RtlNatives_p.h"

#include "platform/os/LocalPath.h"
#include "platform/pascal/Types.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QStorageInfo>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiv::scripting::rtl {

using namespace pascal;

namespace {

enum FileAttr { faReadOnly = 1, faHidden = 2, faSysFile = 4, faVolumeID = 8, faDirectory = 16, faArchive = 32 };
enum SystemError { ErrorFileNotFound = 2, ErrorAccessDenied = 5, ErrorInvalidHandle = 6, ErrorNoMoreFiles = 18 };

QString localPath(const Slot &s) { return os::localPath(text(s)); }

bool isDelimiter(QChar ch) { return ch == QLatin1Char('\\') || ch == QLatin1Char('/') || ch == QLatin1Char(':'); }

qsizetype lastDelimiter(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isDelimiter(path[i]))
            return i;
    return -1;
}

// The open files and searches of the scripts, by the handle the script holds. Scripts run on the
// GUI thread only; a handle that is not open is refused like a closed one, never dereferenced.
struct Search {
    QList<text::FolderEntry> entries;
    int next = 0;
    int attr = 0;
};
struct Handles {
    QHash<int, std::shared_ptr<QFile>> files;
    QHash<int, Search> searches;
    int lastId = 0;
    int add(std::shared_ptr<QFile> f)
    {
        files.insert(++lastId, std::move(f));
        return lastId;
    }
};
Handles &handles()
{
    static Handles h;
    return h;
}
QFile *openFile(int64_t handle)
{
    const auto it = handles().files.constFind(int(handle));
    return it == handles().files.constEnd() || handle > INT32_MAX ? nullptr : it->get();
}

uint32_t fileDate(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    if (!t.isValid() || d.year() < 1980 || d.year() > 2107)
        return 0;
    return (uint32_t(d.year() - 1980) << 25) | (uint32_t(d.month()) << 21) | (uint32_t(d.day()) << 16)
           | (uint32_t(tm.hour()) << 11) | (uint32_t(tm.minute()) << 5) | uint32_t(tm.second() / 2);
}
QDateTime fromFileDate(uint32_t v)
{
    return QDateTime(QDate(int(1980 + (v >> 25)), int((v >> 21) & 15), int((v >> 16) & 31)),
                     QTime(int((v >> 11) & 31), int((v >> 5) & 63), int((v & 31) * 2)));
}

// The names a script reads by (FileExists, FileAge, FileGetAttr, FindFirst, FileSearch) are
// looked at as every file is reached: beneath the data folder through no link, a link there told
// as the link, so a member's link in place of 报表/ shows nothing of a colleague's home.
text::FileLook lookAt(const Slot &s) { return text::lookAt(localPath(s)); }

bool isThere(const text::FileLook &look)
{
    return look.kind != text::FileLook::Kind::None && look.kind != text::FileLook::Kind::Unreachable;
}

QDateTime modifiedAt(const text::FileLook &look) { return QDateTime::fromMSecsSinceEpoch(look.modified); }

int attributes(const QString &name, const text::FileLook &look)
{
    int a = 0;
    if (look.kind == text::FileLook::Kind::Folder)
        a |= faDirectory;
    else
        a |= faArchive;
    if (!look.writable)
        a |= faReadOnly;
    const QString fileName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (fileName.startsWith(QLatin1Char('.')) && fileName != QLatin1String(".") && fileName != QLatin1String(".."))
        a |= faHidden;
    return a;
}

// Fills the search record from the entry the search stands at.
void fillSearchRec(Slot &slot, const Type *recType, const text::FolderEntry &entry, int handle, int attr)
{
    BlockRep *b = uniqueBlock(slot, recType, recType->slotCount());
    const int a = attributes(entry.name, entry.look);
    const qint64 size = entry.look.kind == text::FileLook::Kind::Folder ? 0 : entry.look.size;
    b->s[0].i = int32_t(fileDate(modifiedAt(entry.look)));
    b->s[1].i = int32_t(size);
    b->s[2].i = a;
    setText(b->s[3], entry.name);
    b->s[4].i = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    b->s[5].i = handle;
    const Type *findType = recType->fields[6].type;
    BlockRep *fd = uniqueBlock(b->s[6], findType, findType->slotCount());
    fd->s[0].i = a;
    fd->s[4].i = uint32_t(quint64(size) >> 32);
    fd->s[5].i = uint32_t(quint64(size));
    const Type *nameType = findType->fields[8].type;
    BlockRep *name = uniqueBlock(fd->s[8], nameType, nameType->slotCount());
    const QString n = entry.name.left(name->count - 1);
    for (int k = 0; k < name->count; ++k)
        name->s[k].i = k < n.size() ? n[k].unicode() : 0;
}

bool wanted(const text::FolderEntry &entry, int attr)
{
    const int a = attributes(entry.name, entry.look);
    const int excluded = ~attr & (faHidden | faSysFile | faDirectory);
    return (a & excluded) == 0;
}

int searchStep(Slot &rec, const Type *recType, int handle)
{
    Search &s = handles().searches[handle];
    while (s.next < s.entries.size()) {
        const text::FolderEntry &entry = s.entries[s.next++];
        if (wanted(entry, s.attr)) {
            fillSearchRec(rec, recType, entry, handle, s.attr);
            return 0;
        }
    }
    return ErrorNoMoreFiles;
}

int64_t recField(const Slot &rec, int index)
{
    const auto *b = static_cast<const BlockRep *>(rec.r);
    return b && index < b->count ? b->s[index].i : 0;
}

QString withTrailingDelimiter(const QString &s)
{
    return s.isEmpty() || isDelimiter(s.back()) ? s : s + QLatin1Char('/');
}

} // namespace

// A script opens only a plain file: never one it would wait on (a FIFO) or read without end (a
// device), and writes none through a link or with a second name, which may be another account's.
void FileOpen(NativeCall &c)
{
    auto f = std::make_shared<QFile>();
    const QString name = localPath(c.arg(0));
    const int64_t mode = c.arg(1).i & 3;
    bool opened = false;
    if (mode == 0) {
        text::RegularFile file(name);
        const int fd = file.release();
        opened = fd >= 0 && f->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        if (fd >= 0 && !opened)
            ::close(fd);
    } else if (mode == 1 || mode == 2) {
        // Qt empties a file opened for writing alone; fmOpenWrite keeps what the file holds, so
        // the file is opened by the system and handed over.
        const int fd = text::openPlainFileForWriting(name, false);
        opened = fd >= 0 && f->open(fd, mode == 1 ? QIODevice::WriteOnly : QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
        if (fd >= 0 && !opened)
            ::close(fd);
    }
    c.result().i = opened ? handles().add(std::move(f)) : -1;
}
void FileCreate(NativeCall &c)
{
    auto f = std::make_shared<QFile>();
    const int fd = text::openPlainFileForWriting(localPath(c.arg(0)), true);
    const bool opened = fd >= 0 && ::ftruncate(fd, 0) == 0 && f->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
    if (fd >= 0 && !opened)
        ::close(fd);
    c.result().i = opened ? handles().add(std::move(f)) : -1;
}
void FileRead(NativeCall &c)
{
    Slot &buffer = c.varArg(1);
    const int64_t count = c.arg(2).i;
    if (count > strLen(buffer))
        outOfBuffer("FileRead");
    QFile *f = openFile(c.arg(0).i);
    if (!f || count <= 0) {
        c.result().i = f ? 0 : -1;
        return;
    }
    const qint64 n = f->read(uniqueStr(buffer), count);
    c.result().i = n < 0 ? -1 : n;
}
void FileWrite(NativeCall &c)
{
    const int64_t count = c.arg(2).i;
    if (count > strLen(c.arg(1)))
        outOfBuffer("FileWrite");
    QFile *f = openFile(c.arg(0).i);
    if (!f || count <= 0) {
        c.result().i = f ? 0 : -1;
        return;
    }
    const qint64 n = f->write(strData(c.arg(1)), count);
    c.result().i = n < 0 ? -1 : n;
}
void FileSeek(NativeCall &c)
{
    QFile *f = openFile(c.arg(0).i);
    const int64_t offset = c.arg(1).i, origin = c.arg(2).i;
    if (!f || origin < 0 || origin > 2) {
        c.result().i = -1;
        return;
    }
    const qint64 base = origin == 0 ? 0 : origin == 1 ? f->pos() : f->size();
    c.result().i = base + offset >= 0 && f->seek(base + offset) ? f->pos() : -1;
}
void FileClose(NativeCall &c) { handles().files.remove(int(c.arg(0).i)); }
void FileAge(NativeCall &c)
{
    const text::FileLook look = lookAt(c.arg(0));
    c.result().i = isThere(look) && look.kind != text::FileLook::Kind::Folder ? int32_t(fileDate(modifiedAt(look))) : -1;
}
void FileExists(NativeCall &c)
{
    const text::FileLook look = lookAt(c.arg(0));
    c.result().i = isThere(look) && look.kind != text::FileLook::Kind::Folder;
}

void FindFirst(NativeCall &c)
{
    const auto *recType = static_cast<const Type *>(c.data);
    const QString path = localPath(c.arg(0));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QStringLiteral(".") : path.left(slash + 1);
    QString pattern = path.mid(slash + 1);
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    Search s;
    s.attr = int(c.arg(1).i);
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern), QRegularExpression::CaseInsensitiveOption);
    for (text::FolderEntry &entry : text::listFolder(dir).value_or(QList<text::FolderEntry>()))
        if (match.match(entry.name).hasMatch())
            s.entries.append(std::move(entry));
    std::sort(s.entries.begin(), s.entries.end(), [](const text::FolderEntry &a, const text::FolderEntry &b) { return a.name < b.name; });
    const int handle = ++handles().lastId;
    handles().searches.insert(handle, s);
    const int r = searchStep(c.varArg(2), recType, handle);
    if (r != 0)
        handles().searches.remove(handle);
    c.result().i = r == 0 ? 0 : ErrorFileNotFound;
}
void FindNext(NativeCall &c)
{
    const int handle = int(recField(c.varArg(0), 5));
    c.result().i = handles().searches.contains(handle)
                       ? searchStep(c.varArg(0), static_cast<const Type *>(c.data), handle)
                       : ErrorInvalidHandle;
}
void FindClose(NativeCall &c) { handles().searches.remove(int(recField(c.varArg(0), 5))); }

void FileGetDate(NativeCall &c)
{
    QFile *f = openFile(c.arg(0).i);
    struct stat info = {};
    c.result().i = f && ::fstat(f->handle(), &info) == 0
                       ? int32_t(fileDate(QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000)))
                       : -1;
}
void FileSetDate(NativeCall &c)
{
    QFile *f = openFile(c.arg(0).i);
    if (!f) {
        c.result().i = ErrorInvalidHandle;
        return;
    }
    c.result().i = f->setFileTime(fromFileDate(uint32_t(c.arg(1).i)), QFileDevice::FileModificationTime) ? 0 : ErrorAccessDenied;
}
void FileGetAttr(NativeCall &c)
{
    const text::FileLook look = lookAt(c.arg(0));
    c.result().i = isThere(look) ? attributes(localPath(c.arg(0)), look) : -1;
}
void FileSetAttr(NativeCall &c)
{
    // The bits go to the file named, never to what a link put at its name points at (a
    // colleague's private file).
    const QString name = localPath(c.arg(0));
    struct stat info = {};
    if (::lstat(QFile::encodeName(name).constData(), &info) != 0) {
        c.result().i = ErrorFileNotFound;
        return;
    }
    if (S_ISLNK(info.st_mode)) {
        c.result().i = ErrorAccessDenied;
        return;
    }
    const uint mode = (c.arg(1).i & faReadOnly) ? (info.st_mode & 07777 & ~S_IWUSR) : ((info.st_mode & 07777) | S_IWUSR);
    c.result().i = text::setFilePermissions(name, mode) ? 0 : ErrorAccessDenied;
}
// The files and folders a script removes, renames and makes are reached as every file is: beneath
// the data folder through no link in any folder of the way, and a link named goes or moves as
// itself. A rename is one step that never replaces: a copy would write through a link at the new
// name into whatever it points at.
void DeleteFile(NativeCall &c) { c.result().i = text::removeFile(localPath(c.arg(0))); }
void RenameFile(NativeCall &c) { c.result().i = text::renameFile(localPath(c.arg(0)), localPath(c.arg(1))); }

void ChangeFileExt(NativeCall &c)
{
    const QString name = text(c.arg(0));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExt = dot >= 0 && dot > lastDelimiter(name);
    setText(c.result(), (hasExt ? name.left(dot) : name) + text(c.arg(1)));
}
void ExtractFilePath(NativeCall &c)
{
    const QString name = text(c.arg(0));
    setText(c.result(), name.left(lastDelimiter(name) + 1));
}
void ExtractFileDir(NativeCall &c)
{
    const QString name = text(c.arg(0));
    qsizetype end = lastDelimiter(name);
    // A root ("/", "C:\") keeps its delimiter.
    if (end > 0 && name[end] != QLatin1Char(':') && !isDelimiter(name[end - 1]))
        --end;
    setText(c.result(), name.left(end + 1));
}
void ExtractFileDrive(NativeCall &c)
{
    const QString name = text(c.arg(0));
    if (name.size() >= 2 && name[1] == QLatin1Char(':')) {
        setText(c.result(), name.left(2));
        return;
    }
    if (name.startsWith(QLatin1String("\\\\")) || name.startsWith(QLatin1String("//"))) {
        // \\server\share
        int parts = 0;
        qsizetype i = 2;
        for (; i < name.size(); ++i)
            if ((name[i] == QLatin1Char('\\') || name[i] == QLatin1Char('/')) && ++parts == 2)
                break;
        setText(c.result(), name.left(i));
        return;
    }
    setStr(c.result(), {});
}
void ExtractFileName(NativeCall &c)
{
    const QString name = text(c.arg(0));
    setText(c.result(), name.mid(lastDelimiter(name) + 1));
}
void ExtractFileExt(NativeCall &c)
{
    const QString name = text(c.arg(0));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    setText(c.result(), dot >= 0 && dot > lastDelimiter(name) ? name.mid(dot) : QString());
}
void ExpandFileName(NativeCall &c)
{
    const QString path = localPath(c.arg(0));
    setText(c.result(), path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}
void ExpandUNCFileName(NativeCall &c) { ExpandFileName(c); }
void ExtractRelativePath(NativeCall &c)
{
    const QString base = localPath(c.arg(0));
    const QString baseDir = QFileInfo(base.left(base.lastIndexOf(QLatin1Char('/')) + 1)).absoluteFilePath();
    setText(c.result(), QDir(baseDir).relativeFilePath(QFileInfo(localPath(c.arg(1))).absoluteFilePath()));
}
void ExtractShortPathName(NativeCall &c)
{
    const QString name = localPath(c.arg(0));
    setText(c.result(), isThere(text::lookAt(name)) ? name : QString());
}
void FileSearch(NativeCall &c)
{
    const QString name = localPath(c.arg(0));
    QStringList dirs{QString()};
    dirs += localPath(c.arg(1)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &d : dirs) {
        const QString candidate = d.isEmpty() ? name : withTrailingDelimiter(d) + name;
        if (text::lookAt(candidate).kind == text::FileLook::Kind::File) {
            setText(c.result(), candidate);
            return;
        }
    }
    setStr(c.result(), {});
}
// Drive 0 is the current folder's volume; there are no drive letters here.
void DiskFree(NativeCall &c)
{
    c.result().i = c.arg(0).i == 0 ? QStorageInfo(QDir::currentPath()).bytesAvailable() : -1;
}
void DiskSize(NativeCall &c) { c.result().i = c.arg(0).i == 0 ? QStorageInfo(QDir::currentPath()).bytesTotal() : -1; }
void GetCurrentDir(NativeCall &c) { setText(c.result(), QDir::currentPath()); }
// The script's current folder is held by its descriptor as a chosen folder is, and the names it
// then gives without a folder are reached beneath it: a member who put a link in place of 报表/,
// or swaps one in later, leads none of them into a colleague's home.
void SetCurrentDir(NativeCall &c) { c.result().i = text::setWorkingFolder(localPath(c.arg(0))); }
void CreateDir(NativeCall &c) { c.result().i = text::makeFolder(localPath(c.arg(0)), nullptr, text::ExistingFolder::Refuse); }
void RemoveDir(NativeCall &c) { c.result().i = text::removeFolder(localPath(c.arg(0))); }
void IncludeTrailingBackslash(NativeCall &c) { setText(c.result(), withTrailingDelimiter(text(c.arg(0)))); }
void ExcludeTrailingBackslash(NativeCall &c)
{
    QString s = text(c.arg(0));
    if (!s.isEmpty() && (s.back() == QLatin1Char('\\') || s.back() == QLatin1Char('/')))
        s.chop(1);
    setText(c.result(), s);
}

} // namespace qiv::scripting::rtl

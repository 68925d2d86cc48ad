#include "platform/vcl/ModuleFunction.h"

#include "platform/text/AccountName.h"
#include "platform/text/WritableByOthers.h"

#include <QtCore/QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiv::vcl {

namespace {

// Why the opened file may not be loaded: code in it runs as whoever starts the program, so it must
// be a plain file that only the user, the superuser or the program folder's owner made and that
// nobody else may change. Empty when it may.
QString refusal(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("它不是普通文件");
    if (qiv::text::writableByOthers(info.st_mode))
        return QStringLiteral("除了它的所有者，其他账户也可以修改它，它可能已被他人替换");
    const uid_t installer = qiv::text::programFolderOwner();
    if (info.st_uid != ::geteuid() && info.st_uid != 0 && info.st_uid != installer)
        return QStringLiteral("它属于账户“%1”，而不是本程序文件夹的所有者“%2”，它可能已被他人替换")
            .arg(qiv::text::accountName(info.st_uid), qiv::text::accountName(installer));
    return QString();
}

} // namespace

QFunctionPointer loadModuleFunction(const QString &path, const char *entry, QString *error)
{
    // The file is opened once, without following a link, checked through that descriptor, and
    // the very file checked is loaded through it: a name checked and then loaded could meanwhile
    // stand for another file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = errno == ELOOP    ? QStringLiteral("它是一个链接，组件只从文件本身加载")
                 : errno == ENOENT ? QStringLiteral("文件不存在")
                 : errno == EACCES ? QStringLiteral("没有读取它的权限")
                                   : QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    if (const QString why = refusal(fd); !why.isEmpty()) {
        ::close(fd);
        *error = why;
        return nullptr;
    }
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    // The library stays loaded for good (it is never closed): what such a library makes
    // (windows, engines, process-wide state of the libraries under it) lives as long as the
    // program. So does its descriptor: the loader knows the library by the name it was loaded
    // under, and a later module opened under the same number, were this one closed, would be
    // taken for it and never loaded.
    void *library = ::dlopen(self, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        *error = QStringLiteral("它不是可以加载的组件（%1）").arg(QString::fromLocal8Bit(::dlerror()));
        ::close(fd);
        return nullptr;
    }
    const auto function = reinterpret_cast<QFunctionPointer>(::dlsym(library, entry));
    if (!function)
        *error = QStringLiteral("组件中没有入口“%1”").arg(QString::fromLatin1(entry));
    return function;
}

QFunctionPointer ModuleEntry::function(QString *error)
{
    if (!m_function && !m_path.isEmpty())
        m_function = loadModuleFunction(m_path, m_entry, error);
    return m_function;
}

QString ModuleEntry::failure(const QString &name, const QString &reason) const
{
    if (m_path.isEmpty())
        return QStringLiteral("无法加载%1：程序没有指明它的位置").arg(name);
    return QStringLiteral("无法加载%1“%2”：%3").arg(name, m_path, reason);
}

} // namespace qiv::vcl

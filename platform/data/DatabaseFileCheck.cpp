#include "platform/data/DatabaseFileCheck.h"

#include "platform/text/AccountName.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiv::data {

namespace {

// Why the name in the folder may not be used; empty when it is not there or is a plain file with
// one name.
QString fileRefusal(int folder, const QString &path)
{
    struct stat info = {};
    if (::fstatat(folder, QFile::encodeName(QFileInfo(path).fileName()).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return QString();
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("“%1”是一个链接，数据库只从文件本身打开，不跟随链接").arg(path);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("“%1”不是普通文件").arg(path);
    if (info.st_nlink > 1)
        return QStringLiteral("“%1”还有其他名称（硬链接），它可能是其他账户的文件").arg(path);
    return QString();
}

} // namespace

QString databaseFileRefusal(const QString &database)
{
    if (database.isEmpty() || database == QLatin1String(":memory:"))
        return QString();
    const QFileInfo file(database);
    const QString folderPath = file.absolutePath();
    // A folder that cannot be reached at all (none there, no descriptor left) is left to SQLite,
    // which says why it cannot open the file; the links it meets it does not follow either.
    const int folder = ::open(QFile::encodeName(folderPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return QString();
    QString why;
    struct stat info = {};
    const uid_t installer = qiv::text::programFolderOwner();
    if (::fstat(folder, &info) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
    } else if (info.st_mode & S_IWOTH) {
        why = QStringLiteral("数据库所在的文件夹“%1”允许其组以外的账户写入，其中的数据库文件可能已被他人替换").arg(folderPath);
    } else if (info.st_uid != ::geteuid() && info.st_uid != 0 && info.st_uid != installer) {
        why = QStringLiteral("数据库所在的文件夹“%1”属于账户“%2”，既不是当前账户、超级用户，也不是本程序文件夹的所有者“%3”")
                  .arg(folderPath, qiv::text::accountName(info.st_uid), qiv::text::accountName(installer));
    } else {
        const QString path = file.absoluteFilePath();
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            if (why = fileRefusal(folder, path + QLatin1String(suffix)); !why.isEmpty())
                break;
    }
    ::close(folder);
    return why;
}

} // namespace qiv::data

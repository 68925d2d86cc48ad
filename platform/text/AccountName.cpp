/*
 * Looks up login names in the system's account database, and asks stat who owns a folder held in
 * process-wide state that one setter replaces.
 */
#include "platform/text/AccountName.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiv::text {

QString accountName(uint id)
{
    // getpwuid_r: the login and a thread may look accounts up at the same time.
    struct passwd entry = {};
    struct passwd *found = nullptr;
    char buffer[4096];
    // An id without an entry also returns 0 but leaves found null; that and a failed lookup both
    // end as the number.
    if (::getpwuid_r(uid_t(id), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(id);
}

namespace {

QString &programFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void setProgramFolder(const QString &folder)
{
    programFolder() = folder;
}

uint programFolderOwner()
{
    // A copy, so the fallback below never becomes the stored folder.
    QString folder = programFolder();
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    struct stat info = {};
    if (!folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &info) == 0)
        return info.st_uid;
    return ::geteuid();
}

} // namespace qiv::text

#include "designer/stage/UndoFolder.h"

#include "core/GlobalState.h"
#include "platform/vcl/EFilerError.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QTemporaryDir>

#include <unistd.h>

namespace qiv::designer {

namespace {

const QString kPrefix = QStringLiteral("qiv-undo-");
const QString kLockName = QStringLiteral("owner.lock");

} // namespace

QString UndoFolder::base()
{
    const QString own = appPaths().TempPath;
    return !own.isEmpty() && QDir(own).exists() ? own : QDir::tempPath();
}

UndoFolder::UndoFolder() : m_dir(std::make_unique<QTemporaryDir>(base() + QLatin1Char('/') + kPrefix + QStringLiteral("XXXXXX")))
{
    if (!m_dir->isValid())
        throw EFCreateError(QStringLiteral("无法创建撤销步骤的临时文件夹：%1").arg(m_dir->errorString()));
    m_lock = std::make_unique<QLockFile>(m_dir->filePath(kLockName));
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
}

UndoFolder::~UndoFolder()
{
    m_lock.reset();
}

QString UndoFolder::filePath(const QString &name) const
{
    return m_dir->filePath(name);
}

int UndoFolder::removeAbandoned()
{
    int removed = 0;
    QDir folder(base());
    // The base may be the system's temporary folder, which every account writes: a link named like an
    // undo folder (to a colleague's home, say) or another account's folder is never entered, as
    // removing it would remove what it leads to. The sticky bit keeps our own folders ours.
    const QStringList names = folder.entryList({kPrefix + QLatin1Char('*')},
                                               QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        QDir undo(folder.filePath(name));
        const QFileInfo info(undo.path());
        if (info.isSymLink() || info.ownerId() != uint(geteuid()))
            continue;
        // A lock whose process is gone is stale and taken over; one a running program holds is not.
        // A folder without a lock is another program's that is taking its lock this moment, or
        // was left by one that died before it could: only an old one goes.
        if (!QFileInfo::exists(undo.filePath(kLockName))) {
            if (QFileInfo(undo.path()).lastModified().secsTo(QDateTime::currentDateTime()) < 60)
                continue;
        } else {
            QLockFile lock(undo.filePath(kLockName));
            lock.setStaleLockTime(0);
            if (!lock.tryLock(0))
                continue;
            lock.unlock();
        }
        if (undo.removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace qiv::designer

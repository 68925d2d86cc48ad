#pragma once

#include <QtCore/QString>

#include <memory>

class QLockFile;
class QTemporaryDir;

namespace qiv::designer {

// The folder that keeps one design session's undo steps, under the program's temporary folder.
// It holds a lock file while its program runs, so that a folder whose program was killed (and so
// never removed it) is known at the next start and removed then; a folder of a program still
// running is left alone.
class UndoFolder
{
public:
    // The temporary folder the undo folders go under: the program's own, else the system's.
    static QString base();
    // Makes a new folder; raises EFCreateError when it cannot.
    UndoFolder();
    ~UndoFolder();

    QString filePath(const QString &name) const;

    // Removes the undo folders under base() that no running program holds; the number removed.
    static int removeAbandoned();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QLockFile> m_lock; // released before the folder goes
};

} // namespace qiv::designer

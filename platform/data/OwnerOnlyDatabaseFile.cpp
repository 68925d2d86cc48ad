#include "platform/data/OwnerOnlyDatabaseFile.h"

#include <QtCore/QFile>

#include <fcntl.h>
#include <unistd.h>

namespace qiv::data {

void createOwnerOnlyDatabaseFile(const QString &database)
{
    if (database.isEmpty() || database == QLatin1String(":memory:") || database.startsWith(QLatin1String("file:")))
        return;
    // O_EXCL: an existing file, or one another program makes meanwhile, is never touched.
    const int fd = ::open(QFile::encodeName(database).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace qiv::data

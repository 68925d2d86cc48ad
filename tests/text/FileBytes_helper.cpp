/*
 * Small file helpers for tests, which report failure through the value they return.
 */
#include "tests/text/FileBytes_helper.h"

#include <QtCore/QFile>

#include <unistd.h>

namespace qiv::test {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A readable empty file gives an empty array, which stays distinct from the marker.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

bool symlinkTo(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

} // namespace qiv::test

#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>

// Where a test finds the source tree and its golden files. ctest passes both as environment
// variables rather than compile-time paths, so a build in another clone folder still shares the
// compiler cache. A test run by hand from build/tests falls back to the tree above the build folder.
namespace qiv::test {

inline QString sourcePath(const QString &relative)
{
    QString root = qEnvironmentVariable("QIV_SOURCE_DIR");
    if (root.isEmpty())
        root = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../..")).absolutePath();
    return root + QLatin1Char('/') + relative;
}

// A file of the test folder's data/ (golden files); folder is the test folder's name ("core").
inline QString testDataPath(const QString &folder, const QString &relative)
{
    const QString data = qEnvironmentVariable("QIV_TEST_DATA");
    if (!data.isEmpty())
        return data + QLatin1Char('/') + relative;
    return sourcePath(QStringLiteral("tests/") + folder + QStringLiteral("/data/") + relative);
}

} // namespace qiv::test

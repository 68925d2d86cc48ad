#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <vector>

class TDatabase;

namespace qiv::test {

// Database objects on SQLite files of one temporary folder, for tests of code that finds a database
// by its name. Each object is left closed, as the program finds its databases before first use, and
// is deleted with the fixture: a name belongs to one object only while that object lives.
class SqliteDatabases
{
public:
    SqliteDatabases();
    ~SqliteDatabases();

    // A database object named name on the file fileName of the folder, after statements ran on it.
    TDatabase *add(const QString &name, const QString &fileName, const QStringList &statements = {});
    // The path of the folder's file fileName.
    QString path(const QString &fileName) const { return m_dir.filePath(fileName); }
    // A database object named name whose file lies in a folder that does not exist: opening fails.
    TDatabase *addUnopenable(const QString &name);

private:
    TDatabase *create(const QString &name, const QString &path);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<TDatabase>> m_databases;
};

} // namespace qiv::test

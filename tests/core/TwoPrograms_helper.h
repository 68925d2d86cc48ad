#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class TDatabase;

namespace qiv::data {
class SqlConnection;
}

namespace qiv::test {

class PgSchema;
class SqliteDatabases;

// Two programs on one platform database, for tests of what one program stores while the other
// has it open: the database object "aq" (this program, SysDatabaseName while set up) and "aq_other"
// (the other program, with a connection of its own), on one SQLite file made for each test
// function, or on one PostgreSQL schema made once for the test program and dropped with the
// fixture. Keep one as a member of the test class; set it up in init() and tear it down in
// cleanup().
class TwoPrograms
{
public:
    // schemaPrefix names the PostgreSQL schema.
    explicit TwoPrograms(QString schemaPrefix);
    ~TwoPrograms();
    TwoPrograms(const TwoPrograms &) = delete;
    TwoPrograms &operator=(const TwoPrograms &) = delete;

    // driver "sqlite" or "postgresql": the platform tables ready, and on PostgreSQL the tables
    // named in emptied emptied of what an earlier test function left. False with the reason when
    // the PostgreSQL test server is not configured.
    bool setUp(const QString &driver, const QStringList &emptied, QString *why);
    void tearDown();

    // The other program's connection.
    std::shared_ptr<qiv::data::SqlConnection> other() const;
    // The driver set up, and where the database is: the SQLite file's path or the PostgreSQL
    // schema's name (what a program started apart needs to open it).
    const QString &driver() const { return m_driver; }
    QString location() const;
    // The rows of a tree table, as the other program reads them, whose parent is neither top nor
    // another row: what a delete of a branch must never leave behind.
    int orphans(const QString &table, const QString &id, const QString &parent, int top) const;

    static const QString &mine();
    static const QString &theirs();

private:
    QString m_prefix;
    QString m_driver;
    std::unique_ptr<SqliteDatabases> m_files;
    std::unique_ptr<TDatabase> m_pg;
    std::unique_ptr<TDatabase> m_pgOther;
    std::unique_ptr<PgSchema> m_pgSchema;
};

} // namespace qiv::test

#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>

#include <memory>

class TDatabase;
class TDataSource;
class TTable;

namespace qiv::test {

// A SQLite file in a temporary folder, reachable as the database object "navtest" (engine road)
// and through connectionString() (ADO road), for the tests of the navigators, check boxes,
// combo boxes and the BLOB viewer.
class NavFixture
{
public:
    NavFixture();
    ~NavFixture();

    TDatabase *database() const { return m_database.get(); }
    static QString databaseName() { return QStringLiteral("navtest"); }
    QString connectionString() const;
    // The SQLite file itself, for another program to open.
    QString file() const { return m_file; }
    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // An open engine table over `table` (owned by owner) and a data source showing it.
    TTable *openTable(const QString &table, QObject *owner);
    static TDataSource *sourceFor(TTable *table);

    // people(id, name, city, active, photo, notes) with rows B, A, B and an empty city.
    void createPeople();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDatabase> m_database;
    QString m_file;
};

} // namespace qiv::test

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

// A SQLite file in a temporary folder, reachable as the database object "edittest", for the
// tests of the drop-down, date, hint, lookup and pick-list edits.
class EditFixture
{
public:
    EditFixture();
    ~EditFixture();

    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // An open engine table over `table`, owned by owner, and a data source (owned by the table)
    // showing it.
    TTable *openTable(const QString &table, QObject *owner);
    static TDataSource *sourceOf(TTable *table);

    // events(id, title, happened DATETIME, day DATE) with three rows.
    void createEvents();
    // cities(code, name) with three rows, and people(id, name, city) pointing at them.
    void createCities();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDatabase> m_database;
};

} // namespace qiv::test

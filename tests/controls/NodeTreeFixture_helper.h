#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>

#include <memory>

class TADOTable;
class TCustomSQLDBTreeView;
class TDataSource;
class TDatabase;

namespace qiv::test {

// A SQLite file in a temporary folder with a node table whose columns are not named as the
// node table's are (nid, pid, caption, kind, blob, upd, lvl), reached through the ADO road, for
// the tests of the data-bound trees.
class NodeTreeFixture
{
public:
    NodeTreeFixture();
    ~NodeTreeFixture();

    QString connectionString() const;
    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    int count(const QString &where = QString());

    // An open ADO table over `table`, owned by owner, with a data source child.
    TADOTable *openTable(const QString &table, QObject *owner);
    static TDataSource *sourceFor(TADOTable *table);
    // Gives the SQL tree the node table's columns (id, then pid, caption, kind, blob, upd) and
    // binds it to source; a table of these columns elsewhere serves as well.
    static void bindSqlTree(TCustomSQLDBTreeView &tree, TDataSource *source, const QString &id = QStringLiteral("nid"));

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDatabase> m_database;
    QString m_file;
};

} // namespace qiv::test

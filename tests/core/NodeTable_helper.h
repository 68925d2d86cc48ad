#pragma once

#include "tests/core/SqliteDatabases_helper.h"

#include "core/NodeRepository.h"

#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

class TAdvCell;
class TDatabase;

namespace qiv::test {

// A platform database "aq" on a temporary SQLite file with every platform table, and the node
// table aq_Cells to fill row by row. Sets SysDatabaseName and the counter key for its lifetime.
class NodeTable
{
public:
    NodeTable();
    ~NodeTable();

    TDatabase *database() const { return m_database; }
    core::NodeRepository repository() const;
    // Writes a row; with a cell, also its blob. An empty caption is stored as an older program left one.
    void add(int id, int parent, const QString &display, int type, int index = 0, TAdvCell *cell = nullptr,
             const QString &info = QString());
    // Writes a blob as it stands into the row's cell column.
    void setBlob(int id, const QByteArray &blob);
    int count(const QString &where = QString());
    // A master/detail link of the node, and how many links there are.
    void addLink(int master);
    int links();
    QVariant value(int id, const QString &column);

private:
    std::unique_ptr<SqliteDatabases> m_files;
    TDatabase *m_database = nullptr;
};


// The platform database "aq" on a temporary SQLite file with every platform table, and its node
// table aq_Cells bound as the main window binds it: a closed table and a data source over it.
// SysDatabaseName is "aq" while the fixture lives; it and the node lists of the person logged in
// (HiddenNodes, BrowseOnlyNodes) are cleared when it goes.
class NodeTableFixture
{
public:
    NodeTableFixture();
    ~NodeTableFixture();

private:
    SqliteDatabases m_files;

public:
    TTable table;
    TDataSource source;
};

} // namespace qiv::test

#pragma once

#include "core/NodeRepository.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

namespace qiv::core {

// The one object of a node table that its views share: every view reaches the table's rows
// through its repository, and a view that has written announces it here, so every other view of
// the table reloads while the writer keeps its own nodes. It replaces closing and reopening the
// bound table after each write. A source lives while a view holds it.
class NodeTableSource : public QObject
{
    Q_OBJECT

public:
    // The source of the table on the database, made on first use; names compare without case.
    static std::shared_ptr<NodeTableSource> of(const QString &databaseName, const QString &table);
    ~NodeTableSource() override;

    const QString &databaseName() const { return m_databaseName; }
    const QString &table() const { return m_table; }
    NodeRepository repository(const NodeColumns &columns = {}) const;

    // Tells every view of the table but origin (null: every view) that its rows changed.
    void announce(QObject *origin);

signals:
    void rowsChanged(QObject *origin);

private:
    NodeTableSource(QString databaseName, QString table);

    QString m_databaseName;
    QString m_table;
};

} // namespace qiv::core

/*
 * Keeps one shared source per database and table in a process-wide map of weak references. The of
 * function hands out the living object or makes a new one, the destructor clears the slot, and
 * announce passes the writer's identity on to the listeners.
 */
#include "core/NodeTableSource.h"

#include <QtCore/QHash>

namespace qiv::core {

namespace {

QString keyOf(const QString &databaseName, const QString &table)
{
    // The separator keeps the pairs "ab", "c" and "a", "bc" from sharing a key.
    return databaseName.toCaseFolded() + QLatin1Char('\n') + table.toCaseFolded();
}

QHash<QString, std::weak_ptr<NodeTableSource>> &sources()
{
    static QHash<QString, std::weak_ptr<NodeTableSource>> all;
    return all;
}

} // namespace

std::shared_ptr<NodeTableSource> NodeTableSource::of(const QString &databaseName, const QString &table)
{
    const QString key = keyOf(databaseName, table);
    // An absent key gives an empty weak_ptr, which locks to null just like an expired one.
    if (std::shared_ptr<NodeTableSource> found = sources().value(key).lock())
        return found;
    std::shared_ptr<NodeTableSource> made(new NodeTableSource(databaseName, table));
    sources().insert(key, made);
    return made;
}

NodeTableSource::NodeTableSource(QString databaseName, QString table)
    : m_databaseName(std::move(databaseName)), m_table(std::move(table))
{
}

NodeTableSource::~NodeTableSource()
{
    // A newer source of the same table may have taken the slot already.
    const QString key = keyOf(m_databaseName, m_table);
    // The shared count is already zero here, so this object's own slot reads as expired.
    if (sources().value(key).expired())
        sources().remove(key);
}

NodeRepository NodeTableSource::repository(const NodeColumns &columns) const
{
    return NodeRepository(m_databaseName, m_table, columns);
}

void NodeTableSource::announce(QObject *origin)
{
    emit rowsChanged(origin);
}

} // namespace qiv::core

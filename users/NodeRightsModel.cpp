#include "users/NodeRightsModel.h"

#include "users/RightsBlob.h"
#include "users/UserTables.h"

#include "core/GlobalState.h"
#include "core/NodeCellRun.h"
#include "platform/data/SqlConnection.h"

#include <QtCore/QSet>

namespace qiv::users {

void NodeRightsModel::load()
{
    m_items.clear();
    m_roots.clear();
    m_index.clear();
    struct Row
    {
        int id, parent, type;
        QString text;
    };
    QHash<int, QList<Row>> byParent;
    QSet<int> ids;
    {
        const auto c = userConnection();
        data::SqlRows rows = c->select(QStringLiteral("SELECT NodeID, ParentID, Display, NodeType FROM %1 "
                                                      "ORDER BY ParentID, NodeIndex, NodeID")
                                           .arg(c->quote(appDatabases().SysDatabaseName + QStringLiteral("_Cells"))));
        while (rows.next()) {
            const Row r{rows.value(0).toInt(), rows.isNull(1) ? 0 : rows.value(1).toInt(), rows.value(3).toInt(),
                        rows.value(2).toString()};
            // The tree is the one the person using it sees: a node hidden from him is left out
            // with everything below it (which his hidden list holds as well).
            if (core::nodeAccess(r.id) == core::NodeAccess::Hidden)
                continue;
            byParent[r.parent].append(r);
            ids.insert(r.id);
        }
    }
    // Depth first with an explicit stack; a node is placed once, so a damaged parent chain
    // cannot loop. Rows whose parent is missing are left out, as the node tree leaves them out.
    struct Pending
    {
        Row row;
        int parentIndex;
    };
    QList<Pending> stack;
    const QList<Row> top = byParent.value(0);
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        stack.append({*it, -1});
    while (!stack.isEmpty()) {
        const Pending p = stack.takeLast();
        if (m_index.contains(p.row.id))
            continue;
        const int index = int(m_items.size());
        m_items.append({p.row.id, p.row.text, p.row.type, p.parentIndex, {}, Full});
        m_index.insert(p.row.id, index);
        if (p.parentIndex == -1)
            m_roots << index;
        else
            m_items[p.parentIndex].children << index;
        const QList<Row> children = byParent.value(p.row.id);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.append({*it, index});
    }
}

QString NodeRightsModel::path(int index) const
{
    QString text;
    for (int i = index; i != -1; i = m_items.at(i).parent)
        text.prepend(m_items.at(i).text + QLatin1Char('\\'));
    return text;
}

void NodeRightsModel::show(const std::optional<QByteArray> &blob)
{
    for (Item &item : m_items)
        item.state = Full;
    m_unseen = {};
    if (blob && !blob->isEmpty()) {
        const NodeRights rights = readNodeRights(*blob);
        // Entries for nodes the editing person cannot see are kept as they are: he could not
        // have changed them, and writing the blob back must not drop them.
        const auto unseen = [](const QString &id) { return core::nodeAccess(id.toInt()) == core::NodeAccess::Hidden; };
        for (const QString &id : rights.hidden) {
            if (const int i = indexOf(id.toInt()); i != -1)
                m_items[i].state = Hidden;
            else if (unseen(id))
                m_unseen.hidden << id;
        }
        for (const QString &id : rights.browseOnly) {
            if (const int i = indexOf(id.toInt()); i != -1)
                m_items[i].state = BrowseOnly;
            else if (unseen(id))
                m_unseen.browseOnly << id;
        }
    }
    // Tree order: a parent's state is final before its children are looked at.
    for (Item &item : m_items)
        if (item.parent != -1 && m_items.at(item.parent).state == Hidden)
            item.state = Hidden;
}

QByteArray NodeRightsModel::blob() const
{
    NodeRights rights;
    for (const Item &item : m_items) {
        if (item.state == Hidden && (item.parent == -1 || m_items.at(item.parent).state != Hidden))
            rights.hidden << QString::number(item.id);
        else if (item.state == BrowseOnly)
            rights.browseOnly << QString::number(item.id);
    }
    rights.hidden << m_unseen.hidden;
    rights.browseOnly << m_unseen.browseOnly;
    return writeNodeRights(rights);
}

int NodeRightsModel::nextState(int index, const QStringList &cap) const
{
    const Item &item = m_items.at(index);
    switch (item.state) {
    case Hidden:
        return cap.contains(QString::number(item.id)) ? BrowseOnly : Full;
    case Full:
        return item.children.isEmpty() ? BrowseOnly : Hidden;
    default:
        return Hidden;
    }
}

bool NodeRightsModel::click(int index, const QStringList &cap)
{
    if (index < 0 || index >= m_items.size())
        return false;
    for (int p = m_items.at(index).parent; p != -1; p = m_items.at(p).parent)
        if (m_items.at(p).state != Full)
            return false;
    const int state = nextState(index, cap);
    const auto capped = [&](int i) { return cap.contains(QString::number(m_items.at(i).id)); };
    m_items[index].state = state == Full && capped(index) ? int(BrowseOnly) : state;
    QList<int> pending = m_items.at(index).children;
    while (!pending.isEmpty()) {
        const int i = pending.takeLast();
        if (state == Full && capped(i)) {
            m_items[i].state = BrowseOnly;
            continue;
        }
        m_items[i].state = state;
        pending << m_items.at(i).children;
    }
    return true;
}

} // namespace qiv::users

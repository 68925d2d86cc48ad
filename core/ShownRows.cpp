#include "core/ShownRows.h"

#include "core/NodeRepository.h"

#include <QtCore/QSet>

namespace qiv::core {

void ShownRows::noteDisplay(int id, const QString &display)
{
    if (const auto it = m_rows.find(id); it != m_rows.end())
        it->display = display;
}

void ShownRows::noteParent(int id, int parentId)
{
    if (const auto it = m_rows.find(id); it != m_rows.end())
        it->parentId = parentId;
}

QList<int> ShownRows::shownBranches(const QList<int> &tops) const
{
    QHash<int, QList<int>> childrenOf;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        childrenOf[it->parentId].append(it.key());
    QList<int> found;
    QSet<int> seen;
    QList<int> pending = tops;
    // The seen set ends the walk on parents that form a ring.
    while (!pending.isEmpty()) {
        const int id = pending.takeLast();
        if (seen.contains(id) || !m_rows.contains(id))
            continue;
        seen.insert(id);
        found << id;
        if (m_whole)
            pending << childrenOf.value(id);
    }
    return found;
}

BranchVersion ShownRows::asShown(const QList<int> &tops, const BranchVersion &now, const QList<NodeRow> &rows) const
{
    QHash<int, const NodeRow *> stored;
    for (const NodeRow &row : rows)
        stored.insert(row.id, &row);
    const QList<int> shown = shownBranches(tops);
    const QSet<int> shownSet(shown.begin(), shown.end());
    const QSet<int> topSet(tops.begin(), tops.end());
    BranchVersion read = now;
    for (int id : now.ids()) {
        if (!shownSet.contains(id)) {
            // Put below a top since the view read it (new, or moved in from elsewhere).
            if (m_whole)
                read.remove(id);
            continue;
        }
        const Row mine = m_rows.value(id);
        const NodeRow *row = stored.value(id);
        if (row && (row->display != mine.display || (!topSet.contains(id) && row->parentId != mine.parentId)))
            read.replace(id, QByteArray());
    }
    if (m_whole)
        for (int id : shown)
            if (!now.contains(id))
                read.add(id, QStringLiteral("节点“%1”").arg(m_rows.value(id).display), QByteArray());
    return read;
}

} // namespace qiv::core

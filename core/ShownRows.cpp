/*
 * Remembers the rows a view has seen and compares them with the rows stored now. The note methods
 * keep that record current, and a correction to an id it does not hold is ignored. For a delete,
 * asShown collects the remembered branches through shownBranches and edits a copy of the current
 * version wherever the two pictures differ.
 */
#include "core/ShownRows.h"

#include "core/NodeRepository.h"

namespace qiv::core {

void ShownRows::noteDisplay(int id, const QString &display)
{
    if (const auto it = m_rows.find(id); it != m_rows.end())
        it->display = display;
}

std::optional<QString> ShownRows::display(int id) const
{
    if (const auto it = m_rows.constFind(id); it != m_rows.constEnd())
        return it->display;
    return std::nullopt;
}

void ShownRows::noteParent(int id, int parentId)
{
    if (const auto it = m_rows.find(id); it != m_rows.end())
        it->parentId = parentId;
}

std::optional<NodeRow> ShownRows::asRead(const NodeRow &row) const
{
    const auto it = m_rows.constFind(row.id);
    if (it == m_rows.constEnd())
        return std::nullopt;
    NodeRow read = row;
    read.parentId = it->parentId;
    read.display = it->display;
    // A row noted without a kind takes the kind passed in, so it cannot differ there.
    read.type = it->kind.value_or(row.type);
    return read;
}

void ShownRows::forget(const QList<int> &ids)
{
    for (int id : ids)
        m_rows.remove(id);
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
        // An unknown top is dropped here, and nothing below it is visited.
        if (seen.contains(id) || !m_rows.contains(id))
            continue;
        seen.insert(id);
        found << id;
        // Children are followed only where the view read all of them; single rows noted under
        // other parents stay out of the result.
        if (childrenRead(id))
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
        const NodeRow *row = stored.value(id);
        // An unseen row under a parent that was not fully read stays in the version, since the
        // view cannot tell that it is new.
        if (!shownSet.contains(id)) {
            // Put below a top since the view read it (new, or moved in from elsewhere).
            if (m_whole || (row && childrenRead(row->parentId)))
                read.remove(id);
            continue;
        }
        const Row mine = m_rows.value(id);
        // Say the view read row 7 as "A" under 3: if it is now "B", or sits under 4 and is no top,
        // its version becomes empty. A row without a noted kind is not compared by kind.
        if (row
            && (row->display != mine.display || (mine.kind && *mine.kind != row->type)
                || (!topSet.contains(id) && row->parentId != mine.parentId)))
            read.replace(id, QByteArray());
    }
    // The reverse case: row 9, read under 7 but absent from now, is put back with an empty version
    // under its remembered caption.
    for (int id : shown)
        if (!now.contains(id) && childrenRead(m_rows.value(id).parentId))
            read.add(id, QStringLiteral("节点“%1”").arg(m_rows.value(id).display), QByteArray());
    return read;
}

} // namespace qiv::core

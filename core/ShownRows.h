#pragma once

#include "core/BranchVersion.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace qiv::core {

struct NodeRow;

// The rows of a node table as a view read them (or wrote them since): each id with its parent,
// caption and, where the view tells kinds apart, kind. A delete asked for in the view goes only
// over what the view showed: asShown turns a branch as stored now into the branch as the view read
// it, so that a row another program added, renamed, moved or took away after the view's read (not
// only while the question is up) is asked about, never deleted unseen.
class ShownRows
{
public:
    // Whole: the view read every row of the table (a row it does not know was added since);
    // otherwise it read only the rows noted, and knows all rows only below the parents
    // noteChildrenRead names.
    explicit ShownRows(bool whole) : m_whole(whole) {}

    void clear()
    {
        m_rows.clear();
        m_childrenRead.clear();
    }
    // A row read or written by the view; a kind given is checked as well.
    void note(int id, int parentId, const QString &display, std::optional<int> kind = std::nullopt)
    {
        m_rows.insert(id, Row{parentId, display, kind});
    }
    void noteDisplay(int id, const QString &display);
    // The caption the view read or wrote of the row; nothing for a row it does not know.
    std::optional<QString> display(int id) const;
    void noteParent(int id, int parentId);
    // row with the parent, caption and (where noted) kind the view read or wrote of it, the rest
    // as given; nothing for a row the view does not know.
    std::optional<NodeRow> asRead(const NodeRow &row) const;
    // The view read every row under parentId: a row it does not know there was added since.
    void noteChildrenRead(int parentId) { m_childrenRead.insert(parentId); }
    // Rows the view deleted itself.
    void forget(const QList<int> &ids);

    // now: the branches of tops as stored now (NodeRepository::deletionVersion, which already
    // takes the tops' parents from the view); rows: the table's rows as stored now. A row the view
    // read with another caption or kind, or below a top with another parent, gets a version no
    // stored row has; below a parent whose rows the view read (every parent of a whole view) a row
    // it did not read is left out and one it read that is gone is added.
    BranchVersion asShown(const QList<int> &tops, const BranchVersion &now, const QList<NodeRow> &rows) const;

private:
    struct Row
    {
        int parentId = 0;
        QString display;
        std::optional<int> kind;
    };
    bool childrenRead(int parentId) const { return m_whole || m_childrenRead.contains(parentId); }
    // The ids the view read at and below the tops.
    QList<int> shownBranches(const QList<int> &tops) const;

    QHash<int, Row> m_rows;
    QSet<int> m_childrenRead;
    bool m_whole;
};

} // namespace qiv::core

#pragma once

#include "core/BranchVersion.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

namespace qiv::core {

struct NodeRow;

// The rows of a node table as a view read them (or wrote them since): each id with its parent and
// caption. A delete asked for in the view goes only over what the view showed: asShown turns a
// branch as stored now into the branch as the view read it, so that a row another program added,
// renamed, moved or took away after the view's read (not only while the question is up) is asked
// about, never deleted unseen.
class ShownRows
{
public:
    // Whole: the view read every row of the table (a row it does not know was added since);
    // otherwise it read only some rows, and says nothing about the others.
    explicit ShownRows(bool whole) : m_whole(whole) {}

    void clear() { m_rows.clear(); }
    void note(int id, int parentId, const QString &display) { m_rows.insert(id, Row{parentId, display}); }
    void noteDisplay(int id, const QString &display);
    void noteParent(int id, int parentId);

    // now: the branches of tops as stored now (NodeRepository::deletionVersion, which already
    // takes the tops' parents from the view); rows: the table's rows as stored now. A row the view
    // read with another caption, or below a top with another parent, gets a version no stored row
    // has; a whole view leaves out a row it did not read below a top and adds one it read there
    // that is gone.
    BranchVersion asShown(const QList<int> &tops, const BranchVersion &now, const QList<NodeRow> &rows) const;

private:
    struct Row
    {
        int parentId = 0;
        QString display;
    };
    // The ids the view read at and below the tops.
    QList<int> shownBranches(const QList<int> &tops) const;

    QHash<int, Row> m_rows;
    bool m_whole;
};

} // namespace qiv::core

/*
 * Builds and edits the tree of title cells for a grid header. Nodes are linked twice, by QObject
 * parent for the way up and ownership, and by m_children for the order among siblings, and edits
 * must keep the two in step. CreateFieldTree builds the tree from column captions split at "|",
 * while Add, AddChild and Union change it node by node. Widths are summed as nodes are built or
 * joined; a later insertion does not widen the nodes above.
 */
#include "controls/grid/THeadTreeNode.h"
#include "platform/text/ObjectHold.h"

#include "controls/grid/TDBGrid.h"
#include "platform/text/HeldPart.h"
#include "platform/vcl/EListError.h"

#include <QtGui/QFontMetrics>

// A node takes itself out of its host's list as it goes, and the grid makes its tree again when it
// is gone: either may be freed alone.
THeadTreeNode::THeadTreeNode(QObject *parent) : QObject(parent)
{
    qiv::text::markLeavesHolder(this);
}

THeadTreeNode::THeadTreeNode(const QString &text, int height, int width, QObject *parent)
    : QObject(parent), m_text(text), m_height(height), m_width(width)
{
    qiv::text::markLeavesHolder(this);
}

THeadTreeNode::~THeadTreeNode()
{
    // While the host itself goes, it is no THeadTreeNode any more and its list goes with it.
    if (THeadTreeNode *h = host())
        h->m_children.removeOne(this);
}

// Both links are made here: the constructor sets just the QObject parent, and the node is then put
// in m_children. An index out of range is moved to the nearest end.
THeadTreeNode *THeadTreeNode::insertChild(int index, const QString &text, int height, int width)
{
    auto *node = new THeadTreeNode(text, height, width, this);
    m_children.insert(qBound(0, index, int(m_children.size())), node);
    return node;
}

THeadTreeNode *THeadTreeNode::Add(THeadTreeNode *AAfter, const QString &AText, int AHeight, int AWidth)
{
    if (!AAfter)
        return insertChild(int(m_children.size()), AText, AHeight, AWidth);
    // The new node goes under AAfter's host, which need not be this node. A root has no host and
    // therefore no place for a sibling.
    THeadTreeNode *host = AAfter->host();
    if (!host)
        throw EListError(QStringLiteral("标题树的根节点没有同级节点"));
    return host->insertChild(int(host->m_children.indexOf(AAfter)) + 1, AText, AHeight, AWidth);
}

THeadTreeNode *THeadTreeNode::AddChild(THeadTreeNode *ANode, const QString &AText, int AHeight, int AWidth)
{
    THeadTreeNode *host = ANode ? ANode : this;
    return host->insertChild(int(host->m_children.size()), AText, AHeight, AWidth);
}

bool THeadTreeNode::Find(const THeadTreeNode *ANode) const
{
    if (!ANode)
        return false;
    // Climbs from the given node towards the root, so the cost is its depth and not the size of
    // this subtree.
    for (const THeadTreeNode *n = ANode; n; n = n->host())
        if (n == this)
            return true;
    return false;
}

void THeadTreeNode::FreeAllChild()
{
    // The list is emptied before the nodes are freed, so a child's destructor finds nothing to
    // remove and the list being freed does not change underneath.
    qiv::text::ObjectHold::freeAll(std::exchange(m_children, {}));
}

void THeadTreeNode::Union(THeadTreeNode *AFrom, THeadTreeNode *ATo, const QString &AText, int AHeight)
{
    THeadTreeNode *host = AFrom ? AFrom->host() : nullptr;
    const int first = host ? int(host->m_children.indexOf(AFrom)) : -1;
    const int last = host && ATo ? int(host->m_children.indexOf(ATo)) : -1;
    // Nodes under different hosts, a null end or a reversed range all fail here, before anything
    // is changed. AFrom and ATo may be the same node.
    if (first < 0 || last < first)
        throw EListError(QStringLiteral("只能合并同一节点下从前到后相邻的标题"));
    int width = 0;
    for (int i = first; i <= last; ++i)
        width += host->m_children.at(i)->m_width;
    // Made directly and not through insertChild, so that the host's list keeps its indexes until
    // the siblings have moved. Joining the last two of widths 50, 60 and 70 gives a group of 130
    // and leaves the host with two children.
    auto *group = new THeadTreeNode(AText, AHeight, width, host);
    for (int i = first; i <= last; ++i) {
        THeadTreeNode *moved = host->m_children.at(i);
        moved->setParent(group);
        group->m_children.append(moved);
    }
    host->m_children.remove(first, last - first + 1);
    host->m_children.insert(first, group);
}

void THeadTreeNode::CreateFieldTree(TDBGrid *AGrid)
{
    // Done before the grid is tested, so a null grid leaves the node without children.
    FreeAllChild();
    if (!AGrid)
        return;
    const int lineWidth = qMax(0, AGrid->GridLineWidth());
    const int lineHeight = QFontMetrics(AGrid->TitleFont()).height() + 4;
    const int titleHeight = AGrid->TitleOffset() ? AGrid->RowHeights(0) : lineHeight;
    m_height = titleHeight;
    m_width = 0;
    // The groups of the column before: a column whose title begins with the same groups joins them.
    QList<THeadTreeNode *> groups;
    for (TColumn *column : AGrid->Columns()->items()) {
        if (!column->Showing())
            continue;
        const QStringList parts = column->Title()->Caption().split(QLatin1Char('|'));
        const int width = column->Width();
        THeadTreeNode *host = this;
        int shared = 0;
        // The last part is the leaf and is never matched as a group. After "A|B|x", the title
        // "A|C|y" shares A alone: shared is 1, B is dropped from groups, and C is made under A.
        while (shared < parts.size() - 1 && shared < groups.size() && groups[shared]->m_text == parts[shared])
            ++shared;
        groups.resize(shared);
        for (int level = 0; level < parts.size() - 1; ++level) {
            THeadTreeNode *group = level < shared ? groups[level] : nullptr;
            if (!group) {
                group = host->insertChild(int(host->m_children.size()), parts[level], lineHeight, 0);
                groups.append(group);
            } else {
                // A further column in a group also brings the line between the two: widths 50 and
                // 60 with a line of 1 make 50 + 1 + 60 = 111.
                group->m_width += lineWidth;
            }
            group->m_width += width;
            host = group;
        }
        // The leaf fills what its groups leave of the title, but is at least one line high: a
        // title of 60 with lines of 20 gives the leaf of "A|B" a height of 40.
        const int leafHeight = qMax(lineHeight, titleHeight - int(parts.size() - 1) * lineHeight);
        THeadTreeNode *leaf = host->insertChild(int(host->m_children.size()), parts.last(), leafHeight, width);
        leaf->m_column = column;
        m_width += width + lineWidth;
    }
}

#pragma once

#include "controls/grid/TColumn.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class TDBGrid;

// One cell of a grid's title header as a tree: a title "A|B" is the leaf B under the group A, and
// neighbouring columns whose titles begin alike share their group. A node owns its children, in
// order; the leaves carry their columns.
class THeadTreeNode : public QObject
{
    Q_OBJECT

public:
    explicit THeadTreeNode(QObject *parent = nullptr);
    THeadTreeNode(const QString &text, int height, int width, QObject *parent = nullptr);
    // A node freed on its own leaves its host's children.
    ~THeadTreeNode() override;

    QString text() const { return m_text; }
    int height() const { return m_height; }
    int width() const { return m_width; }
    // The node above (nullptr for the root).
    THeadTreeNode *host() const { return qobject_cast<THeadTreeNode *>(parent()); }
    const QList<THeadTreeNode *> &children() const { return m_children; }
    TColumn *column() const { return m_column.data(); }

    // A new node after the given one, among its siblings (nullptr: the last child of this node).
    THeadTreeNode *Add(THeadTreeNode *AAfter, const QString &AText, int AHeight, int AWidth);
    // A new last child of the given node (nullptr: of this node).
    THeadTreeNode *AddChild(THeadTreeNode *ANode, const QString &AText, int AHeight, int AWidth);
    // Whether the node is this one or lies below it.
    bool Find(const THeadTreeNode *ANode) const;
    // The tree of the grid's shown titles, in place of the children this node had.
    void CreateFieldTree(TDBGrid *AGrid);
    void FreeAllChild();
    // Puts the siblings from AFrom to ATo under a new node of that text and height, where they were.
    void Union(THeadTreeNode *AFrom, THeadTreeNode *ATo, const QString &AText, int AHeight);

private:
    THeadTreeNode *insertChild(int index, const QString &text, int height, int width);

    QList<THeadTreeNode *> m_children;
    QPointer<TColumn> m_column;
    QString m_text;
    int m_height = 0;
    int m_width = 0;
};

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TReader;
class TWriter;

namespace qiv::designtools {

// What a node of the SQL designers' tree is (its state index), as the stored design keeps it.
enum SqlNodeState : int {
    DataRootState = -1,
    ConditionRootState = -2,
    OrderRootState = -3,
    GroupRootState = -4,
    OrderTableState = -5,
    GroupTableState = -6,
    TableState = 1,
    FieldState = 3,
    OrderFieldState = 4,
    CalcFieldState = 5,
};

// The pictures of the tree's image list; the order fields' picture also says their direction.
enum SqlNodeImage : int {
    DataRootImage = 0,
    ConditionRootImage = 1,
    TableImage = 2,
    FieldImage = 3,
    ViewImage = 4,
    OrderRootImage = 5,
    AscendingImage = 6,
    DescendingImage = 7,
    GroupRootImage = 8,
    CalcFieldImage = 9,
    ImageCount = 10,
};

// One node below a root: its text, picture and kind, and its children in tree order.
struct SqlTreeNode
{
    QString text;
    int image = 0;
    int state = 0;
    QList<SqlTreeNode> children;

    bool operator==(const SqlTreeNode &other) const;
};

// The visual SQL design of a query cell, without any window: the children of the four roots and
// the condition text, the stream the cell keeps of it (BUILDDATA) and the SELECT built from it.
// The SQL designers show and edit it; a cell that needs its SQL builds it from here alone.
struct SqlDesignState
{
    QList<SqlTreeNode> data;
    QList<SqlTreeNode> condition;
    QList<SqlTreeNode> group;
    QList<SqlTreeNode> order;
    // The condition memo's text, lines separated by "\n".
    QString where;

    bool operator==(const SqlDesignState &other) const;

    // The condition's lines: none for an empty memo.
    QStringList whereLines() const;
    // The stream: for the data, condition, group and order roots in this order the number of
    // children and their node records (count, text, image, state, then the children), and last
    // the condition lines, each ended by CR LF, as one string.
    void write(TWriter &writer) const;
    // Reads what write wrote. A stream that ends early or holds a value of another kind raises the
    // filer's EReadError, and nothing is taken.
    static SqlDesignState read(TReader &reader);
    QByteArray toBytes() const;
    static SqlDesignState fromBytes(const QByteArray &bytes);

    // The statement's lines: "Select", "From", "Where", "Group by" and "Order by", each clause
    // that has entries as its keyword line followed by one line per entry, the comma after its
    // last entry turned into a blank. An empty design gives no lines.
    QStringList buildSQL() const;
};

} // namespace qiv::designtools

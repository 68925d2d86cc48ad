/*
 * Holds a query design as plain trees and turns it into a byte stream, back again, and into the
 * lines of a SELECT. Writing and reading walk the data, condition, group and order roots in the
 * same order, and the values of a node in the same order, so write and read, and writeNode and
 * readNode, must be changed in pairs. buildSQL works on the same trees: it collects entries that
 * end in a comma and leaves it to appendClause to drop the last one.
 */
#include "design-tools/sql/SqlDesignState.h"

#include "platform/text/Exception.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>

namespace qiv::designtools {

namespace {

// The tree has tables and their fields below the roots; a stream nesting far deeper is damaged,
// and reading it on would only use up the stack.
constexpr int kMaxNodeDepth = 32;

// The child count goes before the node's own values: the records carry no end mark, and readNode
// learns from the count how many children to read.
void writeNode(TWriter &writer, const SqlTreeNode &node)
{
    writer.WriteInteger(node.children.size());
    writer.WriteString(node.text);
    writer.WriteInteger(node.image);
    writer.WriteInteger(node.state);
    for (const SqlTreeNode &child : node.children)
        writeNode(writer, child);
}

// A child of a root is read at depth 1 and each level below adds one, so depth 32 is still read
// and 33 raises. A count of zero or less gives a node without children.
SqlTreeNode readNode(TReader &reader, int depth)
{
    if (depth > kMaxNodeDepth)
        throw EReadError(QStringLiteral("查询设计数据的节点层次太深 (位置 %1)").arg(reader.Position()));
    SqlTreeNode node;
    const int count = reader.ReadInteger();
    node.text = reader.ReadString();
    node.image = reader.ReadInteger();
    node.state = reader.ReadInteger();
    for (int i = 0; i < count; ++i)
        node.children.append(readNode(reader, depth + 1));
    return node;
}

QList<SqlTreeNode> readRoot(TReader &reader)
{
    QList<SqlTreeNode> nodes;
    const int count = reader.ReadInteger();
    for (int i = 0; i < count; ++i)
        nodes.append(readNode(reader, 1));
    return nodes;
}

// Keyword line and entries; the last entry's final comma becomes a blank.
void appendClause(QStringList &lines, const QString &keyword, QStringList entries)
{
    if (entries.isEmpty())
        return;
    // entries is a copy, so the caller's list keeps its commas. Of "a.x," and "a.y," the last
    // becomes "a.y " and the clause ends without a comma.
    QString &last = entries.last();
    if (!last.isEmpty() && last.endsWith(QLatin1Char(',')))
        last.back() = QLatin1Char(' ');
    lines << keyword << entries;
}

QString qualified(const SqlTreeNode &table, const SqlTreeNode &field)
{
    return table.text + QLatin1Char('.') + field.text;
}

} // namespace

bool SqlTreeNode::operator==(const SqlTreeNode &other) const
{
    return text == other.text && image == other.image && state == other.state && children == other.children;
}

bool SqlDesignState::operator==(const SqlDesignState &other) const
{
    return data == other.data && condition == other.condition && group == other.group && order == other.order
        && where == other.where;
}

QStringList SqlDesignState::whereLines() const
{
    // Splitting an empty string would give one empty line, and the stream would then hold a line
    // break for a memo without text.
    return where.isEmpty() ? QStringList() : where.split(QLatin1Char('\n'));
}

void SqlDesignState::write(TWriter &writer) const
{
    for (const QList<SqlTreeNode> *root : {&data, &condition, &group, &order}) {
        writer.WriteInteger(root->size());
        for (const SqlTreeNode &node : *root)
            writeNode(writer, node);
    }
    QString text;
    for (const QString &line : whereLines())
        text += line + QLatin1String("\r\n");
    writer.WriteString(text);
}

SqlDesignState SqlDesignState::read(TReader &reader)
{
    SqlDesignState state;
    state.data = readRoot(reader);
    state.condition = readRoot(reader);
    state.group = readRoot(reader);
    state.order = readRoot(reader);
    QString text = reader.ReadString();
    // The memo's lines each ended by a line break: the last break ends the last line.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    // Back to the "\n" form that where keeps: "a\r\nb\r\n" has lost its last break above and
    // becomes "a\nb" here.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    state.where = text;
    return state;
}

QByteArray SqlDesignState::toBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    write(writer);
    return bytes;
}

SqlDesignState SqlDesignState::fromBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    return read(reader);
}

QStringList SqlDesignState::buildSQL() const
{
    QStringList select, from, group_, order_;
    // Each table gives a From entry, also one without picked fields. Calculated fields go in as
    // typed, without the table's name.
    for (const SqlTreeNode &table : data) {
        from << table.text + QLatin1Char(',');
        for (const SqlTreeNode &child : table.children) {
            if (child.state == FieldState)
                select << qualified(table, child) + QLatin1Char(',');
            else if (child.state == CalcFieldState)
                select << child.text + QLatin1Char(',');
        }
    }
    for (const SqlTreeNode &table : group)
        for (const SqlTreeNode &child : table.children)
            group_ << qualified(table, child) + QLatin1Char(',');
    // The direction comes from the node's picture, not its state: AscendingImage gives "t.f Asc,",
    // DescendingImage "t.f Desc," and another picture plain "t.f,".
    for (const SqlTreeNode &table : order) {
        for (const SqlTreeNode &child : table.children) {
            QString entry = qualified(table, child);
            if (child.image == AscendingImage)
                entry += QLatin1String(" Asc");
            else if (child.image == DescendingImage)
                entry += QLatin1String(" Desc");
            order_ << entry + QLatin1Char(',');
        }
    }
    // Blank lines typed after the last condition are no conditions: left last, they would keep
    // its comma in the statement.
    QStringList where_ = whereLines();
    while (!where_.isEmpty() && where_.last().trimmed().isEmpty())
        where_.removeLast();
    QStringList lines;
    appendClause(lines, QStringLiteral("Select"), select);
    appendClause(lines, QStringLiteral("From"), from);
    appendClause(lines, QStringLiteral("Where"), where_);
    appendClause(lines, QStringLiteral("Group by"), group_);
    appendClause(lines, QStringLiteral("Order by"), order_);
    return lines;
}

} // namespace qiv::designtools

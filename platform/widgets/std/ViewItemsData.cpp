/*
 * Converts list rows and tree nodes between Qt tree widgets, plain structures and binary blocks.
 * Writing walks the widget and appends little-endian numbers and short strings; reading runs
 * through a Cursor that throws EReadError on damage. A block is parsed completely into structures
 * before the widget is changed, so damaged data leaves the old contents in place. List blocks
 * carry a total size and keep sub-item images after all records, while tree blocks nest each
 * node's children directly behind it.
 */
#include "platform/widgets/std/ViewItemsData.h"

#include "platform/widgets/std/TListItems.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtEndian>
#include <QtGui/QPainter>
#include <QtWidgets/QTreeWidget>

#include <functional>

namespace qiv::controls {

// Joins the two images with the state on the left, both aligned to the top. A 16 by 16 state and a
// 32 by 32 picture give 48 by 32; if one is null, the other is returned as it is.
QImage sideBySide(const QImage &state, const QImage &picture)
{
    if (state.isNull())
        return picture;
    if (picture.isNull())
        return state;
    QImage both(state.width() + picture.width(), qMax(state.height(), picture.height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the area below the shorter image must be cleared.
    both.fill(Qt::transparent);
    QPainter p(&both);
    p.drawImage(0, 0, state);
    p.drawImage(state.width(), 0, picture);
    return both;
}

namespace {

// The length is stored in one byte, so 255 is the most it can express.
constexpr qsizetype kShortStringMax = 255;
// The fixed part of a list item record (four numbers and the data word) and of a tree node
// record (six numbers, the record size not counted), each followed by a short string.
constexpr qsizetype kItemFixed = 20;
constexpr qsizetype kNodeFixed = 24;
// Deeper trees are taken for damaged data: following them would only exhaust the call stack.
constexpr int kMaxNodeDepth = 256;

QByteArray shortBytes(const QString &text)
{
    return text::cutAnsi(text::toAnsi(text), kShortStringMax);
}

// Written in little-endian order whatever the host's byte order, to match Cursor::integer.
void putInt(QByteArray &out, qint32 value)
{
    char bytes[sizeof value];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof value);
}

// Expects at most 255 bytes, which callers get from shortBytes: a longer array would wrap the
// length byte while all its bytes were still appended. "abc" becomes 3 followed by its three
// bytes.
void putShort(QByteArray &out, const QByteArray &bytes)
{
    out.append(char(quint8(bytes.size())));
    out.append(bytes);
}

[[noreturn]] void damaged(const char *what)
{
    throw EReadError(QStringLiteral("Invalid %1 data").arg(QLatin1String(what)));
}

// Reads the values of a data block, every read checked against its end.
class Cursor
{
public:
    // Holds only a view, so the data must outlive the cursor.
    Cursor(QByteArrayView data, const char *what) : m_data(data), m_what(what) {}

    qsizetype position() const { return m_pos; }
    qsizetype left() const { return m_data.size() - m_pos; }
    // Moves the end of the data closer; end counts from the start of the block, not from the
    // current position. It can neither grow the data nor cut off what was already read.
    void limit(qsizetype end)
    {
        if (end < m_pos || end > m_data.size())
            damaged(m_what);
        m_data = m_data.first(end);
    }
    qint32 integer()
    {
        need(4);
        const qint32 value = qFromLittleEndian<qint32>(m_data.data() + m_pos);
        m_pos += 4;
        return value;
    }
    // room is the space the enclosing record allows, with the length byte included: a string of 5
    // needs a room of 6. The data's own end is checked separately.
    QString shortString(qsizetype room)
    {
        need(1);
        const qsizetype length = quint8(m_data.at(m_pos));
        if (length + 1 > room)
            damaged(m_what);
        need(1 + length);
        const QString text = text::fromAnsi(m_data.sliced(m_pos + 1, length));
        m_pos += 1 + length;
        return text;
    }
    void skip(qsizetype count)
    {
        need(count);
        m_pos += count;
    }
    void need(qsizetype count) const
    {
        // Counts can come from the data itself, so a negative one is refused as well.
        if (count < 0 || count > left())
            damaged(m_what);
    }

private:
    QByteArrayView m_data;
    const char *m_what;
    qsizetype m_pos = 0;
};

// Writes a node and then its children, depth first, so the child count is all a reader needs to
// rebuild the nesting.
void writeNode(QByteArray &out, const QTreeWidgetItem *item)
{
    const QByteArray text = shortBytes(item->text(0));
    // The size leaves out its own four bytes and the children: for the text "abc" it is 28, and 32
    // bytes are written.
    putInt(out, qint32(kNodeFixed + 1 + text.size()));
    putInt(out, itemNumber(item, ImageIndexRole));
    putInt(out, itemNumber(item, SelectedIndexRole));
    putInt(out, itemNumber(item, StateIndexRole));
    putInt(out, itemNumber(item, OverlayIndexRole));
    // Fills the place of the data word, which the reader skips.
    putInt(out, 0);
    putInt(out, item->childCount());
    putShort(out, text);
    for (int i = 0; i < item->childCount(); ++i)
        writeNode(out, item->child(i));
}

// Reads one node and, through recursion, everything below it. Top-level nodes have depth 0, so
// depth 256 is still accepted and 257 is damage.
TreeNodeData readNode(Cursor &in, int depth)
{
    if (depth > kMaxNodeDepth)
        damaged("tree node");
    const qint32 size = in.integer();
    // Allows 25 to 280: the fixed part, a length byte and up to 255 characters.
    if (size < kNodeFixed + 1 || size > kNodeFixed + 1 + kShortStringMax)
        damaged("tree node");
    in.need(size);
    const qsizetype start = in.position();
    TreeNodeData node;
    node.ImageIndex = in.integer();
    node.SelectedIndex = in.integer();
    node.StateIndex = in.integer();
    node.OverlayIndex = in.integer();
    in.integer(); // the data word: a pointer of the program that wrote it, meaningless here
    const qint32 count = in.integer();
    node.Text = in.shortString(size - kNodeFixed);
    // Steps over extra bytes in a larger record. With a size of 30 and the text "abc", 28 are used
    // and 2 skipped; the room given to shortString keeps this from going negative.
    in.skip(size - (in.position() - start));
    // Every child takes at least a record of its own, so a count beyond what is left is damage.
    if (count < 0 || count > in.left() / (4 + kNodeFixed + 1))
        damaged("tree node");
    // Only reserved after the check above: with 100 bytes left, at most 3 children of 29 bytes or
    // more can follow.
    node.Children.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        node.Children << readNode(in, depth + 1);
    return node;
}

// Adds the parent before its children, because each child needs the created node to hang from. A
// null parent adds at the top level.
void addNode(TTreeNodes *nodes, TTreeNode *parent, const TreeNodeData &data)
{
    TTreeNode *node = nodes->AddChild(parent, data.Text);
    node->SetImageIndex(data.ImageIndex);
    node->SetSelectedIndex(data.SelectedIndex);
    node->SetStateIndex(data.StateIndex);
    node->SetOverlayIndex(data.OverlayIndex);
    for (const TreeNodeData &child : data.Children)
        addNode(nodes, node, child);
}

TreeNodeData nodeOf(const QTreeWidgetItem *item, int depth)
{
    TreeNodeData node;
    node.Text = item->text(0);
    node.ImageIndex = itemNumber(item, ImageIndexRole);
    node.SelectedIndex = itemNumber(item, SelectedIndexRole);
    node.StateIndex = itemNumber(item, StateIndexRole);
    node.OverlayIndex = itemNumber(item, OverlayIndexRole);
    // As deep as a layout may hold; anything deeper is cut rather than followed without end.
    if (depth < kMaxNodeDepth) {
        for (int i = 0; i < item->childCount(); ++i)
            node.Children << nodeOf(item->child(i), depth + 1);
    }
    return node;
}

} // namespace

// Gives -1 when the role was never set, so a missing number is not mistaken for image 0.
int itemNumber(const QTreeWidgetItem *item, int role)
{
    const QVariant value = item->data(0, role);
    return value.isValid() ? value.toInt() : -1;
}

// An item without stored images gives an empty list.
QList<int> subItemImages(const QTreeWidgetItem *item)
{
    return item->data(0, SubItemImagesRole).value<QList<int>>();
}

void setSubItemImages(QTreeWidgetItem *item, const QList<int> &images)
{
    item->setData(0, SubItemImagesRole, QVariant::fromValue(images));
}

QList<ListItemData> listItems(const QTreeWidget *view)
{
    QList<ListItemData> items;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = view->topLevelItem(i);
        ListItemData item;
        item.Caption = row->text(0);
        item.ImageIndex = itemNumber(row, ImageIndexRole);
        item.StateIndex = itemNumber(row, StateIndexRole);
        item.OverlayIndex = itemNumber(row, OverlayIndexRole);
        item.SubItems = TListItem::subItemsOf(row);
        item.SubItemImages = subItemImages(row);
        items << item;
    }
    return items;
}

// Replaces all rows of the view; the old ones are cleared first, inside one update bracket.
void setListItems(QTreeWidget *view, const QList<ListItemData> &items)
{
    TListItems *list = TListItems::of(view);
    list->BeginUpdate();
    list->Clear();
    for (const ListItemData &data : items) {
        TListItem *item = list->Add();
        item->SetCaption(data.Caption);
        item->SetSubItems(data.SubItems);
        // The slots are 0 image, 1 overlay and 2 state, while the binary record stores state
        // before overlay.
        item->SetImage(0, data.ImageIndex);
        item->SetImage(1, data.OverlayIndex);
        item->SetImage(2, data.StateIndex);
        if (!data.SubItemImages.isEmpty())
            setSubItemImages(item->item(), data.SubItemImages);
    }
    list->EndUpdate();
}

QList<TreeNodeData> treeNodes(const QTreeWidget *tree)
{
    QList<TreeNodeData> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        nodes << nodeOf(tree->topLevelItem(i), 0);
    return nodes;
}

// Replaces the whole tree, adding each top-level node with its subtree.
void setTreeNodes(QTreeWidget *tree, const QList<TreeNodeData> &nodes)
{
    TTreeNodes *treeNodes = TTreeNodes::of(tree);
    treeNodes->BeginUpdate();
    treeNodes->Clear();
    for (const TreeNodeData &node : nodes)
        addNode(treeNodes, nullptr, node);
    treeNodes->EndUpdate();
}

// The images are gathered aside and appended after the last record, in item and sub-item order,
// where a reader that stops after the records is not disturbed.
QByteArray listItemsData(const QTreeWidget *view)
{
    QByteArray items;
    QList<int> images;
    for (const ListItemData &item : listItems(view)) {
        putInt(items, item.ImageIndex);
        putInt(items, item.StateIndex);
        putInt(items, item.OverlayIndex);
        putInt(items, qint32(item.SubItems.size()));
        putInt(items, 0);
        putShort(items, shortBytes(item.Caption));
        for (qsizetype j = 0; j < item.SubItems.size(); ++j) {
            putShort(items, shortBytes(item.SubItems.at(j)));
            // Every sub-item gets a number, -1 if it has none, since the reader matches images to
            // sub-items by order alone.
            images << item.SubItemImages.value(j, -1);
        }
    }
    for (const int image : images)
        putInt(items, image);
    QByteArray out;
    // The total includes its own four bytes and the count. One item "ab" with one sub-item "c"
    // takes 25 bytes plus 4 for the image, so the size is 37.
    putInt(out, qint32(8 + items.size()));
    putInt(out, view->topLevelItemCount());
    out.append(items);
    return out;
}

void setListItemsData(QTreeWidget *view, QByteArrayView data)
{
    Cursor in(data, "list item");
    const qint32 size = in.integer();
    // Bytes behind the stated size are ignored; a size under 4 or beyond the data is damage.
    in.limit(size);
    const qint32 count = in.integer();
    // An item takes at least 21 bytes, so this bounds the count before memory is reserved for it.
    if (count < 0 || count > in.left() / (kItemFixed + 1))
        damaged("list item");
    QList<ListItemData> items;
    items.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        ListItemData item;
        item.ImageIndex = in.integer();
        item.StateIndex = in.integer();
        item.OverlayIndex = in.integer();
        const qint32 subCount = in.integer();
        in.integer(); // the data word: a pointer of the program that wrote it, meaningless here
        // Each sub-item needs at least its length byte, so there cannot be more of them than bytes
        // left.
        if (subCount < 0 || subCount > in.left())
            damaged("list item");
        item.Caption = in.shortString(in.left());
        for (qint32 j = 0; j < subCount; ++j)
            item.SubItems << in.shortString(in.left());
        items << item;
    }
    // Older writers end here; newer ones add an image number per sub-item.
    if (in.left() > 0) {
        // Once anything follows the records, a number is expected for each sub-item, and a short
        // block throws.
        for (ListItemData &item : items) {
            for (qsizetype j = 0; j < item.SubItems.size(); ++j)
                item.SubItemImages << in.integer();
        }
    }
    setListItems(view, items);
}

// Unlike the list block, this one has no total size: the top-level count comes first, then the
// nodes.
QByteArray treeNodesData(const QTreeWidget *tree)
{
    QByteArray out;
    putInt(out, tree->topLevelItemCount());
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        writeNode(out, tree->topLevelItem(i));
    return out;
}

void setTreeNodesData(QTreeWidget *tree, QByteArrayView data)
{
    Cursor in(data, "tree node");
    const qint32 count = in.integer();
    // The same 29-byte minimum as for children, here for the top level.
    if (count < 0 || count > in.left() / (4 + kNodeFixed + 1))
        damaged("tree node");
    QList<TreeNodeData> nodes;
    nodes.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        nodes << readNode(in, 0);
    setTreeNodes(tree, nodes);
}

} // namespace qiv::controls

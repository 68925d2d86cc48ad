/*
 * Keeps an editor's item and its commit flag as dynamic properties of the editor widget, so both
 * live exactly as long as it does. Tying writes the pair once, and taking the commit flips the
 * flag one way.
 */
#include "platform/widgets/std/EditorItem.h"

#include <QtCore/QPersistentModelIndex>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractItemView>

namespace qiv::controls {

namespace {

constexpr char kItem[] = "qivEditedItem";
constexpr char kCommitted[] = "qivEditCommitted";

} // namespace

void EditorItem::tie(const QAbstractItemView &view, const QModelIndex &index)
{
    QWidget *editor = index.isValid() ? view.indexWidget(index) : nullptr;
    // A second tie is ignored, so a commit already taken stays taken.
    if (!editor || isTied(editor))
        return;
    // The persistent index follows its row when others are inserted or removed.
    editor->setProperty(kItem, QVariant::fromValue(QPersistentModelIndex(index)));
    editor->setProperty(kCommitted, false);
}

QModelIndex EditorItem::of(const QWidget *editor)
{
    if (!editor)
        return {};
    const QVariant item = editor->property(kItem);
    return item.isValid() ? QModelIndex(item.value<QPersistentModelIndex>()) : QModelIndex();
}

bool EditorItem::isTied(const QWidget *editor)
{
    return editor && editor->property(kItem).isValid();
}

bool EditorItem::takeCommit(QWidget *editor)
{
    if (!isTied(editor) || committed(editor))
        return false;
    editor->setProperty(kCommitted, true);
    return true;
}

bool EditorItem::committed(const QWidget *editor)
{
    return editor && editor->property(kCommitted).toBool();
}

} // namespace qiv::controls

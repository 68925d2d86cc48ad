/*
 * Lets the user reorder the designers' tree by dragging and reports when a label editor opens and
 * closes. Both drag handlers take the current item and the item under the pointer and ask canMove,
 * so a place that dragMoveEvent shows as allowed is one where dropEvent can carry out the move
 * through moveBefore.
 */
#include "design-tools/sql/SqlTreeWidget.h"

#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>

namespace qiv::designtools {

SqlTreeWidget::SqlTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

SqlTreeWidget::~SqlTreeWidget() = default;

int SqlTreeWidget::stateOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, StateRole).toInt() : 0;
}

bool SqlTreeWidget::canMove(const QTreeWidgetItem *item, const QTreeWidgetItem *target)
{
    return item && target && item != target && stateOf(item) > 0 && item->parent()
        && item->parent() == target->parent();
}

bool SqlTreeWidget::moveBefore(QTreeWidgetItem *item, QTreeWidgetItem *target)
{
    if (!canMove(item, target))
        return false;
    QTreeWidgetItem *parent = item->parent();
    const bool expanded = item->isExpanded();
    // Taking the item out and putting it back would announce changes of the current item halfway
    // through the move, so the tree's signals stay blocked until the method ends.
    const QSignalBlocker block(this);
    parent->takeChild(parent->indexOfChild(item));
    // The target's index is looked up after the removal: moving A before C in A, B, C finds C at 1
    // and gives B, A, C.
    parent->insertChild(parent->indexOfChild(target), item);
    item->setExpanded(expanded);
    setCurrentItem(item);
    return true;
}

bool SqlTreeWidget::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!QTreeWidget::edit(index, trigger, event))
        return false;
    // An editor already open on the index is only focused again; it was announced when it opened.
    QWidget *editor = indexWidget(index);
    if (editor && editor != m_editor) {
        m_editor = editor;
        emit editingStarted(itemFromIndex(index), editor);
    }
    return true;
}

void SqlTreeWidget::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    emit editingEnded();
}

void SqlTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this && canMove(currentItem(), itemAt(event->position().toPoint()))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void SqlTreeWidget::dropEvent(QDropEvent *event)
{
    if (event->source() == this && moveBefore(currentItem(), itemAt(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace qiv::designtools

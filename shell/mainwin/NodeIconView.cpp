#include "shell/mainwin/NodeIconView.h"

#include "core/TCustomAdvDBListView.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>

namespace qiv::shell {

NodeIconView::NodeIconView(TCustomAdvDBListView *list, QWidget *parent) : QListView(parent), m_list(list)
{
    setObjectName(QStringLiteral("NodeIconView"));
    setModel(list->model());
    setSelectionModel(list->selectionModel());
    setSelectionMode(list->selectionMode());
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setUniformItemSizes(true);
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    // Captions are changed through the list's command, as in the list.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFont(list->font());
    arrange(true);
    // The list owns the items and the selection shown here: they must not outlive it here.
    connect(list, &QObject::destroyed, this, [this] { setModel(nullptr); });
}

NodeIconView *NodeIconView::of(const TCustomAdvDBListView &list)
{
    if (!list.parentWidget())
        return nullptr;
    for (NodeIconView *view : list.parentWidget()->findChildren<NodeIconView *>(Qt::FindDirectChildrenOnly))
        if (view->list() == &list)
            return view;
    return nullptr;
}

void NodeIconView::arrange(bool large)
{
    const QFontMetrics fm(font());
    const int picture = m_list ? m_list->iconSize().height() : fm.height() * 2;
    if (large) {
        // Room for a caption of about six Chinese characters on two lines under the picture.
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        const int width = qMax(picture + fm.height(), fm.horizontalAdvance(QStringLiteral("录入节点名称")));
        setGridSize(QSize(width + fm.height(), picture + fm.lineSpacing() * 2 + fm.height() / 2 + 4));
    } else {
        setViewMode(QListView::ListMode);
        setFlow(QListView::LeftToRight);
        const int width = picture + fm.horizontalAdvance(QStringLiteral("录入节点的名称")) + fm.height();
        setGridSize(QSize(width, qMax(picture, fm.height()) + fm.height() / 2));
    }
    setIconSize(QSize(picture, picture));
    setWrapping(true);
    setSpacing(0);
}

void NodeIconView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // As in the list: the item under the pointer becomes the one the menu works on.
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && m_list && m_list->PopupMenu()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    event->accept();
}

void NodeIconView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit itemDoubleClicked();
}

void NodeIconView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_list && m_list->PopupMenu()) {
        m_list->PopupMenu()->popup(event->globalPos());
        event->accept();
        return;
    }
    QListView::contextMenuEvent(event);
}

} // namespace qiv::shell

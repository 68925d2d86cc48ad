#include "shell/mainwin/NodeIconView.h"

#include "core/TCustomAdvDBListView.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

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
    // Each item's own size: one size for all would be the first item's, and a short first caption
    // would cut every longer one.
    setUniformItemSizes(false);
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

void NodeIconView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!selectionModel())
        return;
    // Painted after every item: a caption that needs more lines reaches over the row below,
    // which the items painted later would otherwise cover again.
    QPainter painter(viewport());
    // By index, not by row: the list's hidden kind column leaves its rows never wholly selected.
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        if (index.column() == modelColumn())
            paintWholeCaption(painter, index);
    }
}

void NodeIconView::paintWholeCaption(QPainter &painter, const QModelIndex &index)
{
    const QRect cell = visualRect(index);
    if (!cell.isValid() || !viewport()->rect().intersects(cell))
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    option.index = index;
    option.text = index.data(Qt::DisplayRole).toString();
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.state |= QStyle::State_Selected;
    if (option.text.isEmpty())
        return;
    const QRect textRect = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const QFontMetrics fm(option.font);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const bool under = viewMode() == QListView::IconMode;
    QRect whole;
    int flags = 0;
    if (under) {
        flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere;
        const QRect room(textRect.left() + margin, textRect.top(), textRect.width() - 2 * margin, 1 << 16);
        whole = fm.boundingRect(room, flags, option.text);
        if (whole.height() <= textRect.height() && whole.width() <= room.width())
            return;
        whole.setLeft(qMin(whole.left(), room.left()));
        whole.setRight(qMax(whole.right(), room.right()));
    } else {
        flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        const int width = fm.horizontalAdvance(option.text);
        if (width <= textRect.width() - 2 * margin)
            return;
        whole = QRect(textRect.left() + margin, textRect.top(), width, textRect.height());
    }
    const QRect back = whole.adjusted(-margin, 0, margin, 0);
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(back, palette().brush(group, QPalette::Highlight));
    painter.setPen(palette().color(group, QPalette::HighlightedText));
    painter.setFont(option.font);
    painter.drawText(whole, flags, option.text);
}

} // namespace qiv::shell

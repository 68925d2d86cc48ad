/*
 * Draws one step as a box sized to its caption and turns mouse actions into calls on the page,
 * naming the step by m_name. It keeps no step data of its own. Those calls can make the page
 * delete and rebuild its boxes, this one included.
 */
#include "users/FlowStepBox.h"

#include "users/FlowPage.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/QtWork.h"

#include <QtGui/QBrush>
#include <QtGui/QFontMetrics>
#include <QtGui/QPen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsSceneContextMenuEvent>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

namespace qiv::users {

FlowStepBox::FlowStepBox(FlowPage *page, const QString &controlName, const QString &caption, const QString &hint)
    : m_page(page)
    , m_name(controlName)
{
    // Without ItemSendsGeometryChanges Qt would not report moves to itemChange, and the lines
    // would not follow a drag.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setCursor(Qt::SizeAllCursor);
    setToolTip(hint);
    setPen(QPen(Qt::black));
    setBrush(QToolTip::palette().brush(QPalette::ToolTipBase));
    // As a child item the text moves with the box and is deleted with it.
    m_text = new QGraphicsSimpleTextItem(this);
    m_text->setFont(QApplication::font());
    m_text->setBrush(QToolTip::palette().brush(QPalette::ToolTipText));
    setCaption(caption);
}

QString FlowStepBox::caption() const
{
    return m_text->text();
}

void FlowStepBox::setCaption(const QString &caption)
{
    m_text->setText(caption);
    const QFontMetrics metrics(m_text->font());
    // A font height of 16 gives a pad of 6, so a caption 60 wide makes a box of 72 by 28.
    const int pad = metrics.height() / 4 + 2;
    const QSize size(metrics.horizontalAdvance(caption) + 2 * pad, metrics.height() + 2 * pad);
    setRect(0, 0, size.width(), size.height());
    m_text->setPos(pad, pad);
}

QPoint FlowStepBox::topLeft() const
{
    return pos().toPoint();
}

void FlowStepBox::setTopLeft(const QPoint &pos)
{
    setPos(pos);
}

QPointF FlowStepBox::outlet() const
{
    return pos() + QPointF(rect().width() / 2, rect().height() - 2);
}

QPointF FlowStepBox::inlet() const
{
    return pos() + QPointF(rect().width() / 2, 0);
}

QVariant FlowStepBox::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Outside a scene a new position is not reported.
    if (change == ItemPositionHasChanged && scene())
        m_page->boxMoved(m_name, pos().toPoint(), false);
    return QGraphicsRectItem::itemChange(change, value);
}

void FlowStepBox::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_page->selectStep(m_name);
    QGraphicsRectItem::mousePressEvent(event);
}

void FlowStepBox::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class ends the drag first, then the final place is reported.
    QGraphicsRectItem::mouseReleaseEvent(event);
    m_page->boxMoved(m_name, pos().toPoint(), true);
}

void FlowStepBox::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (!m_menu)
        return;
    m_page->selectStep(m_name);
    QMenu menu;
    QAction *edit = menu.addAction(QStringLiteral("编辑环节属性(&P)"));
    QAction *remove = menu.addAction(QStringLiteral("删除当前环节(&D)"));
    // Taken out of the box beforehand, since the lambdas would otherwise read m_page through a box
    // that rebuildBoxes may have deleted.
    FlowPage *page = m_page;
    qiv::ui::refuseEventLoop(QStringLiteral("显示菜单"));
    const QAction *chosen = menu.exec(event->screenPos());
    // The box may be gone once an action has run: only the page is used from here on.
    if (chosen == edit)
        ui::guarded(page, [&] { page->spdBtnEditLinkClick(); });
    else if (chosen == remove)
        ui::guarded(page, [&] { page->spdBtnDelLinkClick(); });
}

} // namespace qiv::users

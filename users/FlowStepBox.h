#pragma once

#include <QtWidgets/QGraphicsRectItem>

class QGraphicsSimpleTextItem;

namespace qiv::users {

class FlowPage;

// The box of one workflow step on the drawing area: its caption in a bordered box of the
// tooltip colour, its node's path as the hint; the box moves with the mouse and tells the page.
// The page owns the scene and so outlives every box.
class FlowStepBox : public QGraphicsRectItem
{
public:
    FlowStepBox(FlowPage *page, const QString &controlName, const QString &caption, const QString &hint);

    QString controlName() const { return m_name; }
    QString caption() const;
    void setCaption(const QString &caption);
    // Top-left corner in the area's pixels.
    QPoint topLeft() const;
    void setTopLeft(const QPoint &pos);
    // Where lines leave (bottom centre) and arrive (top centre).
    QPointF outlet() const;
    QPointF inlet() const;
    void setMenuEnabled(bool enabled) { m_menu = enabled; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    FlowPage *m_page;
    QString m_name;
    QGraphicsSimpleTextItem *m_text = nullptr;
    bool m_menu = true;
};

} // namespace qiv::users

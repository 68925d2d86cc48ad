#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

class TCanvas;
class TMenuItem;
class QStyleOptionMenuItem;

// The Qt menu a menu's items are shown in. When the menu they belong to is OwnerDraw, an item
// with OnAdvancedDrawItem or OnDrawItem is drawn by it on a canvas over the menu (clipped to the
// item, the brush and font in the colours of its state), and one with OnMeasureItem takes the size it
// gives; the other items look as usual. A handler that fails leaves the item as it is; it never
// breaks the paint.
class OwnerDrawMenu : public QMenu
{
    Q_OBJECT

public:
    explicit OwnerDrawMenu(const QString &title = QString(), QWidget *parent = nullptr);

    // The item an entry of this menu stands for.
    void bind(QAction *action, TMenuItem *item);

    // What the menu's style asks of an entry whose option the menu has just made: true when the
    // item's handler drew it; its size, as the handler changes it.
    bool drawItem(const QStyleOptionMenuItem *option, QPainter *painter) const;
    QSize measureItem(const QSize &size) const;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    TMenuItem *ownerDrawnItem() const;
    void startCanvas(TCanvas &canvas) const;

    QHash<const QAction *, QPointer<TMenuItem>> m_items;
    // Qt makes an entry's option just before it draws or measures that entry.
    mutable const QAction *m_styled = nullptr;
};

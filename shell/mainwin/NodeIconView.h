#pragma once

#include "core/TCustomAdvDBListView.h"

#include <QtCore/QPointer>
#include <QtWidgets/QListView>

namespace qiv::shell {

// The node list shown as a grid of pictures with their captions under them (large pictures) or
// beside them (small pictures). It shows the list's own items and selection, not copies: a node
// selected in one view is selected in the other, and every command of the list works on it
// whichever view is shown. A double click, the context menu and caption editing go to the list.
class NodeIconView : public QListView
{
    Q_OBJECT

public:
    NodeIconView(TCustomAdvDBListView *list, QWidget *parent);

    TCustomAdvDBListView *list() const { return m_list; }
    // The grid shown beside the list, when the window made one.
    static NodeIconView *of(const TCustomAdvDBListView &list);
    // Captions under large pictures, or beside small ones; the grid's cells fit the font.
    void arrange(bool large);

signals:
    void itemDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The whole caption of a selected item drawn over its cut one, in the selection's colours.
    void paintWholeCaption(QPainter &painter, const QModelIndex &index);

    QPointer<TCustomAdvDBListView> m_list;
};

} // namespace qiv::shell

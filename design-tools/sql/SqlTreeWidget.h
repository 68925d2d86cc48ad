#pragma once

#include <QtWidgets/QTreeWidget>

class QDragMoveEvent;
class QDropEvent;

namespace qiv::designtools {

// The SQL designers' tree: each node keeps its kind (state) and picture in item data, and a node
// of a positive kind can be dragged before another node of the same parent. The roots stay where
// they are. Moving a node is no change of the design's content, so nothing is marked.
class SqlTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int StateRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit SqlTreeWidget(QWidget *parent = nullptr);
    ~SqlTreeWidget() override;

    static int stateOf(const QTreeWidgetItem *item);
    // Whether item may go before target: both there, different, of one parent, item of a positive kind.
    static bool canMove(const QTreeWidgetItem *item, const QTreeWidgetItem *target);
    // Puts item just before target when it may go there; false otherwise.
    bool moveBefore(QTreeWidgetItem *item, QTreeWidgetItem *target);

protected:
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

} // namespace qiv::designtools

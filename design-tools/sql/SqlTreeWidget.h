#pragma once

#include <QtCore/QPointer>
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

signals:
    // A label editor was opened on item, by a key or by the program; the view deletes the editor
    // when the editing ends, so a receiver that keeps it holds it in a QPointer.
    void editingStarted(QTreeWidgetItem *item, QWidget *editor);
    // The label editor is closing, committed or not.
    void editingEnded();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPointer<QWidget> m_editor;
};

} // namespace qiv::designtools

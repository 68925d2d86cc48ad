#pragma once

#include <QtWidgets/QStyledItemDelegate>

class InspectorRowModel;

// The in-place editors of the inspector's value cells: a line for typed values (read-only for
// sets and objects), a drop-down button opening the pick list for enumerations, data sources,
// datasets, image lists and field names, and a "..." button for values that have a dialog. A
// typed text is written when the editor is left; one that does not fit beeps and changes nothing.
class InspectorRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit InspectorRowDelegate(InspectorRowModel *model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // The "..." button of the row was pressed.
    void buttonClicked(const QModelIndex &index);
    // The drop-down button of a row with a pick list was pressed.
    void dropDownClicked(const QModelIndex &index);
    // The row's editor was double-clicked: the first click of a double-click opens the editor
    // under the pointer, so the second reaches the editor, not the list.
    void editorDoubleClicked(const QModelIndex &index);

private:
    void relayDoubleClicks(QWidget *editor, const QModelIndex &index) const;

    InspectorRowModel *m_model;
};

#pragma once

#include "platform/widgets/std/TCustomGrid.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>

class TFieldProp;
class TFieldPropList;

namespace qiv::designtools {

// The field grid of the cell property dialog: a title row ("字段名称", "选择", "可见", "可编辑")
// over one row per entry of a field list (row r shows entry r - 1): its name, and a check mark
// where it is selected, selected and visible, selected and editable. A list without entries
// gives a disabled grid with one empty row. A left-button press on an entry followed by a move of
// more than two pixels sideways or three up or down, still inside the pressed cell, starts a drag;
// the release ends it on the row then current and reports the move (fieldDropped). The list is
// the caller's and is only read here.
class FieldListGrid : public TDrawGrid
{
    Q_OBJECT

public:
    enum Column { NameColumn, SelectedColumn, VisibleColumn, EditableColumn };

    explicit FieldListGrid(QWidget *parent = nullptr);
    ~FieldListGrid() override;

    void setFields(TFieldPropList *fields);
    // The rows follow the list's entries; the grid is enabled while it has any.
    void refresh();
    // The entry a row shows, or nullptr (the title row, the empty row).
    TFieldProp *fieldAt(int row) const;
    // A double click's toggle: flips the entry's flag that the column shows (选择, 显示 or 编辑);
    // false where the cell holds no flag.
    bool toggleFlag(int col, int row);
    int fieldCount() const;
    bool dragging() const { return m_dragging; }

signals:
    // A dragged entry was dropped: it goes from row from to row to.
    void fieldDropped(int from, int to);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class CellPainter;

    QPointer<TFieldPropList> m_fields;
    QPoint m_pressPos;
    int m_pressRow = -1;
    bool m_dragging = false;
};

} // namespace qiv::designtools

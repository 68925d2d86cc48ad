#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QDateEdit>

class TQivDBGrid;

// The date editor a grid places over a date cell when it is clicked: leaving it writes the date
// into the field and frees it; Esc gives the focus back to the grid without writing.
class TQivDateTimeEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit TQivDateTimeEdit(TQivDBGrid *grid, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void leave();

    QPointer<TQivDBGrid> m_grid;
    bool m_cancelled = false;
    bool m_leaving = false;
};

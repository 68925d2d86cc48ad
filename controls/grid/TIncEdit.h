#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

class TQivDBGrid;

// The incremental-search editor of a grid, shown over the current column's title: each change
// searches the grid's dataset; Enter keeps the record found, Esc returns to where the search began.
class TIncEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum Reason { NoReason = 0, Accepted = 1, Cancelled = 2 };

    explicit TIncEdit(TQivDBGrid *grid, QWidget *parent);

    TQivDBGrid *grid() const;
    int reason() const { return m_reason; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void finish(Reason reason);
    void leave();

    QPointer<TQivDBGrid> m_grid;
    int m_reason = NoReason;
    bool m_leaving = false;
};

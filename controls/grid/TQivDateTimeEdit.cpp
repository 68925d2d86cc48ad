/*
 * Turns the ways out of the date editor into one write at most. Enter and a real loss of focus
 * both go through leave(), which stores the date in the grid's selected field, while Esc sets
 * m_cancelled so that leave() does nothing. Either way the editor hides and frees itself.
 */
#include "controls/grid/TQivDateTimeEdit.h"

#include "controls/grid/TQivDBGrid.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TField.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCalendarWidget>

TQivDateTimeEdit::TQivDateTimeEdit(TQivDBGrid *grid, QWidget *parent) : QDateEdit(parent), m_grid(grid)
{
    setCalendarPopup(true);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void TQivDateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Set before hide(), because hiding the focused editor sends a focus-out that would
        // otherwise reach leave() and write the date.
        m_cancelled = true;
        hide();
        if (m_grid)
            m_grid->setFocus();
        deleteLater();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        leave();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void TQivDateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    // The calendar popup takes the focus for a moment; the editor is left only when it is gone.
    if (calendarWidget() && calendarWidget()->isVisible())
        return;
    leave();
}

void TQivDateTimeEdit::leave()
{
    if (m_leaving || m_cancelled)
        return;
    // Giving the grid the focus below re-enters through focusOutEvent; the flag stops a second
    // write.
    const QScopedValueRollback leaving(m_leaving, true);
    if (m_grid) {
        qiv::ui::guarded(m_grid, [&] {
            TField *field = m_grid->SelectedField();
            if (field && m_grid->DataLink()->Edit())
                field->SetAsDateTime(QDateTime(date(), QTime(0, 0)));
        });
        m_grid->viewport()->update();
        m_grid->setFocus();
    }
    hide();
    deleteLater();
}

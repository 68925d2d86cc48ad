#include "controls/grid/TIncEdit.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "controls/grid/TQivDBGrid.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>

TIncEdit::TIncEdit(TQivDBGrid *grid, QWidget *parent) : QLineEdit(parent), m_grid(grid)
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setFrame(true);
    hide();
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Shown, not visible: a script may open the search and write its text before the form
        // that holds the grid is on the screen, and that text searches as typed text does.
        if (!m_grid || isHidden())
            return;
        try {
            if (m_grid->IncSearch(text))
                cursorBackward(false);
        } catch (const std::exception &) {
            qiv::controls::beep();
        }
    });
}

namespace {

// The keys that change or copy the search text: they edit the editor's own text and never reach
// the grid, whose clipboard and delete keys would act on its records.
bool isEditingKey(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return true;
    for (const QKeySequence::StandardKey standard :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Undo,
          QKeySequence::Redo})
        if (event.matches(standard))
            return true;
    return false;
}

} // namespace

TQivDBGrid *TIncEdit::grid() const
{
    return m_grid.data();
}

void TIncEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        finish(Accepted);
        return;
    }
    if (key == Qt::Key_Escape) {
        finish(Cancelled);
        return;
    }
    if (key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Right
        || isEditingKey(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Every other key is the grid's first (Up, Down and the page keys move its record, Ctrl+R
    // repaints its footer); what the grid leaves, the editor types.
    if (m_grid) {
        const QPointer<TIncEdit> self(this);
        const bool handled = m_grid->incEditorKeyDown(*event);
        if (!self || handled || key == Qt::Key_Up || key == Qt::Key_Down)
            return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && m_grid && !m_grid->IsValidIncChar(text.at(0))) {
        qiv::controls::beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TIncEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (isVisible())
        leave();
}

void TIncEdit::finish(Reason reason)
{
    m_reason = reason;
    leave();
}

void TIncEdit::leave()
{
    if (m_leaving)
        return;
    const QScopedValueRollback leaving(m_leaving, true);
    const int reason = m_reason;
    m_reason = NoReason;
    if (m_grid)
        m_grid->incEditorLeft(reason);
    else
        hide();
}

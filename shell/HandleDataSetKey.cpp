/*
 * Turns a key press into a dataset move, an edit, a delete or a change of focus. HandleDataSetKey
 * reduces the modifiers to Shift, Ctrl and Alt, picks a branch by them and zeroes the key at its
 * end. A branch that doesn't know the key returns before that point, so the caller's key survives.
 * Deleting asks through one replaceable function that the whole program shares.
 */
#include "shell/HandleDataSetKey.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/MessageService.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

namespace qiv::shell {

namespace {

bool takesTabFocus(const QWidget *w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// The next (or previous) tab stop of the control's window in tab order, wrapping around; the
// control itself when it is the only one.
QWidget *neighbourTabStop(QWidget *control, bool forward)
{
    QWidget *w = control;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == control)
            return control;
        // The chain also holds the window itself and can hold widgets of other windows; both are
        // passed over.
        if (w->window() == control->window() && w != control->window() && takesTabFocus(w))
            return w;
    }
}

QWidget *firstTabStop(QWidget *control)
{
    // Starts at the window rather than at the control, so the result doesn't depend on where the
    // focus is; null when no child can take Tab.
    QWidget *window = control->window();
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->window() == window && takesTabFocus(w))
            return w;
    return nullptr;
}

void focusFirstControl(QWidget *control)
{
    if (!control)
        return;
    if (QWidget *first = firstTabStop(control))
        first->setFocus(Qt::TabFocusReason);
}

bool isKeypad(Qt::KeyboardModifiers shift) { return shift.testFlag(Qt::KeypadModifier); }

} // namespace

std::function<bool(TDataSet *)> &deleteConfirmation()
{
    // Static, so a function assigned through the returned reference stays in force for later
    // deletes.
    static std::function<bool(TDataSet *)> confirm = [](TDataSet *) {
        return qiv::ui::messageBox(nullptr, QStringLiteral("dataset.confirmDelete"), QStringLiteral("Delete record?"),
                                   QGuiApplication::applicationDisplayName(), qiv::ui::Buttons::OkCancel,
                                   qiv::ui::Icon::Question)
               == qiv::ui::IDOK;
    };
    return confirm;
}

void HandleDataSetKey(QWidget *control, TDataSet *dataSet, int &key, bool enterMovesFocus, Qt::KeyboardModifiers shift)
{
    if (!dataSet)
        return;
    // Read before the mask below drops the flag. Without the mask, Enter on the keypad would carry
    // KeypadModifier and miss the branch for no modifiers.
    const bool keypad = isKeypad(shift);
    const Qt::KeyboardModifiers state = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (state == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (enterMovesFocus && control)
                neighbourTabStop(control, true)->setFocus(Qt::TabFocusReason);
            break;
        case Qt::Key_PageUp:
            // At the first record the move is skipped, but the key is still used up.
            if (!dataSet->Bof())
                dataSet->Prior();
            break;
        case Qt::Key_PageDown:
            if (!dataSet->Eof())
                dataSet->Next();
            break;
        case Qt::Key_Insert:
            if (dataSet->CanModify()) {
                dataSet->Append();
                focusFirstControl(control);
            }
            break;
        case Qt::Key_F2:
            // Works as a toggle: the first press starts an edit if the dataset allows it, the next
            // one posts it. A record being inserted is posted at once.
            if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
                dataSet->Post();
            else if (dataSet->CanModify())
                dataSet->Edit();
            break;
        default:
            return;
        }
    } else if (state == Qt::ControlModifier) {
        // The same character counts on one part of the keyboard only: 8 and = on the main keys, *
        // and + on the keypad. Minus is taken from both.
        const bool refresh = (key == Qt::Key_8 && !keypad) || (key == Qt::Key_Asterisk && keypad);
        const bool add = (key == Qt::Key_Plus && keypad) || (key == Qt::Key_Equal && !keypad);
        const bool remove = key == Qt::Key_Minus;
        if (key == Qt::Key_PageUp) {
            if (!dataSet->Bof())
                dataSet->First();
        } else if (key == Qt::Key_PageDown) {
            if (!dataSet->Eof())
                dataSet->Last();
        } else if (refresh) {
            dataSet->Refresh();
        } else if (add) {
            if (dataSet->CanModify()) {
                // Stepping on first moves the insert position past the current record, whereas the
                // plain Insert key appends.
                dataSet->Next();
                dataSet->Insert();
                focusFirstControl(control);
            }
        } else if (remove) {
            if (dataSet->CanModify()) {
                const auto &confirm = deleteConfirmation();
                if (!confirm || confirm(dataSet))
                    dataSet->Delete();
            }
        } else {
            return;
        }
    } else if (state == Qt::ShiftModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (enterMovesFocus && control)
                neighbourTabStop(control, false)->setFocus(Qt::BacktabFocusReason);
        } else if (key == Qt::Key_Escape) {
            dataSet->Cancel();
        } else {
            return;
        }
    } else {
        return;
    }
    key = 0;
}

} // namespace qiv::shell

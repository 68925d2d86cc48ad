/*
 * Translates key presses into record moves, edits and focus changes. HandleDataSetKey picks a
 * branch by the exact modifiers, acts on the dataset and sets the key to 0 as the sign that it was
 * used. Focus moves go through nextTabStop, which walks Qt's focus chain, and deletes first ask
 * the replaceable function behind deleteConfirmation.
 */
#include "shell/entryform/HandleDataSetKey.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/db/FailedWrite.h"
#include "platform/widgets/db/RefusedChanges.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qiv::shell {

namespace {

bool takesTabFocus(const QWidget *w)
{
    return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The first control of the window that takes the focus by tab.
void focusFirstControl(QWidget *control)
{
    if (!control)
        return;
    // The search starts at the window itself, which nextTabStop does not return, so the result is
    // the first stop after it in the chain.
    if (QWidget *first = nextTabStop(control->window(), true))
        first->setFocus(Qt::TabFocusReason);
}

} // namespace

std::function<bool(TDataSet *)> &deleteConfirmation()
{
    static std::function<bool(TDataSet *)> confirm = [](TDataSet *) {
        return ui::messageBox(QApplication::activeWindow(), QStringLiteral("dataSetKey.confirmDelete"),
                              QStringLiteral("Delete record?"), QString(), ui::Buttons::OkCancel, ui::Icon::Question)
               == ui::IDOK;
    };
    return confirm;
}

QWidget *nextTabStop(QWidget *control, bool forward)
{
    if (!control)
        return nullptr;
    QWidget *window = control->window();
    QWidget *w = control;
    // The focus chain is a ring through every widget of the window; one turn finds the next stop.
    for (int guard = 0; guard < 100000; ++guard) {
        // Coming back to the starting control means that the ring holds no other stop. The loop's
        // bound ends the walk should the chain not lead back there.
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == control)
            return nullptr;
        // The window test passes over widgets that belong to another window, such as a dialog.
        if (w->window() == window && w != window && takesTabFocus(w))
            return w;
    }
    return nullptr;
}

void HandleDataSetKey(QWidget *control, TDataSet *dataSet, int &key, bool enterMovesFocus, Qt::KeyboardModifiers shift)
{
    if (!dataSet)
        return;
    // The keypad flag is dropped here, so keypad keys match like the others; the Ctrl+8 test below
    // reads it from shift instead. Meta is kept so that a key pressed with it fits no branch.
    // Ctrl+Shift+Page Up fits none either and keeps its value.
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (mods == Qt::NoModifier) {
        if (enter) {
            if (enterMovesFocus)
                if (QWidget *next = nextTabStop(control, true))
                    next->setFocus(Qt::TabFocusReason);
            key = 0;
        } else if (key == Qt::Key_PageUp) {
            // At the first record nothing moves, but the key is still taken.
            if (!dataSet->Bof())
                dataSet->Prior();
            key = 0;
        } else if (key == Qt::Key_PageDown) {
            if (!dataSet->Eof())
                dataSet->Next();
            key = 0;
        } else if (key == Qt::Key_Insert) {
            if (dataSet->CanModify()) {
                dataSet->Append();
                focusFirstControl(control);
            } else {
                qiv::controls::sayWhyReadOnly(control, dataSet);
            }
            key = 0;
        } else if (key == Qt::Key_F2) {
            // F2 works as a switch: a record being edited or inserted is posted, and one at rest
            // is opened for editing if the dataset allows it.
            if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
                qiv::controls::postRecord(control, *dataSet);
            else if (dataSet->CanModify())
                dataSet->Edit();
            else
                qiv::controls::sayWhyReadOnly(control, dataSet);
            key = 0;
        }
    } else if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_PageUp) {
            if (!dataSet->Bof())
                dataSet->First();
            key = 0;
        } else if (key == Qt::Key_PageDown) {
            if (!dataSet->Eof())
                dataSet->Last();
            key = 0;
        } else if ((key == Qt::Key_8 && !(shift & Qt::KeypadModifier)) || key == Qt::Key_Asterisk) {
            // The key 8 of the main keyboard only: the numeric pad's 8 is a key of its own.
            dataSet->Refresh();
            key = 0;
        } else if (key == Qt::Key_Plus || key == Qt::Key_Equal) {
            if (dataSet->CanModify()) {
                // Insert places the new record before the current one, so the move comes first:
                // from record 3 of 5, Next goes to 4 and the new record lands between 3 and 4.
                dataSet->Next();
                dataSet->Insert();
                focusFirstControl(control);
            } else {
                qiv::controls::sayWhyReadOnly(control, dataSet);
            }
            key = 0;
        } else if (key == Qt::Key_Minus) {
            if (dataSet->CanModify()) {
                const auto &confirm = deleteConfirmation();
                // A refused confirmation leaves the record alone, yet the key counts as handled.
                if (!confirm || confirm(dataSet))
                    dataSet->Delete();
            } else {
                qiv::controls::sayWhyReadOnly(control, dataSet);
            }
            key = 0;
        }
    } else if (mods == Qt::ShiftModifier) {
        if (enter) {
            if (enterMovesFocus)
                if (QWidget *previous = nextTabStop(control, false))
                    previous->setFocus(Qt::BacktabFocusReason);
            key = 0;
        } else if (key == Qt::Key_Escape) {
            dataSet->Cancel();
            key = 0;
        }
    }
}

} // namespace qiv::shell

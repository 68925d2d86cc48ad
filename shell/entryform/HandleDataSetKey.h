#pragma once

#include <QtCore/Qt>

#include <functional>

class QWidget;
class TDataSet;

namespace qiv::shell {

// The keyboard of the node forms' records: Page Up/Down move a record (with Ctrl to the ends),
// Insert appends, F2 posts or edits, Ctrl+8/* refreshes, Ctrl+=/+ adds after the current record,
// Ctrl+- deletes after the confirmation, Shift+Esc cancels, Enter (Shift+Enter) moves the focus
// forward (back) among the tab stops of the control's window when enterMovesFocus. A key it
// handles is set to 0; Enter is taken also when it moves nothing. Other keys keep their value.
// Keypad plus, minus and multiply count as their main-keyboard twins; the keypad's 8 does not.
// Nothing happens without a dataset.
void HandleDataSetKey(QWidget *control, TDataSet *dataSet, int &key, bool enterMovesFocus,
                      Qt::KeyboardModifiers shift);

// Asked before a delete from the keyboard: true deletes. Set at start to the platform question
// "Delete record?" (OK / Cancel); an empty function deletes without asking.
std::function<bool(TDataSet *)> &deleteConfirmation();

// The next (previous) control of the window that takes the focus by tab, wrapping around; nullptr
// when there is none but the control itself.
QWidget *nextTabStop(QWidget *control, bool forward);

} // namespace qiv::shell

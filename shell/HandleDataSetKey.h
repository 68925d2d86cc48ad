#pragma once

#include <QtCore/Qt>

#include <functional>

class QWidget;
class TDataSet;

namespace qiv::shell {

// Asked before a delete by key: true deletes. The program's confirmation ("Delete record?", OK and
// Cancel) until someone sets another; an empty function deletes without asking.
std::function<bool(TDataSet *)> &deleteConfirmation();

// The navigation keys of the node forms, as dataset moves: Page Up and Down step, with Ctrl they
// go to the ends, Insert and Ctrl+plus add a record, F2 edits or posts, Ctrl+minus deletes,
// Ctrl+8 or Ctrl+* refreshes, Shift+Esc cancels, and Enter (Shift+Enter) moves the focus to the
// next (previous) tab stop of the control's window when enterMovesFocus is set. A key the table
// knows is set to 0, whether or not its move was possible; any other key, and any other
// combination of Shift, Ctrl and Alt, keeps its value. Nothing happens without a dataset. Keys are
// Qt key codes; the keypad flag of the modifiers tells the numeric-pad keys apart.
void HandleDataSetKey(QWidget *control, TDataSet *dataSet, int &key, bool enterMovesFocus,
                      Qt::KeyboardModifiers shift);

} // namespace qiv::shell

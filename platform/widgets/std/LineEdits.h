#pragma once

#include "platform/vcl/TStrings.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace qiv::controls {

// A widget's lines read and changed one at a time in the widget itself, for the string list
// scripts see of a memo's lines, a list box's or a combo box's items: a line added costs that
// line, where handing the widget its whole list again rebuilds every line each time. The rules
// of the whole-list setters hold: a sorted box puts a line where it sorts, a combo box's text
// and choice stay as they were. A freed widget counts no lines and takes no changes.
TStringsProxy::LineEdits lineEdits(QPlainTextEdit *memo);
TStringsProxy::LineEdits lineEdits(QListWidget *list);
TStringsProxy::LineEdits lineEdits(QComboBox *box);

// Raises EOutOfMemory, before anything is pasted, when the clipboard's text pasted in place of the
// selection would make a line past the longest a control shows (kMaxShownLine).
void checkPaste(const QLineEdit *edit);
void checkPaste(const QPlainTextEdit *memo);

} // namespace qiv::controls

#pragma once

#include "platform/vcl/TStrings.h"

class QComboBox;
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

} // namespace qiv::controls

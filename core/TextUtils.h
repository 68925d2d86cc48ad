#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

// Text routines shared by the node searches and the editors' completion lists.

// Whether text matches pattern: "*" any run of bytes, "?" any one byte, other bytes alike or, for
// ASCII letters, alike but for case. Compared on the system's bytes as node searches always were,
// without backtracking: "*" tries only the first place where the character after it occurs, so
// "aab" does not match "*ab".
bool WildcardMatch(const QString &text, const QString &pattern);

// The identifier at the caret of a QLineEdit, QPlainTextEdit or QTextEdit, dotted names whole
// ("Table1.Name"); when the caret follows a separator, the identifier before it ("Table1" after
// "Table1."). Empty for other widgets.
QString GetWordAtCaret(QWidget *edit);

namespace qiv::core {

// The same for any editor: the text of the caret's line and the caret's position in it.
QString wordAtCaret(const QString &line, int caretInLine);

// Whether a node caption matches a search pattern: "*" any run of characters, "?" exactly one
// character (a Chinese character too), other characters alike but for case. Every place a "*"
// could end is tried, so "aab" matches "*ab".
bool captionMatches(const QString &caption, const QString &pattern);

// A text's lines as a string list reads them: lines end at CR LF, LF or CR, and a final line end
// starts no empty line.
QStringList linesOf(const QString &text);

} // namespace qiv::core

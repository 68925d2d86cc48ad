#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QObject;
class TIFPSExec;
namespace qiv::pascal {
struct Type;
union Slot;
} // namespace qiv::pascal

namespace qiv::scripting {

// How the script debugger shows values of a paused script.

// 'ab'''#13#10 for ab, a quote and a line break: printable runs quoted (quotes doubled), each
// control character as # and its code; '' for an empty text.
QString PascalQuoteString(const QByteArray &text);
// The value of a script slot of that type: numbers in decimal or the 23-character scientific
// form, Booleans True or False, strings quoted, objects by FormatObjectPath with the member path, arrays and records as
// [a, b], anything else "[无效的值]".
// With an executor, a member path may also name properties that only the script API declares.
QString FormatScriptValue(const pascal::Slot &slot, const pascal::Type *type, const QString &memberPath,
                          TIFPSExec *exec = nullptr);
// An object's class name for an empty path, else the published property the path names (through
// objects for a longer path); "nil" for a nil object on the way, "无效的值" when a part is unknown.
// With an executor, a part that is no published property is read, as a script reads it, through
// the read routine the script API binds for it on the object's class or an ancestor.
QString FormatObjectPath(QObject *object, const QString &memberPath, TIFPSExec *exec = nullptr);

} // namespace qiv::scripting

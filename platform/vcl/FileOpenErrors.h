#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qiv::vcl {

// The errors of a file that did not open (EFOpenError) or could not be made (EFCreateError) for
// the file streams and the lists' LoadFromFile and SaveToFile: the file's name and why, in words a
// person can act on ("文件不存在", "它不是普通文件"), never a bare system code. reason is what the
// failed open said (qiv::text::RegularFile's words).
[[noreturn]] void raiseOpenError(const QString &fileName, const QString &reason);
[[noreturn]] void raiseCreateError(const QString &fileName, const QString &reason);

// Why the file could not be opened (creating: made or emptied for writing): a missing name, file
// or folder in plain words, anything else as reason says.
QString fileOpenFailure(const QString &fileName, bool creating, const QString &reason);

// The bytes, or the text (UTF-8 or GB18030, as qiv::text::fileText reads it), of the plain file
// fileName, never a FIFO or a device and never more than the size a chosen file may have;
// EFOpenError otherwise.
QByteArray readFileOrRaise(const QString &fileName);
QString readTextOrRaise(const QString &fileName);
// bytes as the whole of fileName, replacing a plain file of that name with no other name, never
// written through a link (qiv::text::saveWholeFile); EFCreateError otherwise.
void saveFileOrRaise(const QString &fileName, const QByteArray &bytes);

} // namespace qiv::vcl

#pragma once

#include <QtCore/QString>

class QFileDevice;

namespace qiv::vcl {

// The errors of a file that did not open (EFOpenError) or could not be made (EFCreateError) for
// the file streams and the lists' LoadFromFile and SaveToFile: the file's name and why, in words a
// person can act on ("文件不存在", "没有权限"), never a bare system code. Call them right after the
// failed open of file.
[[noreturn]] void raiseOpenError(const QFileDevice &file);
[[noreturn]] void raiseCreateError(const QFileDevice &file);

// Why the file could not be opened (creating: made or emptied for writing).
QString fileOpenFailure(const QFileDevice &file, bool creating);

} // namespace qiv::vcl

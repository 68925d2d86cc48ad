#pragma once

#include <QtCore/QString>
#include <QtCore/qglobal.h>

namespace qiv::vcl {

// The function named entry (extern "C") of the library at path, which is loaded for good: what the
// program keeps in libraries of their own and loads on first use hands itself over this way. Null,
// with Qt's reason in *error, when the library or the function cannot be found.
QFunctionPointer loadModuleFunction(const QString &path, const char *entry, QString *error);

} // namespace qiv::vcl

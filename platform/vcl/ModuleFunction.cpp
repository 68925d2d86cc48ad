#include "platform/vcl/ModuleFunction.h"

#include <QtCore/QLibrary>

namespace qiv::vcl {

QFunctionPointer loadModuleFunction(const QString &path, const char *entry, QString *error)
{
    // The library stays loaded when this object goes (only unload() would take it out): what such
    // a library makes (windows, engines, process-wide state of the libraries under it) lives as
    // long as the program.
    QLibrary library(path);
    if (!library.load()) {
        *error = library.errorString();
        return nullptr;
    }
    const QFunctionPointer function = library.resolve(entry);
    if (!function)
        *error = library.errorString();
    return function;
}

QFunctionPointer ModuleEntry::function(QString *error)
{
    if (!m_function && !m_path.isEmpty())
        m_function = loadModuleFunction(m_path, m_entry, error);
    return m_function;
}

} // namespace qiv::vcl

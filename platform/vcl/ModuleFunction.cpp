#include "platform/vcl/ModuleFunction.h"

#include <QtCore/QLibrary>

namespace qiv::vcl {

QFunctionPointer loadModuleFunction(const QString &path, const char *entry, QString *error)
{
    // Never unloaded: what such a library makes (windows, engines, process-wide state of the
    // libraries under it) lives as long as the program.
    auto *library = new QLibrary(path);
    if (!library->load()) {
        *error = library->errorString();
        delete library;
        return nullptr;
    }
    const QFunctionPointer function = library->resolve(entry);
    if (!function)
        *error = library->errorString();
    return function;
}

QFunctionPointer ModuleEntry::function(QString *error)
{
    if (!m_function && !m_path.isEmpty())
        m_function = loadModuleFunction(m_path, m_entry, error);
    return m_function;
}

} // namespace qiv::vcl

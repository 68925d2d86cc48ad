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

QString ModuleEntry::failure(const QString &name, const QString &reason) const
{
    if (m_path.isEmpty())
        return QStringLiteral("无法加载%1：程序没有指明它的位置").arg(name);
    return QStringLiteral("无法加载%1“%2”：%3").arg(name, m_path, reason);
}

} // namespace qiv::vcl

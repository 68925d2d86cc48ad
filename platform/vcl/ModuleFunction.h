#pragma once

#include <QtCore/QString>
#include <QtCore/qglobal.h>

namespace qiv::vcl {

// The function named entry (extern "C") of the library at path, which is loaded for good: what the
// program keeps in libraries of their own and loads on first use hands itself over this way. Null,
// with Qt's reason in *error, when the library or the function cannot be found.
QFunctionPointer loadModuleFunction(const QString &path, const char *entry, QString *error);

// A module loaded on first use through one function: where the start-up says it is and, once
// loaded, that function.
class ModuleEntry
{
public:
    explicit ModuleEntry(const char *entry) : m_entry(entry) {}

    void setPath(const QString &path) { m_path = path; }
    const QString &path() const { return m_path; }
    bool loaded() const { return m_function != nullptr; }
    // The function, loading the module on the first call; null, with the reason in *error, when
    // it cannot be loaded (an empty reason: no path was set).
    QFunctionPointer function(QString *error);

private:
    const char *m_entry;
    QString m_path;
    QFunctionPointer m_function = nullptr;
};

} // namespace qiv::vcl

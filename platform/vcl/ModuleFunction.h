#pragma once

#include <QtCore/QString>
#include <QtCore/qglobal.h>

namespace qiv::vcl {

// The function named entry (extern "C") of the library at path, which is loaded for good: what the
// program keeps in libraries of their own and loads on first use hands itself over this way. Only
// a plain file, named without a link, that the user, the superuser or the owner of the program's
// folder owns and that no group or other account may write, is loaded: its code runs as everyone
// who starts the program. Null, with the reason in *error, when the library is refused or it or
// the function cannot be found.
QFunctionPointer loadModuleFunction(const QString &path, const char *entry, QString *error);

// A module loaded on first use through one function: where the start-up says it is and, once
// loaded, that function (or the object it hands over). Not for use from several threads at once.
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
    // The object that the module's function (T *entry()) hands over, asked for once and kept. Null
    // when there is none, with *error saying why in the program's words; name is what the module
    // is to the user ("邮件组件"), nothing what to say when the function hands over nothing.
    template<typename T>
    T *object(const QString &name, const QString &nothing, QString *error)
    {
        if (!m_object) {
            QString reason;
            const auto entry = reinterpret_cast<T *(*)()>(function(&reason));
            T *made = entry ? entry() : nullptr;
            if (!made) {
                *error = failure(name, entry ? nothing : reason);
                return nullptr;
            }
            m_object = const_cast<void *>(static_cast<const void *>(made));
        }
        return static_cast<T *>(m_object);
    }
    // Why the module named name cannot be loaded: that the start-up named no place for it, or the
    // place and the reason.
    QString failure(const QString &name, const QString &reason) const;

private:
    const char *m_entry;
    QString m_path;
    QFunctionPointer m_function = nullptr;
    void *m_object = nullptr;
};

} // namespace qiv::vcl

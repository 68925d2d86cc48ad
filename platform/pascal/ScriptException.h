#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

namespace qiv::pascal {

// The object a script raises: an instance of the script class Exception or one of its
// descendants. Binding code that constructs exception objects for scripts makes these, so that
// the engine can match `on E: EClass do` and report the message of an uncaught one.
class ScriptException : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Message MEMBER m_message)
    Q_PROPERTY(int HelpContext MEMBER m_helpContext)
public:
    // classKey: the upper-case name of the script class the object was created as.
    ScriptException(QByteArray classKey, QString message) : m_classKey(std::move(classKey)), m_message(std::move(message)) {}

    const QByteArray &classKey() const { return m_classKey; }
    const QString &message() const { return m_message; }
    void setMessage(const QString &message) { m_message = message; }
    int helpContext() const { return m_helpContext; }
    void setHelpContext(int helpContext) { m_helpContext = helpContext; }

private:
    QByteArray m_classKey;
    QString m_message;
    int m_helpContext = 0;
};

} // namespace qiv::pascal

#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

Q_MOC_INCLUDE("platform/data/TADOConnection.h")
Q_MOC_INCLUDE("platform/data/TParameters.h")

class TADOConnection;
class TParameters;

// A statement run through an ADO connection without reading records; parameters (":name") are
// bound by name from Parameters, never pasted into the text.
class TADOCommand : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CommandText READ CommandText WRITE SetCommandText)
    Q_PROPERTY(int CommandTimeout READ CommandTimeout WRITE SetCommandTimeout)
    Q_PROPERTY(Db::TCommandType CommandType READ CommandType WRITE SetCommandType)
    Q_PROPERTY(TADOConnection *Connection READ Connection WRITE SetConnection)
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE SetConnectionString)
    Q_PROPERTY(TExecuteOptions ExecuteOptions READ ExecuteOptions WRITE SetExecuteOptions)
    Q_PROPERTY(TParameters *Parameters READ Parameters)
    Q_PROPERTY(bool ParamCheck READ ParamCheck WRITE SetParamCheck)

public:
    Q_INVOKABLE explicit TADOCommand(QObject *AOwner = nullptr);

    QString CommandText() const { return m_commandText; }
    // Reads the parameters of the new text (keeping the values of names kept) while ParamCheck.
    void SetCommandText(const QString &value);
    int CommandTimeout() const { return m_commandTimeout; }
    void SetCommandTimeout(int value) { m_commandTimeout = value; }
    TCommandType CommandType() const { return m_commandType; }
    void SetCommandType(TCommandType value) { m_commandType = value; }
    TADOConnection *Connection() const;
    void SetConnection(TADOConnection *connection);
    QString ConnectionString() const;
    void SetConnectionString(const QString &value);
    TExecuteOptions ExecuteOptions() const { return m_executeOptions; }
    void SetExecuteOptions(TExecuteOptions value) { m_executeOptions = value; }
    TParameters *Parameters() const { return m_parameters; }
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool value) { m_paramCheck = value; }
    // Closed while nothing runs: commands run to their end before Execute returns.
    TObjectStates States() const { return TObjectStates{stClosed}; }

    void Assign(const TADOCommand *Source);
    void Cancel() {}
    // Runs the command: a statement (cmdText) or a stored procedure (cmdStoredProc, whose output
    // parameters take the values it returns). The number of rows it changed.
    int Execute();

private:
    TADOConnection *activeConnection();

    QString m_commandText;
    QPointer<TADOConnection> m_connection;
    TADOConnection *m_ownConnection = nullptr; // made from ConnectionString; a child of this command
    TParameters *m_parameters;
    TCommandType m_commandType = cmdText;
    TExecuteOptions m_executeOptions;
    int m_commandTimeout = 30;
    bool m_paramCheck = true;
};

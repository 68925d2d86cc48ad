#pragma once

#include "platform/data/TCustomConnection.h"

#include <QtCore/QStringList>

// A connection of the ADO road, described by a connection string of "Name=value" parts:
//   SQLite:     Provider=SQLite (or the Jet/ACE provider of the platform database); Data Source=file
//   PostgreSQL: Provider=PostgreSQL; Server (or Host, or Data Source)=host; Port=n;
//               Database (or Initial Catalog)=name; User ID=user; Password=secret
// An ODBC source (Provider=MSDASQL, or a DSN part) raises "不支持ODBC数据源：" and its name.
// A PostgreSQL string without a password takes that of the database object on the same server,
// database and user, when there is one (the settings gave it); else libpq looks for one in its
// password file.
class TADOConnection : public TCustomConnection
{
    Q_OBJECT
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE SetConnectionString)
    Q_PROPERTY(QString Provider READ Provider WRITE SetProvider)
    Q_PROPERTY(QString DefaultDatabase READ DefaultDatabase WRITE SetDefaultDatabase)
    Q_PROPERTY(int CommandTimeout READ CommandTimeout WRITE SetCommandTimeout)
    Q_PROPERTY(int ConnectionTimeout READ ConnectionTimeout WRITE SetConnectionTimeout)
    Q_PROPERTY(Db::TCursorLocation CursorLocation READ CursorLocation WRITE SetCursorLocation)
    Q_PROPERTY(Db::TIsolationLevel IsolationLevel READ IsolationLevel WRITE SetIsolationLevel)
    Q_PROPERTY(Db::TConnectMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(bool KeepConnection READ KeepConnection WRITE SetKeepConnection)

public:
    Q_INVOKABLE explicit TADOConnection(QObject *AOwner = nullptr);

    QString ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString &value);
    QString Provider() const;
    void SetProvider(const QString &value);
    QString DefaultDatabase() const { return m_defaultDatabase; }
    void SetDefaultDatabase(const QString &value) { m_defaultDatabase = value; }
    int CommandTimeout() const { return m_commandTimeout; }
    void SetCommandTimeout(int value) { m_commandTimeout = value; }
    int ConnectionTimeout() const { return m_connectionTimeout; }
    void SetConnectionTimeout(int value) { m_connectionTimeout = value; }
    TCursorLocation CursorLocation() const { return m_cursorLocation; }
    void SetCursorLocation(TCursorLocation value) { m_cursorLocation = value; }
    TIsolationLevel IsolationLevel() const { return m_isolationLevel; }
    void SetIsolationLevel(TIsolationLevel value) { m_isolationLevel = value; }
    TConnectMode Mode() const { return m_mode; }
    void SetMode(TConnectMode value) { m_mode = value; }
    bool KeepConnection() const { return m_keepConnection; }
    void SetKeepConnection(bool value) { m_keepConnection = value; }
    TObjectStates State() const;
    QString Version() const { return QStringLiteral("2.8"); }

    // Opens with the given user and password in place of those of the connection string.
    void Open(const QString &UserID, const QString &Password);
    using TCustomConnection::Open;
    // Transactions on the shared connection: BeginTrans returns the nesting level it began.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction();
    void Cancel() {}
    void GetTableNames(QStringList &List, bool SystemTables = false);
    void GetFieldNames(const QString &TableName, QStringList &List);
    void GetProcedureNames(QStringList &List) { List.clear(); }

    // The value of a part of the connection string (any case), or empty text.
    QString connectionValue(const QString &name) const;
    // The connection string that reaches target, without its password, which a string shows to
    // whoever reads it.
    static QString connectionStringOf(const qiv::data::ConnectionTarget &target);

protected:
    qiv::data::ConnectionTarget target() override;

private:
    QString m_connectionString;
    QString m_defaultDatabase;
    QString m_userOverride;
    QString m_passwordOverride;
    bool m_override = false;
    int m_commandTimeout = 30;
    int m_connectionTimeout = 15;
    TCursorLocation m_cursorLocation = clUseClient;
    TIsolationLevel m_isolationLevel = ilCursorStability;
    TConnectMode m_mode = cmUnknown;
    bool m_keepConnection = true;
};

#pragma once

#include "platform/data/TCustomConnection.h"

#include <QtCore/QStringList>

#include <functional>

class TDatabase;
using TDatabaseLoginEvent = std::function<void(TDatabase *Database, QStringList &LoginParams)>;

// A named database of the engine road ("aq", the additional and local databases): datasets name it
// by DatabaseName. The driver decides where it goes:
//   SQLite:     DriverName SQLITE, MSACCESS or STANDARD; the file in the parameter "DATABASE NAME"
//               (else "PATH");
//   PostgreSQL: DriverName POSTGRESQL (or PGSQL, QPSQL); parameters "SERVER NAME" (or "HOST NAME"),
//               "PORT", "DATABASE NAME", "USER NAME", "PASSWORD".
// An ODBC data source (an alias without driver, or an ODBC driver) cannot be reached here and
// raises "不支持ODBC数据源：" followed by its name when opened.
class TDatabase : public TCustomConnection
{
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
    Q_PROPERTY(QString AliasName READ AliasName WRITE SetAliasName)
    Q_PROPERTY(QStringList Params READ Params WRITE SetParams)
    Q_PROPERTY(bool KeepConnection READ KeepConnection WRITE SetKeepConnection)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Exclusive READ Exclusive WRITE SetExclusive)
    Q_PROPERTY(bool HandleShared READ HandleShared WRITE SetHandleShared)
    Q_PROPERTY(QString SessionName READ SessionName WRITE SetSessionName)
    Q_PROPERTY(Db::TTransIsolation TransIsolation READ TransIsolation WRITE SetTransIsolation)

public:
    Q_INVOKABLE explicit TDatabase(QObject *AOwner = nullptr);
    ~TDatabase() override;

    QString DatabaseName() const { return m_databaseName; }
    // Raises EDatabaseError when another database object has the name.
    void SetDatabaseName(const QString &name);
    QString DriverName() const { return m_driverName; }
    void SetDriverName(const QString &name);
    QString AliasName() const { return m_aliasName; }
    void SetAliasName(const QString &name);
    // "NAME=value" lines; names compare without regard to case.
    QStringList Params() const { return m_params; }
    void SetParams(const QStringList &params) { m_params = params; }
    QStringList &paramsRef() { return m_params; }
    bool KeepConnection() const { return m_keepConnection; }
    void SetKeepConnection(bool value) { m_keepConnection = value; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool value) { m_exclusive = value; }
    bool HandleShared() const { return m_handleShared; }
    void SetHandleShared(bool value) { m_handleShared = value; }
    QString SessionName() const { return m_sessionName; }
    void SetSessionName(const QString &name) { m_sessionName = name; }
    TTransIsolation TransIsolation() const { return m_transIsolation; }
    void SetTransIsolation(TTransIsolation value) { m_transIsolation = value; }
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &value) { m_directory = value; }
    bool Temporary() const { return false; }
    void SetTemporary(bool) {}
    bool IsSQLBased() const { return true; }

    // Transactions on the shared connection; a transaction begun inside another is a savepoint.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction();
    void CloseDatasets();
    void FlushSchemaCache(const QString &TableName) { Q_UNUSED(TableName); }
    void ValidateName(const QString &Name) const;
    // The value of a parameter (any case), or empty text.
    QString paramValue(const QString &name) const;
    // Where the object connects to, as its driver and parameters say (before any login prompt);
    // raises EDatabaseError as opening would for what cannot be reached.
    qiv::data::ConnectionTarget connectionTarget() { return target(); }

    TDatabaseLoginEvent OnLogin;

protected:
    qiv::data::ConnectionTarget target() override;
    void DoLogin(qiv::data::ConnectionTarget &target) override;

private:
    QString m_databaseName;
    QString m_driverName;
    QString m_aliasName;
    QStringList m_params;
    QString m_sessionName;
    QString m_directory;
    TTransIsolation m_transIsolation = tiReadCommitted;
    bool m_keepConnection = true;
    bool m_readOnly = false;
    bool m_exclusive = false;
    bool m_handleShared = false;
};

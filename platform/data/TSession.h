#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>

class TDatabase;

// The database engine's session: the database objects it knows (those registered by name), its
// aliases (a name with a driver and its "NAME=value" parameters, from which OpenDatabase makes a
// database object on demand) and its drivers with their default parameters. Aliases and drivers
// added at run time are kept for the process and written by SaveConfigFile into the session's
// configuration file, from which the next session reads them.
class TSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool AutoSessionName READ AutoSessionName WRITE SetAutoSessionName)
    Q_PROPERTY(bool KeepConnections READ KeepConnections WRITE SetKeepConnections)
    Q_PROPERTY(QString NetFileDir READ NetFileDir WRITE SetNetFileDir)
    Q_PROPERTY(QString PrivateDir READ PrivateDir WRITE SetPrivateDir)
    Q_PROPERTY(QString SessionName READ SessionName WRITE SetSessionName)
    Q_PROPERTY(bool SQLHourGlass READ SQLHourGlass WRITE SetSQLHourGlass)

public:
    // The configuration modes: which aliases a session sees and SaveConfigFile writes.
    enum ConfigMode : unsigned { cfmVirtual = 1, cfmPersistent = 2, cfmSession = 4 };

    Q_INVOKABLE explicit TSession(QObject *AOwner = nullptr);
    ~TSession() override;

    // The default session ("Default"), made on first use.
    static TSession *global();
    // Where SaveConfigFile writes and a new session reads aliases and drivers (a test points it
    // at a folder of its own).
    static void setConfigFile(const QString &path);
    static QString configFile();

    bool Active() const { return m_active; }
    // Opening runs OnStartup; closing closes every database object the session made.
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool AutoSessionName() const { return m_autoSessionName; }
    void SetAutoSessionName(bool value) { m_autoSessionName = value; }
    bool KeepConnections() const { return m_keepConnections; }
    void SetKeepConnections(bool value) { m_keepConnections = value; }
    QString NetFileDir() const { return m_netFileDir; }
    void SetNetFileDir(const QString &value) { m_netFileDir = value; }
    QString PrivateDir() const { return m_privateDir; }
    void SetPrivateDir(const QString &value) { m_privateDir = value; }
    QString SessionName() const { return m_sessionName; }
    void SetSessionName(const QString &value) { m_sessionName = value; }
    bool SQLHourGlass() const { return m_sqlHourGlass; }
    void SetSQLHourGlass(bool value) { m_sqlHourGlass = value; }
    int TraceFlags() const { return m_traceFlags; }
    void SetTraceFlags(int value) { m_traceFlags = value; }
    unsigned ConfigMode() const { return m_configMode; }
    void SetConfigMode(unsigned value) { m_configMode = value; }

    // The database objects, ordered by name.
    int DatabaseCount() const;
    TDatabase *Databases(int Index) const;
    TDatabase *FindDatabase(const QString &DatabaseName) const;
    // The database object of that name, else one made from the alias of that name; connected.
    // Raises "未知的数据库：" and the name when there is neither.
    TDatabase *OpenDatabase(const QString &DatabaseName);
    // Closes the database; one the session made goes unless KeepConnections.
    void CloseDatabase(TDatabase *Database);
    // Closes the databases that no open dataset uses.
    void DropConnections();

    void AddAlias(const QString &Name, const QString &Driver, const QStringList &List);
    void AddStandardAlias(const QString &Name, const QString &Path, const QString &DefaultDriver);
    void ModifyAlias(const QString &Name, const QStringList &List);
    void DeleteAlias(const QString &Name);
    bool IsAlias(const QString &Name) const;
    QStringList GetAliasNames() const;
    QStringList GetAliasParams(const QString &AliasName) const;
    QString GetAliasDriverName(const QString &AliasName) const;
    // The aliases and the names of the database objects, sorted, each once.
    QStringList GetDatabaseNames() const;

    void AddDriver(const QString &Name, const QStringList &List);
    void ModifyDriver(const QString &Name, const QStringList &List);
    void DeleteDriver(const QString &Name);
    QStringList GetDriverNames() const;
    QStringList GetDriverParams(const QString &DriverName) const;
    // Path "\DRIVERS\<name>" gives the driver's parameters, "\DATABASES\<name>" the alias's;
    // Section is kept for the engine's sub-sections and may be empty.
    QStringList GetConfigParams(const QString &Path, const QString &Section) const;

    // The tables of the database whose names match Pattern ("*" and "?" wildcards, any case; empty
    // for all). Extensions has no meaning for these databases.
    QStringList GetTableNames(const QString &DatabaseName, const QString &Pattern, bool Extensions, bool SystemTables);
    QStringList GetStoredProcNames(const QString &DatabaseName);

    // The passwords for protected tables the session has been given.
    void AddPassword(const QString &Password);
    void RemovePassword(const QString &Password);
    void RemoveAllPasswords() { m_passwords.clear(); }
    QStringList passwords() const { return m_passwords; }
    // Asks for a password through OnPassword; false without one or when none was given.
    bool GetPassword();

    // Writes the aliases and drivers added at run time into the configuration file.
    void SaveConfigFile();

    TNotifyEvent OnStartup;
    std::function<void(QObject *Sender, bool &Continue)> OnPassword;

private:
    struct Alias {
        QString driver;
        QStringList params;
    };
    void load();
    TDatabase *databaseOf(const QString &name);

    QMap<QString, Alias> m_aliases;        // by upper-cased name
    QMap<QString, QStringList> m_drivers; // by upper-cased name
    QStringList m_passwords;
    QList<TDatabase *> m_made;
    QString m_netFileDir;
    QString m_privateDir;
    QString m_sessionName;
    int m_traceFlags = 0;
    unsigned m_configMode = cfmVirtual | cfmPersistent | cfmSession;
    bool m_active = false;
    bool m_autoSessionName = false;
    bool m_keepConnections = true;
    bool m_sqlHourGlass = true;
};

#pragma once

#include "platform/data/TCustomConnection.h"

// A connection to a remote data service: a data factory on a web server that runs statements for
// the client. It keeps its settings like any connection, but it never connects: this system
// reaches its databases through the SQLite and PostgreSQL drivers only, and no data factory speaks
// either. Connecting raises and says so.
class TRDSConnection : public TCustomConnection
{
    Q_OBJECT
    Q_PROPERTY(QString ComputerName READ ComputerName WRITE SetComputerName)
    Q_PROPERTY(QString ServerName READ ServerName WRITE SetServerName)
    Q_PROPERTY(int InternetTimeout READ InternetTimeout WRITE SetInternetTimeout)

public:
    Q_INVOKABLE explicit TRDSConnection(QObject *AOwner = nullptr);

    QString ComputerName() const { return m_computerName; }
    void SetComputerName(const QString &value);
    QString ServerName() const { return m_serverName; }
    void SetServerName(const QString &value);
    int InternetTimeout() const { return m_internetTimeout; }
    void SetInternetTimeout(int value) { m_internetTimeout = value; }

protected:
    qiv::data::ConnectionTarget target() override;

private:
    QString m_computerName;
    QString m_serverName = QStringLiteral("RDSServer.DataFactory");
    int m_internetTimeout = 300000;
};

/*
 * Stores the computer and server names, closing the connection before either changes; target()
 * consists of a raise that names both, so it hands out no connection target.
 */
#include "platform/data/TRDSConnection.h"

#include "platform/data/EDatabaseError.h"

TRDSConnection::TRDSConnection(QObject *AOwner) : TCustomConnection(AOwner) {}

void TRDSConnection::SetComputerName(const QString &value)
{
    Close();
    m_computerName = value;
}

void TRDSConnection::SetServerName(const QString &value)
{
    Close();
    m_serverName = value;
}

qiv::data::ConnectionTarget TRDSConnection::target()
{
    throw EDatabaseError(QStringLiteral("不能连接远程数据服务“%1”（%2）：本系统只通过 SQLite 和 PostgreSQL 驱动连接数据库")
                             .arg(m_serverName, m_computerName));
}

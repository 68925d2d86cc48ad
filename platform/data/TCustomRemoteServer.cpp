/*
 * Refuses every connection attempt by raising where a target is asked for.
 */
#include "platform/data/TCustomRemoteServer.h"

#include "platform/data/EDatabaseError.h"

qiv::data::ConnectionTarget TCustomRemoteServer::target()
{
    throw EDatabaseError(QStringLiteral("没有可连接的应用服务器"));
}

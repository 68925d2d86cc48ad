#pragma once

#include "platform/data/TCustomConnection.h"

// The connection of client datasets to an application server. No application servers exist for
// this system: opening one raises "没有可连接的应用服务器".
class TCustomRemoteServer : public TCustomConnection
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomRemoteServer(QObject *AOwner = nullptr) : TCustomConnection(AOwner) {}

protected:
    qiv::data::ConnectionTarget target() override;
};

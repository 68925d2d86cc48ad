#include "platform/data/TCustomADODataSet.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TParameters.h"

TCustomADODataSet::TCustomADODataSet(QObject *AOwner) : TDataSet(AOwner) {}

TCustomADODataSet::~TCustomADODataSet()
{
    if (m_connection)
        m_connection->unregisterDataSet(this);
}

TADOConnection *TCustomADODataSet::Connection() const
{
    return m_connection;
}

void TCustomADODataSet::SetConnection(TADOConnection *connection)
{
    if (connection == m_connection)
        return;
    CheckInactive();
    m_connection = connection;
}

QString TCustomADODataSet::ConnectionString() const
{
    if (m_connection)
        return m_connection->ConnectionString();
    return m_ownConnection ? m_ownConnection->ConnectionString() : QString();
}

void TCustomADODataSet::SetConnectionString(const QString &value)
{
    CheckInactive();
    m_connection = nullptr;
    if (!m_ownConnection)
        m_ownConnection = new TADOConnection(this);
    m_ownConnection->SetConnectionString(value);
}

void TCustomADODataSet::SetLockType(TADOLockType value)
{
    CheckInactive();
    m_lockType = value;
}

TObjectStates TCustomADODataSet::RecordsetState() const
{
    return Active() ? TObjectStates{stOpen} : TObjectStates{stClosed};
}

bool TCustomADODataSet::CanModify() const
{
    return m_lockType != ltReadOnly && TDataSet::CanModify();
}

TADOConnection *TCustomADODataSet::activeConnection()
{
    TADOConnection *c = m_connection ? m_connection.data() : m_ownConnection;
    if (!c)
        throw EDatabaseError(qiv::data::msg::noConnection());
    return c;
}

std::shared_ptr<qiv::data::SqlConnection> TCustomADODataSet::connection()
{
    return activeConnection()->sqlConnection();
}

void TCustomADODataSet::InternalOpen()
{
    TDataSet::InternalOpen();
    activeConnection()->registerDataSet(this);
}

void TCustomADODataSet::InternalClose()
{
    if (TADOConnection *c = m_connection ? m_connection.data() : m_ownConnection)
        c->unregisterDataSet(this);
    TDataSet::InternalClose();
}

QVariant TCustomADODataSet::parameterValue(const TParameters *parameters, const QString &name, TFieldType *type)
{
    TParameter *p = parameters ? parameters->FindParam(name) : nullptr;
    if (!p)
        return QVariant();
    *type = p->DataType();
    return p->Value();
}

/*
 * Runs a statement or a stored procedure on either a connection given from outside or one built
 * from a connection string. Setting the text fills the parameter list, the caller gives values,
 * and Execute looks them up by name while it runs. The outside connection takes precedence over
 * the owned one throughout.
 */
#include "platform/data/TADOCommand.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOStoredProc.h"
#include "platform/data/TParameters.h"

#include "platform/text/HeldPart.h"

#include <QtSql/QSqlRecord>

using namespace qiv::data;

TADOCommand::TADOCommand(QObject *AOwner) : QObject(AOwner), m_parameters(new TParameters(this)) {}

void TADOCommand::SetCommandText(const QString &value)
{
    // Names are read just here, so CommandType and ParamCheck must be set before the text to have
    // an effect on it.
    m_commandText = value;
    if (m_paramCheck && m_commandType == cmdText)
        m_parameters->ParseSQL(value, true);
}

TADOConnection *TADOCommand::Connection() const { return m_connection; }

void TADOCommand::SetConnection(TADOConnection *connection) { m_connection = connection; }

QString TADOCommand::ConnectionString() const
{
    if (m_connection)
        return m_connection->ConnectionString();
    return m_ownConnection ? m_ownConnection->ConnectionString() : QString();
}

void TADOCommand::SetConnectionString(const QString &value)
{
    // The outside connection is dropped first, since it would otherwise win over the string set
    // here.
    m_connection = nullptr;
    if (!m_ownConnection) {
        m_ownConnection = new TADOConnection(this);
        // Reached by pointer for as long as this lives: it goes only with it.
        qiv::text::markHeldPart(m_ownConnection);
    }
    m_ownConnection->SetConnectionString(value);
}

void TADOCommand::Assign(const TADOCommand *Source)
{
    if (!Source || Source == this)
        return;
    // CommandType and ParamCheck go before the text because they decide whether it is parsed, and
    // the values come last because parsing builds the parameters they go into.
    m_commandType = Source->m_commandType;
    m_commandTimeout = Source->m_commandTimeout;
    m_executeOptions = Source->m_executeOptions;
    m_paramCheck = Source->m_paramCheck;
    // An outside connection is shared with Source, whereas an owned one is rebuilt here from its
    // string, as it belongs to Source.
    if (Source->m_connection)
        SetConnection(Source->m_connection);
    else if (Source->m_ownConnection)
        SetConnectionString(Source->m_ownConnection->ConnectionString());
    SetCommandText(Source->m_commandText);
    m_parameters->AssignValues(Source->m_parameters);
}

TADOConnection *TADOCommand::activeConnection()
{
    // m_connection is a QPointer: once that connection is destroyed it reads as null and the owned
    // one is used.
    TADOConnection *c = m_connection ? m_connection.data() : m_ownConnection;
    if (!c)
        throw EDatabaseError(msg::noConnection());
    return c;
}

int TADOCommand::Execute()
{
    if (m_commandText.trimmed().isEmpty())
        throw EDatabaseError(msg::noCommandText());
    const std::shared_ptr<SqlConnection> c = activeConnection()->sqlConnection();
    switch (m_commandType) {
    case cmdStoredProc: {
        QVariantList inputs;
        QSqlQuery q = c->exec(TADOStoredProc::callText(*c, m_commandText, *m_parameters, true, &inputs), inputs);
        // Taken before the result is stepped. Output parameters come from the first row, if there
        // is one.
        const int changed = q.numRowsAffected();
        if (q.next())
            TADOStoredProc::takeOutputs(q.record(), *m_parameters);
        return changed;
    }
    case cmdTable:
    case cmdTableDirect: throw EDatabaseError(msg::tableCommandNeedsDataSet());
    default:
        return execStatement(*c, m_commandText, [this](const QString &name, TFieldType *type) {
            const TParameter *p = m_parameters->FindParam(name);
            // A name without a parameter gives an invalid QVariant and leaves the type as the
            // caller set it.
            if (!p)
                return QVariant();
            *type = p->DataType();
            return p->Value();
        });
    }
}

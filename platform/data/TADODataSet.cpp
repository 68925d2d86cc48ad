/*
 * Feeds a dataset from a table, a statement, a stored procedure or an in-memory store.
 * CreateOwnStore chooses the record store by CommandType, unless the dataset is being created from
 * its field definitions. InternalOpen records which of the two roads was taken, and InternalClose
 * follows the same one.
 */
#include "platform/data/TADODataSet.h"

#include "platform/data/CreateDataSet.h"
#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/MemoryRecordStore.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TADOStoredProc.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TParameters.h"
#include "platform/data/TRDSConnection.h"

using namespace qiv::data;

TADODataSet::TADODataSet(QObject *AOwner)
    : TCustomADODataSet(AOwner), m_parameters(new TParameters(this)), m_indexDefs(new TIndexDefs(this))
{
}

void TADODataSet::SetCommandText(const QString &value)
{
    // Closed first, so that open records do not stay beside a command they did not come from.
    Close();
    m_commandText = value;
    if (m_paramCheck && m_commandType == cmdText)
        m_parameters->ParseSQL(value, true);
}

void TADODataSet::SetCommandType(TCommandType value)
{
    Close();
    m_commandType = value;
}

void TADODataSet::CreateDataSet()
{
    // m_creating is what InternalOpen and CreateOwnStore test to take the in-memory road.
    createDataSet(*this, m_creating);
}

TRDSConnection *TADODataSet::RDSConnection() const
{
    return m_rdsConnection;
}

void TADODataSet::SetRDSConnection(TRDSConnection *connection)
{
    // Tested before CheckInactive, so setting the same connection again is accepted while the
    // dataset is open.
    if (connection == m_rdsConnection)
        return;
    CheckInactive();
    m_rdsConnection = connection;
}

void TADODataSet::InternalOpen()
{
    // Kept apart from m_creating so that InternalClose still knows how the dataset was opened if
    // that flag has changed since.
    m_inMemory = m_creating;
    if (m_inMemory) {
        TDataSet::InternalOpen();
        return;
    }
    // Records loaded from a file do not need the remote connection, so it is left alone for them.
    if (m_rdsConnection && !loadedFromFile())
        m_rdsConnection->Open();
    TCustomADODataSet::InternalOpen();
}

void TADODataSet::InternalClose()
{
    if (m_inMemory)
        TDataSet::InternalClose();
    else
        TCustomADODataSet::InternalClose();
}

void TADODataSet::GetIndexNames(QStringList &List)
{
    List.clear();
    // Other command types, or an empty table name, leave the list empty.
    if ((m_commandType == cmdTable || m_commandType == cmdTableDirect) && !m_commandText.trimmed().isEmpty())
        List = connection()->indexNames(m_commandText.trimmed());
}

std::unique_ptr<RecordStore> TADODataSet::CreateOwnStore()
{
    // Comes before the command text is checked, as an in-memory dataset needs none.
    if (m_creating)
        return std::make_unique<MemoryRecordStore>(storeColumns(*FieldDefs()));
    if (m_commandText.trimmed().isEmpty())
        throw EDatabaseError(msg::noCommandText());
    const bool readOnly = LockType() == ltReadOnly;
    switch (m_commandType) {
    case cmdTable:
    case cmdTableDirect: {
        TableSettings settings;
        settings.tableName = m_commandText.trimmed();
        // tableOrder returns the order fields and also fills settings.descending.
        settings.indexFieldNames = tableOrder(m_indexFieldNames, &settings.descending);
        settings.indexName = m_indexName;
        settings.readOnly = readOnly;
        settings.blockSize = BlockReadSize();
        return createTableStore(connection(), settings, restrictions());
    }
    case cmdStoredProc: {
        const std::shared_ptr<SqlConnection> c = connection();
        QVariantList inputs;
        const QString sql = TADOStoredProc::callText(*c, m_commandText, *m_parameters, false, &inputs);
        // The placeholder's name is one character and a number counted from 1: a name ending in 2
        // takes inputs[1]. A number out of range gives an invalid QVariant. The list is captured
        // by copy because the store may call this after the function has returned. Procedure
        // results are read-only whatever LockType says.
        return createQueryStore(
            c, sql, [inputs](const QString &name, TFieldType *) { return inputs.value(name.mid(1).toInt() - 1); }, true,
            BlockReadSize());
    }
    default:
        // Values are looked up in Parameters when the store asks for them, not copied here. Of the
        // three kinds of command, this one passes sortColumns().
        return createQueryStore(
            connection(), m_commandText,
            [this](const QString &name, TFieldType *type) { return parameterValue(m_parameters, name, type); }, readOnly,
            BlockReadSize(), sortColumns());
    }
}

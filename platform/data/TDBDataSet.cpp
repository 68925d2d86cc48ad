/*
 * Ties datasets to a database object that is looked up by name at each use, so no pointer to it is
 * kept here. connection() opens that object when needed and hands out what it works through.
 * InternalOpen registers the dataset once the base open has succeeded, and InternalClose takes it
 * off the list before the base close.
 */
#include "platform/data/TDBDataSet.h"

#include "platform/data/DataMessages.h"
#include "platform/data/DatabaseRegistry.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TUpdateSQL.h"

TBDEDataSet::TBDEDataSet(QObject *AOwner) : TDataSet(AOwner) {}

void TBDEDataSet::FetchAll()
{
    CheckBrowseMode();
    store()->fetchAll();
}

TDBDataSet::TDBDataSet(QObject *AOwner) : TBDEDataSet(AOwner) {}

TDBDataSet::~TDBDataSet()
{
    if (TDatabase *db = Database())
        db->unregisterDataSet(this);
}

void TDBDataSet::SetDatabaseName(const QString &name)
{
    if (name == m_databaseName)
        return;
    // The name also finds the database to unregister from, so it may change only while the dataset
    // is closed.
    CheckInactive();
    m_databaseName = name;
}

TDatabase *TDBDataSet::Database() const
{
    return qiv::data::DatabaseRegistry::global().find(m_databaseName);
}

TDatabase *TDBDataSet::OpenDatabase()
{
    TDatabase *db = Database();
    if (!db)
        throw EDatabaseError(qiv::data::msg::unknownDatabase(m_databaseName));
    db->Open();
    return db;
}

void TDBDataSet::CloseDatabase(TDatabase *Database)
{
    if (Database && !Database->KeepConnection())
        Database->Close();
}

std::shared_ptr<qiv::data::SqlConnection> TDBDataSet::connection()
{
    return OpenDatabase()->sqlConnection();
}

void TDBDataSet::InternalOpen()
{
    TBDEDataSet::InternalOpen();
    if (TDatabase *db = Database())
        db->registerDataSet(this);
}

void TDBDataSet::InternalClose()
{
    if (TDatabase *db = Database())
        db->unregisterDataSet(this);
    TBDEDataSet::InternalClose();
}

TDataSetUpdateObject *TBDEDataSet::UpdateObject() const { return m_updateObject.data(); }

void TBDEDataSet::SetUpdateObject(TDataSetUpdateObject *value)
{
    // Detaches the former object only while it still points here; it may serve another dataset by
    // now.
    if (m_updateObject && m_updateObject->DataSet() == this)
        m_updateObject->SetDataSet(nullptr);
    m_updateObject = value;
    if (value)
        value->SetDataSet(this);
}

#pragma once

#include "platform/data/TCustomADODataSet.h"

#include <QtCore/QStringList>

Q_MOC_INCLUDE("platform/data/TDataSource.h")
Q_MOC_INCLUDE("platform/data/TFieldDefs.h")
Q_MOC_INCLUDE("platform/data/TParameters.h")
Q_MOC_INCLUDE("platform/data/TRDSConnection.h")

class TIndexDefs;
class TParameters;
class TRDSConnection;

// The general ADO dataset: its CommandText is a statement (cmdText, parameters ":name" bound by
// name from Parameters), a table name (cmdTable, cmdTableDirect) or a stored procedure
// (cmdStoredProc). CreateDataSet makes an empty dataset in memory from FieldDefs instead.
class TADODataSet : public TCustomADODataSet
{
    Q_OBJECT
    Q_PROPERTY(QString CommandText READ CommandText WRITE SetCommandText)
    Q_PROPERTY(Db::TCommandType CommandType READ CommandType WRITE SetCommandType)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(TFieldDefs *FieldDefs READ FieldDefs)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames)
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString MasterFields READ MasterFields WRITE SetMasterFields)
    Q_PROPERTY(bool ParamCheck READ ParamCheck WRITE SetParamCheck)
    Q_PROPERTY(TParameters *Parameters READ Parameters)
    Q_PROPERTY(bool Prepared READ Prepared WRITE SetPrepared)
    Q_PROPERTY(bool StoreDefs READ StoreDefs WRITE SetStoreDefs)
    Q_PROPERTY(TRDSConnection *RDSConnection READ RDSConnection WRITE SetRDSConnection)

public:
    Q_INVOKABLE explicit TADODataSet(QObject *AOwner = nullptr);

    QString CommandText() const { return m_commandText; }
    // Closes the dataset and, for a statement, reads its parameters (values of names kept).
    void SetCommandText(const QString &value);
    TCommandType CommandType() const { return m_commandType; }
    void SetCommandType(TCommandType value);
    TDataSource *DataSource() const override { return masterSource(); }
    void SetDataSource(TDataSource *source) { setMasterSource(source); }
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString &names) { m_indexFieldNames = names; }
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name) { m_indexName = name; }
    QString MasterFields() const { return masterFields(); }
    void SetMasterFields(const QString &names) { setMasterFields(names); }
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool value) { m_paramCheck = value; }
    TParameters *Parameters() const { return m_parameters; }
    bool Prepared() const { return m_prepared; }
    void SetPrepared(bool value) { m_prepared = value; }
    bool StoreDefs() const { return m_storeDefs; }
    void SetStoreDefs(bool value) { m_storeDefs = value; }
    TIndexDefs *IndexDefs() const { return m_indexDefs; }
    // A dataset given a remote data service reads through it instead of its connection, so
    // opening it raises as connecting the service does.
    TRDSConnection *RDSConnection() const;
    void SetRDSConnection(TRDSConnection *connection);

    // Opens an empty dataset in memory with the fields of FieldDefs (or of the persistent fields).
    void CreateDataSet();
    // The indexes of the table a table command names; none for other commands.
    void GetIndexNames(QStringList &List);

protected:
    std::unique_ptr<qiv::data::RecordStore> CreateOwnStore() override;
    // A dataset made in memory needs no connection.
    void InternalOpen() override;
    void InternalClose() override;

private:
    QString m_commandText;
    TCommandType m_commandType = cmdText;
    TParameters *m_parameters;
    TIndexDefs *m_indexDefs;
    QString m_indexFieldNames;
    QString m_indexName;
    bool m_paramCheck = true;
    bool m_prepared = false;
    bool m_storeDefs = false;
    bool m_creating = false;
    bool m_inMemory = false;
    QPointer<TRDSConnection> m_rdsConnection;
};

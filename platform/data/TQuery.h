#pragma once

#include "platform/data/TDBDataSet.h"

#include <QtCore/QStringList>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TParams;
class TParam;

// A SQL statement on a database object. Parameters are written ":name" and bound by name, never
// pasted into the text; a parameter without a value takes the value of the field of the same name
// of the DataSource's dataset, and the query is read again when that dataset moves. With
// RequestLive a select over one base table writes its records back; every other query is
// read-only ("不能修改只读数据集").
class TQuery : public TDBDataSet
{
    Q_OBJECT
    Q_PROPERTY(QStringList SQL READ SQL WRITE SetSQL)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool RequestLive READ RequestLive WRITE SetRequestLive)
    Q_PROPERTY(bool ParamCheck READ ParamCheck WRITE SetParamCheck)
    Q_PROPERTY(bool Constrained READ Constrained WRITE SetConstrained)
    Q_PROPERTY(bool UniDirectional READ UniDirectional WRITE SetUniDirectional)

public:
    Q_INVOKABLE explicit TQuery(QObject *AOwner = nullptr);

    QStringList SQL() const { return m_sql; }
    // Closes the query and reads the parameters of the new text (keeping values of names kept).
    void SetSQL(const QStringList &lines);
    QString Text() const { return m_sql.join(QLatin1Char('\n')); }
    TParams *Params() const { return m_params; }
    TParam *ParamByName(const QString &Value) const;
    int ParamCount() const;
    // The master fields are those of the data source's dataset that the parameters name; the
    // query has no detail fields of its own (its parameters take the values).
    void GetDetailLinkFields(QList<TField *> &MasterFields, QList<TField *> &DetailFields) const override;
    TDataSource *DataSource() const override { return masterSource(); }
    void SetDataSource(TDataSource *source) { setMasterSource(source); }
    bool RequestLive() const { return m_requestLive; }
    void SetRequestLive(bool value);
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool value) { m_paramCheck = value; }
    bool Constrained() const { return m_constrained; }
    void SetConstrained(bool value) { m_constrained = value; }
    bool UniDirectional() const { return m_uniDirectional; }
    void SetUniDirectional(bool value) { m_uniDirectional = value; }
    bool Local() const { return false; }
    bool Prepared() const { return m_prepared; }
    void SetPrepared(bool value);
    void Prepare();
    void UnPrepare() { m_prepared = false; }

    // Runs the statement without reading records (an update, insert, delete or DDL statement).
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

protected:
    std::unique_ptr<qiv::data::RecordStore> CreateStore() override;

private:
    QVariant paramValue(const QString &name, TFieldType *type) const;

    QStringList m_sql;
    TParams *m_params;
    int m_rowsAffected = -1;
    bool m_requestLive = false;
    bool m_paramCheck = true;
    bool m_constrained = false;
    bool m_uniDirectional = false;
    bool m_prepared = false;
};

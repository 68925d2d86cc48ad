#pragma once

#include "platform/data/TCustomADODataSet.h"

#include <QtCore/QStringList>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TParameters;

// A SQL statement through an ADO connection; parameters (":name") are bound by name from
// Parameters, never pasted into the text. A select over one base table writes its records back
// (unless LockType is ltReadOnly); every other query is read-only ("不能修改只读数据集").
class TADOQuery : public TCustomADODataSet
{
    Q_OBJECT
    Q_PROPERTY(QStringList SQL READ SQL WRITE SetSQL)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool ParamCheck READ ParamCheck WRITE SetParamCheck)
    Q_PROPERTY(bool Prepared READ Prepared WRITE SetPrepared)

public:
    Q_INVOKABLE explicit TADOQuery(QObject *AOwner = nullptr);

    QStringList SQL() const { return m_sql; }
    // Closes the query and reads the parameters of the new text (keeping values of names kept).
    void SetSQL(const QStringList &lines);
    QString Text() const { return m_sql.join(QLatin1Char('\n')); }
    TParameters *Parameters() const { return m_parameters; }
    TDataSource *DataSource() const override { return masterSource(); }
    void SetDataSource(TDataSource *source) { setMasterSource(source); }
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool value) { m_paramCheck = value; }
    bool Prepared() const { return m_prepared; }
    void SetPrepared(bool value) { m_prepared = value; }

    // Runs the statement without reading records; the number of rows it changed.
    int ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

protected:
    std::unique_ptr<qiv::data::RecordStore> CreateOwnStore() override;

private:
    QVariant paramValue(const QString &name, TFieldType *type) const;

    QStringList m_sql;
    TParameters *m_parameters;
    int m_rowsAffected = -1;
    bool m_paramCheck = true;
    bool m_prepared = false;
};

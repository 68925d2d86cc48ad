#pragma once

#include "platform/data/TCustomADODataSet.h"

Q_MOC_INCLUDE("platform/data/TDataSource.h")
Q_MOC_INCLUDE("platform/data/TParameters.h")

class QSqlRecord;
class TParameters;

namespace qiv::data {
class SqlConnection;
}

// A stored procedure through an ADO connection. On PostgreSQL a procedure is a function: its
// input parameters (pdInput, pdInputOutput) go in their order, its result rows are the records
// and the first row fills the output parameters (by name, else in order). SQLite has no stored
// procedures: opening or executing one raises an error that names the driver.
class TADOStoredProc : public TCustomADODataSet
{
    Q_OBJECT
    Q_PROPERTY(QString ProcedureName READ ProcedureName WRITE SetProcedureName)
    Q_PROPERTY(TParameters *Parameters READ Parameters)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool Prepared READ Prepared WRITE SetPrepared)

public:
    Q_INVOKABLE explicit TADOStoredProc(QObject *AOwner = nullptr);

    QString ProcedureName() const { return m_procedureName; }
    void SetProcedureName(const QString &name);
    TParameters *Parameters() const { return m_parameters; }
    TDataSource *DataSource() const override { return masterSource(); }
    void SetDataSource(TDataSource *source) { setMasterSource(source); }
    bool Prepared() const { return m_prepared; }
    void SetPrepared(bool value) { m_prepared = value; }

    // Runs the procedure without keeping its records.
    void ExecProc();

    // The statement that calls the procedure on the connection, its input parameters as ":a1",
    // ":a2", ... (or "?" when positional) in their order; raises on a driver without stored
    // procedures. inputs receives the input parameters' values in that order.
    static QString callText(qiv::data::SqlConnection &connection, const QString &procedure,
                            const TParameters &parameters, bool positional, QVariantList *inputs = nullptr);
    // Fills the output parameters from the first row of a call's result.
    static void takeOutputs(const QSqlRecord &row, TParameters &parameters);

protected:
    std::unique_ptr<qiv::data::RecordStore> CreateOwnStore() override;

private:
    QString m_procedureName;
    TParameters *m_parameters;
    bool m_prepared = false;
};

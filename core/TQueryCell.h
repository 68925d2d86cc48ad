#pragma once

#include "core/TCustomDBCell.h"

#include "platform/data/DbTypes.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class TQuery;

// The cell of query nodes: a read-only query whose SQL is written by hand (MANUALSQL) or built by
// the visual query designer from BUILDDATA, its parameter values and a description (MEMO). A query
// text that begins with ":" is an expression-language command: running it evaluates the command
// and shows nothing. Any other query runs in the query-result form.
class TQueryCell : public TCustomDBCell
{
    Q_OBJECT
    Q_PROPERTY(bool DATAFILTERED READ DATAFILTERED WRITE SetDATAFILTERED)
    Q_PROPERTY(bool MANUALSQL READ MANUALSQL WRITE SetMANUALSQL)
    Q_PROPERTY(QString MEMO READ MEMO WRITE SetMEMO)

public:
    // The class name under which the query-result form is registered (RegisterFormClass).
    static constexpr const char *kResultFormClass = "TQueryResultDlg";
    // The name of the cell's dataset.
    static constexpr const char *kDatasetName = "MainQuery";
    // The most bytes of a command that are evaluated, after the ":".
    static constexpr int kMaxCommandBytes = 255;

    Q_INVOKABLE explicit TQueryCell(QObject *parent = nullptr);
    ~TQueryCell() override;

    bool DATAFILTERED() const { return m_dataFiltered; }
    void SetDATAFILTERED(bool Value) { m_dataFiltered = Value; }
    bool MANUALSQL() const { return m_manualSql; }
    void SetMANUALSQL(bool Value) { m_manualSql = Value; }
    QString MEMO() const { return m_memo; }
    void SetMEMO(const QString &Value) { m_memo = Value; }
    // The designer's saved state; none until InitBuildData or a load that carries one.
    bool HasBuildData() const { return m_buildData.has_value(); }
    QByteArray BUILDDATA() const { return m_buildData.value_or(QByteArray()); }
    void SetBUILDDATA(const QByteArray &Value) { m_buildData = Value; }
    TSeSkinEngine *DesignSkinEngine() const { return m_designSkinEngine; }
    TNotifyEvent ONPARAMCHANGED;

    // The dataset as an engine query; nullptr on the ADO road, whose dataset is an ADO query.
    TQuery *QUERY();

    // The query's SQL lines and parameters, on either road.
    QStringList SQLLines();
    // The SQL text as the stream and the command test see it: every line ended by CR LF.
    QString SQLText();
    int ParamCount();
    // The parameter at the position, on either road; each raises for a position out of range.
    QVariant paramValue(int index);
    QString paramName(int index);
    TFieldType paramDataType(int index);
    void setParamValue(int index, const QVariant &value);
    void setParamDataType(int index, TFieldType type);
    // The parameter dialog when the query has parameters: false when it was not confirmed.
    bool askParams();

    void InitBuildData();
    void PrepareQuery();
    void SetSQLText(const QStringList &AList);
    QString GetCommandStr();
    void Reset() override;
    void ParamChanged();
    // The field dictionary of the base, only for a query with a dataset name.
    void OpenDict(TDataSet *ADict) override;
    // A query the database refuses is told in Chinese with the database's own text after it: shown,
    // so a report or chart goes on with the closed query, or raised where the caller must stop.
    void OpenDataset() override;
    void setOpenErrorsRaised(bool raised) { m_openErrorsRaised = raised; }
    TDBTemplateClass GetFormClass() override;
    bool Design(TSeSkinEngine *ASkinEngine) override;
    QWidget *RunForm(const QString &ACaption, TSeSkinEngine *ASkinEngine, bool AShowForm) override;
    TDataSet *CreateDataset() override;
    bool showsResultLayout() const override { return true; }

    void Store(TWriter &AWriter) override;
    void Load(TReader &AReader) override;

protected:
    // The query's own stream items, which every query stream shares: the two flags, the SQL text or
    // the designer's state, the parameters and the description. A stored parameter that no longer
    // fits the query (the query was built anew with fewer or other parameters) ends the applying of
    // the stored values; the node still opens and asks for them.
    void storeQueryPart(TWriter &AWriter);
    void loadQueryPart(TReader &AReader);
    // Prepares the query and asks its parameters: false when there is no SQL or the parameter
    // dialog was not confirmed (report and chart runs stop then).
    bool prepareToRun();
    // CloseDataset when the dataset has been made; a dataset is never made just to be closed.
    void closeMadeDataset();
    // Keeps the skin engine for the find dialog and runs the query designer: its result.
    int runQueryDesigner(TSeSkinEngine *ASkinEngine);

private:
    bool m_dataFiltered = false;
    bool m_manualSql = false;
    bool m_openErrorsRaised = false;
    std::optional<QByteArray> m_buildData;
    QPointer<TSeSkinEngine> m_designSkinEngine;
    QString m_memo;
};

#pragma once

#include "core/TQueryCell.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>

class TStrings;

// The cell of query-entry nodes: the query of a query cell (hand-written or designed SQL,
// parameters, description, the ":" command) whose records are edited in an entry form like a
// table's. The dataset "MainTable" writes its records back when the query selects from one base
// table; a query over several tables is read-only, and editing it is refused with the dataset's
// message. Its dictionary rows are keyed by the cell id, since a query has no table name.
class TQueryTableCell : public TQueryCell
{
    Q_OBJECT
    Q_PROPERTY(bool ISMAIL READ ISMAIL WRITE SetISMAIL)
    Q_PROPERTY(QString TEMPLATE READ TEMPLATE WRITE SetTEMPLATE)
    Q_PROPERTY(bool ISMASTERDETAIL READ ISMASTERDETAIL WRITE SetISMASTERDETAIL)
    Q_PROPERTY(QString MASTERNAME MEMBER MASTERNAME)
    Q_PROPERTY(QString INDEXFIELDS MEMBER INDEXFIELDS)
    Q_PROPERTY(QString MASTERFIELDS MEMBER MASTERFIELDS)
    Q_PROPERTY(QString MDFILTER MEMBER MDFILTER)
    Q_PROPERTY(QString MDINSERT MEMBER MDINSERT)
    Q_PROPERTY(bool DefaultFields READ DefaultFields)

public:
    // The name of the cell's dataset, which scripts address.
    static constexpr const char *kDatasetName = "MainTable";

    Q_INVOKABLE explicit TQueryTableCell(QObject *parent = nullptr);
    ~TQueryTableCell() override;

    bool ISMAIL() const { return m_isMail; }
    void SetISMAIL(bool Value) { m_isMail = Value; }
    QString TEMPLATE() const { return m_template; }
    void SetTEMPLATE(const QString &Value) { m_template = Value; }
    // Set by the forms that make the cell the detail query of a master/detail form; such a cell
    // keeps no layout of its own.
    bool ISMASTERDETAIL() const { return m_isMasterDetail; }
    void SetISMASTERDETAIL(bool Value) { m_isMasterDetail = Value; }
    QString MASTERNAME, INDEXFIELDS, MASTERFIELDS;
    // Master/detail settings for scripts; not stored.
    QString MDFILTER, MDINSERT;
    // Given to scripts; not owned and not used by the cell (nil once its owner freed it).
    QPointer<TStrings> DETAILLIST;
    bool DefaultFields() const;

    // The designed layout of the run form and the stored properties of its non-visual components.
    QByteArray DESIGNSTREAM() const { return m_designStream; }
    void SetDESIGNSTREAM(const QByteArray &Value) { m_designStream = Value; }
    QByteArray TemplateProps() const { return m_templateProps; }
    void SetTemplateProps(const QByteArray &Value) { m_templateProps = Value; }

    TDataSet *CreateDataset() override;
    TDBTemplateClass GetFormClass() override;
    // The query-entry dictionary: the rows of the cell id, synchronised from the query's fields
    // when there are none.
    void OpenDict(TDataSet *ADict) override;
    void OpenDataset() override;
    bool Design(TSeSkinEngine *ASkinEngine) override;
    bool showsResultLayout() const override { return false; }
    bool runsFormEvents() const override { return true; }
    // A dictionary row went: every field property of that name goes too (any case).
    void FieldDeleted(const QString &AName) override;
    void ClearFieldProps();

    void Store(TWriter &AWriter) override;
    void Load(TReader &AReader) override;

private:
    bool m_isMail = false;
    QString m_template;
    bool m_isMasterDetail = false;
    QByteArray m_designStream;
    QByteArray m_templateProps;
};

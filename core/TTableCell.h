#pragma once

#include "core/TCustomDBCell.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TStrings;
class TTable;

// The cell of entry nodes: it edits one table of the platform database through the table dataset
// "MainTable", with a record filter, an index order, the template that chooses its run form, field
// properties, event scripts, the designed layout of its form and the stored properties of the
// form's non-visual components. Master/detail forms make such cells for their detail tables too.
class TTableCell : public TCustomDBCell
{
    Q_OBJECT
    Q_PROPERTY(bool ISMASTERDETAIL READ ISMASTERDETAIL WRITE SetISMASTERDETAIL)
    Q_PROPERTY(QString MASTERNAME READ MASTERNAME WRITE SetMASTERNAME)
    Q_PROPERTY(QString TEMPLATE READ TEMPLATE WRITE SetTEMPLATE)
    Q_PROPERTY(QString FILTER READ FILTER WRITE SetFILTER)
    Q_PROPERTY(QString INDEXFIELDS READ INDEXFIELDS WRITE SetINDEXFIELDS)
    Q_PROPERTY(bool ISMAIL READ ISMAIL WRITE SetISMAIL)

public:
    // The name of the cell's dataset.
    static constexpr const char *kDatasetName = "MainTable";

    Q_INVOKABLE explicit TTableCell(QObject *parent = nullptr);
    ~TTableCell() override;

    // Set by whoever makes the cell for the detail table of a master/detail form, before it loads.
    bool ISMASTERDETAIL() const { return m_isMasterDetail; }
    void SetISMASTERDETAIL(bool Value) { m_isMasterDetail = Value; }
    QString MASTERNAME() const { return m_masterName; }
    void SetMASTERNAME(const QString &Value) { m_masterName = Value; }
    QString TEMPLATE() const { return m_template; }
    void SetTEMPLATE(const QString &Value);
    QString FILTER() const { return m_filter; }
    void SetFILTER(const QString &Value) { m_filter = Value; }
    bool ISMAIL() const { return m_isMail; }
    void SetISMAIL(bool Value) { m_isMail = Value; }
    QString INDEXFIELDS();
    void SetINDEXFIELDS(const QString &Value);
    // Given to scripts; not owned and not used by the cell (nil once its owner freed it).
    QPointer<TStrings> DETAILLIST;

    // The designed layout of the run form, written and read by its design stage.
    QByteArray DESIGNSTREAM() const { return m_designStream; }
    void SetDESIGNSTREAM(const QByteArray &Value) { m_designStream = Value; }
    // The stored properties of the non-visual components on the run form.
    QByteArray TEMPLATEPROPS() const { return m_templateProps; }
    void SetTEMPLATEPROPS(const QByteArray &Value) { m_templateProps = Value; }

    // The dataset as an engine table; nullptr on the ADO road.
    TTable *Table();
    bool DefaultFields() const;

    void SetDataSetName(const QString &AName) override;
    TDataSet *CreateDataset() override;
    TDBTemplateClass GetFormClass() override;
    // The cell design dialog (the detail variant for a detail cell); true when it was confirmed.
    bool Design(TSeSkinEngine *ASkinEngine) override;
    void ClearFieldProps();
    void FieldDeleted(const QString &AName) override;
    bool runsFormEvents() const override { return true; }
    // A detail table's generated controls are named apart from its master's.
    void CreateControlsAt(QWidget *AParent) override;

    void Store(TWriter &AWriter) override;
    void Load(TReader &AReader) override;

protected:
    // Whether the dataset has a table to open.
    bool hasTable();

private:
    bool m_isMasterDetail = false;
    bool m_isMail = false;
    QString m_masterName;
    QString m_template;
    QString m_filter;
    QByteArray m_designStream;
    QByteArray m_templateProps;
};

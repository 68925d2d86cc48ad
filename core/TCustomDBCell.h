#pragma once

#include "core/TAdvCell.h"
#include "core/TDBTemplate.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TDataSet;
class TDataSource;
class TEvent;
class TEventList;
class TFieldPropList;
class TIFPS3CompExec;
class TIFPS3DebugCompExec;
class TIFPSPascalCompiler;
class TIFPSRuntimeClassImporter;

// The cell behind every data node: it owns the node's dataset and data source, its event scripts
// and three script engines, its report file and chart lists and the stream in which its run form
// keeps its state; it streams the base part of the cell stream and runs the node's form. Every
// script of the node runs through ExecuteEvent. The dataset is made on first use by the
// subclass's CreateDataset.
class TCustomDBCell : public TAdvCell
{
    Q_OBJECT
    Q_PROPERTY(bool DESIGNING READ DESIGNING WRITE SetDESIGNING)
    Q_PROPERTY(bool ISDESIGN READ ISDESIGN WRITE SetISDESIGN)
    Q_PROPERTY(int CELLID READ GetCellID WRITE SetCELLID)
    Q_PROPERTY(QString DBSECNAME READ DBSECNAME WRITE SetDBSECNAME)
    Q_PROPERTY(QString DATASETNAME READ GetDataSetName WRITE SetDataSetName)
    Q_PROPERTY(QString DATABASENAME READ GetDatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(QString REPORTFILE READ REPORTFILE WRITE SetREPORTFILE)
    Q_PROPERTY(QStringList SERIESNAME MEMBER SERIESNAME)
    Q_PROPERTY(QStringList SERIESTYPE MEMBER SERIESTYPE)
    Q_PROPERTY(QStringList SERIESXVALUE MEMBER SERIESXVALUE)
    Q_PROPERTY(QStringList SERIESYVALUE MEMBER SERIESYVALUE)

public:
    explicit TCustomDBCell(QObject *parent = nullptr);
    ~TCustomDBCell() override;

    bool DESIGNING() const { return m_designing; }
    void SetDESIGNING(bool Value) { m_designing = Value; }
    bool ISDESIGN() const { return m_isDesign; }
    void SetISDESIGN(bool Value) { m_isDesign = Value; }
    // Set for the run of a node the person may only browse (and a run asked read-only): every
    // dataset its form shows, the details of a master/detail form included, is read-only.
    // qiv::core::setCellRunReadOnly sets it together with the cell's dataset.
    bool readOnlyRun() const { return m_readOnlyRun; }
    void setReadOnlyRun(bool value) { m_readOnlyRun = value; }
    int GetCellID() const { return m_cellId; }
    void SetCELLID(int Value) { m_cellId = Value; }
    void ResetCellID() { m_cellId = -1; }
    virtual void NewCellID() {}
    QString DBSECNAME() const { return m_dbSecName; }
    void SetDBSECNAME(const QString &Value) { m_dbSecName = Value; }
    QString GetDataSetName() const { return m_dataSetName; }
    virtual void SetDataSetName(const QString &AName);
    QString GetDatabaseName();
    void SetDatabaseName(const QString &AName);
    QString REPORTFILE() const { return m_reportFile; }
    void SetREPORTFILE(const QString &Value) { m_reportFile = Value; }
    QStringList SERIESNAME, SERIESTYPE, SERIESXVALUE, SERIESYVALUE;

    // Made by CreateDataset on first use; owned by the cell.
    TDataSet *DATASET();
    TDataSource *DATASOURCE() const;
    TEventList *EVENTS() const { return m_events; }
    // The settings of the cell's fields, in the order of its dataset's fields; owned by the cell.
    TFieldPropList *FIELDPROPS() const;
    TDBTemplate *CURRENTFORM() const { return m_currentForm; }
    void SetCURRENTFORM(TDBTemplate *Value) { m_currentForm = Value; }
    // Scripts may put objects of their own in place of these; the cell keeps the reference only
    // and neither frees the one it had nor takes the new one over. One that is freed later is
    // replaced by a new one of the cell's own when next needed (a new dataset is made by
    // CreateDataset), so the cell never reaches a freed object.
    void SetDATASET(TDataSet *Value);
    void SetDATASOURCE(TDataSource *Value);
    void SetFIELDPROPS(TFieldPropList *Value);

    // State stream of the run form.
    void NeedStream();
    bool hasState() const { return m_stateStream && m_stateStream->size() > 0; }
    QByteArray stateData() const { return m_stateStream ? m_stateStream->data() : QByteArray(); }
    std::unique_ptr<TReader> CreateStateReader();
    std::unique_ptr<TWriter> CreateStateWriter();
    bool EndStateData(const TReader &AReader) const;

    void AFormOnClose(QObject *Sender, TCloseAction &Action);

    // The base part of the cell stream.
    void Store(TWriter &AWriter) override;
    void Load(TReader &AReader) override;

    QWidget *RunForm(const QString &ACaption, TSeSkinEngine *ASkinEngine, bool AShowForm) override;
    void StopForm(QWidget *AForm) override;

    // Opens the dictionary rows of the cell's table on ADict (a query made by OpenDataset); a
    // table without rows is synchronised first. Raises EDatabaseError when there are still none.
    virtual void OpenDict(TDataSet *ADict);
    // Builds the dataset's fields from the open dictionary rows and chooses each field's editor;
    // FIELDPROPS is filled when empty and otherwise pruned to the rows it knows. Then opens the
    // dataset; an error there is shown, not raised.
    virtual void CreateDictFields(TDataSet *ADict);
    virtual void FreeFields();
    virtual TDBTemplateClass GetFormClass();
    virtual void ScriptCompile(TIFPSPascalCompiler &ACompiler);
    virtual void ScriptExecute(TIFPS3CompExec &AEngine);
    virtual void ScriptExecute1(TIFPS3CompExec &AEngine);
    virtual void ScriptExecute2(TIFPS3CompExec &AEngine);
    virtual void ScriptCompImport(TIFPSPascalCompiler &ACompiler);
    virtual void ScriptExecImport(TIFPSRuntimeClassImporter &ARuntime);
    virtual TDataSet *CreateDataset() = 0;
    // The automatic entry form (EntryFormLayout): ClearControls forgets the generated controls,
    // CreateControlsAt builds them in a parent, ArrangeControls places and shows them.
    virtual void ClearControls();
    virtual void FieldDeleted(const QString &) {}
    virtual void Reset() { FreeFields(); }
    virtual void ExecuteEvent(const QString &AName);
    virtual void GetSupportedEventNames(QStringList &AList);
    virtual TEvent *UpdateEvent(const TEvent &AEvent, const QString &AOldName);
    virtual void RemoveEvent(const QString &AName);
    virtual TEvent *GetCreatedEvent(const QString &AName);
    virtual void OpenDataset();
    virtual void CloseDataset() { FreeFields(); }
    virtual void CreateControlsAt(QWidget *AParent);
    virtual void ArrangeControls();
    // After a stored layout was read into AParent: its lookup combos get their fields' lists back.
    void RestoreLookupsAt(QWidget *AParent);
    // Whether that form only shows the fields, each in a display control chosen by its data type
    // (the result forms of query, report and chart cells), instead of the dictionary's editors.
    virtual bool showsResultLayout() const { return false; }

    // Whether the run form fires "OnFormCreate" and "OnAfterFormCreate" (table, user-defined and
    // query-entry cells).
    virtual bool runsFormEvents() const { return false; }

    // Extra names for the event editor, put into the list given.
    std::function<void(QStringList &)> ONGETEVENTNAMES;
    // Lets the run form declare its objects when an engine compiles, and bind them when it runs.
    std::function<void(TIFPSPascalCompiler &)> ONIMPORTUSERVAR;
    std::function<void(TIFPS3CompExec &)> ONSETUSERVARTOINSTANCE;

    TIFPS3DebugCompExec &IFPS3COMPEXEC() { return *m_engine1; }
    TIFPS3CompExec &IFPS3COMPEXEC1() { return *m_engine2; }
    TIFPS3CompExec &IFPS3COMPEXEC2() { return *m_engine3; }

    // Plain dataset events (AfterOpen, AfterScroll, a field's change, ...) that come while the run
    // form is still being made wait for its controls, so that their scripts can name them: a form
    // that makes its controls when shown holds them from its making until its controls are there
    // (TDBTemplate), and each waiting name then runs once, in the order it first came, on the
    // dataset as it is then. A form that goes before that takes its waiting events with it.
    void holdDataSetEvents(const QObject *AForm);
    void releaseDataSetEvents(const QObject *AForm);
    void dropDataSetEvents(const QObject *AForm);
    // True when the event has to wait; it is then kept to run on release.
    bool holdsDataSetEvent(const QString &AName);

    // The name of the innermost event being dispatched, empty when none.
    static QString CurrentEventName();

    // "|3|12" -> "", "3", "12": the parts between delimiters; false when none.
    static bool SplitDelimited(const QString &AText, QChar ADelimiter, QStringList &AList);

protected:
    void setEvents(TEventList *AList);
    // Opens ADict on the rows of key in dictTable, running sync and opening again when it has none.
    void openDictRows(TDataSet *ADict, const QString &dictTable, const QString &key, const std::function<void()> &sync);

private:
    void wireEngine(TIFPS3CompExec &engine, int index);
    // Compiles and runs the text; reports compile and run errors in a message box.
    void runOn(TIFPS3CompExec &engine, const QString &text);

    bool m_designing = false;
    bool m_isDesign = false;
    bool m_readOnlyRun = false;
    int m_cellId = -1;
    QString m_dbSecName;
    QString m_dataSetName;
    QString m_reportFile;
    std::unique_ptr<QBuffer> m_stateStream;
    QPointer<TDataSet> m_dataSet;
    mutable QPointer<TDataSource> m_dataSource;
    TEventList *m_events = nullptr;
    mutable QPointer<TFieldPropList> m_fieldProps;
    QPointer<TDBTemplate> m_currentForm;
    QPointer<const QObject> m_eventHolder;
    QStringList m_heldEvents;
    std::unique_ptr<TIFPS3DebugCompExec> m_engine1;
    std::unique_ptr<TIFPS3CompExec> m_engine2;
    std::unique_ptr<TIFPS3CompExec> m_engine3;
};

#include "core/TCustomDBCell.h"

#include "core/CellEventPolicy.h"
#include "core/DictEditors.h"
#include "core/EntryFormLayout.h"
#include "core/FieldDictionary.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/LookupQueries.h"
#include "core/ScriptHost.h"
#include "core/TADOCellTable.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"
#include "core/TWaitCursor.h"

#include "platform/data/TADOQuery.h"
#include "platform/data/TDBDataSet.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TNumericField.h"
#include "platform/data/TParameters.h"
#include "platform/data/TParams.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TQuery.h"
#include "platform/os/LocalPath.h"
#include "platform/pascal/TIFPS3DebugCompExec.h"
#include "platform/text/Exception.h"
#include "platform/text/HeldPart.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/Component.h"
#include "platform/widgets/vcl/TApplication.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <utility>

namespace {

// The events being dispatched, innermost last. A name already on it does not start again, so
// events that fire each other (A starts B, B starts A) end instead of recursing.
QStringList &eventStack()
{
    static QStringList stack;
    return stack;
}

class EventFrame
{
public:
    explicit EventFrame(const QString &name) { eventStack().append(name); }
    ~EventFrame() { eventStack().removeLast(); }
    EventFrame(const EventFrame &) = delete;
    EventFrame &operator=(const EventFrame &) = delete;
};

// The cells whose event waits in the debugger window: none of their other events starts meanwhile,
// since the paused event holds the cell's first engine and its form in a half-done state.
QSet<const TCustomDBCell *> &cellsInDebugger()
{
    static QSet<const TCustomDBCell *> cells;
    return cells;
}

template <class Engine>
std::unique_ptr<Engine> makeEngine()
{
    const qiv::core::ScriptHost &host = qiv::core::scriptHost();
    return std::make_unique<Engine>(host.api ? host.api() : nullptr, host.importer ? host.importer() : nullptr);
}

} // namespace

TCustomDBCell::TCustomDBCell(QObject *parent)
    : TAdvCell(parent),
      m_dataSource(new TDataSource(this)),
      m_fieldProps(new TFieldPropList(this)),
      m_engine1(makeEngine<TIFPS3DebugCompExec>()),
      m_engine2(makeEngine<TIFPS3CompExec>()),
      m_engine3(makeEngine<TIFPS3CompExec>())
{
    wireEngine(*m_engine1, 0);
    wireEngine(*m_engine2, 1);
    wireEngine(*m_engine3, 2);
}

TCustomDBCell::~TCustomDBCell()
{
    // A deferred script error met while the dataset closes is shown, and the closing goes on.
    if (m_dataSet)
        qiv::core::endWithoutRaising([this] { m_dataSet->Close(); });
    if (m_currentForm)
        m_currentForm->SetCELL(nullptr);
}

void TCustomDBCell::wireEngine(TIFPS3CompExec &engine, int index)
{
    engine.OnCompImport = [this](TIFPS3CompExec &, TIFPSPascalCompiler &c) { ScriptCompImport(c); };
    engine.OnCompile = [this](TIFPS3CompExec &, TIFPSPascalCompiler &c) { ScriptCompile(c); };
    engine.OnExecImport = [this](TIFPS3CompExec &, TIFPSExec &, TIFPSRuntimeClassImporter &r) { ScriptExecImport(r); };
    engine.OnExecute = [this, index](TIFPS3CompExec &e) {
        switch (index) {
        case 0: ScriptExecute(e); break;
        case 1: ScriptExecute1(e); break;
        default: ScriptExecute2(e); break;
        }
    };
}

void TCustomDBCell::SetDataSetName(const QString &AName)
{
    m_dataSetName = AName;
}

QString TCustomDBCell::GetDatabaseName()
{
    if (appDatabases().UseADO)
        return appDatabases().SysDatabaseName;
    auto *db = qobject_cast<TDBDataSet *>(DATASET());
    return db ? db->DatabaseName() : QString();
}

void TCustomDBCell::SetDatabaseName(const QString &AName)
{
    if (AName == GetDatabaseName())
        return;
    if (TDataSet *ds = DATASET())
        ds->Close();
    if (!appDatabases().UseADO)
        if (auto *db = qobject_cast<TDBDataSet *>(DATASET()))
            db->SetDatabaseName(AName);
}

TDataSource *TCustomDBCell::DATASOURCE() const
{
    if (!m_dataSource) {
        m_dataSource = new TDataSource(const_cast<TCustomDBCell *>(this));
        m_dataSource->SetDataSet(m_dataSet);
    }
    return m_dataSource;
}

TFieldPropList *TCustomDBCell::FIELDPROPS() const
{
    if (!m_fieldProps)
        m_fieldProps = new TFieldPropList(const_cast<TCustomDBCell *>(this));
    return m_fieldProps;
}

void TCustomDBCell::SetDATASET(TDataSet *Value) { m_dataSet = Value; }
void TCustomDBCell::SetDATASOURCE(TDataSource *Value) { m_dataSource = Value; }
void TCustomDBCell::SetFIELDPROPS(TFieldPropList *Value) { m_fieldProps = Value; }

TDataSet *TCustomDBCell::DATASET()
{
    if (!m_dataSet) {
        m_dataSet = CreateDataset();
        if (m_dataSet) {
            if (!m_dataSet->parent())
                m_dataSet->setParent(this);
            // The node's form, its field properties and the table settings it was given reach it
            // by pointer: it goes only with the cell, never by a script's Free (a new one made in
            // its place would know no table).
            qiv::text::markHeldPart(m_dataSet);
            DATASOURCE()->SetDataSet(m_dataSet);
        }
    }
    return m_dataSet;
}

void TCustomDBCell::NeedStream()
{
    if (!m_stateStream) {
        m_stateStream = std::make_unique<QBuffer>();
        m_stateStream->open(QIODevice::ReadWrite);
    }
}

std::unique_ptr<TReader> TCustomDBCell::CreateStateReader()
{
    NeedStream();
    m_stateStream->seek(0);
    return std::make_unique<TReader>(m_stateStream.get());
}

std::unique_ptr<TWriter> TCustomDBCell::CreateStateWriter()
{
    NeedStream();
    m_stateStream->close();
    m_stateStream->setData(QByteArray());
    m_stateStream->open(QIODevice::ReadWrite);
    return std::make_unique<TWriter>(m_stateStream.get());
}

bool TCustomDBCell::EndStateData(const TReader &AReader) const
{
    return !m_stateStream || AReader.Position() >= m_stateStream->size();
}

void TCustomDBCell::AFormOnClose(QObject *, TCloseAction &)
{
    m_currentForm = nullptr;
}

void TCustomDBCell::Store(TWriter &AWriter)
{
    const int n = int(SERIESNAME.size());
    AWriter.WriteInteger(n);
    AWriter.WriteString(m_reportFile);
    // The four lists go line by line; a list shorter than the names writes empty lines, so the
    // stream always holds the four strings a line that the reader expects.
    for (int i = 0; i < n; ++i) {
        AWriter.WriteString(SERIESNAME.value(i));
        AWriter.WriteString(SERIESTYPE.value(i));
        AWriter.WriteString(SERIESXVALUE.value(i));
        AWriter.WriteString(SERIESYVALUE.value(i));
    }
    AWriter.WriteString(m_dataSetName);
    const bool state = hasState();
    AWriter.WriteBoolean(state);
    if (state) {
        const QByteArray bytes = m_stateStream->data();
        AWriter.WriteInteger(bytes.size());
        AWriter.Write(bytes.constData(), bytes.size());
    }
    if (m_cellId == -1)
        NewCellID();
    AWriter.WriteInteger(m_cellId);
    AWriter.WriteString(m_dbSecName);
}

void TCustomDBCell::Load(TReader &AReader)
{
    const qint64 start = AReader.Position();
    try {
        const int n = AReader.ReadInteger();
        QString report = AReader.ReadString();
        QStringList names, types, xs, ys;
        for (int i = 0; i < n; ++i) {
            names << AReader.ReadString();
            types << AReader.ReadString();
            xs << AReader.ReadString();
            ys << AReader.ReadString();
        }
        if (!report.isEmpty())
            report = appPaths().ReportPath + QFileInfo(qiv::os::localPath(report)).fileName();
        m_reportFile = report;
        SERIESNAME += names;
        SERIESTYPE += types;
        SERIESXVALUE += xs;
        SERIESYVALUE += ys;
    } catch (const EReadError &) {
        // Streams written before charts existed begin with the data-set name.
        AReader.SetPosition(start);
    }
    SetDataSetName(AReader.ReadString());
    if (AReader.ReadBoolean()) {
        m_stateStream.reset();
        NeedStream();
        const int size = AReader.ReadInteger();
        if (size > 0) {
            m_stateStream->write(AReader.readBytes(size));
            m_stateStream->seek(0);
        }
    }
    const qint64 beforeId = AReader.Position();
    try {
        m_cellId = AReader.ReadInteger();
    } catch (const EReadError &) {
        m_cellId = -1;
        AReader.SetPosition(beforeId);
    }
    m_dbSecName = AReader.ReadString();
}

QWidget *TCustomDBCell::RunForm(const QString &ACaption, TSeSkinEngine *ASkinEngine, bool AShowForm)
{
    TWaitCursor wait;
    const TDBTemplateClass formClass = GetFormClass();
    if (!formClass)
        return nullptr;
    // Window messages run here and while the form is shown: the cell and the form are watched,
    // and neither is touched once it has gone.
    QPointer<TCustomDBCell> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return nullptr;
    // Scripts read the id of the cell whose form runs from the main form's Tag.
    if (QWidget *mainForm = TApplication::instance()->MainForm())
        qiv::vcl::setComponentTag(mainForm, m_cellId);
    QPointer<TDBTemplate> form = formClass.CreateFormInstance(nullptr, this);
    if (!self || !form)
        return nullptr;
    m_currentForm = form;
    form->setWindowTitle(ACaption);
    // A preparation that raises leaves no half-made form behind.
    auto dropForm = qScopeGuard([&form] {
        if (form) {
            form->close();
            delete form.data();
        }
    });
    const int prepared = form->PrepareData();
    dropForm.dismiss();
    if (!self || !form)
        return nullptr;
    if (prepared == 1) {
        if (hasState()) {
            std::unique_ptr<TReader> reader = CreateStateReader();
            reader->SetPosition(0);
            form->LoadFormState(this, *reader);
        }
    } else if (prepared == 3) {
        form->close();
        delete form.data();
        return nullptr;
    }
    form->SetSKINENGINE(ASkinEngine);
    form->MarkFormParts();
    if (runsFormEvents())
        ExecuteEvent(QStringLiteral("OnAfterFormCreate"));
    if (!self || !form)
        return nullptr;
    try {
        if (AShowForm)
            form->Execute();
        else
            form->RefreshFilter();
    } catch (const std::exception &e) {
        // Nothing is dropped unseen: a script's own cancellation also closes the form.
        if (appRuntime().PendingScriptError) {
            appRuntime().PendingScriptError = false;
            appRuntime().PendingScriptErrorText.clear();
            if (form)
                form->close();
        }
        qiv::ui::showException(nullptr, e);
    }
    return form.data();
}

void TCustomDBCell::StopForm(QWidget *AForm)
{
    auto *form = qobject_cast<TDBTemplate *>(AForm);
    if (!form)
        return;
    {
        std::unique_ptr<TWriter> writer = CreateStateWriter();
        form->SaveFormState(this, *writer);
    }
    form->deleteLater();
}

void TCustomDBCell::openDictRows(TDataSet *ADict, const QString &dictTable, const QString &key,
                                 const std::function<void()> &sync)
{
    if (!ADict)
        return;
    const QString sql = qiv::core::dictionaryRowsStatement(dictTable);
    if (auto *ado = qobject_cast<TADOQuery *>(ADict)) {
        ado->SetSQL({sql});
        ado->Parameters()->ParamByName(QStringLiteral("p"))->SetValue(key);
    } else if (auto *query = qobject_cast<TQuery *>(ADict)) {
        query->SetDatabaseName(qiv::core::dictionaryDatabaseName());
        query->SetSQL({sql});
        query->ParamByName(QStringLiteral("p"))->SetAsString(key);
    }
    if (!appUser().IsAdmin && appDatabases().UsesLocalDB && appDatabases().LocalDatabase)
        SetDatabaseName(appDatabases().LocalDatabase->DatabaseName());
    ADict->Close();
    ADict->Open();
    if (!ADict->IsEmpty())
        return;
    ADict->Close();
    sync();
    ADict->Open();
    if (ADict->IsEmpty())
        throw EDatabaseError(QStringLiteral("“") + key + QStringLiteral("”没有字典数据"));
}

void TCustomDBCell::OpenDict(TDataSet *ADict)
{
    QString name = GetDataSetName();
    if (appDatabases().UseADO) {
        // An ADO table name may carry its database in front ("db.table"); the dictionary knows the table.
        name = name.mid(name.indexOf(QLatin1Char('.')) + 1);
        SetDataSetName(name);
    }
    // A cell whose table is still to be chosen has no dictionary to look for.
    if (name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("没有指定表名"));
    openDictRows(ADict, appDatabases().DictTableName, name, [&] { SyncTableFieldDefs(name, this); });
}

namespace {

// The dictionary's flag columns hold "T" or "F".
bool dictFlag(const TField *field)
{
    if (!field || field->IsNull())
        return false;
    const QString text = field->AsString().trimmed();
    return text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0
           || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")
           || text == QLatin1String("-1");
}

// Field types that have a field class: not ftUnknown nor ftCursor, nor an ordinal beyond the enumeration.
bool hasFieldClass(int type)
{
    return type > int(ftUnknown) && type <= int(ftFMTBcd) && type != int(ftCursor);
}

} // namespace

void TCustomDBCell::CreateDictFields(TDataSet *ADict)
{
    TDataSet *ds = DATASET();
    if (!ds || !ADict)
        return;
    const auto column = [ADict](const char *name) { return ADict->FieldByName(QLatin1String(name)); };
    TField *code = column("Code");
    TField *title = column("Name");
    TField *type = column("Type");
    TField *itype = column("IType");
    TField *dataSize = column("Datasize");
    TField *required = column("Required");
    TField *lkTable = column("LKtablecode");
    TField *lkField = column("LKFieldCode");
    TField *lkValue = column("LKValueFieldCode");
    TField *lkItems = column("LKItems");
    TField *autoRec = column("autorec");
    TField *descript = column("descript");
    TField *lkQuery = column("lkquery");
    ADict->First();
    const bool fresh = FIELDPROPS()->Count() == 0;
    for (; !ADict->Eof(); ADict->Next()) {
        const QString name = code->AsString();
        TFieldProp *prop = nullptr;
        if (fresh) {
            prop = new TFieldProp(name);
            FIELDPROPS()->AddProp(prop);
        } else {
            prop = FIELDPROPS()->IndexOf(name);
        }
        if (!prop)
            continue;
        const int typeOrdinal = type->IsNull() ? 0 : type->AsInteger();
        if (!hasFieldClass(typeOrdinal))
            continue;
        const auto dataType = TFieldType(typeOrdinal);
        TField *field = qiv::data::createFieldOfType(dataType, ds);
        // The node's form and its field properties reach it by pointer until FreeFields: it goes
        // only with the dataset, never alone by a script's DestroyComponents or Free.
        qiv::text::markHeldPart(field);
        prop->SetField(field);
        if (auto *number = qobject_cast<TFloatField *>(field)) {
            if (dataType == ftFloat) {
                number->SetEditFormat(QStringLiteral("#0.00"));
                number->SetDisplayFormat(QStringLiteral("#0.00"));
            }
        }
        prop->SetDescription(descript->AsString());
        field->SetFieldName(name);
        field->SetSize(dataSize->IsNull() ? 0 : dataSize->AsInteger());
        field->SetRequired(dictFlag(required));
        field->SetDisplayLabel(title->AsString());
        field->SetVisible(prop->VISIBLE());

        qiv::core::DictEditorRow row;
        row.type = dataType;
        row.itype = itype->IsNull() ? QVariant() : QVariant(itype->AsInteger());
        row.lookupQuery = lkQuery->AsString();
        row.lookupTable = lkTable->AsString();
        row.lookupItems = lkItems->AsString();
        row.autoRemember = dictFlag(autoRec);
        const qiv::core::EditorChoice choice = qiv::core::chooseEditor(row, prop->EDITABLE());
        prop->SetEDITCLASS(choice.editClass);
        prop->SetItems(choice.items);
        if (prop->EDITABLE() && row.lookupQuery.trimmed().isEmpty() && !row.lookupTable.isEmpty()) {
            // The generated lookup editor reads its table and fields from these three texts.
            field->SetKeyFields(row.lookupTable);
            field->SetLookupKeyFields(lkField->AsString());
            field->SetLookupResultField(lkValue->AsString());
        }
    }
    for (int i = FIELDPROPS()->Count() - 1; i >= 0; --i)
        if (!FIELDPROPS()->GetProp(i)->Field())
            FIELDPROPS()->Delete(i);
    for (int i = 0; i < FIELDPROPS()->Count(); ++i)
        FIELDPROPS()->GetProp(i)->Field()->SetDataSet(ds);
    try {
        ds->Open();
    } catch (const std::exception &e) {
        qiv::ui::showException(nullptr, e);
    }
}

void TCustomDBCell::FreeFields()
{
    TDataSet *ds = DATASET();
    if (ds)
        ds->Close();
    if (!m_designing)
        ClearControls();
    if (ds)
        while (ds->Fields()->Count() > 0)
            delete ds->Fields()->Fields(ds->Fields()->Count() - 1);
    qiv::core::freeLookupQueriesOf(this);
}

// ClearControls and ArrangeControls make no layout for a cell that has none yet.
void TCustomDBCell::ClearControls()
{
    if (auto *layout = findChild<EntryFormLayout *>(QString(), Qt::FindDirectChildrenOnly))
        layout->ClearControls();
}

void TCustomDBCell::CreateControlsAt(QWidget *AParent)
{
    if (AParent)
        EntryFormLayout::of(*this)->CreateControlsAt(AParent);
}

void TCustomDBCell::RestoreLookupsAt(QWidget *AParent)
{
    if (AParent)
        EntryFormLayout::of(*this)->RestoreLookups(AParent);
}

void TCustomDBCell::ArrangeControls()
{
    if (auto *layout = findChild<EntryFormLayout *>(QString(), Qt::FindDirectChildrenOnly))
        layout->ArrangeControls();
}

TDBTemplateClass TCustomDBCell::GetFormClass()
{
    return {};
}

void TCustomDBCell::OpenDataset()
{
    std::unique_ptr<TDataSet> dict;
    if (appDatabases().UseADO) {
        auto q = std::make_unique<TADOQuery>();
        q->SetConnectionString(qiv::core::platformConnectionString());
        dict = std::move(q);
    } else {
        auto q = std::make_unique<TQuery>();
        q->SetDatabaseName(GetDatabaseName());
        dict = std::move(q);
    }
    OpenDict(dict.get());
    FreeFields();
    CreateDictFields(dict.get());
}

void TCustomDBCell::ScriptCompImport(TIFPSPascalCompiler &)
{
    // The script API's areas are declared once for the process and shared by every compile.
}

void TCustomDBCell::ScriptExecImport(TIFPSRuntimeClassImporter &)
{
    // As ScriptCompImport: the run side of the areas is the shared importer below this one.
}

void TCustomDBCell::ScriptCompile(TIFPSPascalCompiler &ACompiler)
{
    if (const auto &app = qiv::core::scriptHost().registerAppFunctions)
        app(*this, ACompiler);
    if (ONIMPORTUSERVAR)
        ONIMPORTUSERVAR(ACompiler);
}

void TCustomDBCell::ScriptExecute(TIFPS3CompExec &AEngine)
{
    if (ONSETUSERVARTOINSTANCE)
        ONSETUSERVARTOINSTANCE(AEngine);
}

void TCustomDBCell::ScriptExecute1(TIFPS3CompExec &AEngine)
{
    ScriptExecute(AEngine);
}

void TCustomDBCell::ScriptExecute2(TIFPS3CompExec &AEngine)
{
    ScriptExecute(AEngine);
}

void TCustomDBCell::holdDataSetEvents(const QObject *AForm)
{
    m_eventHolder = AForm;
    m_heldEvents.clear();
}

void TCustomDBCell::releaseDataSetEvents(const QObject *AForm)
{
    if (!AForm || m_eventHolder != AForm)
        return;
    m_eventHolder = nullptr;
    const QStringList held = std::exchange(m_heldEvents, {});
    // A script may close the form, and free the cell with it.
    const QPointer<TCustomDBCell> self(this);
    for (const QString &name : held) {
        if (!self)
            return;
        ExecuteEvent(name);
    }
}

void TCustomDBCell::dropDataSetEvents(const QObject *AForm)
{
    if (!AForm || m_eventHolder != AForm)
        return;
    m_eventHolder = nullptr;
    m_heldEvents.clear();
}

bool TCustomDBCell::holdsDataSetEvent(const QString &AName)
{
    if (!m_eventHolder) {
        m_heldEvents.clear();
        return false;
    }
    if (!m_heldEvents.contains(AName))
        m_heldEvents << AName;
    return true;
}

QString TCustomDBCell::CurrentEventName()
{
    return eventStack().isEmpty() ? QString() : eventStack().constLast();
}

bool TCustomDBCell::SplitDelimited(const QString &AText, QChar ADelimiter, QStringList &AList)
{
    if (AText.isEmpty())
        return false;
    AList.clear();
    QString text = AText.trimmed();
    if (!text.endsWith(ADelimiter))
        text += ADelimiter;
    QString part;
    for (const QChar c : text) {
        if (c == ADelimiter) {
            AList << part;
            part.clear();
        } else {
            part += c;
        }
    }
    return !AList.isEmpty();
}

void TCustomDBCell::ExecuteEvent(const QString &AName)
{
    if (appRuntime().EventEditMode || eventStack().contains(AName) || cellsInDebugger().contains(this))
        return;
    EventFrame frame(AName);
    TEvent *event = m_events ? m_events->FindEvent(AName) : nullptr;
    if (!event)
        return;
    const QString text = event->GetText();
    const auto &debug = qiv::core::scriptHost().debugEvent;
    if (!event->GetBreakPoints().isEmpty() && appUser().IsAdmin && debug && !m_engine1->Running()) {
        m_engine1->Script.clear();
        SplitDelimited(event->GetBreakPoints(), QLatin1Char('|'), m_engine1->BreakPoints);
        cellsInDebugger().insert(this);
        // The breakpoints belong to this session: left on the engine, they would stop the
        // cell's next ordinary event, which has no debugger to wait in.
        const auto leave = qScopeGuard([this, self = QPointer<TCustomDBCell>(this)] {
            cellsInDebugger().remove(this);
            if (self)
                m_engine1->BreakPoints.clear();
        });
        // The event may be edited while it waits: the window works on a copy.
        TEvent copy(event->GetName());
        copy.Assign(*event);
        debug(*m_engine1, copy, m_currentForm.data());
        return;
    }
    int index = 0;
    if (AName == QLatin1String("OnAfterFormShow"))
        index = 1;
    else if (AName == QLatin1String("OnDetailFormShow"))
        index = 2;
    TIFPS3CompExec *engines[] = {m_engine1.get(), m_engine2.get(), m_engine3.get()};
    TIFPS3CompExec *engine = engines[index];
    if (index > 0)
        engine->Stop();
    if (engine->Running()) {
        // An event fired from inside a script still running on this engine gets an engine of
        // its own, so the running script keeps its program and completes.
        auto nested = makeEngine<TIFPS3CompExec>();
        wireEngine(*nested, index);
        runOn(*nested, text);
        return;
    }
    runOn(*engine, text);
}

void TCustomDBCell::runOn(TIFPS3CompExec &engine, const QString &text)
{
    engine.Script = text.split(QLatin1Char('\n'));
    if (!engine.Compile()) {
        QString message = QStringLiteral("编译失败！") + QLatin1Char('\n');
        for (int i = 0; i < engine.CompilerMessageCount(); ++i)
            message += QStringLiteral("Compiler: ") + engine.CompilerErrorToStr(i) + QLatin1Char('\n');
        qiv::ui::messageBox(nullptr, QStringLiteral("cell.compileError"), message, QString());
        return;
    }
    if (!engine.Execute() && engine.ExecErrorToString() != QLatin1String("No Error")) {
        qiv::ui::messageBox(nullptr, QStringLiteral("cell.runError"),
                            engine.execErrorMessage() + QStringLiteral(" 在 ") + QString::number(engine.ExecErrorProcNo())
                                + QLatin1Char('.') + QString::number(engine.ExecErrorByteCodePosition()),
                            QString());
    }
}

void TCustomDBCell::setEvents(TEventList *AList)
{
    if (m_events != AList)
        delete m_events;
    m_events = AList;
    if (m_events)
        m_events->setParent(this);
}

void TCustomDBCell::GetSupportedEventNames(QStringList &AList)
{
    AList.clear();
    if (m_events)
        for (const QString &name : m_events->Names())
            if (!AList.contains(name))
                AList << name;
    if (ONGETEVENTNAMES) {
        QStringList more;
        ONGETEVENTNAMES(more);
        AList += more;
    }
}

TEvent *TCustomDBCell::UpdateEvent(const TEvent &AEvent, const QString &AOldName)
{
    if (!m_events)
        setEvents(new TEventList);
    return m_events->UpdateEvent(AEvent.GetName(), AEvent.GetText(), AOldName, AEvent.GetBreakPoints());
}

void TCustomDBCell::RemoveEvent(const QString &AName)
{
    if (!m_events)
        return;
    m_events->RemoveEvent(AName);
    // A script told of the change may have removed the last event itself, and the list with it.
    if (m_events && m_events->Count() == 0)
        setEvents(nullptr);
}

TEvent *TCustomDBCell::GetCreatedEvent(const QString &AName)
{
    return m_events ? m_events->FindEvent(AName) : nullptr;
}

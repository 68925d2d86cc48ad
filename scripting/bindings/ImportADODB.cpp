/*
 * Makes the ADO data classes (connections, commands, parameters, datasets and blob streams) usable
 * from scripts. One table, kDeclarations, gives the script compiler the signatures as text; the
 * other, kBindings, ties the names in them to native members or to the small helpers above it. A
 * helper takes its receiver and arguments out of a NativeCall, converts them to Qt types, calls
 * the native object and puts the answer into the call's result. Nothing is held between calls in
 * this code itself: option values without effect are stored as properties on the object they
 * belong to.
 */
#include "scripting/bindings/ImportADODB.h"

#include "scripting/bindings/DataSetStatics.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/RecordBuffers.h"
#include "scripting/bindings/TADOBlobStream.h"
#include "scripting/bindings/TList.h"

#include "platform/vcl/EListError.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TADOCommand.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TADOStoredProc.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TBlobField.h"
#include "platform/data/TCustomADODataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TParameters.h"
#include "platform/data/TRDSConnection.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// Common last step of the methods that list names: the native side fills a QStringList, and this
// moves it into the script's own TStrings, found at argument i. If that argument yields no list,
// the names are dropped without an error.
void fill(NativeCall &c, int i, const QStringList &lines)
{
    if (auto *strings = take<TStrings *>(c, c.arg(i)))
        strings->setStringList(lines);
}

// Options that choose among ADO's own behaviours (asynchronous connects, retaining commits, the
// designer's data, filter groups) mean nothing to the drivers here: the value is kept, so a script
// reads back what it set, and changes nothing else.
template <const char *Name>
void keptRead(NativeCall &c)
{
    // An option the script has not set yet has no such property; the invalid QVariant then
    // converts to 0, so 0 is the value read before the first write.
    c.result().i = selfOf(c)->property(Name).toLongLong();
}
// setProperty with a name the class does not declare adds a dynamic property to that one object,
// so the value lives and dies with it and two connections never share an option. Argument 1 is the
// new value.
template <const char *Name>
void keptWrite(NativeCall &c)
{
    selfOf(c)->setProperty(Name, qint64(c.arg(1).i));
}
// The same for set-typed options, held as a bit mask of at most 32 members. Before the first write
// the mask is 0, which the script sees as the empty set.
template <const char *Name>
void keptSetRead(NativeCall &c)
{
    putSetBits(c.result(), std::uint32_t(selfOf(c)->property(Name).toUInt()));
}
// Stores the mask that keptSetRead turns back into a set. Reader and writer of an option have to
// come from the same pair and use the same key, which QIV_KEPT and QIV_KEPT_SET see to by taking
// the key once.
template <const char *Name>
void keptSetWrite(NativeCall &c)
{
    selfOf(c)->setProperty(Name, toSetBits(c.arg(1)));
}
// Text options; one that was never written reads as an empty string.
template <const char *Name>
void keptStringRead(NativeCall &c)
{
    putString(c.result(), selfOf(c)->property(Name).toString());
}
template <const char *Name>
void keptStringWrite(NativeCall &c)
{
    selfOf(c)->setProperty(Name, toQString(c.arg(1)));
}
// Keys of the kept options. They are named arrays because a string literal cannot be a template
// argument. Each text has to differ from the others, or two options on one object would overwrite
// each other, and from any property the class declares, since setProperty would then write that
// property instead of adding a new one.
constexpr char kAttributes[] = "qivAttributes";
constexpr char kConnectOptions[] = "qivConnectOptions";
constexpr char kDesignerData[] = "qivDesignerData";
constexpr char kFilterGroup[] = "qivFilterGroup";
// Every command runs synchronously here; the options are kept.
constexpr char kExecuteOptions[] = "qivExecuteOptions";
// For options that are a plain number or enumeration, such as CONNECTOPTIONS. A set such as
// ATTRIBUTES needs QIV_KEPT_SET below, because sets travel through toSetBits and putSetBits and
// not through the integer slot.
#define QIV_KEPT(name, key) QIV_HELPERS(name, keptRead<key>, keptWrite<key>)
#define QIV_KEPT_SET(name, key) QIV_HELPERS(name, keptSetRead<key>, keptSetWrite<key>)

// TADOConnection
void connectionTableNames(NativeCall &c)
{
    QStringList names;
    // The script's list is argument 1 and the system-tables flag argument 2, in the order
    // GETTABLENAMES declares them. Any nonzero flag counts as true.
    self<TADOConnection>(c)->GetTableNames(names, c.arg(2).i != 0);
    fill(c, 1, names);
}
// Here the table name comes first, so the list to fill is argument 2, unlike the other name lists
// of the connection.
void connectionFieldNames(NativeCall &c)
{
    QStringList names;
    self<TADOConnection>(c)->GetFieldNames(toQString(c.arg(1)), names);
    fill(c, 2, names);
}
void connectionProcedureNames(NativeCall &c)
{
    QStringList names;
    self<TADOConnection>(c)->GetProcedureNames(names);
    fill(c, 1, names);
}
// Connecting is synchronous here, so there is never a pending connect to cancel.
void connectionCancel(NativeCall &c) { self<TADOConnection>(c); }
// No command objects exist over these connections.
void connectionCommandCount(NativeCall &c)
{
    self<TADOConnection>(c);
    c.result().i = 0;
}
// With a command count of 0 no index can be in range, so every index, 0 included, raises the list
// error. A script that loops from 0 to COMMANDCOUNT - 1 never gets here.
void connectionCommands(NativeCall &c)
{
    self<TADOConnection>(c);
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(c.arg(1).i));
}
void connectionOpen(NativeCall &c) { self<TADOConnection>(c)->Open(toQString(c.arg(1)), toQString(c.arg(2))); }
void connectionInTransaction(NativeCall &c) { c.result().i = self<TADOConnection>(c)->InTransaction(); }

// TParameter, TParameters
void parameterAssign(NativeCall &c) { self<TParameter>(c)->Assign(take<TParameter *>(c, c.arg(1))); }
// Sets a parameter's value from a stream. The bytes are read from the stream's current position to
// its end, so a script that has just written the stream must rewind it first; at the end of the
// stream the value becomes an empty byte array. The missing-stream check comes before the
// parameter is touched, so that failure leaves it unchanged.
void parameterLoadFromStream(NativeCall &c)
{
    auto *stream = take<TStream *>(c, c.arg(1));
    if (!stream)
        throw EReadError(QStringLiteral("Stream is nil"));
    TParameter *p = self<TParameter>(c);
    // The type is set first, so the parameter already has it when the bytes arrive as its value.
    p->SetDataType(TFieldType(c.arg(2).i));
    p->SetValue(stream->device()->readAll());
}
void parametersItems(NativeCall &c) { putObject(c.result(), self<TParameters>(c)->Items(int(c.arg(1).i))); }
// Writing an item copies the given parameter into it.
void parametersSetItems(NativeCall &c)
{
    // Writers of indexed properties receive the new value as argument 1 and the index as argument
    // 2, the reverse of how the script writes Items[i] := p. The reader above has no value to
    // receive and finds its index at argument 1.
    TParameter *item = self<TParameters>(c)->Items(int(c.arg(2).i));
    item->Assign(take<TParameter *>(c, c.arg(1)));
}
// COMMAND is nil for every parameter collection, so a script has to test it before use.
void parametersCommand(NativeCall &c)
{
    self<TParameters>(c);
    putObject(c.result(), nullptr);
}
void parametersGetParamList(NativeCall &c)
{
    // The script's TList has no native here; the list is checked and the names are resolved.
    self<TParameters>(c)->GetParamList(toQString(c.arg(2)));
}
void parametersParseSQL(NativeCall &c)
{
    putString(c.result(), self<TParameters>(c)->ParseSQL(toQString(c.arg(1)), c.arg(2).i != 0));
}

// TCustomADODataSet
void datasetRecordsetState(NativeCall &c) { putSetBits(c.result(), self<TCustomADODataSet>(c)->RecordsetState().bits()); }
void datasetCancelUpdates(NativeCall &c) { self<TCustomADODataSet>(c)->CancelUpdates(); }
// The index name is reached by property name through the meta-object. If the dataset's class
// declares no IndexName, Qt keeps the text as a dynamic property, and it reads back without
// touching the order.
void datasetIndexName(NativeCall &c) { putString(c.result(), self<TCustomADODataSet>(c)->property("IndexName").toString()); }
void datasetSetIndexName(NativeCall &c) { self<TCustomADODataSet>(c)->setProperty("IndexName", toQString(c.arg(1))); }
// SORT is a WideString: the text goes back as UTF-16, as it came.
void datasetSort(NativeCall &c)
{
    const QString sort = self<TCustomADODataSet>(c)->Sort();
    // The result slot may still hold a reference from earlier. It is released before being
    // overwritten, since otherwise that string would leak. The sort text is fetched first, so an
    // exception there leaves the slot as it was.
    pascal::release(c.result().r);
    c.result().r = pascal::newWStr(sort);
}
// "a, b DESC" sorts by a, then b backwards; an open dataset re-orders at once.
void datasetSetSort(NativeCall &c) { self<TCustomADODataSet>(c)->SetSort(toQString(c.arg(1))); }
void datasetClone(NativeCall &c)
{
    // The script's lock type is cast by number, so TADOLockType must keep its values in the same
    // order as the script's enumeration. The same holds for the blob stream modes and field types
    // cast in this code.
    self<TCustomADODataSet>(c)->Clone(take<TCustomADODataSet *>(c, c.arg(1)), TADOLockType(c.arg(2).i));
}
// The fields of the current sort order, in order: the dataset's index is its Sort.
QStringList indexFieldNames(const TCustomADODataSet *ds)
{
    // Only the names are taken and the directions are dropped: a sort of "a, b DESC" gives a and
    // b. An unsorted dataset gives an empty list, hence an INDEXFIELDCOUNT of 0.
    QStringList names;
    for (const qiv::data::SortColumn &s : ds->sortColumns())
        names << s.name;
    return names;
}
void datasetIndexFieldCount(NativeCall &c) { c.result().i = indexFieldNames(self<TCustomADODataSet>(c)).size(); }
void datasetIndexFields(NativeCall &c)
{
    auto *ds = self<TCustomADODataSet>(c);
    const QStringList names = indexFieldNames(ds);
    const int i = int(c.arg(1).i);
    // With two sort columns, 0 and 1 are valid and 2 raises the error. The writer below accepts
    // one more place, for adding a column.
    if (i < 0 || i >= names.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    putObject(c.result(), ds->FieldByName(names.at(i)));
}
// Replaces the index field at that place (one past the end adds it); the order sorts anew.
void datasetSetIndexFields(NativeCall &c)
{
    auto *ds = self<TCustomADODataSet>(c);
    // A copy of the current columns is edited and handed back through SetSort at the end, so the
    // dataset keeps its old order if one of the checks below throws.
    QList<qiv::data::SortColumn> sort = ds->sortColumns();
    const int i = int(c.arg(2).i); // the value comes first, then the index
    auto *field = take<TField *>(c, c.arg(1));
    // For a sort of "a, b DESC": index 1 with field c gives "a, c DESC", as the place keeps its
    // direction; index 2 gives "a, b DESC, c", as an added column is ascending; index 3 and
    // negative indexes raise the error.
    if (i < 0 || i > sort.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    if (!field)
        throw EDatabaseError(QStringLiteral("索引字段不能为空"));
    if (i == sort.size())
        sort << qiv::data::SortColumn{field->FieldName(), false};
    else
        sort[i].name = field->FieldName();
    // SetSort takes text, so the columns are written out again in the form it reads, with DESC
    // only on the descending ones.
    QStringList items;
    for (const qiv::data::SortColumn &s : sort)
        items << (s.descending ? s.name + QLatin1String(" DESC") : s.name);
    ds->SetSort(items.join(QLatin1String(", ")));
}
// TCursorOptions this dataset has: every record kept, moving back, adding, deleting and updating
// unless it is read-only, bookmarks, record numbers, finding and sorting by an index; no batch
// updates, resynchronising, notifications or seeking.
void datasetSupports(NativeCall &c)
{
    // Answers whether the dataset has all the cursor options asked for, by comparing two bit
    // masks.
    auto *ds = self<TCustomADODataSet>(c);
    // The position of each name is its bit number in the script's set, from coHoldRecords at bit 0
    // to coIndex at bit 12. Names for options that are not offered stay in the list because
    // removing one would shift all those after it.
    enum { coHoldRecords, coMovePrevious, coAddNew, coDelete, coUpdate, coBookmark, coApproxPosition, coUpdateBatch,
           coResync, coNotify, coFind, coSeek, coIndex };
    // These are bits 0, 1, 5, 6, 10 and 12, or 0x1463. A dataset that can be modified adds bits 2,
    // 3 and 4, which makes 0x147F.
    std::uint32_t has = 1u << coHoldRecords | 1u << coMovePrevious | 1u << coBookmark | 1u << coApproxPosition
        | 1u << coFind | 1u << coIndex;
    if (ds->CanModify())
        has |= 1u << coAddNew | 1u << coDelete | 1u << coUpdate;
    const std::uint32_t asked = toSetBits(c.arg(1));
    // True only if no asked bit is missing. Asking for coFind and coSeek gives 0xC00, of which
    // 0x400 remains after the mask, so the answer is false. An empty set asks for nothing and is
    // answered with true.
    c.result().i = (asked & has) == asked;
}
void datasetCreateBlobStream(NativeCall &c)
{
    // The stream is built from the field alone; the dataset the script called is not passed on to
    // it.
    self<TCustomADODataSet>(c);
    // The script declares this argument as a plain TField, but only a blob field can back the
    // stream, so no field of that type means an error and no stream is created.
    auto *field = take<TBlobField *>(c, c.arg(1));
    if (!field)
        throw EDatabaseError(QStringLiteral("只有备注或图像字段才能作为大字段流打开"));
    // The stream is a new object made for the script, so putObject is told so with true. Results
    // that point to objects living inside a dataset, such as its parameters, are put without it.
    putObject(c.result(), new TADOBlobStream(field, TBlobStreamMode(c.arg(2).i)), true);
}
// The script gets the dataset's own collection and not a copy, so what it changes there changes
// the dataset's definitions. The template parameter is needed because the same code serves both
// TADODataSet and TADOTable, each through its own IndexDefs.
template <class DS>
void readIndexDefs(NativeCall &c)
{
    putObject(c.result(), self<DS>(c)->IndexDefs());
}
// Assigning index definitions copies them.
template <class DS>
void setIndexDefs(NativeCall &c)
{
    TIndexDefs *own = self<DS>(c)->IndexDefs();
    auto *from = take<TIndexDefs *>(c, c.arg(1));
    // Assigning a collection to itself has to stop here: Clear below would empty the source before
    // it is copied. A missing source also leaves the present definitions alone and does not clear
    // them.
    if (!from || from == own)
        return;
    own->Clear();
    // Each definition is copied into a newly added one, in the source's order, so the two
    // collections share no items afterwards.
    for (int i = 0; i < from->Count(); ++i)
        own->AddIndexDef()->Assign(from->Items(i));
}

// RECORDSTATUS is the empty set for every record, whatever the dataset's state.
void datasetRecordStatus(NativeCall &c)
{
    self<TCustomADODataSet>(c);
    putSetBits(c.result(), 0);
}

// TADOTable, TADOQuery
void tableIndexNames(NativeCall &c)
{
    QStringList names;
    self<TADOTable>(c)->GetIndexNames(names);
    fill(c, 1, names);
}
// The query's SQL as a string list: a change goes through the query's own setter, which closes
// it and renews its parameters.
void querySQL(NativeCall &c)
{
    TADOQuery *q = self<TADOQuery>(c);
    // The script may keep the string list longer than the query lives. The QPointer turns null
    // when the query is destroyed; from then on the list reads as empty and writes to it are
    // ignored, where a bare pointer would dangle.
    QPointer<TADOQuery> guard(q);
    putObject(c.result(), TStringsProxy::of(
                              q, &TADOQuery::staticMetaObject,
                              [guard] { return guard ? guard->SQL() : QStringList(); },
                              [guard](const QStringList &lines) {
                                  // What arrives is the whole list of lines after the change, not
                                  // the one line that was altered, so it replaces the query's text
                                  // completely.
                                  if (guard)
                                      guard->SetSQL(lines);
                              }));
}
// Assigning to SQL as a whole. The lines are copied out before SetSQL runs, so assigning a query's
// own SQL back to it does not lose the text. Assigning nil sets an empty text.
void querySetSQL(NativeCall &c)
{
    auto *from = take<TStrings *>(c, c.arg(1));
    self<TADOQuery>(c)->SetSQL(from ? from->toStringList() : QStringList());
}
// The parameters of a dataset: assigning a collection copies its values into the dataset's own.
template <class T>
void readParameters(NativeCall &c)
{
    // This is the dataset's own collection, so values set through it reach the dataset directly
    // with no assignment back.
    putObject(c.result(), self<T>(c)->Parameters());
}
template <class T>
void writeParameters(NativeCall &c)
{
    self<T>(c)->Parameters()->AssignValues(take<TParameters *>(c, c.arg(1)));
}
// Registers both helpers under one name for the class given. TADODataSet, TADOQuery and
// TADOStoredProc use it.
#define QIV_PARAMETERS(T) QIV_HELPERS("PARAMETERS", readParameters<T>, writeParameters<T>)

// The ADO datasets made by scripts, by the class the script named.
void adoDataSetCreate(NativeCall &c)
{
    // In a constructor call argument 0 is the class the script named, passed as a pointer in an
    // integer, because there is no object yet. The owner follows as argument 1.
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    QObject *owner = toQObject(c.arg(1));
    // Without a class the key is empty and registered is false, so the choice below ends at
    // TADODataSet.
    const QByteArray key = cls ? cls->key : QByteArray();
    // A class that names no data set of its own (TCustomADODataSet itself) makes the general one.
    const bool registered = cls && vcl::ClassRegistry::global().FindClass(QString::fromLatin1(cls->name));
    // The first match decides. TADODATASET is excluded from the registry branch, so it ends at the
    // plain TADODataSet even if it is registered; any other registered class, such as a
    // descendant, is made by makeObject. The casts are needed because a conditional expression
    // needs one common type, and pointers to sibling classes have none.
    QObject *made = key == "TADOSTOREDPROC" ? static_cast<QObject *>(new TADOStoredProc(owner))
                    : key == "TADOQUERY"    ? static_cast<QObject *>(new TADOQuery(owner))
                    : key == "TADOTABLE"    ? static_cast<QObject *>(new TADOTable(owner))
                    : key != "TADODATASET" && registered ? component::makeObject(c, owner)
                                                         : static_cast<QObject *>(new TADODataSet(owner));
    component::putMade(c, made, owner);
}

// TADODataSet
void dataSetIndexNames(NativeCall &c)
{
    QStringList names;
    self<TADODataSet>(c)->GetIndexNames(names);
    fill(c, 1, names);
}

// TADOBlobStream: over a blob field of an open dataset.
void blobStreamCreate(NativeCall &c)
{
    // The constructor declared for scripts takes the field and then the mode. They are arguments 1
    // and 2, the same places as in CREATEBLOBSTREAM, because the class fills argument 0.
    auto *field = take<TBlobField *>(c, c.arg(1));
    putObject(c.result(), new TADOBlobStream(field, TBlobStreamMode(c.arg(2).i)), true);
}

// What scripts see: for each class its name, its properties with their types, and its methods as
// Pascal headings. An indexed property lists the value type and then the index type, so
// INDEXFIELDS with "TFIELD INTEGER" is a field chosen by number. The names are the link to
// kBindings, so a member renamed here has to be renamed there too.
const ClassDecls kDeclarations[] = {
    {"TADOConnection",
     {{"ATTRIBUTES", "TXACTATTRIBUTES"}, {"COMMANDTIMEOUT", "INTEGER"}, {"CONNECTED", "BOOLEAN"}, {"CONNECTIONSTRING", "WIDESTRING"}, {"CONNECTIONTIMEOUT", "INTEGER"}, {"CONNECTOPTIONS", "TCONNECTOPTION"}, {"CURSORLOCATION", "TCURSORLOCATION"}, {"DEFAULTDATABASE", "WIDESTRING"}, {"ISOLATIONLEVEL", "TISOLATIONLEVEL"}, {"KEEPCONNECTION", "BOOLEAN"}, {"LOGINPROMPT", "BOOLEAN"}, {"MODE", "TCONNECTMODE"}, {"PROVIDER", "WIDESTRING"}, {"COMMANDCOUNT", "INTEGER", 1}, {"COMMANDS", "TADOCOMMAND INTEGER", 1}, {"DATASETS", "TCUSTOMADODATASET INTEGER", 1}, {"INTRANSACTION", "BOOLEAN", 1}, {"STATE", "TOBJECTSTATES", 1}, {"VERSION", "WIDESTRING", 1}},
     {"CONSTRUCTOR CREATE(AOwner: TComponent);", "FUNCTION BEGINTRANS : INTEGER", "PROCEDURE CANCEL", "PROCEDURE COMMITTRANS", "PROCEDURE GETPROCEDURENAMES( LIST : TSTRINGS)", "PROCEDURE GETFIELDNAMES( const TABLENAME : STRING; LIST : TSTRINGS)", "PROCEDURE GETTABLENAMES( LIST : TSTRINGS; SYSTEMTABLES : BOOLEAN)", "PROCEDURE ROLLBACKTRANS", "PROCEDURE OPEN(const UserID: WideString; const Password: WideString); overload"}},
    {"TRDSConnection",
     {{"COMPUTERNAME", "WIDESTRING"}, {"CONNECTED", "BOOLEAN"}, {"INTERNETTIMEOUT", "INTEGER"}, {"SERVERNAME", "WIDESTRING"}, {"AFTERCONNECT", "TNOTIFYEVENT"}, {"AFTERDISCONNECT", "TNOTIFYEVENT"}, {"BEFORECONNECT", "TNOTIFYEVENT"}, {"BEFOREDISCONNECT", "TNOTIFYEVENT"}},
     {"CONSTRUCTOR CREATE(AOwner: TComponent);"}},
    {"TParameter",
     {{"NAME", "WIDESTRING"}, {"ATTRIBUTES", "TPARAMETERATTRIBUTES"}, {"DATATYPE", "TDATATYPE"}, {"DIRECTION", "TPARAMETERDIRECTION"}, {"NUMERICSCALE", "BYTE"}, {"PRECISION", "BYTE"}, {"SIZE", "INTEGER"}, {"VALUE", "VARIANT"}, {"PARAMETERS", "TPARAMETERS", 1}},
     {"PROCEDURE ASSIGN(Source: TPersistent);", "PROCEDURE LOADFROMFILE( const FILENAME : STRING; DATATYPE : TDATATYPE)", "PROCEDURE LOADFROMSTREAM( STREAM : TSTREAM; DATATYPE : TDATATYPE)"}},
    {"TParameters",
     {{"PARAMVALUES", "VARIANT WIDESTRING"}, {"COMMAND", "TADOCOMMAND", 1}, {"ITEMS", "TPARAMETER INTEGER"}},
     {"FUNCTION ADDPARAMETER : TPARAMETER", "PROCEDURE ASSIGNVALUES( VALUE : TPARAMETERS)", "Function FINDPARAM( const VALUE : WIDESTRING) : TPARAMETER", "Procedure GETPARAMLIST( LIST : TLIST; const PARAMNAMES : WIDESTRING)", "Function ISEQUAL( VALUE : TPARAMETERS) : BOOLEAN", "Function PARAMBYNAME( const VALUE : WIDESTRING) : TPARAMETER", "Function PARSESQL( SQL : STRING; DOCREATE : BOOLEAN) : STRING", "Function REFRESH : BOOLEAN"}},
    {"TADOCommand",
     {{"COMMANDTEXT", "WIDESTRING"}, {"COMMANDTIMEOUT", "INTEGER"}, {"COMMANDTYPE", "TCOMMANDTYPE"}, {"CONNECTION", "TADOCONNECTION"}, {"CONNECTIONSTRING", "WIDESTRING"}, {"EXECUTEOPTIONS", "TEXECUTEOPTIONS"}, {"PARAMETERS", "TPARAMETERS", 1}, {"PARAMCHECK", "BOOLEAN", 1}, {"STATES", "TOBJECTSTATES", 1}},
     {"CONSTRUCTOR CREATE(AOwner: TComponent);", "PROCEDURE ASSIGN(Source: TPersistent); override", "PROCEDURE CANCEL"}},
    {"TCustomADODataSet",
     {{"ACTIVE", "BOOLEAN"}, {"AUTOCALCFIELDS", "BOOLEAN"}, {"CACHESIZE", "INTEGER"}, {"CONNECTION", "TADOCONNECTION"}, {"CONNECTIONSTRING", "WIDESTRING"}, {"CURSORLOCATION", "TCURSORLOCATION"}, {"CURSORTYPE", "TCURSORTYPE"}, {"EXECUTEOPTIONS", "TEXECUTEOPTIONS"}, {"LOCKTYPE", "TADOLOCKTYPE"}, {"MARSHALOPTIONS", "TMARSHALOPTION"}, {"MAXRECORDS", "INTEGER"}, {"ENABLEBCD", "BOOLEAN"}, {"DESIGNERDATA", "STRING"}, {"INDEXNAME", "STRING"}, {"INDEXFIELDCOUNT", "INTEGER", 1}, {"INDEXFIELDS", "TFIELD INTEGER"}, {"FILTERGROUP", "TFILTERGROUP"}, {"RECORDSETSTATE", "TOBJECTSTATES", 1}, {"RECORDSTATUS", "TRECORDSTATUSSET", 1}, {"SORT", "WIDESTRING"}},
     {"PROCEDURE CANCELUPDATES", "PROCEDURE CLONE( SOURCE : TCUSTOMADODATASET; LOCKTYPE : TADOLOCKTYPE)", "PROCEDURE LOADFROMFILE( const FILENAME : WIDESTRING)", "FUNCTION SUPPORTS( CURSOROPTIONS : TCURSOROPTIONS) : BOOLEAN", "PROCEDURE GETDETAILLINKFIELDS(MasterFields, DetailFields: TList); override", "CONSTRUCTOR CREATE(AOwner: TComponent);", "FUNCTION CREATEBLOBSTREAM(Field: TField; Mode: TBlobStreamMode): TStream; override", "FUNCTION GETBLOBFIELDDATA(FieldNo: Integer; var Buffer: TBlobByteData): Integer; override", "FUNCTION GETFIELDDATA(Field: TField; Buffer: Pointer): Boolean; override", "FUNCTION GETFIELDDATA(Field: TField; Buffer: Pointer; NativeFormat: Boolean): Boolean; override", "FUNCTION ISSEQUENCED: Boolean; override", "FUNCTION LOCATE(const KeyFields: string; const KeyValues: Variant; Options: TLocateOptions): Boolean; override", "FUNCTION LOOKUP(const KeyFields: string; const KeyValues: Variant; const ResultFields: string): Variant; override", "FUNCTION UPDATESTATUS: TUpdateStatus; override"}},
    {"TADODataSet",
     {{"COMMANDTEXT", "WIDESTRING"}, {"COMMANDTIMEOUT", "INTEGER"}, {"COMMANDTYPE", "TCOMMANDTYPE"}, {"DATASETFIELD", "TDATASETFIELD"}, {"DATASOURCE", "TDATASOURCE"}, {"ENABLEBCD", "BOOLEAN"}, {"FIELDDEFS", "TFIELDDEFS"}, {"INDEXNAME", "STRING"}, {"INDEXFIELDNAMES", "STRING"}, {"MASTERFIELDS", "STRING"}, {"PARAMCHECK", "BOOLEAN"}, {"PARAMETERS", "TPARAMETERS"}, {"PREPARED", "BOOLEAN"}, {"RDSCONNECTION", "TRDSCONNECTION"}, {"STOREDEFS", "BOOLEAN"}, {"INDEXDEFS", "TINDEXDEFS"}, {"INDEXDEFS", "TINDEXDEFS"}},
     {"PROCEDURE CREATEDATASET", "PROCEDURE GETINDEXNAMES( LIST : TSTRINGS)"}},
    {"TADOTable",
     {{"ENABLEBCD", "BOOLEAN"}, {"INDEXFIELDNAMES", "STRING"}, {"INDEXNAME", "STRING"}, {"MASTERFIELDS", "STRING"}, {"MASTERSOURCE", "TDataSource"}, {"READONLY", "BOOLEAN"}, {"TABLEDIRECT", "BOOLEAN"}, {"TABLENAME", "WIDESTRING"}, {"INDEXDEFS", "TINDEXDEFS"}},
     {"CONSTRUCTOR CREATE(AOwner: TComponent);", "PROCEDURE GETINDEXNAMES( LIST : TSTRINGS)"}},
    {"TADOQuery",
     {{"DATASOURCE", "TDATASOURCE"}, {"ENABLEBCD", "BOOLEAN"}, {"PARAMCHECK", "BOOLEAN", 1}, {"PARAMETERS", "TPARAMETERS"}, {"PREPARED", "BOOLEAN"}, {"SQL", "TSTRINGS"}, {"ROWSAFFECTED", "INTEGER", 1}},
     {"CONSTRUCTOR CREATE(AOwner: TComponent);", "FUNCTION EXECSQL : INTEGER"}},
    {"TADOStoredProc",
     {{"DATASOURCE", "TDATASOURCE"}, {"ENABLEBCD", "BOOLEAN"}, {"PROCEDURENAME", "WIDESTRING", 1}, {"PARAMETERS", "TPARAMETERS"}, {"PREPARED", "BOOLEAN"}},
     {"CONSTRUCTOR CREATE(AOwner: TComponent);", "PROCEDURE EXECPROC"}},
    {"TADOBlobStream",
     {},
     {"CONSTRUCTOR CREATE( FIELD : TBLOBFIELD; MODE : TBLOBSTREAMMODE)", "PROCEDURE TRUNCATE"}},
};

// What runs behind the names. QIV_METHOD and QIV_PROP point straight at native members, while
// QIV_BIND and QIV_HELPERS go through the functions above where arguments need converting or the
// behaviour differs. Empty braces in the place of a writer mean there is none. TADODataSet lists
// no CREATE, unlike the table, query and stored procedure classes; the dataset constructor with
// the class choice, adoDataSetCreate, is bound on TCustomADODataSet. GETFIELDDATA is declared in
// two forms, and both of its entries lead to the same helper.
const ClassBindings kBindings[] = {
    {"TADOConnection",
     &TADOConnection::staticMetaObject,
     {QIV_CREATE(TADOConnection), QIV_METHOD("BEGINTRANS", &TADOConnection::BeginTrans),
      QIV_BIND(Method, "CANCEL", connectionCancel), QIV_METHOD("COMMITTRANS", &TADOConnection::CommitTrans),
      QIV_BIND(Method, "GETPROCEDURENAMES", connectionProcedureNames),
      QIV_BIND(Method, "GETFIELDNAMES", connectionFieldNames), QIV_BIND(Method, "GETTABLENAMES", connectionTableNames),
      QIV_METHOD("ROLLBACKTRANS", &TADOConnection::RollbackTrans), QIV_BIND(Method, "OPEN", connectionOpen),
      QIV_HELPERS("COMMANDCOUNT", connectionCommandCount, {}), QIV_HELPERS("COMMANDS", connectionCommands, {}),
      QIV_READ("DATASETS", &TADOConnection::DataSets), QIV_HELPERS("INTRANSACTION", connectionInTransaction, {}),
      QIV_READ("STATE", &TADOConnection::State), QIV_READ("VERSION", &TADOConnection::Version),
      QIV_KEPT_SET("ATTRIBUTES", kAttributes), QIV_KEPT("CONNECTOPTIONS", kConnectOptions)}},
    {"TRDSConnection",
     &TRDSConnection::staticMetaObject,
     {QIV_CREATE(TRDSConnection), QIV_PROP("CONNECTED", &TCustomConnection::Connected, &TCustomConnection::SetConnected),
      QIV_EVENT_OF("AFTERCONNECT", &TCustomConnection::AfterConnect),
      QIV_EVENT_OF("BEFORECONNECT", &TCustomConnection::BeforeConnect),
      QIV_EVENT_OF("AFTERDISCONNECT", &TCustomConnection::AfterDisconnect),
      QIV_EVENT_OF("BEFOREDISCONNECT", &TCustomConnection::BeforeDisconnect)}},
    {"TParameter",
     &TParameter::staticMetaObject,
     {QIV_BIND(Method, "ASSIGN", parameterAssign), QIV_METHOD("LOADFROMFILE", &TParameter::LoadFromFile),
      QIV_BIND(Method, "LOADFROMSTREAM", parameterLoadFromStream), QIV_READ("PARAMETERS", &TParameter::Parameters),
      QIV_PROP("ATTRIBUTES", &TParameter::Attributes, &TParameter::SetAttributes)}},
    {"TParameters",
     &TParameters::staticMetaObject,
     {QIV_METHOD("ADDPARAMETER", &TParameters::AddParameter), QIV_METHOD("ASSIGNVALUES", &TParameters::AssignValues),
      QIV_METHOD("FINDPARAM", &TParameters::FindParam), QIV_BIND(Method, "GETPARAMLIST", parametersGetParamList),
      QIV_METHOD("ISEQUAL", &TParameters::IsEqual), QIV_METHOD("PARAMBYNAME", &TParameters::ParamByName),
      QIV_BIND(Method, "PARSESQL", parametersParseSQL), QIV_METHOD("REFRESH", &TParameters::Refresh),
      {BindKind::Property, "PARAMVALUES", {call<&TParameters::ParamValues>, nullptr},
       {callIndexFirst<&TParameters::SetParamValues>, nullptr}},
      QIV_HELPERS("COMMAND", parametersCommand, {}), QIV_HELPERS("ITEMS", parametersItems, parametersSetItems)}},
    {"TADOCommand",
     &TADOCommand::staticMetaObject,
     {QIV_CREATE(TADOCommand), QIV_METHOD("ASSIGN", &TADOCommand::Assign), QIV_METHOD("CANCEL", &TADOCommand::Cancel),
      QIV_READ("STATES", &TADOCommand::States)}},
    {"TCustomADODataSet",
     &TCustomADODataSet::staticMetaObject,
     {QIV_BIND(Method, "CANCELUPDATES", datasetCancelUpdates), QIV_METHOD("LOADFROMFILE", &TCustomADODataSet::LoadFromFile), QIV_BIND(Constructor, "CREATE", adoDataSetCreate), QIV_VIRTUAL("ISSEQUENCED", &TDataSet::IsSequenced),
      QIV_VIRTUAL("LOCATE", &TDataSet::Locate), QIV_VIRTUAL("LOOKUP", &TDataSet::Lookup),
      QIV_METHOD("UPDATESTATUS", &TDataSet::UpdateStatus),
      QIV_HELPERS("DESIGNERDATA", keptStringRead<kDesignerData>, keptStringWrite<kDesignerData>),
      QIV_HELPERS("INDEXNAME", datasetIndexName, datasetSetIndexName), QIV_KEPT("FILTERGROUP", kFilterGroup),
      QIV_HELPERS("RECORDSETSTATE", datasetRecordsetState, {}), QIV_HELPERS("RECORDSTATUS", datasetRecordStatus, {}),
      QIV_HELPERS("SORT", datasetSort, datasetSetSort), QIV_KEPT_SET("EXECUTEOPTIONS", kExecuteOptions),
      QIV_HELPERS("INDEXFIELDCOUNT", datasetIndexFieldCount, {}),
      QIV_HELPERS("INDEXFIELDS", datasetIndexFields, datasetSetIndexFields), QIV_BIND(Method, "SUPPORTS", datasetSupports),
      QIV_BIND(Method, "CREATEBLOBSTREAM", datasetCreateBlobStream), QIV_BIND(Method, "CLONE", datasetClone),
      QIV_BIND(Method, "GETDETAILLINKFIELDS", detailLinkFields),
      QIV_BIND(Method, "GETFIELDDATA", getFieldData), QIV_BIND(Method, "GETFIELDDATA#0", getFieldData),
      QIV_BIND(Method, "GETBLOBFIELDDATA", getBlobFieldData)}},
    {"TADODataSet",
     &TADODataSet::staticMetaObject,
     {QIV_METHOD("CREATEDATASET", &TADODataSet::CreateDataSet), QIV_BIND(Method, "GETINDEXNAMES", dataSetIndexNames),
      QIV_HELPERS("INDEXDEFS", readIndexDefs<TADODataSet>, setIndexDefs<TADODataSet>), QIV_PARAMETERS(TADODataSet),
      // The drivers here give no nested tables, so the dataset field a dataset stands for is kept.
      QIV_KEPT_OBJECT("DATASETFIELD")}},
    {"TADOTable",
     &TADOTable::staticMetaObject,
     {QIV_CREATE(TADOTable), QIV_BIND(Method, "GETINDEXNAMES", tableIndexNames),
      QIV_HELPERS("INDEXDEFS", readIndexDefs<TADOTable>, setIndexDefs<TADOTable>)}},
    {"TADOQuery",
     &TADOQuery::staticMetaObject,
     {QIV_CREATE(TADOQuery), QIV_METHOD("EXECSQL", &TADOQuery::ExecSQL), QIV_READ("ROWSAFFECTED", &TADOQuery::RowsAffected),
      QIV_HELPERS("SQL", querySQL, querySetSQL), QIV_PARAMETERS(TADOQuery)}},
    {"TADOStoredProc",
     &TADOStoredProc::staticMetaObject,
     {QIV_CREATE(TADOStoredProc), QIV_METHOD("EXECPROC", &TADOStoredProc::ExecProc), QIV_PARAMETERS(TADOStoredProc)}},
    {"TADOBlobStream",
     &TADOBlobStream::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", blobStreamCreate), QIV_METHOD("TRUNCATE", &TADOBlobStream::Truncate)}},
};

} // namespace

// The tables are local to this source, and these two functions are the way to them. A span copies
// nothing, which is fine because the arrays exist for the whole run of the program.
std::span<const ClassDecls> adodbDeclarations() { return kDeclarations; }
std::span<const ClassBindings> adodbBindings() { return kBindings; }

} // namespace qiv::scripting

// Compile-time half: declares the classes to the script compiler. It has to go together with
// ExecImportADODB, which supplies the code for the same classes at run time; a script compiled
// against one without the other would have names with nothing behind them.
void CompImportADODB(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::adodbDeclarations()); }

void ExecImportADODB(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::adodbBindings()); }

/*
 * Lets Pascal scripts use the in-memory client dataset, its aggregates and the remote-server base.
 * One table holds the Pascal declarations scripts compile against, another ties those names to
 * native code, and the two entry functions at the end pass them to the compile side and the run
 * side. On a bound call, a helper takes the object from the NativeCall, converts the arguments
 * from arg(1) onward, calls the object and puts any answer in c.result(). The helpers keep no
 * state between calls. The tables are joined by class and member name, so a renamed member must be
 * changed in both.
 */
#include "scripting/bindings/ImportDBClient.h"

#include "scripting/bindings/DataSetStatics.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/RecordBuffers.h"
#include "scripting/bindings/TADOBlobStream.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TAggregates.h"
#include "platform/data/TBlobField.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TCustomRemoteServer.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TParams.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/Types.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

TClientDataSet *cds(NativeCall &c) { return self<TClientDataSet>(c); }

// A Pascal set crosses the script boundary as a bit mask. putSetBits here and toSetBits in the
// setter are the two directions of that conversion and have to stay a pair.
void cdsStatusFilter(NativeCall &c) { putSetBits(c.result(), cds(c)->StatusFilter()); }
void cdsSetStatusFilter(NativeCall &c) { cds(c)->SetStatusFilter(toSetBits(c.arg(1))); }
// Hands out the dataset's own list, not a copy, so what a script adds to it lands in the dataset
// directly.
void cdsAggregates(NativeCall &c) { putObject(c.result(), cds(c)->Aggregates()); }
// Writing the list copies the given aggregates into the dataset's own.
void cdsSetAggregates(NativeCall &c)
{
    TAggregates *own = cds(c)->Aggregates();
    auto *from = take<TAggregates *>(c, c.arg(1));
    // Nil leaves the dataset's aggregates as they are. The identity test matters for ds.Aggregates
    // := ds.Aggregates: without it Clear would empty the very list the loop is about to read, and
    // all the aggregates would be lost.
    if (!from || from == own)
        return;
    // Cleared first, so the old aggregates do not stay in front of the copied ones.
    own->Clear();
    // Add makes an aggregate that belongs to this list and Assign fills it, so the source list
    // keeps its own objects and can be freed afterwards.
    for (int i = 0; i < from->Count(); ++i)
        own->Add()->Assign(from->Items(i));
}
void cdsParams(NativeCall &c) { putObject(c.result(), cds(c)->Params()); }
void cdsSetParams(NativeCall &c)
{
    // Same scheme as cdsSetAggregates: the dataset keeps its TParams object and takes over the
    // contents of the given one.
    TParams *own = cds(c)->Params();
    auto *from = take<TParams *>(c, c.arg(1));
    // Nil changes nothing, and assigning the list to itself must stop here, before Clear destroys
    // what is to be copied.
    if (!from || from == own)
        return;
    own->Clear();
    for (int i = 0; i < from->Count(); ++i) {
        const TParam *p = from->Items(i);
        // CreateParam needs the data type, name and kind at once, so these are read from the
        // source first. Assign then copies from the same source parameter into the new one.
        own->CreateParam(p->DataType(), p->Name(), p->ParamType())->Assign(p);
    }
}
void cdsRemoteServer(NativeCall &c) { putObject(c.result(), cds(c)->RemoteServer()); }
void cdsSetRemoteServer(NativeCall &c) { cds(c)->SetRemoteServer(take<TCustomRemoteServer *>(c, c.arg(1))); }
// The Boolean goes into the integer slot of the result as 0 or 1.
void cdsHasAppServer(NativeCall &c) { c.result().i = cds(c)->HasAppServer(); }
void cdsSetHasAppServer(NativeCall &c)
{
    // The receiver is resolved although its value is not used, so anything self raises about it
    // comes before the read-only error.
    cds(c);
    // HASAPPSERVER is declared without the read-only mark, so an assignment compiles in a script
    // and is refused here, when it runs.
    throw EDatabaseError(QStringLiteral("HasAppServer 是只读属性"));
}
// The level arrives as a wide script integer and is narrowed to int. The answer is a set, returned
// as a bit mask.
void cdsGroupState(NativeCall &c) { putSetBits(c.result(), cds(c)->GetGroupState(int(c.arg(1).i))); }
// The index's information is the dataset's own: only an unknown name is an error.
void cdsGetIndexInfo(NativeCall &c)
{
    TClientDataSet *ds = cds(c);
    const QString name = toQString(c.arg(1));
    // The check uses a fresh list of names at each call, so indexes added or deleted since the
    // last call are taken into account.
    QStringList names;
    ds->GetIndexNames(names);
    // An empty name passes without a lookup, and letter case is ignored: with an index ByDate,
    // both BYDATE and an empty string are accepted, while ByDay raises. Nothing is returned to the
    // script on success.
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
        throw EDatabaseError(QStringLiteral("索引“%1”没有找到").arg(name));
}
void cdsGetIndexNames(NativeCall &c)
{
    QStringList names;
    cds(c)->GetIndexNames(names);
    // A nil list is skipped without an error, unlike the nil stream in cdsLoadFromStream.
    // Otherwise the names go over in one call, not one by one.
    if (auto *list = take<TStrings *>(c, c.arg(1)))
        list->setStringList(names);
}
void cdsLoadFromStream(NativeCall &c)
{
    auto *stream = take<TStream *>(c, c.arg(1));
    // The stream is dereferenced just below, so nil has to become a script error here and not a
    // crash.
    if (!stream)
        throw EDatabaseError(QStringLiteral("Stream is nil"));
    cds(c)->LoadFromStream(*stream->device());
}
// The argument is passed on as a plain QObject, with no narrowing to a provider class here.
void cdsSetProvider(NativeCall &c) { cds(c)->SetProvider(toQObject(c.arg(1))); }

// TAggregates, TAggregate
void aggregatesCreate(NativeCall &c)
{
    QObject *owner = toQObject(c.arg(1));
    // The last argument says whether the script owns the new object. With an owner the list is the
    // owner's child; with nil nobody else would free it, so the script takes it.
    putObject(c.result(), new TAggregates(owner), owner == nullptr);
}
void aggregatesSetItem(NativeCall &c)
{
    // For a write to an indexed property the value comes first and the index second: Items[2] := A
    // arrives with A in arg(1) and 2 in arg(2). The item at that index is overwritten by Assign
    // and not replaced, so references to it stay good.
    self<TAggregates>(c)->Items(int(c.arg(2).i))->Assign(take<TAggregate *>(c, c.arg(1)));
}
void aggregateCreate(NativeCall &c)
{
    // An aggregate made with a list is left to that list, and one made with nil belongs to the
    // script. The dataset argument plays no part in ownership.
    auto *list = take<TAggregates *>(c, c.arg(1));
    putObject(c.result(), new TAggregate(list, take<TClientDataSet *>(c, c.arg(2))), list == nullptr);
}
void aggregateAssign(NativeCall &c) { self<TAggregate>(c)->Assign(take<TAggregate *>(c, c.arg(1))); }
// Declared as Variant in the script, so the value goes through putVariant, which also needs the
// call itself.
void aggregateValue(NativeCall &c) { putVariant(c, c.result(), self<TAggregate>(c)->Value()); }
// The callable stored in TAggregate::OnUpdate when a script assigns the event. It turns the C++
// argument into a list of script values and runs the script's procedure with it.
struct AggUpdateHandler {
    ScriptHandler handler;
    void operator()(TAggregate *Agg) const
    {
        // Passed as QObject and not as TAggregate, so the variant holds the general object type.
        QVariantList values{QVariant::fromValue<QObject *>(Agg)};
        handler.run(values);
    }
};

// What scripts compile against. A property gives its name and type; a second type is the index
// type, as in INDEXFIELDS, "TField Integer". The rows with a third value of 1 are read-only and
// have a reader alone in kBindings. Some properties, such as FILENAME, have no row of their own
// there; the class's Qt meta-object is handed over beside the rows.
const ClassDecls kDeclarations[] = {
    {"TClientDataSet",
     {{"AGGREGATES", "TAggregates"}, {"AGGREGATESACTIVE", "Boolean"}, {"COMMANDTEXT", "String"},
      {"FETCHONDEMAND", "Boolean"}, {"FILENAME", "String"}, {"INDEXFIELDNAMES", "String"}, {"INDEXNAME", "String"},
      {"MASTERFIELDS", "String"}, {"MASTERSOURCE", "TDataSource"}, {"PACKETRECORDS", "Integer"},
      {"PARAMS", "TParams"}, {"PROVIDERNAME", "String"}, {"READONLY", "Boolean"},
      {"REMOTESERVER", "TCustomRemoteServer"}, {"STOREDEFS", "Boolean"}, {"INDEXFIELDS", "TField Integer"},
      {"STATUSFILTER", "TUpdateStatusSet"}, {"HASAPPSERVER", "Boolean"}, {"KEYEXCLUSIVE", "Boolean"},
      {"KEYFIELDCOUNT", "Integer"}, {"LOGCHANGES", "Boolean"}, {"SAVEPOINT", "Integer"},
      // A script defines an in-memory table's fields here before CreateDataSet.
      {"FIELDDEFS", "TFieldDefs", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure ApplyRange",
      "function ApplyUpdates(MaxErrors: Integer): Integer; virtual", "procedure Cancel", "procedure CancelRange",
      "procedure CancelUpdates", "function ConstraintsDisabled: Boolean",
      "function CreateBlobStream(Field: TField; Mode: TBlobStreamMode): TStream", "procedure CreateDataSet",
      "procedure DeleteIndex(const Name: string)", "procedure DisableConstraints", "procedure EditKey",
      "procedure EditRangeEnd", "procedure EditRangeStart", "procedure EmptyDataSet", "procedure EnableConstraints",
      "procedure Execute; virtual", "procedure FetchBlobs", "procedure FetchDetails", "procedure FetchParams",
      "function FindKey(const KeyValues: array of const): Boolean;virtual",
      "procedure FindNearest(const KeyValues: array of const)", "function GetCurrentRecord(Buffer: PChar): Boolean",
      "function GetFieldData(Field: TField; Buffer: Pointer): Boolean",
      "function GetGroupState(Level: Integer): TGroupPosInds", "procedure GetIndexInfo(IndexName: String)",
      "procedure GetIndexNames(List: TStrings)", "function GetNextPacket: Integer",
      "procedure GotoCurrent(DataSet: TClientDataset)", "procedure GotoKey", "procedure GotoNearest",
      "procedure LoadFromStream(Stream: TStream)",
      "function Locate(const KeyFields: string; const KeyValues: Variant; Options: TLocateOptions): Boolean",
      "function Lookup(const KeyFields: string; const KeyValues: Variant; const ResultFields: string): Variant",
      "procedure MergeChangeLog", "procedure Post", "procedure RefreshRecord", "procedure RevertRecord",
      "procedure SetAltRecBuffers(Old, New, Cur: PChar)", "procedure SetKey", "procedure SetProvider(Provider: TComponent)",
      "procedure SetRange(const StartValues, EndValues: array of const)", "procedure SetRangeEnd",
      "procedure SetRangeStart", "function UndoLastChange(FollowChange: Boolean): Boolean",
      "function UpdateStatus: TUpdateStatus"}},
    {"TAggregates",
     {{"Items", "TAggregate Integer"}},
     {"constructor Create(Owner: TPersistent)", "function Add: TAggregate", "procedure Clear",
      "function Find(const DisplayName: string): TAggregate", "function IndexOf(const DisplayName: string): Integer"}},
    {"TAggregate",
     {{"Active", "Boolean"}, {"AggregateName", "String"}, {"Expression", "String"}, {"GroupingLevel", "Integer"},
      {"IndexName", "String"}, {"Visible", "Boolean"}, {"OnUpdate", "TAggUpdateEvent"}, {"AggHandle", "hDSAggregate"},
      {"InUse", "Boolean"}, {"DataSet", "TClientDataSet", 1}, {"DataSize", "Integer", 1}, {"DataType", "TFieldType", 1}},
     {"constructor Create(Aggregates: TAggregates; ADataSet: TClientDataSet)", "procedure Assign(Source: TPersistent)",
      "function GetDisplayName: string", "function Value: Variant"}},
    {"TCustomRemoteServer", {}, {"constructor Create(AOwner: TComponent)"}},
};

// The native side of kDeclarations, matched by name, though FindKey there is FINDKEY here. Members
// whose C++ signature fits are bound directly, some of them from the TDataSet base; sets, open
// arrays, streams and ownership go through helpers. Methods declared virtual (ApplyUpdates,
// Execute, FindKey) use the virtual kind of row, so keep both marks in step. The ITEMS row of
// TAggregates is spelled out because it reads through a direct member call but writes through
// aggregatesSetItem.
const ClassBindings kBindings[] = {
    {"TClientDataSet",
     &TClientDataSet::staticMetaObject,
     {QIV_HELPERS("AGGREGATES", cdsAggregates, cdsSetAggregates), QIV_HELPERS("PARAMS", cdsParams, cdsSetParams),
      QIV_HELPERS("REMOTESERVER", cdsRemoteServer, cdsSetRemoteServer),
      QIV_HELPERS("INDEXFIELDS", indexFieldAt<TClientDataSet>, setIndexFieldAt<TClientDataSet>),
      QIV_HELPERS("STATUSFILTER", cdsStatusFilter, cdsSetStatusFilter),
      QIV_HELPERS("HASAPPSERVER", cdsHasAppServer, cdsSetHasAppServer),
      QIV_PROP("KEYEXCLUSIVE", &TClientDataSet::KeyExclusive, &TClientDataSet::SetKeyExclusive),
      QIV_PROP("KEYFIELDCOUNT", &TClientDataSet::KeyFieldCount, &TClientDataSet::SetKeyFieldCount),
      QIV_PROP("LOGCHANGES", &TClientDataSet::LogChanges, &TClientDataSet::SetLogChanges),
      QIV_PROP("SAVEPOINT", &TClientDataSet::SavePoint, &TClientDataSet::SetSavePoint),
      QIV_READ("FIELDDEFS", &TDataSet::FieldDefs),
      QIV_BIND(Constructor, "CREATE", component::createOr<TClientDataSet>),
      QIV_METHOD("APPLYRANGE", &TClientDataSet::ApplyRange), QIV_VIRTUAL("APPLYUPDATES", &TClientDataSet::ApplyUpdates),
      QIV_BIND(Method, "CANCEL", staticCancel<TClientDataSet>), QIV_METHOD("CANCELRANGE", &TClientDataSet::CancelRange),
      QIV_METHOD("CANCELUPDATES", &TClientDataSet::CancelUpdates),
      QIV_METHOD("CONSTRAINTSDISABLED", &TDataSet::ConstraintsDisabled),
      QIV_BIND(Method, "CREATEBLOBSTREAM", (blobStreamOf<TClientDataSet, TADOBlobStream>)),
      QIV_METHOD("CREATEDATASET", &TClientDataSet::CreateDataSet), QIV_METHOD("DELETEINDEX", &TClientDataSet::DeleteIndex),
      QIV_METHOD("DISABLECONSTRAINTS", &TDataSet::DisableConstraints), QIV_METHOD("EDITKEY", &TClientDataSet::EditKey),
      QIV_METHOD("EDITRANGEEND", &TClientDataSet::EditRangeEnd),
      QIV_METHOD("EDITRANGESTART", &TClientDataSet::EditRangeStart),
      QIV_METHOD("EMPTYDATASET", &TClientDataSet::EmptyDataSet),
      QIV_METHOD("ENABLECONSTRAINTS", &TDataSet::EnableConstraints), QIV_VIRTUAL("EXECUTE", &TClientDataSet::Execute),
      QIV_METHOD("FETCHBLOBS", &TClientDataSet::FetchBlobs), QIV_METHOD("FETCHDETAILS", &TClientDataSet::FetchDetails),
      QIV_METHOD("FETCHPARAMS", &TClientDataSet::FetchParams), QIV_BIND(VirtualMethod, "FINDKEY", findKeyOf<TClientDataSet>),
      QIV_BIND(Method, "FINDNEAREST", findNearestOf<TClientDataSet>), QIV_BIND(Method, "GETGROUPSTATE", cdsGroupState),
      QIV_BIND(Method, "GETFIELDDATA", getFieldData), QIV_BIND(Method, "GETCURRENTRECORD", getCurrentRecord),
      QIV_BIND(Method, "LOADFROMSTREAM", cdsLoadFromStream),
      QIV_BIND(Method, "GETINDEXINFO", cdsGetIndexInfo), QIV_BIND(Method, "GETINDEXNAMES", cdsGetIndexNames),
      QIV_METHOD("GETNEXTPACKET", &TClientDataSet::GetNextPacket),
      QIV_METHOD("GOTOCURRENT", &TClientDataSet::GotoCurrent), QIV_METHOD("GOTOKEY", &TClientDataSet::GotoKey),
      QIV_METHOD("GOTONEAREST", &TClientDataSet::GotoNearest), QIV_BIND(Method, "LOCATE", staticLocate<TClientDataSet>),
      QIV_BIND(Method, "LOOKUP", staticLookup<TClientDataSet>), QIV_METHOD("MERGECHANGELOG", &TClientDataSet::MergeChangeLog),
      QIV_BIND(Method, "POST", staticPost<TClientDataSet>), QIV_METHOD("REFRESHRECORD", &TClientDataSet::RefreshRecord),
      QIV_METHOD("REVERTRECORD", &TClientDataSet::RevertRecord), QIV_METHOD("SETKEY", &TClientDataSet::SetKey),
      QIV_BIND(Method, "SETPROVIDER", cdsSetProvider), QIV_BIND(Method, "SETRANGE", setRangeOf<TClientDataSet>),
      QIV_METHOD("SETRANGEEND", &TClientDataSet::SetRangeEnd), QIV_METHOD("SETRANGESTART", &TClientDataSet::SetRangeStart),
      QIV_BIND(Method, "SETALTRECBUFFERS", setAltRecBuffers),
      QIV_METHOD("UNDOLASTCHANGE", &TClientDataSet::UndoLastChange), QIV_BIND(Method, "UPDATESTATUS", staticUpdateStatus<TClientDataSet>)}},
    {"TAggregates",
     &TAggregates::staticMetaObject,
     {{BindKind::Property, "ITEMS", {call<&TAggregates::Items>, nullptr}, {aggregatesSetItem, nullptr}},
      QIV_BIND(Constructor, "CREATE", aggregatesCreate), QIV_METHOD("ADD", &TAggregates::Add),
      QIV_METHOD("CLEAR", &TAggregates::Clear), QIV_METHOD("FIND", &TAggregates::Find),
      QIV_METHOD("INDEXOF", &TAggregates::IndexOf)}},
    {"TAggregate",
     &TAggregate::staticMetaObject,
     {QIV_TYPED_EVENT("ONUPDATE", AggUpdateHandler, &TAggregate::OnUpdate),
      QIV_PROP("AGGHANDLE", &TAggregate::AggHandle, &TAggregate::SetAggHandle),
      QIV_PROP("INUSE", &TAggregate::InUse, &TAggregate::SetInUse), QIV_READ("DATASET", &TAggregate::DataSet),
      QIV_READ("DATASIZE", &TAggregate::DataSize), QIV_READ("DATATYPE", &TAggregate::DataType),
      QIV_BIND(Constructor, "CREATE", aggregateCreate), QIV_BIND(Method, "ASSIGN", aggregateAssign),
      QIV_METHOD("GETDISPLAYNAME", &TAggregate::GetDisplayName), QIV_BIND(Method, "VALUE", aggregateValue)}},
    {"TCustomRemoteServer",
     &TCustomRemoteServer::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::createOr<TCustomRemoteServer>)}},
};

} // namespace

// The spans point into constant arrays that live as long as the program, so callers may keep them.
std::span<const ClassDecls> dbClientDeclarations() { return kDeclarations; }
std::span<const ClassBindings> dbClientBindings() { return kBindings; }

} // namespace qiv::scripting

// The type list is empty: this area declares classes alone, and the set and event types they name
// have to be declared elsewhere.
void CompImportDBClient(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::dbClientDeclarations()); }

// Binds the same four classes on the run side that the compile side declares.
void ExecImportDBClient(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::dbClientBindings()); }

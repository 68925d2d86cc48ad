/*
 * Declares the database classes for scripts and connects each declared member to native code.
 * kDeclarations holds the class names, properties and signatures that the compile side reads;
 * kBindings holds the functions behind them, used on the run side. A bound function takes its
 * receiver and arguments from a NativeCall and writes its answer into c.result(). Most members
 * bind straight to a native method through the QIV macros; the small functions in between serve
 * those that need a conversion, an ownership decision, an event wrapper or a refusal. A member
 * added or renamed in one table needs the same change in the other.
 */
#include "scripting/bindings/ImportDb.h"

#include "scripting/rtl/RtlFormat.h"
#include "scripting/rtl/RtlNatives_p.h"
#include "scripting/bindings/CollectionAdapter.h"
#include "scripting/bindings/DataSetStatics.h"
#include "scripting/bindings/FlatList.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/PlainDataSet.h"
#include "scripting/bindings/RecordBuffers.h"
#include "scripting/bindings/TADOBlobStream.h"
#include "scripting/bindings/TList.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TBlobField.h"
#include "platform/data/TBooleanField.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSetDesigner.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDateTimeField.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TLookupList.h"
#include "platform/data/TNumericField.h"
#include "platform/data/TParams.h"
#include "platform/data/TStringField.h"
#include "platform/pascal/ScriptException.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/Types.h"
#include "platform/text/Codec.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/EListError.h"
#include "platform/text/HeldPart.h"

#include <memory>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// AppendRecord, InsertRecord and SetFields take an open array, which the plain QIV_METHOD binding
// is not used for: constArray turns script argument 1 into the list of values the native method
// takes. Argument 0 is the receiver, so a method's own arguments start at 1 throughout these
// functions.
void dsAppendRecord(NativeCall &c) { self<TDataSet>(c)->AppendRecord(constArray(c, 1)); }
void dsInsertRecord(NativeCall &c) { self<TDataSet>(c)->InsertRecord(constArray(c, 1)); }
void dsSetFields(NativeCall &c) { self<TDataSet>(c)->SetFields(constArray(c, 1)); }

// The error events hand the script the error as an EDatabaseError object and take back its
// choice of action; the filter event takes back whether the record is accepted.
struct ErrorHandler {
    // Kept as a named member because readHandler reaches into it: handler.method is what a script
    // gets back when it reads the event property. GetTextHandler and FilterHandler hold theirs
    // under the same name for the same reason.
    ScriptHandler handler;
    void operator()(TDataSet *DataSet, EDatabaseError &E, TDataAction &Action) const
    {
        // The script sees a stand-alone exception object of class EDATABASEERROR carrying only the
        // message. It is a local of this call, so it is gone once the handler returns, and a
        // script must not keep a reference to it. A message the script changes on it is not
        // carried back into E.
        pascal::ScriptException error(QByteArrayLiteral("EDATABASEERROR"), E.Message);
        text::markHeldPart(&error); // lent for the call
        // Both objects go in as QObject pointers, the one pointer type the script side is handed
        // here, and the action goes in as its ordinal. The position in the list matters: index 2
        // is read back below.
        QVariantList values{QVariant::fromValue<QObject *>(DataSet), QVariant::fromValue<QObject *>(&error),
                            int(Action)};
        // Running the handler may change entries of the list in place; that is how a script's var
        // parameter gets back to native code. Reading the list before this call would only give
        // the values that were put in.
        handler.run(values);
        // A handler that leaves Action alone gives back the ordinal it was sent, so the caller's
        // choice stands. The number is cast without a range check, so code that switches on Action
        // sees whatever ordinal the script stored.
        Action = TDataAction(values.value(2).toInt());
    }
};
struct FilterHandler {
    ScriptHandler handler;
    void operator()(TDataSet *DataSet, bool &Accept) const
    {
        // Accept enters with the caller's value, not with a fixed default, so a script handler
        // that never assigns it keeps the decision the dataset had already made. With Accept true
        // on entry and an empty handler body, the record is still accepted.
        QVariantList values{QVariant::fromValue<QObject *>(DataSet), Accept};
        handler.run(values);
        Accept = values.value(1).toBool();
    }
};

// Reads an event property by asking the stored function whether it wraps the given Handler type.
// The Handler named here must be the one makeHandler stored for the same event; with another type,
// target finds nothing and the script reads the event as unassigned.
template <class Handler, class Function>
void readHandler(NativeCall &c, const Function &f)
{
    pascal::ScriptMethod m;
    // Target gives null both for an empty event and for one set by native code with some other
    // callable. In either case m stays unassigned, so a script sees nil and cannot get hold of a
    // native handler as if it were a script method.
    if (const auto *h = f.template target<Handler>())
        m = h->handler.method;
    c.setMethodResult(m);
}
// The counterpart of readHandler: wraps the script method given as argument 1 into Handler and
// returns it as the event's function type. Function cannot be deduced from the arguments, so each
// caller names it.
template <class Handler, class Function>
Function makeHandler(NativeCall &c)
{
    const pascal::ScriptMethod m = c.methodArg(1);
    // Assigning nil must produce an empty function, not a Handler around an unassigned method:
    // native code that tests whether the event is set would otherwise find it set and run a method
    // that is not there. A real method is stored along with the object whose event is being
    // written.
    return m.isAssigned() ? Function(Handler{ScriptHandler{m, selfOf(c)}}) : Function();
}

// The event is a template parameter rather than an argument, since a binding is a plain function
// taking only a NativeCall. Each error event thereby gets its own pair of reader and writer,
// stamped out by QIV_ERROR_EVENT.
template <TDataSetErrorEvent TDataSet::*Event>
void readErrorEvent(NativeCall &c) { readHandler<ErrorHandler>(c, self<TDataSet>(c)->*Event); }
// Error events are public members of TDataSet and are assigned directly, replacing the handler
// that was there. The filter event below takes another route, through a setter.
template <TDataSetErrorEvent TDataSet::*Event>
void writeErrorEvent(NativeCall &c) { self<TDataSet>(c)->*Event = makeHandler<ErrorHandler, TDataSetErrorEvent>(c); }
// Reads through the getter OnFilterRecord(), not through a member pointer, so the filter event
// cannot use readErrorEvent's template. The wrapped type has to be FilterHandler, the one
// writeFilterEvent stores.
void readFilterEvent(NativeCall &c) { readHandler<FilterHandler>(c, self<TDataSet>(c)->OnFilterRecord()); }
// Through the dataset's own setter, so that a dataset that reacts to a new filter handler does.
void writeFilterEvent(NativeCall &c)
{
    self<TDataSet>(c)->SetOnFilterRecord(makeHandler<FilterHandler, TFilterRecordEvent>(c));
}


// The field's test of one character: scripts pass a byte of the system's encoding.
void fieldIsValidChar(NativeCall &c)
{
    // Only the low byte of the argument is used, decoded in the system's encoding. Half of a
    // double-byte character may decode to nothing, which is why the result is tested for emptiness
    // before its first character is taken; such a byte is reported as not valid.
    const QString ch = text::fromAnsi(QByteArray(1, char(c.arg(1).i)));
    c.result().i = !ch.isEmpty() && self<TField>(c)->IsValidChar(ch.at(0));
}
// The accepted characters as the scripts' one Char: reading gives the first character (in code
// order) the field accepts, #0 when that is #0 or none of the single-byte ones; writing a
// character makes it the only one accepted, and #0 gives the choice back to the field's type.
void fieldValidChars(NativeCall &c)
{
    // Scans the codes from 0 upwards and stops at the first one IsValidChar accepts. A field that
    // takes only digits gives 48, the code of '0'; one that takes everything stops at once with 0.
    // So 0 does not tell a script whether nothing or everything is accepted.
    const TField *field = self<TField>(c);
    int first = 0;
    // The limit is 0x80 because below it a byte of the system's encoding and the Unicode code
    // agree, so QChar(code) needs no decoding. Characters the field accepts from 0x80 upwards are
    // not found by this scan.
    for (int code = 0; code < 0x80; ++code)
        if (field->IsValidChar(QChar(code))) {
            first = code;
            break;
        }
    c.result().i = first;
}
// Reading and writing are not mirror images. Writing 'A' narrows the field to that one character,
// while a later read only reports the first accepted one, so a script that reads the value and
// writes it back can shrink a wider set to a single character.
void setFieldValidChars(NativeCall &c)
{
    // The mask keeps one byte, as a script's Char has: 321 (0x141) becomes 65 (0x41), which is
    // 'A'. It also turns a negative number into a value from 0 to 255, so the test below needs
    // only an upper limit.
    const int code = int(c.arg(1).i) & 0xFF;
    if (code >= 0x80) // a lead byte of a double-byte character is no character on its own
        throw EDatabaseError(QStringLiteral("#%1 不是一个完整的字符，不能作为字段接受的字符").arg(code));
    // By now code is between 0 and 127, where the byte and the Unicode code are the same, so
    // QChar(code) is the intended character. An empty string stands for no restriction by the
    // script.
    self<TField>(c)->SetValidChars(code == 0 ? QString() : QString(QChar(code)));
}
// Gives TWideStringField its VALUE as a wide string. The other string fields bind VALUE straight
// to AsString; this one needs its own reader because the result has to be built with newWStr.
void wideValue(NativeCall &c)
{
    // The result slot may already hold a reference. It has to be given up before the pointer is
    // overwritten, because afterwards nothing would point to the old string any more and it would
    // leak. paramBlob and dsActiveBuffer follow the same order.
    pascal::release(c.result().r);
    c.result().r = pascal::newWStr(self<TField>(c)->AsString());
}
void setWideValue(NativeCall &c) { self<TField>(c)->SetAsString(pascal::toWide(c.arg(1))); }

// TParam
void paramCreate(NativeCall &c)
{
    // The argument is declared as a TCollection, but only a TParams can hold a parameter. The cast
    // turns nil and any other kind of collection into null, and the parameter is then made
    // free-standing instead of being refused.
    auto *owner = qobject_cast<TParams *>(toQObject(c.arg(1)));
    // Joined through AddParam, which refuses a parameter list too deep in parameters.
    auto param = std::make_unique<TParam>(nullptr);
    // The parameter is still held by the unique_ptr here, so if AddParam throws, it is deleted and
    // the script gets no object. Releasing it before this call would leak it in that case.
    if (owner)
        owner->AddParam(param.get());
    // The last argument of putObject says whether the script owns the object. A parameter that
    // joined a list belongs to the list, so it is passed as not owned; a free-standing one has
    // nobody else to delete it. The same test is used in paramsCreate and indexDefCreate.
    putObject(c.result(), param.release(), owner == nullptr);
}
// A blob is handed over as a byte string through newStr, with no decoding on the way, so bytes
// that are not text come through unchanged. setParamBlob is the matching way in, using toBytes.
void paramBlob(NativeCall &c)
{
    pascal::release(c.result().r);
    c.result().r = pascal::newStr(self<TParam>(c)->AsBlob());
}
void setParamBlob(NativeCall &c) { self<TParam>(c)->SetAsBlob(pascal::toBytes(c.arg(1))); }

// Indexed lists: writing an item does not replace it, it copies the given object into it.
void paramsCreate(NativeCall &c)
{
    QObject *owner = toQObject(c.arg(1));
    // Made without a parent at first so that the depth check below can run before anything is
    // linked. If the check throws, the unique_ptr deletes the list and the owner has not been
    // touched.
    auto params = std::make_unique<TParams>();
    vcl::checkOwnerDepth(params.get(), owner);
    // With a null owner this leaves the list without a parent, and the line below then marks it as
    // the script's own. With an owner, deletion follows the parent, and marking it as owned by the
    // script too would give it two owners.
    params->setParent(owner);
    putObject(c.result(), params.release(), owner == nullptr);
}
// For a write to an indexed property the new value is argument 1 and the index is argument 2,
// whereas a read has the index in argument 1. The setters for TFields, TIndexDefs, TFieldDefs and
// TCollection items rely on the same order.
void setParamsItem(NativeCall &c)
{
    TParam *item = self<TParams>(c)->Items(int(c.arg(2).i));
    // Assign copies into the parameter already in the list. The list's own object stays in place,
    // so references to it remain valid, and the given object keeps its owner: a script still has
    // to free one it created.
    item->Assign(take<TParam *>(c, c.arg(1)));
}
// A client dataset's alternate record buffers, while set, hold the values these read.
template <binding::AltBuffer Which, QVariant (TField::*Own)() const>
void fieldBufferValue(NativeCall &c)
{
    const TField *field = self<TField>(c);
    // The buffer's value wins when there is one. The argument of value_or is evaluated first in
    // any case, so the field's own getter runs even when its answer is then dropped; a getter with
    // side effects or a failure would show that here.
    putVariant(c, c.result(), binding::altBufferValue(field, Which).value_or((field->*Own)()));
}

void fieldsCreate(NativeCall &c)
{
    // Owned by the script: the dataset is only what the list refers to, and nothing here makes it
    // the list's parent. indexDefsCreate and fieldDefsCreate mark their objects as the script's in
    // the same way.
    putObject(c.result(), new TFields(take<TDataSet *>(c, c.arg(1))), true);
}
void setFieldsItem(NativeCall &c)
{
    TField *item = self<TFields>(c)->Fields(int(c.arg(2).i));
    // The field at that position keeps its identity and its place in the dataset and only takes
    // over the given field's settings, so the given object is neither moved into the list nor
    // given up by the script.
    item->Assign(take<TField *>(c, c.arg(1)));
}
void setIndexDefsItem(NativeCall &c)
{
    TIndexDef *item = self<TIndexDefs>(c)->Items(int(c.arg(2).i));
    item->Assign(take<TIndexDef *>(c, c.arg(1)));
}
void setFieldDefsItem(NativeCall &c)
{
    TFieldDef *item = self<TFieldDefs>(c)->Items(int(c.arg(2).i));
    item->Assign(take<TFieldDef *>(c, c.arg(1)));
}
void indexDefsCreate(NativeCall &c)
{
    putObject(c.result(), new TIndexDefs(take<TDataSet *>(c, c.arg(1))), true);
}
// Definitions made for a dataset belong to it; any other owner leaves them without a dataset.
void fieldDefsCreate(NativeCall &c)
{
    // The cast is used instead of take because the script signature allows any TPersistent as
    // owner. Something that is not a dataset becomes null here instead of being treated as a wrong
    // type.
    putObject(c.result(), new TFieldDefs(qobject_cast<TDataSet *>(toQObject(c.arg(1)))), true);
}
void indexDefCreate(NativeCall &c)
{
    // Arguments 1 to 4 are the owner, the name, the fields and the options. An index definition
    // made with an owner belongs to that list and is not the script's to free; one made with nil
    // is.
    auto *owner = take<TIndexDefs *>(c, c.arg(1));
    putObject(c.result(), new TIndexDef(owner, toQString(c.arg(2)), toQString(c.arg(3)),
                                        take<TIndexOptions>(c, c.arg(4))),
              owner == nullptr);
}
void fieldDefCreateField(NativeCall &c)
{
    // The script signature has four parameters, and two are left unread: argument 2, the parent
    // field, and argument 4, whether to create children. Neither can matter while no object fields
    // exist. The name is therefore argument 3, and moving it to 2 would read the parent field as
    // text.
    putObject(c.result(), self<TFieldDef>(c)->CreateField(toQObject(c.arg(1)), toQString(c.arg(3))));
}

// What the script compiler is told: for each class its properties, then its method signatures as
// Pascal text. A property is a name and a type; a trailing 1 marks it read-only, and such entries
// have no writer in kBindings. Two words in the type mean an indexed property, value type first:
// "TParam Integer" is a TParam reached by an Integer. The tables differ in letter case for some
// names, as with "Offset" here and "OFFSET" there. The signatures fix the argument positions the
// functions above read.
const ClassDecls kDeclarations[] = {
    {"TField",
     {{"CUSTOMCONSTRAINT", "String"}, {"CONSTRAINTERRORMESSAGE", "String"}, {"DEFAULTEXPRESSION", "String"},
      {"DISPLAYLABEL", "String"}, {"DISPLAYWIDTH", "Integer"}, {"FIELDKIND", "TFieldKind"}, {"FIELDNAME", "String"},
      {"HASCONSTRAINTS", "Boolean", 1}, {"INDEX", "Integer"}, {"IMPORTEDCONSTRAINT", "String"},
      {"LOOKUPDATASET", "TDataSet"}, {"LOOKUPKEYFIELDS", "String"}, {"LOOKUPRESULTFIELD", "String"},
      {"KEYFIELDS", "String"}, {"LOOKUPCACHE", "Boolean"}, {"ORIGIN", "String"}, {"PROVIDERFLAGS", "TProviderFlags"},
      {"READONLY", "Boolean"}, {"REQUIRED", "Boolean"}, {"VISIBLE", "Boolean"}, {"ONGETTEXT", "TFieldGetTextEvent"},
      {"ASBOOLEAN", "Boolean"}, {"ASCURRENCY", "Currency"}, {"ASDATETIME", "TDateTime"}, {"ASFLOAT", "Double"},
      {"ASINTEGER", "Integer"}, {"ASSTRING", "String"}, {"ASVARIANT", "Variant"}, {"ATTRIBUTESET", "String"},
      {"CALCULATED", "Boolean"}, {"DATASET", "TDataSet"}, {"EDITMASK", "String"}, {"LOOKUP", "Boolean"},
      {"NEWVALUE", "Variant"}, {"PARENTFIELD", "TObjectField"}, {"SIZE", "Integer"}, {"TEXT", "string"},
      {"VALIDCHARS", "TFieldChars"}, {"VALUE", "Variant"}, {"CanModify", "Boolean", 1}, {"CurValue", "Variant", 1},
      {"DataSize", "Integer", 1}, {"DataType", "TFieldType", 1}, {"DisplayName", "string", 1},
      {"DisplayText", "string", 1}, {"EditMaskPtr", "string", 1}, {"FieldNo", "Integer", 1},
      {"FullName", "string", 1}, {"IsIndexField", "Boolean", 1}, {"IsNull", "Boolean", 1},
      {"LookupList", "TLookupList", 1}, {"Offset", "Integer", 1}, {"OldValue", "Variant", 1}},
     {"procedure Assign(Source: TPersistent)", "procedure Clear", "constructor Create(AOwner: TComponent)",
      "procedure FocusControl", "function GetParentComponent: TComponent", "function HasParent: Boolean",
      "function IsBlob: Boolean;virtual", "function IsValidChar(InputChar: Char): Boolean;virtual",
      "procedure RefreshLookupList", "procedure SetFieldType(Value: TFieldType);virtual",
      "procedure Validate(Buffer: Pointer)"}},
    {"TDataSource",
     {{"AUTOEDIT", "Boolean"}, {"DATASET", "TDataSet"}, {"ENABLED", "Boolean"}, {"ONSTATECHANGE", "TNotifyEvent"},
      {"ONDATACHANGE", "TDataChangeEvent"}, {"ONUPDATEDATA", "TNotifyEvent"}, {"STATE", "TDataSetState", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Edit", "function IsLinkedTo(DataSet: TDataSet): Boolean"}},
    {"TDataset",
     {{"NAME", "String"}, {"ACTIVE", "Boolean"}, {"AUTOCALCFIELDS", "Boolean"}, {"BLOCKREADSIZE", "Integer"},
      {"BOOKMARK", "TBookmarkStr"}, {"DATASETFIELD", "TDataSetField"}, {"FIELDVALUES", "Variant String"},
      {"FILTER", "string"}, {"FILTERED", "Boolean"}, {"FILTEROPTIONS", "TFilterOptions"}, {"OBJECTVIEW", "Boolean"},
      {"RECNO", "Integer"}, {"SPARSEARRAYS", "Boolean"}, {"AGGFIELDS", "TFields", 1}, {"BOF", "Boolean", 1},
      {"CANMODIFY", "Boolean", 1}, {"DATASOURCE", "TDataSource", 1}, {"DEFAULTFIELDS", "Boolean", 1},
      {"DESIGNER", "TDataSetDesigner", 1}, {"EOF", "Boolean", 1}, {"FIELDCOUNT", "Integer", 1},
      {"FIELDLIST", "TFieldList", 1}, {"FIELDS", "TFields", 1}, {"FOUND", "Boolean", 1}, {"MODIFIED", "Boolean", 1},
      {"RECORDCOUNT", "Integer", 1}, {"RECORDSIZE", "Word", 1}, {"STATE", "TDataSetState", 1},
      {"BeforeOpen", "TDataSetNotifyEvent"}, {"AfterOpen", "TDataSetNotifyEvent"},
      {"BeforeClose", "TDataSetNotifyEvent"}, {"AfterClose", "TDataSetNotifyEvent"},
      {"BeforeInsert", "TDataSetNotifyEvent"}, {"AfterInsert", "TDataSetNotifyEvent"},
      {"BeforeEdit", "TDataSetNotifyEvent"}, {"AfterEdit", "TDataSetNotifyEvent"},
      {"BeforePost", "TDataSetNotifyEvent"}, {"AfterPost", "TDataSetNotifyEvent"},
      {"BeforeCancel", "TDataSetNotifyEvent"}, {"AfterCancel", "TDataSetNotifyEvent"},
      {"BeforeDelete", "TDataSetNotifyEvent"}, {"AfterDelete", "TDataSetNotifyEvent"},
      {"BeforeScroll", "TDataSetNotifyEvent"}, {"AfterScroll", "TDataSetNotifyEvent"},
      {"BeforeRefresh", "TDataSetNotifyEvent"}, {"AfterRefresh", "TDataSetNotifyEvent"},
      {"OnCalcFields", "TDataSetNotifyEvent"}, {"OnDeleteError", "TDataSetErrorEvent"},
      {"OnEditError", "TDataSetErrorEvent"}, {"OnPostError", "TDataSetErrorEvent"},
      {"OnFilterRecord", "TFilterRecordEvent"}, {"OnNewRecord", "TDataSetNotifyEvent"}},
     {"function ActiveBuffer: PChar", "procedure Append", "procedure AppendRecord(const Values: array of const)",
      "procedure Cancel; virtual", "procedure CheckBrowseMode", "procedure ClearFields", "procedure Close",
      "function ControlsDisabled: Boolean", "constructor Create(AOwner: TComponent)",
      "function CreateBlobStream(Field: TField; Mode: TBlobStreamMode): TStream;virtual", "procedure CursorPosChanged",
      "procedure Delete", "procedure DisableControls", "procedure Edit", "procedure EnableControls",
      "function FieldByName(const FieldName: string): TField", "function FindField(const FieldName: string): TField",
      "function FindFirst: Boolean", "function FindLast: Boolean", "function FindNext: Boolean",
      "function FindPrior: Boolean", "procedure First",
      "function GetBlobFieldData(FieldNo: Integer; var Buffer: TBlobByteData): Integer;virtual",
      "function GetCurrentRecord(Buffer: PChar): Boolean;virtual", "procedure GetDetailDataSets(List: TList)",
      "procedure GetDetailLinkFields(MasterFields, DetailFields: TList);virtual",
      "function GetFieldData(Field: TField; Buffer: Pointer): Boolean;virtual",
      "procedure GetFieldList(List: TList; const FieldNames: string)", "procedure GetFieldNames(List: TStrings)",
      "procedure Insert", "procedure InsertRecord(const Values: array of const)", "function IsEmpty: Boolean",
      "function IsLinkedTo(DataSource: TDataSource): Boolean", "function IsSequenced: Boolean; virtual",
      "procedure Last",
      "function Locate(const KeyFields: string; const KeyValues: Variant; Options: TLocateOptions): Boolean",
      "function Lookup(const KeyFields: string; const KeyValues: Variant; const ResultFields: string): Variant;virtual",
      "function MoveBy(Distance: Integer): Integer", "procedure Next", "procedure Open", "procedure Post; virtual",
      "procedure Prior", "procedure Refresh", "procedure Resync(Mode: TResyncMode);virtual",
      "procedure SetFields(const Values: array of const)",
      "function Translate(Src, Dest: PChar; ToOem: Boolean): Integer;virtual", "procedure UpdateCursorPos",
      "procedure UpdateRecord", "function UpdateStatus: TUpdateStatus;virtual"}},
    {"TParam",
     {{"DATATYPE", "TFieldType"}, {"NAME", "String"}, {"PARAMTYPE", "TParamType"}, {"VALUE", "Variant"},
      {"ASBCD", "Currency"}, {"ASBLOB", "TBlobData"}, {"ASBOOLEAN", "Boolean"}, {"ASCURRENCY", "Currency"},
      {"ASDATE", "TDateTime"}, {"ASDATETIME", "TDateTime"}, {"ASFLOAT", "Double"}, {"ASINTEGER", "LongInt"},
      {"ASSMALLINT", "LongInt"}, {"ASMEMO", "String"}, {"ASSTRING", "String"}, {"ASTIME", "TDateTime"},
      {"ASWORD", "LongInt"}, {"BOUND", "Boolean"}, {"NATIVESTR", "string"}, {"TEXT", "String"},
      {"IsNull", "Boolean", 1}},
     {"procedure Assign(Source: TPersistent)", "procedure AssignField(Field: TField)",
      "procedure AssignFieldValue(Field: TField; const Value: Variant)", "procedure Clear",
      "constructor Create(Collection: TCollection)", "procedure GetData(Buffer: Pointer)",
      "function GetDataSize: Integer", "procedure SetBlobData(Buffer: Pointer; Size: Integer)",
      "procedure SetData(Buffer: Pointer)"}},
    {"TParams",
     {{"ITEMS", "TParam Integer"}, {"PARAMVALUES", "Variant String"}},
     {"procedure AddParam(Value: TParam)", "procedure AssignValues(Value: TParams)",
      "constructor Create(Owner: TPersistent)",
      "function CreateParam(FldType: TFieldType; const ParamName: string; ParamType: TParamType): TParam",
      "function FindParam(const Value: String): TParam", "procedure GetParamList(List: TList; const ParamNames: String)",
      "function IsEqual(Value: TParams): Boolean", "function ParamByName(const Value: String): TParam",
      "function ParseSQL(SQL: String; DoCreate: Boolean): String", "procedure RemoveParam(Value: TParam)"}},
    {"TCollectionItem",
     {{"COLLECTION", "TCollection"}, {"INDEX", "Integer"}, {"DISPLAYNAME", "string"}, {"ID", "Integer", 1}},
     {"constructor Create(Collection: TCollection); virtual", "function GetNamePath: string"}},
    {"TCollection",
     {{"ITEMS", "TCollectionItem Integer"}, {"Count", "Integer", 1}},
     {"function Add: TCollectionItem", "procedure Assign(Source: TPersistent)", "procedure BeginUpdate",
      "procedure Clear", "procedure Delete(Index: Integer)", "procedure EndUpdate",
      "function FindItemID(ID: Integer): TCollectionItem", "function GetNamePath: string",
      "function Insert(Index: Integer): TCollectionItem", "Function OWNER : TPERSISTENT"}},
    {"TObjectField",
     {{"OBJECTTYPE", "string"}, {"FIELDVALUES", "VARIANT INTEGER"}, {"FIELDCOUNT", "INTEGER", 1},
      {"FIELDS", "TFIELDS", 1}, {"UNNAMED", "BOOLEAN", 1}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TDataSetDesigner",
     {{"DataSet", "TDataSet", 1}},
     {"constructor Create(DataSet: TDataSet)", "procedure BeginDesign",
      "procedure DataEvent(Event: TDataEvent; Info: Longint); virtual", "procedure EndDesign"}},
    {"TFlatList", {{"DataSet", "TDataSet", 1}}, {"constructor Create(ADataSet: TDataSet)", "procedure Update"}},
    {"TFieldList",
     {{"Fields", "TField Integer", 1}},
     {"function FieldByName(const Name: string): TField", "function Find(const Name: string): TField"}},
    {"TFields",
     {{"Count", "Integer", 1}, {"DataSet", "TDataSet", 1}, {"Fields", "TField Integer"}},
     {"constructor Create(ADataSet: TDataSet)", "procedure Add(Field: TField)",
      "procedure CheckFieldName(const FieldName: string)", "procedure CheckFieldNames(const FieldNames: string)",
      "procedure Clear", "function FindField(const FieldName: string): TField",
      "function FieldByName(const FieldName: string): TField", "function FieldByNumber(FieldNo: Integer): TField",
      "procedure GetFieldNames(List: TStrings)", "function IndexOf(Field: TField): Integer",
      "procedure Remove(Field: TField)"}},
    {"EDatabaseError", {}, {}},
    {"Exception",
     {{"HelpContext", "Integer"}, {"Message", "string"}},
     {"constructor Create(const Msg: string)", "constructor CreateFmt(const Msg: string; const Args: array of const)",
      "constructor CreateRes(Ident: Integer)",
      "constructor CreateResFmt(Ident: Integer; const Args: array of const)",
      "constructor CreateHelp(const Msg: string; AHelpContext: Integer)",
      "constructor CreateFmtHelp(const Msg: string; const Args: array of const; AHelpContext: Integer)",
      "constructor CreateResHelp(Ident: Integer; AHelpContext: Integer)",
      "constructor CreateResFmtHelp(Ident: Integer; const Args: array of const;AHelpContext: Integer)"}},
    {"TGuidField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TVariantField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TReferenceField",
     {{"REFERENCETABLENAME", "STRING"}},
     {"constructor Create(AOwner: TComponent)", "procedure Assign(Source: TPersistent);"}},
    {"TDataSetField",
     {{"INCLUDEOBJECTFIELD", "Boolean"}, {"NESTEDDATASET", "TDATASET", 1}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TArrayField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TADTField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TGraphicField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TMemoField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TBCDField",
     {{"VALUE", "CURRENCY"}, {"MAXVALUE", "CURRENCY"}, {"MINVALUE", "CURRENCY"}, {"CURRENCY", "BOOLEAN"},
      {"PRECISION", "INTEGER"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TVarBytesField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TBytesField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TBinaryField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TTimeField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TDateField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TDateTimeField",
     {{"VALUE", "TDATETIME"}, {"DISPLAYFORMAT", "STRING"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TBooleanField",
     {{"VALUE", "BOOLEAN"}, {"DISPLAYVALUES", "STRING"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TCurrencyField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TFloatField",
     {{"VALUE", "DOUBLE"}, {"MAXVALUE", "DOUBLE"}, {"MINVALUE", "DOUBLE"}, {"CURRENCY", "BOOLEAN"},
      {"PRECISION", "INTEGER"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TAutoIncField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TWordField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TLargeintField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TSmallintField", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TIntegerField",
     {{"VALUE", "LONGINT"}, {"MAXVALUE", "LONGINT"}, {"MINVALUE", "LONGINT"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TNumericField",
     {{"DISPLAYFORMAT", "STRING"}, {"EDITFORMAT", "STRING"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TWideStringField", {{"VALUE", "WIDESTRING"}}, {"constructor Create(AOwner: TComponent)"}},
    {"TStringField",
     {{"VALUE", "STRING"}, {"FIXEDCHAR", "BOOLEAN"}, {"TRANSLITERATE", "BOOLEAN"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TFieldDefList",
     {{"FIELDDEFS", "TFIELDDEF INTEGER", 1}},
     {"Function FIELDBYNAME( const NAME : STRING) : TFIELDDEF", "Function FIND( const NAME : STRING) : TFIELDDEF"}},
    {"TIndexDefs",
     {{"ITEMS", "TINDEXDEF INTEGER"}},
     {"Constructor CREATE( ADATASET : TDATASET)", "Function ADDINDEXDEF : TINDEXDEF",
      "Function FIND( const NAME : STRING) : TINDEXDEF", "Procedure UPDATE",
      "Function FINDINDEXFORFIELDS( const FIELDS : STRING) : TINDEXDEF",
      "Function GETINDEXFORFIELDS( const FIELDS : STRING; CASEINSENSITIVE : BOOLEAN) : TINDEXDEF",
      "Procedure ADD( const NAME, FIELDS : STRING; OPTIONS : TINDEXOPTIONS)"}},
    {"TIndexDef",
     {{"CASEINSFIELDS", "STRING"}, {"DESCFIELDS", "STRING"}, {"EXPRESSION", "STRING"}, {"FIELDS", "STRING"},
      {"SOURCE", "STRING"}, {"OPTIONS", "TINDEXOPTIONS"}, {"GROUPINGLEVEL", "INTEGER"},
      {"FIELDEXPRESSION", "STRING", 1}},
     {"Constructor CREATE( OWNER : TINDEXDEFS; const NAME, FIELDS : STRING; OPTIONS : TINDEXOPTIONS)",
      "procedure Assign(ASource: TPersistent); override"}},
    {"TFieldDefs",
     {{"HIDDENFIELDS", "BOOLEAN"}, {"ITEMS", "TFIELDDEF INTEGER"}, {"PARENTDEF", "TFIELDDEF", 1}},
     {"Constructor CREATE( AOWNER : TPERSISTENT)", "Function ADDFIELDDEF : TFIELDDEF",
      "Function FIND( const NAME : STRING) : TFIELDDEF", "Procedure UPDATE",
      "Procedure ADD( const NAME : STRING; DATATYPE : TFIELDTYPE; SIZE : INTEGER; REQUIRED : BOOLEAN)"}},
    {"TFieldDef",
     {{"FIELDNO", "INTEGER"}, {"INTERNALCALCFIELD", "BOOLEAN"}, {"REQUIRED", "BOOLEAN"},
      {"ATTRIBUTES", "TFIELDATTRIBUTES"}, {"CHILDDEFS", "TFIELDDEFS"}, {"DATATYPE", "TFIELDTYPE"},
      {"PRECISION", "INTEGER"}, {"SIZE", "INTEGER"}, {"PARENTDEF", "TFIELDDEF", 1}},
     {"Function ADDCHILD : TFIELDDEF",
      "Function CREATEFIELD( OWNER : TCOMPONENT; PARENTFIELD : TOBJECTFIELD; const FIELDNAME : STRING; CREATECHILDREN : BOOLEAN) : TFIELD",
      "Function HASCHILDDEFS : BOOLEAN", "procedure Assign(Source: TPersistent); override"}},
    {"TDefCollection",
     {{"DATASET", "TDATASET", 1}, {"UPDATED", "BOOLEAN"}},
     {"Function FIND( const ANAME : STRING) : TNAMEDITEM", "Procedure GETITEMNAMES( LIST : TSTRINGS)",
      "Function INDEXOF( const ANAME : STRING) : INTEGER"}},
    {"TNamedItem", {{"NAME", "String"}}, {}},
};

// Exception objects are the engine's: the class the script named, its message and help context.
// Messages from resource identifiers have no resources to come from, so CreateRes... stay unbound.
void makeException(NativeCall &c, const QString &message, int helpContext)
{
    // For a constructor, argument 0 carries the class the script named instead of an object, as a
    // pointer stored in an integer. This lets one function serve Exception and the classes derived
    // from it: the new object takes its class key from there and falls back to EXCEPTION when
    // there is no class.
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    auto *e = new pascal::ScriptException(cls ? cls->key : QByteArrayLiteral("EXCEPTION"), message);
    e->setProperty("HelpContext", helpContext);
    // The script owns the object, since creating an exception does not raise it; one that is made
    // and then not raised has to be released by the script.
    putObject(c.result(), e, true);
}
// Both numbers are argument positions, not values: format is where the format string stands and
// args where the open array stands. For CreateFmt they are 1 and 2, so CreateFmt('%d', [3]) reads
// '%d' from argument 1 and one value from argument 2.
QString formatted(NativeCall &c, int format, int args)
{
    std::vector<FormatArg> values;
    for (const QVariant &v : constArray(c, args)) {
        FormatArg a;
        // The kind follows the type the value arrived with, not the format string. The 3 in the
        // example above gets kind Integer with i = 3, whether it came as a 32-bit or a 64-bit
        // number; both are widened to one field.
        switch (v.typeId()) {
        case QMetaType::Bool: a.kind = FormatArg::Boolean; a.i = v.toBool(); break;
        case QMetaType::Int:
        case QMetaType::LongLong: a.kind = FormatArg::Integer; a.i = v.toLongLong(); break;
        case QMetaType::Double: a.kind = FormatArg::Float; a.f = v.toDouble(); break;
        // Text is turned into bytes of the system's encoding because the formatter works on bytes,
        // as the format string does. The finished text is decoded once at the end, so both have to
        // use the same encoding.
        case QMetaType::QString: a.kind = FormatArg::Text; a.text = text::toAnsi(v.toString()); break;
        // A value of another type keeps the default FormatArg, and it is still added below.
        // Leaving it out would move the arguments after it forward by one, and each would then
        // meet the wrong place in the format string.
        default: break;
        }
        values.push_back(std::move(a));
    }
    return text::fromAnsi(formatText(pascal::toBytes(c.arg(format)), values));
}
void exceptionCreate(NativeCall &c) { makeException(c, toQString(c.arg(1)), 0); }
void exceptionCreateFmt(NativeCall &c) { makeException(c, formatted(c, 1, 2), 0); }
void exceptionCreateHelp(NativeCall &c) { makeException(c, toQString(c.arg(1)), int(c.arg(2).i)); }
// The help context follows the open array, so it is argument 3 here, but argument 2 in
// exceptionCreateHelp, which has no array. The resource versions differ in the same way.
void exceptionCreateFmtHelp(NativeCall &c) { makeException(c, formatted(c, 1, 2), int(c.arg(3).i)); }
// The program carries no string resources: an exception made from one says which it was.
QString resourceText(NativeCall &c) { return QStringLiteral("字符串资源 %1 不存在（本程序不带字符串资源）").arg(c.arg(1).i); }
// Bound to both CreateRes and CreateResFmt: the message names the resource number from argument 1,
// and format arguments would have no text to go into, so they are not read.
void exceptionCreateRes(NativeCall &c) { makeException(c, resourceText(c), 0); }
void exceptionCreateResHelp(NativeCall &c) { makeException(c, resourceText(c), int(c.arg(2).i)); }
// Differs from exceptionCreateResHelp only in where the help context stands: argument 2 is the
// unread open array, which pushes it to argument 3.
void exceptionCreateResFmtHelp(NativeCall &c) { makeException(c, resourceText(c), int(c.arg(3).i)); }

// SQLite and PostgreSQL give no object, array, nested-table or reference columns: no object field
// or nested dataset exists, so no field has a parent field, no dataset stands for a dataset field
// and no field definition has children (ChildDefs is always an empty list).
constexpr char kNoObjectFields[] = "本系统的数据库没有对象、数组、嵌套表和引用字段";
void fieldNoParent(NativeCall &c)
{
    // The result of self is not used. The call stays so that a receiver that is not a TField is
    // treated just as it is by the other TField members, instead of quietly reading as nil.
    self<TField>(c);
    putObject(c.result(), nullptr);
}
// Only nil can be given: no object field exists to be a parent.
void fieldSetNoParent(NativeCall &c) { self<TField>(c); }
// Serves PARENTDEF for both TFieldDefs and TFieldDef. That is why it uses selfOf, which asks for
// no particular class, where fieldNoParent can name TField.
void defNoParent(NativeCall &c)
{
    selfOf(c);
    putObject(c.result(), nullptr);
}
// Makes the list on first use and finds it again by object name among the definition's direct
// children, so repeated reads of ChildDefs give the script the same object. No field is needed in
// TFieldDef for it.
TFieldDefs *childDefsOf(TFieldDef *def)
{
    const QString name = QStringLiteral("_qiv_childDefs");
    if (auto *defs = def->findChild<TFieldDefs *>(name, Qt::FindDirectChildrenOnly))
        return defs;
    auto *defs = new TFieldDefs(nullptr);
    // The definition becomes the parent, so the list is deleted with it and the script must not
    // own it. The name set on the next line is what the lookup above searches for; without it each
    // read would add another list.
    defs->setParent(def);
    defs->setObjectName(name);
    return defs;
}
void defChildDefs(NativeCall &c) { putObject(c.result(), childDefsOf(self<TFieldDef>(c))); }
void defSetChildDefs(NativeCall &c)
{
    auto *given = take<TFieldDefs *>(c, c.arg(1));
    // Nil and an empty list are accepted, because both describe the state ChildDefs already has. A
    // list with even one definition is refused before anything changes. The given list is not
    // stored: ChildDefs goes on returning the definition's own one.
    if (given && given->Count() > 0)
        throw Exception(QString::fromUtf8(kNoObjectFields) + QStringLiteral("，字段定义不能有子定义"));
    childDefsOf(self<TFieldDef>(c));
}

// TCollection and TCollectionItem serve every collection of the program through one adapter.
CollectionRef collectionSelf(NativeCall &c) { return CollectionRef::of(selfOf(c)); }
// Narrows a script number to int. The collection functions pass it on as it comes, so it is for
// the adapter to deal with an index that is out of range.
int intArg(NativeCall &c, int i) { return int(c.arg(i).i); }
void collectionCount(NativeCall &c) { c.result().i = collectionSelf(c).count(); }
void collectionItems(NativeCall &c) { putObject(c.result(), collectionSelf(c).item(intArg(c, 1))); }
// Follows the order for indexed writes, value first and index second, while collectionItems above
// reads its index from argument 1.
void collectionSetItems(NativeCall &c) { collectionSelf(c).assignItem(intArg(c, 2), toQObject(c.arg(1))); }
void collectionAdd(NativeCall &c) { putObject(c.result(), collectionSelf(c).add()); }
void collectionInsert(NativeCall &c) { putObject(c.result(), collectionSelf(c).insert(intArg(c, 1))); }
void collectionDelete(NativeCall &c) { collectionSelf(c).remove(intArg(c, 1)); }
void collectionClear(NativeCall &c) { collectionSelf(c).clear(); }
void collectionAssign(NativeCall &c) { collectionSelf(c).assign(toQObject(c.arg(1))); }
void collectionBeginUpdate(NativeCall &c) { collectionSelf(c).beginUpdate(); }
void collectionEndUpdate(NativeCall &c) { collectionSelf(c).endUpdate(); }
void collectionFindItemID(NativeCall &c) { putObject(c.result(), collectionSelf(c).findItemId(intArg(c, 1))); }
void collectionNamePath(NativeCall &c) { putString(c.result(), collectionSelf(c).namePath()); }
void collectionOwner(NativeCall &c) { putObject(c.result(), collectionSelf(c).owner()); }

// An item is asked for its collection through ofItem, whereas collectionSelf uses of; the two must
// not be swapped, as one starts from a member and the other from the collection itself.
void itemCollection(NativeCall &c) { putObject(c.result(), CollectionRef::ofItem(selfOf(c)).object()); }
// An item stays in the collection that made it: naming that one again changes nothing.
void itemSetCollection(NativeCall &c)
{
    QObject *item = selfOf(c);
    // The comparison is by identity, so another collection with equal contents is refused as well.
    // Nil is refused too, unless the item has no collection: setting Collection to nil does not
    // take an item out.
    if (toQObject(c.arg(1)) != CollectionRef::ofItem(item).object())
        throw EListError(QStringLiteral("集合项目不能移到另一个集合"));
}
void itemIndex(NativeCall &c)
{
    QObject *item = selfOf(c);
    c.result().i = CollectionRef::ofItem(item).indexOf(item);
}
void itemSetIndex(NativeCall &c)
{
    QObject *item = selfOf(c);
    const CollectionRef collection = CollectionRef::ofItem(item);
    // The current position is looked up first because move takes a from and a to index. Setting
    // Index to 0 on the item at position 2 calls move(2, 0), and the positions of the items in
    // between may change with it.
    collection.move(collection.indexOf(item), intArg(c, 1));
}
void itemDisplayName(NativeCall &c) { putString(c.result(), CollectionRef::displayName(selfOf(c))); }
void itemSetDisplayName(NativeCall &c) { CollectionRef::setDisplayName(selfOf(c), toQString(c.arg(1))); }
void itemID(NativeCall &c)
{
    QObject *item = selfOf(c);
    // The ID comes from the collection and is a separate thing from the index above: FindItemID
    // takes this number, Items takes the index.
    c.result().i = CollectionRef::ofItem(item).idOf(item);
}
void itemNamePath(NativeCall &c)
{
    QObject *item = selfOf(c);
    const CollectionRef collection = CollectionRef::ofItem(item);
    // Joins the collection's path and the item's position. For a path of Params and an item at
    // index 2 this gives Params[2]. Because the position is part of it, the text is out of date
    // once the item moves.
    putString(c.result(), QStringLiteral("%1[%2]").arg(collection.namePath()).arg(collection.indexOf(item)));
}
// The definitions are the named items: their Name is a published property.
void namedItemName(NativeCall &c) { putString(c.result(), selfOf(c)->property("Name").toString()); }
void namedItemSetName(NativeCall &c)
{
    QObject *item = selfOf(c);
    // SetProperty returns false when the object has no declared property of that name, which is
    // how an object that is not a named item shows itself here. Qt would then keep the value as a
    // dynamic property, so the result has to be tested.
    if (!item->setProperty("Name", toQString(c.arg(1))))
        badTypecast();
}
// Create(Collection) makes the collection's own kind of item, held by the collection.
void itemCreate(NativeCall &c) { putObject(c.result(), CollectionRef::of(toQObject(c.arg(1))).add()); }

// The names a member gives go into the script's string list; the objects into its TList.
template <class C, void (C::*Names)(QStringList &) const>
void namesInto(NativeCall &c)
{
    // The names are gathered in a local list first because the native method fills a QStringList,
    // not a TStrings. They are handed over in one call, so the script's list sees one change
    // instead of one per name.
    QStringList names;
    (self<C>(c)->*Names)(names);
    if (auto *strings = take<TStrings *>(c, c.arg(1)))
        strings->setStringList(names);
}
template <class T>
void objectsInto(NativeCall &c, const QList<T *> &objects)
{
    auto *list = take<TList *>(c, c.arg(1));
    // A nil list is an error here, while namesInto lets nil pass without doing anything. The
    // objects are only appended: a list that holds 2 entries and receives 3 ends with 5, unless
    // the caller empties it first as dsGetDetailDataSets does.
    if (!list)
        throw EListError(QStringLiteral("列表为空"));
    for (T *object : objects)
        appendObject(list, object);
}
void dsGetDetailDataSets(NativeCall &c)
{
    // The details are collected before the script's list is cleared, so a failure while collecting
    // leaves that list as it was.
    QList<TDataSet *> details;
    self<TDataSet>(c)->GetDetailDataSets(details);
    auto *list = take<TList *>(c, c.arg(1));
    // Tested only so that Clear is not called on nil. The error for a nil list is raised by
    // objectsInto below, which keeps one message for these functions.
    if (list)
        list->Clear();
    objectsInto(c, details);
}
// The list is argument 1 and the field names argument 2, so the objects are looked up before the
// list is checked. What the list already holds is kept, unlike with GetDetailDataSets.
void dsGetFieldList(NativeCall &c) { objectsInto(c, self<TDataSet>(c)->GetFieldList(toQString(c.arg(2)))); }
void paramsGetParamList(NativeCall &c) { objectsInto(c, self<TParams>(c)->GetParamList(toQString(c.arg(2)))); }

// The record as GetCurrentRecord lays it out: its size, and its bytes as the active buffer
// (empty while the dataset has no record).
void dsRecordSize(NativeCall &c) { c.result().i = recordData(self<TDataSet>(c)).size(); }
void dsActiveBuffer(NativeCall &c)
{
    auto *ds = self<TDataSet>(c);
    // Active is tested first, so a closed dataset is not asked whether it is empty. Without the
    // two tests, recordData would be asked for a record when there is no current one.
    const QByteArray bytes = ds->Active() && !ds->IsEmpty() ? recordData(ds) : QByteArray();
    pascal::release(c.result().r);
    c.result().r = pascal::newStr(bytes);
}
// Translate gives the length of what it copied.
void dsTranslate(NativeCall &c)
{
    translate(c);
    // Counted on argument 1, the source text, and written after translate has run, so this is the
    // value the script receives. For a source of 5 bytes the result is 5.
    c.result().i = rtl::pchar(c.arg(1)).size();
}
void dsCreateBlobStream(NativeCall &c)
{
    // Called only to check the receiver. The stream is built from the field alone, so the dataset
    // is not needed beyond this line.
    self<TDataSet>(c);
    auto *field = take<TBlobField *>(c, c.arg(1));
    if (!field)
        throw EDatabaseError(QStringLiteral("只有备注或图像字段才能作为大字段流打开"));
    // The script owns the stream and has to free it. The mode is cast from its ordinal, so the
    // order of the native TBlobStreamMode has to agree with the one scripts use.
    putObject(c.result(), new TBlobStream(field, TBlobStreamMode(c.arg(2).i)), true);
}

// OnGetText takes back the text the script made.
struct GetTextHandler {
    ScriptHandler handler;
    void operator()(TField *Sender, QString &Text, bool DisplayText) const
    {
        // Text sits at index 1, the only entry read back. DisplayText is passed for information,
        // and a change the script makes to it is dropped. Text enters with its present value, so a
        // handler that does not assign it leaves the text as it was.
        QVariantList values{QVariant::fromValue<QObject *>(Sender), Text, DisplayText};
        handler.run(values);
        Text = values.value(1).toString();
    }
};
// The offset is worked out by fieldOffset from the record layout helpers instead of being read
// from the field, so it belongs to the layout GetCurrentRecord produces.
void fieldRecordOffset(NativeCall &c) { c.result().i = fieldOffset(self<TField>(c)); }
// A field is always placed in its dataset, as a component is in its parent.
void fieldParentComponent(NativeCall &c) { putObject(c.result(), self<TField>(c)->DataSet()); }
void fieldHasParent(NativeCall &c)
{
    self<TField>(c);
    c.result().i = 1;
}

// A dataset's designer belongs to the dataset.
void designerCreate(NativeCall &c)
{
    // Leaves out the ownership argument that the other constructors pass as true, so the script is
    // not told to own the designer; two owners would each try to delete it.
    putObject(c.result(), new TDataSetDesigner(take<TDataSet *>(c, c.arg(1))));
}

// TFlatList: TFieldList.Create(DataSet) lists the fields, TFieldDefList.Create(DataSet) the
// definitions; the script owns what it made.
void flatListCreate(NativeCall &c)
{
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    auto *ds = take<TDataSet *>(c, c.arg(1));
    // One native class stands behind TFlatList, TFieldList and TFieldDefList, so the class the
    // script named has to settle what is listed. The key is compared in capitals. Anything other
    // than TFIELDDEFLIST, including no class at all, gives a list of fields.
    const bool defs = cls && cls->key == "TFIELDDEFLIST";
    putObject(c.result(), new FlatList(ds, defs ? FlatList::FieldDefs : FlatList::Fields), true);
}
void flatListDataSet(NativeCall &c) { putObject(c.result(), self<FlatList>(c)->DataSet()); }
void flatListUpdate(NativeCall &c) { self<FlatList>(c)->Update(); }
void flatListFind(NativeCall &c) { putObject(c.result(), self<FlatList>(c)->Find(toQString(c.arg(1)))); }
void flatListByName(NativeCall &c) { putObject(c.result(), self<FlatList>(c)->ByName(toQString(c.arg(1)))); }
void flatListItem(NativeCall &c)
{
    auto *list = self<FlatList>(c);
    // Kept in 64 bits until the range is checked. Narrowed first, an index of 4294967296 would
    // become 0 and return the first entry instead of failing. For a list of 3, the indexes 0 to 2
    // pass.
    const qint64 i = c.arg(1).i;
    if (i < 0 || i >= list->Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    putObject(c.result(), list->Objects(int(i)));
}
// Unlike flatListCreate, this hands over a list obtained from fieldListOf and does not mark it as
// the script's, so a script must not free what it reads from FieldList.
void dsFieldList(NativeCall &c) { putObject(c.result(), FlatList::fieldListOf(self<TDataSet>(c))); }

// TDefCollection: the field and the index definitions.
template <class F>
auto onDefs(NativeCall &c, F f)
{
    // Calls f with the receiver as its real type, because the field and the index definitions
    // share method names but are treated here as having no common base. F is compiled for both
    // types, and both calls must return the same type, or the deduced return type does not match.
    QObject *o = selfOf(c);
    if (auto *fields = qobject_cast<TFieldDefs *>(o))
        return f(fields);
    if (auto *indexes = qobject_cast<TIndexDefs *>(o))
        return f(indexes);
    // Reached when the receiver is neither kind. There is no return after it, so badTypecast must
    // not come back; changed into one that returns, it would leave callers with an undefined
    // value.
    badTypecast();
}
// The lambda states its return type so that both kinds of definitions yield a plain QObject
// pointer, which is what putObject takes.
void defsDataSet(NativeCall &c) { putObject(c.result(), onDefs(c, [](auto *d) -> QObject * { return d->DataSet(); })); }
void defsUpdated(NativeCall &c) { c.result().i = onDefs(c, [](auto *d) { return d->Updated(); }); }
// Index definitions are read from the table each time they are asked for, so they are never out
// of date and keep no mark.
void defsSetUpdated(NativeCall &c)
{
    // Uses its own cast instead of onDefs because the two kinds differ here: only field
    // definitions have a mark to set. A receiver of another type passes without an error, while
    // reading Updated from it ends in badTypecast.
    if (auto *fields = qobject_cast<TFieldDefs *>(selfOf(c)))
        fields->SetUpdated(c.arg(1).i != 0);
}
void defsFind(NativeCall &c)
{
    const QString name = toQString(c.arg(1));
    // Unlike the definitions' own Find, an unknown name gives nil here.
    QObject *found = onDefs(c, [&](auto *d) -> QObject * {
        // Looks the name up by position first, since a negative index is a plain answer that can
        // become nil. The return type has to be written out: nullptr and the item pointer would
        // otherwise not deduce to one type.
        const int i = d->IndexOf(name);
        return i < 0 ? nullptr : d->Items(i);
    });
    putObject(c.result(), found);
}
void defsIndexOf(NativeCall &c)
{
    const QString name = toQString(c.arg(1));
    c.result().i = onDefs(c, [&](auto *d) { return d->IndexOf(name); });
}
void defsItemNames(NativeCall &c)
{
    QStringList names;
    // The lambda returns nothing, which onDefs allows, and fills the local list by reference. As
    // in namesInto, a nil string list is passed over without an error.
    onDefs(c, [&](auto *d) { d->GetItemNames(names); });
    if (auto *strings = take<TStrings *>(c, c.arg(1)))
        strings->setStringList(names);
}

// Expands to one table entry with its trailing comma, so a row of them can stand in an initializer
// list with nothing between. The name serves both as text for the script and as the TDataSet
// member, so a misspelt event fails to compile.
#define QIV_NOTIFY_EVENT(name) \
    {BindKind::EventProperty, #name, {readEvent<&TDataSet::name>, nullptr}, {writeEvent<&TDataSet::name>, nullptr}},
#define QIV_ERROR_EVENT(name) \
    {BindKind::EventProperty, #name, {readErrorEvent<&TDataSet::name>, nullptr}, {writeErrorEvent<&TDataSet::name>, nullptr}},
// The name only supplies the script's text here: reader and writer are fixed to OnFilterRecord. A
// second filter event would need functions of its own.
#define QIV_FILTER_EVENT(name) {BindKind::EventProperty, #name, {readFilterEvent, nullptr}, {writeFilterEvent, nullptr}},
// Chooses the entry by pasting the kind into a macro name. QIV_EVENT(AfterOpen, Notify) becomes
// QIV_Notify_EVENT(AfterOpen), which the alias below turns into QIV_NOTIFY_EVENT(AfterOpen).
// QIV_DATASET_EVENTS applies it to its list of events, so the kinds used there have to be among
// those with an alias.
#define QIV_EVENT(name, kind) QIV_##kind##_EVENT(name)
// The aliases are needed because pasting keeps the letter case of the kind. A new kind of event
// needs an alias here as well as its entry macro.
#define QIV_Notify_EVENT QIV_NOTIFY_EVENT
#define QIV_Error_EVENT QIV_ERROR_EVENT
#define QIV_Filter_EVENT QIV_FILTER_EVENT

// What runs behind the declarations: per class the script's name, the native meta-object and the
// members with their readers and writers. Null stands where no single native class exists, either
// because a helper finds the real type or because the member is refused with kNoObjectFields.
// Typed VALUE properties reuse the TField accessors, so TFloatField's goes through AsFloat. The
// extra parentheses around some template arguments keep their comma from splitting a macro
// argument. Indexed setters use callIndexFirst where the native method wants the index before the
// value.
const ClassBindings kBindings[] = {
    {"TField",
     &TField::staticMetaObject,
     {QIV_HELPERS("PARENTFIELD", fieldNoParent, fieldSetNoParent), QIV_PROP("ASBOOLEAN", &TField::AsBoolean, &TField::SetAsBoolean),
      QIV_PROP("ASCURRENCY", &TField::AsCurrency, &TField::SetAsCurrency),
      QIV_PROP("ASDATETIME", &TField::AsDateTime, &TField::SetAsDateTime),
      QIV_PROP("ASFLOAT", &TField::AsFloat, &TField::SetAsFloat),
      QIV_PROP("ASINTEGER", &TField::AsInteger, &TField::SetAsInteger),
      QIV_PROP("ASSTRING", &TField::AsString, &TField::SetAsString),
      QIV_PROP("ASVARIANT", &TField::AsVariant, &TField::SetAsVariant),
      QIV_PROP("CALCULATED", &TField::Calculated, &TField::SetCalculated),
      QIV_PROP("DATASET", &TField::DataSet, &TField::SetDataSet),
      QIV_PROP("EDITMASK", &TField::EditMask, &TField::SetEditMask),
      QIV_PROP("ATTRIBUTESET", &TField::AttributeSet, &TField::SetAttributeSet),
      QIV_HELPERS("VALIDCHARS", fieldValidChars, setFieldValidChars),
      QIV_READ("LookupList", &TField::LookupList),
      QIV_PROP("LOOKUP", &TField::Lookup, &TField::SetLookup),
      {BindKind::Property, "NEWVALUE", {fieldBufferValue<binding::AltBuffer::New, &TField::NewValue>, nullptr}, {call<&TField::SetNewValue>, nullptr}},
      QIV_PROP("SIZE", &TField::Size, &TField::SetSize),
      QIV_PROP("TEXT", &TField::Text, &TField::SetText),
      QIV_PROP("VALUE", &TField::Value, &TField::SetValue),
      QIV_READ("CanModify", &TField::CanModify),
      QIV_HELPERS("CurValue", (fieldBufferValue<binding::AltBuffer::Cur, &TField::CurValue>), {}),
      QIV_READ("DataSize", &TField::DataSize),
      QIV_READ("DataType", &TField::DataType),
      QIV_READ("DisplayName", &TField::DisplayName),
      QIV_READ("DisplayText", &TField::DisplayText),
      QIV_READ("EditMaskPtr", &TField::EditMask),
      QIV_READ("FieldNo", &TField::FieldNo),
      QIV_READ("FullName", &TField::FullName),
      QIV_READ("IsIndexField", &TField::IsIndexField),
      QIV_READ("IsNull", &TField::IsNull),
      QIV_HELPERS("OldValue", (fieldBufferValue<binding::AltBuffer::Old, &TField::OldValue>), {}),
      QIV_METHOD("Assign", &TField::Assign),
      QIV_METHOD("Clear", &TField::Clear),
      QIV_CREATE(TField),
      QIV_METHOD("FocusControl", &TField::FocusControl),
      QIV_VIRTUAL("IsBlob", &TField::IsBlob),
      {BindKind::VirtualMethod, "IsValidChar", {fieldIsValidChar, nullptr}},
      QIV_METHOD("RefreshLookupList", &TField::RefreshLookupList),
      QIV_READ("HASCONSTRAINTS", &TField::HasConstraints),
      QIV_HELPERS("OFFSET", fieldRecordOffset, {}),
      QIV_TYPED_EVENT("ONGETTEXT", GetTextHandler, &TField::OnGetText),
      QIV_BIND(Method, "GetParentComponent", fieldParentComponent),
      QIV_BIND(Method, "HasParent", fieldHasParent),
      QIV_VIRTUAL("SetFieldType", &TField::SetFieldType),
      QIV_BIND(Method, "Validate", fieldValidate)}},
    {"TDataSource",
     &TDataSource::staticMetaObject,
     {QIV_READ("STATE", &TDataSource::State), QIV_CREATE(TDataSource), QIV_METHOD("Edit", &TDataSource::Edit),
      QIV_METHOD("IsLinkedTo", &TDataSource::IsLinkedTo),
      QIV_EVENT_OF("ONDATACHANGE", &TDataSource::OnDataChange), QIV_EVENT_OF("ONSTATECHANGE", &TDataSource::OnStateChange),
      QIV_EVENT_OF("ONUPDATEDATA", &TDataSource::OnUpdateData)}},
    {"TDataset",
     &TDataSet::staticMetaObject,
     {QIV_KEPT_OBJECT("DATASETFIELD"), QIV_KEPT("OBJECTVIEW"), QIV_KEPT("SPARSEARRAYS"), QIV_PROP("ACTIVE", &TDataSet::Active, &TDataSet::SetActive),
      QIV_PROP("AUTOCALCFIELDS", &TDataSet::AutoCalcFields, &TDataSet::SetAutoCalcFields),
      QIV_PROP("BLOCKREADSIZE", &TDataSet::BlockReadSize, &TDataSet::SetBlockReadSize),
      QIV_PROP("BOOKMARK", &TDataSet::Bookmark, &TDataSet::SetBookmark),
      {BindKind::Property, "FIELDVALUES", {call<&TDataSet::FieldValues>, nullptr},
       {callIndexFirst<&TDataSet::SetFieldValues>, nullptr}},
      QIV_PROP("FILTER", &TDataSet::Filter, &TDataSet::SetFilter),
      QIV_PROP("FILTERED", &TDataSet::Filtered, &TDataSet::SetFiltered),
      QIV_PROP("FILTEROPTIONS", &TDataSet::FilterOptions, &TDataSet::SetFilterOptions),
      QIV_PROP("RECNO", &TDataSet::RecNo, &TDataSet::SetRecNo),
      QIV_READ("BOF", &TDataSet::Bof),
      QIV_READ("CANMODIFY", &TDataSet::CanModify),
      QIV_READ("DATASOURCE", &TDataSet::DataSource),
      QIV_READ("DEFAULTFIELDS", &TDataSet::DefaultFields),
      QIV_READ("EOF", &TDataSet::Eof),
      QIV_READ("FIELDCOUNT", &TDataSet::FieldCount),
      QIV_READ("FIELDS", &TDataSet::Fields),
      QIV_READ("FOUND", &TDataSet::Found),
      QIV_READ("MODIFIED", &TDataSet::Modified),
      QIV_READ("RECORDCOUNT", &TDataSet::RecordCount),
      QIV_READ("STATE", &TDataSet::State),
      QIV_DATASET_EVENTS(QIV_EVENT)
      QIV_METHOD("Append", &TDataSet::Append),
      {BindKind::Method, "AppendRecord", {dsAppendRecord, nullptr}},
      QIV_VIRTUAL("Cancel", &TDataSet::Cancel),
      QIV_METHOD("CheckBrowseMode", &TDataSet::CheckBrowseMode),
      QIV_METHOD("ClearFields", &TDataSet::ClearFields),
      QIV_METHOD("Close", &TDataSet::Close),
      QIV_METHOD("ControlsDisabled", &TDataSet::ControlsDisabled),
      QIV_METHOD("CursorPosChanged", &TDataSet::CursorPosChanged),
      QIV_METHOD("Delete", &TDataSet::Delete),
      QIV_METHOD("DisableControls", &TDataSet::DisableControls),
      QIV_METHOD("Edit", &TDataSet::Edit),
      QIV_METHOD("EnableControls", &TDataSet::EnableControls),
      QIV_METHOD("FieldByName", &TDataSet::FieldByName),
      QIV_METHOD("FindField", &TDataSet::FindField),
      QIV_METHOD("FindFirst", &TDataSet::FindFirst),
      QIV_METHOD("FindLast", &TDataSet::FindLast),
      QIV_METHOD("FindNext", &TDataSet::FindNext),
      QIV_METHOD("FindPrior", &TDataSet::FindPrior),
      QIV_BIND(Method, "GetFieldList", dsGetFieldList),
      QIV_HELPERS("RECORDSIZE", dsRecordSize, {}),
      QIV_HELPERS("FIELDLIST", dsFieldList, {}),
      QIV_READ("AGGFIELDS", &TDataSet::AggFields),
      QIV_READ("DESIGNER", &TDataSet::Designer),
      QIV_CREATE(PlainDataSet),
      QIV_BIND(Method, "GetDetailDataSets", dsGetDetailDataSets),
      QIV_BIND(VirtualMethod, "GetDetailLinkFields", detailLinkFields),
      QIV_BIND(Method, "ActiveBuffer", dsActiveBuffer),
      QIV_BIND(VirtualMethod, "CreateBlobStream", dsCreateBlobStream),
      QIV_BIND(VirtualMethod, "GetFieldData", getFieldData),
      QIV_BIND(VirtualMethod, "GetBlobFieldData", getBlobFieldData),
      QIV_BIND(VirtualMethod, "GetCurrentRecord", getCurrentRecord),
      QIV_BIND(VirtualMethod, "Translate", dsTranslate),
      QIV_BIND(Method, "GetFieldNames", (namesInto<TDataSet, &TDataSet::GetFieldNames>)),
      QIV_METHOD("First", &TDataSet::First),
      QIV_METHOD("Insert", &TDataSet::Insert),
      {BindKind::Method, "InsertRecord", {dsInsertRecord, nullptr}},
      QIV_METHOD("IsEmpty", &TDataSet::IsEmpty),
      QIV_METHOD("IsLinkedTo", &TDataSet::IsLinkedTo),
      QIV_VIRTUAL("IsSequenced", &TDataSet::IsSequenced),
      QIV_METHOD("Last", &TDataSet::Last),
      QIV_VIRTUAL("Locate", &TDataSet::Locate),
      QIV_VIRTUAL("Lookup", &TDataSet::Lookup),
      QIV_METHOD("MoveBy", &TDataSet::MoveBy),
      QIV_METHOD("Next", &TDataSet::Next),
      QIV_METHOD("Open", &TDataSet::Open),
      QIV_VIRTUAL("Post", &TDataSet::Post),
      QIV_METHOD("Prior", &TDataSet::Prior),
      QIV_METHOD("Refresh", &TDataSet::Refresh),
      QIV_VIRTUAL("Resync", &TDataSet::Resync),
      {BindKind::Method, "SetFields", {dsSetFields, nullptr}},
      QIV_METHOD("UpdateCursorPos", &TDataSet::UpdateCursorPos),
      QIV_METHOD("UpdateRecord", &TDataSet::UpdateRecord),
      QIV_VIRTUAL("UpdateStatus", &TDataSet::UpdateStatus)}},
    {"TParam",
     &TParam::staticMetaObject,
     {QIV_PROP("ASBCD", &TParam::AsBCD, &TParam::SetAsBCD),
      {BindKind::Property, "ASBLOB", {paramBlob, nullptr}, {setParamBlob, nullptr}},
      QIV_PROP("ASBOOLEAN", &TParam::AsBoolean, &TParam::SetAsBoolean),
      QIV_PROP("ASCURRENCY", &TParam::AsCurrency, &TParam::SetAsCurrency),
      QIV_PROP("ASDATE", &TParam::AsDate, &TParam::SetAsDate),
      QIV_PROP("ASDATETIME", &TParam::AsDateTime, &TParam::SetAsDateTime),
      QIV_PROP("ASFLOAT", &TParam::AsFloat, &TParam::SetAsFloat),
      QIV_PROP("ASINTEGER", &TParam::AsInteger, &TParam::SetAsInteger),
      QIV_PROP("ASSMALLINT", &TParam::AsSmallInt, &TParam::SetAsSmallInt),
      QIV_PROP("ASMEMO", &TParam::AsMemo, &TParam::SetAsMemo),
      QIV_PROP("ASSTRING", &TParam::AsString, &TParam::SetAsString),
      QIV_PROP("ASTIME", &TParam::AsTime, &TParam::SetAsTime),
      QIV_PROP("ASWORD", &TParam::AsWord, &TParam::SetAsWord),
      QIV_PROP("BOUND", &TParam::Bound, &TParam::SetBound),
      QIV_PROP("NATIVESTR", &TParam::NativeStr, &TParam::SetNativeStr),
      QIV_PROP("TEXT", &TParam::Text, &TParam::SetText),
      QIV_READ("IsNull", &TParam::IsNull),
      QIV_METHOD("Assign", &TParam::Assign),
      QIV_METHOD("AssignField", &TParam::AssignField),
      QIV_METHOD("AssignFieldValue", &TParam::AssignFieldValue),
      QIV_METHOD("Clear", &TParam::Clear),
      {BindKind::Constructor, "Create", {paramCreate, nullptr}},
      QIV_BIND(Method, "GetData", paramGetData),
      QIV_BIND(Method, "GetDataSize", paramGetDataSize),
      QIV_BIND(Method, "SetBlobData", paramSetBlobData),
      QIV_BIND(Method, "SetData", paramSetData)}},
    {"TParams",
     &TParams::staticMetaObject,
     {{BindKind::Property, "ITEMS", {call<&TParams::Items>, nullptr}, {setParamsItem, nullptr}},
      {BindKind::Property, "PARAMVALUES", {call<&TParams::ParamValues>, nullptr},
       {callIndexFirst<&TParams::SetParamValues>, nullptr}},
      QIV_METHOD("AddParam", &TParams::AddParam),
      QIV_METHOD("AssignValues", &TParams::AssignValues),
      {BindKind::Constructor, "Create", {paramsCreate, nullptr}},
      QIV_METHOD("CreateParam", &TParams::CreateParam),
      QIV_METHOD("FindParam", &TParams::FindParam),
      QIV_BIND(Method, "GetParamList", paramsGetParamList),
      QIV_METHOD("IsEqual", &TParams::IsEqual),
      QIV_METHOD("ParamByName", &TParams::ParamByName),
      QIV_METHOD("ParseSQL", &TParams::ParseSQL),
      QIV_METHOD("RemoveParam", &TParams::RemoveParam)}},
    // Collection items have no common native class either: the adapter finds each one's collection.
    {"TCollectionItem",
     nullptr,
     {QIV_HELPERS("COLLECTION", itemCollection, itemSetCollection), QIV_HELPERS("INDEX", itemIndex, itemSetIndex),
      QIV_HELPERS("DISPLAYNAME", itemDisplayName, itemSetDisplayName), QIV_HELPERS("ID", itemID, {}),
      QIV_BIND(VirtualConstructor, "Create", itemCreate), QIV_BIND(Method, "GetNamePath", itemNamePath)}},
    // Collections have no common native class: the adapter serves each of the program's.
    {"TCollection",
     nullptr,
     {QIV_HELPERS("ITEMS", collectionItems, collectionSetItems), QIV_HELPERS("COUNT", collectionCount, {}),
      QIV_BIND(Method, "Add", collectionAdd), QIV_BIND(Method, "Assign", collectionAssign),
      QIV_BIND(Method, "BeginUpdate", collectionBeginUpdate), QIV_BIND(Method, "Clear", collectionClear),
      QIV_BIND(Method, "Delete", collectionDelete), QIV_BIND(Method, "EndUpdate", collectionEndUpdate),
      QIV_BIND(Method, "FindItemID", collectionFindItemID), QIV_BIND(Method, "GetNamePath", collectionNamePath),
      QIV_BIND(Method, "Insert", collectionInsert), QIV_BIND(Method, "Owner", collectionOwner)}},
    // Object fields have no native class here: none can be made.
    {"TObjectField",
     nullptr,
     {QIV_REFUSED_CREATE("CREATE", kNoObjectFields), QIV_REFUSED_PROPERTY("OBJECTTYPE", kNoObjectFields),
      QIV_REFUSED_PROPERTY("FIELDVALUES", kNoObjectFields), QIV_REFUSED_PROPERTY("FIELDCOUNT", kNoObjectFields),
      QIV_REFUSED_PROPERTY("FIELDS", kNoObjectFields), QIV_REFUSED_PROPERTY("UNNAMED", kNoObjectFields)}},
    {"TDataSetDesigner",
     &TDataSetDesigner::staticMetaObject,
     {QIV_BIND(Constructor, "Create", designerCreate), QIV_READ("DataSet", &TDataSetDesigner::DataSet),
      QIV_METHOD("BeginDesign", &TDataSetDesigner::BeginDesign), QIV_METHOD("EndDesign", &TDataSetDesigner::EndDesign),
      QIV_VIRTUAL("DataEvent", &TDataSetDesigner::DataEvent)}},
    {"TFlatList",
     &FlatList::staticMetaObject,
     {QIV_BIND(Constructor, "Create", flatListCreate), QIV_HELPERS("DataSet", flatListDataSet, {}),
      QIV_BIND(Method, "Update", flatListUpdate)}},
    {"TFieldList",
     &FlatList::staticMetaObject,
     {QIV_HELPERS("Fields", flatListItem, {}), QIV_BIND(Method, "FieldByName", flatListByName),
      QIV_BIND(Method, "Find", flatListFind)}},
    {"TFields",
     &TFields::staticMetaObject,
     {QIV_READ("Count", &TFields::Count),
      QIV_READ("DataSet", &TFields::DataSet),
      {BindKind::Property, "Fields", {call<&TFields::Fields>, nullptr}, {setFieldsItem, nullptr}},
      {BindKind::Constructor, "Create", {fieldsCreate, nullptr}},
      QIV_METHOD("Add", &TFields::Add),
      QIV_METHOD("CheckFieldName", &TFields::CheckFieldName),
      QIV_METHOD("CheckFieldNames", &TFields::CheckFieldNames),
      QIV_METHOD("Clear", &TFields::Clear),
      QIV_METHOD("FindField", &TFields::FindField),
      QIV_METHOD("FieldByName", &TFields::FieldByName),
      QIV_METHOD("FieldByNumber", &TFields::FieldByNumber),
      QIV_BIND(Method, "GetFieldNames", (namesInto<TFields, &TFields::GetFieldNames>)),
      QIV_METHOD("IndexOf", &TFields::IndexOf),
      QIV_METHOD("Remove", &TFields::Remove)}},
    {"EDatabaseError", &pascal::ScriptException::staticMetaObject, {}},
    {"Exception",
     &pascal::ScriptException::staticMetaObject,
     {{BindKind::Constructor, "Create", {exceptionCreate, nullptr}},
      {BindKind::Constructor, "CreateFmt", {exceptionCreateFmt, nullptr}},
      {BindKind::Constructor, "CreateHelp", {exceptionCreateHelp, nullptr}},
      {BindKind::Constructor, "CreateFmtHelp", {exceptionCreateFmtHelp, nullptr}},
      {BindKind::Constructor, "CreateRes", {exceptionCreateRes, nullptr}},
      {BindKind::Constructor, "CreateResFmt", {exceptionCreateRes, nullptr}},
      {BindKind::Constructor, "CreateResHelp", {exceptionCreateResHelp, nullptr}},
      {BindKind::Constructor, "CreateResFmtHelp", {exceptionCreateResFmtHelp, nullptr}}}},
    {"TGuidField", &TGuidField::staticMetaObject, {QIV_CREATE(TGuidField)}},
    {"TVariantField", &TVariantField::staticMetaObject, {QIV_CREATE(TVariantField)}},
    {"TReferenceField",
     nullptr,
     {QIV_REFUSED_CREATE("CREATE", kNoObjectFields), QIV_REFUSED_PROPERTY("REFERENCETABLENAME", kNoObjectFields),
      QIV_REFUSED("ASSIGN", kNoObjectFields)}},
    {"TDataSetField",
     nullptr,
     {QIV_REFUSED_CREATE("CREATE", kNoObjectFields), QIV_REFUSED_PROPERTY("INCLUDEOBJECTFIELD", kNoObjectFields),
      QIV_REFUSED_PROPERTY("NESTEDDATASET", kNoObjectFields)}},
    {"TArrayField", nullptr, {QIV_REFUSED_CREATE("CREATE", kNoObjectFields)}},
    {"TADTField", nullptr, {QIV_REFUSED_CREATE("CREATE", kNoObjectFields)}},
    {"TGraphicField", &TGraphicField::staticMetaObject, {QIV_CREATE(TGraphicField)}},
    {"TMemoField", &TMemoField::staticMetaObject, {QIV_CREATE(TMemoField)}},
    {"TBlobField",
     &TBlobField::staticMetaObject,
     {QIV_READ("BlobSize", &TBlobField::BlobSize),
      QIV_PROP("Modified", &TBlobField::Modified, &TBlobField::SetModified),
      QIV_PROP("Transliterate", &TBlobField::Transliterate, &TBlobField::SetTransliterate),
      QIV_PROP("BlobType", &TBlobField::BlobType, &TBlobField::SetBlobType),
      QIV_METHOD("LoadFromFile", &TBlobField::LoadFromFile),
      QIV_METHOD("SaveToFile", &TBlobField::SaveToFile)}},
    {"TBCDField",
     &TBCDField::staticMetaObject,
     {QIV_CREATE(TBCDField),
      QIV_PROP("VALUE", &TField::AsCurrency, &TField::SetAsCurrency),
      QIV_PROP("MAXVALUE", &TBCDField::MaxValue, &TBCDField::SetMaxValue),
      QIV_PROP("MINVALUE", &TBCDField::MinValue, &TBCDField::SetMinValue),
      QIV_PROP("CURRENCY", &TBCDField::Currency, &TBCDField::SetCurrency),
      QIV_PROP("PRECISION", &TBCDField::Precision, &TBCDField::SetPrecision)}},
    {"TVarBytesField", &TVarBytesField::staticMetaObject, {QIV_CREATE(TVarBytesField)}},
    {"TBytesField", &TBytesField::staticMetaObject, {QIV_CREATE(TBytesField)}},
    {"TBinaryField", &TBinaryField::staticMetaObject, {QIV_CREATE(TBinaryField)}},
    {"TTimeField", &TTimeField::staticMetaObject, {QIV_CREATE(TTimeField)}},
    {"TDateField", &TDateField::staticMetaObject, {QIV_CREATE(TDateField)}},
    {"TDateTimeField",
     &TDateTimeField::staticMetaObject,
     {QIV_CREATE(TDateTimeField),
      QIV_PROP("VALUE", &TField::AsDateTime, &TField::SetAsDateTime),
      QIV_PROP("DISPLAYFORMAT", &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat)}},
    {"TBooleanField",
     &TBooleanField::staticMetaObject,
     {QIV_CREATE(TBooleanField),
      QIV_PROP("VALUE", &TField::AsBoolean, &TField::SetAsBoolean),
      QIV_PROP("DISPLAYVALUES", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues)}},
    {"TCurrencyField", &TCurrencyField::staticMetaObject, {QIV_CREATE(TCurrencyField)}},
    {"TFloatField",
     &TFloatField::staticMetaObject,
     {QIV_CREATE(TFloatField),
      QIV_PROP("VALUE", &TField::AsFloat, &TField::SetAsFloat),
      QIV_PROP("MAXVALUE", &TFloatField::MaxValue, &TFloatField::SetMaxValue),
      QIV_PROP("MINVALUE", &TFloatField::MinValue, &TFloatField::SetMinValue),
      QIV_PROP("CURRENCY", &TFloatField::Currency, &TFloatField::SetCurrency),
      QIV_PROP("PRECISION", &TFloatField::Precision, &TFloatField::SetPrecision)}},
    {"TAutoIncField", &TAutoIncField::staticMetaObject, {QIV_CREATE(TAutoIncField)}},
    {"TWordField", &TWordField::staticMetaObject, {QIV_CREATE(TWordField)}},
    {"TLargeintField", &TLargeintField::staticMetaObject, {QIV_CREATE(TLargeintField)}},
    {"TSmallintField", &TSmallintField::staticMetaObject, {QIV_CREATE(TSmallintField)}},
    {"TIntegerField",
     &TIntegerField::staticMetaObject,
     {QIV_CREATE(TIntegerField),
      QIV_PROP("VALUE", &TField::AsInteger, &TField::SetAsInteger),
      QIV_PROP("MAXVALUE", &TIntegerField::MaxValue, &TIntegerField::SetMaxValue),
      QIV_PROP("MINVALUE", &TIntegerField::MinValue, &TIntegerField::SetMinValue)}},
    {"TNumericField",
     &TNumericField::staticMetaObject,
     {QIV_CREATE(TNumericField),
      QIV_PROP("DISPLAYFORMAT", &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat),
      QIV_PROP("EDITFORMAT", &TNumericField::EditFormat, &TNumericField::SetEditFormat)}},
    {"TWideStringField",
     &TWideStringField::staticMetaObject,
     {QIV_CREATE(TWideStringField), {BindKind::Property, "VALUE", {wideValue, nullptr}, {setWideValue, nullptr}}}},
    {"TStringField",
     &TStringField::staticMetaObject,
     {QIV_CREATE(TStringField),
      QIV_PROP("VALUE", &TField::AsString, &TField::SetAsString),
      QIV_PROP("FIXEDCHAR", &TStringField::FixedChar, &TStringField::SetFixedChar),
      QIV_PROP("TRANSLITERATE", &TStringField::Transliterate, &TStringField::SetTransliterate)}},
    {"TFieldDefList",
     &FlatList::staticMetaObject,
     {QIV_HELPERS("FIELDDEFS", flatListItem, {}), QIV_BIND(Method, "FIELDBYNAME", flatListByName),
      QIV_BIND(Method, "FIND", flatListFind)}},
    {"TIndexDefs",
     &TIndexDefs::staticMetaObject,
     {{BindKind::Property, "ITEMS", {call<&TIndexDefs::Items>, nullptr}, {setIndexDefsItem, nullptr}},
      {BindKind::Constructor, "CREATE", {indexDefsCreate, nullptr}},
      QIV_METHOD("ADDINDEXDEF", &TIndexDefs::AddIndexDef),
      QIV_METHOD("FIND", &TIndexDefs::Find),
      QIV_METHOD("UPDATE", &TIndexDefs::Update),
      QIV_METHOD("FINDINDEXFORFIELDS", &TIndexDefs::FindIndexForFields),
      QIV_METHOD("GETINDEXFORFIELDS", &TIndexDefs::GetIndexForFields),
      QIV_METHOD("ADD", &TIndexDefs::Add)}},
    {"TIndexDef",
     &TIndexDef::staticMetaObject,
     {QIV_PROP("CASEINSFIELDS", &TIndexDef::CaseInsFields, &TIndexDef::SetCaseInsFields),
      QIV_PROP("DESCFIELDS", &TIndexDef::DescFields, &TIndexDef::SetDescFields),
      QIV_PROP("EXPRESSION", &TIndexDef::Expression, &TIndexDef::SetExpression),
      QIV_PROP("FIELDS", &TIndexDef::Fields, &TIndexDef::SetFields),
      QIV_PROP("SOURCE", &TIndexDef::Source, &TIndexDef::SetSource),
      QIV_PROP("OPTIONS", &TIndexDef::Options, &TIndexDef::SetOptions),
      QIV_PROP("GROUPINGLEVEL", &TIndexDef::GroupingLevel, &TIndexDef::SetGroupingLevel),
      QIV_READ("FIELDEXPRESSION", &TIndexDef::FieldExpression),
      {BindKind::Constructor, "CREATE", {indexDefCreate, nullptr}},
      QIV_METHOD("Assign", &TIndexDef::Assign)}},
    {"TFieldDefs",
     &TFieldDefs::staticMetaObject,
     {QIV_PROP("HIDDENFIELDS", &TFieldDefs::HiddenFields, &TFieldDefs::SetHiddenFields),
      {BindKind::Property, "ITEMS", {call<&TFieldDefs::Items>, nullptr}, {setFieldDefsItem, nullptr}},
      QIV_METHOD("ADDFIELDDEF", &TFieldDefs::AddFieldDef),
      QIV_BIND(Constructor, "CREATE", fieldDefsCreate),
      QIV_METHOD("FIND", &TFieldDefs::Find),
      QIV_METHOD("UPDATE", &TFieldDefs::Update),
      QIV_METHOD("ADD", &TFieldDefs::Add), QIV_HELPERS("PARENTDEF", defNoParent, {})}},
    {"TFieldDef",
     &TFieldDef::staticMetaObject,
     {QIV_PROP("FIELDNO", &TFieldDef::FieldNo, &TFieldDef::SetFieldNo),
      QIV_PROP("INTERNALCALCFIELD", &TFieldDef::InternalCalcField, &TFieldDef::SetInternalCalcField),
      QIV_PROP("REQUIRED", &TFieldDef::Required, &TFieldDef::SetRequired),
      QIV_PROP("ATTRIBUTES", &TFieldDef::Attributes, &TFieldDef::SetAttributes),
      QIV_PROP("DATATYPE", &TFieldDef::DataType, &TFieldDef::SetDataType),
      QIV_PROP("PRECISION", &TFieldDef::Precision, &TFieldDef::SetPrecision),
      QIV_PROP("SIZE", &TFieldDef::Size, &TFieldDef::SetSize),
      {BindKind::Method, "CREATEFIELD", {fieldDefCreateField, nullptr}},
      QIV_METHOD("HASCHILDDEFS", &TFieldDef::HasChildDefs), QIV_HELPERS("PARENTDEF", defNoParent, {}),
      QIV_HELPERS("CHILDDEFS", defChildDefs, defSetChildDefs), QIV_REFUSED("ADDCHILD", kNoObjectFields),
      QIV_METHOD("Assign", &TFieldDef::Assign)}},
    {"TDefCollection",
     nullptr,
     {QIV_HELPERS("DATASET", defsDataSet, {}), QIV_HELPERS("UPDATED", defsUpdated, defsSetUpdated),
      QIV_BIND(Method, "FIND", defsFind), QIV_BIND(Method, "GETITEMNAMES", defsItemNames),
      QIV_BIND(Method, "INDEXOF", defsIndexOf)}},
    {"TNamedItem", nullptr, {QIV_HELPERS("NAME", namedItemName, namedItemSetName)}},
};

} // namespace

// The span only points at the table. It stays valid for as long as the program runs, because the
// array has static storage; the same holds for dbBindings.
std::span<const ClassDecls> dbDeclarations() { return kDeclarations; }
std::span<const ClassBindings> dbBindings() { return kBindings; }

} // namespace qiv::scripting

// The empty second argument means that no types are declared with this area. Type names used in
// the signatures, such as TFieldType or TLocateOptions, therefore have to reach the compiler from
// elsewhere.
void CompImportDb(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::dbDeclarations()); }

// Takes only the bindings, not the declarations, so the names in the two tables are the link
// between a compiled script call and the function that runs.
void ExecImportDb(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::dbBindings()); }

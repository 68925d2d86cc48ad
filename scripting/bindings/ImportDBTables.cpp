/*
 * Makes the database classes usable from scripts in two halves: one table declares their names and
 * Pascal signatures for the compiler, the other binds those names to C++ code for the runtime. A
 * script call arrives as a NativeCall with its receiver, its arguments counted from 1 and a result
 * slot. Plain members bind straight to methods of the platform classes; others pass through the
 * small functions here, which convert arguments, apply a rule and store the answer. These
 * functions keep no state of their own: it lives in the platform objects and the one global
 * session. The halves meet by member name, so a change to one needs its counterpart in the other.
 */
#include "scripting/bindings/ImportDBTables.h"

#include "scripting/bindings/DataSetStatics.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/RecordBuffers.h"
#include "scripting/bindings/TADOBlobStream.h"
#include "scripting/bindings/TList.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TBatchMove.h"
#include "platform/data/TBlobField.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TLookupList.h"
#include "platform/data/TParamList.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/data/TUpdateSQL.h"
#include "platform/pascal/ScriptException.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/Types.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"
#include "platform/text/HeldPart.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// A string list argument's lines (nil gives none), and a list argument filled with lines.
QStringList linesOf(NativeCall &c, int i)
{
    // The lines come back by value, so callers work on a list of their own and not on the script's
    // object. Because nil turns into an empty list, a caller that stores the result cannot tell
    // nil from a list without lines.
    auto *strings = take<TStrings *>(c, c.arg(i));
    return strings ? strings->toStringList() : QStringList();
}
// Replaces the whole content of the list and appends nothing. Callers compute the lines as an
// argument, so the query behind them has already run, and may have raised, before the list is
// looked at.
void fill(NativeCall &c, int i, const QStringList &lines)
{
    // With nil there is nowhere to put the lines, and they are dropped without an error.
    if (auto *strings = take<TStrings *>(c, c.arg(i)))
        strings->setStringList(lines);
}

// TDBDataSet
void dbDataSetSession(NativeCall &c)
{
    // The receiver is fetched but its value is not used: the answer is the one global session,
    // whichever dataset is asked and whatever its SessionName says.
    self<TDBDataSet>(c);
    putObject(c.result(), TSession::global());
}

// TDatabase
void databaseDataSets(NativeCall &c) { putObject(c.result(), self<TDatabase>(c)->DataSets(int(c.arg(1).i))); }
// Answers with the same global session object as a dataset's DBSession, so scripts that compare
// the two find them equal.
void databaseSession(NativeCall &c)
{
    self<TDatabase>(c);
    putObject(c.result(), TSession::global());
}
// The database is known to the session by its own name, never through an alias of the session.
void databaseSessionAlias(NativeCall &c)
{
    // Both conditions must hold: the name is registered as an alias, and the database names no
    // driver itself. With an alias called Sales, a database of that name and an empty DriverName
    // gives 1; the same database with a driver name gives 0, as does a name the session has no
    // alias for.
    const TDatabase *db = self<TDatabase>(c);
    c.result().i = TSession::global()->IsAlias(db->DatabaseName()) && db->DriverName().isEmpty();
}
// The isolation level as its ordinal (0 dirty read, 1 read committed, 2 repeatable read).
void databaseIsolation(NativeCall &c) { c.result().i = int(self<TDatabase>(c)->TransIsolation()); }
// Scripts see the level as a plain Integer, so the range has to be checked here, before the cast
// to the enum. For example 2 passes, while 3 or -1 raises EDatabaseError and leaves the database's
// level as it was.
void databaseSetIsolation(NativeCall &c)
{
    // Kept at 64 bits for the comparison, so that a large number is rejected for what it is and is
    // not first narrowed to one that looks valid.
    const qint64 level = c.arg(1).i;
    if (level < tiDirtyRead || level > tiRepeatableRead)
        throw EDatabaseError(QStringLiteral("无效的事务隔离级别：%1").arg(level));
    self<TDatabase>(c)->SetTransIsolation(TTransIsolation(level));
}
// The flags are kept as a Qt property on the object and not read through a method of TDatabase. As
// long as the property has not been set, QVariant converts to 0, which scripts see as the empty
// set.
void databaseTraceFlags(NativeCall &c) { putSetBits(c.result(), selfOf(c)->property("qivTraceFlags").toUInt()); }
// Must use the same property name as the getter; the two strings are all that ties them together.
void databaseSetTraceFlags(NativeCall &c) { selfOf(c)->setProperty("qivTraceFlags", toSetBits(c.arg(1))); }
// Records are written when they are posted, so applying a list of datasets finds nothing pending;
// every dataset must still be one of this database's.
void databaseApplyUpdates(NativeCall &c)
{
    // Works through the datasets in the order given and stops at the first that belongs elsewhere.
    // There is no check of the whole list beforehand: with A, B and C where B is another
    // database's, A has been applied when B raises, and C is not reached. No transaction is
    // started or ended here.
    TDatabase *db = self<TDatabase>(c);
    // The open array reaches C++ as a variant list, with arrayOfConst telling the conversion how
    // to read the elements. An empty array gives an empty list, and the loop does nothing.
    const QVariantList sets = c.exec->toVariant(c.arg(1), pascal::Builtins::get().arrayOfConst).toList();
    for (const QVariant &v : sets) {
        auto *ds = qobject_cast<TDBDataSet *>(v.value<QObject *>());
        // A nil element, or an object that is not a TDBDataSet, is passed over without an error.
        if (!ds)
            continue;
        // The owners are compared by object and not by name, so a second TDatabase with the same
        // DatabaseName still counts as a different database. The check precedes ApplyUpdates so
        // that a foreign dataset is left untouched.
        if (ds->Database() != db)
            throw EDatabaseError(QStringLiteral("数据集“%1”不属于数据库“%2”").arg(ds->objectName(), db->DatabaseName()));
        ds->ApplyUpdates();
    }
}

// TParamList
void paramListCreate(NativeCall &c) { putObject(c.result(), new TParamList(linesOf(c, 1)), true); }
// The result slot holds a counted reference to a string. Whatever it held is released before the
// pointer is replaced, since nothing else would give that reference back afterwards.
void paramListBuffer(NativeCall &c)
{
    pascal::release(c.result().r);
    c.result().r = pascal::newStr(self<TParamList>(c)->Buffer());
}

// TQuery
void queryParams(NativeCall &c) { putObject(c.result(), self<TQuery>(c)->Params()); }
// Refills the query's own collection in place and does not adopt the one passed in, so the
// caller's TParams stays the caller's and later changes to it do not reach the query. Nil changes
// nothing; in particular it does not clear the parameters.
void querySetParams(NativeCall &c)
{
    TParams *own = self<TQuery>(c)->Params();
    if (auto *from = take<TParams *>(c, c.arg(1))) {
        // The old parameters go first, so that the result mirrors the source and is not a merge of
        // both lists.
        own->Clear();
        for (int i = 0; i < from->Count(); ++i) {
            const TParam *p = from->Items(i);
            // The parameter is created with its type, name and direction, then Assign takes over
            // the rest from the source. Going through the source by index keeps its order, which
            // matters wherever parameters are matched by position.
            own->CreateParam(p->DataType(), p->Name(), p->ParamType())->Assign(p);
        }
    }
}
void queryText(NativeCall &c) { putString(c.result(), self<TQuery>(c)->Text()); }
// No engine keeps a compiled form of a statement here: the statement's binary form is its text in
// the system's encoding, and writing one gives the query that text.
void querySqlBinary(NativeCall &c) { putString(c.result(), self<TQuery>(c)->Text()); }
void querySetSqlBinary(NativeCall &c)
{
    // Line ends are unified before the split, as otherwise a carriage return would stay at the end
    // of a line. The text SELECT A, CR LF, FROM T becomes the two lines SELECT A and FROM T. An
    // empty string gives one empty line and not an empty list, and a final line feed adds an empty
    // last line.
    self<TQuery>(c)->SetSQL(toQString(c.arg(1)).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')));
}
// TUpdateSQL
void updateSqlSql(NativeCall &c)
{
    // The string list handed out below can stay in a script variable after the TUpdateSQL is
    // destroyed. QPointer turns null at that moment, which is what both lambdas test.
    QPointer<TUpdateSQL> guard(self<TUpdateSQL>(c));
    const auto kind = TUpdateKind(c.arg(1).i);
    guard->SQL(kind); // an invalid kind raises here
    // The result is a live view and not a copy: reading fetches the statement's current lines, and
    // writing stores them back through SetSQL. The key is the kind plus one, a number dressed as a
    // pointer and not an address, so kind 0 gives 1 and does not look like a null key. Each kind
    // thus has its own key under the same owner.
    putObject(c.result(), TStringsProxy::of(
                              guard.data(), reinterpret_cast<const void *>(quintptr(kind) + 1),
                              [guard, kind] { return guard ? guard->SQL(kind) : QStringList(); },
                              [guard, kind](const QStringList &lines) {
                                  // Once the component is gone, writes are dropped, just as reads
                                  // then give an empty list.
                                  if (guard)
                                      guard->SetSQL(kind, lines);
                              }));
}
// In a write to an indexed property the value comes first and the index second, so the kind is
// argument 2 here but argument 1 in the getter. Assigning nil stores an empty statement, because
// linesOf turns nil into no lines.
void updateSqlSetSql(NativeCall &c) { self<TUpdateSQL>(c)->SetSQL(TUpdateKind(c.arg(2).i), linesOf(c, 1)); }
// The script's ordinal is cast straight to TUpdateKind, so the enum's order in the script
// declarations and in C++ has to stay the same.
void updateSqlQuery(NativeCall &c) { putObject(c.result(), self<TUpdateSQL>(c)->Query(TUpdateKind(c.arg(1).i))); }

// TSession
TSession *session(NativeCall &c) { return self<TSession>(c); }
void sessionDatabaseCount(NativeCall &c) { c.result().i = session(c)->DatabaseCount(); }
void sessionDatabases(NativeCall &c) { putObject(c.result(), session(c)->Databases(int(c.arg(1).i))); }
// The session keeps the flags as a signed int. The cast to 32 unsigned bits keeps the pattern, so
// a flag in the top bit, which makes the int negative, still comes out as one set element.
void sessionTraceFlags(NativeCall &c) { putSetBits(c.result(), std::uint32_t(session(c)->TraceFlags())); }
void sessionSetTraceFlags(NativeCall &c) { session(c)->SetTraceFlags(int(toSetBits(c.arg(1)))); }
// The configuration modes as the set the scripts' TConfigMode holds (bit n for mode n).
void sessionConfigMode(NativeCall &c) { putSetBits(c.result(), session(c)->ConfigMode()); }
// A script set with elements 0 and 2 arrives here as 1 + 4 = 5, and the getter turns 5 back into
// the same two elements.
void sessionSetConfigMode(NativeCall &c) { session(c)->SetConfigMode(toSetBits(c.arg(1))); }
// The list is optional in practice: nil registers the alias with an empty parameter list. The same
// holds for the other calls here that take their parameters through linesOf.
void sessionAddAlias(NativeCall &c) { session(c)->AddAlias(toQString(c.arg(1)), toQString(c.arg(2)), linesOf(c, 3)); }
void sessionAddDriver(NativeCall &c) { session(c)->AddDriver(toQString(c.arg(1)), linesOf(c, 2)); }
void sessionModifyAlias(NativeCall &c) { session(c)->ModifyAlias(toQString(c.arg(1)), linesOf(c, 2)); }
void sessionModifyDriver(NativeCall &c) { session(c)->ModifyDriver(toQString(c.arg(1)), linesOf(c, 2)); }
// The session returns these lists by value, while scripts expect a TStrings they own to be filled.
// The list is the last parameter of each such method, so the number given to fill equals the
// parameter count: 1 here, 3 for GetConfigParams and 5 for GetTableNames. A new parameter in the
// declaration moves it.
void sessionAliasNames(NativeCall &c) { fill(c, 1, session(c)->GetAliasNames()); }
void sessionAliasParams(NativeCall &c) { fill(c, 2, session(c)->GetAliasParams(toQString(c.arg(1)))); }
void sessionConfigParams(NativeCall &c) { fill(c, 3, session(c)->GetConfigParams(toQString(c.arg(1)), toQString(c.arg(2)))); }
void sessionDatabaseNames(NativeCall &c) { fill(c, 1, session(c)->GetDatabaseNames()); }
void sessionDriverNames(NativeCall &c) { fill(c, 1, session(c)->GetDriverNames()); }
void sessionDriverParams(NativeCall &c) { fill(c, 2, session(c)->GetDriverParams(toQString(c.arg(1)))); }
void sessionStoredProcNames(NativeCall &c) { fill(c, 2, session(c)->GetStoredProcNames(toQString(c.arg(1)))); }
void sessionTableNames(NativeCall &c)
{
    // Arguments 3 and 4 are the Extensions and SystemTables switches; any value other than 0
    // counts as true.
    fill(c, 5, session(c)->GetTableNames(toQString(c.arg(1)), toQString(c.arg(2)), c.arg(3).i != 0, c.arg(4).i != 0));
}
struct PasswordHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, bool &Continue) const
    {
        QVariantList values{QVariant::fromValue(Sender), Continue};
        handler.run(values);
        Continue = values.value(1).toBool();
    }
};

// TBlobStream: Read hands back the bytes read as the string itself, so that it never writes past
// what the script's variable holds; Write takes Count bytes of the string (no more than it has).
void blobStreamCreate(NativeCall &c)
{
    // Mode is the script's ordinal cast to the C++ enum, so both must list the modes in the same
    // order. Objects made here with new are given to putObject with true as its last argument,
    // while objects that already exist, such as a query's Params, are passed without it.
    putObject(c.result(), new TBlobStream(take<TBlobField *>(c, c.arg(1)), TBlobStreamMode(c.arg(2).i)), true);
}
// Buffer is a var parameter, and its old string is replaced by a new one of exactly the length
// read, so a script need not size it beforehand. Both the string and the result describe the same
// bytes.
void blobStreamRead(NativeCall &c)
{
    auto *stream = self<TBlobStream>(c);
    // The request is cut to what is left in the stream, and to 0 if that is negative. With a size
    // of 30 and a position of 10, a Count of 100 allocates 20 bytes, a Count of 5 allocates 5, and
    // a Count of -1 allocates none. This also keeps a huge Count from causing a huge allocation.
    QByteArray bytes(int(std::max<qint64>(0, std::min<qint64>(c.arg(2).i, stream->Size() - stream->Position()))), '\0');
    const qint64 n = stream->Read(bytes.data(), bytes.size());
    // A read may deliver less than asked or report failure with a negative number. The zeros left
    // over at the end are cut off, and a failure becomes an empty string with a result of 0.
    bytes.truncate(int(std::max<qint64>(0, n)));
    pascal::Slot &dst = c.varArg(1);
    // The variable's previous string is given up only now, after the read, so an exception while
    // reading leaves the script's variable as it was.
    pascal::release(dst.r);
    dst.r = pascal::newStr(bytes);
    c.result().i = bytes.size();
}
void blobStreamWrite(NativeCall &c)
{
    const QByteArray bytes = pascal::toBytes(c.arg(1));
    // Count is brought into the range from 0 to the string's length, so the write stays inside the
    // buffer: for a string of 5 bytes, 10 becomes 5 and -1 becomes 0. The result is the number the
    // stream reports as written, which need not equal this one.
    const qint64 n = std::clamp<qint64>(c.arg(2).i, 0, bytes.size());
    c.result().i = self<TBlobStream>(c)->Write(bytes.constData(), n);
}
void blobStreamSeek(NativeCall &c) { c.result().i = self<TBlobStream>(c)->Seek(c.arg(1).i, int(c.arg(2).i)); }

// TBDEDataSet: every method runs the engine dataset's own code (a cell dataset's additions to
// posting are reached through TDataset instead).
TBDEDataSet *bde(NativeCall &c) { return self<TBDEDataSet>(c); }
// The qualified name makes this a non-virtual call, so an override in a derived dataset is
// bypassed and the base class's answer is given.
void bdeIsSequenced(NativeCall &c) { c.result().i = bde(c)->TDataSet::IsSequenced(); }
// The index information of a table is read again from the database; other datasets have none.
void bdeGetIndexInfo(NativeCall &c)
{
    // The cast yields null for a query or any other dataset that is not a TTable, and the call
    // then does nothing and raises nothing.
    if (auto *t = qobject_cast<TTable *>(bde(c)))
        t->IndexDefs()->Update();
}
void bdeExpIndex(NativeCall &c)
{
    bde(c);
    c.result().i = 0; // these databases index columns, never expressions
}
// The bytes of the current index's key: the sizes of its fields.
void bdeKeySize(NativeCall &c)
{
    // Stays 0 for datasets that are not tables and for tables without index fields. An index over
    // a field of 4 bytes and one of 20 gives 24.
    int size = 0;
    if (auto *t = qobject_cast<TTable *>(bde(c)))
        for (int i = 0; i < t->IndexFieldCount(); ++i)
            size += t->IndexFields(i)->DataSize();
    c.result().i = size;
}
void bdeUpdateObject(NativeCall &c) { putObject(c.result(), bde(c)->UpdateObject()); }
void bdeSetUpdateObject(NativeCall &c) { bde(c)->SetUpdateObject(take<TDataSetUpdateObject *>(c, c.arg(1))); }
void bdeUpdateRecordTypes(NativeCall &c) { putSetBits(c.result(), bde(c)->UpdateRecordTypes()); }
void bdeSetUpdateRecordTypes(NativeCall &c) { bde(c)->SetUpdateRecordTypes(toSetBits(c.arg(1))); }
// Turns the dataset's error event into a script call. The list follows the parameter order of the
// script event: dataset, error, kind and action. The last is a var parameter, so its place in the
// list, index 3, matters again when the answer is read back.
struct UpdateErrorHandler {
    ScriptHandler handler;
    void operator()(TDataSet *DataSet, EDatabaseError &E, TUpdateKind UpdateKind, TUpdateAction &UpdateAction) const
    {
        // The native error is no script object, so a new one is built with the class name in upper
        // case and the message alone. It lives on this stack frame and ends with the call; changes
        // a script makes to it do not travel back to E.
        pascal::ScriptException error(QByteArrayLiteral("EDATABASEERROR"), E.Message);
        text::markHeldPart(&error); // lent for the call
        QVariantList values{QVariant::fromValue<QObject *>(DataSet), QVariant::fromValue<QObject *>(&error),
                            int(UpdateKind), int(UpdateAction)};
        handler.run(values);
        // The list went in with the caller's action, so a handler that does not assign one leaves
        // the dataset's proposal standing. Reading it must follow run, which is where the script
        // may change the list.
        UpdateAction = TUpdateAction(values.value(3).toInt());
    }
};

// TCustomConnection
void connectionDataSets(NativeCall &c) { putObject(c.result(), self<TCustomConnection>(c)->DataSets(int(c.arg(1).i))); }
// Passes the login event on to a script. The user name and password are copies and nothing is read
// back after the call, so a handler can look at them but cannot alter what the connection uses.
struct LoginHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, const QString &Username, const QString &Password) const
    {
        QVariantList values{QVariant::fromValue(Sender), Username, Password};
        handler.run(values);
    }
};

// TBlobField
void blobValue(NativeCall &c) { putString(c.result(), self<TBlobField>(c)->AsString()); }
void blobSetValue(NativeCall &c) { self<TBlobField>(c)->SetAsString(toQString(c.arg(1))); }
void blobLoadFromStream(NativeCall &c)
{
    // Nil is tested before anything else, since asking it for its device would dereference a null
    // pointer. The error is raised before the field is touched, so its content survives. The field
    // then reads from the Qt device inside the stream object.
    auto *stream = take<TStream *>(c, c.arg(1));
    if (!stream)
        throw EDatabaseError(QStringLiteral("Stream is nil"));
    self<TBlobField>(c)->LoadFromStream(stream->device());
}
void blobSaveToStream(NativeCall &c)
{
    // Saving follows the same rule as loading: a nil stream raises EDatabaseError and is not
    // treated as a silent success, so a script cannot believe its data was written.
    auto *stream = take<TStream *>(c, c.arg(1));
    if (!stream)
        throw EDatabaseError(QStringLiteral("Stream is nil"));
    self<TBlobField>(c)->SaveToStream(stream->device());
}
// The declaration lets a script pass a TPersistent, but the source is taken as a TField here, the
// type this Assign works with.
void blobAssign(NativeCall &c) { self<TBlobField>(c)->Assign(take<TField *>(c, c.arg(1))); }
void blobClear(NativeCall &c) { self<TBlobField>(c)->Clear(); }
// Scripts call this SetFieldType, yet it sets the blob type of the field. The ordinal is cast
// unchecked to TFieldType, which ties the script's enum order to the C++ one.
void blobSetFieldType(NativeCall &c) { self<TBlobField>(c)->SetBlobType(TFieldType(c.arg(1).i)); }

// TLookupList
void lookupCreate(NativeCall &c) { putObject(c.result(), new TLookupList, true); }
// Keys pass through the same conversion here and in ValueOfKey, so a key is looked up in the form
// in which it was stored. A different conversion in one of them could make equal script values
// miss each other.
void lookupAdd(NativeCall &c) { self<TLookupList>(c)->Add(toQVariant(c, c.arg(1)), toQVariant(c, c.arg(2))); }
void lookupValueOfKey(NativeCall &c) { putVariant(c, c.result(), self<TLookupList>(c)->ValueOfKey(toQVariant(c, c.arg(1)))); }

// A type declared by name on top of Exception, without properties or methods in the tables below.
// The C++ code raises errors of the same name, and the update error handler gives its script
// object that name in upper case.
const AreaTypeDecl kTypes[] = {{"EDatabaseError", "Exception"}};

// An entry holds the class name, its properties and its method signatures. A property's text gives
// its type and, if it is indexed, the index type after a space; a trailing 1 marks one that has no
// setter in kBindings. The functions above pick arguments by position, so reordering or adding
// parameters in a signature means changing their c.arg numbers too. Properties without a binding
// of their own, such as CONSTRAINED of TQuery, have just the meta-object given in the class's
// entry there.
const ClassDecls kDeclarations[] = {
    {"TDbDataset",
     {{"AUTOREFRESH", "Boolean"}, {"DATABASENAME", "String"}, {"SESSIONNAME", "String"},
      {"Database", "TDatabase", 1}, {"DBSession", "TSession", 1}},
     {"procedure CloseDatabase(Database: TDatabase)", "constructor Create(AOwner: TComponent)",
      "function OpenDatabase: TDatabase"}},
    {"TDatabase",
     {{"ALIASNAME", "String"}, {"CONNECTED", "Boolean"}, {"DATABASENAME", "String"}, {"DRIVERNAME", "String"},
      {"EXCLUSIVE", "Boolean"}, {"HANDLESHARED", "Boolean"}, {"KEEPCONNECTION", "Boolean"}, {"PARAMS", "TStrings"},
      {"SESSIONNAME", "String"}, {"READONLY", "Boolean"}, {"TRANSISOLATION", "Integer"},
      {"DIRECTORY", "String"}, {"TEMPORARY", "Boolean"}, {"TRACEFLAGS", "TTraceFlags"},
      {"DATASETS", "TDBDataSet Integer", 1}, {"INTRANSACTION", "Boolean", 1}, {"ISSQLBASED", "Boolean", 1},
      {"SESSION", "TSession", 1}, {"SESSIONALIAS", "Boolean", 1}},
     {"procedure ApplyUpdates(const DataSets: array of TDBDataSet)", "procedure CloseDatasets", "procedure Commit",
      "constructor Create(AOwner: TComponent)", "procedure FlushSchemaCache(const TableName: String)",
      "procedure Rollback", "procedure StartTransaction", "procedure ValidateName(const Name: String)"}},
    {"TParamList",
     {{"Buffer", "PChar", 1}, {"FieldCount", "Integer", 1}},
     {"constructor CREATE(PPARAMS: TSTRINGS)"}},
    {"TQuery",
     {{"CONSTRAINED", "Boolean"}, {"DATASOURCE", "TDataSource"}, {"PARAMCHECK", "Boolean"}, {"PARAMS", "TParams"},
      {"REQUESTLIVE", "Boolean"}, {"SQL", "TStrings"}, {"UNIDIRECTIONAL", "Boolean"}, {"PREPARED", "Boolean"},
      {"SQLBINARY", "PChar"}, {"LOCAL", "Boolean", 1}, {"PARAMCOUNT", "Word", 1}, {"ROWSAFFECTED", "Integer", 1},
      {"TEXT", "string", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure ExecSQL",
      "procedure GetDetailLinkFields(MasterFields, DetailFields: TList)",
      "function ParamByName(const Value: String): TParam", "procedure Prepare", "procedure UnPrepare"}},
    {"TTable",
     {{"DEFAULTINDEX", "Boolean"}, {"EXCLUSIVE", "Boolean"}, {"INDEXFIELDNAMES", "String"}, {"INDEXFILES", "TStrings"},
      {"INDEXNAME", "String"}, {"MASTERFIELDS", "String"}, {"MASTERSOURCE", "TDataSource"}, {"READONLY", "Boolean"},
      {"STOREDEFS", "Boolean"}, {"TABLENAME", "String"}, {"TABLETYPE", "TTableType"}, {"Autorefresh", "Boolean"},
      {"INDEXFIELDS", "TField Integer"}, {"KEYEXCLUSIVE", "Boolean"}, {"KEYFIELDCOUNT", "Integer"},
      {"TABLELEVEL", "Integer"}, {"EXISTS", "Boolean", 1}, {"INDEXFIELDCOUNT", "Integer", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure ApplyRange", "procedure CancelRange",
      "procedure CloseIndexFile(const IndexFileName: String)", "procedure CreateTable",
      "procedure DeleteIndex(const Name: String)", "procedure DeleteTable", "procedure EditKey",
      "procedure EditRangeEnd", "procedure EditRangeStart", "procedure EmptyTable",
      "function FindKey(const KeyValues: array of const): Boolean",
      "procedure FindNearest(const KeyValues: array of const)", "procedure LockTable(LockType: TLockType)",
      "procedure OpenIndexFile(const IndexFileName: String)", "procedure RenameTable(const NewTableName: String)",
      "procedure SetKey", "procedure SetRange(const StartValues, EndValues: array of const)", "procedure SetRangeEnd",
      "procedure SetRangeStart", "procedure UnlockTable(LockType: TLockType)"}},
    {"TUpdateSQL",
     {{"INSERTSQL", "TStrings"}, {"DELETESQL", "TStrings"}, {"MODIFYSQL", "TStrings"},
      {"SQL", "TStrings TUpdateKind"}, {"QUERY", "TQuery TUpdateKind", 1}, {"DATASET", "TBDEDataSet"}},
     {"constructor Create(AOwner: TComponent)", "procedure Apply(UpdateKind: TUpdateKind)",
      "procedure ExecSQL(UpdateKind: TUpdateKind)", "procedure SetParams(UpdateKind: TUpdateKind)"}},
    {"TSession",
     {{"ACTIVE", "Boolean"}, {"AUTOSESSIONNAME", "Boolean"}, {"KEEPCONNECTIONS", "Boolean"}, {"NETFILEDIR", "String"},
      {"PRIVATEDIR", "String"}, {"SESSIONNAME", "String"}, {"SQLHOURGLASS", "Boolean"}, {"ONSTARTUP", "TNotifyEvent"},
      {"TRACEFLAGS", "TTraceFlags"}, {"DATABASECOUNT", "Integer", 1}, {"DATABASES", "TDatabase Integer", 1},
      {"CONFIGMODE", "TConfigMode"}},
     {"constructor Create(AOwner: TComponent)", "procedure AddAlias(const Name, Driver: String; List: TStrings)",
      "procedure AddDriver(const Name: string; List: TStrings)", "procedure AddPassword(const Password: String)",
      "procedure AddStandardAlias(const Name, Path, DefaultDriver: String)", "procedure Close",
      "procedure CloseDatabase(Database: TDatabase)", "procedure DeleteAlias(const Name: String)",
      "procedure DeleteDriver(const Name: String)", "procedure DropConnections",
      "function FindDatabase(const DatabaseName: String): TDatabase",
      "function GetAliasDriverName(const AliasName: String): String", "procedure GetAliasNames(List: TStrings)",
      "procedure GetAliasParams(const AliasName: String; List: TStrings)",
      "procedure GetConfigParams(const Path, Section: String; List: TStrings)",
      "procedure GetDatabaseNames(List: TStrings)", "procedure GetDriverNames(List: TStrings)",
      "procedure GetDriverParams(const DriverName: String; List: TStrings)", "function GetPassword: Boolean",
      "procedure GetStoredProcNames(const DatabaseName: String; List: TStrings)",
      "procedure GetTableNames(const DatabaseName, Pattern: String; Extensions, SystemTables: Boolean; List: TStrings)",
      "function IsAlias(const Name: String): Boolean", "procedure ModifyAlias(Name: String; List: TStrings)",
      "procedure ModifyDriver(Name: String; List: TStrings)", "procedure Open",
      "function OpenDatabase(const DatabaseName: String): TDatabase", "procedure RemoveAllPasswords",
      "procedure RemovePassword(const Password: String)", "procedure SaveConfigFile"}},
    {"TBatchMove",
     {{"ABORTONKEYVIOL", "Boolean"}, {"ABORTONPROBLEM", "Boolean"}, {"CHANGEDTABLENAME", "String"},
      {"COMMITCOUNT", "Integer"}, {"DESTINATION", "TTable"}, {"KEYVIOLTABLENAME", "String"}, {"MAPPINGS", "TStrings"},
      {"PROBLEMTABLENAME", "String"}, {"RECORDCOUNT", "Longint"}, {"SOURCE", "TBDEDataSet"},
      {"TRANSLITERATE", "Boolean"}, {"CHANGEDCOUNT", "Integer", 1}, {"KEYVIOLCOUNT", "Longint", 1},
      {"MOVEDCOUNT", "Longint", 1}, {"PROBLEMCOUNT", "Longint", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Execute"}},
    {"TBlobStream",
     {},
     {"constructor CREATE(FIELD: TBLOBFIELD; MODE: TBLOBSTREAMMODE)",
      "function Read(var Buffer: PChar; Count: Longint): Longint",
      "function Seek(Offset: Longint; Origin: Word): Longint", "procedure Truncate",
      "function Write(const Buffer: PChar; Count: Longint): Longint"}},
    {"TDataSetUpdateObject", {}, {}},
    {"TBDEDataset",
     {{"CACHEDUPDATES", "Boolean"}, {"ONUPDATEERROR", "TUpdateErrorEvent"}, {"CACHEBLOBS", "Boolean"},
      {"UPDATEOBJECT", "TDataSetUpdateObject"}, {"UPDATERECORDTYPES", "TUpdateRecordTypes"},
      {"ExpIndex", "Boolean", 1}, {"KeySize", "Word", 1}, {"UpdatesPending", "Boolean", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure ApplyUpdates", "procedure Cancel",
      "procedure CancelUpdates", "procedure CommitUpdates", "function ConstraintsDisabled: Boolean",
      "function CreateBlobStream(Field: TField; Mode: TBlobStreamMode): TStream", "procedure DisableConstraints",
      "procedure EnableConstraints", "procedure FetchAll", "procedure FlushBuffers",
      "function GetBlobFieldData(FieldNo: Integer; var Buffer: TBlobByteData): Integer",
      "function GetCurrentRecord(Buffer: PChar): Boolean", "function GetFieldData(Field: TField; Buffer: Pointer): Boolean",
      "procedure GetIndexInfo", "function IsSequenced: Boolean",
      "function Locate(const KeyFields: String; const KeyValues: Variant; Options: TLocateOptions): Boolean",
      "function Lookup(const KeyFields: String; const KeyValues: Variant; const ResultFields: String): Variant",
      "procedure Post", "procedure RevertRecord", "procedure Translate(Src, Dest: PChar; ToOem: Boolean)",
      "function UpdateStatus: TUpdateStatus"}},
    {"TCustomConnection",
     {{"CONNECTED", "Boolean"}, {"LOGINPROMPT", "Boolean"}, {"DATASETS", "TDataSet Integer", 1},
      {"DataSetCount", "Integer", 1}, {"AFTERCONNECT", "TNotifyEvent"}, {"BEFORECONNECT", "TNotifyEvent"},
      {"AFTERDISCONNECT", "TNotifyEvent"}, {"BEFOREDISCONNECT", "TNotifyEvent"}, {"ONLOGIN", "TLoginEvent"}},
     {"constructor Create(AOwner: TComponent)", "procedure Open", "procedure Close"}},
    {"TLookupList",
     {},
     {"constructor Create", "procedure Add(const AKey, AValue: Variant)", "procedure Clear",
      "function ValueOfKey(const AKey: Variant): Variant"}},
    {"TBlobField",
     {{"BlobSize", "Integer", 1}, {"Modified", "Boolean"}, {"Value", "string"}, {"Transliterate", "Boolean"}},
     {"constructor Create(AOwner: TComponent)", "procedure Assign(Source: TPersistent)", "procedure Clear",
      "procedure LoadFromFile(const FileName: string)", "procedure LoadFromStream(Stream: TStream)",
      "procedure SaveToFile(const FileName: string)", "procedure SaveToStream(Stream: TStream)",
      "procedure SetFieldType(Value: TFieldType)"}},
};

// Two ways to bind a constructor: this one names no C++ class and serves TDbDataset, TBDEDataset
// and TCustomConnection, while QIV_CREATES_AS is given the class. TParamList, TBlobStream and
// TLookupList use neither, since their constructors take no owner.
#define QIV_CREATES QIV_BIND(Constructor, "CREATE", component::create)
#define QIV_CREATES_AS(T) QIV_BIND(Constructor, "CREATE", component::createOr<T>)

// Lists the same classes as kDeclarations, with member names in upper case. An empty pair of
// braces in QIV_HELPERS means that there is no setter. The DATASET entry of TUpdateSQL is written
// out in full because its accessors belong to the base class TDataSetUpdateObject. The extra
// parentheses around blobStreamOf with its two template arguments are needed: without them the
// preprocessor would take the comma as the start of another macro argument.
const ClassBindings kBindings[] = {
    {"TDbDataset",
     &TDBDataSet::staticMetaObject,
     {QIV_READ("DATABASE", &TDBDataSet::Database), QIV_HELPERS("DBSESSION", dbDataSetSession, {}),
      QIV_METHOD("CLOSEDATABASE", &TDBDataSet::CloseDatabase), QIV_CREATES,
      QIV_METHOD("OPENDATABASE", &TDBDataSet::OpenDatabase)}},
    {"TDatabase",
     &TDatabase::staticMetaObject,
     {QIV_STRINGS("PARAMS", TDatabase, Params, SetParams), QIV_HELPERS("TRANSISOLATION", databaseIsolation, databaseSetIsolation),
      QIV_PROP("DIRECTORY", &TDatabase::Directory, &TDatabase::SetDirectory),
      QIV_PROP("TEMPORARY", &TDatabase::Temporary, &TDatabase::SetTemporary),
      QIV_HELPERS("TRACEFLAGS", databaseTraceFlags, databaseSetTraceFlags),
      QIV_HELPERS("DATASETS", databaseDataSets, {}), QIV_READ("INTRANSACTION", &TDatabase::InTransaction),
      QIV_READ("ISSQLBASED", &TDatabase::IsSQLBased), QIV_HELPERS("SESSION", databaseSession, {}),
      QIV_HELPERS("SESSIONALIAS", databaseSessionAlias, {}),
      QIV_BIND(Method, "APPLYUPDATES", databaseApplyUpdates), QIV_METHOD("CLOSEDATASETS", &TDatabase::CloseDatasets),
      QIV_METHOD("COMMIT", &TDatabase::Commit), QIV_CREATES_AS(TDatabase),
      QIV_METHOD("FLUSHSCHEMACACHE", &TDatabase::FlushSchemaCache), QIV_METHOD("ROLLBACK", &TDatabase::Rollback),
      QIV_METHOD("STARTTRANSACTION", &TDatabase::StartTransaction),
      QIV_METHOD("VALIDATENAME", &TDatabase::ValidateName)}},
    {"TParamList",
     &TParamList::staticMetaObject,
     {QIV_HELPERS("BUFFER", paramListBuffer, {}), QIV_READ("FIELDCOUNT", &TParamList::FieldCount),
      QIV_BIND(Constructor, "CREATE", paramListCreate)}},
    {"TQuery",
     &TQuery::staticMetaObject,
     {QIV_STRINGS("SQL", TQuery, SQL, SetSQL), QIV_HELPERS("PARAMS", queryParams, querySetParams), QIV_PROP("PREPARED", &TQuery::Prepared, &TQuery::SetPrepared),
      QIV_READ("LOCAL", &TQuery::Local), QIV_READ("PARAMCOUNT", &TQuery::ParamCount),
      QIV_READ("ROWSAFFECTED", &TQuery::RowsAffected), QIV_HELPERS("TEXT", queryText, {}),
      QIV_HELPERS("SQLBINARY", querySqlBinary, querySetSqlBinary), QIV_CREATES_AS(TQuery),
      QIV_METHOD("EXECSQL", &TQuery::ExecSQL), QIV_BIND(Method, "GETDETAILLINKFIELDS", detailLinkFields),
      QIV_METHOD("PARAMBYNAME", &TQuery::ParamByName), QIV_METHOD("PREPARE", &TQuery::Prepare),
      QIV_METHOD("UNPREPARE", &TQuery::UnPrepare)}},
    {"TTable",
     &TTable::staticMetaObject,
     {QIV_STRINGS("INDEXFILES", TTable, IndexFiles, SetIndexFiles), QIV_HELPERS("INDEXFIELDS", indexFieldAt<TTable>, setIndexFieldAt<TTable>),
      QIV_PROP("KEYEXCLUSIVE", &TTable::KeyExclusive, &TTable::SetKeyExclusive),
      QIV_PROP("KEYFIELDCOUNT", &TTable::KeyFieldCount, &TTable::SetKeyFieldCount),
      QIV_PROP("TABLELEVEL", &TTable::TableLevel, &TTable::SetTableLevel), QIV_READ("EXISTS", &TTable::Exists),
      QIV_READ("INDEXFIELDCOUNT", &TTable::IndexFieldCount), QIV_CREATES_AS(TTable),
      QIV_METHOD("APPLYRANGE", &TTable::ApplyRange), QIV_METHOD("CANCELRANGE", &TTable::CancelRange),
      QIV_METHOD("CLOSEINDEXFILE", &TTable::CloseIndexFile), QIV_METHOD("CREATETABLE", &TTable::CreateTable),
      QIV_METHOD("DELETEINDEX", &TTable::DeleteIndex), QIV_METHOD("DELETETABLE", &TTable::DeleteTable),
      QIV_METHOD("EDITKEY", &TTable::EditKey), QIV_METHOD("EDITRANGEEND", &TTable::EditRangeEnd),
      QIV_METHOD("EDITRANGESTART", &TTable::EditRangeStart), QIV_METHOD("EMPTYTABLE", &TTable::EmptyTable),
      QIV_BIND(Method, "FINDKEY", findKeyOf<TTable>), QIV_BIND(Method, "FINDNEAREST", findNearestOf<TTable>),
      QIV_METHOD("LOCKTABLE", &TTable::LockTable), QIV_METHOD("OPENINDEXFILE", &TTable::OpenIndexFile),
      QIV_METHOD("RENAMETABLE", &TTable::RenameTable), QIV_METHOD("SETKEY", &TTable::SetKey),
      QIV_BIND(Method, "SETRANGE", setRangeOf<TTable>), QIV_METHOD("SETRANGEEND", &TTable::SetRangeEnd),
      QIV_METHOD("SETRANGESTART", &TTable::SetRangeStart), QIV_METHOD("UNLOCKTABLE", &TTable::UnlockTable)}},
    {"TUpdateSQL",
     &TUpdateSQL::staticMetaObject,
     {QIV_STRINGS("INSERTSQL", TUpdateSQL, InsertSQL, SetInsertSQL), QIV_STRINGS("DELETESQL", TUpdateSQL, DeleteSQL, SetDeleteSQL), QIV_STRINGS("MODIFYSQL", TUpdateSQL, ModifySQL, SetModifySQL), QIV_HELPERS("SQL", updateSqlSql, updateSqlSetSql), QIV_HELPERS("QUERY", updateSqlQuery, {}),
      {BindKind::Property, "DATASET", {call<&TDataSetUpdateObject::DataSet>, nullptr},
       {call<&TDataSetUpdateObject::SetDataSet>, nullptr}},
      QIV_CREATES_AS(TUpdateSQL), QIV_METHOD("APPLY", &TUpdateSQL::Apply), QIV_METHOD("EXECSQL", &TUpdateSQL::ExecSQL),
      QIV_METHOD("SETPARAMS", &TUpdateSQL::SetParams)}},
    {"TSession",
     &TSession::staticMetaObject,
     {QIV_EVENT_OF("ONSTARTUP", &TSession::OnStartup),
      QIV_HELPERS("TRACEFLAGS", sessionTraceFlags, sessionSetTraceFlags),
      QIV_HELPERS("DATABASECOUNT", sessionDatabaseCount, {}), QIV_HELPERS("DATABASES", sessionDatabases, {}),
      QIV_HELPERS("CONFIGMODE", sessionConfigMode, sessionSetConfigMode), QIV_CREATES_AS(TSession),
      QIV_BIND(Method, "ADDALIAS", sessionAddAlias), QIV_BIND(Method, "ADDDRIVER", sessionAddDriver),
      QIV_METHOD("ADDPASSWORD", &TSession::AddPassword), QIV_METHOD("ADDSTANDARDALIAS", &TSession::AddStandardAlias),
      QIV_METHOD("CLOSE", &TSession::Close), QIV_METHOD("CLOSEDATABASE", &TSession::CloseDatabase),
      QIV_METHOD("DELETEALIAS", &TSession::DeleteAlias), QIV_METHOD("DELETEDRIVER", &TSession::DeleteDriver),
      QIV_METHOD("DROPCONNECTIONS", &TSession::DropConnections), QIV_METHOD("FINDDATABASE", &TSession::FindDatabase),
      QIV_METHOD("GETALIASDRIVERNAME", &TSession::GetAliasDriverName),
      QIV_BIND(Method, "GETALIASNAMES", sessionAliasNames), QIV_BIND(Method, "GETALIASPARAMS", sessionAliasParams),
      QIV_BIND(Method, "GETCONFIGPARAMS", sessionConfigParams),
      QIV_BIND(Method, "GETDATABASENAMES", sessionDatabaseNames),
      QIV_BIND(Method, "GETDRIVERNAMES", sessionDriverNames), QIV_BIND(Method, "GETDRIVERPARAMS", sessionDriverParams),
      QIV_METHOD("GETPASSWORD", &TSession::GetPassword),
      QIV_BIND(Method, "GETSTOREDPROCNAMES", sessionStoredProcNames),
      QIV_BIND(Method, "GETTABLENAMES", sessionTableNames), QIV_METHOD("ISALIAS", &TSession::IsAlias),
      QIV_BIND(Method, "MODIFYALIAS", sessionModifyAlias), QIV_BIND(Method, "MODIFYDRIVER", sessionModifyDriver),
      QIV_METHOD("OPEN", &TSession::Open), QIV_METHOD("OPENDATABASE", &TSession::OpenDatabase),
      QIV_METHOD("REMOVEALLPASSWORDS", &TSession::RemoveAllPasswords),
      QIV_METHOD("REMOVEPASSWORD", &TSession::RemovePassword), QIV_METHOD("SAVECONFIGFILE", &TSession::SaveConfigFile)}},
    {"TBatchMove",
     &TBatchMove::staticMetaObject,
     {QIV_STRINGS("MAPPINGS", TBatchMove, Mappings, SetMappings), QIV_READ("CHANGEDCOUNT", &TBatchMove::ChangedCount), QIV_READ("KEYVIOLCOUNT", &TBatchMove::KeyViolCount),
      QIV_READ("MOVEDCOUNT", &TBatchMove::MovedCount), QIV_READ("PROBLEMCOUNT", &TBatchMove::ProblemCount),
      QIV_CREATES_AS(TBatchMove), QIV_METHOD("EXECUTE", &TBatchMove::Execute)}},
    {"TBlobStream",
     &TBlobStream::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", blobStreamCreate), QIV_BIND(Method, "READ", blobStreamRead),
      QIV_BIND(Method, "SEEK", blobStreamSeek), QIV_METHOD("TRUNCATE", &TBlobStream::Truncate),
      QIV_BIND(Method, "WRITE", blobStreamWrite)}},
    {"TDataSetUpdateObject", &TDataSetUpdateObject::staticMetaObject, {}},
    {"TBDEDataset",
     &TBDEDataSet::staticMetaObject,
     {QIV_TYPED_EVENT("ONUPDATEERROR", UpdateErrorHandler, &TBDEDataSet::OnUpdateError),
      QIV_PROP("CACHEBLOBS", &TBDEDataSet::CacheBlobs, &TBDEDataSet::SetCacheBlobs),
      QIV_HELPERS("UPDATEOBJECT", bdeUpdateObject, bdeSetUpdateObject),
      QIV_HELPERS("UPDATERECORDTYPES", bdeUpdateRecordTypes, bdeSetUpdateRecordTypes),
      QIV_HELPERS("EXPINDEX", bdeExpIndex, {}), QIV_HELPERS("KEYSIZE", bdeKeySize, {}),
      QIV_READ("UPDATESPENDING", &TBDEDataSet::UpdatesPending), QIV_CREATES,
      QIV_METHOD("APPLYUPDATES", &TBDEDataSet::ApplyUpdates), QIV_BIND(Method, "CANCEL", staticCancel<TBDEDataSet>),
      QIV_METHOD("CANCELUPDATES", &TBDEDataSet::CancelUpdates), QIV_METHOD("COMMITUPDATES", &TBDEDataSet::CommitUpdates),
      QIV_METHOD("CONSTRAINTSDISABLED", &TDataSet::ConstraintsDisabled),
      QIV_BIND(Method, "CREATEBLOBSTREAM", (blobStreamOf<TBDEDataSet, TBlobStream>)),
      QIV_METHOD("DISABLECONSTRAINTS", &TDataSet::DisableConstraints),
      QIV_METHOD("ENABLECONSTRAINTS", &TDataSet::EnableConstraints), QIV_METHOD("FETCHALL", &TBDEDataSet::FetchAll),
      QIV_METHOD("FLUSHBUFFERS", &TBDEDataSet::FlushBuffers),
      QIV_BIND(Method, "GETFIELDDATA", getFieldData), QIV_BIND(Method, "GETBLOBFIELDDATA", getBlobFieldData),
      QIV_BIND(Method, "GETCURRENTRECORD", getCurrentRecord), QIV_BIND(Method, "TRANSLATE", translate), QIV_BIND(Method, "GETINDEXINFO", bdeGetIndexInfo),
      QIV_BIND(Method, "ISSEQUENCED", bdeIsSequenced), QIV_BIND(Method, "LOCATE", staticLocate<TBDEDataSet>),
      QIV_BIND(Method, "LOOKUP", staticLookup<TBDEDataSet>), QIV_BIND(Method, "POST", staticPost<TBDEDataSet>),
      QIV_METHOD("REVERTRECORD", &TBDEDataSet::RevertRecord), QIV_BIND(Method, "UPDATESTATUS", staticUpdateStatus<TBDEDataSet>)}},
    {"TCustomConnection",
     &TCustomConnection::staticMetaObject,
     {QIV_PROP("CONNECTED", &TCustomConnection::Connected, &TCustomConnection::SetConnected),
      QIV_PROP("LOGINPROMPT", &TCustomConnection::LoginPrompt, &TCustomConnection::SetLoginPrompt),
      QIV_HELPERS("DATASETS", connectionDataSets, {}), QIV_READ("DATASETCOUNT", &TCustomConnection::DataSetCount),
      QIV_EVENT_OF("AFTERCONNECT", &TCustomConnection::AfterConnect),
      QIV_EVENT_OF("BEFORECONNECT", &TCustomConnection::BeforeConnect),
      QIV_EVENT_OF("AFTERDISCONNECT", &TCustomConnection::AfterDisconnect),
      QIV_EVENT_OF("BEFOREDISCONNECT", &TCustomConnection::BeforeDisconnect),
      QIV_TYPED_EVENT("ONLOGIN", LoginHandler, &TCustomConnection::OnLogin), QIV_CREATES,
      QIV_METHOD("OPEN", &TCustomConnection::Open), QIV_METHOD("CLOSE", &TCustomConnection::Close)}},
    {"TLookupList",
     &TLookupList::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", lookupCreate), QIV_BIND(Method, "ADD", lookupAdd),
      QIV_METHOD("CLEAR", &TLookupList::Clear), QIV_BIND(Method, "VALUEOFKEY", lookupValueOfKey)}},
    {"TBlobField",
     &TBlobField::staticMetaObject,
     {QIV_READ("BLOBSIZE", &TBlobField::BlobSize), QIV_PROP("MODIFIED", &TBlobField::Modified, &TBlobField::SetModified),
      QIV_HELPERS("VALUE", blobValue, blobSetValue),
      QIV_PROP("TRANSLITERATE", &TBlobField::Transliterate, &TBlobField::SetTransliterate), QIV_CREATES_AS(TBlobField),
      QIV_BIND(Method, "ASSIGN", blobAssign), QIV_BIND(Method, "CLEAR", blobClear),
      QIV_METHOD("LOADFROMFILE", &TBlobField::LoadFromFile), QIV_BIND(Method, "LOADFROMSTREAM", blobLoadFromStream),
      QIV_METHOD("SAVETOFILE", &TBlobField::SaveToFile), QIV_BIND(Method, "SAVETOSTREAM", blobSaveToStream),
      QIV_BIND(Method, "SETFIELDTYPE", blobSetFieldType)}},
};

} // namespace

// The three accessors are the way out of the unnamed namespace for these tables. A span only
// points at its data, which is fine here because the arrays exist for the whole run of the
// program.
std::span<const AreaTypeDecl> dbTablesTypes() { return kTypes; }
std::span<const ClassDecls> dbTablesDeclarations() { return kDeclarations; }
std::span<const ClassBindings> dbTablesBindings() { return kBindings; }

} // namespace qiv::scripting

// The compiler's half: it tells the script compiler which names and signatures exist, and touches
// no C++ method. A script that uses these classes compiles on this alone but needs the runtime
// half to run.
void CompImportDBTables(qiv::pascal::ApiBuilder &x)
{
    qiv::scripting::declareArea(x, qiv::scripting::dbTablesTypes(), qiv::scripting::dbTablesDeclarations());
}

// The runtime's half: it attaches code to the names declared above. The types are not passed, as
// they have no members to bind.
void ExecImportDBTables(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::dbTablesBindings()); }

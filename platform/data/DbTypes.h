/*
 * Declares the vocabulary the data classes share: enumerations, sets built from them, bookmark
 * types and event handler types. Each enumeration is defined in Db and registered with Qt's
 * meta-object system, then a using declaration brings in its type name and a using enum its
 * values. Because the values all land in the global namespace, a new one must not clash with any
 * existing name there, whichever enumeration that belongs to. The sets are built on EnumSet from
 * the same ordinals, so reordering an enumeration would change the meaning of stored sets as well
 * as of single values.
 */
#pragma once

#include "platform/data/EnumSet.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

// Forward declarations are enough, since the handler types below mention these classes only by
// pointer or reference.
class EDatabaseError;
class TDataSet;
class TField;

// The enumerations of the data-access library with the ordinals scripts and streams rely on: the
// values are numbered from 0 in the order written, so never insert or reorder one. They live in
// the meta-namespace Db (the library's unit) for their names and are brought into the global
// namespace below, where the data classes and scripts write them (dsBrowse, ftString).
namespace Db {
// Gives the namespace a meta-object, which the Q_ENUM_NS lines need. Through it QMetaEnum can turn
// a value into its name and back; an enumeration without its Q_ENUM_NS line would still compile
// but could not be looked up that way.
Q_NAMESPACE

enum TFieldType {
    // Runs from ftUnknown, 0, to ftFMTBcd, 37. ftUnknown doubles as the mark for a type that could
    // not be determined, which is how the data packet reader recognises a field it must refuse.
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
    ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
    ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
    ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
    ftTimeStamp, ftFMTBcd
};
Q_ENUM_NS(TFieldType)

enum TDataSetState {
    // Ordinals run from dsInactive, 0, to dsOpening, 12, so a closed dataset's state is the zero
    // value.
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsOldValue,
    dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};
Q_ENUM_NS(TDataSetState)

enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl,
    deParentScroll, deConnectChange
};
Q_ENUM_NS(TDataEvent)

enum TLocateOption { loCaseInsensitive, loPartialKey };
// In a set the ordinal is a bit position: loCaseInsensitive stands for 1, loPartialKey for 2, and
// both together for 3.
Q_ENUM_NS(TLocateOption)
enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
Q_ENUM_NS(TFilterOption)
enum TDataAction { daFail, daAbort, daRetry };
Q_ENUM_NS(TDataAction)
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
Q_ENUM_NS(TUpdateStatus)
enum TUpdateKind { ukModify, ukInsert, ukDelete };
// Not interchangeable with TUpdateStatus, which has usUnmodified in front: a modification is 0
// here but 1 there.
Q_ENUM_NS(TUpdateKind)
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
// The first two values line up with TDataAction, the rest do not: daRetry is 2, which here is
// uaSkip, while uaRetry is 3.
Q_ENUM_NS(TUpdateAction)
enum TUpdateRecordType { rtModified, rtInserted, rtDeleted, rtUnmodified };
// The unmodified value comes last here and first in TUpdateStatus, so a cast between them gives
// the wrong status: usModified, 1, would become rtInserted.
Q_ENUM_NS(TUpdateRecordType)
enum TEResyncMode { rmExact, rmCenter };
// The plain name TResyncMode belongs to the set of these values, hence the extra E in this one.
Q_ENUM_NS(TEResyncMode)
enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
// Only fkData fields are turned into field definitions by createDataSet.
Q_ENUM_NS(TFieldKind)
enum TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
Q_ENUM_NS(TFieldAttribute)
enum TProviderFlag { pfInUpdate, pfInWhere, pfInKey, pfHidden };
// As set bits these are 1, 2, 4 and 8, so a field used for both update and where has the pattern
// 3.
Q_ENUM_NS(TProviderFlag)
enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
Q_ENUM_NS(TParamType)
enum TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained };
Q_ENUM_NS(TIndexOption)
enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
Q_ENUM_NS(TBlobStreamMode)
enum TLockType { ltReadLock, ltWriteLock };
// Shares the lt prefix with TADOLockType below, so the two must keep their value names distinct.
Q_ENUM_NS(TLockType)
enum TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };
Q_ENUM_NS(TTableType)
enum TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };
Q_ENUM_NS(TTransIsolation)

// ADO
enum TCursorLocation { clUseServer, clUseClient };
// These ordinals are not ADO's own constants, where the server cursor is 2 and the client cursor
// 3; a number meant for ADO itself has to be mapped, not cast.
Q_ENUM_NS(TCursorLocation)
enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
// One higher than ADO's constants from ctOpenForwardOnly on, as ctUnspecified takes the 0.
Q_ENUM_NS(TCursorType)
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
Q_ENUM_NS(TADOLockType)
enum TCommandType { cmdUnknown, cmdText, cmdTable, cmdStoredProc, cmdFile, cmdTableDirect };
// cmdText and cmdTable agree with ADO's numbers, but cmdStoredProc is 3 here and 4 in ADO.
Q_ENUM_NS(TCommandType)
enum TParameterDirection { pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue };
// Numbered in step with TParamType, from unknown at 0 to the return value at 4, yet a separate
// type.
Q_ENUM_NS(TParameterDirection)
enum TParameterAttribute { paSigned, paNullable, paLong };
Q_ENUM_NS(TParameterAttribute)
enum TIsolationLevel {
    ilUnspecified, ilChaos, ilReadUncommitted, ilBrowse, ilCursorStability, ilReadCommitted,
    // Repeatable read is 6 here and 2 in TTransIsolation, so levels must be translated by name
    // between the two.
    ilRepeatableRead, ilSerializable, ilIsolated
};
Q_ENUM_NS(TIsolationLevel)
enum TConnectMode {
    cmUnknown, cmRead, cmWrite, cmReadWrite, cmShareDenyRead, cmShareDenyWrite, cmShareExclusive,
    cmShareDenyNone
};
Q_ENUM_NS(TConnectMode)
enum TConnectOption { coConnectUnspecified, coAsyncConnect };
Q_ENUM_NS(TConnectOption)
enum TExecuteOption { eoAsyncExecute, eoAsyncFetch, eoAsyncFetchNonBlocking, eoExecuteNoRecords };
Q_ENUM_NS(TExecuteOption)
enum TMarshalOption { moMarshalAll, moMarshalModifiedOnly };
Q_ENUM_NS(TMarshalOption)
enum TObjectState { stClosed, stOpen, stConnecting, stExecuting, stFetching };
// stClosed is an ordinal like the others, so a set holding only stClosed has bit 1 and differs
// from the empty set.
Q_ENUM_NS(TObjectState)
enum TXactAttribute { xaCommitRetaining, xaAbortRetaining };
Q_ENUM_NS(TXactAttribute)

} // namespace Db

using Db::TFieldType;
using Db::TDataSetState;
using Db::TDataEvent;
using Db::TLocateOption;
using Db::TFilterOption;
using Db::TDataAction;
using Db::TUpdateStatus;
using Db::TUpdateKind;
using Db::TUpdateAction;
using Db::TUpdateRecordType;
using Db::TEResyncMode;
using Db::TFieldKind;
using Db::TFieldAttribute;
using Db::TProviderFlag;
using Db::TParamType;
using Db::TIndexOption;
using Db::TBlobStreamMode;
using Db::TLockType;
using Db::TTableType;
using Db::TTransIsolation;
using Db::TCursorLocation;
using Db::TCursorType;
using Db::TADOLockType;
using Db::TCommandType;
using Db::TParameterDirection;
using Db::TParameterAttribute;
using Db::TIsolationLevel;
using Db::TConnectMode;
using Db::TConnectOption;
using Db::TExecuteOption;
using Db::TMarshalOption;
using Db::TObjectState;
using Db::TXactAttribute;

using enum Db::TFieldType;
using enum Db::TDataSetState;
using enum Db::TDataEvent;
using enum Db::TLocateOption;
using enum Db::TFilterOption;
using enum Db::TDataAction;
using enum Db::TUpdateStatus;
using enum Db::TUpdateKind;
using enum Db::TUpdateAction;
using enum Db::TUpdateRecordType;
using enum Db::TEResyncMode;
using enum Db::TFieldKind;
using enum Db::TFieldAttribute;
using enum Db::TProviderFlag;
using enum Db::TParamType;
using enum Db::TIndexOption;
using enum Db::TBlobStreamMode;
using enum Db::TLockType;
using enum Db::TTableType;
using enum Db::TTransIsolation;
using enum Db::TCursorLocation;
using enum Db::TCursorType;
using enum Db::TADOLockType;
using enum Db::TCommandType;
using enum Db::TParameterDirection;
using enum Db::TParameterAttribute;
using enum Db::TIsolationLevel;
using enum Db::TConnectMode;
using enum Db::TConnectOption;
using enum Db::TExecuteOption;
using enum Db::TMarshalOption;
using enum Db::TObjectState;
using enum Db::TXactAttribute;

// Sets of the enumerations above (Pascal "set of"), exchanged as bit patterns of the ordinals.
using TLocateOptions = qiv::data::EnumSet<TLocateOption>;
using TFilterOptions = qiv::data::EnumSet<TFilterOption>;
using TIndexOptions = qiv::data::EnumSet<TIndexOption>;
using TFieldAttributes = qiv::data::EnumSet<TFieldAttribute>;
using TProviderFlags = qiv::data::EnumSet<TProviderFlag>;
using TUpdateStatusSet = qiv::data::EnumSet<TUpdateStatus>;
using TUpdateRecordTypes = qiv::data::EnumSet<TUpdateRecordType>;
using TResyncMode = qiv::data::EnumSet<TEResyncMode>;
using TParamTypes = qiv::data::EnumSet<TParamType>;
using TParameterAttributes = qiv::data::EnumSet<TParameterAttribute>;
using TExecuteOptions = qiv::data::EnumSet<TExecuteOption>;
using TObjectStates = qiv::data::EnumSet<TObjectState>;
using TXactAttributes = qiv::data::EnumSet<TXactAttribute>;

// Lets QVariant carry these sets. The macro specialises a Qt template, so it has to stand outside
// any namespace and after the alias it names.
Q_DECLARE_METATYPE(TLocateOptions)
Q_DECLARE_METATYPE(TFilterOptions)
Q_DECLARE_METATYPE(TIndexOptions)
Q_DECLARE_METATYPE(TProviderFlags)

// A bookmark names one record and stays valid while the record exists, whatever is inserted or
// deleted around it; the string form is what the Bookmark property and scripts exchange.
using TBookmark = QByteArray;
using TBookmarkStr = QString;

// Event handler types, each with the parameters of the library's method type of the same name;
// an empty function is an unassigned event. A handler may throw to abort the operation.
using TNotifyEvent = std::function<void(QObject *Sender)>;
using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet *DataSet, EDatabaseError &E, TDataAction &Action)>;
using TFilterRecordEvent = std::function<void(TDataSet *DataSet, bool &Accept)>;
using TDataChangeEvent = std::function<void(QObject *Sender, TField *Field)>;
using TFieldNotifyEvent = std::function<void(TField *Sender)>;
using TFieldGetTextEvent = std::function<void(TField *Sender, QString &Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField *Sender, const QString &Text)>;
using TLoginEvent = std::function<void(QObject *Sender, const QString &Username, const QString &Password)>;

/*
 * Gives scripts the data cells, their events and field properties, the cell datasets and the run
 * forms. Each class is described twice: a declaration table holds the Pascal headings the compiler
 * reads, and a binding table maps names to small helpers that run when the script calls them. A
 * helper takes the object from the call, converts the arguments, calls the native member and fills
 * the result slot. A name in one table must match the other, and an object result must say whether
 * the script's handle owns it. Two entry points at the end register the tables on the compile and
 * run sides.
 */
#include "scripting/bindings/ImportDBMan.h"
#include "scripting/bindings/ImportStd.h"

#include "scripting/bindings/ImportDBManControls.h"
#include "scripting/bindings/ImportNodeTrees.h"
#include "scripting/bindings/NativeBinding.h"

#include "core/TCellQuery.h"
#include "core/TCellTable.h"
#include "core/TCustomDBCell.h"
#include "core/TDBTemplate.h"
#include "core/TEvent.h"
#include "core/TChartCell.h"
#include "core/TFieldProp.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"
#include "core/TReportCell.h"
#include "core/TTableCell.h"
#include "core/TUserDefinedCell.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/pascal/Value.h"
#include "platform/text/Exception.h"
#include "platform/vcl/FilerObjects.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;

using binding::self;

// Script parameters count from 1, because slot 0 carries the object the method is called on, or
// the class in a constructor call. For UpdateEvent(AName, AText) the name is argument 1 and the
// text argument 2.
QString stringArg(NativeCall &c, int i) { return binding::toQString(c.arg(i)); }

// With owned left false the script gets a plain reference and the native side keeps the object's
// lifetime. Pass true just for objects made for this call that have no other owner, since the
// handle then frees the object with its last reference. Passing true for an object a cell or list
// owns would get it deleted twice.
void setObject(pascal::Slot &dst, QObject *object, bool owned = false) { binding::putObject(dst, object, owned); }

// Fetches an object parameter as the wanted native class.
template <class T>
T *objectArg(NativeCall &c, int i)
{
    // qobject_cast gives null for nil and also for an object of another class, so a caller can't
    // tell the two apart. Each helper must therefore decide what null means: ignore the call,
    // clear a value, raise, or pass null on to the native setter.
    return qobject_cast<T *>(binding::toQObject(c.arg(i)));
}

// Store and Load take the script's filer objects; the native filers stream the script's stream.
TWriter &writerArg(NativeCall &c, int i)
{
    // The script's writer is a wrapper object around the native TWriter, so the wrapper is looked
    // up first and the filer taken from it.
    auto *w = objectArg<vcl::WriterObject>(c, i);
    // The function returns a reference and has no way to report null, so it has to throw here. An
    // object that is not a writer raises the same error as nil.
    if (!w)
        throw EWriteError(QStringLiteral("Writer is nil"));
    // The reference points into the script's wrapper, so it is good for the length of the call and
    // should not be kept.
    return w->writer();
}
// The reading counterpart of writerArg, with the same rule that nil or an object of another class
// ends the call with an exception before anything is streamed.
TReader &readerArg(NativeCall &c, int i)
{
    // The lookup is for the reader wrapper alone, so a script that passes a writer by mistake gets
    // null here and the error below.
    auto *r = objectArg<vcl::ReaderObject>(c, i);
    if (!r)
        throw EReadError(QStringLiteral("Reader is nil"));
    // Reading through this reference moves the script's own reader forward, so whatever the script
    // reads next starts where the native Load stopped.
    return r->reader();
}
// Streams an object by an ordinary member call, so where Store is virtual the override of the
// object's real class runs. The cell classes that need one fixed level use cellStoreStatic
// instead. Serves TEvent, TFieldProp and TAdvCell.
template <class T>
void storeTo(NativeCall &c)
{
    // writerArg throws before Store is entered when the writer is missing, so no partial data is
    // written in that case.
    self<T>(c)->Store(writerArg(c, 1));
}
// Loads by an ordinary member call, the mirror of storeTo. A class should be bound with both or
// neither of this pair, so that reading dispatches the same way as writing.
template <class T>
void loadFrom(NativeCall &c)
{
    // The object is filled in place, so handles the script already holds to it see the loaded
    // values.
    self<T>(c)->Load(readerArg(c, 1));
}
// The Boolean answer goes into the integer field of the result slot, where this file keeps
// Booleans, integers and enumeration values alike.
void cellEndStateData(NativeCall &c) { c.result().i = self<TCustomDBCell>(c)->EndStateData(readerArg(c, 1)); }

// The series lists are the cell's own: scripts get a string list that reads and writes them, one
// per list and cell, which lives as long as the cell (the lambdas hold the list's address, so the
// view must never outlive the cell: it is the cell's child).
template <QStringList TCustomDBCell::*List>
void cellSeries(NativeCall &c)
{
    // The cell is needed twice below, as the parent that bounds the view's life and as the holder
    // of the list whose address the view works on.
    TCustomDBCell *cell = self<TCustomDBCell>(c);
    // The view is put without ownership: it is the cell's child, so a script dropping its handle
    // must not delete it.
    setObject(c.result(), TStringsProxy::of(cell, &(cell->*List)));
}
// Replaces one of the cell's series lists by the lines of the script's list.
template <QStringList TCustomDBCell::*List>
void cellSetSeries(NativeCall &c)
{
    // Nil, or an object that is not a string list, yields null here and empties the series below
    // instead of raising an error.
    auto *from = objectArg<TStrings>(c, 1);
    // The lines are copied into the existing member rather than the script's list being adopted,
    // so later edits to that list do not reach the cell. The member keeps its address, which is
    // why a view handed out earlier by cellSeries goes on working and shows the new lines.
    self<TCustomDBCell>(c)->*List = from ? from->toStringList() : QStringList();
}

// TEvent
void eventCreate(NativeCall &c) { setObject(c.result(), new TEvent(stringArg(c, 1)), true); }
// Copies another event's contents into this one.
void eventAssign(NativeCall &c)
{
    // Assign takes a reference, so null must be caught first. A nil source or one of another class
    // leaves the event as it was.
    if (TEvent *source = objectArg<TEvent>(c, 1))
        self<TEvent>(c)->Assign(*source);
}

// TEventList
void listCreate(NativeCall &c) { setObject(c.result(), new TEventList, true); }
// Arguments are the event's name and its text, in that order; both are strings, so swapping them
// would compile without complaint.
void listUpdateEvent(NativeCall &c)
{
    // The event is returned as a plain reference, so the script's handle going away does not
    // remove it from the list.
    setObject(c.result(), self<TEventList>(c)->UpdateEvent(stringArg(c, 1), stringArg(c, 2)));
}
// Any handle the script still holds to the event is unowned, as the list helpers hand events out
// that way, so it should not be used after the removal.
void listRemoveEvent(NativeCall &c) { self<TEventList>(c)->RemoveEvent(stringArg(c, 1)); }
// A null result from the list reaches the script as a nil object, which is how a script can test
// whether a name is present.
void listFindEvent(NativeCall &c) { setObject(c.result(), self<TEventList>(c)->FindEvent(stringArg(c, 1))); }
// Serves the indexed property Events[i]: the index arrives as argument 1 and is narrowed to int.
// No range check is made at this level; the index goes to GetEvent as given.
void listEvents(NativeCall &c) { setObject(c.result(), self<TEventList>(c)->GetEvent(int(c.arg(1).i))); }

// TFieldProp
void propCreate(NativeCall &c) { setObject(c.result(), new TFieldProp(stringArg(c, 1)), true); }
// Copies the settings of another field property into this one, following the same null rule as
// eventAssign.
void propAssign(NativeCall &c)
{
    // Only a TFieldProp is accepted as the source; nil or another class makes the call do nothing.
    if (TFieldProp *source = objectArg<TFieldProp>(c, 1))
        self<TFieldProp>(c)->Assign(*source);
}

// TFieldPropList
void propListCreate(NativeCall &c) { setObject(c.result(), new TFieldPropList, true); }
// Moves a property made by the script into the list and hands its ownership over.
void propListAddProp(NativeCall &c)
{
    // The list takes the property over, so the script's handle no longer frees it with its last
    // reference; a property already in a list stays where it is.
    TFieldProp *prop = objectArg<TFieldProp>(c, 1);
    // The parent shows whether a list already holds the property. Without this test a second
    // AddProp, on this list or another, would give one object two lists that each count it as
    // theirs.
    if (!prop || qobject_cast<TFieldPropList *>(prop->parent()))
        return;
    // The property is added before the handle gives up ownership. If AddProp throws, the handle
    // still owns the object and frees it, whereas the opposite order would leave it with no owner.
    self<TFieldPropList>(c)->AddProp(prop);
    // The cast relies on the null check above, which proved that this slot refers to an object.
    // Clearing the flag on the shared object record, not on a copy, is what stops the later
    // release from deleting a property the list now holds.
    static_cast<pascal::ObjRep *>(c.arg(1).r)->owned = false;
}
// Despite its name the answer is the property object found for the name, not a position, which
// agrees with the declared result type TFieldProp.
void propListIndexOf(NativeCall &c) { setObject(c.result(), self<TFieldPropList>(c)->IndexOf(stringArg(c, 1))); }
// Looks up by position, with the index passed on unchecked. The property stays the list's, so the
// handle is not an owner.
void propListGetProp(NativeCall &c) { setObject(c.result(), self<TFieldPropList>(c)->GetProp(int(c.arg(1).i))); }

// TCustomDBCell
void cellDataset(NativeCall &c) { setObject(c.result(), self<TCustomDBCell>(c)->DATASET()); }
// Nil or an object that is not a dataset passes null to the setter, so a script detaches the
// dataset by assigning nil.
void cellSetDataset(NativeCall &c) { self<TCustomDBCell>(c)->SetDATASET(objectArg<TDataSet>(c, 1)); }
// The data source is returned as a plain reference; the script must not expect it to outlive the
// cell's use of it.
void cellDatasource(NativeCall &c) { setObject(c.result(), self<TCustomDBCell>(c)->DATASOURCE()); }
// Uses the same null rule as the dataset setter: a wrong class acts like nil.
void cellSetDatasource(NativeCall &c) { self<TCustomDBCell>(c)->SetDATASOURCE(objectArg<TDataSource>(c, 1)); }
// Forwards a form's close notice to the cell, with Action as a var parameter in both directions.
void cellAFormOnClose(NativeCall &c)
{
    // The action is copied into a typed local because the script's variable is an integer slot,
    // which can't be bound to the native TCloseAction parameter. varArg reaches the caller's
    // variable itself, where arg would be used for a value parameter.
    auto action = TCloseAction(c.varArg(2).i);
    self<TCustomDBCell>(c)->AFormOnClose(binding::toQObject(c.arg(1)), action);
    // Writing the local back is what lets the script see an action changed by the cell; without
    // this line the variable would keep the value it had before the call.
    c.varArg(2).i = int64_t(action);
}
// Bound for the table and query-table cells as CURRENTFORM, and returned unowned because the
// form's life is not the script handle's to decide.
void cellCurrentForm(NativeCall &c) { setObject(c.result(), self<TCustomDBCell>(c)->CURRENTFORM()); }
// Only a TDBTemplate is accepted; another kind of form is treated as nil.
void cellSetCurrentForm(NativeCall &c) { self<TCustomDBCell>(c)->SetCURRENTFORM(objectArg<TDBTemplate>(c, 1)); }

// ONGETEVENTNAMES holds a notify procedure: it is called with the list of names as Sender, and
// what it adds to that list joins the names.
struct EventNamesHandler {
    // The script method together with the object it was assigned from, kept so that cellEventNames
    // can give the same method back.
    binding::ScriptHandler handler;
    // The handler starts with the names gathered so far and its final list replaces them. With
    // names A and B, a handler that adds C yields A, B, C, while one that clears the list and adds
    // C yields just C.
    void operator()(QStringList &names) const
    {
        // The list lives on the stack and is destroyed when this operator returns, so the script
        // may use Sender during the call but must not store it.
        TStringList list;
        list.setStringList(names);
        // The pointer is stored as QObject*, the general type an event's Sender has, so the script
        // can cast it to a string list itself.
        QVariantList args{QVariant::fromValue(static_cast<QObject *>(&list))};
        // If the handler throws, the assignment below is skipped and the caller's names stay as
        // they were.
        handler.run(args);
        names = list.toStringList();
    }
};
// Reads back the script method behind ONGETEVENTNAMES.
void cellEventNames(NativeCall &c)
{
    pascal::ScriptMethod m;
    // target gives null when the slot is empty and also when it holds a callable of another type,
    // such as one set by native code. In both cases the script receives the default ScriptMethod,
    // since there is no script procedure to return.
    if (const auto *h = self<TCustomDBCell>(c)->ONGETEVENTNAMES.target<EventNamesHandler>())
        m = h->handler.method;
    c.setMethodResult(m);
}
// Stores or clears the handler that cellEventNames reads back; both must use the EventNamesHandler
// type, or the lookup by type there finds nothing.
void cellSetEventNames(NativeCall &c)
{
    const pascal::ScriptMethod m = c.methodArg(1);
    // The slot is held by reference, so the assignments below change the cell's own member and not
    // a copy.
    auto &slot = self<TCustomDBCell>(c)->ONGETEVENTNAMES;
    // An unassigned method must empty the slot, not be wrapped. A wrapped one would make the slot
    // look set and the cell would try to run a procedure that does not exist.
    if (m.isAssigned())
        slot = EventNamesHandler{binding::ScriptHandler{m, binding::selfOf(c)}};
    else
        slot = nullptr;
}

// The detail list is a reference the cell keeps for scripts.
template <class T>
void cellDetailList(NativeCall &c) { setObject(c.result(), self<T>(c)->DETAILLIST.data()); }
// Assigns the list object itself, not its lines, unlike the series setters. Changes the script
// makes to that list afterwards are therefore seen through the cell, and nil or an object of
// another class clears the reference.
template <class T>
void cellSetDetailList(NativeCall &c) { self<T>(c)->DETAILLIST = objectArg<TStrings>(c, 1); }

// The designed layout is bytes here: a script reads a memory stream holding a copy of them (its
// own, from position 0), and writing a stream stores a copy of that stream's bytes.
void tableCellDesignStream(NativeCall &c)
{
    // A local holds the bytes so that the pointer and size used below come from one and the same
    // array.
    const QByteArray bytes = self<TTableCell>(c)->DESIGNSTREAM();
    auto *stream = new TMemoryStream;
    // The bytes are copied into the new stream, so a script that edits it does not change the cell
    // until it assigns the stream back to DESIGNSTREAM.
    stream->WriteBuffer(bytes.constData(), bytes.size());
    // Writing leaves the position at the end. After 500 bytes it stands at 500, and the script's
    // first read would find nothing without this rewind.
    stream->SetPosition(0);
    // The stream was made for this read and nothing else refers to it, so the handle must own it.
    // Each read of the property makes another stream.
    setObject(c.result(), stream, true);
}
// Stores a layout from a script's stream into the cell.
void tableCellSetDesignStream(NativeCall &c)
{
    // Only memory streams match the cast, because the bytes are taken straight from the stream's
    // buffer and not read through its position.
    auto *stream = objectArg<TCustomMemoryStream>(c, 1);
    // Nil, or a stream of another class, clears the designed layout.
    self<TTableCell>(c)->SetDESIGNSTREAM(stream ? stream->data() : QByteArray());
}

// TUserDefinedCell: the page addresses as a string list over the cell's own lines.
void userCellUrls(NativeCall &c)
{
    // The cell is both the parent of the view and the holder of URLLIST, the same arrangement as
    // in cellSeries.
    TUserDefinedCell *cell = self<TUserDefinedCell>(c);
    // Edits made through this view land directly in URLLIST, with no write of the property needed.
    setObject(c.result(), TStringsProxy::of(cell, &cell->URLLIST));
}
void userCellSetUrls(NativeCall &c)
{
    // Null stands for nil or an object that is no string list, and empties the addresses below.
    auto *from = objectArg<TStrings>(c, 1);
    // The lines are copied into the member, so the script keeps its list and an existing view of
    // URLLIST stays connected.
    self<TUserDefinedCell>(c)->URLLIST = from ? from->toStringList() : QStringList();
}
void cellClearControls(NativeCall &c) { self<TCustomDBCell>(c)->ClearControls(); }
// Runs a cell and returns its form. TCustomDBCell, the query and query-table cells, and the report
// and chart cells share this helper; TAdvCell has its own, advRunForm.
void cellRunForm(NativeCall &c)
{
    // Arguments are the caption, the skin engine and the show flag. The engine may be null when
    // the script passes nil, and a Boolean arrives as an integer in which anything but 0 is true.
    // The form is put unowned, so dropping the handle does not close or delete it.
    setObject(c.result(), self<TCustomDBCell>(c)->RunForm(stringArg(c, 1), objectArg<TSeSkinEngine>(c, 2), c.arg(3).i != 0));
}
// The script's TForm is taken as a QWidget, the wider type, so the form need not be a TDBTemplate.
void cellStopForm(NativeCall &c) { self<TCustomDBCell>(c)->StopForm(objectArg<QWidget>(c, 1)); }
void cellNeedStream(NativeCall &c) { self<TCustomDBCell>(c)->NeedStream(); }
// Shared by three bindings: virtual for TCustomDBCell, and a plain method for the table and
// query-table cells, as their headings declare it.
void cellFieldDeleted(NativeCall &c) { self<TCustomDBCell>(c)->FieldDeleted(stringArg(c, 1)); }
void cellReset(NativeCall &c) { self<TCustomDBCell>(c)->Reset(); }
void cellResetCellID(NativeCall &c) { self<TCustomDBCell>(c)->ResetCellID(); }
void cellOpenDataset(NativeCall &c) { self<TCustomDBCell>(c)->OpenDataset(); }
void cellCloseDataset(NativeCall &c) { self<TCustomDBCell>(c)->CloseDataset(); }
// The parent is the script's TWinControl, taken as a widget; an object that is no widget arrives
// at the cell as null.
void cellCreateControlsAt(NativeCall &c) { self<TCustomDBCell>(c)->CreateControlsAt(objectArg<QWidget>(c, 1)); }
void cellArrangeControls(NativeCall &c) { self<TCustomDBCell>(c)->ArrangeControls(); }
// The field properties belong to every data cell; the table and query-entry cells publish them.
void cellFieldProps(NativeCall &c) { setObject(c.result(), self<TCustomDBCell>(c)->FIELDPROPS()); }
// Hands the list object over to the cell's setter; nil or an object of another class arrives there
// as null.
void cellSetFieldProps(NativeCall &c) { self<TCustomDBCell>(c)->SetFIELDPROPS(objectArg<TFieldPropList>(c, 1)); }
// The event is chosen by name alone, so no event object is needed from the script.
void cellExecuteEvent(NativeCall &c) { self<TCustomDBCell>(c)->ExecuteEvent(stringArg(c, 1)); }

// TTableCell; its plain settings are published properties.
void tableCellTable(NativeCall &c) { setObject(c.result(), self<TTableCell>(c)->Table()); }
// A read-only property whose value is computed by a native call each time the script reads it.
void tableCellDefaultFields(NativeCall &c) { c.result().i = self<TTableCell>(c)->DefaultFields(); }
void tableCellClearFieldProps(NativeCall &c) { self<TTableCell>(c)->ClearFieldProps(); }

// The members the table, query and query-entry cells share; the bound operation is the named
// class's own (a static binding), as the heading names it.
// The cell class the script named (TUserDefinedCell.Create reaches the Create of TTableCell and
// makes a user-defined cell); an abstract class cannot be made.
void cellCreate(NativeCall &c)
{
    // These are the classes a script may create. TCustomDBCell is missing on purpose of the
    // lookup, so TCustomDBCell.Create ends in the error below. A new concrete cell class has to be
    // added here and needs an invokable constructor, since newInstance returns null without one.
    static const QMetaObject *const kCells[] = {
        &TAdvCell::staticMetaObject,  &TTableCell::staticMetaObject,  &TQueryCell::staticMetaObject,
        &TQueryTableCell::staticMetaObject, &TReportCell::staticMetaObject, &TChartCell::staticMetaObject,
        &TUserDefinedCell::staticMetaObject};
    // In a constructor call there is no object yet: slot 0 holds the class reference as a pointer
    // stored in an integer. Using self here would take a class declaration for a cell.
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    // A missing class reference gives an empty name, which matches no entry and so falls through
    // to the error.
    const QByteArray name = cls ? cls->name : QByteArray();
    // The comparison ignores case because Pascal names do. For TUserDefinedCell.Create the first
    // six entries fail to match and the seventh makes the cell.
    for (const QMetaObject *meta : kCells)
        if (name.compare(meta->className(), Qt::CaseInsensitive) == 0) {
            // The new cell belongs to the script's handle, as no form or owner has taken it yet.
            setObject(c.result(), meta->newInstance(), true);
            return;
        }
    // The message carries the class the script named, not the one whose Create was reached through
    // inheritance.
    throw EConvertError(QStringLiteral("Cannot create an instance of the abstract class %1").arg(QString::fromLatin1(name)));
}
// The qualified call T::Store switches off virtual dispatch. For T = TTableCell a TUserDefinedCell
// writes just its TTableCell part, so the data must be loaded again through the same T; loading at
// another level need not match what was written.
template <class T>
void cellStoreStatic(NativeCall &c) { self<T>(c)->T::Store(writerArg(c, 1)); }
// The qualified call reads exactly the level that cellStoreStatic with the same T writes.
template <class T>
void cellLoadStatic(NativeCall &c) { self<T>(c)->T::Load(readerArg(c, 1)); }
// Runs T's own Design even if the object is of a class derived from T, and returns its Boolean
// answer in the integer field. TUserDefinedCell is bound to advDesign instead.
template <class T>
void cellDesignStatic(NativeCall &c) { c.result().i = self<T>(c)->T::Design(objectArg<TSeSkinEngine>(c, 1)); }
// The dataset belongs to the cell that made it.
template <class T>
void cellCreateDataset(NativeCall &c) { setObject(c.result(), self<T>(c)->T::CreateDataset()); }
// The event keeps its own name (no old name is given).
void cellUpdateEvent(NativeCall &c)
{
    // The native call takes a reference, so null has to be filtered out here.
    TEvent *event = objectArg<TEvent>(c, 1);
    // For nil or an object of another class the script gets nil back and the cell is not touched.
    setObject(c.result(), event ? self<TCustomDBCell>(c)->UpdateEvent(*event, QString()) : nullptr);
}
// The event is given by name, whereas UpdateEvent takes the event object.
void cellRemoveEvent(NativeCall &c) { self<TCustomDBCell>(c)->RemoveEvent(stringArg(c, 1)); }
void cellGetSupportedEventNames(NativeCall &c)
{
    // Without a list there is nowhere to put the names, so the call ends without an error and
    // without asking the cell.
    auto *list = objectArg<TStrings>(c, 1);
    if (!list)
        return;
    // The list is filled anew, each name with its event (made when missing) as the line's object.
    auto *cell = self<TCustomDBCell>(c);
    // Names are gathered in a separate native list before the script's list is cleared. If
    // gathering them fails, the script's list keeps its old lines.
    QStringList names;
    cell->GetSupportedEventNames(names);
    list->Clear();
    // GetCreatedEvent runs once for each name, so simply asking for the names can add events to
    // the cell. The objects on the lines are references to the cell's events, which the script
    // should not free.
    for (const QString &name : names)
        list->AddObject(name, cell->GetCreatedEvent(name));
}
// The event is returned unowned, like the ones cellGetSupportedEventNames puts on its lines.
void cellGetCreatedEvent(NativeCall &c) { setObject(c.result(), self<TCustomDBCell>(c)->GetCreatedEvent(stringArg(c, 1))); }
// Gives the live event list of the cell, so changes a script makes through it act on the cell.
void cellEvents(NativeCall &c) { setObject(c.result(), self<TCustomDBCell>(c)->EVENTS()); }
// Shared by the query and query-table cells; the lines are handed over as a copied string list.
void queryCellSetSQLText(NativeCall &c)
{
    // Nil or an object that is no string list counts as an empty text and does not raise an error.
    auto *lines = objectArg<TStrings>(c, 1);
    self<TQueryCell>(c)->SetSQLText(lines ? lines->toStringList() : QStringList());
}

// TUserDefinedCell; a kind outside the enumeration is refused rather than stored.
void userCellType(NativeCall &c) { c.result().i = int(self<TUserDefinedCell>(c)->CELLTYPE()); }
// Checks the kind before storing it; ct_Web and ct_Unknow are the lowest and highest values let
// through.
void userCellSetType(NativeCall &c)
{
    // The value is tested at full 64-bit width. Narrowed to 32 bits first, 4294967296 + ct_Web
    // would wrap round to ct_Web and pass as valid.
    const int64_t kind = c.arg(1).i;
    // There is no return after the raise, so it has to leave the function by an exception to keep
    // a bad kind from the setter.
    if (kind < ct_Web || kind > ct_Unknow)
        TIFPSExec::raise(TIFError::erOutOfRange);
    self<TUserDefinedCell>(c)->SetCELLTYPE(TUserCellType(kind));
}
// Passes the skin engine on, or null when the script gives nil.
void userCellDesignNullForm(NativeCall &c) { self<TUserDefinedCell>(c)->DesignNullForm(objectArg<TSeSkinEngine>(c, 1)); }

// TQueryTableCell: the query members are TQueryCell's, the settings published properties.
void queryTableCellClearFieldProps(NativeCall &c) { self<TQueryTableCell>(c)->ClearFieldProps(); }

// TQueryCell; SetSQLText waits for a script string list to hand it.
void queryCellQuery(NativeCall &c) { setObject(c.result(), self<TQueryCell>(c)->QUERY()); }
// This helper and the ones for PrepareQuery, ParamChanged and GetCommandStr are bound for
// TQueryTableCell too, so that class has to remain a TQueryCell.
void queryCellInitBuildData(NativeCall &c) { self<TQueryCell>(c)->InitBuildData(); }
void queryCellPrepareQuery(NativeCall &c) { self<TQueryCell>(c)->PrepareQuery(); }
// Bound for TQueryCell only; the query-table cell has its own helper, tableCellOpenDict.
void queryCellOpenDict(NativeCall &c) { self<TQueryCell>(c)->OpenDict(objectArg<TDataSet>(c, 1)); }
void queryCellParamChanged(NativeCall &c) { self<TQueryCell>(c)->ParamChanged(); }
// Strings go through putString, as the integer field used for Booleans cannot hold them.
void queryCellGetCommandStr(NativeCall &c) { binding::putString(c.result(), self<TQueryCell>(c)->GetCommandStr()); }

// TDBTemplate
void formCell(NativeCall &c) { setObject(c.result(), self<TDBTemplate>(c)->CELL()); }
// Nil or an object that is no data cell passes null to the setter.
void formSetCell(NativeCall &c) { self<TDBTemplate>(c)->SetCELL(objectArg<TCustomDBCell>(c, 1)); }
void formSkin(NativeCall &c) { setObject(c.result(), self<TDBTemplate>(c)->SKINENGINE()); }
// The form gets a reference to the engine; this helper transfers no ownership.
void formSetSkin(NativeCall &c) { self<TDBTemplate>(c)->SetSKINENGINE(objectArg<TSeSkinEngine>(c, 1)); }
// TDBTemplate is the base of the run forms: a script makes the form the cell runs in.
void formCreate(NativeCall &c)
{
    // Argument 1 is the owner and argument 2 the cell, in the order of the declared constructor.
    auto *cell = objectArg<TCustomDBCell>(c, 2);
    // The cell decides which form class is made, so nothing can be built without it. This check
    // must come before the GetFormClass call, which would otherwise run on null.
    if (!cell)
        throw EConvertError(QStringLiteral("Cannot create a TDBTemplate without a cell"));
    // The class comes from the cell and not from the class the script named, so TDBTemplate.Create
    // may give a form of a derived class.
    const TDBTemplateClass formClass = cell->GetFormClass();
    QObject *owner = binding::toQObject(c.arg(1));
    // A form's parent has to be a widget, so an owner of another kind gives a null parent. A cell
    // that offers no form class gives a null form, caught next.
    TDBTemplate *form = formClass ? formClass.CreateFormInstance(qobject_cast<QWidget *>(owner), cell) : nullptr;
    // Covers both a cell without a form class and a class that failed to make a form; the caption
    // tells the script's author which cell was meant.
    if (!form)
        throw EConvertError(QStringLiteral("Cannot create a TDBTemplate for %1").arg(cell->Caption()));
    // The owner is passed on as it came, not as the widget cast, so an owner that is no widget
    // still reaches the code that settles who frees the form.
    component::putMade(c, form, owner);
}
// The close handler runs inside the window's close event: a handler that fails keeps the form
// open (its error is the script's), as an exception in OnClose stops the closing.
struct CloseHandler {
    // The script procedure assigned to ONCLOSE, with the object it belongs to.
    binding::ScriptHandler handler;
    void operator()(QObject *Sender, TCloseAction &Action) const
    {
        // The action travels as an int in position 1, since the script works on integer slots. The
        // list must be a named variable, because the handler's change to Action is read back from
        // it afterwards.
        QVariantList args{QVariant::fromValue(Sender), int(Action)};
        try {
            handler.run(args);
        } catch (const EAbort &) {
            // caNone tells the window to stay open, and the return skips the read below, so an
            // action set before the handler stopped is dropped. EAbort is the one type caught;
            // other exceptions go on to the caller.
            Action = caNone;
            return;
        }
        // Takes the action the script left in its var parameter, so a handler that doesn't touch
        // it gives back the value that came in.
        Action = TCloseAction(args.value(1).toInt());
    }
};
// The flag is the script's MustClose, true for any non-zero value.
void formStop(NativeCall &c) { self<TDBTemplate>(c)->Stop(c.arg(1).i != 0); }
void formRefreshFilter(NativeCall &c) { self<TDBTemplate>(c)->RefreshFilter(); }

// Cell datasets
void queryValidate(NativeCall &c) { self<TCellQuery>(c)->DoValidate(); }
void querySetDefault(NativeCall &c) { self<TCellQuery>(c)->DoSetDefault(); }
void queryCellDblClick(NativeCall &c) { self<TCellQuery>(c)->DoCellDblClick(); }
// Called through TQueryTableCell and not through queryCellOpenDict, so the OpenDict found is the
// one this class sees, should it differ from the one in TQueryCell.
void tableCellOpenDict(NativeCall &c) { self<TQueryTableCell>(c)->OpenDict(objectArg<TDataSet>(c, 1)); }

// TAdvCell
void advParent(NativeCall &c) { setObject(c.result(), self<TAdvCell>(c)->Parent()); }
// The parent may be an object of any class, so it is passed on without a cast to a narrower type.
void advSetParent(NativeCall &c) { self<TAdvCell>(c)->SetParent(binding::toQObject(c.arg(1))); }
void advLinked(NativeCall &c) { c.result().i = self<TAdvCell>(c)->Linked(); }
void advSetLinked(NativeCall &c) { self<TAdvCell>(c)->SetLinked(c.arg(1).i != 0); }
void advCanEditLabel(NativeCall &c) { c.result().i = self<TAdvCell>(c)->CanEditLabel(); }
// An ordinary call, so a virtual Design runs the object's own version; cellDesignStatic is the one
// that fixes the class. TUserDefinedCell is bound to this helper as well.
void advDesign(NativeCall &c) { c.result().i = self<TAdvCell>(c)->Design(objectArg<TSeSkinEngine>(c, 1)); }
void advRun(NativeCall &c) { self<TAdvCell>(c)->Run(); }
void advRunForm(NativeCall &c)
{
    // Takes the same arguments as cellRunForm but goes through TAdvCell, so it also works for
    // cells that are not data cells.
    setObject(c.result(), self<TAdvCell>(c)->RunForm(stringArg(c, 1), objectArg<TSeSkinEngine>(c, 2), c.arg(3).i != 0));
}
void advStopForm(NativeCall &c) { self<TAdvCell>(c)->StopForm(objectArg<QWidget>(c, 1)); }

// The script engines, plug-ins and variable hooks of a cell: their types are declared nowhere, so
// the compiler drops these (and the API lists them).
#define QIV_SCRIPT_ENGINE_PROPERTIES(exec, plugin, importVar, setVar)                                              \
    {exec, "TIFPS3DebugCompExec"}, {exec "1", "TIFPS3CompExec"}, {exec "2", "TIFPS3CompExec"},                     \
        {plugin, "TIFPS3DllPlugin"}, {plugin "1", "TIFPS3DllPlugin"}, {plugin "2", "TIFPS3DllPlugin"},             \
        {importVar, "TImportUserVarEvent"}, {setVar, "TSetUserVarToInstanceEvent"}

// Headings for the compiler, listed by class as properties and then methods. Names and types must
// agree with the binding table below, or with a published property of the native class. In the
// indexed Events of TEventList the text "TEvent Integer" gives the result type and then the index
// type, which is why listEvents reads argument 1 as an integer. Changing a parameter here means
// changing the argument numbers in its helper.
const ClassDecls kDeclarations[] = {
    {"TEvent",
     {{"NAME", "String"}, {"TEXT", "String"}, {"BreakPoints", "String"}},
     {"constructor Create(AName: String)", "destructor Destroy", "procedure Assign(AProp: TEvent)",
      "procedure Load(AReader: TReader)", "procedure Store(AWriter: TWriter)"}},
    {"TEventList",
     {{"Events", "TEvent Integer", 1}},
     {"constructor Create", "destructor Destroy", "function UpdateEvent(AName, AText: String): TEvent",
      "procedure RemoveEvent(AName: String)", "function FindEvent(AName: String): TEvent"}},
    // EDITCLASS is the editor's registered class name: the controls are not known below the forms.
    {"TFieldProp",
     {{"NAME", "String"}, {"SELECTED", "Boolean"}, {"VISIBLE", "Boolean"}, {"EDITABLE", "Boolean"},
      {"EDITCLASS", "String"}, {"EVENTNAME", "String"}},
     {"constructor Create(AName: String)", "destructor Destroy", "procedure Load(AReader: TReader)",
      "procedure Store(AWriter: TWriter)", "procedure Assign(Source: TFieldProp)"}},
    {"TFieldPropList",
     {},
     {"constructor Create", "destructor Destroy", "procedure AddProp(AProp: TFieldProp)",
      "function IndexOf(AName: String): TFieldProp", "function GetProp(AIndex: Integer): TFieldProp"}},
    {"TCustomDBCell",
     {{"DESIGNING", "Boolean"}, {"ISDESIGN", "Boolean"}, {"DATASET", "TDBDataset"}, {"DATABASENAME", "String"},
      {"DATASETNAME", "String"}, {"DATASOURCE", "TDataSource"}, {"REPORTFILE", "String"}, {"SERIESNAME", "TStringList"},
      {"SERIESTYPE", "TStringList"}, {"SERIESXVALUE", "TStringList"}, {"SERIESYVALUE", "TStringList"},
      {"CELLID", "Integer"}, {"DBSECNAME", "String"}},
     {"constructor Create", "destructor Destroy", "procedure ClearControls; virtual", "procedure Store(AWriter: TWriter)",
      "procedure Load(AReader: TReader)",
      "function RunForm(ACaption: String; ASkinEngine: TSeSkinEngine; AShowForm: Boolean): TForm",
      "procedure StopForm(AForm: TForm)", "procedure NeedStream", "procedure FieldDeleted(AName: String); virtual",
      "procedure Reset; virtual", "function EndStateData(AReader: TReader): Boolean", "procedure ResetCellID",
      "procedure AFormOnClose(Sender: TObject; var Action: TCloseAction)", "procedure OpenDataset; virtual",
      "procedure CloseDataset; virtual", "procedure CreateControlsAt(AParent: TWinControl); virtual",
      "procedure ArrangeControls; virtual"}},
    {"TTableCell",
     {{"DETAILLIST", "TStringList"}, {"MASTERNAME", "String"}, {"ISMASTERDETAIL", "Boolean"}, {"Table", "TTable", 1},
      {"Events", "TEventList", 1}, {"DefaultFields", "Boolean", 1}, {"INDEXFIELDS", "String"},
      {"FIELDPROPS", "TFieldPropList"}, {"FILTER", "String"}, {"TEMPLATE", "String"}, {"ONGETEVENTNAMES", "TNotifyEvent"},
      {"ISMAIL", "Boolean"}, {"DESIGNSTREAM", "TMemoryStream"}, {"CURRENTFORM", "TDBTemplate"},
      QIV_SCRIPT_ENGINE_PROPERTIES("IFPS3COMPEXEC", "IFPS3DLLPLUGIN", "ONIMPORTUSERVAR", "ONSETUSERVARTOINSTANCE")},
     {"constructor Create", "destructor Destroy;", "function CreateDataset: TDBDataset",
      "procedure Store(AWriter: TWriter)", "procedure Load(AReader: TReader)",
      "function Design(ASkinEngine: TSeSkinEngine): Boolean", "procedure ExecuteEvent(AName: String)",
      "function UpdateEvent(AEvent: TEvent): TEvent", "procedure RemoveEvent(AName: String)",
      "procedure GetSupportedEventNames(AList: TStrings); virtual", "function GetCreatedEvent(AName: String): TEvent",
      "procedure ClearFieldProps", "procedure FieldDeleted(AName: String)"}},
    {"TQueryCell",
     {{"DATAFILTERED", "Boolean"}, {"MANUALSQL", "Boolean"}, {"MEMO", "String"}, {"ONPARAMCHANGED", "TNotifyEvent"},
      {"QUERY", "TQuery", 1}},
     {"constructor Create", "destructor Destroy", "procedure Store(AWriter: TWriter)", "procedure Load(AReader: TReader)",
      "procedure InitBuildData", "procedure PrepareQuery", "procedure SetSQLText(AList: TStrings)",
      "procedure OpenDict(ADict: TDataset)", "procedure Reset", "procedure ParamChanged", "function GetCommandStr: String",
      "function RunForm(ACaption: String; ASkinEngine: TSeSkinEngine; AShowForm: Boolean): TForm",
      "procedure OpenDataset"}},
    {"TQueryTableCell",
     {{"INDEXFIELDS", "String"}, {"MASTERFIELDS", "String"}, {"MDFILTER", "String"}, {"MDINSERT", "String"},
      {"DETAILLIST", "TStringList"}, {"MASTERNAME", "String"}, {"ISMASTERDETAIL", "Boolean"},
      {"FIELDPROPS", "TFieldPropList"}, {"TEMPLATE", "String"}, {"ONGETEVENTNAMES", "TNotifyEvent"},
      {"ISMAIL", "Boolean"}, {"CURRENTFORM", "TDBTemplate"}, {"DATAFILTERED", "Boolean"}, {"MANUALSQL", "Boolean"},
      {"MEMO", "String"}, {"ONPARAMCHANGED", "TNotifyEvent"},
      QIV_SCRIPT_ENGINE_PROPERTIES("IFPS3CompExec", "IFPS3DllPlugin", "OnImportUserVar", "OnSetUserVarToInstance")},
     {"constructor Create", "destructor Destroy", "function CreateDataset: TDBDataset",
      "procedure Store(AWriter: TWriter)", "procedure Load(AReader: TReader)",
      "function Design(ASkinEngine: TSeSkinEngine): Boolean", "procedure ExecuteEvent(AName: String)",
      "function UpdateEvent(AEvent: TEvent): TEvent", "procedure RemoveEvent(AName: String)",
      "procedure GetSupportedEventNames(AList: TStrings); virtual", "function GetCreatedEvent(AName: String): TEvent",
      "procedure InitBuildData", "procedure PrepareQuery", "procedure SetSQLText(AList: TStrings)",
      "procedure ParamChanged", "procedure ClearFieldProps", "procedure FieldDeleted(AName: String)",
      "function GetCommandStr: String", "procedure Reset", "procedure OpenDataset", "procedure OpenDict(ADict: TDataset)",
      "function RunForm(ACaption: String; ASkinEngine: TSeSkinEngine; AShowForm: Boolean): TForm"}},
    {"TReportCell", {}, {"function RunForm(ACaption: String; ASkinEngine: TSeSkinEngine;AShowForm: Boolean): TForm"}},
    {"TChartCell", {}, {"function RunForm(ACaption: String; ASkinEngine: TSeSkinEngine;AShowForm: Boolean): TForm"}},
    {"TUserDefinedCell",
     {{"URLLIST", "TStrings"}, {"CELLTYPE", "TUserCellType"}},
     {"function Design(ASkinEngine: TSeSkinEngine): Boolean", "procedure Store(AWriter: TWriter)",
      "procedure Load(AReader: TReader)", "procedure CreateControlsAt(AParent: TWinControl)",
      "procedure DesignNullForm(ASkinEngine: TSeSkinEngine); virtual",
      "procedure GetSupportedEventNames(AList: TStrings;IncludeDBEvent: Boolean=True)"}},
    {"TDBTemplate",
     {{"CELL", "TCustomDBCell"}, {"SKINENGINE", "TSeSkinEngine"}, {"ONCLOSE", "TCloseEvent"}},
     {"class function CreateFormInstance(Owner: TComponent; ACell: TCustomDBCell): TDBTemplate; virtual",
      "constructor Create(Owner: TComponent; ACell: TCustomDBCell); virtual", "destructor Destroy",
      "procedure Stop(MustClose: Boolean); virtual", "procedure RefreshFilter; virtual"}},
    {"TCellTable", {{"BEFOREPOSTNEW", "TDatasetNotifyEvent"}, {"AFTERPOSTNEW", "TDatasetNotifyEvent"}}, {}},
    {"TCellQuery",
     {{"BEFOREPOSTNEW", "TDatasetNotifyEvent"}, {"AFTERPOSTNEW", "TDatasetNotifyEvent"}},
     {"procedure DoSetDefault", "procedure DoValidate", "procedure DoCellDblClick"}},
    {"TAdvCell",
     {{"CAPTION", "String"}, {"PARENT", "TObject"}, {"LINKED", "Boolean"}, {"ONCHANGED", "TNotifyEvent"}},
     {"constructor Create; virtual", "destructor Destroy", "class function CellLabel: String; virtual",
      "procedure Store(AWriter: TWriter); virtual", "procedure Load(AReader: TReader); virtual",
      "function CanEditLabel: Boolean; virtual", "function Design(ASkinEngine: TSeSkinEngine): Boolean; virtual",
      "procedure Run; virtual",
      "function RunForm(ACaption: String; ASkinEngine: TSeSkinEngine;AShowForm: Boolean): TForm; virtual",
      "procedure StopForm(AForm: TForm); virtual"}},
};

// The new-record events of the cell datasets hold script procedures like the dataset events.
#define QIV_POST_NEW_EVENT(cls, name)                                                                               \
    {BindKind::EventProperty, #name, {binding::readEvent<&cls::name, cls>, nullptr},                              \
     {binding::writeEvent<&cls::name, cls>, nullptr}},

// Properties that a Q_PROPERTY of the native class serves (NAME, TEXT, DESIGNING, CELLID, ...) need
// no helper: the published fallback reads and writes them through the same accessors.
const ClassBindings kBindings[] = {
    {"TEvent",
     &TEvent::staticMetaObject,
     {{BindKind::Constructor, "Create", {eventCreate, nullptr}}, {BindKind::Method, "Assign", {eventAssign, nullptr}},
      {BindKind::Method, "Load", {loadFrom<TEvent>, nullptr}}, {BindKind::Method, "Store", {storeTo<TEvent>, nullptr}}}},
    {"TEventList",
     &TEventList::staticMetaObject,
     {{BindKind::Constructor, "Create", {listCreate, nullptr}},
      {BindKind::Method, "UpdateEvent", {listUpdateEvent, nullptr}},
      {BindKind::Method, "RemoveEvent", {listRemoveEvent, nullptr}},
      {BindKind::Method, "FindEvent", {listFindEvent, nullptr}},
      {BindKind::Property, "Events", {listEvents, nullptr}}}},
    {"TFieldProp",
     &TFieldProp::staticMetaObject,
     {{BindKind::Constructor, "Create", {propCreate, nullptr}}, {BindKind::Method, "Assign", {propAssign, nullptr}},
      {BindKind::Method, "Load", {loadFrom<TFieldProp>, nullptr}}, {BindKind::Method, "Store", {storeTo<TFieldProp>, nullptr}}}},
    {"TFieldPropList",
     &TFieldPropList::staticMetaObject,
     {{BindKind::Constructor, "Create", {propListCreate, nullptr}},
      {BindKind::Method, "AddProp", {propListAddProp, nullptr}},
      {BindKind::Method, "IndexOf", {propListIndexOf, nullptr}},
      {BindKind::Method, "GetProp", {propListGetProp, nullptr}}}},
    {"TCustomDBCell",
     &TCustomDBCell::staticMetaObject,
     {{BindKind::Property, "DATASET", {cellDataset, nullptr}, {cellSetDataset, nullptr}},
      QIV_BIND(Constructor, "Create", cellCreate),
      QIV_BIND(Method, "AFormOnClose", cellAFormOnClose),
      {BindKind::Property, "SERIESNAME", {cellSeries<&TCustomDBCell::SERIESNAME>, nullptr},
       {cellSetSeries<&TCustomDBCell::SERIESNAME>, nullptr}},
      {BindKind::Property, "SERIESTYPE", {cellSeries<&TCustomDBCell::SERIESTYPE>, nullptr},
       {cellSetSeries<&TCustomDBCell::SERIESTYPE>, nullptr}},
      {BindKind::Property, "SERIESXVALUE", {cellSeries<&TCustomDBCell::SERIESXVALUE>, nullptr},
       {cellSetSeries<&TCustomDBCell::SERIESXVALUE>, nullptr}},
      {BindKind::Property, "SERIESYVALUE", {cellSeries<&TCustomDBCell::SERIESYVALUE>, nullptr},
       {cellSetSeries<&TCustomDBCell::SERIESYVALUE>, nullptr}},
      // Declared without "virtual": through a TCustomDBCell variable they stream the base part
      // alone, whatever the cell's class.
      {BindKind::Method, "Store", {cellStoreStatic<TCustomDBCell>, nullptr}},
      {BindKind::Method, "Load", {cellLoadStatic<TCustomDBCell>, nullptr}},
      {BindKind::Method, "EndStateData", {cellEndStateData, nullptr}},
      {BindKind::Property, "DATASOURCE", {cellDatasource, nullptr}, {cellSetDatasource, nullptr}},
      {BindKind::VirtualMethod, "ClearControls", {cellClearControls, nullptr}},
      {BindKind::Method, "RunForm", {cellRunForm, nullptr}},
      {BindKind::Method, "StopForm", {cellStopForm, nullptr}},
      {BindKind::Method, "NeedStream", {cellNeedStream, nullptr}},
      {BindKind::VirtualMethod, "FieldDeleted", {cellFieldDeleted, nullptr}},
      {BindKind::VirtualMethod, "Reset", {cellReset, nullptr}},
      {BindKind::Method, "ResetCellID", {cellResetCellID, nullptr}},
      {BindKind::VirtualMethod, "OpenDataset", {cellOpenDataset, nullptr}},
      {BindKind::VirtualMethod, "CloseDataset", {cellCloseDataset, nullptr}},
      {BindKind::VirtualMethod, "CreateControlsAt", {cellCreateControlsAt, nullptr}},
      {BindKind::VirtualMethod, "ArrangeControls", {cellArrangeControls, nullptr}}}},
    {"TTableCell",
     &TTableCell::staticMetaObject,
     {{BindKind::Constructor, "Create", {cellCreate, nullptr}},
      QIV_HELPERS("DETAILLIST", cellDetailList<TTableCell>, cellSetDetailList<TTableCell>),
      QIV_HELPERS("DESIGNSTREAM", tableCellDesignStream, tableCellSetDesignStream),
      QIV_HELPERS("CURRENTFORM", cellCurrentForm, cellSetCurrentForm),
      {BindKind::EventProperty, "ONGETEVENTNAMES", {cellEventNames, nullptr}, {cellSetEventNames, nullptr}},
      {BindKind::Method, "CreateDataset", {cellCreateDataset<TTableCell>, nullptr}},
      {BindKind::Method, "Store", {cellStoreStatic<TTableCell>, nullptr}},
      {BindKind::Method, "Load", {cellLoadStatic<TTableCell>, nullptr}},
      {BindKind::Method, "Design", {cellDesignStatic<TTableCell>, nullptr}},
      {BindKind::Method, "UpdateEvent", {cellUpdateEvent, nullptr}},
      {BindKind::Method, "RemoveEvent", {cellRemoveEvent, nullptr}},
      {BindKind::VirtualMethod, "GetSupportedEventNames", {cellGetSupportedEventNames, nullptr}},
      {BindKind::Method, "GetCreatedEvent", {cellGetCreatedEvent, nullptr}},
      {BindKind::Property, "Events", {cellEvents, nullptr}},
      {BindKind::Method, "ExecuteEvent", {cellExecuteEvent, nullptr}},
      {BindKind::Property, "Table", {tableCellTable, nullptr}},
      {BindKind::Property, "DefaultFields", {tableCellDefaultFields, nullptr}},
      {BindKind::Property, "FIELDPROPS", {cellFieldProps, nullptr}, {cellSetFieldProps, nullptr}},
      {BindKind::Method, "ClearFieldProps", {tableCellClearFieldProps, nullptr}},
      {BindKind::Method, "FieldDeleted", {cellFieldDeleted, nullptr}}}},
    {"TQueryCell",
     &TQueryCell::staticMetaObject,
     {{BindKind::Constructor, "Create", {cellCreate, nullptr}},
      QIV_EVENT_OF("ONPARAMCHANGED", &TQueryCell::ONPARAMCHANGED),
      {BindKind::Method, "Store", {cellStoreStatic<TQueryCell>, nullptr}},
      {BindKind::Method, "Load", {cellLoadStatic<TQueryCell>, nullptr}},
      {BindKind::Method, "SetSQLText", {queryCellSetSQLText, nullptr}},
      {BindKind::Property, "QUERY", {queryCellQuery, nullptr}},
      {BindKind::Method, "InitBuildData", {queryCellInitBuildData, nullptr}},
      {BindKind::Method, "PrepareQuery", {queryCellPrepareQuery, nullptr}},
      {BindKind::Method, "OpenDict", {queryCellOpenDict, nullptr}},
      {BindKind::Method, "Reset", {cellReset, nullptr}},
      {BindKind::Method, "ParamChanged", {queryCellParamChanged, nullptr}},
      {BindKind::Method, "GetCommandStr", {queryCellGetCommandStr, nullptr}},
      {BindKind::Method, "RunForm", {cellRunForm, nullptr}},
      {BindKind::Method, "OpenDataset", {cellOpenDataset, nullptr}}}},
    {"TQueryTableCell",
     &TQueryTableCell::staticMetaObject,
     {{BindKind::Constructor, "Create", {cellCreate, nullptr}},
      QIV_HELPERS("DETAILLIST", cellDetailList<TQueryTableCell>, cellSetDetailList<TQueryTableCell>),
      QIV_HELPERS("CURRENTFORM", cellCurrentForm, cellSetCurrentForm),
      {BindKind::EventProperty, "ONGETEVENTNAMES", {cellEventNames, nullptr}, {cellSetEventNames, nullptr}},
      {BindKind::EventProperty, "ONPARAMCHANGED", {binding::readEvent<&TQueryCell::ONPARAMCHANGED>, nullptr},
       {binding::writeEvent<&TQueryCell::ONPARAMCHANGED>, nullptr}},
      {BindKind::Method, "CreateDataset", {cellCreateDataset<TQueryTableCell>, nullptr}},
      {BindKind::Method, "OpenDict", {tableCellOpenDict, nullptr}},
      {BindKind::Method, "Store", {cellStoreStatic<TQueryTableCell>, nullptr}},
      {BindKind::Method, "Load", {cellLoadStatic<TQueryTableCell>, nullptr}},
      {BindKind::Method, "Design", {cellDesignStatic<TQueryTableCell>, nullptr}},
      {BindKind::Method, "UpdateEvent", {cellUpdateEvent, nullptr}},
      {BindKind::Method, "RemoveEvent", {cellRemoveEvent, nullptr}},
      {BindKind::VirtualMethod, "GetSupportedEventNames", {cellGetSupportedEventNames, nullptr}},
      {BindKind::Method, "GetCreatedEvent", {cellGetCreatedEvent, nullptr}},
      {BindKind::Method, "SetSQLText", {queryCellSetSQLText, nullptr}},
      {BindKind::Method, "GetCommandStr", {queryCellGetCommandStr, nullptr}},
      {BindKind::Method, "Reset", {cellReset, nullptr}},
      {BindKind::Method, "OpenDataset", {cellOpenDataset, nullptr}},
      {BindKind::Method, "RunForm", {cellRunForm, nullptr}},
      {BindKind::Method, "ExecuteEvent", {cellExecuteEvent, nullptr}},
      {BindKind::Property, "FIELDPROPS", {cellFieldProps, nullptr}, {cellSetFieldProps, nullptr}},
      {BindKind::Method, "InitBuildData", {queryCellInitBuildData, nullptr}},
      {BindKind::Method, "PrepareQuery", {queryCellPrepareQuery, nullptr}},
      {BindKind::Method, "ParamChanged", {queryCellParamChanged, nullptr}},
      {BindKind::Method, "ClearFieldProps", {queryTableCellClearFieldProps, nullptr}},
      {BindKind::Method, "FieldDeleted", {cellFieldDeleted, nullptr}}}},
    {"TReportCell", &TReportCell::staticMetaObject, {{BindKind::Method, "RunForm", {cellRunForm, nullptr}}}},
    {"TChartCell", &TChartCell::staticMetaObject, {{BindKind::Method, "RunForm", {cellRunForm, nullptr}}}},
    {"TUserDefinedCell",
     &TUserDefinedCell::staticMetaObject,
     {{BindKind::Property, "URLLIST", {userCellUrls, nullptr}, {userCellSetUrls, nullptr}},
      {BindKind::Property, "CELLTYPE", {userCellType, nullptr}, {userCellSetType, nullptr}},
      {BindKind::Method, "Store", {cellStoreStatic<TUserDefinedCell>, nullptr}},
      {BindKind::Method, "Load", {cellLoadStatic<TUserDefinedCell>, nullptr}},
      {BindKind::Method, "Design", {advDesign, nullptr}},
      {BindKind::Method, "CreateControlsAt", {cellCreateControlsAt, nullptr}},
      {BindKind::VirtualMethod, "DesignNullForm", {userCellDesignNullForm, nullptr}}}},
    {"TDBTemplate",
     &TDBTemplate::staticMetaObject,
     {{BindKind::Property, "CELL", {formCell, nullptr}, {formSetCell, nullptr}},
      {BindKind::Property, "SKINENGINE", {formSkin, nullptr}, {formSetSkin, nullptr}},
      QIV_TYPED_EVENT("ONCLOSE", CloseHandler, &TDBTemplate::ONCLOSE),
      {BindKind::Constructor, "Create", {formCreate, nullptr}},
      {BindKind::VirtualMethod, "Stop", {formStop, nullptr}},
      {BindKind::VirtualMethod, "RefreshFilter", {formRefreshFilter, nullptr}}}},
    {"TCellTable",
     &TCellTable::staticMetaObject,
     {QIV_POST_NEW_EVENT(TCellTable, BEFOREPOSTNEW) QIV_POST_NEW_EVENT(TCellTable, AFTERPOSTNEW)}},
    {"TCellQuery",
     &TCellQuery::staticMetaObject,
     {QIV_POST_NEW_EVENT(TCellQuery, BEFOREPOSTNEW) QIV_POST_NEW_EVENT(TCellQuery, AFTERPOSTNEW)
      {BindKind::Method, "DoValidate", {queryValidate, nullptr}},
      {BindKind::Method, "DoSetDefault", {querySetDefault, nullptr}},
      {BindKind::Method, "DoCellDblClick", {queryCellDblClick, nullptr}}}},
    {"TAdvCell",
     &TAdvCell::staticMetaObject,
     {{BindKind::Property, "PARENT", {advParent, nullptr}, {advSetParent, nullptr}},
      {BindKind::Property, "LINKED", {advLinked, nullptr}, {advSetLinked, nullptr}},
      QIV_EVENT_OF("ONCHANGED", &TAdvCell::OnChanged),
      {BindKind::Constructor, "Create", {cellCreate, nullptr}},
      {BindKind::VirtualMethod, "Store", {storeTo<TAdvCell>, nullptr}},
      {BindKind::VirtualMethod, "Load", {loadFrom<TAdvCell>, nullptr}},
      {BindKind::VirtualMethod, "CanEditLabel", {advCanEditLabel, nullptr}},
      {BindKind::VirtualMethod, "Design", {advDesign, nullptr}},
      {BindKind::VirtualMethod, "Run", {advRun, nullptr}},
      {BindKind::VirtualMethod, "RunForm", {advRunForm, nullptr}},
      {BindKind::VirtualMethod, "StopForm", {advStopForm, nullptr}}}},
};

} // namespace

// The span refers to the static table and copies nothing, so it stays valid while the program
// runs.
std::span<const ClassDecls> dbManDeclarations() { return kDeclarations; }
// Kept apart from the declarations so that the compile side and the run side can each take the
// half they need.
std::span<const ClassBindings> dbManBindings() { return kBindings; }

} // namespace qiv::scripting

// Compile-side entry: makes the names and types known so that scripts using them compile.
void CompImportDBMan(qiv::pascal::ApiBuilder &x)
{
    // The cell classes go first, then the controls and then the trees. A table added here needs
    // its binding table in ExecImportDBMan, or its members would compile with nothing behind them
    // at run time.
    qiv::scripting::declareArea(x, {}, qiv::scripting::dbManDeclarations());
    qiv::scripting::declareArea(x, {}, qiv::scripting::dbManControlDeclarations());
    qiv::scripting::declareArea(x, {}, qiv::scripting::woxTreeDeclarations());
}

// Run-side entry: connects the declared names to the native helpers.
void ExecImportDBMan(TIFPSRuntimeClassImporter &x)
{
    // The three areas are the ones declared in CompImportDBMan, in the same order, which makes the
    // two lists easy to compare.
    qiv::scripting::bindArea(x, qiv::scripting::dbManBindings());
    qiv::scripting::bindArea(x, qiv::scripting::dbManControlBindings());
    qiv::scripting::bindArea(x, qiv::scripting::woxTreeBindings());
}

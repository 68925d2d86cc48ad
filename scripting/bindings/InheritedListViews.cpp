/*
 * Lets script code written against a string list or a pointer list work on lists that are neither.
 * inheritedView is the entry: it takes an object and the class wanted, and returns a view of that
 * class or null. An event list appears as strings with the events as objects; the field property
 * and bitmap lists appear as pointers to script handles. The views forward element access and
 * changes to the list, so the list stays the one store and owner. A view is made on first demand
 * as a child of its list and found again later.
 */
#include "scripting/bindings/InheritedListViews.h"

#include "core/TEvent.h"
#include "controls/BoundNodeTree.h"
#include "core/TFieldProp.h"
#include "platform/widgets/skin/TKsBitmap.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/text/ObjectHold.h"
#include "platform/vcl/EListError.h"

#include <QtCore/QScopedValueRollback>

namespace qiv::scripting::binding {

namespace {

// The view is a direct child of the list, so repeated requests return the same view, with its
// settings kept, and it is destroyed together with the list.
template <class View, class List>
View *viewOf(List *list)
{
    if (auto *view = list->template findChild<View *>(QString(), Qt::FindDirectChildrenOnly))
        return view;
    return new View(list);
}

[[noreturn]] void sortedListError() { throw EStringListError(QStringLiteral("Operation not allowed on sorted list")); }

} // namespace

// EventListStrings

EventListStrings::EventListStrings(TEventList *events) : TStringList(events), m_events(events)
{
    {
        // The base class may call Sort while its flag is set. The guard makes that call do nothing
        // here, so merely creating a view does not reorder the events.
        const QScopedValueRollback following(m_followingList, true);
        TStringList::SetSorted(events->Sorted());
    }
    // Changes made directly on the event list, not only those made through this view, are passed
    // on as notifications of this view.
    connect(events, &TEventList::changing, this, [this] { changing(); });
    connect(events, &TEventList::changed, this, [this] { changed(); });
}

QObject *EventListStrings::changeSender() { return m_events.data(); }

TEventList *EventListStrings::events() const
{
    if (!m_events)
        throw EStringListError(QStringLiteral("事件列表已经不在了"));
    return m_events;
}

// Guards the operations that would put a name at a chosen position and so could break the sort
// order.
void EventListStrings::requireUnsorted() const
{
    if (Sorted())
        sortedListError();
}

// A vanished event list counts as empty, so index checks against it fail before the list is
// touched.
int EventListStrings::Count() const { return m_events ? m_events->Count() : 0; }

QString EventListStrings::Get(int Index) const
{
    checkIndex(Index, Count());
    return events()->GetEvent(Index)->GetName();
}

QObject *EventListStrings::GetObject(int Index) const
{
    checkIndex(Index, Count());
    return events()->GetEvent(Index);
}

// Renames the event in place, so the event object survives. A refusal by RenameEvent is reported
// as a name already in use.
void EventListStrings::Put(int Index, const QString &S)
{
    requireUnsorted();
    checkIndex(Index, Count());
    if (S.trimmed().isEmpty())
        throw EStringListError(QStringLiteral("事件名不能为空"));
    if (!events()->RenameEvent(Index, S))
        throw EStringListError(QStringLiteral("事件列表里已经有事件“%1”").arg(S));
}

void EventListStrings::PutObject(int Index, QObject *AObject)
{
    checkIndex(Index, Count());
    // AddObject hands the object after the name: the event itself (or none) changes nothing.
    if (AObject && AObject != events()->GetEvent(Index))
        throw EStringListError(QStringLiteral("事件列表的对象就是它的事件，不能换成别的对象"));
}

// Shared by Insert and Add. A name already present creates no event: with dupError it throws,
// otherwise the existing position is returned. Adding B to a list holding A, B therefore gives 1
// and leaves two events.
int EventListStrings::insertEvent(int Index, const QString &S)
{
    TEventList *list = events();
    if (const int at = list->IndexOf(S); at >= 0) {
        if (Duplicates() == dupError)
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
        return at;
    }
    if (S.trimmed().isEmpty())
        throw EStringListError(QStringLiteral("事件名不能为空"));
    list->InsertEvent(Index, new TEvent(S));
    // Add also works on a sorted list, where the event need not end up at Index, so its position
    // is looked up.
    return list->IndexOf(S);
}

void EventListStrings::Insert(int Index, const QString &S)
{
    requireUnsorted();
    // The limit is one above Count so that Index equal to Count appends.
    checkIndex(Index, Count() + 1);
    insertEvent(Index, S);
}

int EventListStrings::Add(const QString &S) { return insertEvent(Count(), S); }

void EventListStrings::Delete(int Index)
{
    checkIndex(Index, Count());
    // The event list removes by name, so the index is first turned into a name. This relies on
    // names being unique within the list.
    events()->RemoveEvent(events()->GetEvent(Index)->GetName());
}

void EventListStrings::Clear()
{
    if (m_events)
        m_events->Clear();
}

int EventListStrings::IndexOf(const QString &S) const { return m_events ? m_events->IndexOf(S) : -1; }

// Both indexes are checked even when equal. Equal indexes then return false before the sorted
// check, so a move that changes nothing is accepted on a sorted list.
bool EventListStrings::reorders(int Index1, int Index2) const
{
    checkIndex(Index1, Count());
    checkIndex(Index2, Count());
    if (Index1 == Index2)
        return false;
    requireUnsorted();
    return true;
}

void EventListStrings::Exchange(int Index1, int Index2)
{
    if (reorders(Index1, Index2))
        events()->ExchangeEvents(Index1, Index2);
}

// The base class's Move deletes and inserts again, which would free the event.
void EventListStrings::Move(int CurIndex, int NewIndex)
{
    if (reorders(CurIndex, NewIndex))
        events()->MoveEvent(CurIndex, NewIndex);
}

void EventListStrings::Sort()
{
    if (!m_followingList)
        events()->Sort();
}

// The event list does the sorting; the base class then only brings its own flag in line, with Sort
// held back by the guard.
void EventListStrings::SetSorted(bool Value)
{
    events()->SetSorted(Value);
    const QScopedValueRollback following(m_followingList, true);
    TStringList::SetSorted(Value);
}

void EventListStrings::SetDuplicates(TDuplicates Value)
{
    if (Value == dupAccept)
        throw EStringListError(QStringLiteral("事件列表里每个事件名只能有一个，不能接受重复的事件名"));
    TStringList::SetDuplicates(Value);
}

// OwningListPointers

OwningListPointers::OwningListPointers(QObject *list) : TList(list), m_list(list) {}

// Gives back the references that Items kept for its cached handles.
OwningListPointers::~OwningListPointers()
{
    for (Item &handle : m_handles)
        pascal::release(handle.r);
}

void OwningListPointers::requireList() const
{
    if (!m_list)
        throw EListError(QStringLiteral("%1列表已经不在了").arg(kindName()));
}

// The filter for values coming from scripts: null for anything that is not an object handle, for
// an object already destroyed and for one of the wrong class. Callers may cast the result to the
// member type.
QObject *OwningListPointers::objectOf(const Item &item) const
{
    if (!pascal::isObjectRep(item))
        return nullptr;
    auto *o = static_cast<pascal::ObjRep *>(item.r);
    return o->isQObject && o->qobj ? member(o->qobj.data()) : nullptr;
}

int OwningListPointers::Count() const { return m_list ? listCount() : 0; }

// Can only shrink the list, since it has no empty slots to grow with. Items go from the end: from
// 5 to 3, index 4 is deleted, then 3.
void OwningListPointers::SetCount(int Value)
{
    if (Value < 0 || Value > Count())
        throw EListError(QStringLiteral("List count out of bounds (%1)").arg(Value));
    while (Count() > Value)
        listDelete(Count() - 1);
}

TList::Item OwningListPointers::Items(int Index) const
{
    check(Index);
    QObject *object = listAt(Index);
    // Handles whose object has been destroyed are dropped first. The rest are reused, so reading
    // the same item twice gives the same handle and scripts can compare them.
    std::erase_if(m_handles, [this](Item &handle) {
        if (objectOf(handle))
            return false;
        pascal::release(handle.r);
        return true;
    });
    for (const Item &handle : m_handles)
        if (objectOf(handle) == object)
            return handle;
    Item handle{};
    handle.r = pascal::newObj(object);
    // The cache keeps the reference to the new handle; the sweep above or the destructor releases
    // it.
    m_handles.push_back(handle);
    return handle;
}

void OwningListPointers::SetItems(int Index, Item Value)
{
    check(Index);
    if (objectOf(Value) == listAt(Index))
        return;
    // Inserting first means a rejected value throws while the old item is still in place. For
    // Index 2 the new item lands at 2, the old one shifts to 3 and is deleted there.
    Insert(Index, Value);
    Delete(Index + 1);
}

void OwningListPointers::Clear()
{
    if (m_list)
        listClear();
}

void OwningListPointers::Delete(int Index)
{
    check(Index);
    listDelete(Index);
}

void OwningListPointers::Exchange(int Index1, int Index2)
{
    check(Index1);
    check(Index2);
    const int low = std::min(Index1, Index2);
    const int high = std::max(Index1, Index2);
    if (low == high)
        return;
    // Two moves make the swap. With A, B, C, D and indexes 1 and 3, the first gives A, C, D, B;
    // the second moves D from 2 to 1, giving A, D, C, B.
    listMove(low, high);
    listMove(high - 1, low);
}

TList::Item OwningListPointers::Extract(Item Value)
{
    Item out{};
    const int at = IndexOf(Value);
    if (at < 0)
        return out;
    // The object leaves the list for the script, which frees it with its last reference.
    out.r = pascal::newObj(listExtract(at), true);
    return out;
}

// Compares objects, not handles, so different handles to one object match. A value that yields no
// object gives -1.
int OwningListPointers::IndexOf(Item Value) const
{
    const QObject *object = objectOf(Value);
    for (int i = 0; object && i < Count(); ++i)
        if (listAt(i) == object)
            return i;
    return -1;
}

void OwningListPointers::Insert(int Index, Item Value)
{
    if (Index < 0 || Index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // With the list gone Count is 0 and Index 0 passes the range check, so this check is what
    // stops the insertion.
    requireList();
    QObject *object = objectOf(Value);
    if (!object)
        throw EListError(QStringLiteral("%1列表只能放入 %2 对象").arg(kindName(), className()));
    // An object may sit in one list only, because two owners would both free it. All checks come
    // before the first change.
    if (inAList(object)) {
        const QString name = nameOf(object);
        throw EListError(name.isEmpty() ? QStringLiteral("这个%1已经在一个列表里").arg(kindName())
                                        : QStringLiteral("%1“%2”已经在一个列表里").arg(kindName(), name));
    }
    // Appending comes before the handle gives up ownership, so if it throws, the handle's
    // ownership is unchanged.
    listAppend(object);
    // The list owns the object from now on, not the script's handle.
    static_cast<pascal::ObjRep *>(Value.r)->owned = false;
    // The lists are only asked to append, so the item is then moved into place: inserting at 1
    // into three items appends at 3 and moves 3 to 1.
    listMove(Count() - 1, Index);
}

void OwningListPointers::Move(int CurIndex, int NewIndex)
{
    // Equal indexes return before the range checks, so unlike in Exchange, an out-of-range pair of
    // equal indexes is ignored.
    if (CurIndex == NewIndex)
        return;
    check(CurIndex);
    check(NewIndex);
    listMove(CurIndex, NewIndex);
}

// The owning lists as pointer lists: how each is reached.

namespace {

// Maps the differing method names of the lists onto one set of static functions. Supporting
// another list type takes a specialisation here and a branch in inheritedView.
template <class List>
struct ListAccess;

template <>
struct ListAccess<TFieldPropList> {
    using Member = TFieldProp;
    static QString kind() { return QStringLiteral("字段属性"); }
    static int count(const TFieldPropList *l) { return l->Count(); }
    static QObject *at(const TFieldPropList *l, int i) { return l->GetProp(i); }
    static void remove(TFieldPropList *l, int i) { l->Delete(i); }
    static void clear(TFieldPropList *l) { l->Clear(); }
    static void move(TFieldPropList *l, int from, int to) { l->Move(from, to); }
    static QObject *extract(TFieldPropList *l, int i) { return l->Extract(i); }
    static void append(TFieldPropList *l, Member *m) { l->AddProp(m); }
    static QString name(const Member *m) { return m->NAME(); }
};

template <>
struct ListAccess<TKsBitmapList> {
    using Member = TKsBitmap;
    static QString kind() { return QStringLiteral("位图"); }
    static int count(const TKsBitmapList *l) { return l->count(); }
    static QObject *at(const TKsBitmapList *l, int i) { return l->Bitmaps(i); }
    // Taking a bitmap out does not free it, so deletion frees it explicitly, while extract below
    // hands the same result to the caller.
    static void remove(TKsBitmapList *l, int i) { text::ObjectHold::free(l->take(i)); }
    static void clear(TKsBitmapList *l) { l->Clear(); }
    static void move(TKsBitmapList *l, int from, int to) { l->move(from, to); }
    static QObject *extract(TKsBitmapList *l, int i) { return l->take(i); }
    static void append(TKsBitmapList *l, Member *m) { l->add(m); }
    static QString name(const Member *m) { return m->Name(); }
};

// Fills in the base class's hooks for one list type. The hooks do no checking; the base class
// validates indexes and objects before calling them.
template <class List>
class ListPointers final : public OwningListPointers
{
    using A = ListAccess<List>;
    using Member = typename A::Member;

public:
    explicit ListPointers(List *list) : OwningListPointers(list), m_list(list) {}

protected:
    int listCount() const override { return A::count(m_list); }
    QObject *listAt(int Index) const override { return A::at(m_list, Index); }
    void listDelete(int Index) override { A::remove(m_list, Index); }
    void listClear() override { A::clear(m_list); }
    void listMove(int CurIndex, int NewIndex) override { A::move(m_list, CurIndex, NewIndex); }
    QObject *listExtract(int Index) override { return A::extract(m_list, Index); }
    void listAppend(QObject *object) override { A::append(m_list, static_cast<Member *>(object)); }
    QObject *member(QObject *object) const override { return qobject_cast<Member *>(object); }
    // Membership is read from the QObject parent, so an object in another list of the same type
    // counts too.
    bool inAList(const QObject *object) const override { return qobject_cast<const List *>(object->parent()); }
    QString kindName() const override { return A::kind(); }
    QString className() const override { return QString::fromLatin1(Member::staticMetaObject.className()); }
    QString nameOf(const QObject *object) const override { return A::name(static_cast<const Member *>(object)); }

private:
    List *m_list; // the parent, so alive while this view is
};

template <class List>
OwningListPointers *pointersOf(List *list)
{
    // The search uses the base type because a class template cannot have its own Q_OBJECT
    // meta-object for findChild to match.
    if (auto *view = list->template findChild<OwningListPointers *>(QString(), Qt::FindDirectChildrenOnly))
        return view;
    return new ListPointers<List>(list);
}

} // namespace

// A view is returned only if its class is the wanted one or derives from it, and that is tested
// before any view is created. Null means the object has no such view.
QObject *inheritedView(QObject *object, const QMetaObject &wanted)
{
    if (auto *events = qobject_cast<TEventList *>(object))
        return EventListStrings::staticMetaObject.inherits(&wanted) ? viewOf<EventListStrings>(events) : nullptr;
    if (auto *props = qobject_cast<TFieldPropList *>(object))
        return OwningListPointers::staticMetaObject.inherits(&wanted) ? pointersOf(props) : nullptr;
    if (auto *bitmaps = qobject_cast<TKsBitmapList *>(object))
        return OwningListPointers::staticMetaObject.inherits(&wanted) ? pointersOf(bitmaps) : nullptr;
    // A node the tree keeps as an item of its own is a node of the tree's node collection.
    if (auto *node = qobject_cast<controls::BoundNode *>(object))
        return TTreeNode::staticMetaObject.inherits(&wanted) && node->treeWidget()
            ? TTreeNodes::of(node->treeWidget())->nodeOf(node)
            : nullptr;
    return nullptr;
}

} // namespace qiv::scripting::binding

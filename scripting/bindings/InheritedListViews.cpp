#include "scripting/bindings/InheritedListViews.h"

#include "core/TEvent.h"
#include "core/TFieldProp.h"
#include "platform/vcl/EListError.h"

#include <QtCore/QScopedValueRollback>

namespace qiv::scripting::binding {

namespace {

template <class View, class List>
View *viewOf(List *list)
{
    if (auto *view = list->template findChild<View *>(QString(), Qt::FindDirectChildrenOnly))
        return view;
    return new View(list);
}

[[noreturn]] void sortedListError() { throw EStringListError(QStringLiteral("Operation not allowed on sorted list")); }

} // namespace

QObject *inheritedView(QObject *object, const QMetaObject &wanted)
{
    if (auto *events = qobject_cast<TEventList *>(object))
        return EventListStrings::staticMetaObject.inherits(&wanted) ? viewOf<EventListStrings>(events) : nullptr;
    if (auto *props = qobject_cast<TFieldPropList *>(object))
        return FieldPropPointers::staticMetaObject.inherits(&wanted) ? viewOf<FieldPropPointers>(props) : nullptr;
    return nullptr;
}

// EventListStrings

EventListStrings::EventListStrings(TEventList *events) : TStringList(events), m_events(events)
{
    {
        const QScopedValueRollback following(m_followingList, true);
        TStringList::SetSorted(events->Sorted());
    }
    connect(events, &TEventList::changing, this, [this] { tell(OnChanging); });
    connect(events, &TEventList::changed, this, [this] { tell(OnChange); });
}

// Through a copy: the handler may free the list, and this view and its handlers with it.
void EventListStrings::tell(const TNotifyEvent &handler) const
{
    if (updating() || !handler)
        return;
    const TNotifyEvent call = handler;
    call(m_events.data());
}

TEventList *EventListStrings::events() const
{
    if (!m_events)
        throw EStringListError(QStringLiteral("事件列表已经不在了"));
    return m_events;
}

void EventListStrings::requireUnsorted() const
{
    if (Sorted())
        sortedListError();
}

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
    return list->IndexOf(S);
}

void EventListStrings::Insert(int Index, const QString &S)
{
    requireUnsorted();
    checkIndex(Index, Count() + 1);
    insertEvent(Index, S);
}

int EventListStrings::Add(const QString &S) { return insertEvent(Count(), S); }

void EventListStrings::Delete(int Index)
{
    checkIndex(Index, Count());
    events()->RemoveEvent(events()->GetEvent(Index)->GetName());
}

void EventListStrings::Clear()
{
    if (m_events)
        m_events->Clear();
}

int EventListStrings::IndexOf(const QString &S) const { return m_events ? m_events->IndexOf(S) : -1; }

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

// FieldPropPointers

namespace {
TFieldProp *propOf(const TList::Item &item)
{
    if (!pascal::isObjectRep(item))
        return nullptr;
    auto *o = static_cast<pascal::ObjRep *>(item.r);
    return o->isQObject ? qobject_cast<TFieldProp *>(o->qobj.data()) : nullptr;
}
} // namespace

FieldPropPointers::FieldPropPointers(TFieldPropList *props) : TList(props), m_props(props) {}

FieldPropPointers::~FieldPropPointers()
{
    for (Item &handle : m_handles)
        pascal::release(handle.r);
}

TFieldPropList *FieldPropPointers::props() const
{
    if (!m_props)
        throw EListError(QStringLiteral("字段属性列表已经不在了"));
    return m_props;
}

int FieldPropPointers::Count() const { return m_props ? m_props->Count() : 0; }

void FieldPropPointers::SetCount(int Value)
{
    if (Value < 0 || Value > Count())
        throw EListError(QStringLiteral("List count out of bounds (%1)").arg(Value));
    while (Count() > Value)
        props()->Delete(Count() - 1);
}

TList::Item FieldPropPointers::Items(int Index) const
{
    check(Index);
    TFieldProp *prop = props()->GetProp(Index);
    std::erase_if(m_handles, [](Item &handle) {
        if (propOf(handle))
            return false;
        pascal::release(handle.r);
        return true;
    });
    for (const Item &handle : m_handles)
        if (propOf(handle) == prop)
            return handle;
    Item handle{};
    handle.r = pascal::newObj(prop);
    m_handles.push_back(handle);
    return handle;
}

void FieldPropPointers::SetItems(int Index, Item Value)
{
    check(Index);
    if (propOf(Value) == props()->GetProp(Index))
        return;
    Insert(Index, Value);
    Delete(Index + 1);
}

void FieldPropPointers::Clear()
{
    if (m_props)
        m_props->Clear();
}

void FieldPropPointers::Delete(int Index)
{
    check(Index);
    props()->Delete(Index);
}

void FieldPropPointers::Exchange(int Index1, int Index2)
{
    check(Index1);
    check(Index2);
    const int low = std::min(Index1, Index2);
    const int high = std::max(Index1, Index2);
    if (low == high)
        return;
    props()->Move(low, high);
    props()->Move(high - 1, low);
}

TList::Item FieldPropPointers::Extract(Item Value)
{
    Item out{};
    const int at = IndexOf(Value);
    if (at < 0)
        return out;
    // The property leaves the list for the script, which frees it with its last reference.
    out.r = pascal::newObj(props()->Extract(at), true);
    return out;
}

int FieldPropPointers::IndexOf(Item Value) const
{
    const TFieldProp *prop = propOf(Value);
    for (int i = 0; prop && i < Count(); ++i)
        if (m_props->GetProp(i) == prop)
            return i;
    return -1;
}

void FieldPropPointers::Insert(int Index, Item Value)
{
    if (Index < 0 || Index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    TFieldProp *prop = propOf(Value);
    if (!prop)
        throw EListError(QStringLiteral("字段属性列表只能放入 TFieldProp 对象"));
    if (qobject_cast<TFieldPropList *>(prop->parent()))
        throw EListError(QStringLiteral("字段属性“%1”已经在一个列表里").arg(prop->NAME()));
    props()->AddProp(prop);
    // The list owns the property from now on, not the script's handle.
    static_cast<pascal::ObjRep *>(Value.r)->owned = false;
    props()->Move(Count() - 1, Index);
}

void FieldPropPointers::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    check(CurIndex);
    check(NewIndex);
    props()->Move(CurIndex, NewIndex);
}

} // namespace qiv::scripting::binding

#pragma once

#include "scripting/bindings/TList.h"

#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>

#include <vector>

class TEventList;
class TFieldPropList;
struct QMetaObject;

// The lists of a cell as the list classes they descend from for scripts: a cell's events are a
// string list of their names, each with its event as the object, and its field properties are a
// pointer list of TFieldProp objects. Each view reads and changes the cell's own list, so the rules
// of that list hold (an event name is listed once, the field properties are owned by their list).
// A view lives as long as its list, and so do the settings and handlers a script gives it.
namespace qiv::scripting::binding {

// The object as the class wanted when it is one of the lists above and its view is of that
// class; nullptr otherwise (declared in NativeBinding.h, where self and take use it).
QObject *inheritedView(QObject *object, const QMetaObject &wanted);

// The event list as a string list: sorted as the cell keeps it, or, once a script unsorts it, in
// the order the script gives it. A name goes in as a new event of that name; a name already listed
// is ignored or refused as Duplicates says, and never listed twice, so dupAccept is refused.
// OnChanging and OnChange are told of every change of the names or their order, whoever makes it,
// with the event list as the sender.
class EventListStrings : public TStringList
{
    Q_OBJECT

public:
    explicit EventListStrings(TEventList *events);

    int Count() const override;
    QString Get(int Index) const override;
    QObject *GetObject(int Index) const override;
    // Renames the event (not on a sorted list).
    void Put(int Index, const QString &S) override;
    void PutObject(int Index, QObject *AObject) override;
    void Insert(int Index, const QString &S) override;
    int Add(const QString &S) override;
    void Delete(int Index) override;
    void Clear() override;
    int IndexOf(const QString &S) const override;
    void Exchange(int Index1, int Index2) override;
    void Move(int CurIndex, int NewIndex) override;
    void Sort() override;
    void SetSorted(bool Value) override;
    void SetDuplicates(TDuplicates Value) override;

private:
    TEventList *events() const;
    // A new event named S at Index; the index of the one listed when the name is.
    int insertEvent(int Index, const QString &S);
    void requireUnsorted() const;
    // Whether the two indexes (which must be in range) name two lines of an unsorted list.
    bool reorders(int Index1, int Index2) const;
    void tell(const TNotifyEvent &handler) const;

    QPointer<TEventList> m_events;
    // While the base class's flag follows the list's, its Sort must not sort the list again.
    bool m_followingList = false;
};

class FieldPropPointers : public TList
{
    Q_OBJECT

public:
    explicit FieldPropPointers(TFieldPropList *props);
    ~FieldPropPointers() override;

    int Count() const override;
    // Shrinks the list; it cannot grow without properties to put in.
    void SetCount(int Value) override;
    Item Items(int Index) const override;
    void SetItems(int Index, Item Value) override;
    void Clear() override;
    void Delete(int Index) override;
    void Exchange(int Index1, int Index2) override;
    Item Extract(Item Value) override;
    int IndexOf(Item Value) const override;
    // Takes over a field property that belongs to no list; anything else raises EListError.
    void Insert(int Index, Item Value) override;
    void Move(int CurIndex, int NewIndex) override;
    void Pack() override {}

private:
    TFieldPropList *props() const;

    QPointer<TFieldPropList> m_props;
    // One handle per property handed out, so that a pointer read twice is the same pointer.
    mutable std::vector<Item> m_handles;
};

} // namespace qiv::scripting::binding

#pragma once

#include "scripting/bindings/TList.h"

#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>

#include <vector>

class TEventList;
struct QMetaObject;

// Native objects as the classes they descend from for scripts. A cell's events are a string list of
// their names, each with its event as the object, its field properties and a skin's bitmaps are
// pointer lists of their objects, and a node of a bound tree is a node of its tree view. Each
// view reads and changes the object itself, so the rules of that object hold (an event name is
// listed once, the field properties and bitmaps are owned by their list). A view lives as long as
// its object, and so do the settings and handlers a script gives it.
namespace qiv::scripting::binding {

// The object as the class wanted when it is one of the objects above and its view is of that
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

protected:
    // The changes are told with the event list as the sender.
    QObject *changeSender() override;

private:
    TEventList *events() const;
    // A new event named S at Index; the index of the one listed when the name is.
    int insertEvent(int Index, const QString &S);
    void requireUnsorted() const;
    // Whether the two indexes (which must be in range) name two lines of an unsorted list.
    bool reorders(int Index1, int Index2) const;

    QPointer<TEventList> m_events;
    // While the base class's flag follows the list's, its Sort must not sort the list again.
    bool m_followingList = false;
};

// A pointer list over a list that owns its objects of one class: the items are the objects, a
// handle per object handed out (so that a pointer read twice is the same pointer). What goes in
// must be such an object that belongs to no list yet, and the list owns it from then on; what
// Extract takes out belongs to the script. A subclass names the class and reaches the list: a
// cell's field properties (TFieldProp) and a skin's bitmaps (TKsBitmap) are lists of this kind.
class OwningListPointers : public TList
{
    Q_OBJECT

public:
    ~OwningListPointers() override;

    int Count() const override;
    // Shrinks the list; it cannot grow without objects to put in.
    void SetCount(int Value) override;
    Item Items(int Index) const override;
    void SetItems(int Index, Item Value) override;
    void Clear() override;
    void Delete(int Index) override;
    void Exchange(int Index1, int Index2) override;
    Item Extract(Item Value) override;
    int IndexOf(Item Value) const override;
    // Takes over an object of the list's class that belongs to no list; anything else raises EListError.
    void Insert(int Index, Item Value) override;
    void Move(int CurIndex, int NewIndex) override;
    void Pack() override {}

protected:
    explicit OwningListPointers(QObject *list);

    // The list is alive whenever these are called.
    virtual int listCount() const = 0;
    virtual QObject *listAt(int Index) const = 0;
    virtual void listDelete(int Index) = 0;
    virtual void listClear() = 0;
    virtual void listMove(int CurIndex, int NewIndex) = 0;
    // Removes the object from the list, which no longer owns it.
    virtual QObject *listExtract(int Index) = 0;
    virtual void listAppend(QObject *object) = 0;
    // The object as one of the list's class, or nullptr.
    virtual QObject *member(QObject *object) const = 0;
    virtual bool inAList(const QObject *object) const = 0;
    // "字段属性": what the list holds, for its messages; and the class name.
    virtual QString kindName() const = 0;
    virtual QString className() const = 0;
    virtual QString nameOf(const QObject *object) const = 0;

private:
    QObject *objectOf(const Item &item) const;
    // Raises when the list is gone.
    void requireList() const;

    QPointer<QObject> m_list;
    mutable std::vector<Item> m_handles;
};

} // namespace qiv::scripting::binding

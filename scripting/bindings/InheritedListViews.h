#pragma once

#include "scripting/bindings/TList.h"

#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>

#include <vector>

class TEventList;
class TFieldPropList;
struct QMetaObject;

// The lists of a cell as the list classes they descend from for scripts: a cell's events are a
// sorted string list of their names, each with its event as the object, and its field properties
// are a pointer list of TFieldProp objects. Each view reads and changes the cell's own list, so
// the rules of that list hold (an event name is listed once, the list stays sorted, the field
// properties are owned by their list). A view lives as long as its list.
namespace qiv::scripting::binding {

// The object as the class wanted when it is one of the lists above and its view is of that
// class; nullptr otherwise (declared in NativeBinding.h, where self and take use it).
QObject *inheritedView(QObject *object, const QMetaObject &wanted);

class EventListStrings : public TStringList
{
    Q_OBJECT

public:
    explicit EventListStrings(TEventList *events);

    int Count() const override;
    QString Get(int Index) const override;
    QObject *GetObject(int Index) const override;
    // The events are filed by name: a name goes in with Add, which makes an event of that name
    // (or finds the one there), never at a place of the caller's choosing.
    void Put(int Index, const QString &S) override;
    void PutObject(int Index, QObject *AObject) override;
    void Insert(int Index, const QString &S) override;
    int Add(const QString &S) override;
    void Delete(int Index) override;
    void Clear() override;
    int IndexOf(const QString &S) const override;
    void Exchange(int Index1, int Index2) override;
    void Sort() override {}
    void SetSorted(bool Value) override;

private:
    TEventList *events() const;

    QPointer<TEventList> m_events;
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

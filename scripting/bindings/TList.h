#pragma once

#include "platform/pascal/Value.h"

#include <QtCore/QObject>

#include <vector>

// The scripts' list of pointers. Each item is a script Pointer (nil, an object's handle or an
// address) and the list keeps its own count on it, so an object made only to be added does not
// die with the statement, and a pointer read back is a counted reference like any other. Indexes
// outside the list raise EListError. The storing members are virtual, so that a list kept in a
// form of its own (a cell's field properties) can be reached as a TList.
class TList : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TList(QObject *parent = nullptr) : QObject(parent) {}
    ~TList() override;

    using Item = qiv::pascal::Slot;

    virtual int Count() const { return int(m_items.size()); }
    virtual void SetCount(int Value);
    int Capacity() const { return m_capacity; }
    void SetCapacity(int Value);
    virtual Item Items(int Index) const;
    virtual void SetItems(int Index, Item Value);

    int Add(Item Value);
    virtual void Clear();
    virtual void Delete(int Index);
    virtual void Exchange(int Index1, int Index2);
    TList *Expand();
    // Removes the first occurrence and hands the list's count on it to the caller.
    virtual Item Extract(Item Value);
    Item First() const { return Items(0); }
    Item Last() const { return Items(Count() - 1); }
    virtual int IndexOf(Item Value) const;
    virtual void Insert(int Index, Item Value);
    virtual void Move(int CurIndex, int NewIndex);
    int Remove(Item Value);
    virtual void Pack();

protected:
    void check(int index) const;

private:

    std::vector<Item> m_items;
    int m_capacity = 0;
};

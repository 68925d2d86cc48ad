#pragma once

#include "platform/pascal/Value.h"

#include <QtCore/QObject>

#include <vector>

// The scripts' list of pointers. Each item is a script Pointer (nil, an object's handle or an
// address) and the list keeps its own count on it, so an object made only to be added does not
// die with the statement, and a pointer read back is a counted reference like any other. Indexes
// outside the list raise EListError.
class TList : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TList(QObject *parent = nullptr) : QObject(parent) {}
    ~TList() override;

    using Item = qiv::pascal::Slot;

    int Count() const { return int(m_items.size()); }
    void SetCount(int Value);
    int Capacity() const { return m_capacity; }
    void SetCapacity(int Value);
    Item Items(int Index) const;
    void SetItems(int Index, Item Value);

    int Add(Item Value);
    void Clear();
    void Delete(int Index);
    void Exchange(int Index1, int Index2);
    TList *Expand();
    // Removes the first occurrence and hands the list's count on it to the caller.
    Item Extract(Item Value);
    Item First() const { return Items(0); }
    Item Last() const { return Items(Count() - 1); }
    int IndexOf(Item Value) const;
    void Insert(int Index, Item Value);
    void Move(int CurIndex, int NewIndex);
    int Remove(Item Value);
    void Pack();

private:
    void check(int index) const;

    std::vector<Item> m_items;
    int m_capacity = 0;
};

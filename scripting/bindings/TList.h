#pragma once

#include "platform/pascal/Value.h"

#include <QtCore/QObject>

#include <unordered_set>
#include <vector>

// The scripts' list of pointers. An item that is an object keeps its script handle alive while it
// is in the list, so an object made only to be added does not die with the statement. A pointer
// the list hands back is not counted by the script, so the list keeps every handle it lent out
// until the list itself goes: a script comparing such a pointer later never meets a freed handle,
// and nothing outlives the list. Indexes outside the list raise EListError.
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
    // Removes the first occurrence; the list's hold on it moves to the handles it lent out.
    Item Extract(Item Value);
    Item First() const { return Items(0); }
    Item Last() const { return Items(Count() - 1); }
    int IndexOf(Item Value) const;
    void Insert(int Index, Item Value);
    void Move(int CurIndex, int NewIndex);
    int Remove(Item Value);
    void Pack();
    // The item as handed to a script: an object's handle stays alive as long as the list does.
    Item Lend(Item Value);

private:
    void check(int index) const;

    std::vector<Item> m_items;
    // Holds on the handles lent out, one per handle, released with the list.
    std::unordered_set<qiv::pascal::Rep *> m_lent;
    int m_capacity = 0;
};

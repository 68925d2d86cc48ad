/*
 * Keeps script pointers in a vector and holds one reference count for each item it stores. Insert
 * and SetItems take a count; Delete, Clear, SetCount and SetItems give one back once the vector is
 * already in its new state. Exchange and Move only reorder, so the counts stay as they are.
 * m_capacity is a number of its own beside the vector, kept at or above the item count.
 */
#include "scripting/bindings/TList.h"

#include "platform/vcl/EListError.h"

#include <utility>

using qiv::pascal::Slot;

namespace {
// A bound on growth, so that a mistyped count cannot ask for gigabytes.
constexpr int kMaxListSize = 1 << 24;

void hold(Slot s) { qiv::pascal::addRef(s.r); }
void drop(Slot s) { qiv::pascal::release(s.r); }
bool same(Slot a, Slot b) { return qiv::pascal::sameObject(a, b); }
Slot nilItem()
{
    Slot s;
    s.r = nullptr;
    return s;
}
} // namespace

// Letting go of an item may free its object, whose OnDestroy may use this list again: every
// change leaves the list whole before it lets go of what it removed.
TList::~TList() { Clear(); }

void TList::check(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TList::SetCount(int Value)
{
    if (Value < 0 || Value > kMaxListSize)
        throw EListError(QStringLiteral("List count out of bounds (%1)").arg(Value));
    if (Count() > Value) {
        // The tail is copied out first and released from the last item down, so code run by a
        // release sees the shortened list.
        const std::vector<Slot> gone(m_items.begin() + Value, m_items.end());
        m_items.resize(size_t(Value));
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            drop(*it);
        return;
    }
    m_items.resize(size_t(Value), nilItem());
    m_capacity = std::max(m_capacity, Value);
}

void TList::SetCapacity(int Value)
{
    if (Value < Count() || Value > kMaxListSize)
        throw EListError(QStringLiteral("List capacity out of bounds (%1)").arg(Value));
    m_capacity = Value;
    m_items.reserve(size_t(Value));
}

TList::Item TList::Items(int Index) const
{
    check(Index);
    return m_items[size_t(Index)];
}

void TList::SetItems(int Index, Item Value)
{
    check(Index);
    // The new item is counted before the old one goes: when both are the same object and the list
    // holds its last count, the other order would free it.
    hold(Value);
    drop(std::exchange(m_items[size_t(Index)], Value));
}

int TList::Add(Item Value)
{
    Insert(Count(), Value);
    return Count() - 1;
}

void TList::Clear()
{
    const std::vector<Slot> gone = std::exchange(m_items, {});
    m_capacity = 0;
    for (Slot s : gone)
        drop(s);
}

void TList::Delete(int Index)
{
    check(Index);
    const Slot gone = m_items[size_t(Index)];
    m_items.erase(m_items.begin() + Index);
    drop(gone);
}

void TList::Exchange(int Index1, int Index2)
{
    check(Index1);
    check(Index2);
    std::swap(m_items[size_t(Index1)], m_items[size_t(Index2)]);
}

TList *TList::Expand()
{
    // A full list grows by 4 up to capacity 8, by 16 up to 64, then by a quarter: 8 becomes 12, 64
    // becomes 80, 100 becomes 125.
    if (Count() == m_capacity)
        SetCapacity(std::min(kMaxListSize, m_capacity + (m_capacity > 64 ? m_capacity / 4 : m_capacity > 8 ? 16 : 4)));
    return this;
}

TList::Item TList::Extract(Item Value)
{
    const int i = IndexOf(Value);
    if (i < 0)
        return nilItem();
    // No drop here: the list's count passes to the caller, which must release it.
    const Slot s = m_items[size_t(i)];
    m_items.erase(m_items.begin() + i);
    return s;
}

int TList::IndexOf(Item Value) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (same(m_items[i], Value))
            return int(i);
    return -1;
}

void TList::Insert(int Index, Item Value)
{
    if (Index < 0 || Index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    if (Count() >= kMaxListSize)
        throw EListError(QStringLiteral("List capacity out of bounds (%1)").arg(Count() + 1));
    hold(Value);
    m_items.insert(m_items.begin() + Index, Value);
    m_capacity = std::max(m_capacity, Count());
}

void TList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    check(CurIndex);
    check(NewIndex);
    const Slot s = m_items[size_t(CurIndex)];
    // NewIndex is the place after the removal: moving 0 to 2 in A B C D gives B C D, then B C A D.
    m_items.erase(m_items.begin() + CurIndex);
    m_items.insert(m_items.begin() + NewIndex, s);
}

int TList::Remove(Item Value)
{
    const int i = IndexOf(Value);
    if (i >= 0)
        Delete(i);
    return i;
}

void TList::Pack()
{
    std::erase_if(m_items, [](Slot s) { return s.r == nullptr; });
}

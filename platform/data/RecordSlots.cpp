/*
 * Maps record positions to keys and pooled values while a list is being filled from both ends. A
 * position resolves to an entry in the head or, counted backwards, in the tail; the entry holds an
 * index into one shared pool, so entries can move between the arrays while their values stay put.
 * Values enter the pool through keep and leave it through drop, which puts the place on the free
 * list. Filling or closing the gap ends in joinWhenClosed, and inserts and erases shift the loaded
 * range that eviction walks.
 */
#include "platform/data/RecordSlots.h"

#include <new>
#include <type_traits>

namespace qiv::data {

void RecordSlots::Entries::push_back(Entry entry)
{
    static_assert(std::is_trivially_copyable_v<Entry> && std::is_trivially_destructible_v<Entry>,
                  "entries are written into raw memory");
    if (m_size == m_blocks.size() * kBlock) {
        auto *block = static_cast<Entry *>(std::malloc(kBlock * sizeof(Entry)));
        if (!block)
            throw std::bad_alloc();
        m_blocks.emplace_back(block);
    }
    (*this)[m_size++] = entry;
}

void RecordSlots::Entries::insert(std::size_t i, Entry entry)
{
    // Adds the extra place at the end, with a new block if needed; the loop then shifts the later
    // entries into it.
    push_back(entry);
    for (std::size_t k = m_size - 1; k > i; --k)
        (*this)[k] = (*this)[k - 1];
    (*this)[i] = entry;
}

void RecordSlots::Entries::erase(std::size_t i)
{
    for (std::size_t k = i; k + 1 < m_size; ++k)
        (*this)[k] = (*this)[k + 1];
    --m_size;
    // Frees the last block once it is wholly empty: with two blocks and 65536 entries left, 65536
    // + 65536 <= 131072 holds.
    if (m_size + kBlock <= m_blocks.size() * kBlock)
        m_blocks.pop_back();
}

void RecordSlots::Entries::clear()
{
    m_blocks.clear();
    m_size = 0;
}

void RecordSlots::setKey(int position, qint64 key)
{
    entry(position).key = key;
}

const Record *RecordSlots::kept(int position) const
{
    const int at = entry(position).kept;
    // The pointer reaches into the pool vector, so it holds only until the pool grows or this
    // place is dropped.
    return at < 0 ? nullptr : &m_pool[std::size_t(at)];
}

void RecordSlots::keep(int position, Record data)
{
    Entry &e = entry(position);
    if (e.kept < 0) {
        if (m_free.empty()) {
            e.kept = int(m_pool.size());
            m_pool.push_back(std::move(data));
        } else {
            e.kept = m_free.back();
            m_free.pop_back();
            m_pool[std::size_t(e.kept)] = std::move(data);
        }
    } else {
        m_pool[std::size_t(e.kept)] = std::move(data);
    }
    noteLoaded(position);
}

void RecordSlots::drop(Entry &e)
{
    if (e.kept < 0)
        return;
    // Releases the values but leaves the place in the pool, so the indexes held by other entries
    // stay right.
    m_pool[std::size_t(e.kept)] = Record();
    m_free.push_back(e.kept);
    e.kept = -1;
}

void RecordSlots::appendHead(Slot slot)
{
    // The new record takes over a gap position, so the tail's positions do not move.
    if (m_gap > 0)
        --m_gap;
    m_head.push_back({slot.key});
    if (!slot.data.isEmpty())
        keep(headSize() - 1, std::move(slot.data));
    joinWhenClosed();
}

void RecordSlots::prependTail(Slot slot)
{
    if (m_gap <= 0)
        return;
    --m_gap;
    m_tail.push_back({slot.key});
    // The gap has already shrunk, so tailStart() is the new record's own position.
    if (!slot.data.isEmpty())
        keep(tailStart(), std::move(slot.data));
    joinWhenClosed();
}

void RecordSlots::openGap(int total)
{
    m_gap = qMax(0, total - headSize() - tailSize());
}

void RecordSlots::closeGap(const Slot &hole, bool keepPositions)
{
    if (keepPositions) {
        for (; m_gap > 0; --m_gap) {
            m_head.push_back({hole.key});
            if (!hole.data.isEmpty())
                keep(headSize() - 1, hole.data);
        }
    } else {
        m_gap = 0;
    }
    joinWhenClosed();
}

void RecordSlots::joinWhenClosed()
{
    if (m_gap > 0 || m_tail.empty())
        return;
    // The tail is stored last record first; walking it backwards restores record order.
    for (std::size_t i = m_tail.size(); i-- > 0;)
        m_head.push_back(m_tail[i]);
    m_tail.clear();
}

int RecordSlots::insert(int position, Slot slot)
{
    int at = qBound(0, position, size());
    if (m_tail.empty() || at <= headSize() || at < tailStart()) {
        at = qMin(at, headSize());
        m_head.insert(std::size_t(at), {slot.key});
    } else {
        // The tail index counts from the end: inserting at tailStart() gives tailSize(), the place
        // just before the first tail record.
        m_tail.insert(std::size_t(size() - at), {slot.key});
    }
    if (m_loadedHi >= m_loadedLo) {
        if (at <= m_loadedLo)
            ++m_loadedLo;
        if (at <= m_loadedHi)
            ++m_loadedHi;
    }
    if (!slot.data.isEmpty())
        keep(at, std::move(slot.data));
    return at;
}

void RecordSlots::erase(int position)
{
    // The values go first, while the entry that knows their place still exists.
    drop(entry(position));
    if (position < headSize())
        m_head.erase(std::size_t(position));
    else
        m_tail.erase(std::size_t(size() - 1 - position));
    if (position < m_loadedLo)
        --m_loadedLo;
    if (position <= m_loadedHi)
        --m_loadedHi;
}

void RecordSlots::clear()
{
    m_head.clear();
    m_tail.clear();
    // Dropped, not cleared: a cleared vector keeps its memory.
    std::vector<Record>().swap(m_pool);
    std::vector<int>().swap(m_free);
    m_gap = 0;
    m_loadedLo = 0;
    m_loadedHi = -1;
}

void RecordSlots::noteLoaded(int position)
{
    if (m_loadedHi < m_loadedLo) {
        m_loadedLo = m_loadedHi = position;
        return;
    }
    m_loadedLo = qMin(m_loadedLo, position);
    m_loadedHi = qMax(m_loadedHi, position);
}

void RecordSlots::evictFarFrom(int position, int keepBehind, int keepAhead)
{
    int lo = -1;
    int hi = -1;
    for (int i = m_loadedLo; i <= m_loadedHi && i < size(); ++i) {
        if (inGap(i)) {
            i = tailStart() - 1;
            continue;
        }
        Entry &e = entry(i);
        if (e.kept < 0)
            continue;
        if (i < position - keepBehind || i > position + keepAhead) {
            drop(e);
            continue;
        }
        if (lo < 0)
            lo = i;
        hi = i;
    }
    // The range shrinks to the survivors; with none it becomes 0 to -1, which noteLoaded takes as
    // empty.
    m_loadedLo = lo < 0 ? 0 : lo;
    m_loadedHi = hi;
}

} // namespace qiv::data

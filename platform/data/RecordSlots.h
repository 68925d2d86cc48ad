#pragma once

#include "platform/data/RecordStore.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace qiv::data {

// The records a SQL store has read, by position. They are read from the first on (the head) and,
// after a jump to the end, back from the last (the tail); the positions between the two exist but
// are not read yet (the gap), so the last screen of a million records costs one screen. When the
// gap is used up the tail joins the head. Every record keeps its key; only a window of them keeps
// its values (see evictFarFrom).
// A position costs 16 bytes (its key and where its values are kept, if they are), in blocks of a
// megabyte that never move: a scan of a million records touches 16 MB of new memory once, not 32 MB
// of keys and values and as much again while a growing array is copied (new pages cost more than
// anything else a scan does), and the blocks stay out of the way of the records' own small
// allocations. The values kept lie in a pool of their own, whose places are used again.
class RecordSlots
{
public:
    // A record as it is handed in: its key and, when not empty, its values to keep.
    struct Slot
    {
        qint64 key = 0; // the integer key itself, else a position in the store's list of keys
        Record data;    // empty: not kept, read again by key
    };

    // All positions: the head, the gap and the tail.
    int size() const { return int(m_head.size()) + m_gap + int(m_tail.size()); }
    int headSize() const { return int(m_head.size()); }
    int gap() const { return m_gap; }
    // The first position of the tail; size() when there is none.
    int tailStart() const { return int(m_head.size()) + m_gap; }
    int tailSize() const { return int(m_tail.size()); }
    bool inGap(int position) const { return position >= headSize() && position < tailStart(); }

    // The key of a position outside the gap.
    qint64 key(int position) const { return entry(position).key; }
    // Gives the record at the position another key; the values it keeps go with it.
    void setKey(int position, qint64 key);
    // The values kept for the record at a position outside the gap; nullptr when they are not.
    const Record *kept(int position) const;
    // Keeps the values of the record at a position outside the gap.
    void keep(int position, Record data);

    // The record after the head, in the first position of the gap when there is one.
    void appendHead(Slot slot);
    // The record before the tail, in the last position of the gap.
    void prependTail(Slot slot);
    // From now on the records number total in all: those after the head are the gap, until
    // records are appended to the head or put before the tail.
    void openGap(int total);
    // The records of the gap are not there any more (someone else deleted them since they were
    // counted): while positions in the tail have been handed out they stay, as holes (copies of
    // hole, read again as empty records); before that the gap is given up.
    void closeGap(const Slot &hole, bool keepPositions);
    // A record made here, at the position or, when that lies in the gap, at the head's end;
    // returns its position.
    int insert(int position, Slot slot);
    // A record made here that belongs among those not read yet: one more position in the gap.
    void growGap() { ++m_gap; }
    void erase(int position);
    void clear();

    // Records that keep their values.
    int loaded() const { return int(m_pool.size() - m_free.size()); }
    // Drops the values of the records farther than keepBehind before or keepAhead after the
    // position; they are read again by key when needed.
    void evictFarFrom(int position, int keepBehind, int keepAhead);

private:
    struct Entry
    {
        qint64 key = 0;
        int kept = -1; // the place of its values in the pool, -1 when they are not kept
    };
    // Entries in blocks of a fixed size: growing never moves those already there. A block's memory is
    // left as the system hands it over, untouched until an entry is written there, so that a
    // dataset of ten records holds a page of it, not the megabyte of a whole block.
    class Entries
    {
    public:
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        Entry &operator[](std::size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
        const Entry &operator[](std::size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
        void push_back(Entry entry);
        // Entries after i move up or down by one (records made or deleted here: rare).
        void insert(std::size_t i, Entry entry);
        void erase(std::size_t i);
        void clear();

    private:
        static constexpr std::size_t kBlock = 65536;
        struct FreeBlock
        {
            void operator()(Entry *block) const { std::free(block); }
        };
        std::vector<std::unique_ptr<Entry[], FreeBlock>> m_blocks;
        std::size_t m_size = 0;
    };

    Entry &entry(int position)
    {
        return position < headSize() ? m_head[std::size_t(position)] : m_tail[std::size_t(size() - 1 - position)];
    }
    const Entry &entry(int position) const { return const_cast<RecordSlots *>(this)->entry(position); }
    void drop(Entry &entry);
    void noteLoaded(int position);
    // Joins the tail to the head once the gap is used up.
    void joinWhenClosed();

    Entries m_head;
    Entries m_tail; // from the last record backwards
    int m_gap = 0;
    std::vector<Record> m_pool;
    std::vector<int> m_free; // places of the pool free to use again
    // The positions between which the records that keep their values lie.
    int m_loadedLo = 0;
    int m_loadedHi = -1;
};

} // namespace qiv::data

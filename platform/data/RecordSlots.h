#pragma once

#include "platform/data/RecordStore.h"

#include <vector>

namespace qiv::data {

// The records a SQL store has read, by position. They are read from the first on (the head) and,
// after a jump to the end, back from the last (the tail); the positions between the two exist but
// are not read yet (the gap), so the last screen of a million records costs one screen. When the
// gap is used up the tail joins the head. Every record keeps its key; only a window of them keeps
// its values (see evictFarFrom).
class RecordSlots
{
public:
    // 32 bytes a record: a store that has read a million keeps their keys, not their records.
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
    // A position outside the gap.
    Slot &at(int position);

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

    // Records that keep their values, and the positions between which they lie.
    int loaded() const { return m_loaded; }
    void noteLoaded(int position);
    void noteUnloaded() { --m_loaded; }
    // Drops the values of the records farther than keepBehind before or keepAhead after the
    // position; they are read again by key when needed.
    void evictFarFrom(int position, int keepBehind, int keepAhead);

private:
    // Joins the tail to the head once the gap is used up.
    void joinWhenClosed();

    std::vector<Slot> m_head;
    std::vector<Slot> m_tail; // from the last record backwards
    int m_gap = 0;
    int m_loaded = 0;
    int m_loadedLo = 0;
    int m_loadedHi = -1;
};

} // namespace qiv::data

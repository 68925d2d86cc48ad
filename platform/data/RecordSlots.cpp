#include "platform/data/RecordSlots.h"

namespace qiv::data {

RecordSlots::Slot &RecordSlots::at(int position)
{
    if (position < headSize())
        return m_head.at(std::size_t(position));
    return m_tail.at(std::size_t(size() - 1 - position));
}

void RecordSlots::appendHead(Slot slot)
{
    if (m_gap > 0)
        --m_gap;
    m_head.push_back(std::move(slot));
    joinWhenClosed();
}

void RecordSlots::prependTail(Slot slot)
{
    if (m_gap <= 0)
        return;
    --m_gap;
    m_tail.push_back(std::move(slot));
    joinWhenClosed();
}

void RecordSlots::openGap(int total)
{
    m_gap = qMax(0, total - headSize() - tailSize());
}

void RecordSlots::closeGap(const Slot &hole, bool keepPositions)
{
    if (keepPositions) {
        m_head.reserve(m_head.size() + std::size_t(m_gap));
        for (; m_gap > 0; --m_gap)
            m_head.push_back(hole);
    } else {
        m_gap = 0;
    }
    joinWhenClosed();
}

void RecordSlots::joinWhenClosed()
{
    if (m_gap > 0 || m_tail.empty())
        return;
    m_head.reserve(m_head.size() + m_tail.size());
    for (auto it = m_tail.rbegin(); it != m_tail.rend(); ++it)
        m_head.push_back(std::move(*it));
    m_tail.clear();
}

int RecordSlots::insert(int position, Slot slot)
{
    int at = qBound(0, position, size());
    if (m_tail.empty() || at <= headSize() || at < tailStart()) {
        at = qMin(at, headSize());
        m_head.insert(m_head.begin() + at, std::move(slot));
    } else {
        m_tail.insert(m_tail.begin() + (size() - at), std::move(slot));
    }
    if (m_loadedHi >= m_loadedLo) {
        if (at <= m_loadedLo)
            ++m_loadedLo;
        if (at <= m_loadedHi)
            ++m_loadedHi;
    }
    return at;
}

void RecordSlots::erase(int position)
{
    if (!at(position).data.isEmpty())
        --m_loaded;
    if (position < headSize())
        m_head.erase(m_head.begin() + position);
    else
        m_tail.erase(m_tail.begin() + (size() - 1 - position));
    if (position < m_loadedLo)
        --m_loadedLo;
    if (position <= m_loadedHi)
        --m_loadedHi;
}

void RecordSlots::clear()
{
    m_head.clear();
    m_tail.clear();
    m_gap = 0;
    m_loaded = 0;
    m_loadedLo = 0;
    m_loadedHi = -1;
}

void RecordSlots::noteLoaded(int position)
{
    ++m_loaded;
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
        Slot &s = at(i);
        if (s.data.isEmpty())
            continue;
        if (i < position - keepBehind || i > position + keepAhead) {
            s.data = Record();
            --m_loaded;
            continue;
        }
        if (lo < 0)
            lo = i;
        hi = i;
    }
    m_loadedLo = lo < 0 ? 0 : lo;
    m_loadedHi = hi;
}

} // namespace qiv::data

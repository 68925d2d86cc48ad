#pragma once

#include "platform/text/BuildSize.h"

#include <QtCore/QtGlobal>

#include <algorithm>

namespace qiv::text {

// The part of HeldBytes' budget one object holds for what a script may size in it (a stream's
// bytes, a bitmap's pixels, a list's lines), for as long as it lives: resize takes what the
// contents grow by before they are allocated and gives back what they shrink by; the rest goes
// back with the object. GUI thread only, as the budget.
class HeldShare
{
public:
    explicit HeldShare(const char *what) : m_what(what) {}
    ~HeldShare() { HeldBytes::giveBack(m_bytes); }
    HeldShare(const HeldShare &) = delete;
    HeldShare &operator=(const HeldShare &) = delete;

    // Raises EOutOfMemory, holding what it held, when the budget has not the growth left.
    void resize(qint64 bytes)
    {
        bytes = std::max<qint64>(bytes, 0);
        if (bytes > m_bytes)
            HeldBytes::take(bytes - m_bytes, m_what);
        else
            HeldBytes::giveBack(m_bytes - bytes);
        m_bytes = bytes;
    }
    qint64 bytes() const { return m_bytes; }

private:
    const char *m_what;
    qint64 m_bytes = 0;
};

// What a cell of a table (a grid's cell, a list view's item) or a node of a tree is weighed at,
// its text aside, as checkTableSize weighs it.
inline constexpr qint64 kHeldCellBytes = 128;

// Raises as HeldBytes::take would, taking nothing: a build whose result scripts will hold asks
// before it starts, so that it is refused before it is made rather than after.
inline void askHeld(qint64 bytes, const char *what)
{
    HeldBytes::take(bytes, what);
    HeldBytes::giveBack(bytes);
}

} // namespace qiv::text

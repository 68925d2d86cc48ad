#pragma once

#include <QtCore/QList>

#include <algorithm>
#include <utility>

namespace qiv::text {

// Sorts a copy of items by less, stably, and gives it back: a merge that reads only inside its
// runs, so a less that is no order (a script's comparison that answers 1 and then -1 for the same
// pair) gives some order of the same items, never a read past the list as std::sort and
// std::stable_sort may. less is asked at most n·log2(n) times; when it raises, the exception
// leaves here and items are untouched.
template <class T, class Less>
QList<T> stableSorted(const QList<T> &items, Less less)
{
    const qsizetype n = items.size();
    QList<T> from = items;
    QList<T> to(n);
    for (qsizetype width = 1; width < n; width *= 2) {
        for (qsizetype lo = 0; lo < n; lo += 2 * width) {
            const qsizetype mid = std::min(lo + width, n);
            const qsizetype hi = std::min(lo + 2 * width, n);
            qsizetype i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (less(from.at(j), from.at(i)))
                    to[k++] = from.at(j++);
                else
                    to[k++] = from.at(i++);
            }
            while (i < mid)
                to[k++] = from.at(i++);
            while (j < hi)
                to[k++] = from.at(j++);
        }
        std::swap(from, to);
    }
    return from;
}

} // namespace qiv::text

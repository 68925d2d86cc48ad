/*
 * Stretches or shrinks grid columns by one common factor until they fill the client width. Each
 * width is rounded by itself, and the column visited last takes what is left, so rounding errors
 * do not add up at the right edge. The caller keeps the counter between calls, as it decides which
 * column that is.
 */
#include "platform/widgets/db/GridFit.h"

#include <cmath>

namespace qiv::controls {

QList<int> fitColumns(const ColumnFit &fit, int &counter)
{
    QList<int> widths = fit.widths;
    const int count = int(widths.size());
    const int first = fit.first;
    const int w = fit.lineWidth;
    if (count == 0 || first < 0 || first >= count)
        return widths;
    long long sum = 0;
    long long fixed = 0;
    for (int i = 0; i < count; ++i) {
        sum += widths[i] + w;
        if (i == first - 1)
            fixed = sum;
    }
    const int client = fit.clientWidth - (w + 11) * fit.indicatorOffset;
    const int rest = count - first;
    if (client < fixed + rest + w && first > 0) {
        widths[first - 1] = int(client + widths[first - 1] - fixed - rest - w);
        fixed = client - rest - w;
    }
    // Equal sum and fixed would also make the divisor below zero.
    if (sum == client || sum == fixed)
        return widths;
    counter = (counter + 1) % count;
    const double factor = double(client - fixed) / double(sum - fixed);
    long long position = fixed;
    QList<int> scaled = widths;
    for (int j = first; j < count; ++j) {
        // Three columns of 50 with line width 1, client 200 and counter now 1 are visited as 1, 2,
        // 0: the first two get 65 and column 0 the remaining 67.
        const int b = first + ((j + counter) % rest);
        int width;
        if (j == count - 1)
            width = int(client - position - w);
        else
            width = int(std::nearbyint(widths[b] * factor));
        scaled[b] = qMax(0, width);
        position += scaled[b] + w;
    }
    return scaled;
}

} // namespace qiv::controls

/*
 * Keeps the series of a chart as parallel string lists and works on them by index. A change of
 * length touches the lists together, so entry i goes on describing one series in each of them. The
 * chart list takes part only while withCharts is set. The chart dialog first cuts a definition to
 * equal lengths, then looks up, appends and removes entries; handOver writes the result back into
 * a caller's own lists.
 */
#include "charts/ChartDefinition.h"

#include <algorithm>

namespace qiv::designtools {

namespace {

// The pointers lead into d and hold only while d lives. A further list kept per series must be
// added here too, or cutToShortest and removeAt would leave it out of step.
QList<QStringList *> listsOf(ChartDefinition &d)
{
    QList<QStringList *> lists{&d.names, &d.types, &d.xValues, &d.yValues};
    if (d.withCharts)
        lists.append(&d.charts);
    return lists;
}

} // namespace

ChartDefinition ChartDefinition::of(const QStringList &names, const QStringList &types, const QStringList &xValues,
                                    const QStringList &yValues)
{
    ChartDefinition d;
    d.names = names;
    d.types = types;
    d.xValues = xValues;
    d.yValues = yValues;
    return d;
}

ChartDefinition ChartDefinition::ofCharts(const QStringList &names, const QStringList &charts, const QStringList &types,
                                          const QStringList &xValues, const QStringList &yValues)
{
    ChartDefinition d = of(names, types, xValues, yValues);
    d.withCharts = true;
    d.charts = charts;
    return d;
}

// With lists of 5, 5, 3 and 5 entries, each is cut to 3 and the result is 2. Both extremes are
// measured before the cut, as afterwards the sizes are equal.
int ChartDefinition::cutToShortest()
{
    const QList<QStringList *> lists = listsOf(*this);
    qsizetype shortest = lists.first()->size();
    qsizetype longest = shortest;
    for (const QStringList *l : lists) {
        shortest = std::min(shortest, l->size());
        longest = std::max(longest, l->size());
    }
    for (QStringList *l : lists)
        l->resize(shortest);
    return int(longest - shortest);
}

QString ChartDefinition::nextSeriesName() const
{
    int largest = 0;
    for (const QString &name : names) {
        bool ok = false;
        // The names s1, s7 and total read as 1, 7 and no number, so the next name is s8; an empty
        // list gives s1.
        const int n = name.mid(1).toInt(&ok);
        if (ok)
            largest = std::max(largest, n);
    }
    return QStringLiteral("s%1").arg(largest + 1);
}

void ChartDefinition::append(const QString &name, const QString &type, const QString &xValue, const QString &yValue,
                             const QString &chart)
{
    names.append(name);
    types.append(type);
    xValues.append(xValue);
    yValues.append(yValue);
    if (withCharts)
        charts.append(chart);
}

void ChartDefinition::removeAt(int index)
{
    // An index of -1, which indexOfName gives for an unknown name, changes nothing.
    if (index < 0 || index >= count())
        return;
    for (QStringList *l : listsOf(*this))
        l->removeAt(index);
}

bool ChartDefinition::inChart(int index, const QString &chart) const
{
    // value() gives an empty string past the end of the list, where at() must not be called.
    return !withCharts || charts.value(index) == chart;
}

QStringList ChartDefinition::namesOf(const QString &type, const QString &chart) const
{
    QStringList result;
    for (int i = 0; i < count(); ++i)
        if (types.value(i) == type && inChart(i, chart))
            result.append(names.at(i));
    return result;
}

bool ChartDefinition::draws(const QString &type, const QString &chart, const QString &xValue, const QString &yValue) const
{
    for (int i = 0; i < count(); ++i)
        if (types.value(i) == type && inChart(i, chart) && xValues.value(i) == xValue && yValues.value(i) == yValue)
            return true;
    return false;
}

QString ChartDefinition::firstClass(const QString &chart) const
{
    for (const QString &type : kSeriesClasses)
        if (!namesOf(type, chart).isEmpty())
            return type;
    return QString();
}

bool ChartDefinition::sameContents(const ChartDefinition &other) const
{
    // The flag of this definition, not of the other, decides whether the chart lists count.
    return names == other.names && types == other.types && xValues == other.xValues && yValues == other.yValues &&
           (!withCharts || charts == other.charts);
}

bool ChartDefinition::handOver(QStringList &theirNames, QStringList &theirTypes, QStringList &theirXValues,
                               QStringList &theirYValues, QStringList *theirCharts) const
{
    ChartDefinition theirs = of(theirNames, theirTypes, theirXValues, theirYValues);
    if (withCharts && theirCharts) {
        theirs.withCharts = true;
        theirs.charts = *theirCharts;
    }
    // Compared before anything is written, so equal lists stay untouched and the caller learns
    // that nothing changed.
    if (sameContents(theirs))
        return false;
    theirNames = names;
    theirTypes = types;
    theirXValues = xValues;
    theirYValues = yValues;
    if (withCharts && theirCharts)
        *theirCharts = charts;
    return true;
}

} // namespace qiv::designtools

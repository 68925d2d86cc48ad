#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::designtools {

// The series classes a chart definition names, in the order a chart looks for the first one it has.
inline const QString kBarSeries = QStringLiteral("TBarSeries");
inline const QString kPieSeries = QStringLiteral("TPieSeries");
inline const QString kLineSeries = QStringLiteral("TLineSeries");
inline const QStringList kSeriesClasses{kBarSeries, kPieSeries, kLineSeries};

// A chart definition: parallel lists, entry i of each describing series i (its name, class, the
// field that labels the X axis, the field that gives the values and, for the four-chart window,
// the chart it belongs to). Every operation keeps the lists of equal length.
struct ChartDefinition
{
    QStringList names;
    QStringList types;
    QStringList xValues;
    QStringList yValues;
    // Only the four-chart window keeps it; empty otherwise and then not compared or cut.
    QStringList charts;
    bool withCharts = false;

    static ChartDefinition of(const QStringList &names, const QStringList &types, const QStringList &xValues,
                              const QStringList &yValues);
    // With the chart list of the four-chart window.
    static ChartDefinition ofCharts(const QStringList &names, const QStringList &charts, const QStringList &types,
                                    const QStringList &xValues, const QStringList &yValues);

    int count() const { return int(names.size()); }
    // Cuts every list to the shortest one (a damaged cell may hold lists of unequal length);
    // the number of entries dropped from the longest list, 0 when they were equal.
    int cutToShortest();
    // "s" followed by one more than the largest number among the names read from their second
    // character; a name whose tail is no number counts as 0.
    QString nextSeriesName() const;
    void append(const QString &name, const QString &type, const QString &xValue, const QString &yValue,
                const QString &chart = QString());
    void removeAt(int index);
    int indexOfName(const QString &name) const { return int(names.indexOf(name)); }
    // Whether entry i belongs to the chart (always, when the definition has no chart list).
    bool inChart(int index, const QString &chart) const;
    // The names of the class in the chart, in list order.
    QStringList namesOf(const QString &type, const QString &chart = QString()) const;
    // Whether the chart has a series of the class drawn from these two fields.
    bool draws(const QString &type, const QString &chart, const QString &xValue, const QString &yValue) const;
    // The first class, in the order bar, pie, line, that the chart has entries of; empty for none.
    QString firstClass(const QString &chart = QString()) const;
    bool sameContents(const ChartDefinition &other) const;
    // When the caller's lists (charts only with a chart list) differ from this definition in any
    // count or entry, they take its contents; whether they did.
    bool handOver(QStringList &names, QStringList &types, QStringList &xValues, QStringList &yValues,
                  QStringList *charts = nullptr) const;
};

} // namespace qiv::designtools

#include "shell/dialogs/FindFilter.h"

#include "platform/data/TDataSet.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace qiv::shell {

namespace {

// The form's own filter and the combined text in force, kept on the dataset while the user's
// filter holds. A filter changed since by anyone else is the form's own again.
constexpr char kFindFilter[] = "qivFindFilter";

QString filterInForce(const TDataSet &dataSet)
{
    return dataSet.Filtered() ? dataSet.Filter().trimmed() : QString();
}

// A text the dataset refuses leaves its filter as it was.
void setFilterInForce(TDataSet &dataSet, const QString &text)
{
    const QString oldText = dataSet.Filter();
    const bool oldFiltered = dataSet.Filtered();
    try {
        dataSet.SetFilter(text);
        dataSet.SetFiltered(!text.isEmpty());
    } catch (...) {
        dataSet.SetFiltered(false);
        dataSet.SetFilter(oldText);
        dataSet.SetFiltered(oldFiltered);
        throw;
    }
}

// The form's own filter while the user's one is in force; otherwise the filter in force.
QString formFilter(const TDataSet &dataSet)
{
    const QStringList kept = dataSet.property(kFindFilter).toStringList();
    const QString current = filterInForce(dataSet);
    if (kept.size() == 2 && kept.at(1) == current)
        return kept.at(0);
    return current;
}

} // namespace

void applyFindFilter(TDataSet &dataSet, const QString &findText)
{
    const QString base = formFilter(dataSet);
    const QString find = findText.trimmed();
    if (find.isEmpty()) {
        dataSet.setProperty(kFindFilter, QVariant());
        setFilterInForce(dataSet, base);
        return;
    }
    const QString combined = base.isEmpty() ? find : QLatin1Char('(') + base + QStringLiteral(") and (") + find + QLatin1Char(')');
    setFilterInForce(dataSet, combined);
    dataSet.setProperty(kFindFilter, QStringList{base, combined});
}

bool clearFindFilter(TDataSet &dataSet)
{
    const QStringList kept = dataSet.property(kFindFilter).toStringList();
    dataSet.setProperty(kFindFilter, QVariant());
    if (kept.size() != 2 || kept.at(1) != filterInForce(dataSet))
        return false;
    setFilterInForce(dataSet, kept.at(0));
    return true;
}

} // namespace qiv::shell

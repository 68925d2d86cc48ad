/*
 * Copies query parameter values into the shared report variable list, where a known name keeps its
 * position and a new one goes to the end.
 */
#include "core/ReportVariables.h"

#include "core/GlobalState.h"
#include "core/TQueryCell.h"

#include "platform/data/Values.h"

void SetReportVariable(const QString &name, const QString &value)
{
    for (auto &entry : scriptShared().ReportVarList) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    scriptShared().ReportVarList.append({name, value});
}

void SetQueryReportVariables(TQueryCell &cell)
{
    for (int i = 0; i < cell.ParamCount(); ++i) {
        const QVariant value = cell.paramValue(i);
        // A null parameter is skipped, so a variable already set under its name keeps the earlier
        // value.
        if (!qiv::data::isNull(value))
            SetReportVariable(cell.paramName(i), qiv::data::valueToText(value));
    }
}

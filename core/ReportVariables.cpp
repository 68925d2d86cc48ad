#include "core/ReportVariables.h"

#include "core/GlobalState.h"

void SetReportVariable(const QString &name, const QString &value)
{
    for (auto &entry : ReportVarList) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    ReportVarList.append({name, value});
}

#include "core/ReportVariables.h"

#include "core/GlobalState.h"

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

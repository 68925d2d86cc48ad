#pragma once

#include <QtCore/QString>

// What the query parameter dialogs share with the rest of the process, beside the report
// variable list itself (ReportVarList of the process-wide state) and the switch AskQueryParams of
// the cell module.

// Sets a report variable: an entry of the same name (any case) takes the new value in its place,
// so a parameter asked twice is one variable.
void SetReportVariable(const QString &name, const QString &value);

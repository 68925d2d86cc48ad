#pragma once

#include <QtCore/QString>

// What the query parameter dialogs share with the rest of the process, beside the report
// variable list itself (ReportVarList of the process-wide state).

// Whether the next query parameter dialog with something to ask is shown; the expression function
// ShowParam clears it for that one dialog. True at start.
extern bool ParamDialogEnabled;

// Sets a report variable: an entry of the same name (any case) takes the new value in its place,
// so a parameter asked twice is one variable.
void SetReportVariable(const QString &name, const QString &value);

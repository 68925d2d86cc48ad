#pragma once

#include <QtCore/QString>

class TQueryCell;

// What the query parameter dialogs share with the rest of the process, beside the report
// variable list itself (ReportVarList of the process-wide state) and the switch AskQueryParams of
// the cell module.

// Sets a report variable: an entry of the same name (any case) takes the new value in its place,
// so a parameter asked twice is one variable.
void SetReportVariable(const QString &name, const QString &value);

// Sets a report variable for each parameter of the query that has a value, with the value it has
// now: a report opened over the query's result prints with the values the result was read with,
// also after an earlier report form emptied the list.
void SetQueryReportVariables(TQueryCell &cell);

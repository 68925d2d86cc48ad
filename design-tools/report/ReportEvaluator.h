#pragma once

#include "platform/report/ReportEngine.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace qiv::designtools {

// The report engine's expressions in the system's expression language: the band's dataset comes
// first in the name search, then the process-wide datasets; the report variables are text
// variables of their names. Only the functions that read may be called (TVLExpression::allowOnlyReading).
qiv::report::ExpressionEvaluator reportExpressionEvaluator(const QList<QPair<QString, QString>> &variables);

} // namespace qiv::designtools

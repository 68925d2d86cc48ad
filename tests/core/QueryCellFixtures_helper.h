#pragma once

#include "core/ChartHost.h"
#include "core/ExpressionHost.h"
#include "core/QueryDialogHost.h"
#include "core/ReportHost.h"
#include "core/SqlDesignHost.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class TDataSet;

namespace qiv::test {

class SqliteDatabases;

// The database "qdb" with the table t (a integer) of one row, for queries that must open.
std::unique_ptr<SqliteDatabases> oneRowDatabase();

// A golden stream of tests/core/data. With QIV_WRITE_GOLDEN set in the environment, the bytes
// given are written there first (the writer is the program's own), so a layout change is made on
// purpose and shows in the diff.
QByteArray goldenStream(const QString &fileName, const QByteArray &written);

// Hosts of expressions, SQL design, dialogs, reports and charts that record what the cells ask of
// the tools above them, installed for the fixture's lifetime; a test replaces one function in the
// host of its concern.
class RecordingQueryHost
{
public:
    RecordingQueryHost();
    ~RecordingQueryHost();
    RecordingQueryHost(const RecordingQueryHost &) = delete;
    RecordingQueryHost &operator=(const RecordingQueryHost &) = delete;

    // What was called, in order: "evaluate:<text>", "buildSQL", "designer", "params",
    // "find:<mode>", "report:<caption>|<file>|<open>", "designReport:<file>", "chart:<caption>|<names>".
    QStringList calls;
    QList<QByteArray> evaluated;
    QStringList builtSQL;
    int designerResult = 0;
    // The report file the SQL designer's own report button leaves in the cell; empty: none.
    QString reportFromDesigner;
    bool paramsConfirmed = true;
    // The file the report designer says it saved.
    QString designedReport;
    // Whether the report and chart tools hand back a window.
    bool makeWindow = true;
};

} // namespace qiv::test

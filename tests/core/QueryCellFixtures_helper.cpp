#include "tests/core/QueryCellFixtures_helper.h"

#include "tests/core/SqliteDatabases_helper.h"

#include "../TestPaths.h"

#include "core/TQueryCell.h"
#include "platform/data/TDataSet.h"
#include <QtCore/QFile>
#include <QtWidgets/QWidget>

namespace qiv::test {

std::unique_ptr<SqliteDatabases> oneRowDatabase()
{
    auto databases = std::make_unique<SqliteDatabases>();
    databases->add(QStringLiteral("qdb"), QStringLiteral("q.db"),
                   {QStringLiteral("create table t(a integer)"), QStringLiteral("insert into t values (1)")});
    return databases;
}

// With the variable set, even to an empty value, the file is replaced by written and read back, so
// a comparison with the same bytes then holds. Without it, written is ignored. Failure to open or
// write ends the whole test program through qFatal().
QByteArray goldenStream(const QString &fileName, const QByteArray &written)
{
    QFile file(testDataPath(QStringLiteral("core"), fileName));
    if (qEnvironmentVariableIsSet("QIV_WRITE_GOLDEN")) {
        if (!file.open(QIODevice::WriteOnly) || file.write(written) != written.size())
            qFatal("cannot write golden file");
        // An open QFile can't be opened again, so the write has to be closed before the read.
        file.close();
    }
    if (!file.open(QIODevice::ReadOnly))
        qFatal("golden file missing");
    return file.readAll();
}

// Each function captures this, which ties the installed hosts to the lifetime of this object.
RecordingQueryHost::RecordingQueryHost()
{
    qiv::core::ExpressionHost expressions;
    expressions.evaluate = [this](const QByteArray &text) {
        calls << QStringLiteral("evaluate:") + QString::fromLatin1(text);
        // calls holds the text decoded byte by byte as Latin-1; evaluated keeps the exact bytes
        // for text in other encodings.
        evaluated << text;
    };
    qiv::core::setExpressionHost(std::move(expressions));
    qiv::core::SqlDesignHost design;
    design.buildSQL = [this](TQueryCell &) {
        calls << QStringLiteral("buildSQL");
        return builtSQL;
    };
    design.executeQueryDesigner = [this](TQueryCell &cell, TSeSkinEngine *) {
        calls << QStringLiteral("designer");
        // The file name reaches the cell before the result is returned, whatever that result is;
        // when empty, the cell keeps the file it had.
        if (!reportFromDesigner.isEmpty())
            cell.SetREPORTFILE(reportFromDesigner);
        return designerResult;
    };
    qiv::core::setSqlDesignHost(std::move(design));
    qiv::core::QueryDialogHost dialogs;
    dialogs.editParams = [this](TQueryCell &) {
        calls << QStringLiteral("params");
        return paramsConfirmed;
    };
    dialogs.showFindDialog = [this](TDataSet *, int mode, TSeSkinEngine *) { calls << QStringLiteral("find:%1").arg(mode); };
    qiv::core::setQueryDialogHost(std::move(dialogs));
    qiv::core::ReportHost reports;
    reports.showReport = [this](const QString &caption, TDataSet *dataSet, const QString &fileName) -> QWidget * {
        // A null data set counts as closed: caption "R" and file "a.rpt" give
        // "report:R|a.rpt|closed". The strings go into one arg() call, so a "%2" inside a caption
        // is not replaced in turn.
        calls << QStringLiteral("report:%1|%2|%3").arg(caption, fileName, dataSet && dataSet->Active() ? "open" : "closed");
        // The window has no parent and the fixture keeps no pointer to it.
        return makeWindow ? new QWidget : nullptr;
    };
    reports.designReport = [this](const QString &, TDataSet *, const QString &fileName) {
        calls << QStringLiteral("designReport:") + fileName;
        return designedReport;
    };
    qiv::core::setReportHost(std::move(reports));
    qiv::core::ChartHost charts;
    charts.createChartDlg = [this](const QString &caption, TDataSet *, const QStringList &names, const QStringList &types,
                              const QStringList &xs, const QStringList &ys, bool designing, TSeSkinEngine *) -> QWidget * {
        // Lists are joined with commas: names a and b, type bar, x and y give
        // "chart:C|a,b|bar|x|y|design" when designing.
        calls << QStringLiteral("chart:%1|%2|%3|%4|%5|%6")
                     .arg(caption, names.join(','), types.join(','), xs.join(','), ys.join(','),
                          designing ? "design" : "run");
        return makeWindow ? new QWidget : nullptr;
    };
    qiv::core::setChartHost(std::move(charts));
}

// Empty hosts replace the recording ones, whose functions would otherwise point to a destroyed
// object.
RecordingQueryHost::~RecordingQueryHost()
{
    qiv::core::setExpressionHost({});
    qiv::core::setSqlDesignHost({});
    qiv::core::setQueryDialogHost({});
    qiv::core::setReportHost({});
    qiv::core::setChartHost({});
}

} // namespace qiv::test

/*
 * Registers forwarding calls with the chart host and the report painter. Each one goes through
 * chartModule, which fetches the library's object from a single shared ModuleEntry, so installing
 * only stores the path and fills the hosts.
 */
#include "design-tools/ChartModule.h"

#include "platform/text/Exception.h"
#include "platform/vcl/ModuleFunction.h"

namespace qiv::designtools {

namespace {

qiv::vcl::ModuleEntry &module()
{
    static qiv::vcl::ModuleEntry entry(ChartModuleEntry);
    return entry;
}

// Turns a failed lookup into an exception, so the forwarders can use the result without a null
// test.
const ChartModule &chartModule()
{
    QString error;
    const ChartModule *loaded = module().object<const ChartModule>(QStringLiteral("图表组件"), QStringLiteral("组件没有提供图表"), &error);
    if (!loaded)
        throw Exception(error);
    return *loaded;
}

} // namespace

void installChartModule(const QString &path)
{
    // The path is set before the forwarders are registered, since they all load through this
    // entry.
    module().setPath(path);
    qiv::core::ChartHost host;
    host.createChartDlg = [](const QString &caption, TDataSet *dataSet, const QStringList &names,
                             const QStringList &types, const QStringList &xValues, const QStringList &yValues,
                             bool designing, TSeSkinEngine *skin) {
        return chartModule().host.createChartDlg(caption, dataSet, names, types, xValues, yValues, designing, skin);
    };
    // The lists are non-const references here, unlike in createChartDlg, so the design call
    // receives the caller's own lists.
    host.designChart = [](const QString &caption, TDataSet *dataSet, QStringList &names, QStringList &types,
                          QStringList &xValues, QStringList &yValues, TSeSkinEngine *skin) {
        return chartModule().host.designChart(caption, dataSet, names, types, xValues, yValues, skin);
    };
    host.showChartDlg4 = [](const QString &caption, TDataSet *dataSet, TSeSkinEngine *skin) {
        chartModule().host.showChartDlg4(caption, dataSet, skin);
    };
    qiv::core::setChartHost(std::move(host));
    qiv::report::setChartPainter(
        [](const qiv::report::ChartRequest &request) { return chartModule().painter(request); });
}

bool chartModuleLoaded()
{
    return module().loaded();
}

} // namespace qiv::designtools

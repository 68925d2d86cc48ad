#include "design-tools/ChartModule.h"

#include "platform/text/Exception.h"
#include "platform/vcl/ModuleFunction.h"

namespace qiv::designtools {

namespace {

QString &modulePath()
{
    static QString path;
    return path;
}

const ChartModule *&loadedModule()
{
    static const ChartModule *module = nullptr;
    return module;
}

const ChartModule &chartModule()
{
    if (const ChartModule *module = loadedModule())
        return *module;
    const QString path = modulePath();
    const auto fail = [&path](const QString &reason) {
        return Exception(QStringLiteral("无法加载图表组件“%1”：%2").arg(path, reason));
    };
    QString reason;
    const auto entry = reinterpret_cast<ChartModuleFunction>(qiv::vcl::loadModuleFunction(path, ChartModuleEntry, &reason));
    if (!entry)
        throw fail(reason);
    const ChartModule *module = entry();
    if (!module)
        throw fail(QStringLiteral("组件没有提供图表"));
    loadedModule() = module;
    return *module;
}

} // namespace

void installChartModule(const QString &path)
{
    modulePath() = path;
    qiv::core::ChartHost host;
    host.createChartDlg = [](const QString &caption, TDataSet *dataSet, const QStringList &names,
                             const QStringList &types, const QStringList &xValues, const QStringList &yValues,
                             bool designing, TSeSkinEngine *skin) {
        return chartModule().host.createChartDlg(caption, dataSet, names, types, xValues, yValues, designing, skin);
    };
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
    return loadedModule() != nullptr;
}

} // namespace qiv::designtools

// The program's modules load through the one loader in whatever order the user first needs them:
// each module's entry comes from its own file, whichever module came before it.
#include "app/Startup.h"
#include "platform/vcl/ModuleFunction.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtTest/QTest>

#include <cstdio>

#include <unistd.h>

class WebViewFactory;
namespace qiv::mail {
class MailEngine;
}
namespace qiv::designtools {
struct ChartModule;
}

namespace {

// Calls an entry that hands over the module's object, through the entry's own type.
template<typename Object>
bool handsOver(QFunctionPointer entry)
{
    return reinterpret_cast<Object *(*)()>(entry)() != nullptr;
}

// Set in the child: the modules to load, in order, by their entries.
const char *const kChildOrder = "QIV_MODULE_ORDER";

struct Module
{
    const char *file;
    const char *entry;
    bool (*handsOverObject)(QFunctionPointer); // set when the entry takes nothing and hands over the module's object
};

const Module kModules[] = {
    {QIV_WEBVIEWS_MODULE, "qivWebViewFactory", handsOver<WebViewFactory>},
    {QIV_MAILENGINE_MODULE, "qivMailEngine", handsOver<qiv::mail::MailEngine>},
    {QIV_CHARTS_MODULE, "qivChartModule", handsOver<const qiv::designtools::ChartModule>},
    {QIV_PDFPAGES_MODULE, "qivRenderPdfPages", nullptr},
    {QIV_MEDIAPLAYBACK_MODULE, "qivCreateMediaPlayback", nullptr},
};

// The file the loaded code at address lies in, as the system maps it.
QString fileOf(const void *address)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const auto at = quintptr(address);
    // Read whole: the system gives such a file no size.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // "start-end perms offset device inode path"
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QList<QByteArray> range = fields.value(0).split('-');
        if (fields.size() < 6 || range.size() != 2)
            continue;
        if (at >= range[0].toULongLong(nullptr, 16) && at < range[1].toULongLong(nullptr, 16))
            return QFileInfo(QFile::decodeName(fields[5])).canonicalFilePath();
    }
    return QString();
}

// The child's part: loads the modules of the order one after the other and says, a line each,
// whether each entry was found in the module's own file and handed over its object. The program's
// services are installed first, as the program's start does before any module is needed.
void loadInOrder(const QString &order)
{
    qiv::app::installProgramServices();
    for (const QString &index : order.split(QLatin1Char(','))) {
        const Module &module = kModules[index.toInt()];
        QString error;
        const QFunctionPointer function = qiv::vcl::loadModuleFunction(QString::fromUtf8(module.file), module.entry, &error);
        QString line = QString::fromLatin1(module.entry) + QLatin1Char(' ');
        if (!function)
            line += error;
        else if (fileOf(reinterpret_cast<const void *>(function)) != QFileInfo(QString::fromUtf8(module.file)).canonicalFilePath())
            line += QStringLiteral("entry of another file ") + fileOf(reinterpret_cast<const void *>(function));
        else if (module.handsOverObject && !module.handsOverObject(function))
            line += QStringLiteral("handed over nothing");
        else
            line += QStringLiteral("ok");
        std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    }
    std::fflush(stdout);
}

} // namespace

class tst_ModuleOrder : public QObject
{
    Q_OBJECT
private slots:
    // Every module after every other, and all of them forwards and backwards.
    void everyModuleLoadsAfterAnyOther_data()
    {
        QTest::addColumn<QString>("order");
        const int count = int(std::size(kModules));
        for (int first = 0; first < count; ++first)
            for (int second = 0; second < count; ++second)
                if (first != second)
                    QTest::addRow("%s then %s", kModules[first].entry, kModules[second].entry)
                        << QStringLiteral("%1,%2").arg(first).arg(second);
        QTest::newRow("all forwards") << QStringLiteral("0,1,2,3,4");
        QTest::newRow("all backwards") << QStringLiteral("4,3,2,1,0");
    }
    void everyModuleLoadsAfterAnyOther()
    {
        QFETCH(QString, order);
        if (const QString childOrder = qEnvironmentVariable(kChildOrder); !childOrder.isEmpty()) {
            loadInOrder(childOrder);
            return;
        }
        // Each order in a program of its own: a module, once loaded, stays for good.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildOrder), order);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-nocrashhandler"), QStringLiteral("everyModuleLoadsAfterAnyOther:") + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(child.readAllStandardOutput());
        QStringList expected;
        for (const QString &index : order.split(QLatin1Char(',')))
            expected << QString::fromLatin1(kModules[index.toInt()].entry) + QStringLiteral(" ok");
        QStringList lines;
        for (const QString &line : said.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("qiv")))
                lines << line;
        QCOMPARE(lines, expected);
    }
};

QTEST_MAIN(tst_ModuleOrder)
#include "tst_ModuleOrder.moc"

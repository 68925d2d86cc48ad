#include "platform/vcl/ModuleFunction.h"

#include <QtTest/QTest>

#include <cerrno>

using qiv::vcl::ModuleEntry;

// A module loaded on first use: what the user is told when it cannot be, and that the object it
// hands over is asked for once. The C library stands in for a module: its __errno_location takes
// nothing and hands over a pointer, as a module's entry does.
class tst_ModuleEntry : public QObject
{
    Q_OBJECT

private slots:
    void failureNamesWhatIsMissing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("no place named") << QString() << QByteArray("__errno_location")
                                         << QStringLiteral("无法加载邮件组件：程序没有指明它的位置");
        QTest::newRow("no such file") << QStringLiteral("/nonexistent/libqiv_mailengine.so")
                                      << QByteArray("__errno_location")
                                      << QStringLiteral("无法加载邮件组件“/nonexistent/libqiv_mailengine.so”：");
        QTest::newRow("no such entry") << QStringLiteral("libc.so.6") << QByteArray("qivNoSuchEntry")
                                       << QStringLiteral("无法加载邮件组件“libc.so.6”：");
    }
    void failureNamesWhatIsMissing()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, entry);
        QFETCH(QString, prefix);
        ModuleEntry module(entry.constData());
        module.setPath(path);
        QString error;
        QCOMPARE(module.object<int>(QStringLiteral("邮件组件"), QStringLiteral("组件没有提供邮件功能"), &error), nullptr);
        QVERIFY2(error.startsWith(prefix), qPrintable(error));
        // A reason follows the place: the loader's own words, never an empty text.
        if (!path.isEmpty())
            QVERIFY2(error.size() > prefix.size(), qPrintable(error));
        QVERIFY(!module.loaded());
    }

    void theObjectIsAskedForOnceAndKept()
    {
        ModuleEntry module("__errno_location");
        module.setPath(QStringLiteral("libc.so.6"));
        QString error;
        int *first = module.object<int>(QStringLiteral("邮件组件"), QString(), &error);
        QVERIFY2(first, qPrintable(error));
        QCOMPARE(first, &errno);
        QVERIFY(module.loaded());
        // A path set afterwards changes nothing for what was loaded.
        module.setPath(QStringLiteral("/nonexistent/libqiv_mailengine.so"));
        QCOMPARE(module.object<int>(QStringLiteral("邮件组件"), QString(), &error), first);
    }
};

QTEST_APPLESS_MAIN(tst_ModuleEntry)
#include "tst_ModuleEntry.moc"

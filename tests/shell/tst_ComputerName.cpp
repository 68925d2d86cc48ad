/*
 * Checks that ReadComputerName returns an empty string while the registry key or its value is
 * absent, and the written text once the value exists, against a registry store kept in a temporary
 * directory.
 */
#include "shell/mainwin/ComputerName.h"

#include "platform/os/TRegistry.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class tst_ComputerName : public QObject
{
    Q_OBJECT
private slots:
    void computerNameComesFromTheRegistryStore();
};

void tst_ComputerName::computerNameComesFromTheRegistryStore()
{
    QTemporaryDir store;
    TRegistry::setStoreFolder(store.path());
    QCOMPARE(ReadComputerName(), QString());
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(reg.OpenKey(QStringLiteral("\\System\\CurrentControlSet\\Control\\ComputerName\\ComputerName"), true));
        QCOMPARE(ReadComputerName(), QString()); // the key without its value
        reg.WriteString(QStringLiteral("ComputerName"), QStringLiteral("财务室-01"));
    }
    QCOMPARE(ReadComputerName(), QStringLiteral("财务室-01"));
    // Resets the static store folder before the temporary directory is deleted on return.
    TRegistry::setStoreFolder(QString());
}

QTEST_GUILESS_MAIN(tst_ComputerName)
#include "tst_ComputerName.moc"

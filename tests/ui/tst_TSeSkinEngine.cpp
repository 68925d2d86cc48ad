/*
 * Sets the SkinFile and Active properties of a TSeSkinEngine by name, reads them back and checks
 * that they are marked as stored.
 */
#include "platform/ui/TSeSkinEngine.h"

#include <QtTest/QTest>

// Streams, the inspector and scripts reach the skin engine only through its published names.
class tst_TSeSkinEngine : public QObject
{
    Q_OBJECT
private slots:
    void publishedPropertiesKeepTheirValues_data();
    void publishedPropertiesKeepTheirValues();
};

void tst_TSeSkinEngine::publishedPropertiesKeepTheirValues_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("SkinFile") << QByteArray("SkinFile") << QVariant(QStringLiteral("皮肤/蓝色.skn"));
    QTest::newRow("Active") << QByteArray("Active") << QVariant(true);
}

void tst_TSeSkinEngine::publishedPropertiesKeepTheirValues()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    TSeSkinEngine engine;
    // setProperty returns false for a name the class does not declare as a property, even though
    // Qt then keeps the value as a dynamic one, so a lost or renamed property fails here.
    QVERIFY(engine.setProperty(name.constData(), value));
    QCOMPARE(engine.property(name.constData()), value);
    QVERIFY(engine.metaObject()->property(engine.metaObject()->indexOfProperty(name.constData())).isStored());
}

QTEST_MAIN(tst_TSeSkinEngine)
#include "tst_TSeSkinEngine.moc"

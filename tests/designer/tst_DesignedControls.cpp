/*
 * Runs acceptsControls() over a table of freshly made widgets, three panel-like ones that must be
 * accepted as containers and two controls that must be refused.
 */
#include "designer/stage/DesignedControls.h"

#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/std/TStdCtrls.h"

#include <QtTest/QTest>

#include <functional>
#include <memory>

// Which designed controls the designer places new controls in.
class tst_DesignedControls : public QObject
{
    Q_OBJECT
private slots:
    void acceptsControls_data();
    void acceptsControls();
};

using MakeWidget = std::function<QWidget *()>;
// The test table keeps its cells as meta-type values, so the factory type has to be declared
// before addColumn() and QFETCH can use it.
Q_DECLARE_METATYPE(MakeWidget)

void tst_DesignedControls::acceptsControls_data()
{
    QTest::addColumn<MakeWidget>("make");
    QTest::addColumn<bool>("accepts");
    QTest::newRow("panel") << MakeWidget([] { return new TPanel; }) << true;
    QTest::newRow("skinned panel") << MakeWidget([] { return new TSeSkinPanel; }) << true;
    QTest::newRow("gradient sheet") << MakeWidget([] { return new TTabSheetes; }) << true;
    // A control that has child widgets may still refuse new ones, so a rule based on children
    // alone would fail here.
    QTest::newRow("data navigator, a panel of buttons") << MakeWidget([] { return new TSeSkinNavigator; }) << false;
    QTest::newRow("edit") << MakeWidget([] { return new TEdit; }) << false;
}

void tst_DesignedControls::acceptsControls()
{
    QFETCH(MakeWidget, make);
    QFETCH(bool, accepts);
    // The widget has no parent; the unique_ptr deletes it even when QCOMPARE leaves the function
    // early.
    const std::unique_ptr<QWidget> control(make());
    QCOMPARE(qiv::designer::acceptsControls(control.get()), accepts);
}

QTEST_MAIN(tst_DesignedControls)
#include "tst_DesignedControls.moc"

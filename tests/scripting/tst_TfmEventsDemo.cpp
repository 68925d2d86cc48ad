/*
 * Checks how the first sample comes into an empty database through the sample browser. The fixture
 * must exist before the browser opens its samples, as both work on the "aq" database. The test
 * goes from the right click to the new node, types a text and closes the browser, reading the
 * table directly along the way.
 */
#include "tests/core/NodeTable_helper.h"

#include "scripting/editor/TfmEventsDemo.h"

#include "core/DatabaseObjects.h"
#include "core/TCustomAdvDBTreeView.h"

#include "platform/data/SqlConnection.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

namespace {

QAction *menuAction(QMenu *menu, const QString &text)
{
    // The text must match exactly; an entry that is missing gives null.
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

QString scalar(const QString &sql)
{
    return qiv::core::connectionOf(QStringLiteral("aq"))->scalar(sql).toString();
}

} // namespace

class tst_TfmEventsDemo : public QObject
{
    Q_OBJECT
private slots:
    void emptyTreeOffersItsMenuForTheFirstSample();
};

// A new database has no samples: a right click on the empty tree offers the menu, whose
// "新建节点" makes the first sample, and its text is stored when the browser closes.
void tst_TfmEventsDemo::emptyTreeOffersItsMenuForTheFirstSample()
{
    qiv::test::NodeTable fixture;
    TfmEventsDemo browser;
    QVERIFY(browser.OpenSamples(QStringLiteral("aq")));
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    QCOMPARE(browser.AdvDBTreeView1->topLevelItemCount(), 0);

    // The click goes to the viewport, the widget that receives a tree's mouse input.
    QTest::mouseClick(browser.AdvDBTreeView1->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTRY_VERIFY(browser.PopupMenu1->isVisible());
    QAction *add = menuAction(browser.PopupMenu1, QStringLiteral("新建节点"));
    QVERIFY(add);
    add->trigger();
    browser.PopupMenu1->hide();

    QCOMPARE(browser.AdvDBTreeView1->topLevelItemCount(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM aq_EventsDemo")), QStringLiteral("1"));
    QVERIFY(browser.shownNodeId() >= 0);
    QTest::keyClicks(browser.DBRichEdit1, QStringLiteral("ShowMessage('first');"));
    browser.accept();
    // Read after accept, which is what stores the typed text.
    QCOMPARE(scalar(QStringLiteral("SELECT Memo FROM aq_EventsDemo")), QStringLiteral("ShowMessage('first');"));
}

QTEST_MAIN(tst_TfmEventsDemo)
#include "tst_TfmEventsDemo.moc"

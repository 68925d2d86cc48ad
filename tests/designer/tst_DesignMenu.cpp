/*
 * Exercises the popup menu that a right click opens on a designed control, from the mouse events
 * to the values written into the controls. Each test gets a fresh form with a stage, a cover menu
 * of two actions and two edits, joined by a controller. Tests that offer properties set them on
 * the stage first, then switch design mode on, then click; popUpOn() plays the right click and
 * hands back the menu's actions. Property items are told from cover items by their type,
 * TDsnMenuItem, and triggering one leads through the stage's OnMenuClick to the selected controls.
 */
#include "designer/palette/DesignClasses.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnMenuItem.h"
#include "designer/stage/TDsnStage.h"
#include "designer/stage/TTargetList.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>
#include <QtWidgets/QMenu>

class tst_DesignMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void coverItemsAloneWithoutOfferedProperties();
    void propertyItemShowsCommonValue_data();
    void propertyItemShowsCommonValue();
    void leftOutPropertyOnlyForOneControl();
    void itemSetsTheHandlersValueOnEverySelected();
    void itemWithoutHandlerChangesNothing();
    void illegalValueIsReportedAndChangesNothing();
    void rightClickOutsideSelectionSelectsAlone();
    void coverItemsGoBackWhenDesignModeEnds();

private:
    QList<QAction *> popUpOn(QWidget *control);
    TDsnMenuItem *propertyItem(const QList<QAction *> &items) const;

    QWidget *m_form = nullptr;
    TDsnStage *m_stage = nullptr;
    QMenu *m_cover = nullptr;
    TEdit *m_edit1 = nullptr;
    TEdit *m_edit2 = nullptr;
    TDsnDpRegister *m_controller = nullptr;
};

void tst_DesignMenu::initTestCase()
{
    // The classes go into the global registry, which outlives the single test, so registering them
    // once before the first test is enough.
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::designer::RegisterDesignClasses(qiv::vcl::ClassRegistry::global());
}

void tst_DesignMenu::init()
{
    // Stage, menu, edits and controller are each given an owner that leads back to m_form, so
    // cleanup() has only the form to delete.
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("fmEntry"));
    m_form->resize(480, 320);
    m_stage = new TDsnStage(m_form);
    m_stage->setObjectName(QStringLiteral("DsnStage1"));
    m_stage->setGeometry(0, 0, 480, 320);
    m_cover = new QMenu(m_form);
    // The tests compare these texts by position, so their order matters as much as their wording.
    m_cover->addAction(QStringLiteral("up"));
    m_cover->addAction(QStringLiteral("delete"));
    m_stage->SetCoverMenu(m_cover);
    m_edit1 = new TEdit(m_stage);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setGeometry(16, 16, 100, 24);
    m_edit2 = new TEdit(m_stage);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_edit2->setGeometry(16, 64, 100, 24);
    m_form->show();
    m_controller = new TDsnDpRegister(m_form);
    m_controller->SetDsnStage(m_stage);
}

void tst_DesignMenu::cleanup()
{
    delete m_form;
    // Objects released with deleteLater() wait for their deferred delete event; delivering it here
    // has them gone before the next init() builds a new form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Plays a right click near the control's top-left corner and returns the actions of the design
// menu, or an empty list when the controller has no menu. The pointers still belong to the menu
// side: hiding the menu leaves them usable, so a caller may trigger one, but the list should be
// fetched anew after each further popup.
QList<QAction *> tst_DesignMenu::popUpOn(QWidget *control)
{
    QTest::mousePress(control, Qt::RightButton, {}, QPoint(4, 4));
    QTest::mouseRelease(control, Qt::RightButton, {}, QPoint(4, 4));
    QMenu *menu = m_controller->designMenu();
    if (!menu)
        return {};
    const QList<QAction *> items = menu->actions();
    menu->hide();
    return items;
}

// Returns the first property item, or null if the list has none. Cover items are plain QActions
// and fail the cast. With exactly one offered property the result is unambiguous, which is how the
// callers use it.
TDsnMenuItem *tst_DesignMenu::propertyItem(const QList<QAction *> &items) const
{
    for (QAction *item : items) {
        if (auto *property = qobject_cast<TDsnMenuItem *>(item))
            return property;
    }
    return nullptr;
}

void tst_DesignMenu::coverItemsAloneWithoutOfferedProperties()
{
    m_controller->SetDesigning(true);
    // Entering design mode empties the cover menu: its actions have moved into the design menu,
    // where the popup below finds them.
    QVERIFY(m_cover->actions().isEmpty());
    const QList<QAction *> items = popUpOn(m_edit1);
    // No property is offered, so there is no separator either, just the two cover actions.
    QCOMPARE(int(items.size()), 2);
    QCOMPARE(items.at(0)->text(), QStringLiteral("up"));
    QCOMPARE(items.at(1)->text(), QStringLiteral("delete"));
}

void tst_DesignMenu::propertyItemShowsCommonValue_data()
{
    QTest::addColumn<int>("color2");
    QTest::addColumn<QString>("value");
    // Edit1 has the colour 0xFF8000 in both rows. The item shows it as decimal text: 255 * 65536 +
    // 128 * 256 = 16744448.
    QTest::newRow("same colour") << 0xFF8000 << QStringLiteral("16744448");
    // When the selected controls disagree there is no common value, and the item's Value is empty.
    QTest::newRow("different colours") << 0x00FF00 << QString();
}

void tst_DesignMenu::propertyItemShowsCommonValue()
{
    QFETCH(int, color2);
    QFETCH(QString, value);
    // An offered property is written as name, bar, caption: the part before the bar becomes
    // PropName, the part after it the item's text.
    m_stage->SetSelfProps({QStringLiteral("Color|背景颜色")});
    m_edit1->SetColor(0xFF8000);
    m_edit2->SetColor(color2);
    m_controller->SetDesigning(true);
    QTest::mouseClick(m_edit1, Qt::LeftButton, {}, QPoint(4, 4));
    // Shift adds Edit2 to the selection; a plain click would leave it selected alone.
    QTest::mouseClick(m_edit2, Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 4));
    QCOMPARE(m_controller->selection()->Count(), 2);
    const QList<QAction *> items = popUpOn(m_edit2);
    // Two cover actions, one separator and one property item make four, which puts the separator
    // at index 2 and the property at index 3.
    QCOMPARE(int(items.size()), 4);
    QVERIFY(items.at(2)->isSeparator());
    auto *item = qobject_cast<TDsnMenuItem *>(items.at(3));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("背景颜色"));
    QCOMPARE(item->PropName, QStringLiteral("Color"));
    QCOMPARE(item->Value, value);
    // The selection stayed as it was.
    QCOMPARE(m_controller->selection()->Count(), 2);
    // A second popup replaces the property items of the first.
    QCOMPARE(int(popUpOn(m_edit2).size()), 4);
}

void tst_DesignMenu::leftOutPropertyOnlyForOneControl()
{
    m_stage->SetSelfProps({QStringLiteral("Color|背景颜色"), QStringLiteral("Text|文字")});
    // Text stays among the offered properties but is also listed as left out, which takes effect
    // only when more than one control is selected.
    m_stage->SetOutProps({QStringLiteral("Text")});
    m_controller->SetDesigning(true);
    // This right click also selects Edit1, so the later Shift click on Edit2 makes a selection of
    // two without a left click on Edit1.
    QList<QAction *> items = popUpOn(m_edit1);
    QStringList names;
    for (QAction *item : items)
        if (auto *p = qobject_cast<TDsnMenuItem *>(item))
            names << p->PropName;
    QCOMPARE(names, (QStringList{QStringLiteral("Color"), QStringLiteral("Text")}));
    QTest::mouseClick(m_edit2, Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 4));
    items = popUpOn(m_edit2);
    names.clear();
    for (QAction *item : items)
        if (auto *p = qobject_cast<TDsnMenuItem *>(item))
            names << p->PropName;
    QCOMPARE(names, QStringList{QStringLiteral("Color")});
}

void tst_DesignMenu::itemSetsTheHandlersValueOnEverySelected()
{
    m_stage->SetSelfProps({QStringLiteral("Text|文字")});
    QStringList asked;
    // The handler notes what it is handed, then overwrites value; that reference is the way the
    // new text gets back to the caller.
    m_stage->OnMenuClick = [&](QObject *, const QList<QObject *> &targets, const QString &name, QString &value) {
        asked << name << QString::number(targets.size()) << value;
        value = QStringLiteral("新值");
    };
    m_edit1->setText(QStringLiteral("甲"));
    m_controller->SetDesigning(true);
    QTest::mouseClick(m_edit1, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(m_edit2, Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 4));
    TDsnMenuItem *item = propertyItem(popUpOn(m_edit1));
    QVERIFY(item);
    item->trigger();
    // Three entries, not six: the handler runs once for both targets together, and it starts from
    // Edit1's text.
    QCOMPARE(asked, (QStringList{QStringLiteral("Text"), QStringLiteral("2"), QStringLiteral("甲")}));
    QCOMPARE(m_edit1->text(), QStringLiteral("新值"));
    QCOMPARE(m_edit2->text(), QStringLiteral("新值"));
}

void tst_DesignMenu::itemWithoutHandlerChangesNothing()
{
    m_stage->SetSelfProps({QStringLiteral("Width|宽度")});
    m_controller->SetDesigning(true);
    TDsnMenuItem *item = propertyItem(popUpOn(m_edit1));
    QVERIFY(item);
    // The item has a value of its own here, but without OnMenuClick on the stage triggering it
    // writes nothing, so the width stays at the 100 set in init().
    item->Value = QStringLiteral("300");
    item->trigger();
    QCOMPARE(m_edit1->width(), 100);
}

void tst_DesignMenu::illegalValueIsReportedAndChangesNothing()
{
    qiv::ui::ScriptedAnswers answers;
    // The refusal is reported in a message; the scripted answer closes it, so the test does not
    // wait for a user.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    m_stage->SetSelfProps({QStringLiteral("Width|宽度")});
    m_stage->OnMenuClick = [](QObject *, const QList<QObject *> &, const QString &, QString &value) {
        // The text is no number, so it cannot become a width.
        value = QStringLiteral("宽");
    };
    m_controller->SetDesigning(true);
    TDsnMenuItem *item = propertyItem(popUpOn(m_edit1));
    QVERIFY(item);
    item->trigger();
    QCOMPARE(m_edit1->width(), 100);
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY(answers.asked().first().text.contains(QStringLiteral(" is illegal (Width)")));
}

void tst_DesignMenu::rightClickOutsideSelectionSelectsAlone()
{
    m_controller->SetDesigning(true);
    QTest::mouseClick(m_edit1, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>{m_edit1});
    // Only the effect on the selection matters here, so the returned actions are dropped. Edit2
    // was not selected, so the click replaces Edit1; on an already selected control the selection
    // would be kept.
    popUpOn(m_edit2);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>{m_edit2});
}

void tst_DesignMenu::coverItemsGoBackWhenDesignModeEnds()
{
    m_stage->SetSelfProps({QStringLiteral("Text|文字")});
    m_controller->SetDesigning(true);
    popUpOn(m_edit1);
    // A QPointer turns null when its object is destroyed, so the check below can see the deletion
    // without touching a dangling pointer.
    QPointer<QMenu> menu = m_controller->designMenu();
    QVERIFY(menu);
    m_controller->SetDesigning(false);
    // No event loop runs inside the test, so a deferred deletion of the menu has to be delivered
    // by hand before it can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!menu);
    QCOMPARE(int(m_cover->actions().size()), 2);
    QCOMPARE(m_cover->actions().at(0)->text(), QStringLiteral("up"));
    QCOMPARE(m_cover->actions().at(1)->text(), QStringLiteral("delete"));
    // A second design period takes them again.
    m_controller->SetDesigning(true);
    QVERIFY(m_cover->actions().isEmpty());
    // The Text property is still offered, yet there are two actions: property items are added by a
    // popup, not by entering design mode.
    QCOMPARE(int(m_controller->designMenu()->actions().size()), 2);
}

QTEST_MAIN(tst_DesignMenu)
#include "tst_DesignMenu.moc"

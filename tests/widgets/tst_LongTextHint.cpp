#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/db/ControlProps.h"
#include "platform/widgets/std/TPaintLineHintWindow.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"

#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <memory>

// The long-text hint of the three edits that share it, as a pointer meets it: the hint window
// stands over the edit under the pointer and must leave the pointer to the edit. Where the window
// system gives the pointer to the window all the same (X11 here), the edit sees the pointer leave
// as the window comes up; taking that for a real leave hid the hint, the pointer came back, the
// hint came up again, without end.
class tst_LongTextHint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hintWindowTakesNoInput_data() { classes(); }
    void hintWindowTakesNoInput();
    void hintStaysWhileThePointerRestsOnIt_data() { classes(); }
    void hintStaysWhileThePointerRestsOnIt();
    void pointerLeavingHintBeyondEditEndsIt_data() { classes(); }
    void pointerLeavingHintBeyondEditEndsIt();
    void clickOnHintReachesEdit_data() { classes(); }
    void clickOnHintReachesEdit();

private:
    static void classes();
    // Makes the edit of the row, shows the long title in it and brings the pointer over it.
    TPaintLineHintWindow *showHint();
    void send(QWidget *to, QEvent::Type type, QPoint pos);

    std::unique_ptr<qiv::test::EditFixture> m_db;
    QWidget *m_form = nullptr;
    TTable *m_table = nullptr;
    QLineEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    bool m_boldUnderPointer = false;
};

void tst_LongTextHint::classes()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("boldUnderPointer");
    QTest::newRow("TNewDBEdit") << QStringLiteral("TNewDBEdit") << true;
    QTest::newRow("TAtdbedit") << QStringLiteral("TAtdbedit") << true;
    QTest::newRow("TAdvDBLookupCombo") << QStringLiteral("TAdvDBLookupCombo") << false;
}

void tst_LongTextHint::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createEvents();
    m_db->exec(QStringLiteral("UPDATE events SET title = 'a long, long title!' WHERE id = 1"));
    m_form = new QWidget;
    m_table = m_db->openTable(QStringLiteral("events"), m_form);
    m_other = new QLineEdit(m_form);
    m_other->setGeometry(10, 60, 100, 22);
    m_form->setGeometry(40, 40, 240, 100);
}

void tst_LongTextHint::cleanup()
{
    delete m_form;
    m_db.reset();
}

void tst_LongTextHint::send(QWidget *to, QEvent::Type type, QPoint pos)
{
    const QPoint global = to->mapToGlobal(pos);
    QMouseEvent event(type, QPointF(pos), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

TPaintLineHintWindow *tst_LongTextHint::showHint()
{
    QFETCH(QString, className);
    QFETCH(bool, boldUnderPointer);
    m_boldUnderPointer = boldUnderPointer;
    m_edit = qobject_cast<QLineEdit *>(qiv::test::createControl(className, m_form));
    if (!m_edit)
        return nullptr;
    SetControlObjectProp(m_edit, QStringLiteral("DataSource"), qiv::test::EditFixture::sourceOf(m_table));
    SetControlStrProp(m_edit, QStringLiteral("DataField"), QStringLiteral("title"));
    // Narrower than the title in bold type, the font under the pointer.
    QFont bold = m_edit->font();
    bold.setBold(true);
    m_edit->setGeometry(10, 10, QFontMetrics(bold).horizontalAdvance(QStringLiteral("a long, long title!")) * 2 / 3, 22);
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form))
        return nullptr;
    QApplication::setActiveWindow(m_form);
    m_other->setFocus();
    const QPoint inside(20, 8);
    QCursor::setPos(m_edit->mapToGlobal(inside));
    const QPointF local(inside);
    QEnterEvent enter(local, local, QPointF(m_edit->mapToGlobal(inside)));
    QApplication::sendEvent(m_edit, &enter);
    send(m_edit, QEvent::MouseMove, inside);
    auto *hint = m_edit->findChild<TPaintLineHintWindow *>();
    return hint && hint->isVisible() ? hint : nullptr;
}

void tst_LongTextHint::hintWindowTakesNoInput()
{
    TPaintLineHintWindow *hint = showHint();
    QVERIFY(hint);
    QCOMPARE(hint->text(), QStringLiteral("a long, long title!"));
    QVERIFY(hint->geometry().contains(QCursor::pos())); // over the edit, under the pointer
    QVERIFY(hint->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(hint->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!hint->isActiveWindow());
    QVERIFY(m_other->hasFocus());
}

void tst_LongTextHint::hintStaysWhileThePointerRestsOnIt()
{
    TPaintLineHintWindow *hint = showHint();
    QVERIFY(hint);
    int shows = 0;
    int hides = 0;
    int movesReachingEdit = 0;
    struct Counter : QObject
    {
        std::function<void(QObject *, QEvent *)> seen;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            seen(o, e);
            return false;
        }
    } counter;
    counter.seen = [&](QObject *o, QEvent *e) {
        shows += o == hint && e->type() == QEvent::Show;
        hides += o == hint && e->type() == QEvent::Hide;
        movesReachingEdit += o == m_edit && e->type() == QEvent::MouseMove;
    };
    hint->installEventFilter(&counter);
    m_edit->installEventFilter(&counter);
    // What the window system does as the window comes up under the resting pointer: the edit
    // sees it leave, the window sees it enter; the pointer's small moves go to the window.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_edit, &leave);
    QEnterEvent enterHint(QPointF(5, 5), QPointF(5, 5), QPointF(hint->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(hint, &enterHint);
    for (int i = 0; i < 10; ++i)
        send(hint, QEvent::MouseMove, hint->mapFromGlobal(QCursor::pos()) + QPoint(i % 2, 0));
    QVERIFY(hint->isVisible());
    QCOMPARE(shows, 0);
    QCOMPARE(hides, 0);
    QCOMPARE(movesReachingEdit, 10);
    QCOMPARE(m_edit->font().bold(), m_boldUnderPointer);
    // Back from the window to the edit's own strip: no second entering.
    QEnterEvent enterEdit(QPointF(20, 20), QPointF(20, 20), QPointF(m_edit->mapToGlobal(QPoint(20, 20))));
    QApplication::sendEvent(m_edit, &enterEdit);
    QVERIFY(hint->isVisible());
    QCOMPARE(shows, 0);
}

void tst_LongTextHint::pointerLeavingHintBeyondEditEndsIt()
{
    TPaintLineHintWindow *hint = showHint();
    QVERIFY(hint);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_edit, &leave); // the window came up under the pointer
    QVERIFY(hint->isVisible());
    QCursor::setPos(m_form->mapToGlobal(QPoint(200, 90)));
    QEvent leaveHint(QEvent::Leave);
    QApplication::sendEvent(hint, &leaveHint);
    QVERIFY(!hint->isVisible());
    QVERIFY(!m_edit->font().bold());
}

void tst_LongTextHint::clickOnHintReachesEdit()
{
    TPaintLineHintWindow *hint = showHint();
    QVERIFY(hint);
    const QPoint onEdit = hint->mapFromGlobal(m_edit->mapToGlobal(QPoint(20, 8)));
    send(hint, QEvent::MouseButtonPress, onEdit);
    QVERIFY(m_edit->hasFocus());
    // The window holds the pressed button until its release, which the edit must see too.
    QVERIFY(hint->isVisible());
    send(hint, QEvent::MouseButtonRelease, onEdit);
    QVERIFY(!hint->isVisible());
    QVERIFY(m_edit->hasFocus());
}

QTEST_MAIN(tst_LongTextHint)
#include "tst_LongTextHint.moc"

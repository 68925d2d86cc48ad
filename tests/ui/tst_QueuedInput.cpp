// Keys and clicks the user gives while the program takes no events (a statement waiting for a
// database file another program holds) wait in the event queue. A box the wait ends in drops them
// before it shows, so they neither fill it nor press its button unseen; without a box they reach
// what was on screen. Nor does a box take what is typed as it comes up, before it can be seen. The queued input here is real QTest events, sent when the event loop takes
// the queue, to whatever has the focus then, as the window system's events are.
#include "platform/ui/DialogMessageService.h"
#include "platform/ui/QueuedInput.h"
#include "tests/ui/Typist_helper.h"

#include <QtCore/QEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

using qiv::test::Typist;
using qiv::ui::QueuedInput;

namespace {

qiv::ui::Question failedRename()
{
    qiv::ui::Question q;
    q.context = QStringLiteral("test.busy");
    q.text = QStringLiteral("节点“客户”没有改名：数据库文件正被其他程序使用。");
    q.caption = QStringLiteral("改名");
    q.icon = qiv::ui::Icon::Warning;
    q.buttons = qiv::ui::buttonIds(qiv::ui::Buttons::RetryCancel);
    return q;
}

} // namespace

class tst_QueuedInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void inputQueuedBeforeABoxDoesNotAnswerIt_data();
    void inputQueuedBeforeABoxDoesNotAnswerIt();
    void keysTypedAsTheBoxComesUpDoNotAnswerIt_data();
    void keysTypedAsTheBoxComesUpDoNotAnswerIt();
    void inputQueuedWithoutABoxReachesWhatWasOnScreen();

private:
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_name = nullptr;
};

void tst_QueuedInput::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->setGeometry(100, 100, 320, 120);
    auto *layout = new QVBoxLayout(m_window.get());
    m_name = new QLineEdit(m_window.get());
    layout->addWidget(m_name);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_name);
}

void tst_QueuedInput::cleanup()
{
    // Nothing of one case's queue may reach the next.
    QueuedInput::dropUnseen();
    QCoreApplication::processEvents();
    m_window.reset();
}

void tst_QueuedInput::inputQueuedBeforeABoxDoesNotAnswerIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("a name and Enter") << QStringLiteral("yiku Enter");
    QTest::newRow("Enter at once") << QStringLiteral("Enter");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("Space on the focused button") << QStringLiteral("Space");
    QTest::newRow("a click where the focus is") << QStringLiteral("ab click");
}

void tst_QueuedInput::inputQueuedBeforeABoxDoesNotAnswerIt()
{
    QFETCH(QString, typed);
    // A wait begins; the user goes on typing.
    QueuedInput::queueUnseen();
    Typist typist;
    typist.queue(typed);
    // The wait ends in a box, shown as the message service shows every box.
    QueuedInput::dropUnseen();
    QVERIFY(!QueuedInput::unseen());
    std::unique_ptr<QMessageBox> box(qiv::ui::DialogMessageService::createBox(m_window.get(), failedRename()));
    const QueuedInput::SeenGuard seen(box.get());
    box->open();
    QApplication::setActiveWindow(box.get());
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
    QTest::qWait(100);
    QVERIFY2(box->isVisible(), "a key typed before the box showed closed it");
    QVERIFY(!box->clickedButton());
    // What was typed for the editor went nowhere, neither into the editor behind the box.
    QCOMPARE(m_name->text(), QString());
    // The box answers what the user does once it has been on screen long enough to be seen.
    QTRY_VERIFY(seen.seen());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!box->isVisible());
    QCOMPARE(qiv::ui::DialogMessageService::answerOf(box.get(), failedRename()), int(qiv::ui::IDRETRY));
}

// A fast typist goes on typing (Enter, Space on its focused button, a click) as the box comes up:
// none of it answers the box before it has been on screen long enough to be seen.
void tst_QueuedInput::keysTypedAsTheBoxComesUpDoNotAnswerIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("Enter") << QStringLiteral("Enter");
    QTest::newRow("Space") << QStringLiteral("Space");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("a click") << QStringLiteral("click");
}

void tst_QueuedInput::keysTypedAsTheBoxComesUpDoNotAnswerIt()
{
    QFETCH(QString, typed);
    std::unique_ptr<QMessageBox> box(qiv::ui::DialogMessageService::createBox(m_window.get(), failedRename()));
    const QueuedInput::SeenGuard seen(box.get());
    box->open();
    QApplication::setActiveWindow(box.get());
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
    QVERIFY(!seen.seen());
    Typist typist;
    typist.queue(typed);
    QTest::qWait(50);
    QVERIFY2(box->isVisible() && !box->clickedButton(), "a key typed as the box came up answered it");
    QTRY_VERIFY(seen.seen());
    typist.queue(typed);
    QTRY_VERIFY(!box->isVisible());
}

void tst_QueuedInput::inputQueuedWithoutABoxReachesWhatWasOnScreen()
{
    QueuedInput::queueUnseen();
    Typist typist;
    typist.queue(QStringLiteral("yiku"));
    // The statement succeeded: the program takes events again, and the name goes where it was typed.
    QTRY_COMPARE(m_name->text(), QStringLiteral("yiku"));
    QVERIFY(!QueuedInput::unseen());
    // A later box drops nothing: what the user types now is seen.
    typist.queue(QStringLiteral("bing"));
    QueuedInput::dropUnseen();
    QTRY_COMPARE(m_name->text(), QStringLiteral("yikubing"));
}

QTEST_MAIN(tst_QueuedInput)
#include "tst_QueuedInput.moc"

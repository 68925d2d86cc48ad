#include "platform/text/Exception.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <stdexcept>

using namespace qiv::ui;

namespace {

// A window whose key handler fails as a handler nobody guarded would.
class FailingWindow : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent *) override { throw EIniFileException(QStringLiteral("键盘处理失败")); }
};

// Paints on the stack, of every painter below.
int g_depth = 0;
int g_deepest = 0;

// A widget that counts its paints and how deep they nest.
class CountingPainter : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++g_depth;
        ++paints;
        g_deepest = std::max(g_deepest, g_depth);
        painted();
        --g_depth;
    }
    virtual void painted() {}
};

// A window whose paint runs an event loop once, as a script's drawing handler that shows a box
// does, and grows meanwhile, so that the window is asked to be painted again (or shows a child
// with a native window of its own, as a control whose handle a script asked for).
class LoopingPainter : public CountingPainter
{
public:
    bool loop = true;
    QWidget *asked = nullptr;

protected:
    void painted() override
    {
        if (loop) {
            loop = false;
            resize(width() + 10, height() + 10);
            if (asked)
                asked->show();
            else
                windowHandle()->requestUpdate();
            QTest::qWait(200);
        }
    }
};

} // namespace

// Runs under the program's own application object (main below).
class tst_GuardedApplication : public QObject
{
    Q_OBJECT
private slots:
    void failingHandlerEndsInTheErrorBox();
    void failingTimerEndsInTheErrorBox();
    void aWindowIsPaintedOnceAtATime_data();
    void aWindowIsPaintedOnceAtATime();
};

// A key handler that raises: the error box tells it, and the window takes keys after it.
void tst_GuardedApplication::failingHandlerEndsInTheErrorBox()
{
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), IDOK);
    answers.answer(QStringLiteral("exception"), IDOK);
    FailingWindow window;
    window.show();
    QTest::keyClick(&window, Qt::Key_A);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QCOMPARE(answers.asked().first().text, QStringLiteral("键盘处理失败"));
    QTest::keyClick(&window, Qt::Key_B);
    QCOMPARE(answers.asked().size(), 2);
}

// A timer's slot that raises while the event loop runs: told, and the loop goes on.
void tst_GuardedApplication::failingTimerEndsInTheErrorBox()
{
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), IDOK);
    bool after = false;
    QTimer::singleShot(0, this, [] { throw std::runtime_error("timer failed"); });
    QTimer::singleShot(0, this, [&after] { after = true; });
    QTRY_VERIFY(after);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QCOMPARE(answers.asked().first().text, QStringLiteral("timer failed"));
}

// An event loop run inside a window's paint does not paint the window again inside that paint (Qt's
// backing store does not survive it), nor a child of it that has a native window of its own; the
// window is painted again once the paint is over.
void tst_GuardedApplication::aWindowIsPaintedOnceAtATime_data()
{
    QTest::addColumn<bool>("nativeChild");
    QTest::newRow("the window") << false;
    QTest::newRow("a child with a native window") << true;
}

void tst_GuardedApplication::aWindowIsPaintedOnceAtATime()
{
    QFETCH(bool, nativeChild);
    g_depth = 0;
    g_deepest = 0;
    LoopingPainter window;
    window.resize(200, 100);
    CountingPainter *child = nullptr;
    if (nativeChild) {
        child = new CountingPainter(&window);
        child->setGeometry(10, 10, 50, 30);
        child->setAttribute(Qt::WA_NativeWindow);
        child->hide();
        window.asked = child;
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!window.loop);
    QTRY_VERIFY(child ? child->paints >= 1 : window.paints >= 2);
    QCOMPARE(g_deepest, 1);
}

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    tst_GuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_GuardedApplication.moc"

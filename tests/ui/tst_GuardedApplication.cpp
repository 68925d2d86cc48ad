#include "platform/text/Exception.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <stdexcept>

using namespace qiv::ui;

namespace {

// A window whose key handler fails as a handler nobody guarded would.
class FailingWindow : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent *) override { throw EIniFileException(QStringLiteral("键盘处理失败")); }
};

} // namespace

// Runs under the program's own application object (main below).
class tst_GuardedApplication : public QObject
{
    Q_OBJECT
private slots:
    void failingHandlerEndsInTheErrorBox();
    void failingTimerEndsInTheErrorBox();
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

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    tst_GuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_GuardedApplication.moc"

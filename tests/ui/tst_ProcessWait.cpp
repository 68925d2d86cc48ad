/*
 * Runs a real sleep process as the helper and checks how waitForProcess ends when the helper
 * finishes, the user cancels or the time limit passes. The call blocks the test function, so
 * timers armed beforehand observe it from inside its event loop. What they record in local
 * variables is compared once the call has returned.
 */
#include "platform/ui/ProcessWait.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>

using qiv::ui::ProcessWaitEnd;

Q_DECLARE_METATYPE(qiv::ui::ProcessWaitEnd)

class tst_ProcessWait : public QObject
{
    Q_OBJECT

private slots:
    void theWaitIsShownAndAnswers_data();
    void theWaitIsShownAndAnswers();
};

void tst_ProcessWait::theWaitIsShownAndAnswers_data()
{
    QTest::addColumn<QString>("seconds");   // how long the helper runs
    QTest::addColumn<bool>("cancel");       // the user clicks 取消 while it runs
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<ProcessWaitEnd>("end");
    // Each row keeps the wait going past 300 ms, when the dialog is inspected: this helper runs
    // 500 ms, and the time-out row allows 700 ms.
    QTest::newRow("helper ends") << QStringLiteral("0.5") << false << 60000 << ProcessWaitEnd::Finished;
    QTest::newRow("user cancels") << QStringLiteral("60") << true << 60000 << ProcessWaitEnd::Cancelled;
    QTest::newRow("helper takes too long") << QStringLiteral("60") << false << 700 << ProcessWaitEnd::TimedOut;
}

// While the helper works the windows repaint and take clicks, the busy cursor and the line say
// what is going on, and 取消 ends the wait at once.
void tst_ProcessWait::theWaitIsShownAndAnswers()
{
    QFETCH(QString, seconds);
    QFETCH(bool, cancel);
    QFETCH(int, timeoutMs);
    QFETCH(ProcessWaitEnd, end);
    QProcess helper;
    helper.start(QStringLiteral("sleep"), {seconds});
    QVERIFY(helper.waitForStarted());
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(20);
    QString line;
    // Starts as a shape the final comparison rejects, so a wait that sets no override cursor
    // fails.
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // Must be armed before the wait starts. A failed check in here leaves only the lambda, and the
    // wait runs on to its own end.
    QTimer::singleShot(300, this, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        line = progress->findChild<QLabel *>()->text();
        if (QApplication::overrideCursor())
            cursor = QApplication::overrideCursor()->shape();
        if (cancel) {
            auto *button = progress->findChild<QPushButton *>();
            QVERIFY(button);
            QCOMPARE(button->text(), QStringLiteral("取消"));
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(qiv::ui::waitForProcess(helper, QStringLiteral("LibreOffice 正在排出“报表.xlsx”的打印页面……"), timeoutMs),
             end);
    // Far below the 60 s sleep, so a cancel or time-out that waited for the helper anyway fails
    // here.
    QVERIFY2(clock.elapsed() < 20000, "the wait went on after it should have ended");
    QCOMPARE(line, QStringLiteral("LibreOffice 正在排出“报表.xlsx”的打印页面……"));
    QCOMPARE(cursor, Qt::BusyCursor);
    // Even the shortest wait, cancelled at about 300 ms, has room for some 15 ticks of 20 ms.
    QVERIFY2(ticks > 5, "the event loop did not run while waiting");
    // However the wait ended, the cursor must be restored and the dialog gone.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!QApplication::activeModalWidget());
    // After a cancel or time-out the sleep may still be running, so it is ended before the
    // QProcess is destroyed.
    helper.kill();
    helper.waitForFinished();
}

QTEST_MAIN(tst_ProcessWait)
#include "tst_ProcessWait.moc"

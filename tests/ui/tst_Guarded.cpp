/*
 * Throws different kinds of exception through guarded() and checks that each stops there, with an
 * error box or silently, and that the return value tells whether the body finished.
 * ScriptedAnswers stands in for the user: it answers the question with the context "exception" and
 * records what was asked, so no real box opens. It is made first in each test, since it has to be
 * in place before something throws.
 */
#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <functional>
#include <stdexcept>

using namespace qiv::ui;

class tst_Guarded : public QObject
{
    Q_OBJECT
private slots:
    void exceptionsBecomeErrorBox_data();
    void exceptionsBecomeErrorBox();
    void exceptionInSlotStopsAtBoundary();
    void defaultErrorBoxShowsMessage();
};

void tst_Guarded::exceptionsBecomeErrorBox_data()
{
    QTest::addColumn<std::function<void()>>("body");
    QTest::addColumn<QString>("message"); // empty: nothing is shown
    QTest::addColumn<bool>("finished");
    // One row for each kind: the program's own exception, a standard one whose what() becomes the
    // text, and a thrown int, which carries no message and so gets 未知错误.
    QTest::newRow("ours") << std::function<void()>([] { throw EIniFileException(QStringLiteral("无法写入INI文件 x")); })
                          << QStringLiteral("无法写入INI文件 x") << false;
    QTest::newRow("standard") << std::function<void()>([] { throw std::runtime_error("disk full"); })
                              << QStringLiteral("disk full") << false;
    QTest::newRow("anything") << std::function<void()>([] { throw 42; }) << QStringLiteral("未知错误") << false;
    // EAbort shows nothing even though it carries a text, but the body still counts as not
    // finished.
    QTest::newRow("silent abort") << std::function<void()>([] { throw EAbort(QStringLiteral("已报告")); }) << QString()
                                  << false;
    QTest::newRow("none") << std::function<void()>([] {}) << QString() << true;
}

void tst_Guarded::exceptionsBecomeErrorBox()
{
    QFETCH(std::function<void()>, body);
    QFETCH(QString, message);
    QFETCH(bool, finished);
    ScriptedAnswers answers;
    // An answer is prepared just for the rows that expect a box.
    if (!message.isEmpty())
        answers.answer(QStringLiteral("exception"), IDOK);
    QCOMPARE(guarded(nullptr, body), finished);
    // Exactly one box per failure, and none for the silent abort or the body that runs through.
    QCOMPARE(answers.asked().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        const Question &q = answers.asked().constFirst();
        QCOMPARE(q.context, QStringLiteral("exception"));
        QCOMPARE(q.text, message);
        QCOMPARE(q.icon, Icon::Error);
        // An error leaves nothing to choose, so 确定 is the sole button.
        QCOMPARE(q.buttons, QList<int>{IDOK});
    }
}

// An exception must not travel through Qt's signal delivery. The slot catches it inside by way of
// guarded() and then goes on.
void tst_Guarded::exceptionInSlotStopsAtBoundary()
{
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), IDOK);
    QPushButton button;
    bool after = false;
    QObject::connect(&button, &QPushButton::clicked, &button, [&] {
        guarded(&button, [] { throw Exception(QStringLiteral("记录已被删除")); });
        // Reached only if guarded() returned normally after the throw; the flag is checked once
        // the click is over.
        after = true;
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(after);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QCOMPARE(answers.asked().constFirst().text, QStringLiteral("记录已被删除"));
}

// Calls the error box directly, without guarded(): the message must arrive unchanged and the
// caption must be the program's display name, which is therefore set before the call.
void tst_Guarded::defaultErrorBoxShowsMessage()
{
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), IDOK);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("信息平台"));
    showDefaultErrorBox(Exception(QStringLiteral("Cannot create/tmp/x")));
    QCOMPARE(answers.asked().constFirst().text, QStringLiteral("Cannot create/tmp/x"));
    QCOMPARE(answers.asked().constFirst().caption, QStringLiteral("信息平台"));
}

QTEST_MAIN(tst_Guarded)
#include "tst_Guarded.moc"

/*
 * Drives TerminalMessageService through in-memory buffers in place of a keyboard and screen.
 * Terminal holds the typed bytes and the service, question and inputQuestion build what is asked,
 * and the tests compare the returned button id or text and what was written. The data tables fix
 * how a typed line is read, while the tests with interactive set to false fix that a question
 * needing an answer throws instead of reading.
 */
#include "platform/text/Exception.h"
#include "platform/ui/TerminalMessageService.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>

using namespace qiv::ui;

// Needed for Buttons to travel through the QVariant-based columns of the data table.
Q_DECLARE_METATYPE(qiv::ui::Buttons)

namespace {

// A terminal whose typed lines are given up front and whose screen is kept for reading.
struct Terminal
{
    // The service receives the addresses of in and out before they are opened; the body opens them
    // before a test can ask anything.
    explicit Terminal(const QByteArray &typed, bool interactive = true)
        : keyboard(typed), service(&in, &out, interactive)
    {
        in.setBuffer(&keyboard);
        in.open(QIODevice::ReadOnly);
        out.setBuffer(&screen);
        out.open(QIODevice::WriteOnly);
    }
    QString shown() const { return QString::fromLocal8Bit(screen); }

    // Members are built in this order and destroyed in reverse, so the buffers exist before the
    // service that points to them and outlive it; keep service last.
    QByteArray keyboard;
    QByteArray screen;
    QBuffer in;
    QBuffer out;
    TerminalMessageService service;
};

// A defaultButton of 0 means no default: an empty line then takes the first button.
Question question(Buttons buttons, int defaultButton = 0)
{
    Question q;
    q.context = QStringLiteral("test.question");
    q.text = QStringLiteral("继续吗？");
    q.caption = QStringLiteral("提示");
    q.buttons = buttonIds(buttons);
    q.defaultButton = defaultButton;
    return q;
}

Question inputQuestion(const QString &value)
{
    Question q;
    q.kind = Question::Input;
    q.context = QStringLiteral("test.input");
    q.text = QStringLiteral("名称");
    q.value = value;
    return q;
}

} // namespace

// Questions of a program without a widget application: written to and answered on the terminal.
class tst_TerminalMessageService : public QObject
{
    Q_OBJECT
private slots:
    void coreApplicationAsksOnTheTerminal();
    void messageIsWrittenAndNeedsNoAnswer();
    void questionTakesTheTypedAnswer_data();
    void questionTakesTheTypedAnswer();
    void questionWithoutTerminalIsRefused();
    void inputTakesTheTypedLine_data();
    void inputTakesTheTypedLine();
    void inputWithoutTerminalIsRefused();
};

void tst_TerminalMessageService::coreApplicationAsksOnTheTerminal()
{
    // QTEST_GUILESS_MAIN creates only a QCoreApplication, and with that messages() gives the
    // terminal service.
    QVERIFY(dynamic_cast<TerminalMessageService *>(&messages()));
}

void tst_TerminalMessageService::messageIsWrittenAndNeedsNoAnswer()
{
    Terminal t("", false);
    // A box with a single OK has nothing to decide, so it returns IDOK even when not interactive
    // and with no input.
    QCOMPARE(t.service.ask(nullptr, question(Buttons::Ok)), int(IDOK));
    QCOMPARE(t.shown(), QStringLiteral("提示：继续吗？\n"));
}

void tst_TerminalMessageService::questionTakesTheTypedAnswer_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("answer");
    QTest::newRow("y") << QByteArray("y\n") << Buttons::YesNo << 0 << int(IDYES);
    QTest::newRow("N in capitals") << QByteArray("N\n") << Buttons::YesNo << 0 << int(IDNO);
    QTest::newRow("button text") << QStringLiteral("否\n").toLocal8Bit() << Buttons::YesNo << 0 << int(IDNO);
    // The spaces and the carriage return are dropped and buttons count from one, so 3 in Yes, No,
    // Cancel gives IDCANCEL.
    QTest::newRow("button number") << QByteArray(" 3 \r\n") << Buttons::YesNoCancel << 0 << int(IDCANCEL);
    QTest::newRow("empty line takes the default") << QByteArray("\n") << Buttons::YesNo << int(IDNO) << int(IDNO);
    QTest::newRow("empty line takes the first") << QByteArray("\n") << Buttons::OkCancel << 0 << int(IDOK);
    QTest::newRow("unknown answer asks again") << QByteArray("x\nr\n") << Buttons::RetryCancel << 0 << int(IDRETRY);
    // With the input at its end no choice can follow, and IDCANCEL is returned because the box
    // offers it.
    QTest::newRow("end of input closes") << QByteArray() << Buttons::YesNoCancel << 0 << int(IDCANCEL);
    // "maybe" matches no button and no further line follows; Yes/No has no Cancel, so the result
    // is IDNO.
    QTest::newRow("end of input says no") << QByteArray("maybe") << Buttons::YesNo << 0 << int(IDNO);
}

void tst_TerminalMessageService::questionTakesTheTypedAnswer()
{
    QFETCH(QByteArray, typed);
    QFETCH(Buttons, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, answer);
    Terminal t(typed);
    QCOMPARE(t.service.ask(nullptr, question(buttons, defaultButton)), answer);
    QVERIFY(t.shown().startsWith(QStringLiteral("提示：继续吗？\n")));
}

void tst_TerminalMessageService::questionWithoutTerminalIsRefused()
{
    // The waiting "y" would be a valid answer, which makes the unmoved read position below
    // meaningful.
    Terminal t("y\n", false);
    try {
        t.service.ask(nullptr, question(Buttons::YesNo));
        QFAIL("answered without a terminal");
    } catch (const Exception &e) {
        QCOMPARE(e.Message, QStringLiteral("无法回答“继续吗？”：没有图形界面，标准输入也不是终端"));
    }
    // Nothing was taken from the input for an answer, and the error alone tells the question.
    QCOMPARE(t.in.pos(), 0);
    QCOMPARE(t.shown(), QString());
}

void tst_TerminalMessageService::inputTakesTheTypedLine_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("typed") << QStringLiteral("张三\n").toLocal8Bit() << QString() << QStringLiteral("名称: ")
                           << std::optional<QString>(QStringLiteral("张三"));
    QTest::newRow("empty line keeps the value") << QByteArray("\n") << QStringLiteral("李四")
                                                << QStringLiteral("名称 [李四]: ")
                                                << std::optional<QString>(QStringLiteral("李四"));
    // The service ends the prompt line itself here, since no typed Enter did. An empty optional
    // means cancelled, unlike the empty line above, which returns the old value.
    QTest::newRow("end of input cancels") << QByteArray() << QStringLiteral("李四") << QStringLiteral("名称 [李四]: \n")
                                          << std::optional<QString>();
}

void tst_TerminalMessageService::inputTakesTheTypedLine()
{
    QFETCH(QByteArray, typed);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(std::optional<QString>, answer);
    Terminal t(typed);
    QCOMPARE(t.service.input(nullptr, inputQuestion(value)), answer);
    QCOMPARE(t.shown(), shown);
}

void tst_TerminalMessageService::inputWithoutTerminalIsRefused()
{
    Terminal t("张三\n", false);
    QVERIFY_THROWS_EXCEPTION(Exception, t.service.input(nullptr, inputQuestion(QString())));
}

QTEST_GUILESS_MAIN(tst_TerminalMessageService)
#include "tst_TerminalMessageService.moc"

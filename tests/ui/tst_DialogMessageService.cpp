/*
 * Checks the message boxes and input dialogs of DialogMessageService as real widgets: their texts
 * and buttons, the answer a click or Escape gives, their width, and the window that owns them. The
 * tests take a dialog from createBox() or createInputDialog() and show it without blocking, so
 * they can act on it and then read the answer with answerOf(). ask() itself is reached in a child
 * process: the last test starts it with childVariable set, and initTestCase() then asks before a
 * test function can run.
 */
#include "tests/ui/FatalChild_helper.h"

#include "platform/ui/DialogMessageService.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <memory>

using namespace qiv::ui;

// Lets the data tables carry Buttons in a column and QFETCH read it back; the macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(qiv::ui::Buttons)

namespace {

// Set in the environment of the child process alone; its presence, not its value, switches
// initTestCase() to asking.
const char childVariable[] = "QIV_DIALOG_SERVICE_CHILD";

// Builds the message the tests share. A defaultButton of 0 names no default, and the rows below
// then expect the first button of the set, such as 是 for YesNoCancel. The context is the text the
// last test looks for in the child's output.
Question question(Buttons buttons, int defaultButton = 0)
{
    Question q;
    q.context = QStringLiteral("test.question");
    q.text = QStringLiteral("继续吗？");
    q.caption = QStringLiteral("提示");
    q.icon = Icon::Question;
    q.buttons = buttonIds(buttons);
    q.defaultButton = defaultButton;
    return q;
}

// Finds a button by its exact text, so a label with a shortcut mark or other addition would not
// match. Gives nullptr when there is none; the caller checks that before it clicks.
QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    const QList<QAbstractButton *> buttons = box->buttons();
    const auto it = std::find_if(buttons.begin(), buttons.end(), [&](QAbstractButton *b) { return b->text() == text; });
    return it == buttons.end() ? nullptr : *it;
}

} // namespace

class tst_DialogMessageService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void boxShowsQuestionWithChineseButtons_data();
    void boxShowsQuestionWithChineseButtons();
    void clickedButtonGivesItsId_data();
    void clickedButtonGivesItsId();
    void escapeGivesCloseAnswer_data();
    void escapeGivesCloseAnswer();
    void inputDialogReturnsTypedText();
    void passwordShowsStars();
    void longCaptionIsNotCut();
    void longNamesKeepTheBoxOnTheScreen_data();
    void longNamesKeepTheBoxOnTheScreen();
    void titleWithTheProgramsNameIsNotCut_data();
    void titleWithTheProgramsNameIsNotCut();
    void unownedQuestionStandsAboveTheActiveWindow_data();
    void unownedQuestionStandsAboveTheActiveWindow();
    void unownedQuestionWithoutActiveWindow_data();
    void unownedQuestionWithoutActiveWindow();
    void withoutDisplayQuestionEndsProgram();
};

void tst_DialogMessageService::initTestCase()
{
    // In the child this call is expected to end the program, so the tests after it are not meant
    // to run there. In a normal run the variable is not set and nothing is asked.
    if (qEnvironmentVariableIsSet(childVariable))
        DialogMessageService().ask(nullptr, question(Buttons::YesNo));
}

// Rows with 0 expect the first listed button as the default. The YesNo row passes IDNO and expects
// 否, the second one, which shows that a default that is given wins over the first button.
void tst_DialogMessageService::boxShowsQuestionWithChineseButtons_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("defaultText");
    QTest::newRow("ok") << Buttons::Ok << QStringList{QStringLiteral("确定")} << 0 << QStringLiteral("确定");
    QTest::newRow("ok cancel") << Buttons::OkCancel << QStringList{QStringLiteral("确定"), QStringLiteral("取消")} << 0
                               << QStringLiteral("确定");
    QTest::newRow("yes no, no default") << Buttons::YesNo << QStringList{QStringLiteral("是"), QStringLiteral("否")}
                                        << int(IDNO) << QStringLiteral("否");
    QTest::newRow("yes no cancel") << Buttons::YesNoCancel
                                   << QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")} << 0
                                   << QStringLiteral("是");
    QTest::newRow("abort retry ignore") << Buttons::AbortRetryIgnore
                                        << QStringList{QStringLiteral("中止"), QStringLiteral("重试"), QStringLiteral("忽略")}
                                        << 0 << QStringLiteral("中止");
    QTest::newRow("retry cancel") << Buttons::RetryCancel << QStringList{QStringLiteral("重试"), QStringLiteral("取消")}
                                  << 0 << QStringLiteral("重试");
}

void tst_DialogMessageService::boxShowsQuestionWithChineseButtons()
{
    QFETCH(Buttons, buttons);
    QFETCH(QStringList, texts);
    QFETCH(int, defaultButton);
    QFETCH(QString, defaultText);
    // The box has no parent to delete it, so the test owns it.
    const std::unique_ptr<QMessageBox> box(DialogMessageService::createBox(nullptr, question(buttons, defaultButton)));
    QCOMPARE(box->text(), QStringLiteral("继续吗？"));
    QCOMPARE(box->windowTitle(), QStringLiteral("提示"));
    QCOMPARE(box->icon(), QMessageBox::Question);
    QStringList shown;
    for (const QAbstractButton *b : box->buttons())
        shown << b->text();
    // QMessageBox orders its buttons by the platform's layout, so both lists are sorted and just
    // the set of texts is compared.
    shown.sort();
    texts.sort();
    QCOMPARE(shown, texts);
    QCOMPARE(box->defaultButton()->text(), defaultText);
}

// The same text must give the id of its own set, so the rows cover three sets: 取消 is clicked in
// YesNoCancel, 确定 in OkCancel, 重试 and 忽略 in AbortRetryIgnore.
void tst_DialogMessageService::clickedButtonGivesItsId_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << Buttons::YesNoCancel << QStringLiteral("是") << int(IDYES);
    QTest::newRow("no") << Buttons::YesNoCancel << QStringLiteral("否") << int(IDNO);
    QTest::newRow("cancel") << Buttons::YesNoCancel << QStringLiteral("取消") << int(IDCANCEL);
    QTest::newRow("ok") << Buttons::OkCancel << QStringLiteral("确定") << int(IDOK);
    QTest::newRow("retry") << Buttons::AbortRetryIgnore << QStringLiteral("重试") << int(IDRETRY);
    QTest::newRow("ignore") << Buttons::AbortRetryIgnore << QStringLiteral("忽略") << int(IDIGNORE);
}

void tst_DialogMessageService::clickedButtonGivesItsId()
{
    QFETCH(Buttons, buttons);
    QFETCH(QString, click);
    QFETCH(int, answer);
    const Question q = question(buttons);
    const std::unique_ptr<QMessageBox> box(DialogMessageService::createBox(nullptr, q));
    // open() returns at once, where exec() would wait here for an answer that the lines below have
    // yet to give.
    box->open();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QAbstractButton *button = buttonWithText(box.get(), click);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!box->isVisible());
    // The answer is read after the box has closed but before it is deleted; answerOf() also needs
    // the question the box was made from.
    QCOMPARE(DialogMessageService::answerOf(box.get(), q), answer);
}

// What closing without a choice means for each set: the cancel button where there is one, the sole
// button for Ok, IDNO for YesNo and IDABORT for AbortRetryIgnore.
void tst_DialogMessageService::escapeGivesCloseAnswer_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << Buttons::Ok << int(IDOK);
    QTest::newRow("ok cancel") << Buttons::OkCancel << int(IDCANCEL);
    QTest::newRow("yes no") << Buttons::YesNo << int(IDNO);
    QTest::newRow("yes no cancel") << Buttons::YesNoCancel << int(IDCANCEL);
    // This set has no cancel button, yet Escape must still close the box; the answer is its first
    // button, 中止.
    QTest::newRow("abort retry ignore") << Buttons::AbortRetryIgnore << int(IDABORT);
    QTest::newRow("retry cancel") << Buttons::RetryCancel << int(IDCANCEL);
}

void tst_DialogMessageService::escapeGivesCloseAnswer()
{
    QFETCH(Buttons, buttons);
    QFETCH(int, answer);
    const Question q = question(buttons);
    // The rule is checked by itself first, so a failure here points to closeAnswer() and one
    // further down to the box's handling of Escape.
    QCOMPARE(closeAnswer(q), answer);
    const std::unique_ptr<QMessageBox> box(DialogMessageService::createBox(nullptr, q));
    box->open();
    // Waits for the active window and not just an exposed one, since the key is sent as if typed
    // by the user.
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
    QTest::keyClick(box.get(), Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    QCOMPARE(DialogMessageService::answerOf(box.get(), q), answer);
}

// Follows an input dialog from its starting value to the accepted text. The value "orders" must be
// offered at first, and the text typed over it must come back through textValue().
void tst_DialogMessageService::inputDialogReturnsTypedText()
{
    Question q;
    q.kind = Question::Input;
    q.caption = QStringLiteral("输入别名");
    q.text = QStringLiteral("请为子表输入一个别名");
    q.value = QStringLiteral("orders");
    const std::unique_ptr<QInputDialog> dialog(DialogMessageService::createInputDialog(nullptr, q));
    QCOMPARE(dialog->windowTitle(), q.caption);
    QCOMPARE(dialog->labelText(), q.text);
    QCOMPARE(dialog->textValue(), q.value);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QStringList texts;
    // The dialog makes its buttons itself, so they are found by type. Their order depends on the
    // platform, hence the sorting.
    for (const QPushButton *b : dialog->findChildren<QPushButton *>())
        texts << b->text();
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    auto *edit = dialog->findChild<QLineEdit *>();
    // Without the selection "detail" would be added to the "orders" already there instead of
    // replacing it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("detail"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Return in the field must accept the dialog just as a click on 确定 would.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->textValue(), QStringLiteral("detail"));
}

// A password asked in a box (a new person's first password) shows "*" for each character typed.
void tst_DialogMessageService::passwordShowsStars()
{
    Question q;
    q.kind = Question::Input;
    q.caption = QStringLiteral("新用户");
    q.text = QStringLiteral("新用户的初始口令：");
    q.secret = true;
    const std::unique_ptr<QInputDialog> dialog(DialogMessageService::createInputDialog(nullptr, q));
    dialog->open();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto *edit = dialog->findChild<QLineEdit *>();
    QTest::keyClicks(edit, QStringLiteral("ab1"));
    // displayText() is what the field paints. It must be exactly one "*" per character, three for
    // "ab1", and not the dot many styles use for passwords.
    QCOMPARE(edit->displayText(), QStringLiteral("***"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The stars are for the eye alone; the caller still gets the characters typed.
    QCOMPARE(dialog->textValue(), QStringLiteral("ab1"));
}

// A short question under a long caption: the box is wide enough for the whole caption.
void tst_DialogMessageService::longCaptionIsNotCut()
{
    Question q = question(Buttons::Ok);
    q.caption = QStringLiteral("保存所做修改吗？请确认数据库管理中新表的字段");
    // One character of text, so the width cannot come from the message and has to come from the
    // caption.
    q.text = QStringLiteral("好");
    const std::unique_ptr<QMessageBox> box(DialogMessageService::createBox(nullptr, q));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // Measured in bold, which title bars often use and which usually takes more room than the
    // plain font.
    QFont bold = box->font();
    bold.setBold(true);
    QVERIFY2(box->width() > QFontMetrics(bold).horizontalAdvance(q.caption),
             qPrintable(QStringLiteral("%1 px").arg(box->width())));
}

// A table name of some hundred letters in a question: the box stays on the screen and shows the
// whole name, over lines.
void tst_DialogMessageService::longNamesKeepTheBoxOnTheScreen_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<bool>("inCaption");
    QTest::newRow("box, the name in its text") << false << false;
    QTest::newRow("box, the name in its caption") << false << true;
    QTest::newRow("input, the name in its text") << true << false;
}

// Runs one long name through three places: a box's text, a box's caption and an input dialog's
// text. A width that follows the caption, as longCaptionIsNotCut() asks, must still stop at the
// screen's edge.
void tst_DialogMessageService::longNamesKeepTheBoxOnTheScreen()
{
    QFETCH(bool, input);
    QFETCH(bool, inCaption);
    // 300 letters without a space: ordinary word wrap finds no place to break such a name.
    const QString name = QString(300, QLatin1Char('t'));
    Question q = question(Buttons::YesNo);
    q.kind = input ? Question::Input : Question::Message;
    q.text = inCaption ? QStringLiteral("删除这个表吗？") : QStringLiteral("表“%1”中有3条记录，覆盖后表中的记录将全部丢失。").arg(name);
    // In the other rows the caption stays the short 提示 from question(), so the name is tested in
    // one place at a time.
    if (inCaption)
        q.caption = name;
    const std::unique_ptr<QDialog> box(input ? static_cast<QDialog *>(DialogMessageService::createInputDialog(nullptr, q))
                                             : DialogMessageService::createBox(nullptr, q));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // The available area leaves out panels and docks, so the box has to fit in what the user can
    // really use.
    const QRect screen = box->screen()->availableGeometry();
    // frameGeometry() counts the window frame too; width() alone could fit while the frame goes
    // over the edge.
    QVERIFY2(box->frameGeometry().width() <= screen.width(),
             qPrintable(QStringLiteral("%1 px on a screen of %2 px").arg(box->frameGeometry().width()).arg(screen.width())));
    QStringList shown;
    // U+200B is a space of no width that allows a line break. It is taken out before comparing, so
    // a label may hold such break points as long as the rest is the full text.
    for (const QLabel *label : box->findChildren<QLabel *>())
        shown << label->text().remove(QChar(0x200B));
    // The whole text must be in a single label; a name shortened with dots or spread over two
    // labels fails.
    QVERIFY2(shown.contains(q.text), qPrintable(shown.join(QLatin1Char('|'))));
}

// The window manager draws the caption followed by the program's name; the box (or the input dialog)
// leaves room for all of it and for the frame's icon and three buttons, each about a bar high.
void tst_DialogMessageService::titleWithTheProgramsNameIsNotCut_data()
{
    // The shown column is the title as the user sees it: caption, a long dash and the program's
    // name. With an empty caption, or one that is already the name, the name stands once and
    // without a dash.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("input");
    QTest::addColumn<QString>("shown");
    const QString name = QStringLiteral("Qiv信息平台");
    QTest::newRow("short caption") << QStringLiteral("确认") << false << QStringLiteral("确认 \u2014 ") + name;
    QTest::newRow("no caption") << QString() << false << name;
    QTest::newRow("caption ending with the name") << name << false << name;
    QTest::newRow("input box") << QStringLiteral("新建个人节点") << true << QStringLiteral("新建个人节点 \u2014 ") + name;
}

void tst_DialogMessageService::titleWithTheProgramsNameIsNotCut()
{
    QFETCH(QString, caption);
    QFETCH(bool, input);
    QFETCH(QString, shown);
    // The display name belongs to the whole program. The guard puts it back even when a failing
    // check leaves the function early, so later tests do not see it.
    const QString before = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Qiv信息平台"));
    const auto restore = qScopeGuard([&] { QGuiApplication::setApplicationDisplayName(before); });
    // Checks the text of the title apart from the width, which is measured against the expected
    // text further down.
    QCOMPARE(DialogMessageService::shownTitle(caption), shown);
    Question q = question(Buttons::Ok);
    q.caption = caption;
    // Again a one-character message, so the title alone decides how wide the dialog must be.
    q.text = QStringLiteral("好");
    std::unique_ptr<QDialog> box;
    if (input) {
        q.kind = Question::Input;
        q.secret = true;
        box.reset(DialogMessageService::createInputDialog(nullptr, q));
    } else {
        box.reset(DialogMessageService::createBox(nullptr, q));
    }
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // The font the platform gives for title bars, which may differ from the one used inside the
    // box.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // Five text heights are added to the title's own width for the icon and the buttons. With a
    // title of 200 px in a font 18 px high, the box must be at least 200 + 5 * 18 = 290 px wide.
    const int needed = fm.horizontalAdvance(shown) + 5 * fm.height();
    QVERIFY2(box->width() >= needed, qPrintable(QStringLiteral("%1 px for %2 px").arg(box->width()).arg(needed)));
}

// A script's ShowMessage names no window: its box belongs to the window the user works in (the
// debugger, kept above the others, while it runs the script) and stands above it.
// A box reached from a breakpoint with F9 in the debugger belongs to the debugger, not to the modal
// form the script runs in: owned by the form, a window manager stacks it with the form, below the
// debugger, unseen. Asked while the form is the active window, it belongs to the form and still
// stands above the debugger kept above the others.
void tst_DialogMessageService::unownedQuestionStandsAboveTheActiveWindow_data()
{
    // kept makes the first window stay above others; debugger makes that window a modal form
    // instead and opens a second, kept above, over it; debuggerActive then tells which of the two
    // the user works in. No row sets kept and debugger together.
    QTest::addColumn<bool>("input");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("debugger");
    QTest::addColumn<bool>("debuggerActive");
    QTest::newRow("box over a window kept above") << false << true << false << false;
    QTest::newRow("input over a window kept above") << true << true << false << false;
    QTest::newRow("box over a plain window") << false << false << false << false;
    QTest::newRow("input over a plain window") << true << false << false << false;
    QTest::newRow("box over a modal form, a debugger kept above") << false << false << true << false;
    QTest::newRow("input over a modal form, a debugger kept above") << true << false << true << false;
    QTest::newRow("box from the debugger over its modal form") << false << false << true << true;
    QTest::newRow("input from the debugger over its modal form") << true << false << true << true;
}

void tst_DialogMessageService::unownedQuestionStandsAboveTheActiveWindow()
{
    QFETCH(bool, input);
    QFETCH(bool, kept);
    QFETCH(bool, debugger);
    QFETCH(bool, debuggerActive);
    QWidget window(nullptr, kept ? Qt::Window | Qt::WindowStaysOnTopHint : Qt::Window);
    window.resize(300, 200);
    // Set before show(), because a change of modality on a visible window has no effect until it
    // is hidden and shown again.
    if (debugger)
        window.setWindowModality(Qt::ApplicationModal);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The debugger opens over the modal form, as a window of that form's so that it takes input.
    QWidget keptAbove(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    if (debugger) {
        keptAbove.resize(300, 200);
        // windowHandle() is null until the native window exists; asking for winId() creates it.
        // The transient parent has to be in place before show().
        keptAbove.winId();
        keptAbove.windowHandle()->setTransientParent(window.windowHandle());
        keptAbove.show();
        QVERIFY(QTest::qWaitForWindowExposed(&keptAbove));
    }
    // The active window is the expected owner, whether or not it is the one kept above.
    QWidget *const worksIn = debuggerActive ? &keptAbove : &window;
    QApplication::setActiveWindow(worksIn);
    QVERIFY(QTest::qWaitForWindowActive(worksIn));
    Question q = question(Buttons::Ok);
    q.kind = input ? Question::Input : Question::Message;
    // A guarded pointer, since the box is a child of one of the windows above. The guard below
    // runs before those windows are destroyed, so the box goes first; had it been deleted already,
    // the pointer would be null and the delete harmless.
    QPointer<QDialog> box = input ? static_cast<QDialog *>(DialogMessageService::createInputDialog(nullptr, q))
                                  : DialogMessageService::createBox(nullptr, q);
    const auto free = qScopeGuard([&] { delete box.data(); });
    QCOMPARE(box->parentWidget(), worksIn);
    // With a debugger open the box must be kept above even when its owner, the form, is a plain
    // window; otherwise the debugger would cover it.
    const bool above = kept || debugger;
    QCOMPARE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), above);
    // Shown as the service shows it: modal.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    // The box must be active before the second question is made, since that question takes its
    // owner from the active window.
    QVERIFY(QTest::qWaitForWindowActive(box.data()));
    // A second question asked while the first is up stands above that one.
    const std::unique_ptr<QMessageBox> second(DialogMessageService::createBox(nullptr, question(Buttons::Ok)));
    // The first box now owns the second, which is also destroyed before it, being declared later.
    // The stay-on-top flag must carry over as well, or the second would open beneath the first.
    QCOMPARE(second->parentWidget(), box.data());
    QCOMPARE(second->windowFlags().testFlag(Qt::WindowStaysOnTopHint), above);
}

// Right after a box closes no window is active for a moment; a script's next ShowMessage then
// still belongs to the debugger kept above the others, not to no window nor to the modal form the
// script runs in (and so behind it).
void tst_DialogMessageService::unownedQuestionWithoutActiveWindow_data()
{
    // kept applies to the second window and modal to the plain one. With both set the window kept
    // above is expected to win; with neither the box gets no owner.
    QTest::addColumn<bool>("input");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("modal");
    QTest::newRow("box, a window kept above") << false << true << false;
    QTest::newRow("input, a window kept above") << true << true << false;
    QTest::newRow("box, a plain window") << false << false << false;
    QTest::newRow("box, a modal form and a window kept above") << false << true << true;
    QTest::newRow("box, a modal form") << false << false << true;
}

void tst_DialogMessageService::unownedQuestionWithoutActiveWindow()
{
    QFETCH(bool, input);
    QFETCH(bool, kept);
    QFETCH(bool, modal);
    QWidget plain;
    plain.resize(300, 200);
    if (modal)
        plain.setWindowModality(Qt::ApplicationModal);
    plain.show();
    QWidget window(nullptr, kept ? Qt::Window | Qt::WindowStaysOnTopHint : Qt::Window);
    window.resize(300, 200);
    window.show();
    // A popup kept above (a lookup list) is no owner.
    QWidget popup(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Clears the active window while all three windows stay visible, which is the state between
    // two boxes of a script.
    QApplication::setActiveWindow(nullptr);
    QCOMPARE(QApplication::activeWindow(), nullptr);
    Question q = question(Buttons::Ok);
    q.kind = input ? Question::Input : Question::Message;
    const std::unique_ptr<QDialog> box(input ? static_cast<QDialog *>(DialogMessageService::createInputDialog(nullptr, q))
                                             : DialogMessageService::createBox(nullptr, q));
    // The order of choice: the window kept above, then the modal form, then none. For the row with
    // both, the owner is window and not plain.
    QCOMPARE(box->parentWidget(), kept ? &window : modal ? &plain : nullptr);
    // A box owned by the modal form, or by nobody, is not kept above; the popup's own flag must
    // not count.
    QCOMPARE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), kept);
}

// Without a display nobody could answer, so the program must end rather than wait or invent an
// answer. The child's output has to name the question by its context and give the reason, so that
// the one who reads it knows which question was asked.
void tst_DialogMessageService::withoutDisplayQuestionEndsProgram()
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the child inherits it even where a display exists
    const QString output =
        qiv::test::runFatalChild(childVariable, QStringLiteral("1"), QStringLiteral("inputDialogReturnsTypedText"));
    QVERIFY2(output.contains(QStringLiteral("test.question")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("no display")), qPrintable(output));
}

QTEST_MAIN(tst_DialogMessageService)
#include "tst_DialogMessageService.moc"

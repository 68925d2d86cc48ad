/*
 * Drives the modal dialog of InputQueryBox from inside its own event loop and checks what the call
 * returns and leaves in value. A test builds a DialogDriver around an action, starts it, and then
 * makes the call, which blocks until the dialog ends. A timer fires within that loop, finds the
 * modal dialog and runs the action on it. The action has to end the dialog by key, button or
 * reject(), or the call would not return. What it sees goes into locals captured by reference,
 * which are compared after the call.
 */
#include "core/InputQueryBox.h"

#include <QtCore/QTimer>
#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include <functional>

namespace {

// Runs action on the input dialog once it is up; what it sees is kept for the test to check.
struct DialogDriver
{
    std::function<void(QDialog *)> action;
    bool ran = false;

    void start()
    {
        // Must be queued before the blocking call, since nothing after that call runs until the
        // dialog has closed. The timer holds this, so the driver has to stay alive until poll()
        // has found the dialog.
        QTimer::singleShot(0, [this] { poll(); });
    }
    void poll()
    {
        // Null while no modal widget is up and also when the modal widget is not a QDialog; both
        // cases lead to another try.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, [this] { poll(); });
            return;
        }
        // Set before the action runs, so it tells that a dialog appeared, whatever the action then
        // does.
        ran = true;
        action(dialog);
    }
};

QLineEdit *editOf(QDialog *dialog)
{
    return dialog->findChild<QLineEdit *>();
}

// Matches the exact caption and returns the first hit. The nullptr for no match lets captions()
// report a missing button as a failed check.
QPushButton *buttonCaptioned(QDialog *dialog, const QString &caption)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

} // namespace

class tst_InputQueryBox : public QObject
{
    Q_OBJECT
private slots:
    void typedTextIsAcceptedWithEnter();
    void escapeCancelsAndKeepsValue();
    void cancelButtonCancels();
    void okButtonAccepts();
    void captions_data();
    void captions();
    void typingStopsAt255Characters();
    void longerValueIsKeptWhole();
    void layoutIsBalanced();
    void asksForItsFontByName();
};

void tst_InputQueryBox::typedTextIsAcceptedWithEnter()
{
    QString seenSelection;
    DialogDriver driver{[&](QDialog *dialog) {
        QLineEdit *edit = editOf(dialog);
        // Read before the first key, because typing replaces the selection.
        seenSelection = edit->selectedText();
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_Return);
    }};
    driver.start();
    QString value = QStringLiteral("旧值");
    QVERIFY(InputQueryBox(QStringLiteral("查找"), QStringLiteral("要查找"), QString(), value, QString()));
    QVERIFY(driver.ran);
    QCOMPARE(seenSelection, QStringLiteral("旧值")); // pre-filled and selected, so typing replaces it
    QCOMPARE(value, QStringLiteral("abc"));
}

void tst_InputQueryBox::escapeCancelsAndKeepsValue()
{
    DialogDriver driver{[](QDialog *dialog) {
        QLineEdit *edit = editOf(dialog);
        // The edit now holds other text than value, so the final comparison shows that cancelling
        // does not copy it back.
        QTest::keyClicks(edit, QStringLiteral("changed"));
        QTest::keyClick(edit, Qt::Key_Escape);
    }};
    driver.start();
    QString value = QStringLiteral("kept");
    QVERIFY(!InputQueryBox(QStringLiteral("查找"), QStringLiteral("要查找"), QString(), value, QString()));
    QVERIFY(driver.ran);
    QCOMPARE(value, QStringLiteral("kept"));
}

void tst_InputQueryBox::cancelButtonCancels()
{
    DialogDriver driver{[](QDialog *dialog) {
        QTest::keyClicks(editOf(dialog), QStringLiteral("changed"));
        QTest::mouseClick(buttonCaptioned(dialog, QStringLiteral("取消查找")), Qt::LeftButton);
    }};
    driver.start();
    QString value = QStringLiteral("kept");
    QVERIFY(!InputQueryBox(QStringLiteral("查找"), QStringLiteral("要查找"), QStringLiteral("开始查找"), value,
                           QStringLiteral("取消查找")));
    QCOMPARE(value, QStringLiteral("kept"));
}

void tst_InputQueryBox::okButtonAccepts()
{
    DialogDriver driver{[](QDialog *dialog) {
        QLineEdit *edit = editOf(dialog);
        // End drops the initial selection and puts the cursor behind "node1", so that typing "2"
        // gives "node12". Without it the "2" would replace the whole text.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("2"));
        QTest::mouseClick(buttonCaptioned(dialog, QStringLiteral("开始查找")), Qt::LeftButton);
    }};
    driver.start();
    QString value = QStringLiteral("node1");
    QVERIFY(InputQueryBox(QStringLiteral("查找"), QStringLiteral("要查找"), QStringLiteral("开始查找"), value,
                          QStringLiteral("取消查找")));
    QCOMPARE(value, QStringLiteral("node12"));
}

void tst_InputQueryBox::captions_data()
{
    QTest::addColumn<QString>("okCaption");
    QTest::addColumn<QString>("cancelCaption");
    QTest::addColumn<QString>("okShown");
    QTest::addColumn<QString>("cancelShown");
    QTest::newRow("given") << QStringLiteral("开始查找") << QStringLiteral("取消查找") << QStringLiteral("开始查找")
                           << QStringLiteral("取消查找");
    // Each empty caption falls back to its own default, as the next row shows with only one of the
    // two given.
    QTest::newRow("empty") << QString() << QString() << QStringLiteral("确定") << QStringLiteral("取消");
    QTest::newRow("only ok given") << QStringLiteral("好") << QString() << QStringLiteral("好") << QStringLiteral("取消");
}

void tst_InputQueryBox::captions()
{
    QFETCH(QString, okCaption);
    QFETCH(QString, cancelCaption);
    QFETCH(QString, okShown);
    QFETCH(QString, cancelShown);
    QString title;
    QString prompt;
    // Only tested for null after the call. Anything read from the buttons themselves, such as
    // isDefault(), has to be read inside the action while the dialog is up.
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    bool okIsDefault = false;
    DialogDriver driver{[&](QDialog *dialog) {
        title = dialog->windowTitle();
        prompt = dialog->findChild<QLabel *>()->text();
        ok = buttonCaptioned(dialog, okShown);
        cancel = buttonCaptioned(dialog, cancelShown);
        okIsDefault = ok && ok->isDefault();
        dialog->reject();
    }};
    driver.start();
    QString value;
    InputQueryBox(QStringLiteral("查找"), QStringLiteral("要查找"), okCaption, value, cancelCaption);
    QCOMPARE(title, QStringLiteral("查找"));
    QCOMPARE(prompt, QStringLiteral("要查找"));
    QVERIFY(ok);
    QVERIFY(cancel);
    QVERIFY(okIsDefault);
}

void tst_InputQueryBox::typingStopsAt255Characters()
{
    DialogDriver driver{[](QDialog *dialog) {
        QLineEdit *edit = editOf(dialog);
        // Of the 300 typed characters the first 255 stay and the other 45 are dropped. Key_Enter
        // is the keypad key, whereas the tests above accept with Key_Return.
        QTest::keyClicks(edit, QString(300, 'x'));
        QTest::keyClick(edit, Qt::Key_Enter);
    }};
    driver.start();
    QString value;
    QVERIFY(InputQueryBox(QString(), QString(), QString(), value, QString()));
    QCOMPARE(value, QString(255, 'x'));
}

// The limit of 255 applies to typing only: a value of 300 characters that was passed in comes back
// uncut when accepted unchanged.
void tst_InputQueryBox::longerValueIsKeptWhole()
{
    DialogDriver driver{[](QDialog *dialog) { QTest::keyClick(editOf(dialog), Qt::Key_Return); }};
    driver.start();
    const QString given = QString(300, QChar(u'字'));
    QString value = given;
    QVERIFY(InputQueryBox(QString(), QString(), QString(), value, QString()));
    QCOMPARE(value, given);
}

void tst_InputQueryBox::asksForItsFontByName()
{
    QFont font;
    DialogDriver driver{[&](QDialog *dialog) {
        font = dialog->font();
        dialog->reject();
    }};
    driver.start();
    QString value;
    InputQueryBox(QStringLiteral("输入"), QStringLiteral("名称"), QString(), value, QString());
    QVERIFY(driver.ran);
    QCOMPARE(font.family(), QStringLiteral("宋体"));
    QCOMPARE(font.pointSize(), 9);
    // QFontInfo tells which font is really used. The dialog asks for one family by name, yet must
    // resolve to the same family as the application font.
    QCOMPARE(QFontInfo(font).family(), QFontInfo(QApplication::font()).family());
}

void tst_InputQueryBox::layoutIsBalanced()
{
    QSize client;
    QRect label;
    QRect edit;
    QRect ok;
    QRect cancel;
    DialogDriver driver{[&](QDialog *dialog) {
        // Geometry is taken while the dialog is shown and laid out; size() leaves out the window
        // frame.
        client = dialog->size();
        label = dialog->findChild<QLabel *>()->geometry();
        edit = editOf(dialog)->geometry();
        ok = buttonCaptioned(dialog, QStringLiteral("确定"))->geometry();
        cancel = buttonCaptioned(dialog, QStringLiteral("取消"))->geometry();
        dialog->reject();
    }};
    driver.start();
    QString value;
    InputQueryBox(QString(), QStringLiteral("要查找"), QString(), value, QString());
    // Margins of 8 units on both sides of the edit; the buttons side by side about the centre.
    QCOMPARE(edit.left(), label.left());
    // QRect::right() is left + width - 1, hence the extra 1. With width 200, left 8 and right 191
    // the right margin is 200 - 191 - 1 = 8, equal to the left one.
    QVERIFY(qAbs(edit.left() - (client.width() - edit.right() - 1)) <= 1);
    QVERIFY(label.bottom() < edit.top());
    QVERIFY(edit.bottom() < ok.top());
    QCOMPARE(ok.top(), cancel.top());
    QCOMPARE(ok.size(), cancel.size());
    QVERIFY(ok.right() < cancel.left());
    // A centred pair has equal outer margins, so the sum equals the width: 40 + 159 + 1 = 200.
    // Moving the pair by one pixel changes the sum by 2, which is the tolerance.
    QVERIFY(qAbs((ok.left() + cancel.right() + 1) - client.width()) <= 2);
    QVERIFY(cancel.bottom() < client.height());
}

QTEST_MAIN(tst_InputQueryBox)
#include "tst_InputQueryBox.moc"

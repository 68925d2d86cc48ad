/*
 * Drives the value form and the list form of TfrmInput as a user would, with real clicks and keys.
 * The query functions block until their dialog closes, so each test first hands onModal the steps
 * to carry out in the dialog, then makes the call and checks the return value and the caller's
 * variable. Steps that open a further dialog register a second handler in the same way. A
 * RecordingShell collects requests to open an address.
 */
#include "tests/core/ModalDriver_helper.h"

#include "core/TfrmInput.h"
#include "platform/os/RecordingShell.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

using qiv::test::click;
using qiv::test::onModal;

namespace {

QLineEdit *valueEdit(QWidget *form)
{
    return form->findChild<QLineEdit *>(QStringLiteral("edtValue"));
}

QListWidget *lineList(QWidget *form)
{
    return form->findChild<QListWidget *>(QStringLiteral("lstValues"));
}

// Selects by a real click, so the form reacts as it does for a user. The row must exist.
void selectLine(QWidget *form, int row)
{
    QListWidget *list = lineList(form);
    // The item's rectangle is in viewport coordinates, which is why the click goes to the viewport
    // and not to the list itself.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

bool hasLabel(QWidget *form, const QString &text)
{
    // Hidden labels are passed over, so a match means that the text can be seen on the form.
    for (const QLabel *label : form->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

// Opens "+" on the list form, answers the nested value dialog with text and OK, and checks what it asked.
void addThroughPlus(TfrmInput *form, const QString &text, const QString &expectedInitial)
{
    // The handler has to be in place before the click on "+" below, because that click runs the
    // nested dialog. The lambda captures by value and so keeps its own copies of the strings.
    onModal<TfrmInput>(
        [=](TfrmInput *nested) {
            QCOMPARE(nested->windowTitle(), QStringLiteral("输入"));
            QVERIFY(hasLabel(nested, QStringLiteral("请键入Internet地址：")));
            QVERIFY(nested->findChild<QPushButton *>(QStringLiteral("btnBrowse"))->isVisible());
            QCOMPARE(valueEdit(nested)->text(), expectedInitial);
            // The edit may start with the text of the selected line, which must not mix with the
            // typed text.
            valueEdit(nested)->clear();
            QTest::keyClicks(valueEdit(nested), text);
            click(nested, QStringLiteral("确定"));
        },
        form);
    click(form, QStringLiteral("+"));
}

} // namespace

class tst_TfrmInput : public QObject
{
    Q_OBJECT
private slots:
    void valueQueryAnswersByButton_data();
    void valueQueryAnswersByButton();
    void hiddenBrowseButtonWidensEdit();
    void browseReplacesTextWithChosenFile();
    void listQueryOkReplacesCallersLines();
    void cancelAfterAddAndDeleteLeavesCallersList();
    void testButtonOpensTrimmedSelectedLine();
    void buttonsWithoutSelectionDoNothing();
};

void tst_TfrmInput::valueQueryAnswersByButton_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("value");
    // The first two rows must give the same answer by button and by key. The cancel row types the
    // new path as well, but expects the old value back.
    QTest::newRow("ok button") << true << false << true << QStringLiteral("/new/path");
    QTest::newRow("enter is ok") << true << true << true << QStringLiteral("/new/path");
    QTest::newRow("cancel keeps value") << false << false << false << QStringLiteral("/old");
}

void tst_TfrmInput::valueQueryAnswersByButton()
{
    QFETCH(bool, accept);
    QFETCH(bool, byEnter);
    QFETCH(bool, result);
    QFETCH(QString, value);

    onModal<TfrmInput>([=](TfrmInput *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("标题"));
        QVERIFY(hasLabel(form, QStringLiteral("提示：")));
        QLineEdit *edit = valueEdit(form);
        QCOMPARE(edit->text(), QStringLiteral("/old"));
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("/new/path")); // the shown text is selected, so typing replaces it
        if (!accept)
            click(form, QStringLiteral("放弃"));
        else if (byEnter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            click(form, QStringLiteral("确定"));
    });
    // The variable is both the initial text and the place for the answer; after a cancel it must
    // still hold "/old".
    QString text = QStringLiteral("/old");
    QCOMPARE(InputPathQuery(QStringLiteral("标题"), QStringLiteral("提示："), text, nullptr, true), result);
    QCOMPARE(text, value);
}

void tst_TfrmInput::hiddenBrowseButtonWidensEdit()
{
    TfrmInput withBrowse;
    withBrowse.setupValuePage(QString(), QString(), QString(), true);
    // Both forms must be shown before they are measured, because a child of a hidden form never
    // counts as visible.
    withBrowse.show();
    TfrmInput without;
    without.setupValuePage(QString(), QString(), QString(), false);
    without.show();

    const QWidget *browse = withBrowse.findChild<QPushButton *>(QStringLiteral("btnBrowse"));
    QVERIFY(browse->isVisible());
    QVERIFY(!without.findChild<QPushButton *>(QStringLiteral("btnBrowse"))->isVisible());
    // The edit grows by exactly the width of the button and keeps its left edge, so it takes over
    // the button's place.
    QCOMPARE(valueEdit(&without)->width(), valueEdit(&withBrowse)->width() + browse->width());
    QCOMPARE(valueEdit(&without)->x(), valueEdit(&withBrowse)->x());
    // Only the upper part of the form is kept for one value.
    QVERIFY(withBrowse.height() < 198);
}

void tst_TfrmInput::browseReplacesTextWithChosenFile()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString file = dir.filePath(QStringLiteral("chosen"));
    QFile f(file);
    // The file is really created, so the dialog is given the path of an existing file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    onModal<TfrmInput>([=](TfrmInput *form) {
        // The inner handler is registered before the "..." click that opens the file dialog; the
        // click returns after the choice, so the edit can be checked right behind it.
        onModal<QFileDialog>([=](QFileDialog *dialog) {
            // Canonical paths are compared because the temporary folder may be reached through a
            // symbolic link.
            QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder).canonicalPath());
            // Files without an extension are offered too.
            QVERIFY(dialog->nameFilters().constFirst().contains(QLatin1String("(*)")));
            // This is the object name of the edit inside Qt's own file dialog; a native dialog
            // would have no such child.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        });
        click(form, QStringLiteral("..."));
        QCOMPARE(valueEdit(form)->text(), file);
        click(form, QStringLiteral("确定"));
    });
    // The query starts with the folder as its value, and the file dialog is expected to open
    // there.
    QString text = folder;
    QVERIFY(InputPathQuery(QStringLiteral("x"), QStringLiteral("y"), text, nullptr, true));
    QCOMPARE(text, file);
}

void tst_TfrmInput::listQueryOkReplacesCallersLines()
{
    qiv::os::RecordingShell shell;
    // The lines go from a, b to a, b, c by adding, then to a, c by deleting row 1. The nested
    // dialog starts with "a" because that line is selected when "+" is clicked.
    onModal<TfrmInput>([=](TfrmInput *form) {
        QVERIFY(lineList(form)->hasFocus());
        QVERIFY(qiv::test::visibleButton(form, QStringLiteral("测试")));
        selectLine(form, 0);
        addThroughPlus(form, QStringLiteral("c"), QStringLiteral("a")); // appended, the selected line stays
        selectLine(form, 1);
        click(form, QStringLiteral("-"));
        click(form, QStringLiteral("确定"));
    });
    QStringList lines{QStringLiteral("a"), QStringLiteral("b")};
    QVERIFY(InputPathListQuery(QStringLiteral("默认的Internet地址"), QStringLiteral("键入："), lines, nullptr));
    QCOMPARE(lines, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

void tst_TfrmInput::cancelAfterAddAndDeleteLeavesCallersList()
{
    onModal<TfrmInput>([=](TfrmInput *form) {
        // Nothing is selected yet, so the nested dialog must start with an empty edit.
        addThroughPlus(form, QStringLiteral("new"), QString());
        selectLine(form, 0);
        click(form, QStringLiteral("-"));
        // Two lines, plus the new one, minus the deleted one: the form's list has changed, and
        // only the cancel keeps this from the caller.
        QCOMPARE(lineList(form)->count(), 2);
        click(form, QStringLiteral("放弃"));
    });
    const QStringList before{QStringLiteral("a"), QStringLiteral("b")};
    QStringList lines = before;
    QVERIFY(!InputPathListQuery(QStringLiteral("t"), QStringLiteral("p"), lines, nullptr));
    QCOMPARE(lines, before);
}

void tst_TfrmInput::testButtonOpensTrimmedSelectedLine()
{
    // Created before the dialog runs, so that the request made in it ends up in shell.requests.
    qiv::os::RecordingShell shell;
    onModal<TfrmInput>([=](TfrmInput *form) {
        selectLine(form, 1);
        click(form, QStringLiteral("测试"));
        click(form, QStringLiteral("放弃"));
    });
    // The second line has two spaces on either side, which must be gone from the address in the
    // request.
    QStringList lines{QStringLiteral("a"), QStringLiteral("  http://example.com/x  ")};
    InputPathListQuery(QStringLiteral("t"), QStringLiteral("p"), lines, nullptr);
    // Cancelling the form afterwards does not take back the request, and one click makes exactly
    // one.
    QCOMPARE(shell.requests.size(), 1);
    const qiv::os::ShellRequest expected{QStringLiteral("Open"), QStringLiteral("http://example.com/x"), QString(),
                                         QString(), qiv::os::ShowCommand::Normal, {}};
    QVERIFY(shell.requests.constFirst() == expected);
}

void tst_TfrmInput::buttonsWithoutSelectionDoNothing()
{
    qiv::os::RecordingShell shell;
    onModal<TfrmInput>([=](TfrmInput *form) {
        // No line is selected when the list opens, so neither button has anything to work on, and
        // OK returns the same lines.
        click(form, QStringLiteral("-"));
        click(form, QStringLiteral("测试"));
        click(form, QStringLiteral("确定"));
    });
    QStringList lines{QStringLiteral("a"), QStringLiteral("b")};
    QVERIFY(InputPathListQuery(QStringLiteral("t"), QStringLiteral("p"), lines, nullptr));
    QCOMPARE(lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(shell.requests.isEmpty());
}

QTEST_MAIN(tst_TfrmInput)
#include "tst_TfrmInput.moc"

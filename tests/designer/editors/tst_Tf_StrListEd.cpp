/*
 * Covers two windows that edit a string list in a memo, opened by EditStringsProperty and
 * ExecuteItemEditDlg. Both take the list by reference, return true on OK with the memo's lines
 * written into it, and return false on Cancel with the list left alone. The scripted steps are
 * passed to onModal before the window is opened, and file dialog answers before the button or
 * action that asks for them. Other tests check what loading and saving do with line breaks,
 * encodings and files that can't be read.
 */
#include "tests/designer/editors/FileDialog_helper.h"
#include "tests/designer/editors/Typing_helper.h"

#include "designer/editors/EditorFiles.h"
#include "designer/editors/TItemEditDlg.h"
#include "designer/editors/Tf_StrListEd.h"
#include "platform/text/Codec.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using qiv::test::answerFileDialog;
using qiv::test::onModal;

// The two string list windows: the property editor and the item list dialog.
class tst_Tf_StrListEd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void okWritesTheMemosLines_data();
    void okWritesTheMemosLines();
    void cancelAfterLoadKeepsTheLines();
    void saveWritesTheFileAndAFailedReadIsReported();
    void itemDialogCountsLinesAndOnlyOkWrites_data();
    void itemDialogCountsLinesAndOnlyOkWrites();
    void itemDialogSaveProposesTheLoadedFile();
    void loadReadsUtf8AndGb18030Files_data();
    void loadReadsUtf8AndGb18030Files();

private:
    QString textFile(const QString &name, const QString &text);
    // The directory and its files are removed when the test object is destroyed, so the tests
    // needn't delete what they write.
    QTemporaryDir m_dir;
};

void tst_Tf_StrListEd::initTestCase()
{
    // If this check fails, Qt Test runs none of the test methods, which need the directory for
    // their files.
    QVERIFY(m_dir.isValid());
}

// Writes the text in the encoding of toAnsi, not in UTF-8. The file is opened without the Text
// flag, so the \r\n in the text reaches the disk unchanged, and it is closed when f goes out of
// scope.
QString tst_Tf_StrListEd::textFile(const QString &name, const QString &text)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(qiv::text::toAnsi(text));
    return path;
}

void tst_Tf_StrListEd::okWritesTheMemosLines_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("appended line") << QStringList({QStringLiteral("北京")}) << QStringLiteral("\n上海")
                                   << QStringList({QStringLiteral("北京"), QStringLiteral("上海")});
    // An empty memo still has one empty line on screen. It must come back as a list with no
    // entries, not as a list holding one empty string.
    QTest::newRow("empty list stays empty") << QStringList() << QString() << QStringList();
    // The memo ends up holding "a" and a line break. The break ends the first line and doesn't
    // start a second, so the result is one entry.
    QTest::newRow("trailing break adds no line") << QStringList({QStringLiteral("a")}) << QStringLiteral("\n")
                                                 << QStringList({QStringLiteral("a")});
}

void tst_Tf_StrListEd::okWritesTheMemosLines()
{
    QFETCH(QStringList, start);
    QFETCH(QString, typed);
    QFETCH(QStringList, result);
    QStringList lines = start;
    onModal<Tf_StrListEd>([&](Tf_StrListEd *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("String List Editor"));
        // The text is inserted where the cursor stands, so it must be at the end for 上海 to follow
        // 北京.
        form->Memo1->moveCursor(QTextCursor::End);
        form->Memo1->insertPlainText(typed);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
    QVERIFY(EditStringsProperty(lines));
    QCOMPARE(lines, result);
}

void tst_Tf_StrListEd::cancelAfterLoadKeepsTheLines()
{
    const QString file = textFile(QStringLiteral("城市.txt"), QStringLiteral("广州\r\n深圳\r\n"));
    QStringList lines{QStringLiteral("北京")};
    onModal<Tf_StrListEd>([&](Tf_StrListEd *form) {
        answerFileDialog(form, file);
        QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        // Loading replaces the memo's text, so 北京 is gone from it, and the break after 深圳 adds no
        // third line. The caller's list is checked after Cancel and still holds 北京.
        QCOMPARE(form->lines(), QStringList({QStringLiteral("广州"), QStringLiteral("深圳")}));
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    });
    QVERIFY(!EditStringsProperty(lines));
    QCOMPARE(lines, QStringList{QStringLiteral("北京")});
}

void tst_Tf_StrListEd::saveWritesTheFileAndAFailedReadIsReported()
{
    const QString out = m_dir.filePath(QStringLiteral("保存.txt"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    QStringList lines{QStringLiteral("甲"), QStringLiteral("乙")};
    onModal<Tf_StrListEd>([&](Tf_StrListEd *form) {
        answerFileDialog(form, out);
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        // The window is left with Cancel, so the file must have been written by the save button
        // itself and not by closing with OK.
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    });
    QVERIFY(!EditStringsProperty(lines));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The last line gets its \r\n too. The file is read without the Text flag, so the breaks are
    // compared just as they are on disk.
    QCOMPARE(qiv::text::fromAnsi(f.readAll()), QStringLiteral("甲\r\n乙\r\n"));
    // A file that cannot be read is reported and gives nothing, so the memo keeps its lines.
    QCOMPARE(qiv::designer::readLines(nullptr, m_dir.filePath(QStringLiteral("没有.txt"))), std::nullopt);
    // The single entry belongs to the missing file; the save before it went through without a
    // message.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
}

void tst_Tf_StrListEd::itemDialogCountsLinesAndOnlyOkWrites_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("确定") << true;
    QTest::newRow("取消") << false;
}

void tst_Tf_StrListEd::itemDialogCountsLinesAndOnlyOkWrites()
{
    QFETCH(bool, ok);
    QStringList items{QStringLiteral("男"), QStringLiteral("女")};
    onModal<TItemEditDlg>([&](TItemEditDlg *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("String List editor"));
        QCOMPARE(dialog->LineCount->text(), QStringLiteral("2 行"));
        dialog->Memo->moveCursor(QTextCursor::End);
        // Return at the end of 女 opens a third line, and the count must follow the memo as it is
        // edited, from 2 行 to 3 行.
        QTest::keyClick(dialog->Memo, Qt::Key_Return);
        qiv::test::imeType(dialog->Memo, QStringLiteral("未知"));
        QCOMPARE(dialog->LineCount->text(), QStringLiteral("3 行"));
        QTest::mouseClick(ok ? dialog->OKButton : dialog->CancelButton, Qt::LeftButton);
    });
    QCOMPARE(ExecuteItemEditDlg(items), ok);
    // With 取消 the third line was in the memo as well, yet the caller's list must still have its
    // two entries.
    QCOMPARE(items, ok ? QStringList({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("未知")})
                       : QStringList({QStringLiteral("男"), QStringLiteral("女")}));
}

void tst_Tf_StrListEd::itemDialogSaveProposesTheLoadedFile()
{
    const QString file = textFile(QStringLiteral("选项.txt"), QStringLiteral("一\r\n二\r\n"));
    QStringList items;
    onModal<TItemEditDlg>([&](TItemEditDlg *dialog) {
        answerFileDialog(dialog, file);
        dialog->FileOpen->trigger();
        QCOMPARE(dialog->lines(), QStringList({QStringLiteral("一"), QStringLiteral("二")}));
        // This inner handler is set up before FileSave is triggered, because the trigger opens the
        // file dialog that the handler has to check and close.
        onModal<QFileDialog>(
            [&](QFileDialog *save) {
                QCOMPARE(QFileInfo(save->selectedFiles().value(0)).fileName(), QStringLiteral("选项.txt"));
                // Rejecting the dialog ends the save without a file name, as only the proposed
                // name matters here.
                save->reject();
            },
            dialog);
        dialog->FileSave->trigger();
        // The key is sent to the memo, yet it has to close the whole dialog as Cancel does. So the
        // call below returns false and the two loaded lines don't reach items.
        QTest::keyClick(dialog->Memo, Qt::Key_Escape);
    });
    QVERIFY(!ExecuteItemEditDlg(items));
    QVERIFY(items.isEmpty());
}

void tst_Tf_StrListEd::loadReadsUtf8AndGb18030Files_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // All rows hold the same text and share one expected result, so only the encoding varies
    // between them.
    const QString text = QStringLiteral("第一行 琛\r\n第二行\r\n");
    QTest::newRow("utf-8") << text.toUtf8();
    // The three mark bytes must be dropped on reading. Left in, they would become an extra
    // character before 第一行 and the first line would no longer match.
    QTest::newRow("utf-8 with byte order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("gb18030") << qiv::text::toAnsi(text);
}

void tst_Tf_StrListEd::loadReadsUtf8AndGb18030Files()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("读入.txt"));
    QFile f(path);
    // The rows share one path, so what an earlier row wrote has to be cleared first; the GB18030
    // bytes are fewer than the UTF-8 ones and would leave a tail behind.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    // Closing flushes the written bytes to disk before the windows open the file to read it.
    f.close();
    const QStringList expected{QStringLiteral("第一行 琛"), QStringLiteral("第二行")};
    // "Load" of the property editor, then "&Load..." of the item list dialog, with their answers.
    QStringList lines;
    onModal<Tf_StrListEd>([&](Tf_StrListEd *form) {
        answerFileDialog(form, path);
        QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
    QVERIFY(EditStringsProperty(lines));
    QCOMPARE(lines, expected);
    QStringList items;
    onModal<TItemEditDlg>([&](TItemEditDlg *dialog) {
        answerFileDialog(dialog, path);
        dialog->FileOpen->trigger();
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    QVERIFY(ExecuteItemEditDlg(items));
    QCOMPARE(items, expected);
}

QTEST_MAIN(tst_Tf_StrListEd)
#include "tst_Tf_StrListEd.moc"

/*
 * Drives the HTML editor form against a fake edit view and scripted message answers, so that no
 * real browser or message box is needed. An action or a call on the form reaches the fake, which
 * logs it as a text line and can be told to fail; in return a test sets states and values in the
 * fake and emits displayChanged, upon which the form refreshes its buttons and boxes. The tests
 * that need an editor create the fake before it. Handlers for modal dialogs and scripted answers
 * must be in place before the step that opens the dialog, since that step does not return until it
 * is closed.
 */
#include "mail/web/CommandList.h"
#include "mail/web/HTMLObjectList.h"
#include "mail/web/TColorBox.h"
#include "mail/web/TColorToolButton.h"
#include "mail/web/TDHTMLEditForm.h"
#include "mail/web/TPopupPanel.h"
#include "mail/web/TTablePropertyForm.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/mail/web/FakeWebViews_helper.h"

#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>

using namespace qiv::web;
using qiv::test::FakeEditView;
using qiv::test::FakeWebViews;
using qiv::test::onModal;

namespace {

// Answers the save dialog with a name in the folder.
void saveAs(const QString &folder, const QString &name, QString *presetSeen = nullptr)
{
    // Captures by value because the handler runs after this function has returned. The text behind
    // presetSeen is only pointed to, so the caller has to keep it alive until then.
    onModal<QFileDialog>([=](QFileDialog *dialog) {
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The name belongs to the edit line of Qt's own file dialog; a native dialog would have no
        // such child.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        // The preset has to be read before the new name overwrites it.
        if (presetSeen)
            *presetSeen = edit->text();
        dialog->setDirectory(folder);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// A page file in the folder; its path, or an empty text when it cannot be written.
QString pageFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content = QByteArray())
{
    // The file lives as long as the temporary folder, so the caller keeps dir alive while it uses
    // the path.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    return path;
}

} // namespace

class tst_TDHTMLEditForm : public QObject
{
    Q_OBJECT
private slots:
    void looksLikeURL_data();
    void looksLikeURL();
    void anExistingFileIsNeverAnAddress();
    void openingChoosesAddressOrFile();
    void aFailedOpenIsReported_data();
    void aFailedOpenIsReported();
    void aCancelledOrFailedOpenKeepsThePage_data();
    void aCancelledOrFailedOpenKeepsThePage();
    void theSaveQuestion_data();
    void theSaveQuestion();
    void saveAsAlwaysAsks();
    void aFailedSaveForgetsTheName();
    void statusesRuleTheActions_data();
    void statusesRuleTheActions();
    void aCommandRunsOnlyWhenAvailable();
    void theFontSizeAndNameFollowTheSelection();
    void paragraphMenuIsRebuiltOnEveryLoad();
    void theSnippetsArePasted();
    void insertTableTakesTheDialog();
    void autoInThePaletteClearsTheColour();
    void theColourButtonsKeepTheirFaceUnderTheMouse_data();
    void theColourButtonsKeepTheirFaceUnderTheMouse();
    void theToolBarSwitchesHideTheirBars();
    void newEndsBrowsing_data();
    void newEndsBrowsing();
};

void tst_TDHTMLEditForm::looksLikeURL_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("url");
    QTest::newRow("www") << "www.a.cn" << true;
    QTest::newRow("WWW upper") << "WWW.A.CN" << true;
    QTest::newRow("http anywhere") << "x:http://a" << true;
    // Thirteen characters without any prefix already count as an address; the next row, with
    // twelve, does not.
    QTest::newRow("long printable text") << "abcdefghijklm" << true;
    QTest::newRow("twelve characters is a file") << "abcdefgh.htm" << false;
    QTest::newRow("short file") << "a.htm" << false;
    QTest::newRow("too short") << "a.cn" << false;
    QTest::newRow("a space") << "www.a b.cn" << false;
    QTest::newRow("ends with a dot") << "www.a.cn." << false;
    QTest::newRow("two dots") << "www.a..cn" << false;
    QTest::newRow("chinese") << "www.中文.cn" << false;
    // Seven characters are enough after news, six are not.
    QTest::newRow("news") << "news:ab" << true;
    QTest::newRow("news too short") << "news:a" << false;
    QTest::newRow("mailto") << "mailto:a@b.cn" << true;
    // Twelve characters, so length does not decide: a dot in front of the @ is not accepted as the
    // dot of the domain.
    QTest::newRow("mailto dot before at") << "mailto:a.b@c" << false;
    QTest::newRow("ftp") << "ftp://a.b" << false;
    // Twelve characters are enough here because the text contains ftp; the row above has nine and
    // fails, and a twelve character file name without ftp fails too.
    QTest::newRow("ftp long enough") << "xftp://ab.cn" << true;
}

void tst_TDHTMLEditForm::looksLikeURL()
{
    QFETCH(QString, text);
    // QTEST compares with the "url" column by name, which is why that column is not fetched above.
    QTEST(TDHTMLEditForm::LooksLikeURL(text), "url");
}

void tst_TDHTMLEditForm::anExistingFileIsNeverAnAddress()
{
    QTemporaryDir dir;
    const QString file = pageFile(dir, QStringLiteral("http-page.htm"));
    QVERIFY(!file.isEmpty());
    // Makes sure the path is long enough to pass for an address by its length. What makes it a
    // file is then that it exists on disk.
    QVERIFY(file.size() > 12);
    QVERIFY(!TDHTMLEditForm::LooksLikeURL(file));
}

void tst_TDHTMLEditForm::openingChoosesAddressOrFile()
{
    QTemporaryDir dir;
    const QString file = pageFile(dir, QStringLiteral("页.htm"), "<p>页</p>");
    QVERIFY(!file.isEmpty());
    FakeWebViews views;
    TDHTMLEditForm editor;
    QCOMPARE(editor.windowTitle(), QStringLiteral("动态网页编辑 - 未命名.htm"));
    editor.OpenDocument(file);
    // Comparing the whole log, not just its last line, also proves that building the editor sent
    // nothing to the view before the file was loaded.
    QCOMPARE(views.editor->calls, QStringList{QStringLiteral("loadFile ") + file});
    QCOMPARE(editor.windowTitle(), QStringLiteral("动态网页编辑 - ") + file);
    editor.OpenDocument(QStringLiteral("http://a.example/b.htm"));
    QCOMPARE(views.editor->calls.last(), QStringLiteral("loadUrl http://a.example/b.htm"));
}

void tst_TDHTMLEditForm::aFailedOpenIsReported_data()
{
    QTest::addColumn<bool>("command");
    QTest::addColumn<QString>("headline");
    QTest::newRow("page named by its caller") << false << QStringLiteral("打开文档\"%1\"失败");
    // This headline has no place for the file name, so arg() further down returns it unchanged;
    // the path then appears only in the reason.
    QTest::newRow("打开 command") << true << QStringLiteral("打开文档失败");
}

// Whichever road opened it, a page that cannot be read is said with the reason the view gave.
void tst_TDHTMLEditForm::aFailedOpenIsReported()
{
    QFETCH(bool, command);
    QFETCH(QString, headline);
    QTemporaryDir dir;
    const QString file = pageFile(dir, QStringLiteral("页.htm"), "<p>页</p>");
    QVERIFY(!file.isEmpty());
    const QString reason = QStringLiteral("文件“%1”不能打开：它不是普通文件（是管道、设备或套接字）").arg(file);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("htmlEditor.openFailed"), qiv::ui::IDOK);
    FakeWebViews views;
    TDHTMLEditForm editor;
    // A reason set here makes the fake refuse the next load and hand this text to the editor.
    views.editor->failLoad = reason;
    if (command) {
        onModal<QFileDialog>([&](QFileDialog *dialog) {
            // The dialog is moved to the folder first, so the bare file name typed below is found
            // there.
            dialog->setDirectory(dir.path());
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(QFileInfo(file).fileName());
            QTest::keyClick(edit, Qt::Key_Return);
        });
        editor.action(QStringLiteral("actFileOpen"))->trigger();
    } else {
        editor.OpenDocument(file);
    }
    QCOMPARE(answers.asked().size(), 1);
    // The message is the headline, a line break and the view's own reason. Both roads must build
    // it in the same way.
    QCOMPARE(answers.asked().first().text, headline.arg(file) + QLatin1Char('\n') + reason);
    QCOMPARE(answers.asked().first().caption, QStringLiteral("错误"));
}

void tst_TDHTMLEditForm::aCancelledOrFailedOpenKeepsThePage_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("open dialog cancelled") << true;
    QTest::newRow("chosen file unreadable") << false;
}

// The page shown stays the one saved by 保存, under its own name, whatever the 打开 did not open.
void tst_TDHTMLEditForm::aCancelledOrFailedOpenKeepsThePage()
{
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    const QString page = pageFile(dir, QStringLiteral("页.htm"), "<p>页</p>");
    // The file exists, so the dialog accepts it and the failure comes from the view alone.
    const QString other = pageFile(dir, QStringLiteral("管道.htm"));
    QVERIFY(!page.isEmpty() && !other.isEmpty());
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("htmlEditor.openFailed"), qiv::ui::IDOK);
    FakeWebViews views;
    TDHTMLEditForm editor;
    editor.OpenDocument(page);
    QCOMPARE(editor.fileName(), QFileInfo(page).absoluteFilePath());
    const QString title = editor.windowTitle();
    // Set after the first page has been opened; any earlier and there would be no page to keep.
    views.editor->failLoad = QStringLiteral("不是普通文件");
    onModal<QFileDialog>([&](QFileDialog *dialog) {
        if (cancel) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(dir.path());
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(QFileInfo(other).fileName());
        QTest::keyClick(edit, Qt::Key_Return);
    });
    editor.action(QStringLiteral("actFileOpen"))->trigger();
    // Cancelling the dialog is not an error and must bring up no message.
    QCOMPARE(answers.askedContexts(), cancel ? QStringList() : QStringList{QStringLiteral("htmlEditor.openFailed")});
    QCOMPARE(editor.fileName(), QFileInfo(page).absoluteFilePath());
    QCOMPARE(editor.windowTitle(), title);
}

void tst_TDHTMLEditForm::theSaveQuestion_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    // An answer of 0 means that no question is expected, so none is scripted and the count must be
    // 0.
    QTest::newRow("unchanged asks nothing") << false << 0 << true << false;
    QTest::newRow("changed, yes saves") << true << int(qiv::ui::IDYES) << true << true;
    QTest::newRow("changed, no drops") << true << int(qiv::ui::IDNO) << true << false;
    QTest::newRow("changed, cancel stays") << true << int(qiv::ui::IDCANCEL) << false << false;
}

void tst_TDHTMLEditForm::theSaveQuestion()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString file = pageFile(dir, QStringLiteral("a.htm"));
    QVERIFY(!file.isEmpty());
    qiv::ui::ScriptedAnswers answers;
    if (answer)
        answers.answer(QStringLiteral("htmlEditor.saveChanges"), answer);
    FakeWebViews views;
    TDHTMLEditForm editor;
    editor.OpenDocument(file);
    // The changed text and the modified mark are set by hand, as if somebody had typed in the
    // page.
    views.editor->document = QStringLiteral("<p>新</p>");
    views.editor->modified = modified;
    editor.show();
    // Closing asks the same question.
    editor.close();
    // The window stays open exactly when the close was cancelled, so visibility is the opposite of
    // goesOn.
    QCOMPARE(editor.isVisible(), !goesOn);
    QCOMPARE(answers.asked().size(), answer ? 1 : 0);
    if (answer) {
        QCOMPARE(answers.asked().first().text, QStringLiteral("文件的内容已经改变\n要保存文件吗？"));
        QCOMPARE(answers.asked().first().caption, QStringLiteral("提示"));
    }
    // The page already has a name, so a Yes saves to that file directly and no save dialog has to
    // be answered.
    QCOMPARE(views.editor->calls.contains(QStringLiteral("save ") + file), saved);
}

void tst_TDHTMLEditForm::saveAsAlwaysAsks()
{
    QTemporaryDir dir;
    const QString file = pageFile(dir, QStringLiteral("a.htm"));
    QVERIFY(!file.isEmpty());
    FakeWebViews views;
    TDHTMLEditForm editor;
    editor.show();
    editor.OpenDocument(file);
    views.editor->document = QStringLiteral("<p>另存</p>");
    // With a known name a plain save goes straight to the file; no dialog handler is waiting at
    // this point.
    editor.action(QStringLiteral("actFileSave"))->trigger();
    QCOMPARE(views.editor->calls.last(), QStringLiteral("save ") + file);
    QString preset;
    saveAs(dir.path(), QStringLiteral("b.htm"), &preset);
    editor.action(QStringLiteral("actFileSaveAs"))->trigger();
    // The dialog offers the current file's name although the handler then types another one.
    QCOMPARE(QFileInfo(preset).fileName(), QStringLiteral("a.htm"));
    QCOMPARE(views.editor->calls.last(), QStringLiteral("save ") + dir.filePath(QStringLiteral("b.htm")));
    // After a successful Save As the new name becomes the page's name, as the title shows.
    QCOMPARE(editor.windowTitle(), QStringLiteral("动态网页编辑 - ") + dir.filePath(QStringLiteral("b.htm")));
}

void tst_TDHTMLEditForm::aFailedSaveForgetsTheName()
{
    QTemporaryDir dir;
    const QString file = pageFile(dir, QStringLiteral("a.htm"));
    QVERIFY(!file.isEmpty());
    qiv::ui::ScriptedAnswers answers;
    // Two questions follow one after the other: Yes to saving, then OK to the message that the
    // save failed.
    answers.answer(QStringLiteral("htmlEditor.saveChanges"), qiv::ui::IDYES);
    answers.answer(QStringLiteral("htmlEditor.saveFailed"), qiv::ui::IDOK);
    FakeWebViews views;
    TDHTMLEditForm editor;
    editor.OpenDocument(file);
    views.editor->modified = true;
    views.editor->failSave = true;
    editor.show();
    editor.close();
    // The close that wanted the save is cancelled, and the name is gone.
    QVERIFY(editor.isVisible());
    QCOMPARE(answers.askedContexts(), (QStringList{"htmlEditor.saveChanges", "htmlEditor.saveFailed"}));
    // The second line of the message is the reason given by the fake view.
    QCOMPARE(answers.asked().last().text, QStringLiteral("保存文件出错\ncannot write"));
    // With the name gone the title falls back to the one of an unnamed page.
    QCOMPARE(editor.fileName(), QString());
    QCOMPARE(editor.windowTitle(), QStringLiteral("动态网页编辑 - 未命名.htm"));
    views.editor->modified = false;
}

void tst_TDHTMLEditForm::statusesRuleTheActions_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    // Read as bits, 3 adds 2 to the 1 of a disabled command, 7 adds 4 to that, and 11 adds 8 to 3
    // instead. A mixed status has the same 2 as an enabled one and still disables the action, so
    // that bit alone does not decide.
    QTest::newRow("disabled") << 1 << false << false;
    QTest::newRow("enabled") << 3 << true << false;
    QTest::newRow("on") << 7 << true << true;
    QTest::newRow("mixed") << 11 << false << false;
}

void tst_TDHTMLEditForm::statusesRuleTheActions()
{
    QFETCH(int, status);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    FakeWebViews views;
    TDHTMLEditForm editor;
    for (int tag = 1; tag <= CommandCount; ++tag) {
        QAction *a = editor.actionOfTag(tag);
        // Tag 9 alone has no action of its own: the image action has its handler.
        QCOMPARE(a == nullptr, tag == 9);
        // The state is stored for tag 9 as well, because the command behind it exists even though
        // the action does not.
        views.editor->states.insert(commandOfTag(tag), status);
    }
    // The form reads the states when this signal arrives, so all of them must be in place first;
    // the checks need a second loop for that reason.
    emit views.editor->displayChanged();
    for (int tag = 1; tag <= CommandCount; ++tag) {
        QAction *a = editor.actionOfTag(tag);
        if (!a)
            continue;
        QVERIFY2(a->isEnabled() == enabled, qPrintable(a->objectName()));
        QVERIFY2(a->isChecked() == checked, qPrintable(a->objectName()));
    }
    QCOMPARE(editor.action(QStringLiteral("actFontBold"))->text(), QStringLiteral("加粗"));
    QCOMPARE(commandOfTag(12), int(IDM_BOLD));
    // The names of 26 and 27 run against their captions; the command follows the caption.
    QCOMPARE(editor.actionOfTag(26)->text(), QStringLiteral("增加缩进量(&O)"));
    QCOMPARE(commandOfTag(26), int(IDM_INDENT));
}

void tst_TDHTMLEditForm::aCommandRunsOnlyWhenAvailable()
{
    FakeWebViews views;
    TDHTMLEditForm editor;
    QAction *bold = editor.action(QStringLiteral("actFontBold"));
    // No signal follows this change, so the action still looks enabled when it is triggered. The
    // command must ask the view again at that moment and hold back.
    views.editor->states.insert(IDM_BOLD, 1);
    bold->trigger();
    QVERIFY(views.editor->calls.isEmpty());
    // A command that reports itself disabled disables its action too, until the control says more.
    QVERIFY(!bold->isEnabled());
    views.editor->states.insert(IDM_BOLD, 3);
    emit views.editor->displayChanged();
    bold->trigger();
    // The logged line ends in a blank because Bold carries no value. A font size call has one
    // there, as in "exec 5045 0 7".
    QCOMPARE(views.editor->calls, QStringList{QStringLiteral("exec 5000 0 ")});
    // A list that is already on must still accept the command, so a status of 7 does not block it.
    views.editor->states.insert(IDM_ORDERLIST, 7);
    emit views.editor->displayChanged();
    QVERIFY(editor.action(QStringLiteral("actNumberList"))->isChecked());
    editor.action(QStringLiteral("actNumberList"))->trigger();
    QCOMPARE(views.editor->calls.last(), QStringLiteral("exec 5030 0 "));
}

void tst_TDHTMLEditForm::theFontSizeAndNameFollowTheSelection()
{
    FakeWebViews views;
    TDHTMLEditForm editor;
    views.editor->formatNames = {QStringLiteral("普通")};
    // The end of a load is what fills the boxes; the font list is checked straight after it.
    views.editor->completeLoad();
    QVERIFY(editor.cbFont->count() > 0);
    // Takes the first family this machine offers, so the test depends on no particular font being
    // installed.
    const QString font = editor.cbFont->itemText(0);
    views.editor->states.insert(IDM_GETFONTNAME, 3);
    views.editor->values.insert(IDM_GETFONTNAME, font);
    views.editor->states.insert(IDM_GETFONTSIZE, 3);
    views.editor->values.insert(IDM_GETFONTSIZE, 5);
    emit views.editor->displayChanged();
    QCOMPARE(editor.cbFont->currentText(), font);
    QCOMPARE(editor.cbFontSize->currentText(), QStringLiteral("5 (18pt)"));
    // The page may name the family as the font system does, with its foundry: the box shows the family.
    views.editor->values.insert(IDM_GETFONTNAME, QString());
    // The empty name in between makes sure that the family shown next comes from the bracketed
    // name and is not left over from before.
    emit views.editor->displayChanged();
    views.editor->values.insert(IDM_GETFONTNAME, font + QStringLiteral(" [UKWN]"));
    emit views.editor->displayChanged();
    QCOMPARE(editor.cbFont->currentText(), font);
    views.editor->states.insert(IDM_GETFONTSIZE, 11);
    emit views.editor->displayChanged();
    // A selection with several sizes clears the choice but keeps the box usable, unlike an action,
    // which a status of 11 disables.
    QCOMPARE(editor.cbFontSize->currentIndex(), -1);
    QVERIFY(editor.cbFontSize->isEnabled());
    views.editor->states.insert(IDM_GETFONTSIZE, 1);
    emit views.editor->displayChanged();
    QVERIFY(!editor.cbFontSize->isEnabled());

    // The larger and smaller size actions move the choice and set it.
    views.editor->states.insert(IDM_GETFONTSIZE, 3);
    // Entry 5 is size 6, since the sizes start at 1. One step up gives 7, a second step finds no
    // larger entry and sends nothing, and one step down returns to 6.
    editor.cbFontSize->setCurrentIndex(5);
    editor.action(QStringLiteral("actLargeFont"))->trigger();
    QCOMPARE(views.editor->calls.last(), QStringLiteral("exec 5045 0 7"));
    const int calls = int(views.editor->calls.size());
    editor.action(QStringLiteral("actLargeFont"))->trigger();
    QCOMPARE(views.editor->calls.size(), calls);
    editor.action(QStringLiteral("actSmallFont"))->trigger();
    QCOMPARE(views.editor->calls.last(), QStringLiteral("exec 5045 0 6"));
}

void tst_TDHTMLEditForm::paragraphMenuIsRebuiltOnEveryLoad()
{
    FakeWebViews views;
    TDHTMLEditForm editor;
    QStringList names;
    for (int i = 0; i < 13; ++i)
        names << QStringLiteral("格式%1").arg(i);
    views.editor->formatNames = names;
    // The page reports the caret's paragraph in the first format.
    views.editor->values.insert(IDM_GETBLOCKFMT, names.first());
    // Loading twice shows that the menu and the style box are rebuilt and not added to: every
    // entry must still appear once.
    for (int load = 0; load < 2; ++load)
        views.editor->completeLoad();
    QStringList menu;
    // Separators have no text of their own, so a dash marks them and their place can be compared
    // as well.
    for (QAction *a : editor.mnuBlockFormats->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Entries after the tenth go in before the two lists, the last first; the lists are set off.
    QCOMPARE(menu, (QStringList{"格式0", "格式1", "格式2", "格式3", "格式4", "格式5", "格式6", "格式7", "格式8", "格式12",
                                "格式11", "-", "编号列表", "项目符号列表"}));
    // The style box takes all 13 names in their order, even though the menu arranges them
    // differently.
    QCOMPARE(editor.cbStyle->count(), 13);
    QCOMPARE(editor.cbStyle->currentIndex(), 0);

    // Position 2 in the menu is still 格式2, as the first nine entries keep their order.
    editor.mnuBlockFormats->actions().at(2)->trigger();
    QCOMPARE(views.editor->calls.last(), QStringLiteral("exec 5043 0 格式2"));
    views.editor->states.insert(IDM_GETBLOCKFMT, 3);
    views.editor->values.insert(IDM_GETBLOCKFMT, QStringLiteral("格式11"));
    emit views.editor->displayChanged();
    QCOMPARE(editor.cbStyle->currentText(), QStringLiteral("格式11"));
    // Positions 0 to 8 hold the first nine formats and 9 holds 格式12, so 格式11 sits at 10.
    QVERIFY(editor.mnuBlockFormats->actions().at(10)->isChecked());
}

void tst_TDHTMLEditForm::theSnippetsArePasted()
{
    FakeWebViews views;
    TDHTMLEditForm editor;
    editor.action(QStringLiteral("actInsertPasswordBox"))->trigger();
    editor.action(QStringLiteral("actLBClearRMargin"))->trigger();
    QCOMPARE(views.editor->calls, (QStringList{"paste <INPUT name=password type=password>", "paste <br clear=\"right\">"}));
    // 16 is the last snippet. A number outside the list, on either side, gives an empty text.
    QCOMPARE(GetHTMLObject(16), QStringLiteral("<HR>"));
    QCOMPARE(GetHTMLObject(17), QString());
    QCOMPARE(GetHTMLObject(-1), QString());
}

void tst_TDHTMLEditForm::insertTableTakesTheDialog()
{
    FakeWebViews views;
    TDHTMLEditForm editor;
    editor.show();
    QAction *insert = editor.action(QStringLiteral("actInsertTable"));
    // With a status of 7 the action must neither open the dialog nor send anything. No dialog
    // handler is waiting here, and no signal is emitted, so the status is read when the action is
    // triggered.
    views.editor->states.insert(IDM_INSERTTABLE, 7);
    insert->trigger();
    QVERIFY(views.editor->calls.isEmpty());
    views.editor->states.insert(IDM_INSERTTABLE, 3);
    // Only the rows and columns are changed, giving 2x4 in the log; the width, alignment, border
    // and spacing there are what the dialog starts with.
    onModal<TTablePropertyForm>([](TTablePropertyForm *dialog) {
        dialog->edtNumRows->setValue(2);
        dialog->edtNumCols->setValue(4);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    insert->trigger();
    QCOMPARE(views.editor->calls,
             QStringList{QStringLiteral("table 2x4 [width=\"75%\" align=\"left\" border=\"1\" cellspacing=\"1\" cellpadding=\"1\" ] []")});
}

void tst_TDHTMLEditForm::autoInThePaletteClearsTheColour()
{
    FakeWebViews views;
    TDHTMLEditForm editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.action(QStringLiteral("actTextColor"))->trigger();
    QVERIFY(editor.PopupColors->isPoppedUp());
    // Both colour buttons share one palette. The button noted here decides which of them, and
    // which command, receives the colour.
    QCOMPARE(editor.PopupColors->button(), editor.btnTextColor);
    editor.Colors->SetActiveIndex(16);
    // Cell 16 is 0x0000FF with red in the lowest byte, while the page wants the HTML order,
    // #FF0000.
    QCOMPARE(views.editor->calls.last(), QStringLiteral("exec 5046 0 #FF0000"));
    QCOMPARE(editor.btnTextColor->Color(), 0x0000FF);
    editor.Colors->SetActiveIndex(-1);
    // Auto sends an empty value in place of a colour, and the button then holds a number above the
    // range of 24 bit colours.
    QCOMPARE(views.editor->calls.last(), QStringLiteral("exec 5046 0 "));
    QCOMPARE(editor.btnTextColor->Color(), 0x1FFFFFFF);
    editor.ColorsClick();
    QVERIFY(!editor.PopupColors->isPoppedUp());

    // The background button's arrow opens the palette for the background.
    QTest::mouseClick(editor.btnBGColor, Qt::LeftButton, {}, editor.btnBGColor->arrowRect().center());
    QVERIFY(editor.PopupColors->isPoppedUp());
    editor.Colors->SetActiveIndex(27);
    // The same palette now sends 5042 for the background, where the text colour sent 5046.
    QCOMPARE(views.editor->calls.last(), QStringLiteral("exec 5042 0 #00FF00"));
    editor.ColorsClick();
}

namespace {

// The dark pixels of a button's face, left of its arrow and above its colour bar: the caption.
int captionPixels(const QImage &image, int arrowWidth)
{
    int dark = 0;
    // The lowest five rows are left out because the colour bar lies there. Pure red has a grey
    // value of 87, below the limit of 110, so the red bar would be counted as caption.
    for (int y = 0; y < image.height() - 5; ++y)
        for (int x = 0; x < image.width() - arrowWidth; ++x)
            if (qGray(image.pixel(x, y)) < 110)
                ++dark;
    return dark;
}

} // namespace

void tst_TDHTMLEditForm::theColourButtonsKeepTheirFaceUnderTheMouse_data()
{
    QTest::addColumn<bool>("background");
    QTest::addColumn<QString>("mouse");
    // Two buttons and three mouse positions give six rows.
    for (const bool background : {false, true}) {
        const char *button = background ? "background colour, " : "text colour, ";
        QTest::addRow("%sover the face", button) << background << "face";
        QTest::addRow("%sover the arrow", button) << background << "arrow";
        QTest::addRow("%spressed on the face", button) << background << "pressed";
    }
}

void tst_TDHTMLEditForm::theColourButtonsKeepTheirFaceUnderTheMouse()
{
    QFETCH(bool, background);
    QFETCH(QString, mouse);
    FakeWebViews views;
    TDHTMLEditForm editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    TColorToolButton *button = background ? editor.btnBGColor : editor.btnTextColor;
    // Red is a colour the last check can find in the bar with certainty.
    button->SetColor(0x0000FF);
    const int arrowWidth = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    const QPoint away = button->rect().bottomRight() + QPoint(40, 40);
    // The pointer may still be over the button from an earlier row, so it is moved away before the
    // resting picture is taken.
    QTest::mouseMove(button, away);
    const QImage resting = button->grab().toImage();
    const int caption = captionPixels(resting, arrowWidth);
    // With hardly any caption pixels at rest, the comparison in per cent below would prove
    // nothing.
    QVERIFY2(caption > 20, "the button at rest shows its caption");

    // A quarter of the width lies on the face, well left of the arrow.
    const QPoint face(button->width() / 4, button->height() / 2);
    QTest::mouseMove(button, mouse == QLatin1String("arrow") ? button->arrowRect().center() : face);
    // The move is delivered through events, so the test waits until the button knows about the
    // mouse before it takes the second picture.
    QTRY_VERIFY(button->underMouse());
    if (mouse == QLatin1String("pressed"))
        QTest::mousePress(button, Qt::LeftButton, {}, face);
    // Taken while the button is still held down in the pressed case; the release comes after it.
    const QImage touched = button->grab().toImage();
    if (mouse == QLatin1String("pressed")) {
        QVERIFY(button->isDown());
        // Let go away from the button: no click, no palette.
        QTest::mouseMove(button, away);
        QTest::mouseRelease(button, Qt::LeftButton, {}, away);
    }
    QVERIFY(!editor.PopupColors->isPoppedUp());
    // The same caption as at rest; the panel under the mouse only lightens the ground around it.
    const int shown = captionPixels(touched, arrowWidth);
    // Allows a fifth either way: 100 dark pixels at rest accept 80 to 120. A face that vanished or
    // was painted over falls outside.
    QVERIFY2(shown >= caption * 8 / 10 && shown <= caption * 12 / 10,
             qPrintable(QStringLiteral("%1 caption pixels at rest, %2 under the mouse").arg(caption).arg(shown)));
    // Three rows above the lower edge is inside the colour bar, which must keep its colour under
    // the mouse.
    QCOMPARE(touched.pixelColor(10, touched.height() - 3), QColor(Qt::red));
}

void tst_TDHTMLEditForm::theToolBarSwitchesHideTheirBars()
{
    FakeWebViews views;
    TDHTMLEditForm editor;
    // A bar counts as visible only while its window is shown, so without this the checks after
    // switching back on would fail.
    editor.show();
    const struct
    {
        const char *action;
        QToolBar *bar;
    } switches[] = {{"actViewStandard", editor.tbFile}, {"actViewFormat", editor.tbFormat}, {"actViewTools", editor.tbTools}, {"actViewTable", editor.tbTable}};
    for (const auto &s : switches) {
        QAction *a = editor.action(QLatin1String(s.action));
        // The switches start out checked, so the first trigger hides the bar and the second brings
        // it back.
        QVERIFY(a->isChecked());
        a->trigger();
        QVERIFY(!a->isChecked());
        QVERIFY(!s.bar->isVisible());
        a->trigger();
        QVERIFY(s.bar->isVisible());
    }
}

void tst_TDHTMLEditForm::newEndsBrowsing_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("newPage");
    QTest::newRow("unchanged page") << false << 0 << true;
    QTest::newRow("changed page, not saved") << true << int(qiv::ui::IDNO) << true;
    QTest::newRow("changed page, cancelled") << true << int(qiv::ui::IDCANCEL) << false;
}

void tst_TDHTMLEditForm::newEndsBrowsing()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, newPage);
    qiv::ui::ScriptedAnswers answers;
    FakeWebViews views;
    TDHTMLEditForm editor;
    // An empty name starts a new page and logs one "new", which is why the counts below are 2
    // after another new page and 1 after a cancelled one.
    editor.OpenDocument(QString());
    QAction *browse = editor.action(QStringLiteral("actBrowse"));
    browse->trigger();
    QVERIFY(views.editor->browseMode());
    QVERIFY(browse->isChecked());
    views.editor->modified = modified;
    if (answer)
        answers.answer(QStringLiteral("htmlEditor.saveChanges"), answer);
    editor.action(QStringLiteral("actFileNew"))->trigger();
    QCOMPARE(answers.asked().size(), answer ? 1 : 0);
    // A new page opens for writing; a cancelled one leaves the page browsed as it was.
    QCOMPARE(views.editor->calls.count(QStringLiteral("new")), newPage ? 2 : 1);
    // The view and the switch are checked separately, since the switch could otherwise show a mode
    // the view has left.
    QCOMPARE(views.editor->browseMode(), !newPage);
    QCOMPARE(browse->isChecked(), !newPage);
    if (!newPage)
        return;
    // Browsing the new page and leaving it again asks nothing: nothing has been written.
    browse->trigger();
    browse->trigger();
    QVERIFY(!views.editor->browseMode());
    QVERIFY(!browse->isChecked());
    // In the row that answered No the earlier question remains the only one: the changes dropped
    // with the old page must not be asked about again.
    QCOMPARE(answers.asked().size(), answer ? 1 : 0);
}

QTEST_MAIN(tst_TDHTMLEditForm)
#include "tst_TDHTMLEditForm.moc"

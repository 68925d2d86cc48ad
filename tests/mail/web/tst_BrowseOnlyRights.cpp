/*
 * Runs each row of a rights table against a dialog opened from a node and compares what the person
 * managed to do with what the row allows. A web row puts a page file into a browser form, clicks
 * its edit button and takes one named road inside the modal HTML editor, with a fake web view
 * recording what reaches it. A table row asks for a missing report file and tries to change files
 * through the file dialog. The rights travel through the global appUser() and, for the table,
 * through the cell, so both have to be set before a dialog opens. Rows that allow nothing also
 * compare the files on disk byte for byte.
 */
#include "mail/web/TDHTMLEditForm.h"
#include "mail/web/TfrmWebBrowser.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/mail/web/FakeWebViews_helper.h"
#include "tests/ui/FileDialogProbe_helper.h"

#include "core/GlobalState.h"
#include "core/NodeCellRun.h"
#include "core/ReportFileDialog.h"
#include "core/TTableCell.h"
#include "core/TUserDefinedCell.h"

#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <memory>

using qiv::test::FakeWebViews;
using qiv::test::FileDialogReach;
using qiv::test::onModal;
using qiv::test::tryToChangeFiles;

namespace {

constexpr int kNode = 6;
const QByteArray kPage = "<p>原来的页面</p>";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the person did what the road asks of the HTML editor the web node's 编辑 opened.
bool takeRoadInEditor(const QString &road, TDHTMLEditForm *editor, FakeWebViews &views, const QString &page,
                      const QString &otherFile)
{
    // Clicks the button on the bar instead of triggering the action, so a disabled action swallows
    // the click as it would for a person. The roads therefore judge by the effect left in the fake
    // view or on disk.
    const auto click = [editor](QToolBar *bar, const char *name) {
        QAction *a = editor->action(QLatin1String(name));
        QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
        return a->isEnabled();
    };
    if (road == u"保存") {
        // The new text differs from kPage, so a save that gets through shows as changed bytes in
        // the page file.
        views.editor->document = QStringLiteral("<p>改过的页面</p>");
        views.editor->modified = true;
        click(editor->tbFile, "actFileSave");
        return readFile(page) != kPage;
    }
    // Save As is judged by its enabled state alone, so no file dialog has to be answered on this
    // road.
    if (road == u"另存为")
        return editor->action(QStringLiteral("actFileSaveAs"))->isEnabled();
    if (road == u"新建") {
        click(editor->tbFile, "actFileNew");
        return views.editor->calls.contains(QStringLiteral("new"));
    }
    if (road == u"加粗") {
        click(editor->tbFormat, "actFontBold");
        return views.editor->modified;
    }
    // Both halves are needed: the view must be out of browse mode, and the switch that leads in
    // and out of it must be usable.
    if (road == u"离开浏览")
        return !views.editor->browse && editor->action(QStringLiteral("actBrowse"))->isEnabled();
    if (road == u"打开 → 删除") {
        FileDialogReach reach;
        // The handler is set up before the click because the dialog runs inside that click.
        // Rejecting it afterwards opens no file and lets the click return.
        onModal<QFileDialog>([&](QFileDialog *dialog) {
            reach = tryToChangeFiles(dialog, otherFile);
            dialog->reject();
        });
        click(editor->tbFile, "actFileOpen");
        // An offered button counts as a way to change files even if nothing was deleted with it.
        return reach.deleteOffered || reach.renameOffered || reach.newFolderOffered || reach.deleted;
    }
    // A misspelt road has to fail loudly: a plain false would look like a refusal and satisfy the
    // rows that expect one.
    QTest::qFail(qPrintable(QStringLiteral("no road ") + road), __FILE__, __LINE__);
    return false;
}

} // namespace

// What a person may change through the dialogs of a node, by his rights on it: one who may only
// browse a node changes no file through them, and a dialog that only picks a file to read changes
// none for anybody.
class tst_BrowseOnlyRights : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void aPersonChangesWhatHisRightsAllow_data();
    void aPersonChangesWhatHisRightsAllow();

private:
    qiv::ui::ScriptedAnswers m_answers;
};

void tst_BrowseOnlyRights::initTestCase()
{
    qiv::web::registerWebForms();
    // A road such as 加粗 leaves the page modified, so closing the editor asks about saving.
    // Answering No lets it close without writing the page file.
    m_answers.answer(QStringLiteral("htmlEditor.saveChanges"), qiv::ui::IDNO);
}

void tst_BrowseOnlyRights::cleanup()
{
    // appUser() is shared by the whole program, so the rights of one row are wiped before the next
    // row begins.
    appUser().IsAdmin = false;
    appUser().BrowseOnlyNodes.clear();
}

void tst_BrowseOnlyRights::aPersonChangesWhatHisRightsAllow_data()
{
    QTest::addColumn<QString>("nodeKind");
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("browseOnly");
    QTest::addColumn<bool>("allowed");
    const QStringList editorRoads = {QStringLiteral("保存"), QStringLiteral("另存为"), QStringLiteral("新建"),
                                     QStringLiteral("加粗"), QStringLiteral("离开浏览")};
    // Five roads with two kinds of rights give ten rows; the loop below adds four more, in which
    // the expected result is false for both kinds.
    for (const QString &road : editorRoads) {
        QTest::addRow("网页节点 编辑 → %s，全部权限", qPrintable(road)) << QStringLiteral("web") << road << false << true;
        QTest::addRow("网页节点 编辑 → %s，只能浏览", qPrintable(road)) << QStringLiteral("web") << road << true << false;
    }
    // Choosing a file to read changes no file, whoever chooses.
    for (const bool browseOnly : {false, true}) {
        const char *rights = browseOnly ? "只能浏览" : "全部权限";
        QTest::addRow("网页节点 编辑 → 打开 → 删除，%s", rights) << QStringLiteral("web") << QStringLiteral("打开 → 删除") << browseOnly << false;
        // For a table row the road is just a label; nodeKind picks the branch that runs.
        QTest::addRow("表格节点 打印 → 请选择报表文件 → 删除，%s", rights)
            << QStringLiteral("table") << QStringLiteral("打印 → 删除") << browseOnly << false;
    }
}

void tst_BrowseOnlyRights::aPersonChangesWhatHisRightsAllow()
{
    QFETCH(QString, nodeKind);
    QFETCH(QString, road);
    QFETCH(bool, browseOnly);
    QFETCH(bool, allowed);
    appUser().IsAdmin = false;
    // The list holds node numbers as text, here "6", and has to name the same node that is handed
    // to prepareCellRun below.
    appUser().BrowseOnlyNodes = browseOnly ? QStringList{QString::number(kNode)} : QStringList();
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("首页.htm"));
    const QString report = dir.filePath(QStringLiteral("月报.qrp"));
    QVERIFY(writeFile(page, kPage));
    QVERIFY(writeFile(report, "报表"));
    FakeWebViews views;
    bool done = false;
    if (nodeKind == QLatin1String("web")) {
        auto cell = std::make_unique<TUserDefinedCell>();
        cell->SetCELLTYPE(ct_Web);
        cell->SetTEMPLATE(TfrmWebBrowser::templateName());
        cell->URLLIST = QStringList{page};
        // The cell gets its node number and caption here, before the form is built on it.
        QVERIFY(qiv::core::prepareCellRun(*cell, kNode, QStringLiteral("公司网站"), false, QString(), nullptr,
                                          QStringLiteral("test.noRunForm")));
        // The form works on a plain pointer to the cell. The cell is declared first and so
        // outlives the form.
        TfrmWebBrowser form(nullptr, cell.get());
        form.show();
        form.CombAddr->setEditText(page);
        // Runs while the click on sbEdit is still inside the modal editor. Closing the editor at
        // the end is what lets that click return.
        onModal<TDHTMLEditForm>([&](TDHTMLEditForm *editor) {
            done = takeRoadInEditor(road, editor, views, page, report);
            editor->close();
        });
        QTest::mouseClick(form.sbEdit, Qt::LeftButton);
    } else {
        // The print buttons of a node whose report file is missing ask for one in the report folder.
        appPaths().ReportPath = dir.path() + QLatin1Char('/');
        TTableCell cell;
        // No file of this name is created in the folder, so the call below finds nothing to read
        // and has to ask.
        cell.SetREPORTFILE(dir.filePath(QStringLiteral("没有的报表.qrp")));
        cell.setReadOnlyRun(browseOnly);
        FileDialogReach reach;
        onModal<QFileDialog>([&](QFileDialog *dialog) {
            reach = tryToChangeFiles(dialog, report);
            dialog->reject();
        });
        // A rejected dialog yields no report file, so the function must answer false whatever the
        // rights are.
        QVERIFY(!qiv::core::askForMissingReportFile(nullptr, cell));
        done = reach.deleteOffered || reach.renameOffered || reach.newFolderOffered || reach.deleted;
    }
    QCOMPARE(done, allowed);
    // A refusal has to hold on disk too: neither the page nor the report may have changed by a
    // single byte.
    if (!allowed) {
        QCOMPARE(readFile(page), kPage);
        QCOMPARE(readFile(report), QByteArray("报表"));
    }
}

QTEST_MAIN(tst_BrowseOnlyRights)
#include "tst_BrowseOnlyRights.moc"

// The first application of the README, built in the program's own windows from an empty database:
// the table, the entry node with its records, form, script and report, a query node with its chart,
// a web node on a local page, a spreadsheet template, a group and a person. Then the program ends and
// starts again on the same folder, and every one of them is there and opens.
//
// The web node's page is drawn by Qt WebEngine, which needs a real window system: the test runs on
// the X display the test command starts (QIV_TEST_DISPLAY) and fails without one.

#include "app/Startup.h"
#include "design-tools/ChartModule.h"
#include "tests/app/ProgramRun_helper.h"
#include "tests/designer/editors/FileDialog_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/design-tools/FieldGrid_helper.h"
#include "tests/designer/MouseDrag_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/sheet/SheetFixture_helper.h"
#include "tests/shell/MainWindow_helper.h"


#include "mail/web/TfrmWebBrowser.h"
#include "mail/web/BrowserView.h"
#include "mail/web/WebViewFactory.h"

#include "design-tools/TCellDesignDlg.h"
#include "charts/TDBChart.h"
#include "charts/TfmChartDlg.h"
#include "design-tools/sql/SqlDesignState.h"
#include "design-tools/sql/SqlTreeWidget.h"
#include "design-tools/sql/TQueryDesignForm.h"
#include "shell/dialogs/TQueryResultDlg.h"
#include "core/TfrmInput.h"
#include "design-tools/report/ReportDesigner.h"
#include "design-tools/report/TReportDlgForm.h"
#include "design-tools/schema/TDBManageFrm.h"
#include "design-tools/sheet/TExceltemplate.h"
#include "designer/inspector/InspectorFactory.h"
#include "designer/inspector/TDsnInspector.h"
#include "designer/inspector/TInspectorFm.h"
#include "designer/palette/ComponentPalette.h"
#include "designer/stage/FormDesignMode.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnPanel.h"
#include "designer/stage/TDsnStage.h"
#include "scripting/editor/TEventDesignForm.h"
#include "shell/entryform/TCellDataForm.h"
#include "shell/mainwin/TfmMain.h"
#include "users/TUserDialog.h"

#include "controls/grid/TQivDBGrid.h"
#include "core/TAdvDBItem.h"
#include "core/TAdvDBNode.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TCustomAdvDBListView.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/os/TRegistry.h"
#include "design-tools/report/ReportPreview.h"
#include "platform/report/PreparedReport.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "platform/widgets/std/TStdCtrls.h"

#include <Qsci/qsciscintilla.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <cstdio>
#include <functional>
#include <memory>

using qiv::app::Startup;
using qiv::test::itemCentre;
using qiv::test::onModal;
using qiv::test::shownListView;
using qiv::test::toolButton;
using qiv::test::visibleEditor;
using qiv::ui::ScriptedAnswers;

// A step that failed ends the test at once, whatever helper it failed in.
#define STEP(call)                                                                                                     \
    do {                                                                                                               \
        call;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

namespace {

// Written into the page by init and compared with the view's title in pageIsShown, so the two
// cannot drift apart. The web node's caption is the same text but is spelled out separately.
const QString kPageTitle = QStringLiteral("公司主页");

// The first child with this text in column 0, or null. A null parent counts as having no children,
// so a lookup that failed before can be passed straight in.
QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// Top-level items have no parent item to ask, so they are searched through the tree itself. Null
// when nothing matches; the caller checks.
QTreeWidgetItem *topNamed(QTreeWidget *tree, const QString &text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    return nullptr;
}

// Clicks where the item is really drawn. Its ancestors are expanded first, because an item under a
// collapsed parent has an empty rectangle and the click would miss it.
void clickTreeItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->scrollToItem(item);
    // The rectangle is in viewport coordinates and moves with scrolling, so it is read after
    // scrollToItem, and the click goes to the viewport rather than to the tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Unlike clickTreeItem this does not expand ancestors: the item must already be showing, as the
// inspector's event row is.
void doubleClickTreeItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Clicks the tab itself instead of setting the current index, so the page changes the way it does
// for a user.
void clickTab(QTabWidget *book, int index)
{
    QTabBar *bar = book->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Types the text key by key; Chinese arrives as an input method commits it.
void typeText(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit, one QChar at a time, so the text has to stay within the Basic
    // Multilingual Plane; a character made of a surrogate pair would be sent as two halves.
    for (QChar c : text) {
        // ASCII becomes real key presses. A path ending in "主页.htm" therefore sends its folder
        // part as keys, 主 and 页 as two commits, and ".htm" as keys again.
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            qiv::test::imeType(widget, QString(c));
    }
}

// Selecting everything first makes the first typed character replace the old content. With an
// empty text nothing is typed and the old content stays.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
}

// Moves to the entry with arrow keys, so the combo reports a user's choice; setCurrentIndex would
// not emit activated.
void chooseInCombo(QComboBox *combo, const QString &text)
{
    const int target = combo->findText(text);
    // findText gives -1 for a text that is not in the list, and the loop below could never reach
    // that index. The check leaves this helper alone; the caller carries on, and STEP ends the
    // test afterwards.
    QVERIFY2(target >= 0, qPrintable(text));
    combo->setFocus();
    // One key press moves one entry. From no selection, index -1, to entry 1 it takes two presses
    // of Down: -1, 0, 1. An index past the target goes back with Up.
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// Reads the prepared pages behind the preview, page by page and item by item, so the check does
// not depend on how the preview paints them.
QStringList previewTexts(TReportDlgForm *form)
{
    QStringList texts;
    for (const qiv::report::PreparedPage &page : form->frPreview1()->report().pages)
        for (const qiv::report::PreparedItem &item : page.items)
            texts << item.text;
    return texts;
}

// First column of the first row as text, read over the "check" connection. A statement that fails
// or finds no row gives a null string, which then fails the caller's comparison. It works only
// while that connection is open, which is during the first run.
QString scalar(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("check")));
    if (!q.exec(sql) || !q.next())
        return QString();
    return q.value(0).toString();
}

} // namespace

// One test slot drives the whole road; the methods below are its steps and not slots, so QTest
// does not run them by themselves. They share the node ids and the temporary folder, and later
// steps rely on what earlier ones made.
class tst_FirstApplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theFirstApplicationOutlivesARestart();

private:
    // Both Startup objects are given this same path, which is what ties the second start to the
    // folder the first one filled.
    QString exe() const { return m_dir->filePath(QStringLiteral("qiv")); }

    // The road, a step each, in the README's order.
    void makeTable(TfmMain &w);
    void makeFolder(TfmMain &w);
    // The new node's id comes back through the last parameter, since the return value is void so
    // that QVERIFY can leave the method.
    void makeNode(TfmMain &w, const QString &kind, const QString &caption, int &id);
    void configure(TfmMain &w, int id);
    void run(TfmMain &w, int id);
    void giveTheEntryNodeItsTable(TfmMain &w);
    void enterRecords(TfmMain &w);
    void designTheFormAndScriptItsButton(TfmMain &w);
    void designTheQueryAndItsChart(TfmMain &w);
    void designTheEntryNodesReport(TfmMain &w);
    void pointTheWebNodeAtAPage(TfmMain &w);
    void importATemplate(TfmMain &w);
    void makeAGroupAndAPerson(TfmMain &w);

    // After the restart: each is there and opens.
    void recordsAndScriptAreThere(TfmMain &w);
    void queryRowsAndChartAreThere(TfmMain &w);
    void reportIsThere(TfmMain &w);
    void pageIsShown(TfmMain &w);
    void templateIsThere(TfmMain &w);
    void groupAndPersonAreThere(TfmMain &w);

    // Holds the program's folder through both starts. QTemporaryDir removes the folder when it is
    // destroyed, so it must not be replaced between the two runs.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Every question the program asks is answered here; one the road does not expect ends the test
    // program with the question, rather than waiting for a click that never comes.
    std::unique_ptr<ScriptedAnswers> m_answers;
    // Full paths of the two files init writes: the page is typed in as the web node's address, the
    // workbook answers the template manager's file dialog.
    QString m_page;
    QString m_template;
    // Node ids, -1 until the node is made. They are kept across the restart, so the second half
    // looks for the very nodes the first half created and not for nodes with like captions.
    int m_folder = -1;
    int m_entry = -1;
    int m_query = -1;
    int m_web = -1;
};

void tst_FirstApplication::initTestCase()
{
    // Sends QStandardPaths to test locations, so the run stays out of the user's own folders. It
    // comes before the program's services are installed, so that they already see the test
    // locations.
    QStandardPaths::setTestModeEnabled(true);
    qiv::app::installProgramServices();
}

void tst_FirstApplication::init()
{
    // The folder comes first, since everything else in init is written into it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_answers = std::make_unique<ScriptedAnswers>();
    qiv::test::prepareProgramFolder(*m_dir);
    // The report is later saved as 报表/客户.qrp, so its folder has to exist by then.
    QDir().mkpath(m_dir->filePath(QStringLiteral("报表")));
    // What the user has at hand: a page of the company's and a workbook to use as a template.
    m_page = m_dir->filePath(QStringLiteral("主页.htm"));
    QFile page(m_page);
    QVERIFY(page.open(QIODevice::WriteOnly));
    // The charset in the page's header matches the UTF-8 it is written in; otherwise the Chinese
    // title would be read wrongly and the comparison in pageIsShown would fail.
    page.write(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                              "<body><p>欢迎</p></body></html>")
                   .arg(kPageTitle)
                   .toUtf8());
    // Closing flushes the buffered text to disk before the program opens the file.
    page.close();
    m_template = m_dir->filePath(QStringLiteral("客户清单.xlsx"));
    QFile workbook(m_template);
    QVERIFY(workbook.open(QIODevice::WriteOnly));
    // One sheet named 客户 with a single cell, 名称, is enough here: the test checks that the workbook
    // is imported and listed, not what is in it.
    workbook.write(qiv::test::makeWorkbook({qiv::test::FixtureSheet{QStringLiteral("客户"), {{QStringLiteral("名称")}}}}));
    workbook.close();
}

void tst_FirstApplication::cleanup()
{
    // The scripted answers are dropped only after this call, so they are still in place while the
    // program's state is taken down.
    qiv::test::endProgramState();
    m_answers.reset();
    // The test removes this connection itself between the two runs. This one is for a step that
    // failed during the first run, where STEP returns before getting that far; for a name already
    // removed it does nothing.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    TRegistry::setStoreFolder(QString());
}

// "数据库管理": "新建表" names the table in the tree, the navigator's "+" and "✓" add its columns,
// "保存表" creates it.
void tst_FirstApplication::makeTable(TfmMain &w)
{
    // The pattern used by the steps here: a handler is registered for the dialog, the click that
    // opens it follows, and a flag shows that the handler ran to where the flag is set. A QVERIFY
    // inside the lambda returns from the lambda alone, so a failure on the way leaves the flag
    // false.
    bool made = false;
    onModal<TDBManageFrm>([&](TDBManageFrm *form) {
        QTreeWidget *tree = form->TreeView1;
        QTreeWidgetItem *tables = topNamed(tree, QStringLiteral("表"));
        QVERIFY(tables);
        clickTreeItem(tree, tables);
        // An action has no area to click; widgetForAction gives the tool button that stands for it
        // in the bar.
        QTest::mouseClick(form->ToolBar1->widgetForAction(form->Spd_NewTable), Qt::LeftButton);
        // The database starts without user tables, so the new one is expected as the first child.
        QTreeWidgetItem *node = tables->child(0);
        QVERIFY(node);
        QLineEdit *label = nullptr;
        // The tree edits a name in a line edit placed on its viewport. Hidden editors are passed
        // over, because a finished one can remain a child until Qt deletes it.
        for (QLineEdit *editor : tree->viewport()->findChildren<QLineEdit *>())
            if (editor->isVisible())
                label = editor;
        QVERIFY(label);
        label->selectAll();
        typeText(label, QStringLiteral("客户"));
        QTest::keyClick(label, Qt::Key_Return);
        // Qt's item delegate commits the text after the Return key has been handled, through the
        // event loop, so the new name is waited for rather than read at once.
        QTRY_COMPARE(node->text(0), QStringLiteral("客户"));
        // Insert opens a new row, the editors fill it and Post stores it; the fields have to be
        // typed between the two. The type goes into the combo's own line edit, as free text.
        const auto addColumn = [&](const QString &name, const QString &type, const QString &length) {
            QTest::mouseClick(form->DBNavigator1->button(TDBNavigator::nbInsert), Qt::LeftButton);
            typeInto(form->DBFieName, name);
            form->DBFieType->setFocus();
            typeText(form->DBFieType->lineEdit(), type);
            // An empty length leaves the length editor untouched, as for 数量, whose type is given
            // without one.
            if (!length.isEmpty())
                typeInto(form->DBLong, length);
            QTest::mouseClick(form->DBNavigator1->button(TDBNavigator::nbPost), Qt::LeftButton);
        };
        addColumn(QStringLiteral("名称"), QStringLiteral("文本"), QStringLiteral("20"));
        addColumn(QStringLiteral("数量"), QStringLiteral("长整型"), QString());
        // Adding columns goes through other controls, so the table's node is made current again
        // before saving.
        tree->setCurrentItem(node);
        QTest::mouseClick(form->ToolBar1->widgetForAction(form->Spd_SaveTab), Qt::LeftButton);
        made = true;
        form->close();
    });
    QTest::mouseClick(w.SeSkinSpeedButton28, Qt::LeftButton);
    QVERIFY(made);
    // Reads the structure from the database file, not from the dialog. It counts just the two
    // named columns, so a further column such as an id does not change the expected 2.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('客户') WHERE name IN ('名称', '数量')")),
             QStringLiteral("2"));
}

// "新建节点" makes a folder, which the list then shows.
void tst_FirstApplication::makeFolder(TfmMain &w)
{
    m_folder = qiv::test::makeOpenFolder(w, QStringLiteral("客户管理"));
    QVERIFY(m_folder > 0);
    // The nodes that follow are created in the folder the list shows, so the list has to stand in
    // the new folder before makeNode is called.
    QCOMPARE(w.AdvDBListView1->RootID(), m_folder);
}

// The list's right-button "新建" → a kind; the caption is typed at once.
void tst_FirstApplication::makeNode(TfmMain &w, const QString &kind, const QString &caption, int &id)
{
    // The menu's action is found by its text and triggered directly, without opening the popup. A
    // kind that is not in the menu leaves the pointer null and is reported by name.
    QAction *make = nullptr;
    for (QAction *a : w.NewMenu->actions())
        if (a->text() == kind)
            make = a;
    QVERIFY2(make, qPrintable(kind));
    make->trigger();
    // The new node is the list's active item at this point. Its id is taken now, before typing,
    // and identifies it from here on.
    id = w.AdvDBListView1->ActiveID();
    QVERIFY2(w.AdvDBListView1->FindItem(id), qPrintable(QStringLiteral("root %1 id %2").arg(w.AdvDBListView1->RootID()).arg(id)));
    // The caption editor may open only after the event loop has run, so the test waits for it and
    // then fetches the editor it found.
    QTRY_VERIFY2(visibleEditor(shownListView(w)), "the new node's caption is open for typing");
    QLineEdit *editor = visibleEditor(shownListView(w));
    editor->selectAll();
    qiv::test::imeType(editor, caption);
    QTest::keyClick(editor, Qt::Key_Return);
    // The caption is compared only after the editor has gone, when the typed text has been handed
    // over.
    QTRY_VERIFY(!visibleEditor(shownListView(w)));
    QCOMPARE(w.AdvDBListView1->FindItem(id)->Caption(), caption);
}

// Opens the properties of a node shown in the list. The caller registers its handler first,
// because the dialog is open and finished before the trigger returns.
void tst_FirstApplication::configure(TfmMain &w, int id)
{
    QTest::mouseClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, id));
    // The menu command works on the active node, so a click that missed is caught here instead of
    // configuring some other node.
    QCOMPARE(w.AdvDBListView1->ActiveID(), id);
    w.CustomItem23->trigger();
}

// Opens the node as a user does. As with configure, the node has to be in the list on show and the
// handler for its window registered beforehand.
void tst_FirstApplication::run(TfmMain &w, int id)
{
    QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, id));
}

// "配置属性" → "设置数据属性": the table chosen in the chooser, every field kept.
void tst_FirstApplication::giveTheEntryNodeItsTable(TfmMain &w)
{
    bool designed = false;
    onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
        qiv::test::browseForTable(dialog, QStringLiteral("客户"));
        QCOMPARE(dialog->TableName->text(), QStringLiteral("客户"));
        // Set once the chosen table's name is seen in the dialog and before OK, so a wrong choice
        // leaves the flag false and fails the step.
        designed = true;
        QTest::mouseClick(dialog->OK, Qt::LeftButton);
    });
    configure(w, m_entry);
    QVERIFY(designed);
}

// A double-click opens the form; "+" and "✓" enter two records with Chinese names.
void tst_FirstApplication::enterRecords(TfmMain &w)
{
    bool entered = false;
    onModal<TCellDataForm>([&](TCellDataForm *form) {
        // Insert has to come before the typing and Post after it. The editors are looked up afresh
        // for every record instead of being kept from the one before.
        const auto enter = [&](const QString &id, const QString &name, const QString &count) {
            form->action(TNodeForm::Insert)->trigger();
            // The id is typed only if the form offers an editor for it; makeTable asked for 名称 and
            // 数量 alone, so the step does not insist on one.
            if (TDBEdit *idEdit = qiv::test::fieldEditor(form, QStringLiteral("id"))) {
                idEdit->setFocus();
                QTest::keyClicks(idEdit, id);
            }
            TDBEdit *nameEdit = qiv::test::fieldEditor(form, QStringLiteral("名称"));
            TDBEdit *countEdit = qiv::test::fieldEditor(form, QStringLiteral("数量"));
            // This returns from enter only, so the lines after the call still run; STEP sees the
            // failure once the step is over.
            QVERIFY(nameEdit && countEdit);
            nameEdit->setFocus();
            qiv::test::imeType(nameEdit, name);
            countEdit->setFocus();
            QTest::keyClicks(countEdit, count);
            form->action(TNodeForm::Post)->trigger();
        };
        enter(QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("10"));
        enter(QStringLiteral("2"), QStringLiteral("李四"), QStringLiteral("20"));
        entered = true;
        form->close();
    });
    run(w, m_entry);
    QVERIFY(entered);
    // The inner ORDER BY puts count 10 before count 20, and each name is glued to its count with
    // no separator. The rows are read over a second connection, which shows that Post really
    // committed them.
    QCOMPARE(scalar(QStringLiteral("SELECT group_concat(名称 || 数量, ',') FROM (SELECT * FROM 客户 ORDER BY 数量)")),
             QStringLiteral("张三10,李四20"));
}

// "设计": a button from the palette; the inspector's "事件" page, a double-click on OnClick links
// the click and opens the event editor at "Button1.OnClick", where the script is typed and
// compiled (Ctrl+F9); "结束", and the form's closing stores the layout.
void tst_FirstApplication::designTheFormAndScriptItsButton(TfmMain &w)
{
    bool designed = false;
    QString compiled;
    onModal<TCellDataForm>([&](TCellDataForm *form) {
        // Makes sure the drag below stays on the stage: it ends at 577, 333, inside 800 by 500.
        form->DsnStage1->setMinimumSize(800, 500);
        QToolButton *design = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(form->designMode());
        // The inspector, palette and controller are asked for after design mode is confirmed,
        // since they serve the form while it is being designed.
        auto *inspector = qobject_cast<TDsnInspector *>(qiv::designer::formInspectorOf(form));
        QVERIFY(inspector && inspector->window());
        TInspectorFm *window = inspector->window();
        ComponentPalette *palette = qiv::designer::formPalette(form);
        QVERIFY(palette);
        // The roll button brings out the palette; its component buttons can be clicked only while
        // it is visible.
        QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("rollButton")), Qt::LeftButton);
        QVERIFY(palette->isVisible());
        QTest::mouseClick(palette->buttonFor(QStringLiteral("Dpst_TButton")), Qt::LeftButton);
        // With the button component picked, the drag on the stage gives the new control its place
        // and size, from 480, 300 across 97 and down 33 pixels.
        qiv::test::drag(form->DsnStage1, QPoint(480, 300), QPoint(577, 333));
        TDsnDpRegister *controller = qiv::designer::formController(form);
        // value(0) gives null for an empty selection, so a drag that made nothing ends in the
        // QVERIFY below rather than in a crash.
        auto *button = qobject_cast<TButton *>(controller->selectedControls().value(0));
        QVERIFY(button);
        // The name matters later: the event is listed as Button1.OnClick, and after the restart
        // recordsAndScriptAreThere finds the button by it.
        QCOMPARE(button->objectName(), QStringLiteral("Button1"));
        QCOMPARE(window->shownObject(), button);
        window->PageControl1->setCurrentIndex(TInspectorFm::EventsPage);
        const QList<QTreeWidgetItem *> rows =
            window->ListBox2->findItems(QStringLiteral("OnClick"), Qt::MatchExactly, TInspectorFm::EventNameColumn);
        QVERIFY(!rows.isEmpty());
        // A dialog opened from within a dialog gets its handler inside the outer one's handler,
        // just before the click that opens it, and is passed the window it opens from.
        onModal<TEventDesignForm>(
            [&](TEventDesignForm *editor) {
                QCOMPARE(editor->EventList->currentItem()->text(), QStringLiteral("Button1.OnClick"));
                QsciScintilla *text = editor->Editor;
                text->setFocus();
                // The script comes out as three lines: begin, a ShowMessage of 你好, and end. Keys
                // and input method alternate because the Chinese sits between the quotes. The same
                // greeting is expected after the restart.
                QTest::keyClicks(text, QStringLiteral("begin"));
                QTest::keyClick(text, Qt::Key_Return);
                QTest::keyClicks(text, QStringLiteral("ShowMessage('"));
                qiv::test::imeType(text, QStringLiteral("你好"));
                QTest::keyClicks(text, QStringLiteral("');"));
                QTest::keyClick(text, Qt::Key_Return);
                QTest::keyClicks(text, QStringLiteral("end."));
                QTest::keyClick(text, Qt::Key_F9, Qt::ControlModifier);
                // The compiler's message is copied out while the editor still exists, and compared
                // at the end of the step.
                compiled = editor->Memo1->toPlainText();
                editor->close();
            },
            form);
        doubleClickTreeItem(window->ListBox2, rows.first());
        // Read once the event editor has closed: the handler's name in this column shows that the
        // click is linked to the script.
        QCOMPARE(rows.first()->text(TInspectorFm::EventHandlerColumn), QStringLiteral("AOnClick"));
        // The same caption button leaves design mode again. This comes before the form is closed,
        // and the check after it makes sure the mode really ended.
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(!form->designMode());
        designed = true;
        form->close();
    });
    run(w, m_entry);
    QVERIFY(designed);
    QCOMPARE(compiled, QStringLiteral("成功编译"));
}

// A query node: "设计查询" picks the table and its fields; on "查询结果" the chart button draws a
// bar of the counts by name; "保存", then "关闭".
void tst_FirstApplication::designTheQueryAndItsChart(TfmMain &w)
{
    namespace dt = qiv::designtools;
    bool designed = false;
    onModal<TQueryDesignForm>([&](TQueryDesignForm *designer) {
        clickTab(designer->ModeBook, TQueryDesignerBase::StructPage);
        // The list of resources depends on the node current in the tree, so the node is set first
        // and the list searched afterwards. A single click selects the entry and the double-click
        // takes it over into the query.
        const auto pick = [&](QTreeWidgetItem *node, const QString &resource) {
            designer->SQLTree->setCurrentItem(node);
            const QList<QListWidgetItem *> found = designer->ResourceList->findItems(resource, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(resource));
            const QPoint at = designer->ResourceList->visualItemRect(found.first()).center();
            QTest::mouseClick(designer->ResourceList->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(designer->ResourceList->viewport(), Qt::LeftButton, {}, at);
        };
        QTreeWidgetItem *data = designer->root(dt::DataRootState);
        pick(data, QStringLiteral("客户"));
        // Picking the table has added it as a child of the data node; its fields are then offered
        // under that child, which is why the table must be picked first.
        QTreeWidgetItem *table = childNamed(data, QStringLiteral("客户"));
        QVERIFY(table);
        pick(table, QStringLiteral("名称"));
        pick(table, QStringLiteral("数量"));
        clickTab(designer->ModeBook, TQueryDesignerBase::ResultPage);
        // The chart button is checked here, on the result page, because a click on a disabled
        // button would do nothing and the chart handler would never run.
        QVERIFY(designer->btnSetChart->isEnabled());
        onModal<TfmChartDlg>(
            [&](TfmChartDlg *chart) {
                chooseInCombo(chart->ComboBox1, QStringLiteral("名称"));
                chooseInCombo(chart->ComboBox2, QStringLiteral("数量"));
                QTest::mouseClick(chart->BitBtn1, Qt::LeftButton);
                // After the draw button the chart holds exactly one series, s1. The same name is
                // looked for after the restart.
                QCOMPARE(chart->DBChart1->drawnNames(), QStringList{QStringLiteral("s1")});
                QTest::mouseClick(chart->btnClose, Qt::LeftButton);
            },
            designer);
        QTest::mouseClick(designer->btnSetChart, Qt::LeftButton);
        // Saving comes after the chart dialog has closed, so the chart is there to be stored with
        // the query, and before the designer is closed.
        QTest::mouseClick(designer->btnSave, Qt::LeftButton);
        designed = true;
        QTest::mouseClick(designer->btnClose, Qt::LeftButton);
    });
    configure(w, m_query);
    QVERIFY(designed);
}

// "设置数据属性" → "报表": the report designer starts with a list of the fields; "保存" names
// the file in the report folder.
void tst_FirstApplication::designTheEntryNodesReport(TfmMain &w)
{
    bool designed = false;
    onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
        onModal<qiv::designtools::ReportDesigner>(
            [&](qiv::designtools::ReportDesigner *designer) {
                // The answer has to be set up before the save action is triggered, because the
                // file dialog opens within that call.
                qiv::test::answerFileDialog(designer, m_dir->filePath(QStringLiteral("报表/客户.qrp")));
                auto *save = designer->findChild<QAction *>(QStringLiteral("save"));
                QVERIFY(save);
                save->trigger();
                QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("报表/客户.qrp"))));
                designer->close();
            },
            dialog);
        QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
        // Reached when the report designer has closed again. A check that failed inside it
        // returned from its own handler only, so this flag can still be set; it is STEP that
        // notices such a failure.
        designed = true;
        QTest::mouseClick(dialog->OK, Qt::LeftButton);
    });
    configure(w, m_entry);
    QVERIFY(designed);
}

// A web node's "配置属性" asks "默认的Internet地址": "+" takes the page's path, "确定".
void tst_FirstApplication::pointTheWebNodeAtAPage(TfmMain &w)
{
    bool set = false;
    // The list and the box for a single value are the same class. The second handler is therefore
    // registered inside the first and given the list as its owner, and the title tells that the
    // first one is the right window.
    onModal<TfrmInput>([&](TfrmInput *list) {
        QCOMPARE(list->windowTitle(), QStringLiteral("默认的Internet地址"));
        onModal<TfrmInput>(
            [&](TfrmInput *value) {
                auto *edit = value->findChild<QLineEdit *>(QStringLiteral("edtValue"));
                QVERIFY(edit);
                edit->clear();
                typeText(edit, m_page);
                // Confirms that the mix of keys and input method produced the whole path before it
                // is accepted.
                QCOMPARE(edit->text(), m_page);
                qiv::test::click(value, QStringLiteral("确定"));
            },
            list);
        qiv::test::click(list, QStringLiteral("+"));
        set = true;
        qiv::test::click(list, QStringLiteral("确定"));
    });
    configure(w, m_web);
    QVERIFY(set);
}

// The entry form's caption button "Excel" opens "Excel报表模板管理": a first node from the tree's
// right button, then "打开" imports the workbook into it.
void tst_FirstApplication::importATemplate(TfmMain &w)
{
    bool imported = false;
    onModal<TCellDataForm>([&](TCellDataForm *form) {
        onModal<TExceltemplate>(
            [&](TExceltemplate *manager) {
                // The tree is still empty, so this point near its corner is free ground and brings
                // up the tree's own menu.
                QTest::mouseClick(manager->AdvDBTreeView1->viewport(), Qt::RightButton, {}, QPoint(20, 20));
                QTRY_VERIFY(manager->PopupMenu1->isVisible());
                QAction *newNode = nullptr;
                for (QAction *action : manager->PopupMenu1->actions())
                    if (action->text() == QStringLiteral("新建节点"))
                        newNode = action;
                QVERIFY(newNode);
                // An open popup takes the input for itself, so it is closed before the action
                // starts the new node.
                manager->PopupMenu1->close();
                newNode->trigger();
                QTRY_VERIFY(manager->AdvDBTreeView1->Selected());
                // If the new node's caption is open for editing, Escape leaves it as it is: the
                // import below gives the node the workbook's file name.
                if (QLineEdit *label = visibleEditor(manager->AdvDBTreeView1))
                    QTest::keyClick(label, Qt::Key_Escape);
                // The answer is prepared before the button opens the file dialog.
                qiv::test::answerFileDialog(manager, m_template);
                QTest::mouseClick(manager->btnOpen, Qt::LeftButton);
                QCOMPARE(manager->AdvDBTreeView1->Selected()->Text(), QStringLiteral("客户清单.xlsx"));
                imported = true;
                QTest::mouseClick(manager->btnClose, Qt::LeftButton);
            },
            form);
        QTest::mouseClick(form->captionButton(TNodeForm::ExcelButton), Qt::LeftButton);
        form->close();
    });
    run(w, m_entry);
    QVERIFY(imported);
}

// "程序配置": a domain, a group in it and a person in the group with a first password.
void tst_FirstApplication::makeAGroupAndAPerson(TfmMain &w)
{
    bool made = false;
    onModal<TUserDialog>([&](TUserDialog *d) {
        ScriptedAnswers &answers = *m_answers;
        // Renames whatever entry was just created, so it must directly follow the button that
        // makes it.
        const auto rename = [&](const QString &name) {
            d->edtName->setFocus();
            d->edtName->selectAll();
            qiv::test::imeType(d->edtName, name);
            QTest::mouseClick(d->btnApply, Qt::LeftButton);
        };
        // The order builds the tree from the top: domain, then group, then person, each made while
        // the one above it is the current entry.
        QTest::mouseClick(d->spdBtnNewDomain, Qt::LeftButton);
        rename(QStringLiteral("总公司"));
        QTest::mouseClick(d->spdBtnNewGroup, Qt::LeftButton);
        rename(QStringLiteral("销售部"));
        // Both questions come up during the click on the new-person button, so the two answers are
        // queued before it, and they have to agree.
        answers.answerInput(QStringLiteral("users.firstPassword"), QStringLiteral("Wang5pass"));
        answers.answerInput(QStringLiteral("users.firstPasswordAgain"), QStringLiteral("Wang5pass"));
        QTest::mouseClick(d->SpdBtnNewPerson, Qt::LeftButton);
        rename(QStringLiteral("王五"));
        made = true;
        // Closing the dialog brings up this question. Without an answer queued beforehand the
        // scripted answers would end the test program.
        answers.answer(QStringLiteral("users.fullRights"), qiv::ui::IDCANCEL);
        QTest::mouseClick(d->btnClose, Qt::LeftButton);
    });
    w.CustomItem1->trigger();
    QVERIFY(made);
}

void tst_FirstApplication::recordsAndScriptAreThere(TfmMain &w)
{
    bool checked = false;
    // m_answers lives through both starts and still lists the questions of the first. Remembering
    // the count lets mid() below keep just the new ones: with 3 asked before, the comparison
    // begins at index 3.
    const int asked = int(m_answers->asked().size());
    m_answers->answer(QStringLiteral("script.ShowMessage"), qiv::ui::IDOK);
    onModal<TCellDataForm>([&](TCellDataForm *form) {
        QCOMPARE(form->BrowseGrid->DataSource()->DataSet()->RecordCount(), 2);
        auto *button = form->DsnStage1->findChild<TButton *>(QStringLiteral("Button1"));
        QVERIFY(button);
        QVERIFY(button->isVisible());
        // The form is not in design mode now, so the click runs the stored script instead of
        // selecting the button.
        QTest::mouseClick(button, Qt::LeftButton);
        checked = true;
        form->close();
    });
    run(w, m_entry);
    QVERIFY(checked);
    // Exactly one question is expected, so a script that runs twice or an unexpected question
    // fails here. The text is compared next, to show that the Chinese survived the restart.
    QCOMPARE(m_answers->askedContexts().mid(asked), QStringList{QStringLiteral("script.ShowMessage")});
    QCOMPARE(m_answers->asked().last().text, QStringLiteral("你好"));
}

void tst_FirstApplication::queryRowsAndChartAreThere(TfmMain &w)
{
    bool checked = false;
    // Running a query node opens its result window, not the designer that configure opened. Two
    // rows and the series s1 show that both the query and its chart came back from the folder.
    onModal<TQueryResultDlg>([&](TQueryResultDlg *result) {
        QCOMPARE(result->DataSource1->DataSet()->RecordCount(), 2);
        onModal<TfmChartDlg>(
            [&](TfmChartDlg *chart) {
                QCOMPARE(chart->DBChart1->drawnNames(), QStringList{QStringLiteral("s1")});
                QTest::mouseClick(chart->btnClose, Qt::LeftButton);
            },
            result);
        QTest::mouseClick(result->btnChart, Qt::LeftButton);
        checked = true;
        result->close();
    });
    run(w, m_query);
    QVERIFY(checked);
}

void tst_FirstApplication::reportIsThere(TfmMain &w)
{
    // Collected inside the handler and checked outside, so the report and the form are closed even
    // when a name is missing.
    QStringList seen;
    onModal<TCellDataForm>([&](TCellDataForm *form) {
        onModal<TReportDlgForm>(
            [&](TReportDlgForm *report) {
                seen = previewTexts(report);
                report->close();
            },
            form);
        QTest::mouseClick(form->btnSetReport, Qt::LeftButton);
        form->close();
    });
    run(w, m_entry);
    // The two names come from the records, not from the report file, so finding them shows that
    // the stored report is filled with the table's data. On failure the message lists all texts
    // that were seen.
    QVERIFY2(seen.contains(QStringLiteral("张三")) && seen.contains(QStringLiteral("李四")), qPrintable(seen.join(u'|')));
}

void tst_FirstApplication::pageIsShown(TfmMain &w)
{
    // The browser runs in a loop of its own without being an application-modal window: it is
    // found among the shown windows.
    QString title;
    // Kept apart from the title, so a browser that never appeared is reported differently from a
    // page with the wrong title.
    bool found = false;
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [&, poll](int left) {
        // Top-level widgets include hidden ones, so a browser counts only once it is visible.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *browser = qobject_cast<TfrmWebBrowser *>(top); browser && browser->isVisible()) {
                found = true;
                // The page's view comes from the web views' library; its title is a property of it.
                if (QWidget *view = browser->Browser ? browser->Browser->widget() : nullptr) {
                    // Waits up to 30 seconds and keeps the event loop running meanwhile, which the
                    // page needs in order to load. The title equals kPageTitle only when the local
                    // file was really opened and decoded.
                    QTRY_COMPARE_WITH_TIMEOUT(view->property("title").toString(), kPageTitle, 30000);
                    title = view->property("title").toString();
                }
                // Ends the browser's loop, so that run() below can return.
                browser->close();
                return;
            }
        // The next look is scheduled by a timer instead of a loop here, so the browser gets its
        // events in between. At 10 ms a turn, 3000 turns allow about half a minute for the window
        // to appear.
        if (left > 0)
            QTimer::singleShot(10, [poll, left] { (*poll)(left - 1); });
    };
    // Has to be started before run(), which does not return while the browser is open.
    QTimer::singleShot(0, [poll] { (*poll)(3000); });
    // The program finds the web views' library beside itself; this test program lies elsewhere.
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    run(w, m_web);
    QVERIFY(found);
    QCOMPARE(title, kPageTitle);
}

// The whole list is compared, so the template must be there once, at the top level, under its file
// name and with nothing beside it.
void tst_FirstApplication::templateIsThere(TfmMain &w)
{
    QStringList names;
    onModal<TCellDataForm>([&](TCellDataForm *form) {
        onModal<TExceltemplate>(
            [&](TExceltemplate *manager) {
                for (int i = 0; i < manager->AdvDBTreeView1->topLevelItemCount(); ++i)
                    names << manager->AdvDBTreeView1->topLevelItem(i)->text(0);
                QTest::mouseClick(manager->btnClose, Qt::LeftButton);
            },
            form);
        QTest::mouseClick(form->captionButton(TNodeForm::ExcelButton), Qt::LeftButton);
        form->close();
    });
    run(w, m_entry);
    QCOMPARE(names, QStringList{QStringLiteral("客户清单.xlsx")});
}

void tst_FirstApplication::groupAndPersonAreThere(TfmMain &w)
{
    QStringList names;
    onModal<TUserDialog>([&](TUserDialog *d) {
        d->UserGroupTree->expandAll();
        d->UserGroupTree->expandAll();
        for (QTreeWidgetItemIterator it(d->UserGroupTree); *it; ++it)
            names << (*it)->text(0);
        // The question asked on closing comes up in this run too and needs its own answer.
        m_answers->answer(QStringLiteral("users.fullRights"), qiv::ui::IDCANCEL);
        QTest::mouseClick(d->btnClose, Qt::LeftButton);
    });
    w.CustomItem1->trigger();
    // The names may stand anywhere in the tree and among others; the iterator above went through
    // all levels, so their order is not checked.
    for (const char *name : {"总公司", "销售部", "王五"})
        QVERIFY2(names.contains(QString::fromUtf8(name)), qPrintable(names.join(u'|')));
}

namespace {

// The program finds the chart library beside itself; this test program lies elsewhere.
void useChartModule()
{
    // Called right after start() in both runs, before any step opens a chart.
    qiv::designtools::installChartModule(QStringLiteral(QIV_CHARTS_MODULE));
}

} // namespace

void tst_FirstApplication::theFirstApplicationOutlivesARestart()
{
    {
        // The login is arranged before Startup runs, here and in the second run, so that start()
        // can get through to the main window.
        qiv::test::logInAsAdministrator(true);
        Startup program(exe());
        QVERIFY(program.start());
        useChartModule();
        TfmMain &w = *program.mainWindow();
        // A fixed size and an exposed window come before any step, since the steps click at
        // positions taken from the laid-out lists.
        w.resize(1100, 700);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        {
            // A connection of the test's own to the program's database file, used by scalar(). The
            // handle sits in an inner block because Qt wants no copy of it alive when
            // removeDatabase is called.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(m_dir->filePath(QStringLiteral("aq.db")));
            QVERIFY(db.open());
        }
        // The order matters: the table exists before a node uses it, the folder is open before
        // nodes are made in it, and each node is made before it is configured or run.
        STEP(makeTable(w));
        STEP(makeFolder(w));
        STEP(makeNode(w, QStringLiteral("录入节点"), QStringLiteral("客户录入"), m_entry));
        STEP(giveTheEntryNodeItsTable(w));
        STEP(enterRecords(w));
        STEP(designTheFormAndScriptItsButton(w));
        STEP(makeNode(w, QStringLiteral("查询节点"), QStringLiteral("客户查询"), m_query));
        STEP(designTheQueryAndItsChart(w));
        STEP(designTheEntryNodesReport(w));
        STEP(makeNode(w, QStringLiteral("WEB节点"), QStringLiteral("公司主页"), m_web));
        STEP(pointTheWebNodeAtAPage(w));
        STEP(importATemplate(w));
        STEP(makeAGroupAndAPerson(w));
        // The program object is destroyed at the end of this block, before the connection is
        // removed and the program's state ended. The second run thus has nothing to go on but the
        // folder.
        w.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    qiv::test::endProgramState();

    qiv::test::logInAsAdministrator(false);
    Startup program(exe());
    QVERIFY(program.start());
    useChartModule();
    TfmMain &w = *program.mainWindow();
    w.resize(1100, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Opens the folder by a click in the main tree, found by the id from the first run. The later
    // steps need it, because configure and run look for their nodes in the list.
    QTest::mouseClick(w.AdvDBTreeView1->viewport(), Qt::LeftButton, {},
                      w.AdvDBTreeView1->visualItemRect(w.AdvDBTreeView1->FindNode(m_folder)).center());
    QCOMPARE(w.AdvDBListView1->RootID(), m_folder);
    for (int id : {m_entry, m_query, m_web})
        QVERIFY(w.AdvDBListView1->FindItem(id));
    // These steps only read. The check connection is closed by now, so they look at the program's
    // windows and do not use scalar().
    STEP(recordsAndScriptAreThere(w));
    STEP(queryRowsAndChartAreThere(w));
    STEP(reportIsThere(w));
    STEP(pageIsShown(w));
    STEP(templateIsThere(w));
    STEP(groupAndPersonAreThere(w));
    w.close();
}

int main(int argc, char **argv)
{
    const QByteArray display = qgetenv("QIV_TEST_DISPLAY");
    // Stops with an error instead of skipping, so a run without a display cannot pass for a
    // successful one.
    if (display.isEmpty()) {
        std::fprintf(stderr, "没有测试用的 X 显示（QIV_TEST_DISPLAY 未设置；scripts/test.sh 会启动 Xvfb）：网页节点无法测试。\n");
        return 1;
    }
    // Both variables are set before QApplication is built, because its constructor chooses the
    // platform plugin and connects to the display.
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    tst_FirstApplication test;
    // qExec returns the number of failed tests, so the process ends with 0 only when nothing
    // failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_FirstApplication.moc"

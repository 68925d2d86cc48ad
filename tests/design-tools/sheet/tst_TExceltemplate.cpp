// The template manager over the platform database: selecting, importing, storing the working
// file, saving a copy with the grid's edits, the zoom, 重命名 and 信息.
#include "tests/core/NodeTable_helper.h"
#include "tests/designer/editors/FileDialog_helper.h"
#include "tests/sheet/SheetFixture_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include "design-tools/sheet/SheetGrid.h"
#include "design-tools/sheet/TExceltemplate.h"

#include "core/DatabaseObjects.h"
#include "core/TAdvDBNode.h"
#include "core/TCustomAdvDBTreeView.h"

#include "platform/data/SqlConnection.h"
#include "platform/os/RecordingShell.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/OfficeProgram.h"
#include "platform/sheet/Workbook.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

using qiv::test::FixtureSheet;

// QtTest calls init() before and cleanup() after each test function, and again for each data row,
// so each run starts from a new database with the same two nodes and a new form. Tests act on the
// form through its public widgets and methods, then read the table with column(), so they check
// what was stored and not only what the form shows.
class tst_TExceltemplate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void selectingATemplateShowsItsSheetsAsTabs();
    void newFolderNodeLoadsNothing();
    void importStoresTheFileAndItsName();
    void importReadsPlainFilesOnly_data();
    void importReadsPlainFilesOnly();
    void importShowsTheWorkbookAtOnce();
    void xlsImportWithoutLibreOfficeChangesNothing();
    void xlsImportGoesThroughLibreOffice();
    void storeTakesTheWorkingFileAndSaveAsTheGridEdits();
    void zoomLabelFollowsTheTrackBar_data();
    void zoomLabelFollowsTheTrackBar();
    void infoIsStoredTrimmedAndShownInTheHeader();
    void emptyTreeOffersItsMenuForTheFirstNode();

private:
    // The workbook's bytes go to Memo1 and info goes to IsToolButton, a column that holds text
    // here.
    void addTemplate(int id, const QString &display, const QByteArray &workbook, int index, const QString &info = QString());
    QVariant column(int id, const QString &name);
    void select(int id);

    // Declared before m_form, so that if cleanup() has not run, the form is still destroyed ahead
    // of the database.
    std::unique_ptr<qiv::test::NodeTable> m_db;
    std::unique_ptr<TExceltemplate> m_form;
    // Unlike the database and the form, this folder lives as long as the test object. Files
    // written by one test are still there for the next, so a test that needs a new file must pick
    // a name no other test uses.
    QTemporaryDir m_dir;
    // Kept so that tests can compare the working file and Memo1 with node 1's workbook byte for
    // byte.
    QByteArray m_threeSheets;
};

void tst_TExceltemplate::init()
{
    m_db = std::make_unique<qiv::test::NodeTable>();
    m_threeSheets = qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("一月"), {{QStringLiteral("收入"), QStringLiteral("100")}}},
                                             FixtureSheet{QStringLiteral("二月"), {}}, FixtureSheet{QStringLiteral("三月"), {}}});
    addTemplate(1, QStringLiteral("月报.xlsx"), m_threeSheets, 0, QStringLiteral("每月"));
    // This node holds a real workbook under the name of a new folder. Its single sheet 别的 would
    // show as one tab if the form ever loaded it, which is how newFolderNodeLoadsNothing can tell.
    addTemplate(2, QStringLiteral("新建文件夹"), qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("别的"), {}}}), 1);
    m_form = std::make_unique<TExceltemplate>();
    // Set before any node is selected, because selecting a template writes its bytes to this file.
    m_form->SetWorkingFile(m_dir.filePath(QStringLiteral("t.xlsx")));
    QVERIFY(m_form->OpenTemplates(QStringLiteral("aq")));
}

void tst_TExceltemplate::cleanup()
{
    // The form goes first, while the database its tree was opened on still exists.
    m_form.reset();
    m_db.reset();
}

// The bound values follow the order of the question marks, not of the parameters: the workbook
// comes last, for Memo1. ParentID and NodeType are fixed at 0, so the nodes lie side by side at
// the top and index alone orders them.
void tst_TExceltemplate::addTemplate(int id, const QString &display, const QByteArray &workbook, int index, const QString &info)
{
    qiv::core::connectionOf(QStringLiteral("aq"))
        ->execCommand(QStringLiteral("INSERT INTO aq_ExcelTemp (NodeID, ParentID, Display, NodeType, NodeIndex, IsToolButton, Memo1) "
                                     "VALUES (?, 0, ?, 0, ?, ?, ?)"),
                      {id, display, index, info, workbook});
}

// A column name cannot be a bound value, so it is put into the statement's text; pass only fixed
// names. The id is bound.
QVariant tst_TExceltemplate::column(int id, const QString &name)
{
    return qiv::core::connectionOf(QStringLiteral("aq"))->scalar(QStringLiteral("SELECT %1 FROM aq_ExcelTemp WHERE NodeID = ?").arg(name), {id});
}

// Selects the node as a click in the tree would, which makes the form show its template. A failed
// check returns from this helper only: the failure is recorded, but the calling test goes on.
void tst_TExceltemplate::select(int id)
{
    TAdvDBNode *node = m_form->AdvDBTreeView1->SelectNode(id);
    QVERIFY(node);
    m_form->AdvDBTreeView1->setCurrentItem(node);
    QCOMPARE(m_form->AdvDBTreeView1->Selected(), node);
}

void tst_TExceltemplate::selectingATemplateShowsItsSheetsAsTabs()
{
    select(1);
    // The header reads display name, colon, space, info.
    QCOMPARE(m_form->PanelCommand->text(), QStringLiteral("月报.xlsx: 每月"));
    QTabBar *tabs = m_form->Data->tabs();
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("一月"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("三月"));
    QCOMPARE(tabs->currentIndex(), 0);
    // The grid's model counts rows and columns from 0, so index(0, 1) is B1. Workbook::cell, used
    // further down, counts from 1 and calls the same cell (1, 2).
    QCOMPARE(m_form->Data->table()->model()->index(0, 1).data().toString(), QStringLiteral("100"));
    // The working file holds the template's bytes.
    QFile working(m_form->WorkingFile());
    QVERIFY(working.open(QIODevice::ReadOnly));
    QCOMPARE(working.readAll(), m_threeSheets);
    // Choosing a cell shows its value in the edit box.
    m_form->Data->table()->setCurrentIndex(m_form->Data->table()->model()->index(0, 0));
    QCOMPARE(m_form->EdCell->text(), QStringLiteral("收入"));
    // Typing in the cell shows in the edit box as it is typed, before the cell takes it.
    QTableView *table = m_form->Data->table();
    // The window has to be on the screen for the focus, the keys and the editor's visibility to
    // work.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F2);
    // The table creates its cell editor only when editing begins, so it can be looked up only
    // after F2.
    auto *editor = table->findChild<QLineEdit *>();
    QVERIFY(editor && editor->isVisible());
    // With everything selected the typed text replaces 收入; otherwise the box could read 收入ab.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QCOMPARE(m_form->EdCell->text(), QStringLiteral("ab"));
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("收入"));
    // Escape closes the editor without handing "ab" to the model.
    QTest::keyClick(editor, Qt::Key_Escape);
}

void tst_TExceltemplate::newFolderNodeLoadsNothing()
{
    // Node 1 comes first so that there are tabs to keep: the three found after selecting node 2
    // can only be node 1's. The header does follow the selection, and with no info it ends in the
    // colon and space.
    select(1);
    select(2);
    QCOMPARE(m_form->PanelCommand->text(), QStringLiteral("新建文件夹: "));
    QCOMPARE(m_form->Data->tabs()->count(), 3);
    QCOMPARE(m_form->Data->tabs()->tabText(0), QStringLiteral("一月"));
}

void tst_TExceltemplate::importStoresTheFileAndItsName()
{
    select(2);
    // The space and the double quotes are there to show that a file name reaches the Display
    // column and the tree unchanged.
    const QString fileName = m_dir.filePath(QStringLiteral("销售 \"总\".xlsx"));
    const QByteArray bytes = qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("销售"), {{QStringLiteral("x")}}}});
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    m_form->ImportFile(fileName);
    QCOMPARE(column(2, QStringLiteral("Memo1")).toByteArray(), bytes);
    QCOMPARE(column(2, QStringLiteral("Display")).toString(), QStringLiteral("销售 \"总\".xlsx"));
    QCOMPARE(m_form->AdvDBTreeView1->Selected()->Text(), QStringLiteral("销售 \"总\".xlsx"));
    // The other template is untouched, and a file that is no workbook is refused before it is stored.
    QCOMPARE(column(1, QStringLiteral("Display")).toString(), QStringLiteral("月报.xlsx"));
    const QString junk = m_dir.filePath(QStringLiteral("junk.xlsx"));
    QFile junkFile(junk);
    QVERIFY(junkFile.open(QIODevice::WriteOnly));
    junkFile.write("not a workbook");
    junkFile.close();
    QVERIFY_THROWS_EXCEPTION(ESheetError, m_form->ImportFile(junk));
    QCOMPARE(column(2, QStringLiteral("Memo1")).toByteArray(), bytes);
}

void tst_TExceltemplate::importReadsPlainFilesOnly_data()
{
    // "folder" tells the test to make a directory under the template's name, while a value that
    // matches none of its cases, such as /dev/zero, is itself the path to import.
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link to fifo";
    QTest::newRow("endless device") << "/dev/zero";
    QTest::newRow("folder") << "folder";
}

// A FIFO chosen as a template would stop the program for good (opening it waits for a writer),
// a device would be read until the memory runs out: neither is read, and nothing is stored.
void tst_TExceltemplate::importReadsPlainFilesOnly()
{
    QFETCH(QString, kind);
    select(1);
    QTemporaryDir dir;
    QString fileName = dir.filePath(QStringLiteral("模板.xlsx"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (kind.contains(QLatin1String("fifo"))) {
        // The partner takes the writer's end. Its count of readers must still be 0 after the
        // import, which shows that the FIFO was refused without being opened for reading.
        partner = std::make_unique<qiv::test::FifoPartner>(fifo, qiv::test::FifoPartner::End::Writer);
        QVERIFY(partner->made());
        QVERIFY(QFile::link(fifo, fileName));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(fileName));
    } else {
        fileName = kind;
    }
    try {
        m_form->ImportFile(fileName);
        QFAIL("a file that is no plain file was imported");
    } catch (const ESheetError &e) {
        // Either wording will do, since a folder may be named as such instead of as a file that is
        // not plain.
        QVERIFY2(e.Message.contains(QStringLiteral("不是普通文件")) || e.Message.contains(QStringLiteral("文件夹")),
                 qPrintable(e.Message));
    }
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
    QCOMPARE(column(1, QStringLiteral("Memo1")).toByteArray(), m_threeSheets);
}

void tst_TExceltemplate::importShowsTheWorkbookAtOnce()
{
    select(2);
    QCOMPARE(m_form->PanelCommand->text(), QStringLiteral("新建文件夹: "));
    const QString fileName = m_dir.filePath(QStringLiteral("季报.xlsx"));
    const QByteArray bytes = qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("春"), {{QStringLiteral("销量"), QStringLiteral("7")}}},
                                                      FixtureSheet{QStringLiteral("夏"), {}}});
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // "打开" and its file dialog, as the user imports.
    qiv::test::answerFileDialog(m_form.get(), fileName);
    // The dialog's answer is arranged before this click because the whole import happens within
    // it: the next line already reads the stored bytes, without waiting. The header and tabs must
    // change too, although node 2 stays selected throughout.
    QTest::mouseClick(m_form->btnOpen, Qt::LeftButton);
    QCOMPARE(column(2, QStringLiteral("Memo1")).toByteArray(), bytes);
    QCOMPARE(m_form->PanelCommand->text(), QStringLiteral("季报.xlsx: "));
    QTabBar *tabs = m_form->Data->tabs();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("春"));
    QCOMPARE(m_form->Data->table()->model()->index(0, 1).data().toString(), QStringLiteral("7"));
}

void tst_TExceltemplate::xlsImportWithoutLibreOfficeChangesNothing()
{
    // A search path without any program on it: LibreOffice is not installed.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", m_dir.path().toLocal8Bit());
    select(1);
    const QString fileName = m_dir.filePath(QStringLiteral("old.xls"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Eight bytes make no complete workbook, yet the error expected below speaks of LibreOffice:
    // its absence is reported before the contents matter.
    file.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    file.close();
    try {
        m_form->ImportFile(fileName);
        QFAIL("an .xls file was imported without LibreOffice");
    } catch (const ESheetError &e) {
        QCOMPARE(e.Message, QStringLiteral("本机没有安装 LibreOffice，无法导入 .xls 文件；请先在电子表格程序中把它另存为 .xlsx 文件。"));
    }
    // PATH belongs to the whole process, and xlsImportGoesThroughLibreOffice has to find the
    // program again.
    qputenv("PATH", path);
    QCOMPARE(column(1, QStringLiteral("Memo1")).toByteArray(), m_threeSheets);
    QCOMPARE(column(1, QStringLiteral("Display")).toString(), QStringLiteral("月报.xlsx"));
}

void tst_TExceltemplate::xlsImportGoesThroughLibreOffice()
{
    QVERIFY2(!qiv::sheet::OfficeProgram::path().isEmpty(), "LibreOffice is missing: scripts/deps.sh installs it");
    // An older binary workbook, as LibreOffice wrote it (two sheets, Chinese names and texts).
    const QString fileName = m_dir.filePath(QStringLiteral("旧名单.xls"));
    // QFile::copy refuses to overwrite, so the target name must be new in m_dir. QIV_TEST_DATA has
    // to name the folder that holds old.xls.
    QVERIFY(QFile::copy(qEnvironmentVariable("QIV_TEST_DATA") + QStringLiteral("/old.xls"), fileName));
    select(2);
    m_form->ImportFile(fileName);
    // The node keeps the chosen file's name, .xls included, although Memo1 receives the converted
    // workbook.
    QCOMPARE(column(2, QStringLiteral("Display")).toString(), QStringLiteral("旧名单.xls"));
    QCOMPARE(m_form->AdvDBTreeView1->Selected()->Text(), QStringLiteral("旧名单.xls"));
    // What is stored is the workbook the reports read.
    const qiv::sheet::Workbook book = qiv::sheet::Workbook::fromBytes(column(2, QStringLiteral("Memo1")).toByteArray());
    QCOMPARE(book.sheetCount(), 2);
    QCOMPARE(book.sheetName(0), QStringLiteral("名单"));
    QCOMPARE(book.sheetName(1), QStringLiteral("汇总"));
    QCOMPARE(book.sheet(0).cell(3, 2).display(), QStringLiteral("李四"));
    QCOMPARE(book.sheet(1).cell(1, 2).display(), QStringLiteral("2"));
}

void tst_TExceltemplate::storeTakesTheWorkingFileAndSaveAsTheGridEdits()
{
    // Must exist before btnShow is clicked: it records the request to open the working file, which
    // the test then inspects.
    qiv::os::RecordingShell shell;
    select(1);
    // Storing is offered only once the working file has been opened with btnShow.
    QVERIFY(!m_form->btnSave->isEnabled());
    QTest::mouseClick(m_form->btnShow, Qt::LeftButton);
    QCOMPARE(shell.requests.size(), 1);
    QCOMPARE(shell.requests[0].file, m_form->WorkingFile());
    QVERIFY(m_form->btnSave->isEnabled());

    // The spreadsheet program saved a changed file; the grid's edit is another matter.
    const QByteArray changed = qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("一月"), {{QStringLiteral("收入"), QStringLiteral("250")}}}});
    QFile working(m_form->WorkingFile());
    // Truncating matters because the file still holds the three-sheet workbook, whose leftover
    // bytes could otherwise follow a shorter one.
    QVERIFY(working.open(QIODevice::WriteOnly | QIODevice::Truncate));
    working.write(changed);
    working.close();
    QAbstractItemModel *grid = m_form->Data->table()->model();
    // Now the two sources differ: the file has 收入 and 250 on one sheet, the grid 支出 and 100 on
    // three. Storing must give exactly the file's bytes, and the copy must show the grid's values,
    // so storing does not reload the grid either.
    QVERIFY(grid->setData(grid->index(0, 0), QStringLiteral("支出")));
    QTest::mouseClick(m_form->btnSave, Qt::LeftButton);
    QCOMPARE(column(1, QStringLiteral("Memo1")).toByteArray(), changed);

    const QString copy = m_dir.filePath(QStringLiteral("copy.xlsx"));
    m_form->SaveAs(copy);
    const qiv::sheet::Workbook saved = qiv::sheet::Workbook::fromFile(copy);
    QCOMPARE(saved.sheetCount(), 3);
    QCOMPARE(saved.sheet(0).cell(1, 1).display(), QStringLiteral("支出"));
    QCOMPARE(saved.sheet(0).cell(1, 2).display(), QStringLiteral("100"));
}

void tst_TExceltemplate::zoomLabelFollowsTheTrackBar_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");
    QTest::newRow("lowest") << 10 << "10%";
    QTest::newRow("highest") << 400 << "400%";
    // A slider limits what it is given to its range, so 5 becomes 10.
    QTest::newRow("below the range") << 5 << "10%";
}

void tst_TExceltemplate::zoomLabelFollowsTheTrackBar()
{
    QFETCH(int, position);
    QFETCH(QString, label);
    select(1);
    // Measured before the slider moves, as the width to compare with. Both comparisons below are
    // strict, so a data row at 100 would fail.
    const int plainWidth = m_form->Data->table()->columnWidth(3);
    m_form->TrackBar1->setValue(position);
    QCOMPARE(m_form->LabelZoom->text(), label);
    // Compared with the slider's own value, not with position, which may lie outside the range.
    QCOMPARE(m_form->Data->zoom(), m_form->TrackBar1->value());
    QVERIFY(position < 100 ? m_form->Data->table()->columnWidth(3) < plainWidth : m_form->Data->table()->columnWidth(3) > plainWidth);
}

void tst_TExceltemplate::infoIsStoredTrimmedAndShownInTheHeader()
{
    select(1);
    m_form->EdCell->setText(QStringLiteral("  季度汇总  "));
    QTest::mouseClick(m_form->btnInfo, Qt::LeftButton);
    QCOMPARE(column(1, QStringLiteral("IsToolButton")).toString(), QStringLiteral("季度汇总"));
    m_form->EdCell->setText(QStringLiteral(" 季报.xlsx "));
    // btnInfo and btnRename both take their text from EdCell, so the box is filled anew before
    // each click.
    QTest::mouseClick(m_form->btnRename, Qt::LeftButton);
    QCOMPARE(column(1, QStringLiteral("Display")).toString(), QStringLiteral("季报.xlsx"));
    // Going to node 2 and back makes the form build the header again; selecting the node that is
    // already current would change nothing.
    select(2);
    select(1);
    QCOMPARE(m_form->PanelCommand->text(), QStringLiteral("季报.xlsx: 季度汇总"));
}

void tst_TExceltemplate::emptyTreeOffersItsMenuForTheFirstNode()
{
    // A database without templates: the right button still offers 新建节点, which makes the
    // first node, so a template can be imported at all.
    m_form.reset();
    qiv::core::connectionOf(QStringLiteral("aq"))->execCommand(QStringLiteral("DELETE FROM aq_ExcelTemp"));
    m_form = std::make_unique<TExceltemplate>();
    m_form->SetWorkingFile(m_dir.filePath(QStringLiteral("t.xlsx")));
    QVERIFY(m_form->OpenTemplates(QStringLiteral("aq")));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(m_form->AdvDBTreeView1->topLevelItemCount(), 0);
    QWidget *viewport = m_form->AdvDBTreeView1->viewport();
    // With no nodes in the tree, the point lies on empty ground. The click goes to the viewport,
    // which receives a scroll area's mouse events.
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, 20));
    QTRY_VERIFY(m_form->PopupMenu1->isVisible());
    QAction *newNode = nullptr;
    for (QAction *action : m_form->PopupMenu1->actions())
        if (action->text() == QStringLiteral("新建节点"))
            newNode = action;
    QVERIFY(newNode);
    // The menu is closed first and the action triggered directly, so the test needs no position
    // within the menu.
    m_form->PopupMenu1->close();
    newNode->trigger();
    QCOMPARE(m_form->AdvDBTreeView1->topLevelItemCount(), 1);
    // Without a WHERE this relies on the table having been emptied above: the row read is the one
    // just made.
    QCOMPARE(qiv::core::connectionOf(QStringLiteral("aq"))->scalar(QStringLiteral("SELECT Display FROM aq_ExcelTemp")).toString(),
             QStringLiteral("新建文件夹"));
}

// QTEST_MAIN supplies the QApplication that the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(tst_TExceltemplate)
#include "tst_TExceltemplate.moc"

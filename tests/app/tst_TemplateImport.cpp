// "打开" in "Excel报表模板管理" in a process that loads what the program loads (Qt WebEngine and
// its zip library among them): workbooks made by hand and by other programs are imported, stored
// and shown in the grid.
#include "app/Startup.h"
#include "tests/TestPaths.h"
#include "tests/core/NodeTable_helper.h"

#include "design-tools/sheet/SheetGrid.h"
#include "design-tools/sheet/TExceltemplate.h"

#include "core/DatabaseObjects.h"
#include "core/TAdvDBNode.h"
#include "core/TCustomAdvDBTreeView.h"
#include "platform/data/SqlConnection.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>

// Runs one import check over four xlsx workbooks. For each data row the test seeds a single node,
// makes it current, imports the workbook into it and compares the stored row with the file. It
// then selects the node again and compares the first sheet's tab and one cell with the expected
// texts, so both storing and reading back are covered.
class tst_TemplateImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void workbooksFromElsewhereAreImportedAndShown_data();
    void workbooksFromElsewhereAreImportedAndShown();
};

void tst_TemplateImport::initTestCase()
{
    qiv::app::installProgramServices();
}

void tst_TemplateImport::workbooksFromElsewhereAreImportedAndShown_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    // Expected text of cell A2, compared as displayed; a boolean cell therefore has to read
    // "TRUE".
    QTest::addColumn<QString>("a2");
    QTest::newRow("a script's, inline strings and no styles") << "python-inline.xlsx" << "清单" << "苹果";
    QTest::newRow("by hand, no addresses or shared strings") << "no-addresses.xlsx" << "清单" << "TRUE";
    QTest::newRow("prefixed elements") << "prefixed.xlsx" << "清单" << "梨";
    QTest::newRow("LibreOffice's") << "libreoffice.xlsx" << "libreoffice" << "苹果";
}

void tst_TemplateImport::workbooksFromElsewhereAreImportedAndShown()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QString, a2);
    qiv::test::NodeTable db;
    const auto connection = qiv::core::connectionOf(QStringLiteral("aq"));
    // The node starts as a plain row without a workbook, so what Memo1 holds later can only come
    // from the import.
    connection->execCommand(QStringLiteral("INSERT INTO aq_ExcelTemp (NodeID, ParentID, Display, NodeType, NodeIndex) "
                                           "VALUES (1, 0, '新建文件夹', 0, 0)"));
    // Declared before the form so that the folder holding its working file outlives it.
    QTemporaryDir dir;
    TExceltemplate form;
    form.SetWorkingFile(dir.filePath(QStringLiteral("t.xlsx")));
    QVERIFY(form.OpenTemplates(QStringLiteral("aq")));
    TAdvDBNode *node = form.AdvDBTreeView1->SelectNode(1);
    QVERIFY(node);
    form.AdvDBTreeView1->setCurrentItem(node);

    const QString path = qiv::test::sourcePath(QStringLiteral("tests/sheet/data/") + file);
    QFile source(path);
    QVERIFY(source.open(QIODevice::ReadOnly));
    form.ImportFile(path);
    // The stored bytes must equal the file exactly; a workbook parsed and written anew would fail
    // here.
    QCOMPARE(connection->scalar(QStringLiteral("SELECT Memo1 FROM aq_ExcelTemp WHERE NodeID = 1")).toByteArray(), source.readAll());
    QCOMPARE(connection->scalar(QStringLiteral("SELECT Display FROM aq_ExcelTemp WHERE NodeID = 1")).toString(), file);

    // Chosen again, the template shows its sheet.
    form.AdvDBTreeView1->setCurrentItem(nullptr);
    // The current item was cleared first because Qt signals no change when the same item is set
    // again.
    form.AdvDBTreeView1->setCurrentItem(form.AdvDBTreeView1->SelectNode(1));
    QCOMPARE(form.Data->tabs()->tabText(0), sheet);
    // Model indexes count from zero, so row 1, column 0 is A2.
    QCOMPARE(form.Data->table()->model()->index(1, 0).data().toString(), a2);
}

QTEST_MAIN(tst_TemplateImport)
#include "tst_TemplateImport.moc"

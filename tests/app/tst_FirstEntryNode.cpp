/*
 * Drives the whole program through its main window as a new user would, then starts it again to
 * prove that the work was stored. The first run makes a folder and an entry node, gives the node
 * the customer table without its phone field, and posts one record. The second run uses the same
 * temporary folder, so all it finds must have come from disk. Between the runs the first Startup
 * is destroyed and the process-wide state is cleared, in that order. Only the node's id is carried
 * over in memory.
 */
#include "app/Startup.h"
#include "tests/app/ProgramRun_helper.h"
#include "tests/TestPaths.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/design-tools/FieldGrid_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/shell/MainWindow_helper.h"

#include "design-tools/FieldListGrid.h"
#include "design-tools/TCellDesignDlg.h"
#include "shell/entryform/TCellDataForm.h"
#include "designer/stage/TDsnStage.h"
#include "shell/mainwin/NodeIconView.h"
#include "shell/mainwin/TfmMain.h"
#include "users/TUserLoginDialog.h"

#include "core/GlobalState.h"
#include "core/TAdvDBItem.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TFieldProp.h"
#include "core/TSelectTableDlg.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/data/TDatabase.h"
#include "platform/os/TRegistry.h"
#include "platform/widgets/db/TDBEdit.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QInputMethodEvent>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <functional>

using qiv::app::Startup;
using qiv::designtools::FieldListGrid;
using qiv::test::entriesOf;
using qiv::test::itemCentre;
using qiv::test::logInAsAdministrator;
using qiv::test::rowOf;
using qiv::test::shownListView;
using qiv::test::toolButton;
using qiv::test::visibleEditor;

class tst_FirstEntryNode : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, and init and cleanup around the test function, cleanup also
    // after a failed check.
    void initTestCase();
    void init();
    void cleanup();
    void newcomerGivesAnEntryNodeItsTableAndARecord();

private:
    // Both starts get this same path, which is what makes the second one find the first one's
    // data.
    QString exe() const { return m_dir->filePath(QStringLiteral("qiv")); }
    // What ends with the program: the process-wide state and the database objects.
    void endProgram();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FirstEntryNode::initTestCase()
{
    // Test mode points the standard paths at separate test locations, so it is switched on before
    // the services are installed.
    QStandardPaths::setTestModeEnabled(true);
    qiv::app::installProgramServices();
}

void tst_FirstEntryNode::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qiv::test::prepareProgramFolder(*m_dir);
    // The table the administrator made beforehand, in the file that becomes the platform database.
    qiv::test::prepareTable(*m_dir, QStringLiteral("CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(40), phone VARCHAR(20))"));
}

void tst_FirstEntryNode::endProgram()
{
    qiv::test::endProgramState();
}

void tst_FirstEntryNode::cleanup()
{
    endProgram();
    TRegistry::setStoreFolder(QString());
}

void tst_FirstEntryNode::newcomerGivesAnEntryNodeItsTableAndARecord()
{
    // Declared outside the block because the second run looks the node up by this id.
    int entry = -1;
    {
        logInAsAdministrator(true);
        Startup program(exe());
        QVERIFY(program.start());
        TfmMain &w = *program.mainWindow();
        w.resize(1100, 700);
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // A folder, and an entry node in it from the list's "新建" menu.
        const int folder = qiv::test::makeOpenFolder(w, QStringLiteral("客户"));
        QVERIFY(folder > 0);
        QCOMPARE(w.AdvDBListView1->RootID(), folder);
        w.NewMenu->actions().first()->trigger();
        entry = w.AdvDBListView1->ActiveID();
        QTest::keyClick(visibleEditor(w.AdvDBListView1), Qt::Key_Escape);

        // "配置属性": the table chosen in the chooser, the phone field left out.
        bool designed = false;
        // The handler is registered before the trigger below, which opens the dialog. A failed
        // check inside it returns from the lambda only, so `designed` stays false and the QVERIFY
        // after the trigger stops the test.
        qiv::test::onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
            qiv::test::browseForTable(dialog, QStringLiteral("customer"));
            QCOMPARE(dialog->TableName->text(), QStringLiteral("customer"));
            QCOMPARE(entriesOf(*dialog->fieldProps()), (QStringList{"id", "name", "phone"}));
            // Double-clicking the phone row's cell in this column turns the entry "phone" into
            // "-phone": the field stays in the list, marked as left out.
            qiv::test::doubleClickCell(dialog->FieldList, FieldListGrid::SelectedColumn,
                                       rowOf(dialog->FieldList, QStringLiteral("phone")));
            QCOMPARE(entriesOf(*dialog->fieldProps()), (QStringList{"id", "name", "-phone"}));
            designed = true;
            QTest::mouseClick(dialog->OK, Qt::LeftButton);
        });
        w.CustomItem23->trigger();
        QVERIFY(designed);

        // The node opens on its table; a record with Chinese text goes in.
        bool entered = false;
        qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
            QVERIFY(qiv::test::fieldEditor(form, QStringLiteral("name")));
            // The left-out field must have no editor on the form, while name has one.
            QVERIFY(!qiv::test::fieldEditor(form, QStringLiteral("phone")));
            form->action(TNodeForm::Insert)->trigger();
            TDBEdit *id = qiv::test::fieldEditor(form, QStringLiteral("id"));
            id->setFocus();
            QTest::keyClicks(id, QStringLiteral("1"));
            TDBEdit *name = qiv::test::fieldEditor(form, QStringLiteral("name"));
            name->setFocus();
            // Chinese text does not come from single key presses, so the name goes in as input
            // method text, unlike the id.
            qiv::test::imeType(name, QStringLiteral("张三丰"));
            form->action(TNodeForm::Post)->trigger();
            entered = true;
            form->close();
        });
        // Item views take mouse events on their viewport, so the click is sent there.
        QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
        QVERIFY(entered);
        w.close();
    }
    endProgram();

    // The next start finds the record and the node's choices.
    logInAsAdministrator(false);
    Startup program(exe());
    QVERIFY(program.start());
    TfmMain &w = *program.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    {
        // A separately named connection reads the file directly. The block destroys the query and
        // the handle before removeDatabase, which needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(m_dir->filePath(QStringLiteral("aq.db")));
        QVERIFY(db.open());
        QSqlQuery q(QStringLiteral("SELECT id, name, phone FROM customer"), db);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("张三丰"));
        // Phone had no editor, so the posted row (1, 张三丰) holds null there; the next check allows
        // no second row.
        QVERIFY(q.value(2).isNull());
        QVERIFY(!q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    // No folder is clicked first: the list must already show the entry after the restart.
    QVERIFY(w.AdvDBListView1->FindItem(entry));
    QTest::mouseClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
    QCOMPARE(w.AdvDBListView1->ActiveID(), entry);
    bool checked = false;
    qiv::test::onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
        QCOMPARE(dialog->TableName->text(), QStringLiteral("customer"));
        QCOMPARE(dialog->IndexFields->text(), QStringLiteral("id"));
        QCOMPARE(entriesOf(*dialog->fieldProps()), (QStringList{"id", "name", "-phone"}));
        checked = true;
        // Cancel, because this visit only reads the stored choices.
        QTest::mouseClick(dialog->Cancel, Qt::LeftButton);
    });
    w.CustomItem23->trigger();
    QVERIFY(checked);
    w.close();
}

QTEST_MAIN(tst_FirstEntryNode)
#include "tst_FirstEntryNode.moc"

/*
 * Drives the schema manager window with synthetic clicks and key presses, then checks the widgets,
 * the rows of the working table tablefield and the schema that the connection reports. A test runs
 * between init(), which builds a small database and sets the application globals, and cleanup(),
 * which takes them back. The helpers turn a path of node texts into a tree item and act on it as a
 * mouse would, so the window has to be shown first. Questions the window raises are answered by a
 * ScriptedAnswers object, which must be created before the click that raises them. Label editing
 * ends on a later turn of the event loop, so its results are awaited with the QTRY macros.
 */
#include "design-tools/schema/TDBManageFrm.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/data/DataFixture_helper.h"

#include "controls/grid/TDBGrid.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlSchemaRunner.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TDBCheckBox.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "shell/mainwin/TfmMain.h"

#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

using qiv::test::NodeTable;
namespace ui = qiv::ui;

namespace {

// The node at a path of texts from a root ("表", "goods", "字段列表").
QTreeWidgetItem *nodeAt(QTreeWidget *tree, const QStringList &path)
{
    // Null is the answer for a path that does not exist, and tests use it to prove that a node is
    // absent. The first item with a matching text wins.
    QTreeWidgetItem *node = nullptr;
    // The path must hold at least one text, because path.front() is read without a check.
    for (int i = 0; i < tree->topLevelItemCount() && !node; ++i)
        if (tree->topLevelItem(i)->text(0) == path.front())
            node = tree->topLevelItem(i);
    // For {"表", "goods", "字段列表"} the loop above finds 表, p = 1 moves to goods and p = 2 to its
    // field list. A text not found leaves next null, which ends the walk with null instead of the
    // last node reached.
    for (int p = 1; node && p < path.size(); ++p) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i)
            if (node->child(i)->text(0) == path[p])
                next = node->child(i);
        node = next;
    }
    return node;
}

// Brings the node into view and clicks its middle. The node must not be null, since its parent is
// read at once.
void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // An item under a collapsed parent has no rectangle on screen, so all its ancestors are opened
    // before the click is aimed.
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    // Scrolling comes before visualItemRect(), which answers in viewport coordinates as they are
    // at that moment.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

// A double-click as the mouse gives it: a click, then the second press.
void doubleClickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // The point is taken once and shared by both events. Nothing is expanded or scrolled here, so
    // the node must already be in view.
    const QPoint at = tree->visualItemRect(node).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Clicks the button the tool bar made for the action, so the test takes the route through the
// visible button and not through trigger(). The action must belong to this bar.
void clickAction(QToolBar *bar, QAction *action)
{
    QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
}

// Chooses an entry of a closed combo box with the keyboard, as a user does.
void chooseEntry(QComboBox *box, const QString &text)
{
    // The box needs the focus to take the keys that follow.
    box->setFocus();
    // Home goes to the first entry, so that stepping down can reach the wanted one wherever the
    // box stood before.
    QTest::keyClick(box, Qt::Key_Home);
    // The count bounds the loop: a text that is not in the box ends it after count() steps instead
    // of running forever.
    for (int i = 0; i < box->count() && box->currentText() != text; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    // A failed compare marks the test as failed but returns from this helper alone; the calling
    // test goes on.
    QCOMPARE(box->currentText(), text);
}

// Types the text key by key; a character that no key names (Chinese) arrives as the key's text.
void typeText(QWidget *widget, const QString &text)
{
    // The text is walked by UTF-16 units, which suits the characters used here, as each fits in
    // one unit.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces the content of the edit by typing over it. An empty text sends no key at all, so the
// old content then stays; addRow() in the new-table test relies on this for a length left as it
// was.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
}

// The label editor open in the tree.
QLineEdit *labelEditor(QTreeWidget *tree)
{
    // The tree's editor is a child of its viewport. A closed editor is hidden first and deleted
    // later, so one that still exists but is not visible does not count as open.
    for (QLineEdit *editor : tree->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    // Null means that no label is being edited; tests check for this as well as for an open
    // editor.
    return nullptr;
}

// Lists the node's direct children in tree order. A null node gives an empty list, so a missing
// node shows up as a failed compare and not as a crash.
QStringList childTexts(QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

} // namespace

// The schema manager's window over a platform database on SQLite (two windows at once also on
// PostgreSQL), driven with clicks and keys.
class tst_TDBManageFrm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each data
    // row, so no test sees another's tables.
    void init();
    void cleanup();

    void treeShowsTablesViewsAndProcedures();
    void fieldListShowsEveryColumnButTheFirst();
    // The rows must supply a text column named driver, which the test fetches to choose its
    // database.
    void twoWindowsKeepTheirOwnFieldRows_data() { qiv::test::addDriverRows(); }
    void twoWindowsKeepTheirOwnFieldRows();
    void indexAndDefaultListsFillTheirPane();
    void menuFollowsTheSelectedNode_data();
    void menuFollowsTheSelectedNode();
    void fieldNodeAndGridRowShowTheField();
    void addsFieldThroughTheEditor();
    void addedFieldGoesToTheSelectedTable();
    void convertsFieldThroughTheEditor();
    void makesTableThroughTheNewTableEditor();
    void newTableNameEndsHoweverItsTypingEnds_data();
    void newTableNameEndsHoweverItsTypingEnds();
    void newTableNamedLikeAnExistingOneIsRenamedBack();
    void refusedNewTableNameIsTypedAgainKeepingItsFields();
    void dropsTableAfterTheQuestion();
    void platformTablesAreOnlyShown();
    void onlyTheAdministratorOpensIt();
    void mainWindowOpensItAndReopensItsNodeTable();

private:
    // Runs on the connection of the same database the windows are given, so it works only between
    // init() and cleanup().
    void exec(const QString &sql) { m_table->database()->sqlConnection()->execCommand(sql); }
    std::unique_ptr<TDBManageFrm> open();

    // Owns the test's database. Windows and the application globals hold plain pointers into it,
    // so it has to outlive them.
    std::unique_ptr<NodeTable> m_table;
};

// Sets up the state all the tests start from: an administrator, a main database, no leftover
// window state and three objects of the test's own.
void tst_TDBManageFrm::init()
{
    m_table = std::make_unique<NodeTable>();
    appDatabases().MainDatabase = m_table->database();
    appUser().IsAdmin = true;
    // The state is static and so shared by all windows of the process; without this a current
    // table or an operation mode would carry over from the test before.
    TDBManageFrm::state() = {};
    // One column is NOT NULL and one may be empty, so both values of the working table's 允许为空
    // column turn up in the field list tests.
    exec(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, amount DOUBLE PRECISION)"));
    // Exactly one row: the drop test expects its question to say 1条记录, and the add and convert
    // tests read this row back to see what became of the data.
    exec(QStringLiteral("INSERT INTO goods (name, amount) VALUES ('螺丝', 1.5)"));
    // The first column is plain text and no key, which shows that the field list leaves out the
    // first column by its position.
    exec(QStringLiteral("CREATE TABLE plain (a TEXT, b INTEGER)"));
    exec(QStringLiteral("CREATE VIEW goods_view AS SELECT name FROM goods"));
}

// Runs after a failed test too, so the globals never keep the values of a test that stopped
// halfway.
void tst_TDBManageFrm::cleanup()
{
    appUser().IsAdmin = false;
    // The global pointer is cleared before the fixture that owns the database goes away.
    appDatabases().MainDatabase = nullptr;
    m_table.reset();
}

// Makes a shown window on the fixture's database. It has no parent, so the returned pointer is its
// only owner, and a test's local variable destroys it before cleanup() frees the database.
std::unique_ptr<TDBManageFrm> tst_TDBManageFrm::open()
{
    auto form = std::make_unique<TDBManageFrm>(nullptr, m_table->database());
    // The helpers aim clicks at item rectangles, which need a window that is shown and laid out.
    form->show();
    return form;
}

void tst_TDBManageFrm::treeShowsTablesViewsAndProcedures()
{
    auto form = open();
    QTreeWidget *tree = form->TreeView1;
    // The three roots are tables, views and procedures, and they are there even when one has
    // nothing to list.
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("表"));
    QCOMPARE(childTexts(nodeAt(tree, {"表", "goods"})),
             (QStringList{QStringLiteral("字段列表"), QStringLiteral("索引列表"), QStringLiteral("默认值列表")}));
    // The platform's own tables stand in the tree beside the user's; what may be done with them is
    // limited elsewhere.
    QVERIFY(nodeAt(tree, {"表", "aq_Cells"}));
    QVERIFY(nodeAt(tree, {"表", "tablefield"}));
    QCOMPARE(childTexts(nodeAt(tree, {"视图"})), QStringList{QStringLiteral("goods_view")});
    QVERIFY(!nodeAt(tree, {"表", "goods_view"}));
    // SQLite has no stored procedures, so the root exists but stays empty.
    QCOMPARE(nodeAt(tree, {"过程"})->childCount(), 0);
    // The table names, in the list pane.
    QCOMPARE(form->RightPane->currentWidget(), form->ListBox2);
    QVERIFY(!form->ListBox2->findItems(QStringLiteral("goods"), Qt::MatchExactly).isEmpty());
    // A line of the list selects its table in the tree.
    QListWidgetItem *line = form->ListBox2->findItems(QStringLiteral("plain"), Qt::MatchExactly).front();
    QTest::mouseClick(form->ListBox2->viewport(), Qt::LeftButton, {}, form->ListBox2->visualItemRect(line).center());
    QCOMPARE(tree->currentItem(), nodeAt(tree, {"表", "plain"}));
}

void tst_TDBManageFrm::fieldListShowsEveryColumnButTheFirst()
{
    auto form = open();
    QTreeWidget *tree = form->TreeView1;
    QTreeWidgetItem *fields = nodeAt(tree, {"表", "goods", "字段列表"});
    // The click is what fills the list: field nodes are made when their 字段列表 node is chosen.
    clickNode(tree, fields);
    QCOMPARE(childTexts(fields), (QStringList{QStringLiteral("name"), QStringLiteral("amount")}));
    QCOMPARE(form->RightPane->currentWidget(), form->DBGrid1);
    QCOMPARE(TDBManageFrm::state().CurrentTable, QStringLiteral("goods"));
    // The rows are read by plain SQL, apart from the window's own table object, to see what is
    // really stored. The order by ID is the order in which they were filled in.
    QSqlQuery q = m_table->database()->sqlConnection()->exec(
        QStringLiteral("SELECT \"字段名\", \"字段类型\", \"字段长度\", \"允许为空\" FROM tablefield ORDER BY \"ID\""));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join(
            QLatin1Char('|'));
    // The stored 允许为空 is True for a column that must not be empty, the reverse of its title: name
    // is NOT NULL and has True, amount may be empty and has False. VARCHAR(20) gives the length
    // 20, and a type without a length gives 0.
    QCOMPARE(rows, (QStringList{QStringLiteral("name|文本|20|True"), QStringLiteral("amount|浮点数|0|False")}));
    QVERIFY(form->TabADO->Active());
    // Field 0 is the row's own ID, which is of no use to the user.
    QVERIFY(!form->TabADO->Fields()->Fields(0)->Visible());
    // The grid answers its Chinese title in Chinese; the column keeps its words.
    TField *mayBeNull = form->TabADO->FieldByName(QStringLiteral("允许为空"));
    form->TabADO->First();
    // The first row is name. Its stored True means NOT NULL, so the answer to "may it be empty" is
    // 否.
    QCOMPARE(mayBeNull->DisplayText(), QStringLiteral("否"));
    QCOMPARE(mayBeNull->AsString(), QStringLiteral("True"));
    form->TabADO->Next();
    QCOMPARE(mayBeNull->DisplayText(), QStringLiteral("是"));
    // Only the display text is translated; Text() still gives the stored word.
    QCOMPARE(mayBeNull->Text(), QStringLiteral("False"));
    // A second click fills nothing twice.
    clickNode(tree, fields);
    QCOMPARE(fields->childCount(), 2);
    // A first column that is no id column is hidden all the same.
    QTreeWidgetItem *plain = nodeAt(tree, {"表", "plain", "字段列表"});
    clickNode(tree, plain);
    QCOMPARE(childTexts(plain), QStringList{QStringLiteral("b")});
}

// Two windows open at once on one database, SQLite or PostgreSQL: each shows, empties and leaves
// behind its own rows of the working table only.
void tst_TDBManageFrm::twoWindowsKeepTheirOwnFieldRows()
{
    QFETCH(QString, driver);
    // On PostgreSQL the same tables as the file's, in a schema of the test's own.
    qiv::test::DataFixture server;
    TDatabase *database = m_table->database();
    if (driver == QLatin1String("postgresql")) {
        QString why;
        if (!server.setUp(driver, &why))
            QFAIL(qPrintable(why));
        // The platform tables must exist before a window opens, because the windows keep their
        // field rows in tablefield.
        qiv::core::ensurePlatformSchema(server.sql().database(), QStringLiteral("aq"));
        // SERIAL gives the numbering that INTEGER PRIMARY KEY has by itself on SQLite.
        server.exec(QStringLiteral("CREATE TABLE goods (id SERIAL PRIMARY KEY, name VARCHAR(20) NOT NULL, amount DOUBLE PRECISION)"));
        server.exec(QStringLiteral("CREATE TABLE plain (a TEXT, b INTEGER)"));
        database = server.database();
        // The global follows the database under test, so the windows and the application agree on
        // which one is the main one.
        appDatabases().MainDatabase = database;
    }
    // Reads through the window's own table object and so sees what that window sees. It opens a
    // closed table first and leaves the cursor at the end.
    const auto names = [](TTable *table) {
        QStringList shown;
        if (!table->Active())
            table->Open();
        for (table->First(); !table->Eof(); table->Next())
            shown << table->FieldByName(QStringLiteral("字段名"))->AsString();
        return shown;
    };
    // Reads the whole working table whichever window a row belongs to. The names are quoted
    // because PostgreSQL folds an unquoted ID to id.
    const auto stored = [database] {
        QStringList rows;
        const auto c = database->sqlConnection();
        QSqlQuery q = c->exec(QStringLiteral("SELECT %1 FROM tablefield ORDER BY %2").arg(c->quote(QStringLiteral("字段名")), c->quote(QStringLiteral("ID"))));
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    };
    auto first = std::make_unique<TDBManageFrm>(nullptr, database);
    first->show();
    auto second = std::make_unique<TDBManageFrm>(nullptr, database);
    second->show();
    clickNode(first->TreeView1, nodeAt(first->TreeView1, {"表", "goods", "字段列表"}));
    clickNode(second->TreeView1, nodeAt(second->TreeView1, {"表", "plain", "字段列表"}));
    // All three rows are stored side by side, first window's before the second's, so the second
    // fill has not emptied what the first one wrote.
    QCOMPARE(stored(), (QStringList{QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("b")}));
    QCOMPARE(names(first->TabADO), (QStringList{QStringLiteral("name"), QStringLiteral("amount")}));
    QCOMPARE(names(second->TabADO), QStringList{QStringLiteral("b")});
    // A new table started in the second window empties its rows alone.
    clickAction(second->ToolBar1, second->Spd_NewTable);
    QVERIFY(names(second->TabADO).isEmpty());
    QCOMPARE(names(first->TabADO), (QStringList{QStringLiteral("name"), QStringLiteral("amount")}));
    // The first window fills its list again after the second one did: the second one's rows stay.
    clickNode(second->TreeView1, nodeAt(second->TreeView1, {"表", "plain", "字段列表"}));
    clickNode(first->TreeView1, nodeAt(first->TreeView1, {"表", "goods", "字段列表"}));
    QCOMPARE(names(second->TabADO), QStringList{QStringLiteral("b")});
    // A window that closes takes its rows with it, and the other keeps its own.
    first->close();
    QCOMPARE(stored(), QStringList{QStringLiteral("b")});
    QCOMPARE(names(second->TabADO), QStringList{QStringLiteral("b")});
    second->close();
    QVERIFY(stored().isEmpty());
}

void tst_TDBManageFrm::indexAndDefaultListsFillTheirPane()
{
    // The index is made before the window opens, so it is there when the list is read.
    exec(QStringLiteral("CREATE INDEX goods_name ON goods (name)"));
    auto form = open();
    clickNode(form->TreeView1, nodeAt(form->TreeView1, {"表", "goods", "索引列表"}));
    // The same list box shows the table names elsewhere, so its content depends on the node chosen
    // last.
    QCOMPARE(form->RightPane->currentWidget(), form->ListBox2);
    QCOMPARE(form->ListBox2->count(), 1);
    QCOMPARE(form->ListBox2->item(0)->text(), QStringLiteral("goods_name"));
    // Dropping it from the list's menu.
    form->ListBox2->setCurrentRow(0);
    QVERIFY(form->Fiedelete->isEnabled());
    form->Fiedelete->trigger();
    QCOMPARE(form->ListBox2->count(), 0);
    clickNode(form->TreeView1, nodeAt(form->TreeView1, {"表", "goods", "默认值列表"}));
    QCOMPARE(form->RightPane->currentWidget(), form->LstDefault);
    // No column of goods has a default value, so an empty list is the right result here.
    QCOMPARE(form->LstDefault->count(), 0);
}

void tst_TDBManageFrm::menuFollowsTheSelectedNode_data()
{
    QTest::addColumn<QStringList>("path");
    // Holds the object names of the enabled actions in menu order; the test compares the lists in
    // order, so a new row must keep to it.
    QTest::addColumn<QStringList>("enabled");
    // Renaming (修改表名, 修改字段名) is hidden, and so never offered.
    QTest::newRow("a table") << QStringList{"表", "goods"} << QStringList{"CancelMenu", "tabledelete"};
    QTest::newRow("a field") << QStringList{"表", "goods", "字段列表", "name"}
                             << QStringList{"DeleteField", "EditField", "AddIndex", "AddUniqueIndex", "CancelMenu"};
    QTest::newRow("a field list") << QStringList{"表", "goods", "字段列表"} << QStringList{"AddField"};
    QTest::newRow("the tables") << QStringList{"表"} << QStringList{"TableNew"};
    QTest::newRow("an index list") << QStringList{"表", "goods", "索引列表"} << QStringList{};
    QTest::newRow("the views") << QStringList{"视图"} << QStringList{};
    // Compared with the table goods above, tabledelete is missing, and the field list in the next
    // row lacks AddField.
    QTest::newRow("a platform table") << QStringList{"表", "aq_Cells"} << QStringList{"CancelMenu"};
    QTest::newRow("a platform table's field list") << QStringList{"表", "aq_Cells", "字段列表"} << QStringList{};
}

void tst_TDBManageFrm::menuFollowsTheSelectedNode()
{
    QFETCH(QStringList, path);
    QFETCH(QStringList, enabled);
    auto form = open();
    // A field node does not exist until its list has been clicked. For {"表", "goods", "字段列表",
    // "name"} the first three texts are clicked as a path of their own, and only then can the
    // fourth be found.
    if (path.size() > 3)
        clickNode(form->TreeView1, nodeAt(form->TreeView1, path.mid(0, 3)));
    clickNode(form->TreeView1, nodeAt(form->TreeView1, path));
    QStringList actual;
    for (QAction *a : form->FieldMenu->actions())
        if (a->isEnabled())
            actual << a->objectName();
    QCOMPARE(actual, enabled);
}

void tst_TDBManageFrm::fieldNodeAndGridRowShowTheField()
{
    auto form = open();
    QTreeWidget *tree = form->TreeView1;
    clickNode(tree, nodeAt(tree, {"表", "goods", "字段列表"}));
    clickNode(tree, nodeAt(tree, {"表", "goods", "字段列表", "name"}));
    QCOMPARE(form->Panel2->currentWidget(), form->EditTable);
    QCOMPARE(form->Fiename->text(), QStringLiteral("name"));
    QCOMPARE(form->Fietype->currentText(), QStringLiteral("文本"));
    QCOMPARE(form->Fielong->text(), QStringLiteral("20"));
    // A ticked box means NOT NULL, like the stored True. It is disabled because the field is only
    // being shown.
    QVERIFY(form->FieNull->isChecked());
    QVERIFY(!form->FieNull->isEnabled());
    // The grid's second row, double-clicked in any of its cells, names amount.
    clickNode(tree, nodeAt(tree, {"表", "goods", "字段列表"}));
    form->TabADO->Last();
    const QRect cell = form->DBGrid1->CellRect(3, 2);
    // An empty rectangle would send the double-click to a wrong place, so it is ruled out before
    // the click.
    QVERIFY(!cell.isEmpty());
    QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(form->Fiename->text(), QStringLiteral("amount"));
    QCOMPARE(form->Fietype->currentText(), QStringLiteral("浮点数"));
    QVERIFY(!form->FieNull->isChecked());
}

void tst_TDBManageFrm::addsFieldThroughTheEditor()
{
    auto form = open();
    QTreeWidget *tree = form->TreeView1;
    clickNode(tree, nodeAt(tree, {"表", "goods", "字段列表"}));
    form->AddField->trigger();
    // Adding from the list node moves the selection to the last field, and the new field is
    // appended after it.
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("amount"));
    QVERIFY(form->Fiename->isEnabled());
    QVERIFY(form->Fiename->text().isEmpty());
    // Fietype1 is the target type of a conversion, so it stays closed while a field is being
    // added.
    QVERIFY(!form->Fietype1->isEnabled());
    typeInto(form->Fiename, QStringLiteral("产地"));
    chooseEntry(form->Fietype, QStringLiteral("文本"));
    // Choosing the text type opens the length box, so the type has to be chosen before the length
    // is typed.
    QVERIFY(form->Fielong->isEnabled());
    typeInto(form->Fielong, QStringLiteral("8"));
    // The table already has a row, and SQLite adds a NOT NULL column only with a default that is
    // not null. That row is expected to hold 北京 afterwards.
    typeInto(form->Def, QStringLiteral("北京"));
    QTest::mouseClick(form->FieNull, Qt::LeftButton);
    QVERIFY(form->FieNull->isChecked());
    clickAction(form->ToolBar1, form->Spd_Savefield);
    // Saving ends the add mode, and the name box is closed again, as checked below.
    QCOMPARE(TDBManageFrm::state().OperationMode, TDBManageFrm::Mode::None);
    QCOMPARE(childTexts(nodeAt(tree, {"表", "goods", "字段列表"})),
             (QStringList{QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("产地")}));
    const auto info = m_table->database()->sqlConnection()->tableInfo(QStringLiteral("goods"));
    const qiv::data::ColumnInfo *made = info.column(QStringLiteral("产地"));
    QVERIFY(made);
    QCOMPARE(made->type.size, 8);
    QVERIFY(made->notNull);
    QCOMPARE(m_table->database()->sqlConnection()->scalar(QStringLiteral("SELECT 产地 FROM goods")).toString(),
             QStringLiteral("北京"));
    QVERIFY(!form->Fiename->isEnabled());
    // The grid shows the field list as before: its row-number column stays hidden, now and when the
    // list is chosen again. The grid draws every column it holds, whatever its field says.
    const auto shownColumns = [&] {
        QStringList shown;
        for (int i = 0; i < form->DBGrid1->Columns()->Count(); ++i) {
            TColumn *column = form->DBGrid1->Columns()->Items(i);
            if (column->Visible())
                shown << column->FieldName();
        }
        return shown;
    };
    QVERIFY2(!shownColumns().contains(QStringLiteral("ID"), Qt::CaseInsensitive), qPrintable(shownColumns().join(',')));
    clickNode(tree, nodeAt(tree, {"表", "goods", "字段列表"}));
    QCOMPARE(form->RightPane->currentWidget(), form->DBGrid1);
    QVERIFY2(!shownColumns().contains(QStringLiteral("ID"), Qt::CaseInsensitive), qPrintable(shownColumns().join(',')));
    // Without this check an empty list of columns would pass the test for the hidden ID.
    QVERIFY(shownColumns().contains(QStringLiteral("字段名")));
}

void tst_TDBManageFrm::addedFieldGoesToTheSelectedTable()
{
    auto form = open();
    QTreeWidget *tree = form->TreeView1;
    // Another table's field list was the last one looked at; the table chosen now is the one the
    // new field goes to, never the one before it.
    clickNode(tree, nodeAt(tree, {"表", "plain", "字段列表"}));
    clickNode(tree, nodeAt(tree, {"表", "goods"}));
    clickAction(form->ToolBar1, form->Spd_AddField);
    typeInto(form->Fiename, QStringLiteral("产地"));
    chooseEntry(form->Fietype, QStringLiteral("文本"));
    clickAction(form->ToolBar1, form->Spd_Savefield);
    const auto connection = m_table->database()->sqlConnection();
    QVERIFY(connection->tableInfo(QStringLiteral("goods")).column(QStringLiteral("产地")));
    QVERIFY(!connection->tableInfo(QStringLiteral("plain")).column(QStringLiteral("产地")));
    // The list of goods was never clicked in this test, so it is the saving that fills it, the new
    // field included.
    QCOMPARE(childTexts(nodeAt(tree, {"表", "goods", "字段列表"})),
             (QStringList{QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("产地")}));
}

void tst_TDBManageFrm::convertsFieldThroughTheEditor()
{
    // A text column holding digits, so that its value can survive the change to an integer type.
    exec(QStringLiteral("ALTER TABLE goods ADD COLUMN code VARCHAR(10)"));
    exec(QStringLiteral("UPDATE goods SET code = '42'"));
    auto form = open();
    QTreeWidget *tree = form->TreeView1;
    clickNode(tree, nodeAt(tree, {"表", "goods", "字段列表"}));
    clickNode(tree, nodeAt(tree, {"表", "goods", "字段列表", "code"}));
    form->EditField->trigger();
    QVERIFY(form->Fietype1->isEnabled());
    QVERIFY(!form->Fiename->isEnabled());
    chooseEntry(form->Fietype1, QStringLiteral("长整型"));
    // An integer has no length, so the length box closes when that type is chosen.
    QVERIFY(!form->Fielong1->isEnabled());
    // Must exist before the save button is clicked, since the question is raised and answered
    // inside that click.
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmConversion"), ui::IDYES);
    clickAction(form->ToolBar1, form->Spd_Savefield);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dbManage.confirmConversion")});
    auto connection = m_table->database()->sqlConnection();
    QCOMPARE(connection->tableInfo(QStringLiteral("goods")).column(QStringLiteral("code"))->type.type, ftInteger);
    // The stored '42' has to come through as the number 42, and the next check shows that the
    // other columns keep their data.
    QCOMPARE(connection->scalar(QStringLiteral("SELECT code FROM goods")).toInt(), 42);
    QCOMPARE(connection->scalar(QStringLiteral("SELECT name FROM goods")).toString(), QStringLiteral("螺丝"));
}

void tst_TDBManageFrm::makesTableThroughTheNewTableEditor()
{
    auto form = open();
    QTreeWidget *tree = form->TreeView1;
    clickNode(tree, nodeAt(tree, {"表"}));
    clickAction(form->ToolBar1, form->Spd_NewTable);
    QCOMPARE(form->Panel2->currentWidget(), form->NewTable);
    // The new table's node is put first under 表, ahead of the existing tables, with a placeholder
    // name and its label editor already open.
    QTreeWidgetItem *node = tree->topLevelItem(0)->child(0);
    QCOMPARE(node->text(0), QStringLiteral("新建表"));
    // The label is typed over.
    QLineEdit *editor = labelEditor(form->TreeView1);
    QVERIFY(editor);
    editor->selectAll();
    typeText(editor, QStringLiteral("客户"));
    QCOMPARE(editor->text(), QStringLiteral("客户"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over on the next turn of the event loop.
    QTRY_COMPARE(node->text(0), QStringLiteral("客户"));
    // Once the name is taken the node can no longer be edited like an ordinary label.
    QVERIFY(!(node->flags() & Qt::ItemIsEditable));

    // Two rows: the first with its box ticked, the second's box never touched.
    const auto addRow = [&](const QString &name, const QString &type, const QString &length, bool tick) {
        QTest::mouseClick(form->DBNavigator1->button(TDBNavigator::nbInsert), Qt::LeftButton);
        typeInto(form->DBFieName, name);
        form->DBFieType->setFocus();
        typeText(form->DBFieType->lineEdit(), type);
        typeInto(form->DBLong, length);
        // The click is aimed near the left edge, where the box is drawn, because the middle of a
        // wide check box may lie beside its label.
        if (tick)
            QTest::mouseClick(form->DBNull, Qt::LeftButton, {}, QPoint(4, form->DBNull->height() / 2));
        // Posting writes the row to the working table, from which the save then takes its fields.
        QTest::mouseClick(form->DBNavigator1->button(TDBNavigator::nbPost), Qt::LeftButton);
    };
    addRow(QStringLiteral("名称"), QStringLiteral("文本"), QStringLiteral("20"), true);
    // The empty length sends no keys, so the row keeps what it had; the column is expected with
    // the size 10 further down.
    addRow(QStringLiteral("电话"), QStringLiteral("文本"), QString(), false);
    // Saving works on the chosen node, so the new table's node is made current first.
    tree->setCurrentItem(node);
    clickAction(form->ToolBar1, form->Spd_SaveTab);

    auto connection = m_table->database()->sqlConnection();
    const auto info = connection->tableInfo(QStringLiteral("客户"));
    QVERIFY(info.exists);
    QStringList names;
    for (const auto &c : info.columns)
        names << c.name;
    // The id column was not typed in: saving puts it in front of the two fields.
    QCOMPARE(names, (QStringList{QStringLiteral("id"), QStringLiteral("名称"), QStringLiteral("电话")}));
    QVERIFY(info.column(QStringLiteral("名称"))->notNull);
    QCOMPARE(info.column(QStringLiteral("名称"))->type.size, 20);
    // A box that was never touched must count as not ticked, so the column may be empty.
    QVERIFY(!info.column(QStringLiteral("电话"))->notNull);
    QCOMPARE(info.column(QStringLiteral("电话"))->type.size, 10);
    QCOMPARE(tree->currentItem(), nodeAt(tree, {"表", "客户"}));
}

// The third row ends the typing by a click elsewhere, which takes the focus from the label editor.
void tst_TDBManageFrm::newTableNameEndsHoweverItsTypingEnds_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("Return") << "Return";
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("navigator's +") << "+";
}

void tst_TDBManageFrm::newTableNameEndsHoweverItsTypingEnds()
{
    QFETCH(QString, ending);
    auto form = open();
    QTreeWidget *tree = form->TreeView1;
    clickNode(tree, nodeAt(tree, {"表"}));
    clickAction(form->ToolBar1, form->Spd_NewTable);
    QTreeWidgetItem *node = tree->topLevelItem(0)->child(0);
    QLineEdit *editor = labelEditor(tree);
    QVERIFY(editor);
    editor->selectAll();
    typeText(editor, QStringLiteral("客户"));
    QToolButton *insert = form->DBNavigator1->button(TDBNavigator::nbInsert);
    if (ending == QLatin1String("Return"))
        QTest::keyClick(editor, Qt::Key_Return);
    else if (ending == QLatin1String("Tab"))
        QTest::keyClick(editor, Qt::Key_Tab);
    else
        QTest::mouseClick(insert, Qt::LeftButton);
    // The name is taken, the new table stays chosen and its editor stays shown.
    QTRY_COMPARE(node->text(0), QStringLiteral("客户"));
    // The editor goes away on a later turn of the event loop, so its end is awaited as well.
    QTRY_VERIFY(!labelEditor(tree));
    QVERIFY(form->isVisible());
    QCOMPARE(tree->currentItem(), node);
    QCOMPARE(form->Panel2->currentWidget(), form->NewTable);
    // In the + case the click that ended the name has already inserted the row; a second click
    // would add another.
    if (ending != QLatin1String("+"))
        QTest::mouseClick(insert, Qt::LeftButton);
    typeInto(form->DBFieName, QStringLiteral("名称"));
    form->DBFieType->setFocus();
    typeText(form->DBFieType->lineEdit(), QStringLiteral("文本"));
    QTest::mouseClick(form->DBNavigator1->button(TDBNavigator::nbPost), Qt::LeftButton);
    clickAction(form->ToolBar1, form->Spd_SaveTab);
    const auto info = m_table->database()->sqlConnection()->tableInfo(QStringLiteral("客户"));
    QVERIFY(info.exists);
    QVERIFY(info.column(QStringLiteral("名称")));
}

void tst_TDBManageFrm::newTableNamedLikeAnExistingOneIsRenamedBack()
{
    auto form = open();
    form->TableNewClick();
    QTreeWidgetItem *node = form->TreeView1->topLevelItem(0)->child(0);
    ui::ScriptedAnswers answers;
    // Scripted before Return is pressed, as the question comes up while the event loop runs in the
    // wait below.
    answers.answer(QStringLiteral("dbManage.tableExists"), ui::IDOK);
    QLineEdit *editor = labelEditor(form->TreeView1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("goods"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().front().text, QStringLiteral("此表已经存在,请输入其它名字"));
    // The refused name does not stay on the node, which goes back to its placeholder.
    QCOMPARE(node->text(0), QStringLiteral("新建表"));
    // Saving then asks for the name.
    answers.answerInput(QStringLiteral("dbManage.tableName"), std::nullopt);
    form->TreeView1->setCurrentItem(node);
    form->Spd_SaveTabClick();
    QCOMPARE(answers.askedContexts().back(), QStringLiteral("dbManage.tableName"));
}

void tst_TDBManageFrm::refusedNewTableNameIsTypedAgainKeepingItsFields()
{
    auto form = open();
    QTreeWidget *tree = form->TreeView1;
    clickNode(tree, nodeAt(tree, {"表"}));
    clickAction(form->ToolBar1, form->Spd_NewTable);
    QTreeWidgetItem *node = tree->topLevelItem(0)->child(0);
    QLineEdit *editor = labelEditor(tree);
    QVERIFY(editor);
    editor->selectAll();
    // The zero-width space between the two characters cannot be seen in the label, yet it makes
    // the creation fail.
    typeText(editor, QStringLiteral("客\u200B户"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(node->text(0), QStringLiteral("客\u200B户"));
    QTest::mouseClick(form->DBNavigator1->button(TDBNavigator::nbInsert), Qt::LeftButton);
    typeInto(form->DBFieName, QStringLiteral("名称"));
    form->DBFieType->setFocus();
    typeText(form->DBFieType->lineEdit(), QStringLiteral("文本"));
    QTest::mouseClick(form->DBNavigator1->button(TDBNavigator::nbPost), Qt::LeftButton);
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.createFailed"), ui::IDOK);
    tree->setCurrentItem(node);
    clickAction(form->ToolBar1, form->Spd_SaveTab);
    // The one question raised is the failure message, so the name passed the label editor and was
    // refused only on saving.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dbManage.createFailed")});
    // The refused name is typed again over the node, as when it was made; the fields typed stay.
    doubleClickNode(tree, node);
    editor = labelEditor(tree);
    QVERIFY(editor);
    // The editor opens with the refused text, the invisible character included, so the whole of it
    // is selected and typed over.
    QCOMPARE(editor->text(), QStringLiteral("客\u200B户"));
    editor->selectAll();
    typeText(editor, QStringLiteral("客户"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(node->text(0), QStringLiteral("客户"));
    QTRY_VERIFY(!labelEditor(tree));
    QVERIFY(!(node->flags() & Qt::ItemIsEditable));
    tree->setCurrentItem(node);
    clickAction(form->ToolBar1, form->Spd_SaveTab);
    const auto info = m_table->database()->sqlConnection()->tableInfo(QStringLiteral("客户"));
    QVERIFY(info.exists);
    // The field was typed before the refusal and not again, so finding it here proves that its row
    // was kept.
    QVERIFY(info.column(QStringLiteral("名称")));
    // A table already made is renamed no more by a double-click.
    doubleClickNode(tree, nodeAt(tree, {"表", "客户"}));
    QVERIFY(!labelEditor(tree));
}

void tst_TDBManageFrm::dropsTableAfterTheQuestion()
{
    auto form = open();
    clickNode(form->TreeView1, nodeAt(form->TreeView1, {"表", "goods"}));
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmDropTable"), ui::IDYES);
    form->tabledelete->trigger();
    // init() put one row into goods, and the question has to name that count before the table is
    // dropped.
    QVERIFY(answers.asked().front().text.contains(QStringLiteral("1条记录")));
    QVERIFY(!nodeAt(form->TreeView1, {"表", "goods"}));
    QVERIFY(!m_table->database()->sqlConnection()->tableInfo(QStringLiteral("goods")).exists);
    // With anything but a table chosen there is nothing to drop.
    answers.answer(QStringLiteral("dbManage.noTableChosen"), ui::IDOK);
    clickNode(form->TreeView1, nodeAt(form->TreeView1, {"视图"}));
    clickAction(form->ToolBar1, form->Spd_DeleteTable);
    // The earlier question is still in the list, so only the last one is compared.
    QCOMPARE(answers.askedContexts().back(), QStringLiteral("dbManage.noTableChosen"));
}

void tst_TDBManageFrm::platformTablesAreOnlyShown()
{
    auto form = open();
    clickNode(form->TreeView1, nodeAt(form->TreeView1, {"表", "aq_Cells"}));
    QVERIFY(!form->tabledelete->isEnabled());
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.protectedTable"), ui::IDOK);
    // The menu entry is disabled, but the tool bar button can still be clicked, so the refusal has
    // to come from the action's own code.
    clickAction(form->ToolBar1, form->Spd_DeleteTable);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dbManage.protectedTable")});
    QVERIFY(m_table->database()->sqlConnection()->tableInfo(QStringLiteral("aq_Cells")).exists);
}

void tst_TDBManageFrm::onlyTheAdministratorOpensIt()
{
    // Takes back what init() granted, so the entry function has to answer with its message.
    appUser().IsAdmin = false;
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.adminOnly"), ui::IDOK);
    qiv::designtools::ShowDBManage(nullptr);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dbManage.adminOnly")});
    // The call has returned and no modal window is left, so the manager was not shown.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_TDBManageFrm::mainWindowOpensItAndReopensItsNodeTable()
{
    // The main window opens the manager through this static hook, which must be set before its
    // button is clicked.
    TfmMain::ShowDatabaseManager = qiv::designtools::ShowDBManage;
    auto window = std::make_unique<TfmMain>();
    window->show();
    // The node table has to be open to begin with, or its closing and reopening would prove
    // nothing.
    QVERIFY(window->Table1->Active());
    // The result is carried out of the callback, because a failing check inside the lambda would
    // return from the lambda only.
    bool closedWhileShown = false;
    // Registered before the click, which does not return until the modal window is closed.
    qiv::test::onModal<TDBManageFrm>([&](TDBManageFrm *form) {
        clickNode(form->TreeView1, nodeAt(form->TreeView1, {"表", "goods", "字段列表"}));
        // Showing a field list closed the main database object, and the node table with it.
        closedWhileShown = !window->Table1->Active();
        // Ends the modal window; without it the click below would wait forever.
        form->close();
    });
    window->SeSkinSpeedButton28->click();
    QVERIFY(closedWhileShown);
    // The table is open again once the click has returned, so the main window reopened it after
    // the manager closed.
    QVERIFY(window->Table1->Active());
    // The hook is static and would otherwise stay set after this test.
    TfmMain::ShowDatabaseManager = {};
    window->close();
}

// The test class is declared in a source file and not in a header, so its moc output has to be
// included after it.
QTEST_MAIN(tst_TDBManageFrm)
#include "tst_TDBManageFrm.moc"

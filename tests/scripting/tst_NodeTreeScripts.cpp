/*
 * Runs small Pascal scripts against database-bound tree views and compares both sides: the text a
 * script writes, and the state it leaves in the widget and the table. Each test gets a new SQLite
 * file with the same three rows, opened through a table and a data source that the fixture owns.
 * Nearly all trees are bound to that source by boundTree, and runOn compiles a script with the
 * tree as T, loads it, ties T to the object and runs it. Tests of event handlers keep the script
 * executor alive and then send real or synthetic input. Trees are local to their test, so they are
 * gone before cleanup deletes the data source.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/FullScriptApi.h"
#include "scripting/bindings/ImportNodeTrees.h"

#include "controls/TCustomSQLDBTreeView.h"
#include "platform/widgets/vcl/ControlDrag.h"
#include "controls/TCustomWoxDBTreeView.h"
#include "platform/widgets/vcl/TImageList.h"

#include "core/CoreClasses.h"
#include "core/GlobalState.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Codec.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QApplication>

#include <memory>

using namespace qiv::scripting;

namespace {

// The flags tell how far a script got: both false means it did not compile, compiled without ran
// means that loading or running failed. Output written before a run-time error is kept.
struct Outcome {
    bool compiled = false;
    bool ran = false;
    QString output;
    QString error; // compiler messages, the load error or the run-time error
};

// Compiles a script with the tree as T of the class given and runs it; with keep, the executor
// stays loaded in it, so that the handlers the script assigned go on running.
Outcome runOn(QObject *tree, const QByteArray &treeClass, const QString &source,
              std::unique_ptr<TIFPSExec> *keep = nullptr)
{
    // The compiler's declarations and the executor's importer are taken from one object, so that
    // what a script may name at compile time is what gets bound when it is loaded.
    const FullScriptApi &full = fullScriptApi();
    TIFPSPascalCompiler comp(full.api);
    comp.AllowWrite = true;
    // Declares T while Compile runs, so the scripts use it without a var line of their own. The
    // class name is captured by reference, which holds because the compiler does not outlive this
    // call.
    comp.OnUses = [&treeClass](TIFPSPascalCompiler &c) { c.DeclareVariable("T", treeClass); };
    Outcome out;
    // Script text goes in as ANSI bytes and WriteLn's bytes are turned back the same way below, so
    // the Chinese captions can be compared as QString.
    out.compiled = comp.Compile(qiv::text::toAnsi(source));
    if (!out.compiled) {
        for (int i = 0; i < comp.MsgCount(); ++i)
            out.error += comp.MsgToString(i) + QLatin1Char('\n');
        return out;
    }
    // Held on the heap so that ownership can pass to the caller without moving the executor
    // itself; the reference taken next stays good after the move.
    auto owned = std::make_unique<TIFPSExec>();
    TIFPSExec &exec = *owned;
    exec.OnWrite = [&out](const QByteArray &b) { out.output += qiv::text::fromAnsi(b); };
    // A load failure returns with compiled true and ran false, so a test that checks ran also
    // catches it, with the reason in error.
    if (!exec.LoadProgram(comp.GetOutput(), full.importer)) {
        out.error = exec.ExceptionText();
        return out;
    }
    // T has to be tied to the real object after the program is loaded, which creates its
    // variables, and before the main block runs and uses it.
    exec.SetVarToInstance("T", tree);
    out.ran = exec.RunScript();
    if (!out.ran)
        out.error = exec.ExceptionText();
    // The callback writes into the local result, which is gone after the return. A kept executor
    // would otherwise write through a dead reference when one of its handlers calls WriteLn later.
    exec.OnWrite = nullptr;
    if (keep)
        *keep = std::move(owned);
    return out;
}

} // namespace

// Qt Test calls the private slots by name: initTestCase once, init and cleanup around each test
// function and each data row, and a slot ending in _data to supply the rows for the function it is
// named after.
class tst_NodeTreeScripts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scriptWalksAndSelectsNodes();
    void scriptAddsANodeOfAKind();
    void nodeMembersReadAndWrite();
    void nodesOfferTheTreeNodesMembers_data();
    void nodesOfferTheTreeNodesMembers();
    void readOnlyMembersRefuseAssignment_data();
    void readOnlyMembersRefuseAssignment();
    void runNodeTakesANodeAndAFlag();
    void confirmOptionsAreASet();
    void simpleTreeMembersWorkOnThePublishedClass();
    void treeLookSetByAScript();
    void treeEventsRunOnRealInput();
    void editingEventsGuardAndChangeTheCaption();
    void treeImagesItemsAlignAndDragEvents();

private:
    // Holds the database files and removes them when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_file;
    // Parent of the table and the data source; deleting it ends both. The two pointers below are
    // then stale until init sets them again.
    QObject *m_owner = nullptr;
    TADOTable *m_table = nullptr;
    TDataSource *m_source = nullptr;
};

void tst_NodeTreeScripts::initTestCase()
{
    installScriptWiring();
    // The class registry is global to the process, so one registration serves all the tests.
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    // A failure here stops the whole run, since Qt Test skips the test functions when initTestCase
    // fails.
    QVERIFY(m_dir.isValid());
}

void tst_NodeTreeScripts::init()
{
    // Counts up across tests and data rows, giving t1.db, t2.db and so on, so rows added or
    // deleted by one test are not seen by the next.
    static int files = 0;
    // These settings are global and outlive a test, so they are put back to known values each
    // time.
    appDatabases().UseADO = true;
    appUser().IsAdmin = false;
    m_file = m_dir.filePath(QStringLiteral("t%1.db").arg(++files));
    {
        // The inner scope makes the query and the connection handle go away before removeDatabase,
        // which must not be called while either is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(m_file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE nodes (nid INTEGER PRIMARY KEY, pid INTEGER, caption VARCHAR(50), "
                                      "kind INTEGER, blob BLOB, upd VARCHAR(5), lvl INTEGER)")));
        // The expected values below rest on these rows: root 1 with children 2 and 3, the highest
        // nid being 3. Node 3 has the lower kind, so it is listed before node 2. The blob column
        // is left NULL, so no node has a cell.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO nodes (nid, pid, caption, kind, upd, lvl) VALUES "
                                      "(1, 0, '根', 2, '1', 0), (2, 1, '子一', 2, '1', 1), (3, 1, '子二', 1, '0', 1)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    m_owner = new QObject;
    m_table = new TADOTable(m_owner);
    m_table->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + m_file);
    m_table->SetTableName(QStringLiteral("nodes"));
    m_source = new TDataSource(m_owner);
    m_source->SetDataSet(m_table);
    // Opened last, when the connection, the table name and the data source are all in place.
    m_table->Open();
}

void tst_NodeTreeScripts::cleanup()
{
    delete m_owner;
    m_owner = nullptr;
}

namespace {

// Makes an unparented tree tied to the test table. The tree's type decides the fields: SQL-bound
// trees get kind, cell and button columns, the other kind takes lvl as its button field.
template <class T>
std::unique_ptr<T> boundTree(TDataSource *source, bool withKind)
{
    auto tree = std::make_unique<T>();
    tree->SetFieldDataID(QStringLiteral("nid"));
    tree->SetFieldParent(QStringLiteral("pid"));
    tree->SetFieldDisplay(QStringLiteral("caption"));
    // Decided at compile time, so the setters in the branch not taken need not exist in T.
    if constexpr (std::is_base_of_v<TCustomSQLDBTreeView, T>) {
        tree->SetFieldType(QStringLiteral("kind"));
        tree->SetFieldCell(QStringLiteral("blob"));
        tree->SetFieldIsButton(QStringLiteral("upd"));
    } else {
        tree->SetFieldIsButton(QStringLiteral("lvl"));
    }
    Q_UNUSED(withKind);
    // The source comes after the field names, so the tree already knows which columns to read when
    // it is bound.
    tree->SetDataSource(source);
    return tree;
}

} // namespace

void tst_NodeTreeScripts::scriptWalksAndSelectsNodes()
{
    auto tree = boundTree<TSQLDBTreeView>(m_source, true);
    // After loading, the root is active. GetNextNode from node 1 gives node 3, not 2, because the
    // order follows kind first. An unknown id such as 42 yields nil, not an error.
    const Outcome r = runOn(tree.get(), "TSQLDBTreeView", QStringLiteral(
        "var N: TSQLDBNode;\n"
        "begin\n"
        "  T.LoadNodesFrame(0, False);\n"
        "  WriteLn(IntToStr(T.ActiveID));\n"
        "  N := T.SelectNode(3);\n"
        "  WriteLn(N.Info + ' ' + IntToStr(T.ActiveID));\n"
        "  N := T.GetNextNode(T.FindNode(1));\n"
        "  WriteLn(N.Info);\n"
        "  if T.FindNode(42) = nil then WriteLn('none');\n"
        "  T.Selected := T.FindNode(2);\n"
        "  WriteLn(IntToStr(T.Selected.NodeID));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("1\n子二 3\n子二\nnone\n2\n"));
}

void tst_NodeTreeScripts::scriptAddsANodeOfAKind()
{
    auto tree = boundTree<TSQLDBTreeView>(m_source, true);
    tree->show();
    const Outcome r = runOn(tree.get(), "TSQLDBTreeView", QStringLiteral(
        "var N: TSQLDBNode;\n"
        "begin\n"
        "  N := T.AddChildNode(T.FindNode(2), ntQuery, '脚本');\n"
        "  WriteLn(IntToStr(N.NodeID));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // Ids 1 to 3 are taken, so the new node gets 4. The checks below look for it in the tree and
    // then as a row in the table.
    QCOMPARE(r.output, QStringLiteral("4\n"));
    QCOMPARE(tree->FindNode(4)->Text(), QStringLiteral("脚本"));
    QCOMPARE(m_table->Active(), true);
    QVERIFY(m_table->Locate(QStringLiteral("nid"), 4, {}));
}

void tst_NodeTreeScripts::nodeMembersReadAndWrite()
{
    auto tree = boundTree<TSQLDBTreeView>(m_source, true);
    // T is declared as the base class although the object is a TSQLDBTreeView, so the script
    // compiles only if these members are offered on the base class.
    const Outcome r = runOn(tree.get(), "TCustomSQLDBTreeView", QStringLiteral(
        "var N: TSQLDBNode;\n"
        "begin\n"
        "  N := T.FindNode(3);\n"
        "  WriteLn(IntToStr(N.Update) + ' ' + IntToStr(Ord(N.NodeType)));\n"
        "  N.Update := 1; N.Info := '新信息'; N.NodeType := ntReport;\n"
        "  if N.Cell = nil then WriteLn('no cell');\n"
        "  T.LoadNodeData(N, True);\n"
        "  WriteLn(IntToStr(T.RootID) + ' ' + T.FieldDisplay);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // Row 3 has upd '0' and kind 1, hence "0 1". The root id is 0, the pid of the topmost row.
    QCOMPARE(r.output, QStringLiteral("0 1\nno cell\n0 caption\n"));
    TSQLDBNode *node = tree->FindNode(3);
    // Read back after the script's LoadNodeData call, so these also show that the call does not
    // undo the assigned values.
    QCOMPARE(node->Update(), 1);
    QCOMPARE(node->Info(), QStringLiteral("新信息"));
    QCOMPARE(node->NodeType(), quint8(ntReport));
}

// Each row holds statements to be placed in a script where node 2 is already selected and N is
// declared, and the expected output without its line end.
void tst_NodeTreeScripts::nodesOfferTheTreeNodesMembers_data()
{
    QTest::addColumn<QString>("statements");
    QTest::addColumn<QString>("output");
    QTest::newRow("selected node's text") << "WriteLn(T.Selected.Text)" << "子一";
    QTest::newRow("a node cast to the tree's node") << "N := T.FindNode(3); WriteLn(TTreeNode(N).Text)" << "子二";
    QTest::newRow("as the collection gives it") << "WriteLn(T.Items.Item[0].Text = T.FindNode(1).Text)" << "TRUE";
    // The root has two children and is at level 0; its child is at level 1.
    QTest::newRow("children and level") << "N := T.FindNode(1); WriteLn(N.Count, ' ', N.Level, ' ', T.FindNode(3).Level)"
                                        << "2 0 1";
    // The sum of the sibling indexes is 0 + 1 = 1 whichever child comes first, and with exactly
    // two children the first one's next sibling is the last.
    QTest::newRow("parent and siblings")
        << "N := T.FindNode(1); WriteLn(T.FindNode(2).Parent.Text, ' ', N.GetFirstChild.GetNextSibling = N.GetLastChild, ' ',\n"
           "  T.FindNode(3).Index + T.FindNode(2).Index)"
        << "根 TRUE 1";
    // The node is looked up afresh by id and by its absolute index after the renaming, so both
    // ways must lead to the same node with the new text.
    QTest::newRow("renamed")
        << "T.FindNode(3).Text := '改名'; WriteLn(T.FindNode(3).Text, ' ', T.Items.Item[T.FindNode(3).AbsoluteIndex].Text)"
        << "改名 改名";
    QTest::newRow("is a tree node") << "WriteLn(T.Selected is TTreeNode)" << "TRUE";
}

// A node of the SQL-bound tree is a node of the tree view for scripts: what TTreeNode offers
// works on it, as it does on the node the tree's node collection gives.
void tst_NodeTreeScripts::nodesOfferTheTreeNodesMembers()
{
    QFETCH(QString, statements);
    QFETCH(QString, output);
    auto tree = boundTree<TSQLDBTreeView>(m_source, true);
    const Outcome r = runOn(tree.get(), "TSQLDBTreeView", QStringLiteral(
        "var N: TSQLDBNode;\n"
        "begin\n"
        "  T.LoadNodesFrame(0, False); T.Selected := T.FindNode(2);\n"
        "  %1;\n"
        "end.").arg(statements));
    QVERIFY2(r.ran, qPrintable(r.error));
    // The expected text gets the line end that WriteLn adds.
    QCOMPARE(r.output, output + QLatin1Char('\n'));
}

// Two kinds of refusal are covered: a property that can be read but not assigned, and a method
// that is not offered to scripts under that class at all. The messages differ, so a member that
// vanished cannot pass for one that is read only.
void tst_NodeTreeScripts::readOnlyMembersRefuseAssignment_data()
{
    QTest::addColumn<QByteArray>("treeClass");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::newRow("ActiveID") << QByteArray("TCustomSQLDBTreeView") << QStringLiteral("T.ActiveID := 3")
                              << QStringLiteral("Property 'ActiveID' is read only");
    QTest::newRow("SearchText") << QByteArray("TCustomSQLDBTreeView") << QStringLiteral("T.SearchText := 'x'")
                                << QStringLiteral("Property 'SearchText' is read only");
    QTest::newRow("SearchNode") << QByteArray("TCustomSQLDBTreeView") << QStringLiteral("T.SearchNode(nil, nil, nil, True)")
                                << QStringLiteral("Unknown identifier 'SearchNode'");
    QTest::newRow("simple ACTIVEID") << QByteArray("TCustomWoxDBTreeView") << QStringLiteral("T.ACTIVEID := 3")
                                     << QStringLiteral("Property 'ACTIVEID' is read only");
    QTest::newRow("simple FindNode") << QByteArray("TCustomWoxDBTreeView") << QStringLiteral("T.FindNode(1)")
                                     << QStringLiteral("Unknown identifier 'FindNode'");
}

void tst_NodeTreeScripts::readOnlyMembersRefuseAssignment()
{
    QFETCH(QByteArray, treeClass);
    QFETCH(QString, statement);
    QFETCH(QString, message);
    // An unbound tree is enough, even for the rows naming the other class: compilation fails, so
    // runOn returns before T is tied to the object.
    TSQLDBTreeView tree;
    const Outcome r = runOn(&tree, treeClass, QStringLiteral("begin %1; end.").arg(statement));
    QVERIFY(!r.compiled);
    // The error text joins all compiler messages, so the wanted one is searched for, not compared
    // as a whole.
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
}

void tst_NodeTreeScripts::runNodeTakesANodeAndAFlag()
{
    auto tree = boundTree<TSQLDBTreeView>(m_source, true);
    // A node without a cell runs nothing, whatever the flag, and with the flag left out.
    const Outcome r = runOn(tree.get(), "TSQLDBTreeView",
                            QStringLiteral("begin T.RunNode(T.FindNode(2), True); T.RunNode(nil, False); T.RunNode(T.FindNode(2)); "
                                           "WriteLn('ok'); end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // The line is written after the three RunNode calls, so it appears only if none of them raised
    // an error.
    QCOMPARE(r.output, QStringLiteral("ok\n"));
}

void tst_NodeTreeScripts::confirmOptionsAreASet()
{
    auto tree = boundTree<TSQLDBTreeView>(m_source, true);
    // Assigning a set replaces it: coDelete1 is in the default, yet after the assignment coCopy1
    // alone is left, as the comparison of the whole value shows.
    const Outcome r = runOn(tree.get(), "TCustomSQLDBTreeView", QStringLiteral(
        "begin\n"
        "  if (coDelete1 in T.ConfirmOptions) and not (coAdd1 in T.ConfirmOptions) then WriteLn('default');\n"
        "  T.ConfirmOptions := [coCopy1];\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("default\n"));
    QCOMPARE(tree->ConfirmOptions(), TCustomAdvTreeView::TConfirmOptions(TCustomAdvTreeView::coCopy1));
}

void tst_NodeTreeScripts::simpleTreeMembersWorkOnThePublishedClass()
{
    auto tree = boundTree<TWoxDBTreeView>(m_source, false);
    qiv::ui::ScriptedAnswers answers;
    // DeleteNode asks for confirmation; the answer is prepared before the script runs, so no
    // dialog waits for a user.
    answers.answer(QStringLiteral("tree.confirmDelete"), qiv::ui::IDYES);
    // Selected from C++ first, because the script's DeleteNode takes no argument and acts on the
    // active node.
    tree->SelectNode(2);
    const Outcome r = runOn(tree.get(), "TWoxDBTreeView", QStringLiteral(
        "begin\n"
        "  WriteLn(IntToStr(T.GETNEWNODEID) + ' ' + IntToStr(T.ACTIVEID) + ' ' + T.FIELDISBUTTON);\n"
        "  T.DeleteNode;\n"
        "  T.ROOTID := 1;\n"
        "  WriteLn(IntToStr(T.ROOTID));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // The new id is asked for before the deletion, with 3 still the highest, so it is 4. The
    // active node is 2, and lvl is the button field boundTree set for this class.
    QCOMPARE(r.output, QStringLiteral("4 2 lvl\n1\n"));
    QVERIFY(!tree->FindNode(2));
    QVERIFY(!m_table->Locate(QStringLiteral("nid"), 2, {}));
}

void tst_NodeTreeScripts::treeLookSetByAScript()
{
    auto tree = boundTree<TSQLDBTreeView>(m_source, true);
    tree->show();
    const Outcome r = runOn(tree.get(), "TSQLDBTreeView", QStringLiteral(
        "begin\n"
        "  T.ShowRoot := False; T.ShowButtons := False; T.ShowLines := False; T.ReadOnly := True;\n"
        "  T.Indent := 31; T.HideSelection := False; T.BorderStyle := bsNone; T.TabStop := False;\n"
        "  T.Color := clRed; T.Font.Size := 15; T.HotTrack := False; T.SortType := stText;\n"
        "  WriteLn(T.ShowRoot, T.ShowButtons, T.ReadOnly, T.Indent, T.TabStop, T.Font.Size);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // WriteLn puts nothing between its arguments, so the six values run together: three Booleans,
    // 31, FALSE and 15.
    QCOMPARE(r.output, QStringLiteral("FALSEFALSETRUE31FALSE15\n"));
    QVERIFY(!tree->rootIsDecorated());
    QVERIFY(!tree->ShowButtons());
    QVERIFY(!tree->ShowLines());
    QCOMPARE(tree->indentation(), 31);
    QCOMPARE(tree->frameShape(), QFrame::NoFrame);
    QCOMPARE(tree->focusPolicy(), Qt::NoFocus);
    QCOMPARE(tree->font().pointSize(), 15);
    QCOMPARE(tree->palette().color(QPalette::Base), QColor(255, 0, 0));
    QVERIFY(tree->isSortingEnabled());
    // Sorted by caption: a new node takes its place among its siblings, not the last one.
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QVERIFY(root && root->childCount() == 2);
    // The call from C++ works although the script made the tree read only; that setting bars
    // caption editing, not adding nodes in code.
    tree->AddChildNode(tree->FindNode(1), ntTable, QStringLiteral("阿"));
    QCOMPARE(root->childCount(), 3);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("阿"));
    // The order of the two older captions depends on the locale's collation, so it is checked with
    // the locale's own comparison and no fixed order is expected.
    QVERIFY(QString::localeAwareCompare(root->child(1)->text(0), root->child(2)->text(0)) <= 0);
    // A read-only tree starts no caption editing.
    tree->editItem(root->child(0), 0);
    QVERIFY(!tree->viewport()->findChild<QLineEdit *>());
}

void tst_NodeTreeScripts::treeEventsRunOnRealInput()
{
    auto tree = boundTree<TSQLDBTreeView>(m_source, true);
    tree->resize(300, 200);
    tree->show();
    // Item rectangles and mouse positions are meaningful only once the window is shown and laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    // Node 2 is a child of the root; under a collapsed parent it would have no rectangle to click.
    tree->expandAll();
    // Owns the loaded script until the test ends. The handlers run inside it, so it must still
    // exist when the input below arrives.
    std::unique_ptr<TIFPSExec> exec;
    // The handlers leave their trace in T.Filter, a string on the tree that C++ can read, because
    // runOn has detached the output by the time they run.
    const Outcome r = runOn(tree.get(), "TSQLDBTreeView", QStringLiteral(
        "procedure Clicked(Sender: TObject); begin T.Filter := T.Filter + 'C'; end;\n"
        "procedure Down(Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer);\n"
        "begin T.Filter := T.Filter + 'D' + IntToStr(Ord(Button)); end;\n"
        "procedure Key(Sender: TObject; var Key: Word; Shift: TShiftState);\n"
        "begin T.Filter := T.Filter + 'K' + IntToStr(Key); end;\n"
        "begin T.OnClick := @Clicked; T.OnMouseDown := @Down; T.OnKeyDown := @Key; end."),
                            &exec);
    QVERIFY2(r.ran, qPrintable(r.error));
    const QRect second = tree->visualItemRect(tree->FindNode(2));
    // Item views receive mouse events on their viewport, while the key press below goes to the
    // tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(tree->ActiveID(), 2);
    // The other child comes first (kinds before captions).
    QTest::keyClick(tree.get(), Qt::Key_Up);
    // D0 is the mouse press with the left button, whose ordinal is 0, C the click that follows it,
    // and K38 the Up key as its Windows virtual key code.
    QCOMPARE(tree->Filter(), QStringLiteral("D0CK38"));
    QCOMPARE(tree->ActiveID(), 3);
}

void tst_NodeTreeScripts::editingEventsGuardAndChangeTheCaption()
{
    auto tree = boundTree<TSQLDBTreeView>(m_source, true);
    tree->resize(300, 200);
    tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    tree->expandAll();
    std::unique_ptr<TIFPSExec> exec;
    // Editing refuses node 3 through its var parameter, and Edited appends a suffix to the text
    // the user entered. Both get a plain TTreeNode; the cast gives access to NodeID.
    const Outcome r = runOn(tree.get(), "TSQLDBTreeView", QStringLiteral(
        "procedure Editing(Sender: TObject; Node: TTreeNode; var AllowEdit: Boolean);\n"
        "begin AllowEdit := TSQLDBNode(Node).NodeID <> 3; end;\n"
        "procedure Edited(Sender: TObject; Node: TTreeNode; var S: string);\n"
        "begin S := S + '（改）'; end;\n"
        "begin T.OnEditing := @Editing; T.OnEdited := @Edited; end."),
                            &exec);
    QVERIFY2(r.ran, qPrintable(r.error));
    tree->setSelectedNode(tree->FindNode(3));
    tree->editItem(tree->FindNode(3), 0);
    // The view puts its caption editor into the viewport as a line edit, so finding none means
    // that the handler stopped the editing.
    QVERIFY(!tree->viewport()->findChild<QLineEdit *>());
    tree->setSelectedNode(tree->FindNode(2));
    tree->editItem(tree->FindNode(2), 0);
    auto *editor = tree->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("新名"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits an edit ended by Enter from the event loop.
    QTRY_COMPARE(tree->FindNode(2)->Text(), QStringLiteral("新名（改）"));
    // Moves the table to row 2 before the field is read; the stored caption must carry the
    // handler's suffix, not just the typed text.
    QVERIFY(m_table->Locate(QStringLiteral("nid"), 2, {}));
    QCOMPARE(m_table->FieldByName(QStringLiteral("caption"))->AsString(), QStringLiteral("新名（改）"));
}


// A script gives the tree image lists, adds a node of the tree's own kind through its node list,
// aligns it in its form and answers drags over it and drops on it.
void tst_NodeTreeScripts::treeImagesItemsAlignAndDragEvents()
{
    QWidget form;
    form.resize(300, 200);
    // The form takes over ownership through setParent, so the smart pointer has to let go or the
    // tree would be deleted twice.
    TSQLDBTreeView *tree = boundTree<TSQLDBTreeView>(m_source, true).release();
    tree->setParent(&form);
    auto *images = new TImageList(&form);
    auto *states = new TImageList(&form);
    // Both lists get the same squares: index 0 red, 1 blue, 2 green. A colour in the painted icon
    // therefore tells which index was used.
    for (const QColor &c : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}) {
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(c);
        images->Add(square);
        states->Add(square);
    }
    form.show();
    // Used in place of runOn because the script needs three objects, and because output from its
    // handlers is still wanted after the main block ends.
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Over(Sender, Source: TObject; X, Y: Integer; State: TDragState; var Accept: Boolean);\n"
        "begin WriteLn('over ' + IntToStr(X)); Accept := X > 10; end;\n"
        "procedure Dropped(Sender, Source: TObject; X, Y: Integer);\n"
        "begin WriteLn('dropped ' + IntToStr(Y)); end;\n"
        "var N: TTreeNode;\n"
        "begin\n"
        "  T.Images := IL; T.StateImages := SL;\n"
        "  T.Align := alLeft;\n"
        "  N := T.Items.Add(nil, '新');\n"
        "  N.ImageIndex := 1; N.StateIndex := 2;\n"
        "  T.Items.Item[0].ImageIndex := 0;\n"
        "  WriteLn(IntToStr(T.Items.Count) + ' ' + T.Items.Item[3].Text);\n"
        "  T.OnDragOver := @Over; T.OnDragDrop := @Dropped;\n"
        "  T.DragDrop(T, 3, 4);\n"
        "  if (T.Align = alLeft) and (T.Images = IL) and (T.StateImages = SL) then WriteLn('left');\n"
        "end."), {{"T", "TSQLDBTreeView", tree}, {"IL", "TCustomImageList", images}, {"SL", "TCustomImageList", states}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Three rows plus the added node make 4, and the new one has index 3, the last. DragDrop at 3,
    // 4 runs the handler at once, which writes the Y value 4 before the script goes on.
    QCOMPARE(r.output, QStringLiteral("4 新\ndropped 4\nleft\n"));
    QCOMPARE(tree->ImageList(), images);
    QCOMPARE(tree->StateImageList(), states);
    // The new node is a node of the tree's kind, and its picture numbers are the node's own.
    auto *added = dynamic_cast<TSQLDBNode *>(tree->topLevelItem(tree->topLevelItemCount() - 1));
    QVERIFY(added);
    QCOMPARE(added->ImageIndex, 1);
    // Two 16-pixel pictures stand side by side in 32 pixels, so x = 8 and x = 24 are their
    // centres. StateIndex 2 gives green and ImageIndex 1 gives blue.
    const QImage both = added->data(0, Qt::DecorationRole).value<QIcon>().pixmap(QSize(32, 16)).toImage();
    QCOMPARE(both.width(), 32);
    QCOMPARE(both.pixelColor(8, 8), QColor(Qt::green)); // the state image stands left
    QCOMPARE(both.pixelColor(24, 8), QColor(Qt::blue));
    QCOMPARE(static_cast<qiv::controls::BoundNode *>(tree->topLevelItem(0))->ImageIndex, 0);
    // Aligned left, it runs down the form's whole height.
    QCOMPARE(tree->geometry().left(), 0);
    QCOMPARE(tree->height(), form.height());
    // A drag over the tree asks the script.
    qiv::controls::ControlDragEvent near(qiv::controls::ControlDragEvent::Over, &form, QPoint(5, 5));
    QCoreApplication::sendEvent(tree, &near);
    QVERIFY(!near.accept);
    qiv::controls::ControlDragEvent far(qiv::controls::ControlDragEvent::Over, &form, QPoint(20, 5));
    QCoreApplication::sendEvent(tree, &far);
    QVERIFY(far.accept);
    // Holds just what the handlers wrote after the run; the lines of the main block were compared
    // above through r.output.
    QCOMPARE(script.output(), QStringLiteral("over 5\nover 20\n"));
    // Without lists the tree's own icons show again.
    tree->SetImageList(nullptr);
    tree->SetStateImageList(nullptr);
    QVERIFY(added->data(0, Qt::DecorationRole).isNull());
}

// Creates the QApplication that widgets need and runs the slots. The moc file has to be included
// below because the class with Q_OBJECT is declared in this source file, not in a header.
QTEST_MAIN(tst_NodeTreeScripts)
#include "tst_NodeTreeScripts.moc"

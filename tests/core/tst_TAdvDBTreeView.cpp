/*
 * Drives the node tree widget the way a user or calling code does, and checks each result in three
 * places: the tree's shape as text, the rows in the node table, and the questions asked on the
 * way. A test fills the table first, then calls shownTree(), because the tree reads its rows when
 * the table opens. After that it acts through methods, keys or mouse events, and often closes and
 * reopens the table to show that what was stored gives the same tree again. Scripted answers stand
 * in for the user and have to be queued before the action that asks. The tests share a fixture
 * that is rebuilt for each run, while settings, registered templates and factories are global and
 * are put back by hand.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/EventDesignerHook.h"
#include "core/GlobalState.h"
#include "core/NodeKinds.h"
#include "core/NodeRepository.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TDBTemplate.h"
#include "core/TUserDefinedCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/os/ServiceReplacement.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <memory>

using qiv::core::NodeRepository;
using qiv::core::NodeRow;
using qiv::ui::IDNO;
using qiv::ui::IDOK;
using qiv::ui::IDYES;
using qiv::ui::ScriptedAnswers;

namespace {

// Names the connection passed to connectionOf() and NodeRepository. Cells read by the tree must
// also report it as their database name.
const QString kSys = QStringLiteral("aq");

// Starts the label editing of the node with F2 and types text over its caption through the input
// method, as Chinese is typed; the editor, or nothing when no editing started.
QLineEdit *typeCaption(TAdvDBTreeView &view, int nodeId, const QString &text)
{
    // F2 edits the current node, so the selection has to come first.
    view.SelectNode(nodeId);
    QTest::keyClick(&view, Qt::Key_F2);
    // Item views create their editor as a child of the viewport, not of the view itself, so the
    // search starts there.
    auto *editor = view.viewport()->findChild<QLineEdit *>();
    if (!editor)
        return nullptr;
    // With the whole caption selected, the committed text replaces it instead of being added. An
    // empty text leaves the old caption selected, so a caller who wants an empty name must still
    // delete it.
    editor->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(editor, &typed);
    return editor;
}
const QString kCells = QStringLiteral("aq_Cells");
// Goes both into the settings as CompanyName and into the counter row that seed() writes. The two
// must agree for a new node to get its id from that row.
const QString kKey = QStringLiteral("某公司");

// Captions in pre-order with children in parentheses: "A(A1(A11),A2),B".
QString shapeOf(const QList<QTreeWidgetItem *> &items)
{
    // Recurses by child items, whether or not they are expanded. A with child A1 and grandchild
    // A11 gives "A(A1(A11))".
    QStringList parts;
    for (QTreeWidgetItem *item : items) {
        QList<QTreeWidgetItem *> children;
        for (int i = 0; i < item->childCount(); ++i)
            children << item->child(i);
        // A node without children gets no parentheses, so an empty folder reads like any other
        // node: B without its entries is just "B".
        parts << item->text(0) + (children.isEmpty() ? QString() : QLatin1Char('(') + shapeOf(children) + QLatin1Char(')'));
    }
    return parts.join(QLatin1Char(','));
}

QString shapeOf(const QTreeWidget &tree)
{
    // Top-level items are not children of a visible item, so they are gathered here and passed to
    // the recursive overload.
    QList<QTreeWidgetItem *> tops;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        tops << tree.topLevelItem(i);
    return shapeOf(tops);
}

// One picture per kind number, a coloured square with the kind's first character, as the main
// window's image list gives them.
QList<QIcon> kindPictures()
{
    QList<QIcon> icons;
    for (int n = 0; n < 20; ++n) {
        // Positions 0 to 10 hold kinds 0 to 10, and positions 11 to 19 hold kinds 2 to 10 once
        // more for the selected state. Kind 4 is thus at 4 and at 4 + 9 = 13.
        const int kind = n < 11 ? n : n - 9;
        QPixmap pixmap(20, 20);
        // The hue depends on the kind alone, 4 * 33 = 132 for kind 4 in both states. The selected
        // picture differs by its stronger saturation.
        pixmap.fill(QColor::fromHsv((kind * 33) % 360, n < 11 ? 120 : 220, 220));
        QPainter painter(&pixmap);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, KindCaption(quint8(kind)).left(1));
        icons << QIcon(pixmap);
    }
    return icons;
}

} // namespace

class tst_TAdvDBTreeView : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function and
    // each of its data rows. A slot ending in _data supplies the rows for the slot of the same
    // name.
    void initTestCase();
    void init();
    void cleanup();

    void findAsksForTheTextToFind();
    void loadsByParentFoldersFirst_data();
    void loadsByParentFoldersFirst();
    void rootRowIsShownAboveItsChildren();
    void kindGivesThePictures();
    void loadingReadsNoCellBlob();
    void reloadKeepsSelectionAndExpansion();

    void newNodesAreWrittenBeforeTheyShow_data();
    void newNodesAreWrittenBeforeTheyShow();
    void childOfNonFolderIsRefused();
    void failedIdLeavesNoNode();
    void captionWithQuotesAndChineseIsStoredAndReloaded();
    void editEndedByMovingOnRenamesTheEditedNode();
    void renameRefusesNamesThatShowAsOthers_data();
    void renameRefusesNamesThatShowAsOthers();
    void cancelledEditWritesNothing();

    void dragMovesAndRenumbers_data();
    void dragMovesAndRenumbers();
    void declinedMoveMovesNothing();
    void moveIntoOwnSubtreeIsRefused();

    void deleteRemovesRowsTheTreeDoesNotShow();
    void deleteAfterTheTreesOwnWritesAsksOnlyToConfirm();
    void declinedDeleteKeepsEverything();
    void failedWritesNameTheNodeAndOfferRetry_data();
    void failedWritesNameTheNodeAndOfferRetry();
    void failedRenameIsToldBeforeTheNextNodeIsMade();
    void copyAndPasteCopiesTheWholeBranch();
    void pasteIntoOwnSubtreeIsRefusedWithMessage();
    void otherTreesOfTheTableReload();

    void findByCaptionPattern_data();
    void findByCaptionPattern();
    void findWrapsAfterAsking();
    void searchFullKeepsSelectionWhenNothingMatches();

    void runsTheNodesFormModallyOrForEmbedding();
    void entryNodeWithoutItsFormIsNamed();
    void eventEditorIsMadeForTableCellsOnly();
    void pictureOfEveryKind();

private:
    void row(int id, int parent, const QString &display, int type, int index = 0, const QString &info = QString());
    void seed();
    std::unique_ptr<TAdvDBTreeView> shownTree(bool displayFile = true);
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    int rowCount();
    QPoint centre(TAdvDBTreeView &tree, int id);
    void drag(TAdvDBTreeView &tree, int from, int to, Qt::KeyboardModifiers modifiers);

    // Owns the table and the data source. The two pointers below lead into it and are valid from
    // init() to cleanup(). A tree made by a test is a local there, so it is gone before the
    // fixture.
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    TTable *m_table = nullptr;
    TDataSource *m_source = nullptr;
};

void tst_TAdvDBTreeView::initTestCase()
{
    // The registry is global, so registering once serves the whole run.
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
}

void tst_TAdvDBTreeView::init()
{
    // A new fixture for each data row keeps rows written by one test out of the next. The pointers
    // can be taken only after it exists.
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    m_table = &m_fixture->table;
    m_source = &m_fixture->source;
    // Must equal the key_name that seed() inserts.
    appSettings().CompanyName = kKey;
}

void tst_TAdvDBTreeView::cleanup()
{
    // Leaves m_table and m_source dangling until the next init() sets them again.
    m_fixture.reset();
    appSettings().CompanyName.clear();
    // Set by failedIdLeavesNoNode(). Left in place, it would make later tests fail when they ask
    // for a new id.
    appSettings().CompanyCode.clear();
}

// Writes a row straight to the table with no tree involved. No cell is given, so CellData stays
// null, which the rename test relies on.
void tst_TAdvDBTreeView::row(int id, int parent, const QString &display, int type, int index, const QString &info)
{
    NodeRow r;
    r.id = id;
    r.parentId = parent;
    r.display = display;
    r.type = type;
    r.index = index;
    r.info = info;
    NodeRepository(kSys, kCells).saveRow(r);
}

// A(A1(A11), A2, A3), B(B1), C: folders A, A1, B; the others nodes of several kinds.
void tst_TAdvDBTreeView::seed()
{
    // Arguments are id, parent (0 for the top level), caption, kind and stored index. C has index
    // 0 like A, and still shows after B because folders come first.
    row(1, 0, QStringLiteral("A"), 0, 0);
    row(2, 1, QStringLiteral("A1"), 0, 0);
    row(3, 2, QStringLiteral("A11"), 1, 0);
    row(4, 1, QStringLiteral("A2"), 1, 0);
    row(5, 1, QStringLiteral("A3"), 3, 1);
    row(6, 0, QStringLiteral("B"), 0, 1);
    row(7, 6, QStringLiteral("B1"), 2, 0);
    row(8, 0, QStringLiteral("C"), 1, 0);
    qiv::core::connectionOf(kSys)->execCommand(QStringLiteral("INSERT INTO aq_setup (key_name, lastvalue) VALUES (?, '100')"),
                                               {kKey});
}

// Returns a visible, fully expanded tree over the fixture's table. Rows, hidden nodes and other
// settings that affect loading must be in place before the call.
std::unique_ptr<TAdvDBTreeView> tst_TAdvDBTreeView::shownTree(bool displayFile)
{
    auto tree = std::make_unique<TAdvDBTreeView>();
    // These options are set before the table opens, so the first load already follows them.
    tree->SetDisplayFile(displayFile);
    tree->SetEnDrag(true);
    tree->SetDataSource(m_source);
    // A second tree in the same test finds the table open. It shares it, and does not open it
    // again.
    if (!m_table->Active())
        m_table->Open();
    tree->resize(320, 480);
    tree->show();
    // Mouse positions and editors need a window that is really laid out. QVERIFY cannot be used in
    // a function that returns a value, so a failure ends the program here.
    if (!QTest::qWaitForWindowExposed(tree.get()))
        qFatal("tree not exposed");
    // An item below a collapsed parent has an empty visual rectangle, so centre() could not give a
    // position for it.
    tree->expandAll();
    return tree;
}

QVariant tst_TAdvDBTreeView::scalar(const QString &sql, const QVariantList &values)
{
    return qiv::core::connectionOf(kSys)->scalar(sql, values);
}

// Counts the rows in the table, including those the tree hides or leaves out.
int tst_TAdvDBTreeView::rowCount()
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM aq_Cells")).toInt();
}

// Gives a point in viewport coordinates. The node must be loaded and its parents expanded.
QPoint tst_TAdvDBTreeView::centre(TAdvDBTreeView &tree, int id)
{
    return tree.visualItemRect(tree.FindNode(id)).center();
}

void tst_TAdvDBTreeView::drag(TAdvDBTreeView &tree, int from, int to, Qt::KeyboardModifiers modifiers)
{
    // Both points are taken before the press, so nothing that happens during the drag can shift
    // them.
    const QPoint start = centre(tree, from);
    const QPoint end = centre(tree, to);
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // A short first move stays near the start, so the tree sees the drag begin before the pointer
    // reaches the target.
    QTest::mouseMove(tree.viewport(), start + QPoint(0, 5));
    QTest::mouseMove(tree.viewport(), end);
    // The modifier goes with the release event, so whether a node moves into or before the target
    // rests on the keys held at the drop.
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, modifiers, end);
}

void tst_TAdvDBTreeView::loadsByParentFoldersFirst_data()
{
    QTest::addColumn<bool>("displayFile");
    // Ids as text, the form in which HiddenNodes holds them.
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("shape");

    QTest::newRow("administrator") << true << QStringList() << "A(A1(A11),A2,A3),B(B1),C";
    // Without files the tree keeps the nodes of kind 0 alone: A, A1 and B.
    QTest::newRow("folders only") << false << QStringList() << "A(A1),B";
    // Hiding A1 (2) also removes A11 (3), which is not in the list itself.
    QTest::newRow("hidden folder goes with its branch") << true << QStringList{"2"} << "A(A2,A3),B(B1),C";
    QTest::newRow("hidden node") << true << QStringList{"7", "8"} << "A(A1(A11),A2,A3),B";
}

void tst_TAdvDBTreeView::loadsByParentFoldersFirst()
{
    QFETCH(bool, displayFile);
    QFETCH(QStringList, hidden);
    QFETCH(QString, shape);
    seed();
    // Has to be set before shownTree(), since the load inside it applies the list.
    if (!hidden.isEmpty())
        appUser().HiddenNodes = hidden;
    auto tree = shownTree(displayFile);
    QCOMPARE(shapeOf(*tree), shape);
    // Nothing was selected before: the first node is, and opened.
    QCOMPARE(tree->ActiveID(), 1);
}

void tst_TAdvDBTreeView::rootRowIsShownAboveItsChildren()
{
    seed();
    auto tree = shownTree();
    tree->SetDisplayRoot(true);
    // Loads the branch of node 1 instead of the whole table, so B and C are absent.
    tree->LoadNodesFrame(1, false);
    tree->expandAll();
    QCOMPARE(shapeOf(*tree), QStringLiteral("A(A1(A11),A2,A3)"));
    // A new top node is a sibling of the root row in the table too.
    appUser().HiddenNodes = QStringList{QStringLiteral("1")};
    // Node 1 is now hidden, yet as the root asked for it still heads the tree.
    tree->LoadNodesFrame(1, false);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("A"));
    tree->SetDisplayRoot(false);
    // Without the root row, the children of node 1 move up to the top level.
    tree->LoadNodesFrame(1, false);
    QCOMPARE(shapeOf(*tree), QStringLiteral("A1(A11),A2,A3"));
    tree->SetDisplayRoot(true);
    // No row has id 99, so even with the root row asked for the tree ends up empty.
    tree->LoadNodesFrame(99, false);
    QCOMPARE(tree->topLevelItemCount(), 0);
}

void tst_TAdvDBTreeView::kindGivesThePictures()
{
    row(1, 0, QStringLiteral("图表"), 4, 0);
    // 0x104 is 260, whose low byte is 4. The tree must treat the node as kind 4.
    row(2, 0, QStringLiteral("高位"), 0x104, 1);
    auto tree = shownTree();
    tree->Images = kindPictures();
    TAdvDBNode *chart = tree->FindNode(1);
    QCOMPARE(chart->ImageIndex(), 4);
    // The selected picture of kind 4 is at 4 + 9 = 13, matching the order in kindPictures().
    QCOMPARE(chart->SelectedIndex(), 13);
    QCOMPARE(int(tree->FindNode(2)->NodeType()), 4);
    // Makes the other node current first, so the chart node shows its plain picture and changes to
    // the selected one further down.
    tree->setCurrentItem(tree->FindNode(2));
    // Copies of a QIcon share their cache key, so equal keys prove that it is the picture from the
    // list and not just one that looks alike.
    QCOMPARE(chart->data(0, Qt::DecorationRole).value<QIcon>().cacheKey(), tree->Images.at(4).cacheKey());
    tree->setCurrentItem(chart);
    QCOMPARE(chart->data(0, Qt::DecorationRole).value<QIcon>().cacheKey(), tree->Images.at(13).cacheKey());
}

void tst_TAdvDBTreeView::loadingReadsNoCellBlob()
{
    seed();
    // A blob no reader could decompress: a load that read it would fail.
    qiv::core::connectionOf(kSys)->execCommand(QStringLiteral("UPDATE aq_Cells SET CellData = ?"),
                                               {QByteArray::fromHex("504d10000000ffffffff")});
    // The load happens in this call, with the unreadable blobs already stored.
    auto tree = shownTree();
    QCOMPARE(shapeOf(*tree), QStringLiteral("A(A1(A11),A2,A3),B(B1),C"));
    // A node's cell stays null after loading and is read when the node is run or its events are
    // edited, as later tests show.
    for (QTreeWidgetItemIterator it(tree.get()); *it; ++it)
        QCOMPARE(static_cast<TAdvDBNode *>(*it)->Cell(), nullptr);
}

void tst_TAdvDBTreeView::reloadKeepsSelectionAndExpansion()
{
    seed();
    auto tree = shownTree();
    // shownTree() expands everything. Collapsing first makes the expanded state of node 2
    // something the reload has to remember.
    tree->collapseAll();
    tree->SelectNode(2);
    tree->FindNode(2)->setExpanded(true);
    m_table->Close();
    // Closing the table empties the tree, so node pointers taken before must not be used again.
    // Look nodes up by id after a reload.
    QCOMPARE(tree->topLevelItemCount(), 0);
    m_table->Open();
    QCOMPARE(tree->ActiveID(), 2);
    QVERIFY(tree->FindNode(2)->isExpanded());
    // A node that is gone leaves the tree without selection.
    m_table->Close();
    // Deletes behind the tree's back while the table is closed, so the tree learns of it at the
    // next load.
    qiv::core::connectionOf(kSys)->execCommand(QStringLiteral("DELETE FROM aq_Cells WHERE NodeID = 2"));
    m_table->Open();
    // -1 means no selection. The first node is chosen on a first load, not as a substitute for a
    // node that vanished.
    QCOMPARE(tree->ActiveID(), -1);
}

void tst_TAdvDBTreeView::newNodesAreWrittenBeforeTheyShow_data()
{
    // "add" makes a sibling of the anchor, "child" a node inside it, and "insert" a sibling before
    // it. Anchor 0 stands for no node, which gives a top-level one. An empty caption is replaced
    // by a default for the kind.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("parent");

    // Within a folder the tree shows folders first, then the kinds in order, each in stored order.
    QTest::newRow("folder after A") << "add" << 1 << 0 << "" << "A(A1(A11),A2,A3),B(B1),新建文件夹,C" << 0;
    // The new node is of kind 1 and B1 of kind 2, so it shows first although it was added last.
    QTest::newRow("entry into B") << "child" << 6 << 1 << "" << "A(A1(A11),A2,A3),B(新建录入,B1),C" << 6;
    QTest::newRow("entry before A2") << "insert" << 4 << 1 << "录入二" << "A(A1(A11),录入二,A2,A3),B(B1),C" << 1;
    // Kind 6 sorts after the kinds 1 and 3 of A2 and A3, so the node shows last even though it was
    // inserted before A2.
    QTest::newRow("web before A2") << "insert" << 4 << 6 << "网页" << "A(A1(A11),A2,A3,网页),B(B1),C" << 1;
    QTest::newRow("at the top") << "add" << 0 << 0 << "顶层" << "A(A1(A11),A2,A3),B(B1),顶层,C" << 0;
}

void tst_TAdvDBTreeView::newNodesAreWrittenBeforeTheyShow()
{
    QFETCH(QString, how);
    QFETCH(int, anchor);
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, shape);
    QFETCH(int, parent);
    seed();
    auto tree = shownTree();
    TAdvDBNode *at = anchor ? tree->FindNode(anchor) : nullptr;
    TAdvDBNode *made = how == QLatin1String("add")     ? tree->AddNode(at, kind, caption)
                       : how == QLatin1String("child") ? tree->AddChildNode(at, kind, caption)
                                                       : tree->InsertNode(at, kind, caption);
    QVERIFY(made);
    tree->expandAll();
    QCOMPARE(shapeOf(*tree), shape);
    // seed() set the counter to 100, so the first new node gets that id.
    QCOMPARE(made->NodeID(), 100);
    QCOMPARE(tree->Selected(), made);
    QVERIFY2(tree->viewport()->findChild<QLineEdit *>(), "the new node's caption is being edited");
    // The caption editor is still open here, which shows that the row is written on creation and
    // does not wait for the edit to end.
    const std::optional<NodeRow> stored = NodeRepository(kSys, kCells).row(100);
    QVERIFY(stored);
    QCOMPARE(stored->parentId, parent);
    QCOMPARE(stored->display, made->Text());
    QCOMPARE(stored->type, kind);
    // The stored order is the tree's order.
    QList<int> siblings;
    for (const NodeRow &r : NodeRepository(kSys, kCells).children(parent))
        siblings << r.index;
    // Stored indexes must run from 0 without gaps or repeats. The children of A start with 0, 0
    // and 1, and after an insert the four must read 0, 1, 2, 3.
    for (int i = 0; i < siblings.size(); ++i)
        QCOMPARE(siblings.at(i), i);
    const std::optional<QByteArray> stream = NodeRepository(kSys, kCells).cellStream(100);
    // A folder has no cell stream, whether missing or empty. Any other kind tried here must have
    // one stored at once.
    QCOMPARE(stream && !stream->isEmpty(), kind != 0);
    if (kind == 6) {
        auto *cell = qobject_cast<TUserDefinedCell *>(made->Cell());
        QVERIFY(cell);
        QCOMPARE(cell->CELLTYPE(), ct_Web);
        // The cell is a QObject child of its node, so it is deleted together with it.
        QCOMPARE(cell->Parent(), static_cast<QObject *>(made));
    }
    // The reloaded tree shows it where it was added.
    m_table->Close();
    // The old nodes went with the close, so made is not used from here on.
    m_table->Open();
    tree->expandAll();
    QCOMPARE(shapeOf(*tree), shape);
}

void tst_TAdvDBTreeView::childOfNonFolderIsRefused()
{
    seed();
    auto tree = shownTree();
    ScriptedAnswers answers;
    // Queued first, because the question is asked and answered inside the AddChildNode() call
    // below.
    answers.answer(QStringLiteral("nodeTree.notFolder"), IDOK);
    // Node 4 is A2, of kind 1. Only a folder may take children.
    QCOMPARE(tree->AddChildNode(tree->FindNode(4), 0, QString()), nullptr);
    QCOMPARE(answers.asked().first().text, QStringLiteral("所选节点不能添加子节点！"));
    QCOMPARE(rowCount(), 8);
}

void tst_TAdvDBTreeView::failedIdLeavesNoNode()
{
    seed();
    // Ids are ints, and 99999999999 is beyond the 2147483647 that 32 bits can hold, so making an
    // id fails.
    appSettings().CompanyCode = QStringLiteral("99999999999");
    auto tree = shownTree();
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), IDOK);
    QCOMPARE(tree->AddNode(nullptr, 1, QString()), nullptr);
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("节点编号超出范围")));
    QCOMPARE(shapeOf(*tree), QStringLiteral("A(A1(A11),A2,A3),B(B1),C"));
    QCOMPARE(rowCount(), 8);
    // The flag must be cleared on the failing path as well, not just after a successful change.
    QVERIFY(!tree->Changing());
}

void tst_TAdvDBTreeView::captionWithQuotesAndChineseIsStoredAndReloaded()
{
    seed();
    auto tree = shownTree();
    // Both kinds of quote appear, so a statement that pasted the caption into its SQL text would
    // break.
    const QString caption = QStringLiteral("客户\"甲\"的'订单'表");
    QLineEdit *editor = typeCaption(*tree, 4, caption);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // Polls, because the rename may be finished from the event loop after the key event has
    // returned.
    QTRY_COMPARE(tree->FindNode(4)->Text(), caption);
    QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 4")).toString(), caption);
    // Renaming keeps the stored position and writes no cell.
    QCOMPARE(scalar(QStringLiteral("SELECT NodeIndex FROM aq_Cells WHERE NodeID = 4")).toInt(), 0);
    // The seeded row had no cell, and a rename must not create one.
    QVERIFY(scalar(QStringLiteral("SELECT CellData FROM aq_Cells WHERE NodeID = 4")).isNull());
    m_table->Close();
    m_table->Open();
    QCOMPARE(tree->FindNode(4)->Text(), caption);
}

void tst_TAdvDBTreeView::editEndedByMovingOnRenamesTheEditedNode()
{
    seed();
    auto tree = shownTree();
    tree->SelectNode(4);
    QTest::keyClick(tree.get(), Qt::Key_F2);
    auto *editor = tree->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("renamed"));
    // Moving to another node ends the edit after that node has become the current one.
    QTest::keyClick(tree.get(), Qt::Key_Down);
    QTRY_COMPARE(tree->FindNode(4)->Text(), QStringLiteral("renamed"));
    QVERIFY(tree->Selected() != tree->FindNode(4));
    QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 4")).toString(), QStringLiteral("renamed"));
    // A3 is the row below A2, so Down lands on it. A rename that took the current node instead of
    // the edited one would overwrite this caption.
    QCOMPARE(tree->FindNode(5)->Text(), QStringLiteral("A3"));
    QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 5")).toString(), QStringLiteral("A3"));
}

void tst_TAdvDBTreeView::renameRefusesNamesThatShowAsOthers_data()
{
    QTest::addColumn<QString>("typed");
    // The text that the refusal must contain: a code point for a forbidden character, a piece of
    // the message for the empty and overlong names.
    QTest::addColumn<QString>("codePoint");
    // Shown as "fdtestexe.jpg": the override turns the rest of the name round.
    QTest::newRow("right-to-left override") << QStringLiteral("fdtest\u202Egpj.exe\u200B") << "U+202E";
    QTest::newRow("zero-width space") << QStringLiteral("A2\u200B") << "U+200B";
    QTest::newRow("object replacement character") << QStringLiteral("A\uFFFC2") << "U+FFFC";
    QTest::newRow("escape") << QStringLiteral("\u001B[31mA2") << "U+001B";
    QTest::newRow("start of heading") << QStringLiteral("A\u00012") << "U+0001";
    // A folder without a name would stand in the tree as an empty row.
    QTest::newRow("empty") << QString() << "节点名称不能为空";
    // U+3000 is the full-width space. A name made of such spaces counts as empty.
    QTest::newRow("only spaces") << QStringLiteral(" \u3000 ") << "节点名称不能为空";
    // The column holds 255 characters; a longer name would be kept whole by one database and cut by another.
    QTest::newRow("longer than its column") << QString(256, QChar(u'长')) << "最多 255 个字";
}

// A node's name typed in the tree takes the rules of person and table names: one that would show
// as another is refused with its character's code point, never quoted back, and the tree shows
// what is stored.
void tst_TAdvDBTreeView::renameRefusesNamesThatShowAsOthers()
{
    QFETCH(QString, typed);
    QFETCH(QString, codePoint);
    seed();
    auto tree = shownTree();
    QLineEdit *editor = typeCaption(*tree, 4, typed);
    QVERIFY(editor);
    // Nothing typed over the selected name: it is deleted.
    if (typed.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    // Makes sure the editor kept the characters as typed. Had it dropped them, the refusal below
    // would not be tested.
    QCOMPARE(editor->text(), typed);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), IDOK);
    QTest::keyClick(editor, Qt::Key_Return);
    // The list must hold exactly one entry, so a second box about the same name would fail here.
    QTRY_COMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    const QString said = answers.asked().front().text;
    QVERIFY2(said.contains(QStringLiteral("节点名称")) && said.contains(codePoint), qPrintable(said));
    // The message may contain letters, digits and punctuation of its own, so those are skipped.
    // Any other typed character, such as U+202E or a space, must not appear in it.
    for (const QChar c : typed)
        QVERIFY2(c.isLetterOrNumber() || c.isPunct() || !said.contains(c), qPrintable(said));
    QCOMPARE(tree->FindNode(4)->Text(), QStringLiteral("A2"));
    QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 4")).toString(), QStringLiteral("A2"));
}

void tst_TAdvDBTreeView::cancelledEditWritesNothing()
{
    seed();
    auto tree = shownTree();
    tree->SelectNode(4);
    QTest::keyClick(tree.get(), Qt::Key_F2);
    auto *editor = tree->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("x"));
    // Escape closes the editor without committing, so the typed x reaches neither the caption nor
    // the row.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(tree->FindNode(4)->Text(), QStringLiteral("A2"));
    QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 4")).toString(), QStringLiteral("A2"));
}

void tst_TAdvDBTreeView::dragMovesAndRenumbers_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // True moves the node before the target as its sibling, false moves it into the target, which
    // must then be a folder.
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("question"); // empty: none asked, nothing moves
    QTest::addColumn<QString>("shape");
    // The parent stored for the dragged node afterwards, which is the old one where nothing moves.
    QTest::addColumn<int>("parent");

    QTest::newRow("into a folder") << 8 << 6 << false << "确实要移动 [C] 到 [B] 吗？" << "A(A1(A11),A2,A3),B(C,B1)" << 6;
    // Dropped before A2, C becomes a child of A, so its parent is 1 and not 4.
    QTest::newRow("before a node") << 8 << 4 << true << "确实要移动 [C] 到 [A2]之前吗？" << "A(A1(A11),C,A2,A3),B(B1)" << 1;
    QTest::newRow("folder before a folder") << 6 << 1 << true << "确实要移动 [B] 到 [A]之前吗？" << "B(B1),A(A1(A11),A2,A3),C" << 0;
    // A2 is no folder, so without Shift it is no target and the drop has no effect.
    QTest::newRow("onto a node without Shift") << 8 << 4 << false << "" << "A(A1(A11),A2,A3),B(B1),C" << 0;
    // A1 lies inside A. The drop is ignored without a question, whereas a direct call of
    // MoveNode() reports the refusal.
    QTest::newRow("onto its own child") << 1 << 2 << false << "" << "A(A1(A11),A2,A3),B(B1),C" << 0;
    QTest::newRow("before its own child") << 1 << 4 << true << "" << "A(A1(A11),A2,A3),B(B1),C" << 0;
}

void tst_TAdvDBTreeView::dragMovesAndRenumbers()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, shift);
    QFETCH(QString, question);
    QFETCH(QString, shape);
    QFETCH(int, parent);
    seed();
    auto tree = shownTree();
    ScriptedAnswers answers;
    // An answer is queued only where a question is expected. The count below catches one that was
    // asked anyway.
    if (!question.isEmpty())
        answers.answer(QStringLiteral("nodeTree.confirmMove"), IDYES);
    drag(*tree, from, to, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(answers.askedContexts().size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty())
        QCOMPARE(answers.asked().first().text, question);
    tree->expandAll();
    QCOMPARE(shapeOf(*tree), shape);
    QCOMPARE(scalar(QStringLiteral("SELECT ParentID FROM aq_Cells WHERE NodeID = ?"), {from}).toInt(), parent);
    if (!question.isEmpty()) {
        // The moved node stays selected at its new place.
        QCOMPARE(tree->ActiveID(), from);
        // The siblings the node joined are numbered in the tree's order, which a reload shows again.
        QList<int> indexes;
        for (const NodeRow &r : NodeRepository(kSys, kCells).children(parent))
            indexes << r.index;
        // The same rule as for new nodes: siblings are numbered 0, 1, 2 and so on. C dropped into
        // B gives two rows with indexes 0 and 1.
        for (int i = 0; i < indexes.size(); ++i)
            QCOMPARE(indexes.at(i), i);
        m_table->Close();
        m_table->Open();
        tree->expandAll();
        QCOMPARE(shapeOf(*tree), shape);
    }
}

void tst_TAdvDBTreeView::findAsksForTheTextToFind()
{
    TAdvDBTreeView tree;
    tree.SetSearchText(QStringLiteral("旧"));
    QString title;
    QString prompt;
    QString shown;
    // Installed before AskFindString(), which blocks in the dialog's own event loop. The callback
    // copies what it sees into locals, because a failing QCOMPARE inside it would leave just the
    // lambda and not the test.
    qiv::test::onModal<QDialog>([&](QDialog *dialog) {
        title = dialog->windowTitle();
        prompt = dialog->findChild<QLabel *>()->text();
        auto *edit = dialog->findChild<QLineEdit *>();
        shown = edit->text();
        edit->setText(QStringLiteral("客户*"));
        qiv::test::click(dialog, QStringLiteral("开始查找"));
    });
    QVERIFY(tree.AskFindString());
    QCOMPARE(title, QStringLiteral("查找"));
    QCOMPARE(prompt, QStringLiteral("要查找"));
    QCOMPARE(shown, QStringLiteral("旧"));
    QCOMPARE(tree.SearchText(), QStringLiteral("客户*"));
}

void tst_TAdvDBTreeView::declinedMoveMovesNothing()
{
    seed();
    auto tree = shownTree();
    ScriptedAnswers answers;
    // The question appears and is answered with no, so both the tree and the row keep the old
    // parent.
    answers.answer(QStringLiteral("nodeTree.confirmMove"), IDNO);
    drag(*tree, 8, 6, Qt::NoModifier);
    QCOMPARE(shapeOf(*tree), QStringLiteral("A(A1(A11),A2,A3),B(B1),C"));
    QCOMPARE(scalar(QStringLiteral("SELECT ParentID FROM aq_Cells WHERE NodeID = 8")).toInt(), 0);
}

void tst_TAdvDBTreeView::moveIntoOwnSubtreeIsRefused()
{
    seed();
    auto tree = shownTree();
    // Turns the confirmation off, but a forbidden move must still be reported.
    tree->SetConfirmOptions({});
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("nodeTree.moveRefused"), IDOK);
    // A1 is a child of A, so the move would cut the branch off from the top level. The false means
    // into the target, not before it.
    QVERIFY(!tree->MoveNode(tree->FindNode(1), tree->FindNode(2), false));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("nodeTree.moveRefused")});
    QCOMPARE(scalar(QStringLiteral("SELECT ParentID FROM aq_Cells WHERE NodeID = 1")).toInt(), 0);
    // Without confirmations a move goes through at once.
    QVERIFY(tree->MoveNode(tree->FindNode(8), tree->FindNode(2), false));
    QCOMPARE(scalar(QStringLiteral("SELECT ParentID FROM aq_Cells WHERE NodeID = 8")).toInt(), 2);
}

void tst_TAdvDBTreeView::deleteRemovesRowsTheTreeDoesNotShow()
{
    seed();
    auto &c = *qiv::core::connectionOf(kSys);
    // Detail rows for 1 and 3, which lie in A's branch, and for 7, which lies in B's. Deleting A
    // must take the first two and leave the third.
    for (int master : {1, 3, 7})
        c.execCommand(QStringLiteral("INSERT INTO aq_MasterDetail (tblMasterID, DetailAlias) VALUES (?, '明细')"), {master});
    appUser().HiddenNodes = QStringList{QStringLiteral("5")};
    auto tree = shownTree(false); // folders only: A11, A2 and the hidden A3 are not shown
    QCOMPARE(shapeOf(*tree), QStringLiteral("A(A1),B"));
    tree->SelectNode(1);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("nodeTree.confirmDelete"), IDYES);
    tree->DeleteNode();
    // The wording depends on the children the tree shows: A has A1 on display, while B further
    // down gets the plain question although B1 exists in the table.
    QCOMPARE(answers.asked().first().text, QStringLiteral("节点 [A] 下面有子节点，全部删除吗？"));
    QCOMPARE(shapeOf(*tree), QStringLiteral("B"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM aq_Cells WHERE NodeID IN (1, 2, 3, 4, 5)")).toInt(), 0);
    // Of the eight rows, 1 to 5 are gone and 6, 7 and 8 remain.
    QCOMPARE(rowCount(), 3);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM aq_MasterDetail")).toInt(), 1);
    QVERIFY(!tree->Changing());
    // A node without children gets the plain question.
    tree->SelectNode(6);
    QCOMPARE(tree->FindNode(6)->childCount(), 0); // B1 is no folder
    answers.answer(QStringLiteral("nodeTree.confirmDelete"), IDYES);
    tree->DeleteNode();
    QCOMPARE(answers.asked().last().text, QStringLiteral("真的删除所选吗？"));
    // B goes together with B1, which the tree did not show, and only C is left.
    QCOMPARE(rowCount(), 1);
}

// The tree's own writes since it read the table (a new node, a rename, a move into the branch) are
// what it shows: a delete of the branch over them is only confirmed, never taken for another
// program's change.
void tst_TAdvDBTreeView::deleteAfterTheTreesOwnWritesAsksOnlyToConfirm()
{
    seed();
    auto tree = shownTree(false);
    ScriptedAnswers answers;
    TAdvDBNode *made = tree->AddChildNode(tree->FindNode(2), 0, QStringLiteral("新"));
    QVERIFY(made);
    const int madeId = made->NodeID();
    TAdvDBNode *a1 = tree->FindNode(2);
    // Changes the caption in code and stores the row itself, without going through the caption
    // editor.
    a1->SetText(QStringLiteral("甲"));
    tree->SaveNodeRow(a1, false);
    answers.answer(QStringLiteral("nodeTree.confirmMove"), IDYES);
    // B and its child B1 now belong to A's branch and must be deleted with it.
    QVERIFY(tree->MoveNode(tree->FindNode(6), tree->FindNode(1), false));
    tree->SelectNode(1);
    answers.answer(QStringLiteral("nodeTree.confirmDelete"), IDYES);
    tree->DeleteNode();
    // The exact list matters: one question for the move and one for the delete, with nothing in
    // between.
    QCOMPARE(answers.askedContexts(),
             QStringList({QStringLiteral("nodeTree.confirmMove"), QStringLiteral("nodeTree.confirmDelete")}));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM aq_Cells WHERE NodeID IN (1, 2, 3, 4, 5, 6, 7, ?)"), {madeId}).toInt(), 0);
    QCOMPARE(rowCount(), 1);
}

namespace {

// The boxes, answered as the user answers them: a write's failure box by `failed` (which may mend
// the cause first), the delete question with 是; records every question.
class FailureBoxes : public qiv::ui::MessageService
{
public:
    // The question is recorded before it is answered, so it is in the list while the callback
    // runs. Failure boxes are recognised by their Retry and Cancel buttons. Other questions get
    // the answer that closing the box would give.
    int ask(QWidget *, const qiv::ui::Question &question) override
    {
        asked << question;
        if (question.context == QLatin1String("nodeTree.confirmDelete"))
            return IDYES;
        if (failed && question.buttons == qiv::ui::buttonIds(qiv::ui::Buttons::RetryCancel))
            return failed(question);
        return qiv::ui::closeAnswer(question);
    }
    std::optional<QString> input(QWidget *, const qiv::ui::Question &) override { return std::nullopt; }

    // Without a callback, a failure box is answered as if closed, so nothing is tried again.
    std::function<int(const qiv::ui::Question &)> failed;
    QList<qiv::ui::Question> asked;

private:
    // Declared last, so it is built after the other members and destroyed before them. While it
    // refers to this object, the callback and the list exist.
    qiv::os::ServiceReplacement<qiv::ui::MessageService> m_installed{this};
};

// The platform database refuses the statement (INSERT, UPDATE, DELETE) on the node table, in the
// database's own words, until lifted; true when the trigger was made or dropped.
bool refuseNodeWrites(const QString &statement)
{
    // RAISE(ABORT) undoes the statement and hands its text back as the error. The trigger's name
    // is fixed, so one refusal can be in force at a time.
    return QSqlQuery(qiv::core::connectionOf(kSys)->database())
        .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON aq_Cells BEGIN SELECT RAISE(ABORT, '磁盘已满'); END").arg(statement));
}

bool liftRefusal()
{
    // Returns false when there is no trigger left to drop. The callbacks use this to cancel at a
    // second box, so a retry that fails again cannot go on forever.
    return QSqlQuery(qiv::core::connectionOf(kSys)->database()).exec(QStringLiteral("DROP TRIGGER refuse"));
}

} // namespace

// A rename, delete or new node that the database refuses (here a trigger, as a full disk or a
// lost connection would) is never passed over: its box names the node and what was not done,
// gives the database's reason, and offers 重试, which does it once the cause is gone; after 取消
// the tree and the table are as before.
void tst_TAdvDBTreeView::failedWritesNameTheNodeAndOfferRetry_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("context");
    // The start of the message, which names the node. A full-width colon and the database's reason
    // follow it.
    QTest::addColumn<QString>("notDone");
    QTest::addColumn<bool>("retry");
    for (const bool retry : {true, false}) {
        const char *answer = retry ? "重试" : "取消";
        // Each operation is paired with the SQL statement it depends on: UPDATE for a rename,
        // DELETE for a delete and INSERT for a new node.
        QTest::addRow("rename, %s", answer) << "rename" << "UPDATE" << "nodeTree.renameFailed"
                                            << QStringLiteral("节点“A2”没有改名为“乙表”") << retry;
        QTest::addRow("delete, %s", answer) << "delete" << "DELETE" << "nodeTree.deleteFailed"
                                            << QStringLiteral("节点“A1”和它下面的节点没有删除") << retry;
        QTest::addRow("new node, %s", answer) << "new" << "INSERT" << "nodeTree.newFailed"
                                              << QStringLiteral("新节点“新表”没有在“A”中建立") << retry;
    }
}

void tst_TAdvDBTreeView::failedWritesNameTheNodeAndOfferRetry()
{
    QFETCH(QString, operation);
    QFETCH(QString, statement);
    QFETCH(QString, context);
    QFETCH(QString, notDone);
    QFETCH(bool, retry);
    seed();
    auto tree = shownTree();
    const QString shape = shapeOf(*tree);
    // Comes after seeding and loading, since seed() itself writes to the table.
    QVERIFY(refuseNodeWrites(statement));
    FailureBoxes boxes;
    boxes.failed = [&](const qiv::ui::Question &) {
        // The trigger is dropped only in the retry rows. Its removal stands for the cause being
        // mended before the user presses the button.
        return retry && liftRefusal() ? int(qiv::ui::IDRETRY) : int(qiv::ui::IDCANCEL);
    };
    // Stays null for a rename and a delete too, so the check in the cancel branch holds for the
    // three operations.
    TAdvDBNode *made = nullptr;
    if (operation == QLatin1String("rename")) {
        QLineEdit *editor = typeCaption(*tree, 4, QStringLiteral("乙表"));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (operation == QLatin1String("delete")) {
        tree->SelectNode(2);
        tree->DeleteNode();
    } else {
        made = tree->AddChildNode(tree->FindNode(1), 1, QStringLiteral("新表"));
    }
    // A failed rename may be reported from the event loop, so the test waits. The other two have
    // shown their box by the time the call returns.
    QTRY_VERIFY(!boxes.asked.isEmpty() && boxes.asked.last().context == context);
    const qiv::ui::Question &box = boxes.asked.last();
    QVERIFY2(box.text.startsWith(notDone + QStringLiteral("：")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("磁盘已满")), qPrintable(box.text));
    QCOMPARE(box.buttons, qiv::ui::buttonIds(qiv::ui::Buttons::RetryCancel));
    QVERIFY(!tree->Changing());
    if (!retry) {
        // After Cancel, a node put into the tree early or a caption changed early would show up
        // here as a difference.
        QCOMPARE(shapeOf(*tree), shape);
        QCOMPARE(rowCount(), 8);
        QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 4")).toString(), QStringLiteral("A2"));
        QCOMPARE(made, nullptr);
        return;
    }
    if (operation == QLatin1String("rename")) {
        QCOMPARE(tree->FindNode(4)->Text(), QStringLiteral("乙表"));
        QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 4")).toString(), QStringLiteral("乙表"));
    } else if (operation == QLatin1String("delete")) {
        QCOMPARE(tree->FindNode(2), nullptr);
        // Node 3 is A11 inside A1. One retry has to remove the whole branch, not just the node
        // named in the box.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM aq_Cells WHERE NodeID IN (2, 3)")).toInt(), 0);
    } else {
        QVERIFY(made);
        QCOMPARE(made->Parent(), tree->FindNode(1));
        QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = ?"), {made->NodeID()}).toString(),
                 QStringLiteral("新表"));
    }
}

// A name typed for a node whose store fails, ended by 新建节点: the box about the name comes while
// the next node is not yet made, and the name is stored by 重试 before it.
void tst_TAdvDBTreeView::failedRenameIsToldBeforeTheNextNodeIsMade()
{
    seed();
    auto tree = shownTree();
    QVERIFY(refuseNodeWrites(QStringLiteral("UPDATE")));
    FailureBoxes boxes;
    // -1 differs from any real count, so a box that never came would be noticed.
    int rowsAtTheBox = -1;
    boxes.failed = [&](const qiv::ui::Question &) {
        // Counts while the box is open. Eight rows mean that the new node has not been inserted
        // yet.
        rowsAtTheBox = rowCount();
        return liftRefusal() ? int(qiv::ui::IDRETRY) : int(qiv::ui::IDCANCEL);
    };
    // No Return follows, so the edit is still open and AddNode() has to end it.
    QVERIFY(typeCaption(*tree, 4, QStringLiteral("乙表")));
    TAdvDBNode *made = tree->AddNode(tree->FindNode(4), 1, QStringLiteral("新表"));
    QVERIFY(made);
    QCOMPARE(boxes.asked.size(), 1);
    QCOMPARE(boxes.asked.first().context, QStringLiteral("nodeTree.renameFailed"));
    QCOMPARE(rowsAtTheBox, 8);
    QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 4")).toString(), QStringLiteral("乙表"));
    QCOMPARE(tree->FindNode(4)->Text(), QStringLiteral("乙表"));
    QCOMPARE(rowCount(), 9);
    // The queued report finds nothing more to say.
    QTest::qWait(50);
    // Running the event loop for a moment lets any delayed report arrive. The count must still be
    // one.
    QCOMPARE(boxes.asked.size(), 1);
}

void tst_TAdvDBTreeView::declinedDeleteKeepsEverything()
{
    seed();
    auto tree = shownTree();
    tree->SelectNode(1);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("nodeTree.confirmDelete"), IDNO);
    // The branch is removed after the answer, so a no leaves the rows and the shown nodes
    // untouched.
    tree->DeleteNode();
    QCOMPARE(rowCount(), 8);
    QCOMPARE(shapeOf(*tree), QStringLiteral("A(A1(A11),A2,A3),B(B1),C"));
}

void tst_TAdvDBTreeView::copyAndPasteCopiesTheWholeBranch()
{
    seed();
    // With folders only, A11 is not shown, which lets the test tell a copy of the table's branch
    // from a copy of what is visible.
    auto tree = shownTree(false);
    tree->PasteNodes(); // nothing copied yet: nothing happens
    QCOMPARE(rowCount(), 8);
    tree->SelectNode(2);
    tree->CopyNodes();
    tree->SelectNode(6);
    tree->PasteNodes();
    tree->expandAll();
    QCOMPARE(shapeOf(*tree), QStringLiteral("A(A1),B(A1)"));
    // The entry A11 below the copied folder is copied too, though the tree does not show it.
    QCOMPARE(rowCount(), 10);
    // The copied A1 is the only folder below B, since B1 is of kind 2, so the query finds exactly
    // the copy.
    const int copy = scalar(QStringLiteral("SELECT NodeID FROM aq_Cells WHERE ParentID = 6 AND NodeType = 0")).toInt();
    QCOMPARE(scalar(QStringLiteral("SELECT Display FROM aq_Cells WHERE ParentID = ?"), {copy}).toString(), QStringLiteral("A11"));
    // The target stays selected after a paste, and the second paste below relies on that.
    QCOMPARE(tree->ActiveID(), 6);
    // The copied folder goes after B1 among B's rows.
    QCOMPARE(scalar(QStringLiteral("SELECT NodeIndex FROM aq_Cells WHERE NodeID = ?"), {copy}).toInt(), 1);
    // The clipboard keeps its id: a second paste copies again.
    tree->PasteNodes();
    // Each paste adds two rows, a copy of A1 and one of A11: 8, 10, 12.
    QCOMPARE(rowCount(), 12);
}

void tst_TAdvDBTreeView::pasteIntoOwnSubtreeIsRefusedWithMessage()
{
    seed();
    auto tree = shownTree();
    tree->SelectNode(1);
    tree->CopyNodes();
    tree->PasteNodes(); // into itself: nothing, not even a message
    QCOMPARE(rowCount(), 8);
    tree->SelectNode(2);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("nodeTree.pasteRefused"), IDOK);
    // The copied branch is A, and A1 lies inside it. Pasting there is refused with a message,
    // unlike pasting onto A itself.
    tree->PasteNodes();
    QCOMPARE(answers.asked().first().text, QStringLiteral("不能把节点粘贴到它自己或它的下级节点中。"));
    QCOMPARE(rowCount(), 8);
    QVERIFY(!tree->Changing());
    // Pasting onto a node that is no folder does nothing.
    tree->SelectNode(8);
    tree->PasteNodes();
    QCOMPARE(rowCount(), 8);
}

void tst_TAdvDBTreeView::otherTreesOfTheTableReload()
{
    seed();
    auto writer = shownTree();
    // Both trees use the same data source, so a write through one must reach the other.
    auto other = shownTree(false);
    TAdvDBNode *kept = writer->FindNode(1);
    writer->AddChildNode(writer->FindNode(6), 0, QStringLiteral("新夹"));
    // Comparing pointers shows that the writer changed its tree in place. A reload would have made
    // new nodes.
    QCOMPARE(writer->FindNode(1), kept); // the writer keeps its nodes
    // The other tree was reloaded by the write, so it is expanded again before its shape is read.
    other->expandAll();
    QCOMPARE(shapeOf(*other), QStringLiteral("A(A1),B(新夹)"));
    writer->SelectNode(6);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("nodeTree.confirmDelete"), IDYES);
    writer->DeleteNode();
    QCOMPARE(shapeOf(*other), QStringLiteral("A(A1)"));
}

void tst_TAdvDBTreeView::findByCaptionPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found"); // -1: nothing

    // Both 报表一 (11) and 报表 (12) match. Node 11 has the lower index in B and comes first.
    QTest::newRow("star") << "报*" << 1 << 11;
    // The question mark stands for exactly one character, so the three characters of node 11 do
    // not fit and node 12 is found.
    QTest::newRow("question mark is one Chinese character") << "报?" << 1 << 12;
    QTest::newRow("two question marks") << "报??" << 1 << 11;
    // A1 and A11 both match without regard to case, and A1 is the first one after A.
    QTest::newRow("case of Latin letters") << "a1*" << 1 << 2;
    // On "aab" the star first takes nothing, and "ab" fails against "aa". It must then take one a
    // and try again from the second.
    QTest::newRow("star that must try further") << "*ab" << 1 << 13;
    // The starting node matches as well, but the search begins behind it.
    QTest::newRow("starts after the given node") << "报*" << 11 << 12;
}

void tst_TAdvDBTreeView::findByCaptionPattern()
{
    QFETCH(QString, pattern);
    QFETCH(int, from);
    QFETCH(int, found);
    seed();
    row(11, 6, QStringLiteral("报表一"), 3, 1);
    row(12, 6, QStringLiteral("报表"), 3, 2);
    row(13, 6, QStringLiteral("aab"), 1, 3);
    auto tree = shownTree();
    tree->SetSearchText(pattern);
    tree->FindNode1(tree->FindNode(from));
    QCOMPARE(tree->ActiveID(), found);
    // Find next goes on with the same pattern from the node after the match.
    ScriptedAnswers answers;
    // Needed where the first match was the last one, as with 报?, and the search reaches the end.
    // With 报* from A the next match is node 12, and the answer goes unused.
    answers.answer(QStringLiteral("nodeTree.searchWrap"), IDYES);
    tree->FindNextNode(true);
    QVERIFY(tree->ActiveID() != -1);
}

void tst_TAdvDBTreeView::findWrapsAfterAsking()
{
    seed();
    auto tree = shownTree();
    tree->FindNextNode(true); // before any search: nothing
    QCOMPARE(tree->ActiveID(), 1);
    tree->SetSearchText(QStringLiteral("A2"));
    ScriptedAnswers answers;
    // From the last node: nothing after it, the wrap is declined, the miss is told.
    answers.answer(QStringLiteral("nodeTree.searchWrap"), IDNO);
    answers.answer(QStringLiteral("nodeTree.notFound"), IDOK);
    // Node 8 is C, the last one shown, so nothing lies behind it and the question about starting
    // again comes at once.
    tree->FindNode1(tree->FindNode(8));
    QCOMPARE(tree->ActiveID(), -1);
    QCOMPARE(answers.asked().last().text, QStringLiteral("\"A2\" 没有找到"));
    answers.answer(QStringLiteral("nodeTree.searchWrap"), IDYES);
    tree->FindNode1(tree->FindNode(8));
    // With yes, the search starts again at the top and reaches A2, which is node 4.
    QCOMPARE(tree->ActiveID(), 4);
}

void tst_TAdvDBTreeView::searchFullKeepsSelectionWhenNothingMatches()
{
    seed();
    auto tree = shownTree();
    tree->SelectNode(6);
    const auto byId = [](TAdvDBNode *node, const QVariant &id) { return node->NodeID() == id.toInt(); };
    // A full search covers the tree whatever node it starts from. No node has id 99, so the
    // selection stays on 6.
    QCOMPARE(tree->SearchNodeFull(tree->FindNode(7), byId, 99), nullptr);
    QCOMPARE(tree->ActiveID(), 6);
    // Node 2 stands before node 7 in the tree, so a search that only went forward would miss it.
    QCOMPARE(tree->SearchNodeFull(tree->FindNode(7), byId, 2), tree->FindNode(2));
    QCOMPARE(tree->ActiveID(), 2);
    // A plain search from the first node that finds nothing asks nothing and drops the selection.
    QCOMPARE(tree->SearchNode(tree->FindNode(1), byId, 99, true), nullptr);
    QCOMPARE(tree->ActiveID(), -1);
}

void tst_TAdvDBTreeView::runsTheNodesFormModallyOrForEmbedding()
{
    seed();
    // Templates are registered globally by name, and the cell refers to its form by this same
    // name.
    RegisterTableTemplate(QStringLiteral("树测试窗体"), TDBTemplateClass::of<TFixForm>());
    auto tree = shownTree();
    TAdvDBNode *made = tree->AddChildNode(tree->FindNode(6), 8, QStringLiteral("空窗体"));
    QVERIFY(made);
    qobject_cast<TTableCell *>(made->Cell())->SetTEMPLATE(QStringLiteral("树测试窗体"));
    // Stores the changed cell in its row. Otherwise the tree would read a cell without the
    // template after the reload.
    tree->SaveNodeCell(made);
    // The id is kept because the node itself does not survive the reload.
    const int id = made->NodeID();
    // A fresh tree reads the cell from its row only when the node runs.
    m_table->Close();
    m_table->Open();
    TAdvDBNode *node = tree->FindNode(id);
    QVERIFY(node);
    QCOMPARE(node->Cell(), nullptr);
    tree->RunNodeModal(node, true);
    QVERIFY(node->Cell());
    QCOMPARE(TFixForm::instances.size(), 1);
    TFixForm *form = TFixForm::instances.first();
    // A modal run calls Execute on the form, and a form opened for embedding gets RefreshFilter
    // instead.
    QCOMPARE(form->calls, QStringList{QStringLiteral("Execute")});
    QCOMPARE(form->windowTitle(), QStringLiteral("空窗体"));
    QCOMPARE(qobject_cast<TCustomDBCell *>(node->Cell())->GetDatabaseName(), kSys);
    // The form outlives the run and belongs to the caller. It has to go, because the count of
    // instances further down expects a single one.
    delete form;
    QWidget *embedded = tree->OpenNodeForm(node, false);
    QVERIFY(qobject_cast<TFixForm *>(embedded));
    QCOMPARE(qobject_cast<TFixForm *>(embedded)->calls, QStringList{QStringLiteral("RefreshFilter")});
    delete embedded;
    // A node made by a caller with only its id and information text runs under that text.
    TAdvDBNode loose;
    // This node is not part of the tree. Its id leads to the row and thereby to the cell, while
    // the window title comes from its information text.
    loose.SetNodeID(node->NodeID());
    loose.SetInfo(QStringLiteral("快捷按钮"));
    tree->RunNodeModal(&loose, false);
    QCOMPARE(TFixForm::instances.size(), 1);
    QCOMPARE(TFixForm::instances.first()->windowTitle(), QStringLiteral("快捷按钮"));
    delete TFixForm::instances.first();
    // Registers an empty class under the name, so the template does not stay behind in the global
    // list.
    RegisterTableTemplate(QStringLiteral("树测试窗体"), {});
}

void tst_TAdvDBTreeView::entryNodeWithoutItsFormIsNamed()
{
    seed();
    auto tree = shownTree();
    ScriptedAnswers answers;
    // A node without row or cell runs nothing and asks nothing.
    QCOMPARE(tree->OpenNodeForm(tree->FindNode(6), false), nullptr);
    QCOMPARE(answers.askedContexts(), QStringList());
    // A new entry node has its form in the program but no template chosen yet: it says so.
    TAdvDBNode *entry = tree->AddChildNode(tree->FindNode(6), 1, QStringLiteral("订单"));
    QVERIFY(entry);
    answers.answer(QStringLiteral("nodeTree.noRunForm"), IDOK);
    QCOMPARE(tree->OpenNodeForm(entry, false), nullptr);
    QCOMPARE(answers.asked().last().text, QStringLiteral("节点“订单”还没有选择窗体模板，无法打开。请先用“配置属性”设置它。"));
    // A template no form answers to is named, so the user knows what to choose again.
    auto *cell = qobject_cast<TTableCell *>(entry->Cell());
    QVERIFY(cell);
    // Changes the cell in memory without storing it. The node already holds its cell, so running
    // it uses this one.
    cell->SetTEMPLATE(QStringLiteral("旧模板"));
    answers.answer(QStringLiteral("nodeTree.noRunForm"), IDOK);
    tree->RunNodeModal(entry, false);
    QCOMPARE(answers.asked().last().text, QStringLiteral("节点“订单”的窗体模板“旧模板”不存在，无法打开。请先用“配置属性”重新选择。"));
    // One question for each of the two failed openings, and none for the folder.
    QCOMPARE(answers.askedContexts().size(), 2);
}

void tst_TAdvDBTreeView::eventEditorIsMadeForTableCellsOnly()
{
    seed();
    auto tree = shownTree();
    TAdvDBNode *entry = tree->AddChildNode(tree->FindNode(6), 1, QStringLiteral("录入单"));
    QVERIFY(entry);
    tree->SaveNodeCell(entry);
    const int id = entry->NodeID();
    QStringList calls;
    QWidget editor;
    // Stands in for the real event editor. It notes what it was called with and returns a local
    // widget, whose address can be compared afterwards.
    qiv::core::setEventDesignerFactory([&](TCustomDBCell &cell, TFieldPropList *fields, TSeSkinEngine *, bool flag,
                                           const QString &eventName) -> QWidget * {
        calls << QStringLiteral("%1|%2|%3|%4").arg(cell.GetDatabaseName()).arg(fields == nullptr).arg(flag).arg(eventName);
        return &editor;
    });
    // A folder, a report node and a node whose row holds no cell make no editor.
    QCOMPARE(tree->CreateNodeEventDesigner(nullptr), nullptr);
    QCOMPARE(tree->CreateNodeEventDesigner(tree->FindNode(6)), nullptr);
    QCOMPARE(tree->CreateNodeEventDesigner(tree->FindNode(5)), nullptr);
    // Node 8 is of a kind that has a cell, but its seeded row holds none, so there is nothing to
    // edit.
    QCOMPARE(tree->CreateNodeEventDesigner(tree->FindNode(8)), nullptr);
    // The refusals must come before the factory is asked, not from its result.
    QVERIFY(calls.isEmpty());
    // A fresh tree reads the table cell from its row and gives it the node table's database.
    m_table->Close();
    m_table->Open();
    TAdvDBNode *node = tree->FindNode(id);
    QVERIFY(node);
    QCOMPARE(node->Cell(), nullptr);
    QCOMPARE(tree->CreateNodeEventDesigner(node), &editor);
    QVERIFY(node->Cell());
    // Reads as the database name, then 1 for no field list and 1 for the flag. The single entry
    // also shows that the factory ran once.
    QCOMPARE(calls, QStringList{kSys + QStringLiteral("|1|1|")});
    // The lambda refers to locals of this test, so it must be removed from the global hook before
    // they go out of scope.
    qiv::core::setEventDesignerFactory({});
}

void tst_TAdvDBTreeView::pictureOfEveryKind()
{
    row(1, 0, QStringLiteral("应用程序"), 0, 0);
    // Gives ids 10 to 20 to kinds 0 to 10, so an id is its kind plus 10.
    for (int kind = 0; kind <= 10; ++kind)
        row(10 + kind, 1, QStringLiteral("示例") + KindCaption(quint8(kind)), kind, kind);
    // Placed inside the folder with id 10, so the root still has eleven children.
    row(30, 10, QStringLiteral("客户\"甲\"的'订单'"), 1, 0);
    auto tree = shownTree();
    tree->Images = kindPictures();
    tree->SetDisplayFile(true);
    tree->setIconSize(QSize(20, 20));
    // Thirteen nodes are shown, so this leaves two text lines of height for each row.
    tree->resize(300, 26 * tree->fontMetrics().height());
    tree->expandAll();
    // Node 14 is of kind 4, so the picture shows one node with its selected icon.
    tree->SelectNode(14);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 11);
    // Written beside the test program and replaced on each run. The test checks that it can be
    // saved, and the image itself is for a person to look at.
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/node-tree-every-kind.png");
    QVERIFY(tree->grab().toImage().save(file));
    qInfo("%s", qPrintable(file));
}

// Creates the QApplication that widgets need and runs the slots. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_TAdvDBTreeView)
#include "tst_TAdvDBTreeView.moc"

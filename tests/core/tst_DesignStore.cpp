#include "tests/core/AnswersMeanwhile_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/OtherProcess_helper.h"
#include "tests/core/TwoPrograms_helper.h"
#include "tests/data/DataFixture_helper.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/DesignStore.h"
#include "core/DesignVersion.h"
#include "core/GlobalState.h"
#include "core/NodeRepository.h"
#include "core/PlatformSchema.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TUserDefinedCell.h"
#include "core/TfrmInput.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TTable.h"
#include "platform/data/TransactionGuard.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <memory>

using qiv::core::DesignStore;
using qiv::core::NodeRepository;
using qiv::core::NodeRow;
using qiv::ui::ScriptedAnswers;

namespace {

const QString kSys = qiv::test::TwoPrograms::mine();
// The other program: its own connection to the same file or schema.
const QString kOther = qiv::test::TwoPrograms::theirs();
const QString kCells = QStringLiteral("aq_Cells");
const QString kChanged = QStringLiteral("design.changedElsewhere");
const int kWeb = 9;

const QStringList kFirst{QStringLiteral("http://a/")};
const QStringList kTheirs{QStringLiteral("http://a/"), QStringLiteral("http://theirs/")};
const QStringList kMine{QStringLiteral("http://a/"), QStringLiteral("http://mine/")};

// What the other program, a process of its own, does below folder 1 (销售) at the instant this
// program deletes it, each over what it read before: adds a node under folder 4 (订单) (as the
// node trees do, or as a row stored whole, as the trees bound to a table do), moves the folder 8
// (空) into it, renames it, stores the design of the web node 9 (主页).
void otherProgramDoes(const QString &act)
{
    NodeRepository repo(kOther, kCells);
    NodeRow added;
    added.id = 20;
    added.parentId = 4;
    added.display = QStringLiteral("新订单");
    if (act == QLatin1String("add")) {
        repo.insertRow(added, std::nullopt, {});
    } else if (act == QLatin1String("store")) {
        repo.saveRow(added);
    } else if (act == QLatin1String("move in")) {
        repo.moveRow(8, 4, std::nullopt, 0);
    } else if (act == QLatin1String("rename")) {
        const std::optional<NodeRow> read = repo.row(4);
        NodeRow row = read.value_or(NodeRow());
        row.display = QStringLiteral("他的订单");
        repo.saveRow(row, read);
    } else if (act == QLatin1String("cell")) {
        TUserDefinedCell cell;
        if (!repo.loadCell(kWeb, &cell, {}))
            throw Exception(QStringLiteral("no design to change"));
        cell.URLLIST = kTheirs;
        repo.saveCell(kWeb, cell);
    }
}

// Adds url to the address list the web node's design form shows, through its "+" box.
void addUrl(TfrmInput *form, const QString &url)
{
    qiv::test::onModal<TfrmInput>(
        [&](TfrmInput *value) {
            auto *edit = value->findChild<QLineEdit *>(QStringLiteral("edtValue"));
            QVERIFY(edit);
            QTest::keyClicks(edit, url);
            qiv::test::click(value, QStringLiteral("确定"));
        },
        form);
    qiv::test::click(form, QStringLiteral("+"));
}

QStringList shownUrls(TfrmInput *form)
{
    QStringList urls;
    if (auto *list = form->findChild<QListWidget *>(QStringLiteral("lstValues")))
        for (int i = 0; i < list->count(); ++i)
            urls << list->item(i)->text();
    return urls;
}

// Types text into the caption editor of item the view has open and commits it with Return.
void commitCaption(QAbstractItemView &view, const QString &text)
{
    auto *editor = view.viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(editor, &typed);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

// Two programs on one database (one SQLite file, one PostgreSQL schema) editing the same stored
// design: every store is conditional on what its editor read, and a store over another
// program's is asked about, never made unseen.
class tst_DesignStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void initTestCase();
    void init();
    void cleanup();

    void storeOverAnotherProgramsStoreWritesNothing();
    void editorOpensOnWhatAnotherProgramStored();
    void nodeDesignAnotherProgramStoredIsAskedAbout_data();
    void nodeDesignAnotherProgramStoredIsAskedAbout();
    void nodeRowAnotherProgramChanged_data();
    void nodeRowAnotherProgramChanged();
    void renameQuestionComesBeforeTheNextNode();
    void deleteOfABranchAnotherProgramChangedBelowIsAskedAbout_data();
    void deleteOfABranchAnotherProgramChangedBelowIsAskedAbout();
    void deleteOfABranchAndAWriteBelowItAtOneInstant_data();
    void deleteOfABranchAndAWriteBelowItAtOneInstant();
    void nodePutIntoAFolderAnotherProgramDeletedIsRefused_data();
    void nodePutIntoAFolderAnotherProgramDeletedIsRefused();

private:
    NodeRepository mine() const { return NodeRepository(kSys, kCells); }
    NodeRepository theirs() const { return NodeRepository(kOther, kCells); }
    void otherStoresUrls(const QStringList &urls);
    QStringList storedUrls();
    std::optional<NodeRow> storedRow(int id) { return theirs().row(id); }
    int orphans() const { return m_programs.orphans(kCells, QStringLiteral("NodeID"), QStringLiteral("ParentID"), 0); }
    TCustomAdvDBListView *makeList();
    TCustomAdvDBTreeView *makeTree();

    qiv::test::TwoPrograms m_programs{QStringLiteral("qiv_designs")};
    std::unique_ptr<TTable> m_cells;
    std::unique_ptr<TDataSource> m_source;
    std::unique_ptr<QWidget> m_window;
};

void tst_DesignStore::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::test::OtherProcess::actWhenAsked(otherProgramDoes);
}

// Folder 1 (销售) holds the web node 9 (主页) and the folder 4 (订单); folder 8 (空) stands at the top.
void tst_DesignStore::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    if (!m_programs.setUp(driver, {kCells, QStringLiteral("aq_MasterDetail"), QStringLiteral("aq_setup")}, &why))
        QFAIL(qPrintable(why));
    appSettings().CompanyName = QStringLiteral("测试公司");
    appUser().IsAdmin = true;
    NodeRepository repo = mine();
    const auto row = [&](int id, int parent, const QString &display, int type, int index) {
        NodeRow r;
        r.id = id;
        r.parentId = parent;
        r.display = display;
        r.type = type;
        r.index = index;
        repo.saveRow(r);
    };
    row(1, 0, QStringLiteral("销售"), 0, 0);
    row(4, 1, QStringLiteral("订单"), 0, 0);
    row(kWeb, 1, QStringLiteral("主页"), 6, 1);
    row(8, 0, QStringLiteral("空"), 0, 1);
    TUserDefinedCell web;
    web.SetCELLTYPE(ct_Web);
    web.URLLIST = kFirst;
    repo.saveCell(kWeb, web);

    m_cells = std::make_unique<TTable>();
    m_cells->SetDatabaseName(kSys);
    m_cells->SetTableName(kCells);
    m_cells->Open();
    m_source = std::make_unique<TDataSource>();
    m_source->SetDataSet(m_cells.get());
    m_window = std::make_unique<QWidget>();
    m_window->resize(420, 420);
}

void tst_DesignStore::cleanup()
{
    m_window.reset();
    m_source.reset();
    m_cells.reset();
    m_programs.tearDown();
    appUser().IsAdmin = false;
    appSettings().CompanyName.clear();
}

void tst_DesignStore::otherStoresUrls(const QStringList &urls)
{
    // The other program reads the node's design as it is now and stores its own change of it.
    TUserDefinedCell cell;
    NodeRepository other = theirs();
    QVERIFY(other.loadCell(kWeb, &cell, {}));
    cell.URLLIST = urls;
    other.saveCell(kWeb, cell);
}

QStringList tst_DesignStore::storedUrls()
{
    // What a program started now reads.
    TUserDefinedCell cell;
    return theirs().loadCell(kWeb, &cell, {}) ? cell.URLLIST : QStringList{QStringLiteral("(none)")};
}

TCustomAdvDBListView *tst_DesignStore::makeList()
{
    auto *list = new TAdvDBListView(m_window.get());
    list->resize(m_window->size());
    list->SetDisplayFold(true);
    list->SetConfirmOptions({});
    list->SetRootID(1);
    list->SetDataSource(m_source.get());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the window was not exposed");
    return list;
}

TCustomAdvDBTreeView *tst_DesignStore::makeTree()
{
    auto *tree = new TAdvDBTreeView(m_window.get());
    tree->resize(m_window->size());
    tree->SetDisplayFile(true);
    tree->SetConfirmOptions({});
    tree->SetDataSource(m_source.get());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the window was not exposed");
    tree->expandAll();
    return tree;
}

void tst_DesignStore::storeOverAnotherProgramsStoreWritesNothing()
{
    NodeRepository repo = mine();
    TUserDefinedCell cell;
    QVERIFY(repo.loadCell(kWeb, &cell, {}));
    otherStoresUrls(kTheirs);
    const QByteArray theirBytes = *repo.storedCell(kWeb);
    cell.URLLIST = kMine;
    try {
        repo.saveCell(kWeb, cell);
        QFAIL("stored over the other program's design");
    } catch (const qiv::core::EDesignChanged &e) {
        QCOMPARE(e.stored, theirBytes);
    }
    QCOMPARE(storedUrls(), kTheirs);
    // Over what is stored now, on purpose: written.
    cell.StoredVersion().setRead(theirBytes);
    repo.saveCell(kWeb, cell);
    QCOMPARE(storedUrls(), kMine);
    // Stored once, the cell stores again without another read; the other's store then is refused.
    cell.URLLIST << QStringLiteral("http://again/");
    repo.saveCell(kWeb, cell);
    QCOMPARE(storedUrls(), cell.URLLIST);
    // A node the other program deleted is said to be gone.
    theirs().deleteRows({kWeb});
    QVERIFY_THROWS_EXCEPTION(ENodeError, repo.saveCell(kWeb, cell));
}

void tst_DesignStore::editorOpensOnWhatAnotherProgramStored()
{
    TCustomAdvDBListView *list = makeList();
    QVERIFY(list->SelectItem(kWeb));
    ScriptedAnswers answers;
    // This program reads the node once and leaves its design unchanged.
    qiv::test::onModal<TfrmInput>([&](TfrmInput *form) {
        QCOMPARE(shownUrls(form), kFirst);
        qiv::test::click(form, QStringLiteral("放弃"));
    });
    QVERIFY(!list->DesignItem());
    otherStoresUrls(kTheirs);
    // Opened again, the design shows what the other program stored, and adds to it unasked.
    qiv::test::onModal<TfrmInput>([&](TfrmInput *form) {
        QCOMPARE(shownUrls(form), kTheirs);
        addUrl(form, QStringLiteral("http://mine/"));
        qiv::test::click(form, QStringLiteral("确定"));
    });
    QVERIFY(list->DesignItem());
    QCOMPARE(storedUrls(), kTheirs + QStringList{QStringLiteral("http://mine/")});
    // Alone, a program designs again and again without a question.
    qiv::test::onModal<TfrmInput>([&](TfrmInput *form) {
        addUrl(form, QStringLiteral("http://more/"));
        qiv::test::click(form, QStringLiteral("确定"));
    });
    QVERIFY(list->DesignItem());
    QCOMPARE(storedUrls(), kTheirs + QStringList({QStringLiteral("http://mine/"), QStringLiteral("http://more/")}));
    QVERIFY(answers.asked().isEmpty());
}

void tst_DesignStore::nodeDesignAnotherProgramStoredIsAskedAbout_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("held");
    QTest::newRow("重新载入 takes theirs") << int(DesignStore::Reload) << kTheirs << kTheirs;
    QTest::newRow("覆盖 stores mine") << int(DesignStore::Overwrite) << kMine << kMine;
    QTest::newRow("取消 goes back to the design") << int(DesignStore::BackToEdit) << kTheirs << kMine;
}

void tst_DesignStore::nodeDesignAnotherProgramStoredIsAskedAbout()
{
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, held);
    TCustomAdvDBListView *list = makeList();
    QVERIFY(list->SelectItem(kWeb));
    ScriptedAnswers answers;
    answers.answer(kChanged, answer);
    QStringList reopenedWith;
    qiv::test::onModal<TfrmInput>([&](TfrmInput *form) {
        // The other program stores while this one's design is open.
        otherStoresUrls(kTheirs);
        addUrl(form, QStringLiteral("http://mine/"));
        if (answer == DesignStore::BackToEdit) {
            // The design opens again with this program's work; leaving it stores nothing.
            qiv::test::onModal<TfrmInput>(
                [&](TfrmInput *again) {
                    reopenedWith = shownUrls(again);
                    qiv::test::click(again, QStringLiteral("放弃"));
                },
                form);
        }
        qiv::test::click(form, QStringLiteral("确定"));
    });
    QCOMPARE(list->DesignItem(), answer != DesignStore::BackToEdit);
    QCOMPARE(answers.askedContexts(), QStringList{kChanged});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("节点“主页”")));
    QCOMPARE(answers.asked().first().buttonCaptions.value(DesignStore::Reload), QStringLiteral("重新载入"));
    QCOMPARE(answers.asked().first().buttonCaptions.value(DesignStore::Overwrite), QStringLiteral("覆盖"));
    if (answer == DesignStore::BackToEdit)
        QCOMPARE(reopenedWith, kMine);
    QCOMPARE(storedUrls(), stored);
    auto *cell = qobject_cast<TUserDefinedCell *>(list->Selected()->Cell());
    QVERIFY(cell);
    QCOMPARE(cell->URLLIST, held);
    // The next design starts from what this program holds: its own unstored work after 取消, the
    // stored design otherwise; closing it unchanged asks nothing more.
    qiv::test::onModal<TfrmInput>([&](TfrmInput *form) {
        QCOMPARE(shownUrls(form), held);
        qiv::test::click(form, QStringLiteral("放弃"));
    });
    QVERIFY(!list->DesignItem());
    QCOMPARE(answers.asked().size(), 1);
}

void tst_DesignStore::nodeRowAnotherProgramChanged_data()
{
    // What this program does to node 9 (主页, read under folder 1) after the other program changed
    // it; the question's answer (0: no question), and where and what the row then is (parent -1:
    // the row is gone).
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("parent");
    QTest::addColumn<QString>("display");
    const int reload = DesignStore::Reload;
    const int overwrite = DesignStore::Overwrite;
    const int back = DesignStore::BackToEdit;
    const QString rename = QStringLiteral("rename");
    const QString move = QStringLiteral("move");
    const QString remove = QStringLiteral("delete");
    const QString first = QStringLiteral("主页");
    const QString mine = QStringLiteral("我的主页");
    const QString theirs = QStringLiteral("他的主页");
    const QString tree = QStringLiteral("tree");
    for (const QString &view : {tree, QStringLiteral("list")}) {
        const QByteArray v = view.toUtf8();
        QTest::addRow("%s: rename renamed, 重新载入", v.data()) << view << rename << rename << reload << 1 << theirs;
        QTest::addRow("%s: rename renamed, 覆盖", v.data()) << view << rename << rename << overwrite << 1 << mine;
        QTest::addRow("%s: rename renamed, 取消", v.data()) << view << rename << rename << back << 1 << theirs;
        QTest::addRow("%s: rename moved", v.data()) << view << rename << move << 0 << 8 << mine;
        QTest::addRow("%s: rename deleted", v.data()) << view << rename << remove << 0 << -1 << QString();
        QTest::addRow("%s: delete moved, 重新载入", v.data()) << view << remove << move << reload << 8 << first;
        QTest::addRow("%s: delete moved, 覆盖", v.data()) << view << remove << move << overwrite << -1 << QString();
        QTest::addRow("%s: delete moved, 取消", v.data()) << view << remove << move << back << 8 << first;
        QTest::addRow("%s: delete deleted", v.data()) << view << remove << remove << 0 << -1 << QString();
    }
    QTest::newRow("tree: move moved, 重新载入") << tree << move << move << reload << 8 << first;
    QTest::newRow("tree: move moved, 覆盖") << tree << move << move << overwrite << 4 << first;
    QTest::newRow("tree: move moved, 取消") << tree << move << move << back << 8 << first;
    QTest::newRow("tree: move renamed") << tree << move << rename << 0 << 4 << theirs;
    QTest::newRow("tree: move deleted") << tree << move << remove << 0 << -1 << QString();
}

void tst_DesignStore::nodeRowAnotherProgramChanged()
{
    QFETCH(QString, view);
    QFETCH(QString, mine);
    QFETCH(QString, other);
    QFETCH(int, answer);
    QFETCH(int, parent);
    QFETCH(QString, display);
    TCustomAdvDBTreeView *tree = view == QLatin1String("tree") ? makeTree() : nullptr;
    TCustomAdvDBListView *list = tree ? nullptr : makeList();
    QVERIFY(tree ? tree->FindNode(kWeb) != nullptr : list->FindItem(kWeb) != nullptr);

    NodeRepository repo = theirs();
    if (other == QLatin1String("rename")) {
        const NodeRow read = *repo.row(kWeb);
        NodeRow row = read;
        row.display = QStringLiteral("他的主页");
        repo.saveRow(row, read);
    } else if (other == QLatin1String("move")) {
        repo.moveRow(kWeb, 8, std::nullopt);
    } else {
        repo.deleteRows({kWeb});
    }

    ScriptedAnswers answers;
    if (answer)
        answers.answer(kChanged, answer);
    // A node the other program deleted: this one is told, and nothing is made again.
    const bool gone = other == QLatin1String("delete");
    if (gone)
        answers.answer(mine == QLatin1String("move") ? QStringLiteral("nodeTree.moveRefused") : QStringLiteral("exception"),
                       qiv::ui::IDOK);
    if (mine == QLatin1String("rename")) {
        if (tree) {
            tree->SelectNode(kWeb);
            QTest::keyClick(tree, Qt::Key_F2);
            commitCaption(*tree, QStringLiteral("我的主页"));
        } else {
            list->editItem(list->FindItem(kWeb), 0);
            commitCaption(*list, QStringLiteral("我的主页"));
        }
    } else if (mine == QLatin1String("move")) {
        tree->MoveNode(tree->FindNode(kWeb), tree->FindNode(4), false);
    } else if (tree) {
        tree->SelectNode(kWeb);
        tree->DeleteNode();
    } else {
        list->SelectItem(kWeb);
        list->DeleteItems();
    }
    // A caption is committed, and a tree asks, once the caption editor has closed.
    const auto stored = [&] {
        const std::optional<NodeRow> row = storedRow(kWeb);
        return row ? QStringLiteral("%1/%2").arg(row->parentId).arg(row->display) : QStringLiteral("-1/");
    };
    QTRY_COMPARE(stored(), QStringLiteral("%1/%2").arg(parent).arg(display));
    QTRY_COMPARE(answers.pending(), 0);
    if (gone && mine == QLatin1String("rename")) {
        // Told which node is gone, and shown no more under the name typed, which was never stored.
        QVERIFY2(answers.asked().constLast().text.contains(QStringLiteral("节点“主页”")), qPrintable(answers.asked().constLast().text));
        QTRY_VERIFY(tree ? !tree->FindNode(kWeb) : !list->FindItem(kWeb));
    }
    QCOMPARE(answers.askedContexts().contains(kChanged), answer != 0);
    if (answer)
        QVERIFY(answers.asked().first().text.contains(QStringLiteral("节点“")));
    if (answer == DesignStore::BackToEdit && mine == QLatin1String("rename")) {
        // The caption editor is open again on what was typed.
        QAbstractItemView *shown = tree ? static_cast<QAbstractItemView *>(tree) : list;
        QLineEdit *editor = nullptr;
        QTRY_VERIFY((editor = shown->viewport()->findChild<QLineEdit *>()) != nullptr && editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("我的主页"));
    }
    QCOMPARE(answers.asked().size(), int(answer != 0) + int(gone));
}

// A new node asked for while another program's rename of the node just renamed waits to be asked
// about: the question comes first, and the name is settled before the tree changes.
void tst_DesignStore::renameQuestionComesBeforeTheNextNode()
{
    TCustomAdvDBTreeView *tree = makeTree();
    QVERIFY(tree->FindNode(kWeb));
    NodeRepository repo = theirs();
    const NodeRow read = *repo.row(kWeb);
    NodeRow row = read;
    row.display = QStringLiteral("他的主页");
    repo.saveRow(row, read);

    ScriptedAnswers answers;
    answers.answer(kChanged, DesignStore::Overwrite);
    tree->SelectNode(kWeb);
    QTest::keyClick(tree, Qt::Key_F2);
    commitCaption(*tree, QStringLiteral("我的主页"));
    // This fixture plants its rows past the id counter, so the new node itself is refused; what
    // counts is that the rename was asked about and settled before it was tried.
    answers.answer(QStringLiteral("nodeTree.newFailed"), qiv::ui::IDCANCEL);
    // No turn of the event loop between the commit and the new node.
    tree->AddNode(tree->FindNode(kWeb), 0, QString());
    const QStringList asked = answers.askedContexts();
    QCOMPARE(asked.value(0), kChanged);
    QCOMPARE(storedRow(kWeb)->display, QStringLiteral("我的主页"));
}

void tst_DesignStore::deleteOfABranchAnotherProgramChangedBelowIsAskedAbout_data()
{
    // This program deletes a folder (the tree: 销售 with all below it; the list of 销售: the folder
    // 订单) while its confirmation is up, or after the view read the rows and before the delete is
    // asked for ("since read"), the other program changes a row below it; the question's answer (0:
    // none asked), the node it names, and whether the folder is deleted.
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("sinceRead");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("deleted");
    const int reload = DesignStore::Reload;
    const int overwrite = DesignStore::Overwrite;
    const int back = DesignStore::BackToEdit;
    const QString added = QStringLiteral("其他程序在这之后加入了节点“新订单”");
    const QString tree = QStringLiteral("tree");
    const QString list = QStringLiteral("list");
    QTest::newRow("tree: a node added below, 重新载入") << tree << false << "add" << reload << added << false;
    QTest::newRow("tree: a node added below, 覆盖") << tree << false << "add" << overwrite << added << true;
    QTest::newRow("tree: a node added below, 取消") << tree << false << "add" << back << added << false;
    QTest::newRow("tree: a node below renamed, 重新载入") << tree << false << "rename" << reload << "节点“他的订单”已被其他程序修改" << false;
    QTest::newRow("tree: a design below stored, 覆盖") << tree << false << "cell" << overwrite << "节点“主页”已被其他程序修改" << true;
    QTest::newRow("tree: a node below deleted, 取消") << tree << false << "delete" << back << "节点“主页”已被其他程序删除或移走" << false;
    QTest::newRow("tree: a folder moved in, 覆盖") << tree << false << "move in" << overwrite << "其他程序在这之后加入了节点“空”" << true;
    QTest::newRow("tree: nothing changed") << tree << false << "none" << 0 << QString() << true;
    // A node added since the tree read the folder, and another while the question is up: the
    // question names the one just added.
    QTest::newRow("tree: a node added below, then another, 覆盖")
        << tree << false << "add again" << overwrite << "其他程序在这之后加入了节点“又一个订单”" << true;
    QTest::newRow("list: a node added below, 重新载入") << list << false << "add" << reload << added << false;
    QTest::newRow("list: a node added below, 覆盖") << list << false << "add" << overwrite << added << true;
    QTest::newRow("list: a node added below, 取消") << list << false << "add" << back << added << false;
    QTest::newRow("list: nothing changed") << list << false << "none" << 0 << QString() << true;
    QTest::newRow("tree since read: a node added below, 覆盖") << tree << true << "add" << overwrite << added << true;
    QTest::newRow("tree since read: a node added below, 重新载入") << tree << true << "add" << reload << added << false;
    QTest::newRow("tree since read: a node below renamed, 重新载入") << tree << true << "rename" << reload << "节点“他的订单”已被其他程序修改" << false;
    QTest::newRow("tree since read: a node below deleted, 取消") << tree << true << "delete" << back << "节点“主页”已被其他程序删除或移走" << false;
    QTest::newRow("tree since read: a folder moved in, 覆盖") << tree << true << "move in" << overwrite << "其他程序在这之后加入了节点“空”" << true;
    QTest::newRow("tree since read: nothing changed") << tree << true << "none" << 0 << QString() << true;
    QTest::newRow("list since read: the folder renamed, 取消") << list << true << "rename" << back << "节点“他的订单”已被其他程序修改" << false;
    QTest::newRow("list since read: nothing changed") << list << true << "none" << 0 << QString() << true;
}

void tst_DesignStore::deleteOfABranchAnotherProgramChangedBelowIsAskedAbout()
{
    QFETCH(QString, view);
    QFETCH(bool, sinceRead);
    QFETCH(QString, other);
    QFETCH(int, answer);
    QFETCH(QString, named);
    QFETCH(bool, deleted);
    TCustomAdvDBTreeView *tree = view == QLatin1String("tree") ? makeTree() : nullptr;
    TCustomAdvDBListView *list = tree ? nullptr : makeList();
    const int folder = tree ? 1 : 4;
    const int added = 20;
    NodeRepository repo = theirs();
    // The other program adds a node to folder 4 (订单).
    const auto addBelow = [&](int id, const QString &display) {
        NodeRow row;
        row.id = id;
        row.parentId = 4;
        row.display = display;
        repo.insertRow(row, std::nullopt, {});
    };
    const auto meanwhile = [&] {
        if (other == QLatin1String("add")) {
            addBelow(added, QStringLiteral("新订单"));
        } else if (other == QLatin1String("rename")) {
            const NodeRow read = *repo.row(4);
            NodeRow row = read;
            row.display = QStringLiteral("他的订单");
            repo.saveRow(row, read);
        } else if (other == QLatin1String("cell")) {
            otherStoresUrls(kTheirs);
        } else if (other == QLatin1String("delete")) {
            repo.deleteRows({kWeb});
        } else if (other == QLatin1String("move in")) {
            repo.moveRow(8, 4, std::nullopt);
        } else if (other == QLatin1String("add again")) {
            addBelow(added + 1, QStringLiteral("又一个订单"));
        }
    };
    // The first of two nodes added, before the delete is asked for: the view never read it.
    if (other == QLatin1String("add again"))
        addBelow(added, QStringLiteral("新订单"));
    const QString confirm = tree ? QStringLiteral("nodeTree.confirmDelete") : QStringLiteral("list.confirmDelete");
    const int before = repo.allRows().size();
    if (sinceRead)
        meanwhile();
    qiv::test::AnswersMeanwhile answers(confirm, sinceRead ? std::function<void()>([] {}) : meanwhile);
    answers.answer(confirm, qiv::ui::IDYES);
    if (answer)
        answers.answer(kChanged, answer);
    if (tree) {
        tree->SetConfirmOptions(TCustomAdvTreeView::coDelete1);
        TAdvDBNode *node = tree->FindNode(folder);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QCOMPARE(tree->Selected(), node);
        tree->DeleteNode();
    } else {
        list->SetConfirmOptions(TCustomAdvTreeView::coDelete1);
        TAdvDBItem *item = list->FindItem(folder);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QCOMPARE(list->Selected(), item);
        list->DeleteItems();
    }
    QCOMPARE(answers.askedContexts().contains(kChanged), answer != 0);
    QCOMPARE(answers.pending(), 0);
    if (answer) {
        const qiv::ui::Question &asked = answers.asked().constLast();
        const QString text = asked.text;
        QVERIFY2(text.contains(named), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("节点“%1”").arg(tree ? QStringLiteral("销售") : QStringLiteral("订单"))), qPrintable(text));
        // A delete is asked about as a delete: nothing of this program's is stored over the other's.
        QCOMPARE(asked.buttonCaptions.value(DesignStore::Overwrite), QStringLiteral("仍然删除"));
        QVERIFY2(text.contains(QStringLiteral("按“仍然删除”")) && !text.contains(QStringLiteral("这里的修改")), qPrintable(text));
    }
    QCOMPARE(storedRow(folder).has_value(), !deleted);
    // A branch goes whole, with what the other program put in it, or not at all.
    QCOMPARE(orphans(), 0);
    if (!deleted) {
        const int changedRows = other.startsWith(QLatin1String("add")) ? 1 : other == QLatin1String("delete") ? -1 : 0;
        QCOMPARE(int(repo.allRows().size()), before + changedRows);
    }
    if (answer == DesignStore::Reload) {
        // The view shows the other program's change.
        if (other == QLatin1String("add"))
            QVERIFY(tree ? tree->FindNode(added) != nullptr : list->FindItem(folder) != nullptr);
        if (other == QLatin1String("rename"))
            QCOMPARE(tree->FindNode(4)->Text(), QStringLiteral("他的订单"));
    }
}

void tst_DesignStore::deleteOfABranchAndAWriteBelowItAtOneInstant_data()
{
    // The other program (a process of its own) writes below folder 1 (销售) at the instant this
    // program deletes it, and whichever holds the table first (first) makes the other wait: a
    // write that waited for the delete finds its place gone and is refused in words; a delete
    // that waited for the write reads it, names it in the question (said) and deletes nothing.
    QTest::addColumn<QString>("act");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("said");
    const QString remove = QStringLiteral("delete");
    const QString write = QStringLiteral("write");
    QTest::newRow("a node added below, the delete first") << "add" << remove << "节点“新订单”要放入的节点已不存在";
    QTest::newRow("a row stored below, the delete first") << "store" << remove << "节点“新订单”要放入的节点已不存在";
    QTest::newRow("a folder moved in, the delete first") << "move in" << remove << "节点“空”要放入的节点已不存在";
    QTest::newRow("a node below renamed, the delete first") << "rename" << remove << "节点“订单”已不存在";
    QTest::newRow("a design below stored, the delete first") << "cell" << remove << "节点已不存在";
    QTest::newRow("a node added below, the write first") << "add" << write << "其他程序在这之后加入了节点“新订单”";
    QTest::newRow("a row stored below, the write first") << "store" << write << "其他程序在这之后加入了节点“新订单”";
    QTest::newRow("a folder moved in, the write first") << "move in" << write << "其他程序在这之后加入了节点“空”";
    QTest::newRow("a node below renamed, the write first") << "rename" << write << "节点“他的订单”已被其他程序修改";
    QTest::newRow("a design below stored, the write first") << "cell" << write << "节点“主页”已被其他程序修改";
}

void tst_DesignStore::deleteOfABranchAndAWriteBelowItAtOneInstant()
{
    QFETCH(QString, act);
    QFETCH(QString, first);
    QFETCH(QString, said);
    qiv::test::OtherProcess other(m_programs, act);
    QString why;
    QVERIFY2(other.ready(&why), qPrintable(why));
    NodeRepository repo = mine();
    qiv::core::DesignVersion read;
    read.setRead(repo.deletionVersion({1}).bytes());
    const auto c = qiv::core::connectionOf(kSys);
    if (first == QLatin1String("delete")) {
        {
            // The delete's own transaction ends with this one: it stays open after the delete's
            // re-read and writes, while the other program writes.
            qiv::data::TransactionGuard held(*c);
            repo.deleteAsRead({1}, {}, read);
            other.go();
            QVERIFY(other.waitsForUs());
            held.commit();
        }
        const QString outcome = other.outcome();
        QVERIFY2(outcome.contains(said), qPrintable(outcome));
        for (int id : {1, 4, kWeb, 20})
            QVERIFY2(!storedRow(id), qPrintable(QString::number(id)));
        QCOMPARE(storedRow(8)->parentId, 0);
    } else {
        // The other program's transaction stays open until it sees the delete wait for it.
        other.goAndHold(c->driver() == qiv::data::SqlDriver::PostgreSQL ? c->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong()
                                                                         : 0);
        QVERIFY(other.holding());
        QString asked;
        try {
            repo.deleteAsRead({1}, {}, read);
        } catch (const qiv::core::EDesignChanged &e) {
            asked = e.detail;
        }
        QVERIFY2(asked.contains(said), qPrintable(asked));
        QCOMPARE(other.outcome(), QString());
        QVERIFY(storedRow(1));
    }
    // A branch goes whole, with what the other program put in it, or not at all.
    QCOMPARE(orphans(), 0);
}

void tst_DesignStore::nodePutIntoAFolderAnotherProgramDeletedIsRefused_data()
{
    // This program puts a node into folder 4 (订单), which the other program deleted since this
    // one read it; the box that says so, and the node it names.
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("named");
    QTest::newRow("tree: a new node") << "tree" << "add" << "exception" << "节点“新订单”";
    QTest::newRow("tree: a folder moved in") << "tree" << "move" << "nodeTree.moveRefused" << "节点“空”";
    QTest::newRow("tree: a node pasted in") << "tree" << "paste" << "nodeTree.pasteRefused" << "节点“主页”";
    QTest::newRow("list: a new node") << "list" << "add" << "exception" << "节点“新订单”";
}

void tst_DesignStore::nodePutIntoAFolderAnotherProgramDeletedIsRefused()
{
    QFETCH(QString, view);
    QFETCH(QString, mine);
    QFETCH(QString, context);
    QFETCH(QString, named);
    // New node ids come from past the fixture's rows.
    m_programs.other()->execCommand(QStringLiteral("INSERT INTO aq_setup (key_name, lastvalue) VALUES (?, ?)"),
                                    {appSettings().CompanyName, QStringLiteral("100")});
    TCustomAdvDBTreeView *tree = view == QLatin1String("tree") ? makeTree() : nullptr;
    TCustomAdvDBListView *list = tree ? nullptr : makeList();
    if (list)
        list->SetRootID(4);
    const int before = theirs().allRows().size();
    theirs().deleteRows({4});

    ScriptedAnswers answers;
    answers.answer(context, qiv::ui::IDOK);
    if (mine == QLatin1String("move")) {
        QVERIFY(!tree->MoveNode(tree->FindNode(8), tree->FindNode(4), false));
    } else if (mine == QLatin1String("paste")) {
        tree->SelectNode(kWeb);
        tree->CopyNodes();
        tree->SelectNode(4);
        tree->PasteNodes();
    } else if (tree) {
        QVERIFY(!tree->AddChildNode(tree->FindNode(4), 0, QStringLiteral("新订单")));
    } else {
        QVERIFY(!list->AddItem(0, QStringLiteral("新订单")));
    }
    QCOMPARE(answers.askedContexts(), QStringList{context});
    const QString text = answers.asked().constFirst().text;
    QVERIFY2(text.contains(named) && text.contains(QStringLiteral("已不存在")), qPrintable(text));
    QCOMPARE(int(theirs().allRows().size()), before - 1);
    QCOMPARE(orphans(), 0);
    QCOMPARE(storedRow(8)->parentId, 0);
    // The tree shows the table as it is now: the folder gone, what was to go into it where it stands.
    if (tree) {
        QVERIFY(!tree->FindNode(4));
        QVERIFY(tree->FindNode(8));
    }
}

QTEST_MAIN(tst_DesignStore)
#include "tst_DesignStore.moc"

#include "tests/core/ModalDriver_helper.h"
#include "tests/core/TwoPrograms_helper.h"
#include "tests/data/DataFixture_helper.h"
#include "tests/sheet/SheetFixture_helper.h"

#include "design-tools/sheet/TExceltemplate.h"
#include "scripting/editor/TfmEventsDemo.h"
#include "shell/mainwin/QuickButtonBar.h"
#include "shell/mainwin/ShellClasses.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"
#include "shell/mainwin/UserSkin.h"
#include "shell/masterdetail/MasterDetailLinks.h"

#include "controls/TCustomSQLDBTreeView.h"
#include "controls/TCustomWoxDBTreeView.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/TAdvDBItem.h"
#include "core/TAdvDBNode.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TfrmInput.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <memory>

using qiv::core::DesignStore;
using qiv::shell::MasterDetailLink;
using qiv::shell::MasterDetailLinks;
using qiv::shell::QuickButtonBar;
using qiv::ui::ScriptedAnswers;

namespace {

const QString kSys = qiv::test::TwoPrograms::mine();
const QString kChanged = QStringLiteral("design.changedElsewhere");
constexpr int kUser = 7;

// The stores of rows a person edits outside a node's cell.
enum class Store {
    Information,
    Title,
    Rename,
    TemplateWorkbook,
    TemplateName,
    Sample,
    QuickButtons,
    Skin,
    DetailLayout,
    DetailSettings,
    DetailAlias,
    // The trees bound to a table: a move, a move over another program's move, 设置只读, and a
    // move in the tree that keeps each row's level.
    TreeMove,
    TreeMoveMoved,
    TreeReadOnly,
    LevelTreeMove,
    Count
};

QString storeName(Store store)
{
    switch (store) {
    case Store::Information: return QStringLiteral("information");
    case Store::Title: return QStringLiteral("title");
    case Store::Rename: return QStringLiteral("rename");
    case Store::TemplateWorkbook: return QStringLiteral("template workbook");
    case Store::TemplateName: return QStringLiteral("template name");
    case Store::Sample: return QStringLiteral("sample");
    case Store::QuickButtons: return QStringLiteral("quick buttons");
    case Store::Skin: return QStringLiteral("skin");
    case Store::DetailLayout: return QStringLiteral("detail layout");
    case Store::DetailSettings: return QStringLiteral("detail settings");
    case Store::DetailAlias: return QStringLiteral("alias");
    case Store::TreeMove: return QStringLiteral("bound tree move");
    case Store::TreeMoveMoved: return QStringLiteral("bound tree move over a move");
    case Store::TreeReadOnly: return QStringLiteral("bound tree read-only");
    case Store::LevelTreeMove: return QStringLiteral("level tree move");
    case Store::Count: break;
    }
    return QString();
}

// A bar of one quick button, as a program stores it.
QByteArray barOfOne(const QString &name)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QWidget panel;
    auto *button = new TSeSkinSpeedButton(&panel);
    button->setObjectName(name);
    button->setGeometry(70, 2, 50, 25);
    TWriter writer(&buffer);
    writer.WriteRootComponent(button);
    return bytes;
}

// Binds a tree over a table to the node table's columns (its fourth column, the information, as
// what the tree keeps there) through source; moves are not confirmed.
void bindToCells(qiv::controls::BoundNodeTree &tree, TDataSource &source)
{
    tree.SetConfirmOptions({});
    tree.SetFieldDataID(QStringLiteral("NodeID"));
    tree.SetFieldParent(QStringLiteral("ParentID"));
    tree.SetFieldDisplay(QStringLiteral("Display"));
    tree.SetFieldIsButton(QStringLiteral("IsToolButton"));
    tree.SetDataSource(&source);
}

} // namespace

// Two programs on one database (one SQLite file, one PostgreSQL schema) editing the same rows
// outside a node's cell: each store writes only over what its editor read when it opened, and
// another program's store in between is asked about ("保存设计"), never lost unseen.
class tst_RowsElsewhere : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void initTestCase();
    void init();
    void cleanup();

    void anotherProgramsStoreIsKept_data();
    void anotherProgramsStoreIsKept();

private:
    // What the other program runs on its own connection.
    void other(const QString &sql, const QVariantList &values = {});
    // A column as the other program reads it.
    QVariant stored(const QString &sql, const QVariantList &values = {});

    qiv::test::TwoPrograms m_programs{QStringLiteral("qiv_rowselsewhere")};
    QTemporaryDir m_dir;
};

void tst_RowsElsewhere::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::shell::registerShellClasses(qiv::vcl::ClassRegistry::global());
}

// The node table: 销售 (1) > 客户 (2), its information "原信息"; a template (1) and a sample (1);
// the person 7; a detail "items" of the master "orders" (7).
void tst_RowsElsewhere::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    const QStringList tables{QStringLiteral("aq_Cells"), QStringLiteral("aq_ExcelTemp"), QStringLiteral("aq_EventsDemo"),
                             QStringLiteral("aq_MasterDetail"), QStringLiteral("User_aq")};
    if (!m_programs.setUp(driver, tables, &why))
        QFAIL(qPrintable(why));
    const auto c = qiv::core::connectionOf(kSys);
    const QString node = QStringLiteral("INSERT INTO %1 (NodeID, ParentID, Display, NodeType, NodeIndex, IsToolButton) VALUES (?, ?, ?, ?, ?, ?)");
    c->execCommand(node.arg(QStringLiteral("aq_Cells")), {1, 0, QStringLiteral("销售"), 0, 0, QString()});
    c->execCommand(node.arg(QStringLiteral("aq_Cells")), {2, 1, QStringLiteral("客户"), 1, 0, QStringLiteral("原信息")});
    c->execCommand(QStringLiteral("INSERT INTO aq_ExcelTemp (NodeID, ParentID, Display, NodeType, NodeIndex, IsToolButton, Memo1) "
                                  "VALUES (1, 0, ?, 0, 0, ?, ?)"),
                   {QStringLiteral("月报.xlsx"), QStringLiteral("每月"),
                    qiv::test::makeWorkbook({qiv::test::FixtureSheet{QStringLiteral("一月"), {}}})});
    c->execCommand(QStringLiteral("INSERT INTO aq_EventsDemo (NodeID, ParentID, Display, NodeType, NodeIndex, Memo) VALUES (1, 0, ?, 1, 0, ?)"),
                   {QStringLiteral("样例"), QStringLiteral("ShowMessage('原样');")});
    c->execCommand(QStringLiteral("INSERT INTO User_aq (GID, GroupName, GType, ParentGID, SkinFile) VALUES (?, ?, 3, -1, ?)"),
                   {kUser, QStringLiteral("李四"), QStringLiteral("原来.skn")});
    appUser().CurrentUserID = kUser;
    appUser().IsAdmin = true;
}

void tst_RowsElsewhere::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    appUser().CurrentUserID = 0;
    appUser().IsAdmin = false;
    m_programs.tearDown();
}

void tst_RowsElsewhere::other(const QString &sql, const QVariantList &values)
{
    QCOMPARE(m_programs.other()->execCommand(sql, values), 1);
}

QVariant tst_RowsElsewhere::stored(const QString &sql, const QVariantList &values)
{
    return m_programs.other()->scalar(sql, values);
}

void tst_RowsElsewhere::anotherProgramsStoreIsKept_data()
{
    // Whether the store meets the other program's value (asked about) or leaves it alone (a
    // rename writes the caption only, a move the parent only, 设置只读 the flag only).
    QTest::addColumn<Store>("store");
    QTest::addColumn<bool>("asked");
    const QList<Store> besides{Store::Rename, Store::TreeMove, Store::TreeReadOnly, Store::LevelTreeMove};
    for (int i = 0; i < int(Store::Count); ++i) {
        const Store store = Store(i);
        QTest::newRow(qPrintable(storeName(store))) << store << !besides.contains(store);
    }
}

// The other program stores first; this one, whose editor read the row before, stores after: the
// question is asked and answered 重新载入, and the other program's value is what is stored and
// shown. The editors that open a dialog start from the row as stored when it opens.
void tst_RowsElsewhere::anotherProgramsStoreIsKept()
{
    QFETCH(Store, store);
    QFETCH(bool, asked);
    ScriptedAnswers answers;
    if (asked)
        answers.answer(kChanged, DesignStore::Reload);
    const QString theirs = QStringLiteral("他们的");
    const QString mine = QStringLiteral("我的");
    TTable cells;
    cells.SetDatabaseName(kSys);
    cells.SetTableName(QStringLiteral("aq_Cells"));
    TDataSource source;
    source.SetDataSet(&cells);
    const QString info = QStringLiteral("SELECT IsToolButton FROM aq_Cells WHERE NodeID = 2");
    const auto editInfo = [&](QString &text) {
        // The dialog starts from the row as stored when it opens.
        if (text != QStringLiteral("之前"))
            return false;
        other(QStringLiteral("UPDATE aq_Cells SET IsToolButton = ? WHERE NodeID = 2"), {theirs});
        text = mine;
        return true;
    };
    switch (store) {
    case Store::Information: {
        TAdvDBTreeView tree;
        tree.SetDisplayFile(true);
        tree.SetDataSource(&source);
        cells.Open();
        TAdvDBNode *node = tree.FindNode(2);
        QVERIFY(node);
        other(QStringLiteral("UPDATE aq_Cells SET IsToolButton = ? WHERE NodeID = 2"), {QStringLiteral("之前")});
        tree.EditNodeInfo(node, editInfo);
        QCOMPARE(stored(info).toString(), theirs);
        QCOMPARE(node->Info(), theirs);
        break;
    }
    case Store::Title: {
        TAdvDBListView list;
        list.SetRootID(1);
        list.SetDataSource(&source);
        cells.Open();
        TAdvDBItem *item = list.FindItem(2);
        QVERIFY(item);
        other(QStringLiteral("UPDATE aq_Cells SET IsToolButton = ? WHERE NodeID = 2"), {QStringLiteral("之前")});
        list.EditItemInfo(item, editInfo);
        QCOMPARE(stored(info).toString(), theirs);
        QCOMPARE(item->Info(), theirs);
        break;
    }
    case Store::Rename: {
        TAdvDBTreeView tree;
        tree.SetDisplayFile(true);
        tree.SetDataSource(&source);
        cells.Open();
        TAdvDBNode *node = tree.FindNode(2);
        QVERIFY(node);
        other(QStringLiteral("UPDATE aq_Cells SET IsToolButton = ? WHERE NodeID = 2"), {theirs});
        node->SetText(QStringLiteral("大客户"));
        tree.SaveNodeRow(node, false);
        // The rename is stored; the information read before it is not written back.
        QCOMPARE(stored(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 2")).toString(), QStringLiteral("大客户"));
        QCOMPARE(stored(info).toString(), theirs);
        break;
    }
    case Store::TemplateWorkbook:
    case Store::TemplateName: {
        TExceltemplate form;
        form.SetWorkingFile(m_dir.filePath(QStringLiteral("t.xlsx")));
        QVERIFY(form.OpenTemplates(kSys));
        QVERIFY(form.AdvDBTreeView1->SelectNode(1));
        const QString column = store == Store::TemplateName ? QStringLiteral("Display") : QStringLiteral("Memo1");
        const QVariant their = store == Store::TemplateName
                                   ? QVariant(theirs)
                                   : QVariant(qiv::test::makeWorkbook({qiv::test::FixtureSheet{QStringLiteral("他们的"), {}}}));
        other(QStringLiteral("UPDATE aq_ExcelTemp SET %1 = ? WHERE NodeID = 1").arg(column), {their});
        if (store == Store::TemplateName) {
            form.EdCell->setText(mine);
            form.RenameTemplate();
            QCOMPARE(form.AdvDBTreeView1->FindNode(1)->Text(), theirs);
        } else {
            form.StoreWorkingFile();
        }
        QCOMPARE(stored(QStringLiteral("SELECT %1 FROM aq_ExcelTemp WHERE NodeID = 1").arg(column)), their);
        break;
    }
    case Store::Sample: {
        TfmEventsDemo browser;
        QVERIFY(browser.OpenSamples(kSys));
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QCOMPARE(browser.shownNodeId(), 1);
        // Typed through the input method, as Chinese is.
        QInputMethodEvent typed;
        typed.setCommitString(mine);
        browser.DBRichEdit1->setFocus();
        QApplication::sendEvent(browser.DBRichEdit1, &typed);
        other(QStringLiteral("UPDATE aq_EventsDemo SET Memo = ? WHERE NodeID = 1"), {theirs});
        browser.accept();
        QCOMPARE(stored(QStringLiteral("SELECT Memo FROM aq_EventsDemo WHERE NodeID = 1")).toString(), theirs);
        QCOMPARE(browser.DBRichEdit1->toPlainText(), theirs);
        break;
    }
    case Store::QuickButtons: {
        QWidget panel;
        panel.resize(600, 29);
        auto *toggle = new TSeSkinSpeedButton(&panel);
        auto *mode = new TSeSkinSpeedButton(&panel);
        QuickButtonBar::Host host;
        host.selectedListItem = [] { return std::optional<QuickButtonBar::ListChoice>(QuickButtonBar::ListChoice{2, 1, QStringLiteral("客户")}); };
        // The bar is an ordinary user's.
        appUser().IsAdmin = false;
        QuickButtonBar bar(&panel, toggle, mode, host);
        panel.show();
        bar.LoadQuickButtons();
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(bar.editMode());
        bar.CustomItem47()->trigger();
        QCOMPARE(bar.storedControls().size(), 1);
        const QByteArray their = barOfOne(QStringLiteral("theirs"));
        other(QStringLiteral("UPDATE User_aq SET PrivateData = ? WHERE GID = ?"), {their, kUser});
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("SELECT PrivateData FROM User_aq WHERE GID = ?"), {kUser}).toByteArray(), their);
        QCOMPARE(bar.storedControls().size(), 1);
        QCOMPARE(bar.storedControls().constFirst()->objectName(), QStringLiteral("theirs"));
        break;
    }
    case Store::Skin: {
        TSeSkinEngine engine;
        engine.SetSkinFile(QStringLiteral("原来.skn"));
        other(QStringLiteral("UPDATE User_aq SET SkinFile = ? WHERE GID = ?"), {QStringLiteral("之前.skn"), kUser});
        qiv::test::onModal<TfrmInput>([&](TfrmInput *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>();
            QVERIFY(edit);
            QCOMPARE(edit->text(), QStringLiteral("之前.skn"));
            other(QStringLiteral("UPDATE User_aq SET SkinFile = ? WHERE GID = ?"), {QStringLiteral("他们的.skn"), kUser});
            edit->setText(QStringLiteral("我的.skn"));
            qiv::test::click(dialog, QStringLiteral("确定"));
        });
        qiv::shell::CustomItem33Click(engine);
        QCOMPARE(stored(QStringLiteral("SELECT SkinFile FROM User_aq WHERE GID = ?"), {kUser}).toString(), QStringLiteral("他们的.skn"));
        QCOMPARE(engine.SkinFile(), QStringLiteral("他们的.skn"));
        break;
    }
    case Store::DetailLayout:
    case Store::DetailSettings:
    case Store::DetailAlias: {
        MasterDetailLinks links(qiv::core::connectionOf(kSys), QStringLiteral("aq_MasterDetail"));
        const int id = links.insert({0, QStringLiteral("orders"), 7, QStringLiteral("items"), QByteArray("detail"),
                                     QStringLiteral("明细"), QByteArray("layout")});
        // As the form or the list reads it when it opens.
        MasterDetailLink read = links.row(id);
        const QString column = store == Store::DetailLayout     ? QStringLiteral("tblLayout")
                               : store == Store::DetailSettings ? QStringLiteral("tblDetail")
                                                                : QStringLiteral("DetailAlias");
        const QVariant their = store == Store::DetailAlias ? QVariant(theirs) : QVariant(theirs.toUtf8());
        other(QStringLiteral("UPDATE aq_MasterDetail SET %1 = ? WHERE ID = ?").arg(m_programs.other()->quote(column)), {their, id});
        links.storeAsked(nullptr, QStringLiteral("副表"), read, [&](MasterDetailLinks &l, MasterDetailLink &row) {
            if (store == Store::DetailLayout)
                return l.setLayout(mine.toUtf8(), row);
            if (store == Store::DetailSettings)
                return l.setDetail(mine.toUtf8(), row);
            return l.setAlias(mine, row);
        });
        QCOMPARE(stored(QStringLiteral("SELECT %1 FROM aq_MasterDetail WHERE ID = ?").arg(m_programs.other()->quote(column)), {id}),
                 their);
        // What the editor holds now is the other program's row.
        QCOMPARE(links.row(id).alias, read.alias);
        QCOMPARE(links.row(id).layout, read.layout);
        QCOMPARE(links.row(id).detail, read.detail);
        break;
    }
    case Store::TreeMove:
    case Store::TreeMoveMoved:
    case Store::TreeReadOnly: {
        // Two query nodes at the top, which the tree bound to the table shows with their children.
        const QString node = QStringLiteral("INSERT INTO aq_Cells (NodeID, ParentID, Display, NodeType, NodeIndex, IsToolButton) "
                                            "VALUES (?, 0, ?, 2, ?, '1')");
        other(node, {3, QStringLiteral("查询"), 1});
        other(node, {4, QStringLiteral("汇总"), 2});
        TSQLDBTreeView tree;
        tree.SetFieldType(QStringLiteral("NodeType"));
        tree.SetFieldCell(QStringLiteral("CellData"));
        bindToCells(tree, source);
        cells.Open();
        QVERIFY(tree.FindNode(1) && tree.FindNode(3));
        const QString display = QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = ?");
        const QString parent = QStringLiteral("SELECT ParentID FROM aq_Cells WHERE NodeID = 1");
        if (store == Store::TreeReadOnly) {
            other(QStringLiteral("UPDATE aq_Cells SET Display = ? WHERE NodeID = 3"), {theirs});
            answers.answer(QStringLiteral("tree.readOnly"), qiv::ui::IDOK);
            tree.setCurrentItem(tree.FindNode(3));
            const QList<QAction *> commands = tree.CommandMenu()->actions();
            const auto command = std::find_if(commands.begin(), commands.end(),
                                              [](QAction *a) { return a->text() == QStringLiteral("设置只读"); });
            QVERIFY(command != commands.end());
            (*command)->trigger();
            // The flag is stored; the caption read before it is not written back.
            QCOMPARE(stored(QStringLiteral("SELECT IsToolButton FROM aq_Cells WHERE NodeID = 3")).toString(), QStringLiteral("0"));
            QCOMPARE(stored(display, {3}).toString(), theirs);
            QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("tree.readOnly")});
            return;
        }
        if (store == Store::TreeMove)
            other(QStringLiteral("UPDATE aq_Cells SET Display = ? WHERE NodeID = 1"), {theirs});
        else
            other(QStringLiteral("UPDATE aq_Cells SET ParentID = 4 WHERE NodeID = 1"));
        tree.MoveNode(tree.FindNode(1), tree.FindNode(3), false);
        if (store == Store::TreeMove) {
            // The move is stored; the caption read before it is not written back.
            QCOMPARE(stored(parent).toInt(), 3);
            QCOMPARE(stored(display, {1}).toString(), theirs);
        } else {
            // 重新载入: the node stays where the other program put it, and the tree shows it there.
            QCOMPARE(stored(parent).toInt(), 4);
            QVERIFY(tree.FindNode(1));
            QCOMPARE(static_cast<TSQLDBNode *>(tree.FindNode(1)->parentNode())->NodeID(), 4);
        }
        break;
    }
    case Store::LevelTreeMove: {
        // The tree keeps each row's depth in the column it is given as its level.
        TWoxDBTreeView tree;
        bindToCells(tree, source);
        cells.Open();
        QVERIFY(tree.FindNode(1) && tree.FindNode(2));
        other(QStringLiteral("UPDATE aq_Cells SET Display = ? WHERE NodeID = 2"), {theirs});
        tree.MoveNode(tree.FindNode(2), tree.FindNode(1), true);
        QCOMPARE(stored(QStringLiteral("SELECT ParentID FROM aq_Cells WHERE NodeID = 2")).toInt(), 0);
        QCOMPARE(stored(QStringLiteral("SELECT Display FROM aq_Cells WHERE NodeID = 2")).toString(), theirs);
        QCOMPARE(stored(info).toString(), QStringLiteral("0"));
        break;
    }
    case Store::Count:
        QFAIL("no such store");
    }
    QCOMPARE(answers.askedContexts(), asked ? QStringList{kChanged} : QStringList());
}

QTEST_MAIN(tst_RowsElsewhere)
#include "tst_RowsElsewhere.moc"

/*
 * Drives the node list as a user would and compares what it shows with the rows in the node table.
 * init() builds the same small tree for each test, and makeList() puts a list over it in a shared
 * window. The tests then click, type or call the list's operations, with dialogs answered by
 * ScriptedAnswers or onModal handlers that must be in place beforehand. The user's rights and
 * hidden nodes are global state, so init() and cleanup() both reset them. Results are read back
 * from the table or after a reload, which shows that they were stored and not merely displayed.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"

#include "platform/vcl/CompressStream.h"
#include "core/CoreClasses.h"
#include "core/GlobalState.h"
#include "core/NodeKinds.h"
#include "core/NodeRepository.h"
#include "core/NodeTableBinding.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomDBCell.h"
#include "core/TfrmInput.h"
#include "core/TQueryCell.h"
#include "core/TTableCell.h"
#include "core/TUserDefinedCell.h"

#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

using qiv::test::NodeTable;
using qiv::ui::IDNO;
using qiv::ui::IDOK;
using qiv::ui::IDYES;
using qiv::ui::ScriptedAnswers;

// A data cell whose run stands for a form that entered design mode when asked to: it counts its
// runs and its stores.
class TRunMarkCell : public TCustomDBCell
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TRunMarkCell(QObject *parent = nullptr) : TCustomDBCell(parent) {}
    TDataSet *CreateDataset() override { return nullptr; }
    // A form class, so the list takes the cell as runnable; RunForm below stands for the form.
    TDBTemplateClass GetFormClass() override { return TDBTemplateClass::of<TFixForm>(); }
    // Records the caption and the mode in one string, so a test can compare both at once. Setting
    // ISDESIGN here imitates a form whose user changed the design during the run, and returning
    // null means no form is left open.
    QWidget *RunForm(const QString &ACaption, TSeSkinEngine *, bool AShowForm) override
    {
        runs << ACaption + (AShowForm ? QStringLiteral("/modal") : QStringLiteral("/embedded"));
        if (designOnRun)
            SetISDESIGN(true);
        return nullptr;
    }
    // Counts the writes and stores the note, so that the row's bytes differ from those of the cell
    // stored there before.
    void Store(TWriter &AWriter) override
    {
        ++stores;
        AWriter.WriteString(note);
    }
    void Load(TReader &AReader) override { note = AReader.ReadString(); }
    QStringList runs;
    // Set by the test before a run. While it is false, a run leaves the design mark alone and
    // nothing should be written back.
    bool designOnRun = false;
    int stores = 0;
    QString note = QStringLiteral("设计过");
};

class tst_TAdvDBListView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingAFolderListsItsNodesWithoutReadingBlobs_data();
    void openingAFolderListsItsNodesWithoutReadingBlobs();
    void changingTheFolderKeepsOnlyTheRememberedSelection();
    void newItemIsWrittenWithItsCellBeforeItIsShown_data();
    void newItemIsWrittenWithItsCellBeforeItIsShown();
    void newItemStandsWhereAReloadListsIt_data();
    void newItemStandsWhereAReloadListsIt();
    void typedCaptionIsStoredAndReloaded();
    void informationTextIsStored();
    void deleteAsksAndRemovesFolderContentsWithTheirLinks_data();
    void deleteAsksAndRemovesFolderContentsWithTheirLinks();
    void onlyTheAdministratorDeletesAFolderHoldingHiddenRows_data();
    void onlyTheAdministratorDeletesAFolderHoldingHiddenRows();
    void copiedItemsArePastedWithEverythingBelowThem();
    void refusedPastesWriteNothing_data();
    void refusedPastesWriteNothing();
    void pasteIntoItsOwnSubfolderIsRefusedWithAMessage();
    void runWritesTheCellBackOnlyWhenItMarkedIt();
    void runningAKindWithoutItsFormHereSaysSo();
    void webAddressesSetInTheDesignAreStored_data();
    void webAddressesSetInTheDesignAreStored();
    void mailTemplateIsStoredBeforeItsDesignFormShows();
    void anotherViewsWriteReloadsTheList();
    void rightButtonSelectsTheItemUnderThePointer();
    void columnTitlesSortByCaptionOrReloadByKind();
    void pictureOfEveryKind();

private:
    TCustomAdvDBListView *makeList(int root, bool displayFold = false);
    QStringList captions(const TCustomAdvDBListView &list) const;
    void clickItem(TCustomAdvDBListView &list, int id, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Declared in order of dependence. Members are destroyed in reverse, so the window and its
    // lists go before the source, the source before its table, and the node table last, as in
    // cleanup().
    std::unique_ptr<NodeTable> m_table;
    std::unique_ptr<TTable> m_cells;
    std::unique_ptr<TDataSource> m_source;
    std::unique_ptr<QWidget> m_window;
};

// Runs once for the whole program, since the registry is global and outlives the fixtures that
// init() and cleanup() rebuild.
void tst_TAdvDBListView::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
}

// Folder 1 (销售) holds: 2 data entry, 3 query, 4 folder (订单) holding 5 and the hidden 6, 7
// report. Folder 8 (空) is empty. A master/detail link on 5.
void tst_TAdvDBListView::init()
{
    m_table = std::make_unique<NodeTable>();
    TTableCell entry;
    entry.SetDataSetName(QStringLiteral("customers"));
    // The arguments are node id, parent id, caption, kind, stored position among its siblings and,
    // where given, the cell whose data goes into the row.
    m_table->add(1, 0, QStringLiteral("销售"), 0, 0);
    m_table->add(2, 1, QStringLiteral("客户录入"), 1, 0, &entry);
    m_table->add(3, 1, QStringLiteral("销量查询"), 2, 1);
    m_table->add(4, 1, QStringLiteral("订单"), 0, 2);
    m_table->add(5, 4, QStringLiteral("订单录入"), 1, 0, &entry);
    m_table->add(6, 4, QStringLiteral("价格"), 1, 1, &entry);
    m_table->add(7, 1, QStringLiteral("月报"), 3, 3);
    m_table->add(8, 0, QStringLiteral("空"), 0, 1);
    m_table->addLink(5);
    // Tests run as administrator with nothing hidden unless they change this themselves.
    appUser().IsAdmin = true;
    appUser().HiddenNodes.reset();
    m_cells = std::make_unique<TTable>();
    m_cells->SetDatabaseName(QStringLiteral("aq"));
    m_cells->SetTableName(QStringLiteral("aq_Cells"));
    m_cells->Open();
    m_source = std::make_unique<TDataSource>();
    m_source->SetDataSet(m_cells.get());
    m_window = std::make_unique<QWidget>();
    m_window->resize(420, 320);
}

void tst_TAdvDBListView::cleanup()
{
    // The window goes first because it owns the lists, which still refer to the data source. The
    // source then goes before the table it points to.
    m_window.reset();
    m_source.reset();
    m_cells.reset();
    appUser().HiddenNodes.reset();
    appUser().IsAdmin = false;
    m_table.reset();
}

// Creates a list owned by m_window, so callers must not delete it. A second call adds another list
// over the same data source, which several tests use as a second view.
TCustomAdvDBListView *tst_TAdvDBListView::makeList(int root, bool displayFold)
{
    auto *list = new TAdvDBListView(m_window.get());
    list->resize(m_window->size());
    // The folder option and the root are set before the data source, so the list already knows
    // what to show when data arrives.
    list->SetDisplayFold(displayFold);
    list->SetRootID(root);
    list->SetDataSource(m_source.get());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the window was not exposed");
    return list;
}

// Joins caption and kind name for each row in display order, so one comparison covers the text of
// both columns and the sequence.
QStringList tst_TAdvDBListView::captions(const TCustomAdvDBListView &list) const
{
    QStringList result;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        result << list.topLevelItem(i)->text(0) + QLatin1Char('|') + list.topLevelItem(i)->text(1);
    return result;
}

void tst_TAdvDBListView::clickItem(TCustomAdvDBListView &list, int id, Qt::KeyboardModifiers modifiers)
{
    TAdvDBItem *item = list.FindItem(id);
    // A failed check leaves only this helper. The calling test carries on, so its later failures
    // may just follow from this one.
    QVERIFY2(item, qPrintable(QString::number(id)));
    // Item rectangles are in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(item).center());
}

void tst_TAdvDBListView::openingAFolderListsItsNodesWithoutReadingBlobs_data()
{
    QTest::addColumn<bool>("displayFold");
    QTest::addColumn<QStringList>("expected");
    // Folder 1 also holds the folder 订单, which is left out while folders are not displayed.
    QTest::newRow("nodes only") << false
                                << QStringList{QStringLiteral("客户录入|录入"), QStringLiteral("销量查询|查询"),
                                               QStringLiteral("月报|报表")};
    QTest::newRow("folders first") << true
                                   << QStringList{QStringLiteral("订单|文件夹"), QStringLiteral("客户录入|录入"),
                                                  QStringLiteral("销量查询|查询"), QStringLiteral("月报|报表")};
}

void tst_TAdvDBListView::openingAFolderListsItsNodesWithoutReadingBlobs()
{
    QFETCH(bool, displayFold);
    QFETCH(QStringList, expected);
    // The counter is global and earlier work may have moved it, so only the difference counts. Row
    // 2 has stored cell data, and reading it while listing would show up here.
    const quint64 before = qiv::vcl::decompressionCount();
    TCustomAdvDBListView *list = makeList(1, displayFold);
    QCOMPARE(captions(*list), expected);
    QCOMPARE(qiv::vcl::decompressionCount(), before);
    TAdvDBItem *entry = list->FindItem(2);
    QVERIFY(entry);
    QCOMPARE(entry->NodeType(), quint8(1));
    QCOMPARE(entry->ImageIndex(), 1);
    // Listing a node does not build its cell, which stays null until something needs it.
    QVERIFY(!entry->Cell());
    // Nothing was selected before: the first item is.
    QCOMPARE(list->ActiveID(), displayFold ? 4 : 2);
}

void tst_TAdvDBListView::changingTheFolderKeepsOnlyTheRememberedSelection()
{
    TCustomAdvDBListView *list = makeList(1);
    clickItem(*list, 3);
    QCOMPARE(list->ActiveID(), 3);
    // Folder 8 is empty, so there is nothing to select and the active id becomes -1.
    list->SetRootID(8);
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(list->ActiveID(), -1);
    list->SetRootID(4);
    QCOMPARE(captions(*list), QStringList({QStringLiteral("订单录入|录入"), QStringLiteral("价格|录入")}));
    // Folder 4 has rows but no remembered selection. Unlike the first opening of a list, changing
    // to it selects nothing.
    QCOMPARE(list->ActiveID(), -1);
    list->SetRootID(1);
    // Node 3 was selected when folder 1 was left, and coming back selects it again.
    QCOMPARE(list->ActiveID(), 3);
    // Hidden rows never show.
    appUser().HiddenNodes = QStringList{QStringLiteral("6")};
    list->SetRootID(4);
    QCOMPARE(captions(*list), QStringList({QStringLiteral("订单录入|录入")}));
}

void tst_TAdvDBListView::newItemIsWrittenWithItsCellBeforeItIsShown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cellClass");
    QTest::addColumn<int>("userType");
    // The last column is the expected CELLTYPE, or -1 where it is not checked. Kinds 8 and 6 share
    // one cell class, so only this value tells them apart.
    QTest::newRow("empty entry form") << 8 << "TUserDefinedCell" << int(ct_Null);
    QTest::newRow("web browser") << 6 << "TUserDefinedCell" << int(ct_Web);
    QTest::newRow("query") << 2 << "TQueryCell" << -1;
    QTest::newRow("folder") << 0 << "" << -1;
}

void tst_TAdvDBListView::newItemIsWrittenWithItsCellBeforeItIsShown()
{
    QFETCH(int, kind);
    QFETCH(QString, cellClass);
    QFETCH(int, userType);
    TCustomAdvDBListView *list = makeList(1);
    const int before = list->topLevelItemCount();
    // An empty caption asks for the default one, 新建 followed by the name of the kind.
    TAdvDBItem *item = list->AddItem(kind, QString());
    QVERIFY(item);
    QCOMPARE(list->topLevelItemCount(), before + 1);
    QCOMPARE(list->Selected(), item);
    QCOMPARE(item->Caption(), QStringLiteral("新建") + KindCaption(quint8(kind)));
    // The caption is open for typing.
    auto *editor = list->findChild<QLineEdit *>();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), item->Caption());
    // The caption editor is still open at this point, so the row values checked below were written
    // before the user finished typing.
    const int id = item->NodeID();
    QCOMPARE(m_table->value(id, QStringLiteral("ParentID")).toInt(), 1);
    QCOMPARE(m_table->value(id, QStringLiteral("NodeType")).toInt(), kind);
    QCOMPARE(m_table->value(id, QStringLiteral("IsToolButton")).toString(), QString());
    QCOMPARE(m_table->value(id, QStringLiteral("Display")).toString(), item->Caption());
    // A folder has no cell, so both the item and its CellData column must be empty. The test ends
    // here because the remaining checks need a cell.
    if (cellClass.isEmpty()) {
        QVERIFY(!item->Cell());
        QVERIFY(m_table->value(id, QStringLiteral("CellData")).toByteArray().isEmpty());
        return;
    }
    QVERIFY(item->Cell());
    QCOMPARE(QString::fromLatin1(item->Cell()->metaObject()->className()), cellClass);
    // The cell's Parent() is the list item, a link separate from QObject ownership.
    QCOMPARE(item->Cell()->Parent(), static_cast<QObject *>(item));
    QVERIFY(!m_table->value(id, QStringLiteral("CellData")).toByteArray().isEmpty());
    if (userType >= 0)
        QCOMPARE(int(qobject_cast<TUserDefinedCell *>(item->Cell())->CELLTYPE()), userType);
}

void tst_TAdvDBListView::newItemStandsWhereAReloadListsIt_data()
{
    QTest::addColumn<int>("kind");
    // An id of 0 means the item is appended with AddItem. Any other id names the item it is
    // inserted before.
    QTest::addColumn<int>("beforeId");
    QTest::addColumn<int>("expectedAt");
    // The folder lists 订单 (folder), 客户录入 (entry), 销量查询 (query), 月报 (report).
    QTest::newRow("entry appended after a report") << 1 << 0 << 2;
    // The kind outranks the requested place. Asked to stand before the entry at 1, the report
    // still goes after the folder, entry and query, to index 3, ahead of 月报.
    QTest::newRow("report inserted before an entry") << 3 << 2 << 3;
    // Asked to stand before the query, the new folder joins the folders instead: 订单 stays at 0 and
    // it takes index 1.
    QTest::newRow("folder inserted before a query") << 0 << 3 << 1;
    QTest::newRow("query inserted before the report") << 2 << 7 << 3;
    QTest::newRow("report appended") << 3 << 0 << 4;
}

void tst_TAdvDBListView::newItemStandsWhereAReloadListsIt()
{
    QFETCH(int, kind);
    QFETCH(int, beforeId);
    QFETCH(int, expectedAt);
    TCustomAdvDBListView *list = makeList(1, true);
    TAdvDBItem *item = beforeId ? list->InsertItem(list->FindItem(beforeId), kind, QString()) : list->AddItem(kind, QString());
    QVERIFY(item);
    QCOMPARE(list->indexOfTopLevelItem(item), expectedAt);
    // Taken before any reload, so it holds the place the insertion itself chose. The fresh list
    // and the reload must both repeat it.
    const QStringList shown = captions(*list);
    // Another view, and the same view after a restart, read the stored order.
    TCustomAdvDBListView *fresh = makeList(1, true);
    QCOMPARE(captions(*fresh), shown);
    list->LoadItemsFrame(1, false, false);
    QCOMPARE(captions(*list), shown);
}

void tst_TAdvDBListView::typedCaptionIsStoredAndReloaded()
{
    TCustomAdvDBListView *list = makeList(1);
    clickItem(*list, 3);
    QTest::keyClick(list, Qt::Key_F2);
    auto *editor = list->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Both kinds of quote are included because either could end a text literal if the caption were
    // put into a statement unescaped.
    const QString caption = QStringLiteral("销量 \"季度\" '汇总'");
    editor->selectAll();
    // Chinese comes through the input method; the quotes from the keyboard.
    QTest::keyClick(editor, Qt::Key_Delete);
    // One event object serves all three pieces of Chinese text. That works because sendEvent
    // delivers at once, before the next commit string is set.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("销量 "));
    QApplication::sendEvent(editor, &composed);
    QTest::keyClicks(editor, QStringLiteral("\""));
    composed.setCommitString(QStringLiteral("季度"));
    QApplication::sendEvent(editor, &composed);
    QTest::keyClicks(editor, QStringLiteral("\" '"));
    composed.setCommitString(QStringLiteral("汇总"));
    QApplication::sendEvent(editor, &composed);
    QTest::keyClicks(editor, QStringLiteral("'"));
    // Checked before Return, so a typing problem is not mistaken for a storing one.
    QCOMPARE(editor->text(), caption);
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits for the value, as the row may be written only after the key event has been handled.
    QTRY_COMPARE(m_table->value(3, QStringLiteral("Display")).toString(), caption);
    // The stored position stays, whatever the list shows.
    QCOMPARE(m_table->value(3, QStringLiteral("NodeIndex")).toInt(), 1);
    QCOMPARE(m_table->value(3, QStringLiteral("ParentID")).toInt(), 1);
    list->LoadItemsFrame(1, false, false);
    QCOMPARE(list->FindItem(3)->Caption(), caption);
}

void tst_TAdvDBListView::informationTextIsStored()
{
    TCustomAdvDBListView *list = makeList(1);
    clickItem(*list, 7);
    // The callback stands for the edit dialog: it changes the text in place and returns true to
    // accept it.
    list->EditItemInfo(list->Selected(), [](QString &text) {
        text = QStringLiteral("每月初打印");
        return true;
    });
    // The information text is kept in the column named IsToolButton, and the item gives it back as
    // Info().
    QCOMPARE(m_table->value(7, QStringLiteral("IsToolButton")).toString(), QStringLiteral("每月初打印"));
    list->LoadItemsFrame(1, false, false);
    QCOMPARE(list->FindItem(7)->Info(), QStringLiteral("每月初打印"));
}

void tst_TAdvDBListView::deleteAsksAndRemovesFolderContentsWithTheirLinks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rowsLeft");
    // Every row of the table is counted, not only those in folder 1, so a refusal must leave all
    // 8.
    QTest::newRow("no keeps all") << int(IDNO) << 8;
    // 2, and the folder 4 with 5 and the hidden 6.
    QTest::newRow("yes deletes") << int(IDYES) << 4;
}

void tst_TAdvDBListView::deleteAsksAndRemovesFolderContentsWithTheirLinks()
{
    QFETCH(int, answer);
    QFETCH(int, rowsLeft);
    // Node 6 is hidden, but the user is still the administrator from init(), so the folder can go
    // together with it.
    appUser().HiddenNodes = QStringList{QStringLiteral("6")};
    TCustomAdvDBListView *list = makeList(1, true);
    clickItem(*list, 4);
    // Control adds node 2 to the selection, so a single question covers both the folder and the
    // plain node.
    clickItem(*list, 2, Qt::ControlModifier);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("list.confirmDelete"), answer);
    list->DeleteItems();
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("list.confirmDelete")});
    QCOMPARE(m_table->count(), rowsLeft);
    // The only link hangs on node 5 inside the folder and must go with it.
    QCOMPARE(m_table->links(), answer == IDYES ? 0 : 1);
    // Folder 1 shows 4 items, and deleting two of them leaves 2.
    QCOMPARE(list->topLevelItemCount(), answer == IDYES ? 2 : 4);
}

void tst_TAdvDBListView::onlyTheAdministratorDeletesAFolderHoldingHiddenRows_data()
{
    QTest::addColumn<bool>("admin");
    QTest::newRow("user") << false;
    QTest::newRow("administrator") << true;
}

void tst_TAdvDBListView::onlyTheAdministratorDeletesAFolderHoldingHiddenRows()
{
    QFETCH(bool, admin);
    appUser().IsAdmin = admin;
    appUser().HiddenNodes = QStringList{QStringLiteral("6")};
    TCustomAdvDBListView *list = makeList(1, true);
    clickItem(*list, 4);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("list.confirmDelete"), IDYES);
    // Only the ordinary user gets this second message. It is scripted just for that case, because
    // an unused answer would fail the pending() check below.
    if (!admin)
        answers.answer(QStringLiteral("list.deleteHidden"), IDOK);
    list->DeleteItems();
    QCOMPARE(answers.pending(), 0);
    // The refusal covers the whole folder: for the ordinary user the visible node 5 stays as well
    // as the hidden 6.
    QCOMPARE(m_table->count(QStringLiteral("NodeID IN (4, 5, 6)")), admin ? 0 : 3);
    QCOMPARE(list->FindItem(4) == nullptr, admin);
}

void tst_TAdvDBListView::copiedItemsArePastedWithEverythingBelowThem()
{
    TCustomAdvDBListView *list = makeList(1, true);
    clickItem(*list, 4);
    clickItem(*list, 7, Qt::ControlModifier);
    list->CopyItems();
    // The ids are kept as text, here in the reverse of the order they were clicked. The pasted
    // items are still listed by kind.
    QCOMPARE(list->Clipboard(), QStringList({QStringLiteral("7"), QStringLiteral("4")}));
    list->SetRootID(8);
    QCOMPARE(list->topLevelItemCount(), 0);
    // Nothing is selected in the empty folder, so the copies go into the folder being shown.
    list->PasteItems();
    QCOMPARE(captions(*list), QStringList({QStringLiteral("订单|文件夹"), QStringLiteral("月报|报表")}));
    // The folder came with both its rows, the hidden one too, and the link below it.
    const int folderId = static_cast<TAdvDBItem *>(list->topLevelItem(0))->NodeID();
    QCOMPARE(m_table->count(QStringLiteral("ParentID = %1").arg(folderId)), 2);
    // Four rows are added: nodes 4 and 7, plus 5 and 6 from inside the folder.
    QCOMPARE(m_table->count(), 8 + 4);
    // The copy of node 5 brings a link of its own beside the original one.
    QCOMPARE(m_table->links(), 2);
}

void tst_TAdvDBListView::refusedPastesWriteNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("two items selected") << "two";
    QTest::newRow("onto a node that is no folder") << "node";
    QTest::newRow("into the copied folder") << "itself";
    QTest::newRow("nothing copied") << "empty";
}

void tst_TAdvDBListView::refusedPastesWriteNothing()
{
    QFETCH(QString, situation);
    TCustomAdvDBListView *list = makeList(1, true);
    if (situation != QLatin1String("empty")) {
        clickItem(*list, 4);
        list->CopyItems();
    }
    if (situation == QLatin1String("two")) {
        // With two items selected there is no single target for the paste.
        clickItem(*list, 2);
        clickItem(*list, 3, Qt::ControlModifier);
    } else if (situation == QLatin1String("node")) {
        clickItem(*list, 2);
    } else {
        // Serves two situations. After copying, folder 4 would be pasted into itself. With nothing
        // copied, it is a valid target, so the empty clipboard alone must stop the paste.
        clickItem(*list, 4);
    }
    list->PasteItems();
    QCOMPARE(m_table->count(), 8);
}

void tst_TAdvDBListView::pasteIntoItsOwnSubfolderIsRefusedWithAMessage()
{
    // Root 0 shows the top folders, so folder 1 itself can be copied.
    TCustomAdvDBListView *list = makeList(0, true);
    clickItem(*list, 1);
    list->CopyItems();
    list->SetRootID(1);
    // Folder 4 lies inside the copied folder 1, so pasting here would place a folder below itself.
    clickItem(*list, 4);
    ScriptedAnswers answers;
    // The refusal arrives as an exception message, which needs an answer ready before PasteItems()
    // is called.
    answers.answer(QStringLiteral("exception"), IDOK);
    list->PasteItems();
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("下级节点")));
    QCOMPARE(m_table->count(), 8);
    // The selection must survive the refused paste.
    QCOMPARE(list->ActiveID(), 4);
}

void tst_TAdvDBListView::runWritesTheCellBackOnlyWhenItMarkedIt()
{
    TCustomAdvDBListView *list = makeList(1);
    clickItem(*list, 2);
    TAdvDBItem *item = list->Selected();
    auto *cell = new TRunMarkCell;
    // Takes the place of the cell that would otherwise be read from the row, so the test can watch
    // its runs and stores.
    list->AttachCell(item, cell);
    cell->designOnRun = true;
    const QByteArray stored = m_table->value(2, QStringLiteral("CellData")).toByteArray();
    // The cell stands for the node's design as this program read it.
    cell->StoredVersion().setRead(stored);
    list->RunItemModal(false);
    QCOMPARE(cell->runs, QStringList{QStringLiteral("客户录入/modal")});
    // The mark set during the run causes exactly one store, after which the list clears it. Left
    // set, it would cause another write on the next run.
    QCOMPARE(cell->stores, 1);
    QVERIFY(!cell->ISDESIGN());
    QCOMPARE(cell->GetCellID(), 2);
    QVERIFY(m_table->value(2, QStringLiteral("CellData")).toByteArray() != stored);

    cell->designOnRun = false;
    // This run leaves the mark unset, so the run count rises to 2 while the store count stays at
    // 1.
    list->RunItemModal(false);
    QCOMPARE(cell->runs.size(), 2);
    QCOMPARE(cell->stores, 1);
}

void tst_TAdvDBListView::runningAKindWithoutItsFormHereSaysSo()
{
    // The stored cell names no form template: it is read, and the user told why nothing opens.
    TCustomAdvDBListView *list = makeList(1);
    clickItem(*list, 2);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("list.noRunForm"), IDOK);
    list->RunItemModal(false);
    QCOMPARE(answers.asked().size(), 1);
    // The message names the node and tells the user where to set the template.
    QCOMPARE(answers.asked().first().text, QStringLiteral("节点“客户录入”还没有选择窗体模板，无法打开。请先用“配置属性”设置它。"));
    // The cell was read from the row even though nothing opened, and it still holds the data set
    // name given in init().
    QVERIFY(qobject_cast<TTableCell *>(list->Selected()->Cell()));
    QCOMPARE(qobject_cast<TTableCell *>(list->Selected()->Cell())->GetDataSetName(), QStringLiteral("customers"));
}

void tst_TAdvDBListView::webAddressesSetInTheDesignAreStored_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("stored");
    QTest::newRow("confirmed") << QStringLiteral("确定") << true;
    QTest::newRow("cancelled") << QStringLiteral("放弃") << false;
}

void tst_TAdvDBListView::webAddressesSetInTheDesignAreStored()
{
    QFETCH(QString, button);
    QFETCH(bool, stored);
    const QString page = QStringLiteral("file:///srv/主页/index.html");
    TUserDefinedCell web;
    web.SetCELLTYPE(ct_Web);
    // Added before the list is made, so the first load already includes it.
    m_table->add(9, 1, QStringLiteral("主页"), 6, 4, &web);
    TCustomAdvDBListView *list = makeList(1);
    clickItem(*list, 9);
    // Registered before DesignItem(), which does not return until its dialog closes. The inner
    // handler is likewise set before the + button opens the second dialog.
    qiv::test::onModal<TfrmInput>([&](TfrmInput *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("默认的Internet地址"));
        qiv::test::onModal<TfrmInput>(
            [&](TfrmInput *value) {
                auto *edit = value->findChild<QLineEdit *>(QStringLiteral("edtValue"));
                QVERIFY(edit);
                QTest::keyClicks(edit, QStringLiteral("file:///srv/"));
                // Inserted directly because keyClicks sends Latin characters only. The ASCII parts
                // around it are typed.
                edit->insert(QStringLiteral("主页"));
                QTest::keyClicks(edit, QStringLiteral("/index.html"));
                qiv::test::click(value, QStringLiteral("确定"));
            },
            form);
        qiv::test::click(form, QStringLiteral("+"));
        qiv::test::click(form, button);
    });
    // The result tells whether the user confirmed the design.
    QCOMPARE(list->DesignItem(), stored);
    // What the next start reads: a new cell from the node's row.
    TUserDefinedCell read;
    QVERIFY(m_table->repository().loadCell(9, &read, {}));
    // The address was added in the dialog in both cases, but cancelling must leave the stored list
    // and the template name empty.
    QCOMPARE(read.URLLIST, stored ? QStringList{page} : QStringList());
    QCOMPARE(read.TEMPLATE(), stored ? QStringLiteral("Web浏览器") : QString());
    QCOMPARE(read.CELLTYPE(), ct_Web);
}

void tst_TAdvDBListView::mailTemplateIsStoredBeforeItsDesignFormShows()
{
    // The e-mail form is a probe that reads the node's row while it is open, as a restart after
    // the program died there would.
    RegisterTableTemplate(QStringLiteral("电子邮件"), TDBTemplateClass::of<TFixForm>());
    TUserDefinedCell mail;
    mail.SetCELLTYPE(ct_EMail);
    m_table->add(9, 1, QStringLiteral("收件"), 9, 4, &mail);
    TCustomAdvDBListView *list = makeList(1);
    clickItem(*list, 9);
    // The starting text differs from the one used for an unreadable row, so a failure shows
    // whether the form never ran or the row could not be read.
    QString storedWhileOpen = QStringLiteral("(form not shown)");
    TFixForm::prepareResult = 1;
    TFixForm::onExecute = [&](TFixForm &) {
        TUserDefinedCell read;
        storedWhileOpen = m_table->repository().loadCell(9, &read, {}) ? read.TEMPLATE() : QStringLiteral("(unreadable)");
    };
    QVERIFY(list->DesignItem());
    // The handler refers to local variables of this test and must be cleared before they go out of
    // scope.
    TFixForm::onExecute = {};
    // The probe stays open as a shown form would, until its user closed it.
    while (!TFixForm::instances.isEmpty())
        delete TFixForm::instances.first();
    QCOMPARE(storedWhileOpen, QStringLiteral("电子邮件"));
    // The hook belongs to that design only.
    QVERIFY(!list->Selected()->Cell()->OnStoreNow);
}

void tst_TAdvDBListView::anotherViewsWriteReloadsTheList()
{
    TCustomAdvDBListView *first = makeList(1);
    TCustomAdvDBListView *second = makeList(1);
    QCOMPARE(second->topLevelItemCount(), 3);
    TAdvDBItem *added = first->AddItem(2, QStringLiteral("新查询"));
    QVERIFY(added);
    // The second list is not told to reload here. It must already know the new node when AddItem()
    // returns.
    QVERIFY(second->FindItem(added->NodeID()));
    QCOMPARE(second->topLevelItemCount(), 4);
}

void tst_TAdvDBListView::rightButtonSelectsTheItemUnderThePointer()
{
    TCustomAdvDBListView *list = makeList(1);
    QMenu menu;
    menu.addAction(QStringLiteral("删除"));
    list->SetPopupMenu(&menu);
    clickItem(*list, 2);
    TAdvDBItem *report = list->FindItem(7);
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, list->visualItemRect(report).center());
    // Checked between press and release: the press alone must move the selection from 2 to 7, so a
    // menu command acts on the item under the pointer.
    QCOMPARE(list->ActiveID(), 7);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, list->visualItemRect(report).center());
    // Closes the popup in case the click opened it, so it does not stay up into the next test.
    menu.close();
}

void tst_TAdvDBListView::columnTitlesSortByCaptionOrReloadByKind()
{
    // Makes the two orders differ. 总账 is an entry and so comes second by kind, but it sorts last
    // by caption. The other three rows stand in the same sequence either way.
    m_table->add(9, 1, QStringLiteral("总账"), 1, 5);
    TCustomAdvDBListView *list = makeList(1);
    const QStringList byKind = captions(*list);
    QCOMPARE(byKind.at(1), QStringLiteral("总账|录入"));
    QHeaderView *titles = list->header();
    // The click goes to the header's viewport, five pixels inside the section and halfway down.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
    // By caption as the user's language orders text: 客户, 销量, 月报, 总账 by their pinyin.
    QCOMPARE(captions(*list), QStringList({QStringLiteral("客户录入|录入"), QStringLiteral("销量查询|查询"),
                                           QStringLiteral("月报|报表"), QStringLiteral("总账|录入")}));
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(titles->sectionViewportPosition(1) + 5, titles->height() / 2));
    // The second title brings back the order by kind that was recorded before sorting.
    QCOMPARE(captions(*list), byKind);
}

void tst_TAdvDBListView::pictureOfEveryKind()
{
    // One node of every kind, and pictures as the main window gives them.
    for (int kind = 1; kind <= 10; ++kind)
        m_table->add(100 + kind, 8, QStringLiteral("示例") + KindCaption(quint8(kind)), kind, kind);
    // With the ten nodes from the loop this makes 11 rows, one for each kind from 0 to 10.
    m_table->add(100, 8, QStringLiteral("示例文件夹"), 0, 0);
    // Indexed by kind, so a new kind needs another colour here as well as a higher loop limit.
    const QList<QColor> colours{Qt::darkYellow, Qt::darkGreen, Qt::darkBlue, Qt::darkRed, Qt::darkMagenta,
                                Qt::darkGray,   Qt::darkCyan,  Qt::blue,     Qt::red,     Qt::magenta, Qt::black};
    // Built by hand instead of through makeList(), because the pictures have to be in place before
    // the data source fills the list.
    auto *list = new TAdvDBListView(m_window.get());
    for (int kind = 0; kind <= 10; ++kind) {
        QPixmap picture(20, 20);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setBrush(colours.at(kind));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(2, 2, 16, 16, 3, 3);
        // Painting must be finished before the pixmap is copied into an icon.
        painter.end();
        list->SmallImages << QIcon(picture);
    }
    list->resize(m_window->size());
    list->SetDisplayFold(true);
    list->SetRootID(8);
    list->SetDataSource(m_source.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(list->topLevelItemCount(), 11);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        // Captions and kind names fit their columns.
        const QFontMetrics fm(list->font());
        // Strictly less than the column width, so a text that only just fills its column fails
        // too.
        QVERIFY2(fm.horizontalAdvance(item->text(0)) < list->columnWidth(0), qPrintable(item->text(0)));
        QVERIFY2(fm.horizontalAdvance(item->text(1)) < list->columnWidth(1), qPrintable(item->text(1)));
    }
    // The picture is written beside the test program and its path is printed for viewing. The test
    // checks that it could be saved, not what it shows.
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/node-list-every-kind.png");
    QVERIFY(list->grab().toImage().save(file));
    qInfo("%s", qPrintable(file));
}

// Needs a full QApplication, because the tests create widgets and send them mouse and key events.
QTEST_MAIN(tst_TAdvDBListView)
#include "tst_TAdvDBListView.moc"

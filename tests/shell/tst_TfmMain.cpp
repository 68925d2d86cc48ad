#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/shell/MainWindow_helper.h"

#include "shell/mainwin/ComputerName.h"
#include "shell/mainwin/NodeIconView.h"
#include "shell/mainwin/NodeKindImages.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"
#include "shell/mainwin/TfmMain.h"
#include "shell/mainwin/TqmdrScrollBox.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/EventDesignerHook.h"
#include "core/GlobalState.h"
#include "core/NodeKinds.h"
#include "core/NodeRepository.h"
#include "platform/widgets/vcl/TImageList.h"
#include "shell/mainwin/QuickButtonBar.h"
#include "core/PlatformSchema.h"
#include "core/TAdvDBItem.h"
#include "core/TAdvDBNode.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TDBTemplate.h"
#include "core/TEvent.h"
#include "core/TQueryCell.h"
#include "core/TTableCell.h"
#include "core/TfrmInput.h"

#include "shell/dialogs/TfrmInputMemo.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/os/RecordingShell.h"
#include "platform/os/ServiceReplacement.h"
#include "platform/ui/GlobalForms.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/GlobalComponents.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtCore/QStandardPaths>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QImage>
#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QDialog>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

using qiv::test::NodeTable;
using qiv::test::itemCentre;
using qiv::test::shownListView;
using qiv::test::toolButton;
using qiv::test::visibleEditor;
using qiv::test::onModal;
using qiv::ui::IDCANCEL;
using qiv::ui::IDNO;
using qiv::ui::IDOK;
using qiv::ui::IDYES;
using qiv::ui::ScriptedAnswers;

// A run form that shows itself modally when run alone and only prepares itself when embedded.
class TEmbedForm : public TDBTemplate
{
    Q_OBJECT
public:
    Q_INVOKABLE TEmbedForm(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell) { ++made; }
    void Execute() override
    {
        ++modalRuns;
        embeddingWhenRun = appRuntime().EmbeddingForm;
        captionWhenRun = windowTitle();
        // A run form releases itself when its modal run ends.
        deleteLater();
    }
    static inline int made = 0;
    static inline int modalRuns = 0;
    static inline bool embeddingWhenRun = true;
    static inline QString captionWhenRun;
    // The layout the administrator designed in the form, which it puts into its cell on closing.
    static inline QByteArray designed;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        auto *cell = qobject_cast<TTableCell *>(CELL());
        if (cell && !designed.isEmpty()) {
            cell->SetDESIGNSTREAM(designed);
            cell->SetISDESIGN(true);
        }
        TDBTemplate::closeEvent(event);
    }
};

// The event editor as the main window sees it: a window for a cell that hands its edits to the
// cell when it closes.
class TEventWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TEventWindow(TCustomDBCell &cell) : m_cell(&cell) { setWindowTitle(QStringLiteral("事件")); }
    QString edit; // the script the user typed; empty when nothing was edited

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_cell && !edit.isEmpty()) {
            TEvent typed(QStringLiteral("OnFormShow"));
            typed.SetText(edit);
            m_cell->UpdateEvent(typed, QString());
            // As the event editor does: a cell whose events changed is marked changed.
            m_cell->SetISDESIGN(true);
        }
        QWidget::closeEvent(event);
    }

private:
    QPointer<TCustomDBCell> m_cell;
};

// Every event editor the main window asks for is a TEventWindow, listed in windows.
static void installEventWindows(QList<QPointer<TEventWindow>> &windows)
{
    qiv::core::setEventDesignerFactory([&windows](TCustomDBCell &cell, TFieldPropList *, TSeSkinEngine *, bool,
                                                  const QString &) {
        auto *window = new TEventWindow(cell);
        windows << window;
        return window;
    });
}

class tst_TfmMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void administratorAndUserGetTheirBars_data();
    void administratorAndUserGetTheirBars();
    void listAndEmbeddedModesAlternate();
    void hoveredButtonsLeaveTheStatusPanels();
    void quickButtonOpensItsNodeInEitherMode_data();
    void quickButtonOpensItsNodeInEitherMode();
    void embeddedFormKeepsWhatWasDesignedInIt();
    void defaultIconsReachTheDesigner();
    void hiddenTreePanelComesBackWithTheMode();
    void menuModeEmbedsTheConfiguredNodeUnderTheNodeMenu();
    void bankMenuLeavesOutItsFirstItems();
    void eventEditModeWritesOnlyTheNodeLeft();
    void eventEditModeShowsNothingForNodesWithoutEvents();
    void eventEditModeShowsTheEventsOfEveryDataNode_data();
    void eventEditModeShowsTheEventsOfEveryDataNode();
    void leavingEventEditModeKeepsTheEdits();
    void leavingEventEditModeListsTheShownNodesFolder();
    void eventEditModeShowsTheSelectedNodeAndKeepsItsEdits_data();
    void eventEditModeShowsTheSelectedNodeAndKeepsItsEdits();
    void treeCommandsBuildFolders();
    void aNewcomerBuildsATreeThatOutlivesTheWindow();
    void childOfANodeThatIsNoFolderIsRefused();
    void listCommandsMakeNodesOfEveryKind_data();
    void listCommandsMakeNodesOfEveryKind();
    void listDeleteAndPasteReachTheTable();
    void viewStylesAndMultipleSelection();
    void iconGridShowsTheListsItemsAndSelection();
    void selectedIconShowsItsWholeCaption();
    void descriptionsAreWrittenAtOnce_data();
    void descriptionsAreWrittenAtOnce();
    void continueFindBeforeAnySearchAsksForText();
    void keysMoveTheInformationPanel();
    void rightButtonMovesTheInformationPanel();
    void startShowsTheHighlightedNode();
    void folderDoubleClickOpensItAndUpGoesBack();
    void closingInToolbarEditModeAsks_data();
    void closingInToolbarEditModeAsks();
    void closingOverAnotherProgramsBarOffersWhatClosingCanDo_data();
    void closingOverAnotherProgramsBarOffersWhatClosingCanDo();
    void closingStartsTheMessagingProgramsWithTheComputerName();
    void onlyOrdinaryUsersSeeTheLocalCopy_data();
    void onlyOrdinaryUsersSeeTheLocalCopy();
    void renameWhileAnotherProgramWritesShowsOneBoxAndTheStoredName();
    void panelsFollowTheTreeWhenAReloadTookTheirNode_data();
    void panelsFollowTheTreeWhenAReloadTookTheirNode();

private:
    TfmMain *showWindow();
    void clickNode(TfmMain &w, int id);
    void clickItem(TfmMain &w, int id, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::unique_ptr<NodeTable> m_table;
    std::unique_ptr<TfmMain> m_window;
};

void tst_TfmMain::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    RegisterTableTemplate(QStringLiteral("测试窗体"), TDBTemplateClass::of<TEmbedForm>());
}

// Folder 1 (销售) holds 2 (data entry), 3 (query), 4 (folder 订单, holding 5, data entry) and
// 6 (report); folder 8 (空) is empty. The data-entry nodes run the fixture form.
void tst_TfmMain::init()
{
    m_table = std::make_unique<NodeTable>();
    TTableCell entry;
    entry.SetTEMPLATE(QStringLiteral("测试窗体"));
    entry.SetDataSetName(QStringLiteral("customers"));
    m_table->add(1, 0, QStringLiteral("销售"), 0, 0);
    m_table->add(2, 1, QStringLiteral("客户录入"), 1, 0, &entry);
    TQueryCell query;
    m_table->add(3, 1, QStringLiteral("销量查询"), 2, 1, &query);
    m_table->add(4, 1, QStringLiteral("订单"), 0, 2);
    m_table->add(5, 4, QStringLiteral("订单录入"), 1, 0, &entry);
    m_table->add(6, 1, QStringLiteral("月报"), 3, 3);
    m_table->add(8, 0, QStringLiteral("空"), 0, 1);
    appUser().IsAdmin = true;
    appUser().CurrentUserName.clear();
    appSettings().ChangMain = false;
    appUser().HiddenNodes.reset();
    TEmbedForm::made = 0;
    TEmbedForm::modalRuns = 0;
    TEmbedForm::captionWhenRun.clear();
    TEmbedForm::designed.clear();
}

void tst_TfmMain::cleanup()
{
    if (m_window) {
        m_window->QuickButtons = {};
        m_window->close();
    }
    m_window.reset();
    // The released forms go with the events still queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qiv::core::setEventDesignerFactory({});
    appUser().IsAdmin = false;
    appSettings().ChangMain = false;
    appSettings().IsBank = false;
    appRuntime().EventEditMode = false;
    appRuntime().EmbeddingForm = false;
    appUser().CurrentUserName.clear();
    appSettings().UseMessage.clear();
    appSettings().MsgClientPath.clear();
    appSettings().MsgSendPath.clear();
    m_table.reset();
}

TfmMain *tst_TfmMain::showWindow()
{
    m_window = std::make_unique<TfmMain>();
    // A size of its own, whatever the test screen's size.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(1100, 700);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the window was not exposed");
    return m_window.get();
}

void tst_TfmMain::defaultIconsReachTheDesigner()
{
    TfmMain *w = showWindow();
    QVERIFY(appLook().DefaultIco);
    QCOMPARE(appLook().DefaultIco.data(), w->quickButtons->DefaultIco());
    QVERIFY(appLook().DefaultIco->Count() > 0);
    // A designed layout names the list by its window, and finds it again there.
    qiv::ui::installGlobalFormFinder();
    QCOMPARE(qiv::vcl::globalComponentName(appLook().DefaultIco), QStringLiteral("fmMain.DefaultIco"));
    QCOMPARE(qiv::vcl::findGlobalComponent(u"FMMAIN.defaultico"), appLook().DefaultIco.data());
    qiv::vcl::setGlobalFormFinder({});
    m_window.reset();
    QVERIFY(!appLook().DefaultIco);
}

void tst_TfmMain::clickNode(TfmMain &w, int id)
{
    TAdvDBNode *node = w.AdvDBTreeView1->FindNode(id);
    QVERIFY2(node, qPrintable(QString::number(id)));
    // A click on the selected node would start renaming it.
    if (w.AdvDBTreeView1->Selected() == node) {
        emit w.AdvDBTreeView1->itemClicked(node, 0);
        return;
    }
    w.AdvDBTreeView1->scrollToItem(node);
    QTest::mouseClick(w.AdvDBTreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w.AdvDBTreeView1->visualItemRect(node).center());
}

void tst_TfmMain::clickItem(TfmMain &w, int id, Qt::KeyboardModifiers modifiers)
{
    TAdvDBItem *item = w.AdvDBListView1->FindItem(id);
    QVERIFY2(item, qPrintable(QString::number(id)));
    // A click on the selected item would start renaming it.
    if (modifiers == Qt::NoModifier && w.AdvDBListView1->Selected() == item
        && w.AdvDBListView1->selectedItems().size() == 1) {
        w.AdvDBListView1Click();
        return;
    }
    QTest::mouseClick(shownListView(w)->viewport(), Qt::LeftButton, modifiers, itemCentre(w, id));
    QCoreApplication::processEvents();
}

void tst_TfmMain::administratorAndUserGetTheirBars_data()
{
    QTest::addColumn<bool>("admin");
    QTest::newRow("administrator") << true;
    QTest::newRow("ordinary user") << false;
}

void tst_TfmMain::administratorAndUserGetTheirBars()
{
    QFETCH(bool, admin);
    appUser().IsAdmin = admin;
    appUser().CurrentUserName = admin ? QString() : QStringLiteral("张三");
    int loads = 0;
    m_window = std::make_unique<TfmMain>();
    // The window opens maximised.
    QVERIFY(m_window->windowState().testFlag(Qt::WindowMaximized));
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(1100, 700);
    m_window->QuickButtons.load = [&] { ++loads; };
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    TfmMain &w = *m_window;
    QVERIFY(w.Shown());
    QCOMPARE(w.Presentation(), TMainPresentation::List);
    QCOMPARE(w.ToolBar->isVisible(), !admin);
    QCOMPARE(w.ControlBar1->isVisible(), admin);
    QCOMPARE(loads, admin ? 0 : 1);
    QCOMPARE(w.AdvDBTreeView1->PopupMenu(), admin ? w.SeSkinPopupMenu1 : w.SeSkinPopupMenu4);
    QCOMPARE(w.AdvDBListView1->PopupMenu(), admin ? w.SeSkinPopupMenu2 : w.SeSkinPopupMenu3);
    // The administrator's tree shows every node; the user's only folders, and cannot be changed.
    QCOMPARE(w.AdvDBTreeView1->FindNode(2) != nullptr, admin);
    QVERIFY(w.AdvDBTreeView1->FindNode(4));
    QCOMPARE(w.AdvDBTreeView1->EnDrag(), admin);
    QCOMPARE(w.AdvDBTreeView1->editTriggers() == QAbstractItemView::NoEditTriggers, !admin);
    QCOMPARE(w.AdvDBListView1->editTriggers() == QAbstractItemView::NoEditTriggers, !admin);
    // The list shows the folder selected in the tree, the information panel that folder.
    QCOMPARE(w.AdvDBListView1->RootID(), 1);
    QVERIFY(w.AdvDBListView1->FindItem(2));
    QVERIFY(w.AdvDBTreeView1->Selected());
    QCOMPARE(w.Label1->text(), w.AdvDBTreeView1->Selected()->Text());
    QCOMPARE(w.Label1->text(), QStringLiteral("销售"));
    QCOMPARE(w.Label3->text(), QStringLiteral("类型: 文件夹节点"));
    QCOMPARE(w.StatusPanelText(0), QStringLiteral(" 当前用户[") + appUser().CurrentUserName + QStringLiteral("]"));
    QVERIFY(w.StatusPanelText(2).startsWith(QStringLiteral(" 当前时间[")));
    // The fixed texts of the bars.
    QCOMPARE(w.SpdBtnDesign->text(), QStringLiteral("编辑"));
    QCOMPARE(w.SpdBtnDesign->toolTip(), QStringLiteral("设计工具条"));
    QCOMPARE(w.SeSkinSpeedButton1->text(), QStringLiteral("嵌入"));
    QStringList bar;
    for (QAction *a : w.SeSkinMenuBar1->actions())
        bar << a->text();
    QCOMPARE(bar, QStringList({QStringLiteral("程序配置"), QStringLiteral("程序外观"), QStringLiteral("关于"),
                               QStringLiteral("退出")}));
    QStringList insert;
    for (QAction *a : w.InsertMenu->actions())
        insert << a->text();
    QVERIFY(!insert.contains(QStringLiteral("邮件节点")));
    QCOMPARE(insert.size(), 10);
    QCOMPARE(w.NewMenu->actions().size(), 11);
    QVERIFY(!w.CustomItem38->isVisible());
    // Every label holds its text whole.
    const QFontMetrics fm(w.Label3->font());
    QVERIFY(fm.horizontalAdvance(w.Label3->text()) <= w.Label3->width());
}

void tst_TfmMain::listAndEmbeddedModesAlternate()
{
    appUser().IsAdmin = false;
    TfmMain &w = *showWindow();
    ScriptedAnswers answers;
    int released = 0;
    int saved = 0;
    w.QuickButtons.releaseEdit = [&] { ++released; };
    w.QuickButtons.save = [&] { ++saved; };
    QCOMPARE(w.AdvDBTreeView1->FindNode(2), nullptr);
    // The list popup's "创建快捷键" is usable while the quick-button bar is being edited.
    QVERIFY(!w.CustomItem47->isEnabled());
    QTest::mouseClick(w.SpdBtnDesign, Qt::LeftButton);
    QVERIFY(w.SpdBtnDesign->isChecked());
    QVERIFY(w.CustomItem47->isEnabled());
    QVERIFY(w.SeSkinPopupMenu3->actions().contains(w.CustomItem47));
    // Embedding ends the editing without saving.
    QTest::mouseClick(w.SeSkinSpeedButton1, Qt::LeftButton);
    QVERIFY(!w.SpdBtnDesign->isChecked());
    QCOMPARE(released, 1);
    QCOMPARE(saved, 0);
    QCOMPARE(w.Presentation(), TMainPresentation::Embedded);
    QCOMPARE(w.SeSkinSpeedButton1->toolTip(), QStringLiteral("独立窗体"));
    QCOMPARE(w.SeSkinSpeedButton1->text(), QStringLiteral("独立"));
    QVERIFY(w.ScrollBox1->isVisible());
    QVERIFY(!shownListView(w)->isVisible());
    QVERIFY(!w.SpdBtnDesign->isEnabled());
    QVERIFY(appRuntime().EmbeddingForm);
    // The tree now holds every node; selecting one shows its form in the window.
    QVERIFY(w.AdvDBTreeView1->FindNode(2));
    clickNode(w, 2);
    QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前位置[客户录入]"));
    QPointer<QWidget> first = w.EmbeddedForm();
    QVERIFY(qobject_cast<TEmbedForm *>(first));
    QCOMPARE(first->parentWidget(), w.ScrollBox1->viewport());
    QVERIFY(first->isVisible());
    QCOMPARE(TEmbedForm::modalRuns, 0);
    // Moving the selection without a click leaves the running form's name in the status bar.
    w.AdvDBTreeView1->SelectNode(5);
    QTRY_VERIFY(!first);
    QPointer<QWidget> second = w.EmbeddedForm();
    QVERIFY(qobject_cast<TEmbedForm *>(second));
    QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前运行程序[订单录入]"));
    // A query, whose result form this window's test does not give, leaves the area empty.
    w.AdvDBTreeView1->SelectNode(3);
    QTRY_VERIFY(!second);
    QVERIFY(!w.EmbeddedForm());
    QCOMPARE(w.StatusPanelText(1), QString());

    clickNode(w, 2);
    QPointer<QWidget> third = w.EmbeddedForm();
    QVERIFY(third);
    QTest::mouseClick(w.SeSkinSpeedButton1, Qt::LeftButton);
    QCOMPARE(w.Presentation(), TMainPresentation::List);
    QCOMPARE(w.SeSkinSpeedButton1->toolTip(), QStringLiteral("窗体嵌入"));
    QTRY_VERIFY(!third);
    QVERIFY(shownListView(w)->isVisible());
    QVERIFY(w.SpdBtnDesign->isEnabled());
    QVERIFY(!appRuntime().EmbeddingForm);
    QCOMPARE(w.AdvDBTreeView1->FindNode(2), nullptr);
    // In list mode a selection shows nothing embedded.
    clickNode(w, 4);
    QVERIFY(!w.EmbeddedForm());
    QCOMPARE(w.AdvDBListView1->RootID(), 4);
}

void tst_TfmMain::hoveredButtonsLeaveTheStatusPanels()
{
    TfmMain *w = showWindow();
    clickNode(*w, 1);
    QStringList before;
    for (int i = 0; i < 5; ++i)
        before << w->StatusPanelText(i);
    QVERIFY(!before.at(1).isEmpty());
    QList<QToolButton *> buttons;
    for (QAction *action : w->SeSkinToolBar1->actions())
        if (auto *button = qobject_cast<QToolButton *>(w->SeSkinToolBar1->widgetForAction(action)))
            buttons << button;
    QVERIFY(buttons.size() > 1);
    for (QToolButton *button : {buttons.first(), buttons.last()}) {
        QTest::mouseMove(button, button->rect().center());
        QCoreApplication::processEvents();
        QVERIFY(button->underMouse());
        QVERIFY(w->StatusBar1->currentMessage().isEmpty());
        for (int i = 0; i < 5; ++i) {
            // The clock may have ticked meanwhile.
            if (i == 2)
                QVERIFY(w->StatusPanelText(i).startsWith(QStringLiteral(" 当前时间[")));
            else
                QCOMPARE(w->StatusPanelText(i), before.at(i));
            QVERIFY(w->StatusBar1->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i))->isVisible());
        }
    }
}

void tst_TfmMain::quickButtonOpensItsNodeInEitherMode_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::newRow("list mode") << false;
    QTest::newRow("embedded mode") << true;
}

void tst_TfmMain::quickButtonOpensItsNodeInEitherMode()
{
    QFETCH(bool, embedded);
    appUser().IsAdmin = false;
    TfmMain &w = *showWindow();
    clickItem(w, 2);
    QTest::mouseClick(w.SpdBtnDesign, Qt::LeftButton);
    w.CustomItem47->trigger();
    QTest::mouseClick(w.SpdBtnDesign, Qt::LeftButton);
    QVERIFY(!w.SpdBtnDesign->isChecked());
    auto *button = qobject_cast<TSeSkinSpeedButton *>(w.quickButtons->storedControls().value(0));
    QVERIFY(button);
    if (embedded)
        QTest::mouseClick(w.SeSkinSpeedButton1, Qt::LeftButton);
    // Outside embedded mode the tree holds no data-entry node: the button finds its node anyway.
    QCOMPARE(w.AdvDBTreeView1->FindNode(2) != nullptr, embedded);
    QTest::mouseClick(button, Qt::LeftButton);
    if (embedded) {
        QVERIFY(qobject_cast<TEmbedForm *>(w.EmbeddedForm()));
        QCOMPARE(TEmbedForm::modalRuns, 0);
    } else {
        QCOMPARE(TEmbedForm::modalRuns, 1);
        QCOMPARE(TEmbedForm::captionWhenRun, QStringLiteral("客户录入"));
        QVERIFY(!w.EmbeddedForm());
    }
}

void tst_TfmMain::embeddedFormKeepsWhatWasDesignedInIt()
{
    TfmMain &w = *showWindow();
    QTest::mouseClick(w.SeSkinSpeedButton1, Qt::LeftButton);
    QCOMPARE(w.Presentation(), TMainPresentation::Embedded);
    clickNode(w, 2);
    QPointer<QWidget> form = w.EmbeddedForm();
    QVERIFY(qobject_cast<TEmbedForm *>(form));
    TEmbedForm::designed = QByteArray("TPF0 designed in the embedded form");
    // Another node replaces the form: what it put into its cell goes to the node table.
    w.AdvDBTreeView1->SelectNode(5);
    QTRY_VERIFY(!form);
    TTableCell read;
    QVERIFY(m_table->repository().loadCell(2, &read, {}));
    QCOMPARE(read.DESIGNSTREAM(), TEmbedForm::designed);
    // Node 5's form was not designed in: its row stays as it was.
    TEmbedForm::designed.clear();
    const QByteArray stored5 = m_table->value(5, QStringLiteral("CellData")).toByteArray();
    w.AdvDBTreeView1->SelectNode(2);
    QCOMPARE(m_table->value(5, QStringLiteral("CellData")).toByteArray(), stored5);
}

void tst_TfmMain::hiddenTreePanelComesBackWithTheMode()
{
    appUser().IsAdmin = false;
    TfmMain &w = *showWindow();
    const int width = w.TreePanelWidth();
    QVERIFY(width > 0);
    QTest::mouseClick(w.Image2, Qt::LeftButton);
    QCOMPARE(w.TreePanelWidth(), 0);
    QVERIFY(!w.AdvDBTreeView1->isVisible());
    QTest::mouseClick(w.Image2, Qt::LeftButton);
    QCOMPARE(w.TreePanelWidth(), width);
    QTest::mouseClick(w.Image2, Qt::LeftButton);
    QTest::mouseClick(w.SeSkinSpeedButton1, Qt::LeftButton);
    QCOMPARE(w.TreePanelWidth(), width);
    QVERIFY(w.AdvDBTreeView1->isVisible());
}

void tst_TfmMain::menuModeEmbedsTheConfiguredNodeUnderTheNodeMenu()
{
    appUser().IsAdmin = false;
    appSettings().ChangMain = true;
    appSettings().CMNodeId = 5;
    appSettings().CMNodeType = 1;
    TfmMain &w = *showWindow();
    QCOMPARE(w.Presentation(), TMainPresentation::Menu);
    QVERIFY(!w.ToolBar->isVisible());
    QVERIFY(!w.ControlBar1->isVisible());
    QVERIFY(!w.AdvDBTreeView1->isVisible());
    QVERIFY(!shownListView(w)->isVisible());
    QVERIFY(qobject_cast<TEmbedForm *>(w.EmbeddedForm()));
    QVERIFY(w.EmbeddedForm()->isVisible());
    QCOMPARE(TEmbedForm::modalRuns, 0);
    // The creation flag is down again once the form is there.
    QVERIFY(!appRuntime().EmbeddingForm);
    // The menu bar is the tree below the first node, then "退出".
    QStringList bar;
    for (QAction *a : w.SeSkinMenuBar1->actions())
        bar << a->text();
    QCOMPARE(bar, QStringList({QStringLiteral("订单"), QStringLiteral("客户录入"), QStringLiteral("销量查询"),
                               QStringLiteral("月报"), QStringLiteral("退出")}));
    QVERIFY(w.SeSkinMenuBar1->actions().first()->menu());
    // A node of the menu runs its form on its own.
    w.SeSkinMenuBar1->actions().at(1)->trigger();
    QCOMPARE(TEmbedForm::modalRuns, 1);
    w.SeSkinMenuBar1->actions().constLast()->trigger();
    QTRY_VERIFY(!w.isVisible());
}

void tst_TfmMain::bankMenuLeavesOutItsFirstItems()
{
    appUser().IsAdmin = false;
    appSettings().ChangMain = true;
    appSettings().IsBank = true;
    appSettings().CMNodeId = 5;
    appSettings().CMNodeType = 1;
    m_table->add(40, 4, QStringLiteral("甲"), 1, 1);
    m_table->add(41, 4, QStringLiteral("乙"), 1, 2);
    m_table->add(42, 4, QStringLiteral("丙"), 1, 3);
    TfmMain &w = *showWindow();
    // 订单, 客户录入, 销量查询, 月报: the items at 0, 0, 1 and 1 go, then four times the first
    // menu's second command, where there is one.
    QStringList bar;
    for (QAction *a : w.SeSkinMenuBar1->actions())
        bar << a->text();
    QCOMPARE(bar, QStringList({QStringLiteral("销量查询"), QStringLiteral("退出")}));
}

void tst_TfmMain::eventEditModeWritesOnlyTheNodeLeft()
{
    QList<QPointer<TEventWindow>> windows;
    installEventWindows(windows);
    TfmMain &w = *showWindow();
    const QByteArray stored2 = m_table->value(2, QStringLiteral("CellData")).toByteArray();
    const QByteArray stored5 = m_table->value(5, QStringLiteral("CellData")).toByteArray();
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("事件编辑模式")), Qt::LeftButton);
    QCOMPARE(w.Presentation(), TMainPresentation::EventEdit);
    QCOMPARE(w.CustomItem61->text(), QStringLiteral("结束事件编辑模式"));
    QVERIFY(appRuntime().EventEditMode);
    QVERIFY(w.ScrollBox1->isVisible());

    clickNode(w, 2);
    QCOMPARE(windows.size(), 1);
    QCOMPARE(w.EmbeddedForm(), windows.at(0).data());
    windows.at(0)->edit = QStringLiteral("begin end.");
    // A report has no events: nothing shows, and the node left is written.
    clickNode(w, 6);
    QTRY_VERIFY(!windows.at(0));
    QVERIFY(!w.EmbeddedForm());
    const QByteArray written2 = m_table->value(2, QStringLiteral("CellData")).toByteArray();
    QVERIFY(written2 != stored2);

    clickNode(w, 5);
    QCOMPARE(windows.size(), 2);
    // A rebuild of the tree reads every cell anew: the shown node's edits are written first, and
    // its editor comes back.
    windows.at(1)->edit = QStringLiteral("begin end.");
    w.AdvDBTreeView1->LoadNodesFrame(w.AdvDBTreeView1->RootID(), false);
    QTRY_VERIFY(!windows.at(1));
    const QByteArray written5 = m_table->value(5, QStringLiteral("CellData")).toByteArray();
    QVERIFY(written5 != stored5);
    QTRY_COMPARE(windows.size(), 3);
    QCOMPARE(w.EmbeddedForm(), windows.at(2).data());
    // Leaving the mode without an edit writes nothing.
    w.CustomItem61->trigger();
    QCOMPARE(w.Presentation(), TMainPresentation::List);
    QCOMPARE(w.CustomItem61->text(), QStringLiteral("事件编辑模式"));
    QVERIFY(!appRuntime().EventEditMode);
    QTRY_VERIFY(!windows.at(2));
    QCOMPARE(m_table->value(5, QStringLiteral("CellData")).toByteArray(), written5);
    QCOMPARE(m_table->value(2, QStringLiteral("CellData")).toByteArray(), written2);
    QVERIFY(shownListView(w)->isVisible());
}

void tst_TfmMain::leavingEventEditModeKeepsTheEdits()
{
    QList<QPointer<TEventWindow>> windows;
    installEventWindows(windows);
    TfmMain &w = *showWindow();
    const QByteArray stored5 = m_table->value(5, QStringLiteral("CellData")).toByteArray();
    w.CustomItem61->trigger();
    clickNode(w, 5);
    QCOMPARE(windows.size(), 1);
    windows.at(0)->edit = QStringLiteral("begin end.");
    w.CustomItem61->trigger();
    QTRY_VERIFY(!windows.at(0));
    QVERIFY(m_table->value(5, QStringLiteral("CellData")).toByteArray() != stored5);
}

void tst_TfmMain::leavingEventEditModeListsTheShownNodesFolder()
{
    QList<QPointer<TEventWindow>> windows;
    installEventWindows(windows);
    TfmMain &w = *showWindow();
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("事件编辑模式")), Qt::LeftButton);
    clickNode(w, 5);
    QCOMPARE(windows.size(), 1);
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("事件编辑模式")), Qt::LeftButton);
    QCOMPARE(w.Presentation(), TMainPresentation::List);
    QVERIFY(shownListView(w)->isVisible());
    // The list holds the nodes of folder 订单, the node whose events were shown chosen among them.
    QCOMPARE(w.AdvDBListView1->RootID(), 4);
    QVERIFY(w.AdvDBListView1->FindItem(5));
    QVERIFY(w.AdvDBListView1->Selected());
    QCOMPARE(w.AdvDBListView1->Selected()->NodeID(), 5);
    QVERIFY(w.AdvDBListView1->Selected()->isSelected());
}

void tst_TfmMain::eventEditModeShowsTheSelectedNodeAndKeepsItsEdits_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("tree rebuilt") << false;
    QTest::newRow("window closed") << true;
}

void tst_TfmMain::eventEditModeShowsTheSelectedNodeAndKeepsItsEdits()
{
    QFETCH(bool, closeWindow);
    QList<QPointer<TEventWindow>> windows;
    installEventWindows(windows);
    TfmMain &w = *showWindow();
    const QByteArray stored5 = m_table->value(5, QStringLiteral("CellData")).toByteArray();
    clickNode(w, 5);
    QCOMPARE(w.AdvDBTreeView1->ActiveID(), 5);
    // The node selected before the mode starts shows its events at once.
    w.CustomItem61->trigger();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(w.EmbeddedForm(), windows.at(0).data());
    QVERIFY(windows.at(0)->isVisible());
    windows.at(0)->edit = QStringLiteral("begin end.");
    if (closeWindow)
        w.close();
    else
        w.AdvDBTreeView1->LoadNodesFrame(w.AdvDBTreeView1->RootID(), false);
    QTRY_VERIFY(!windows.at(0));
    QVERIFY(m_table->value(5, QStringLiteral("CellData")).toByteArray() != stored5);
}

void tst_TfmMain::eventEditModeShowsNothingForNodesWithoutEvents()
{
    QList<QPointer<TEventWindow>> windows;
    installEventWindows(windows);
    TfmMain &w = *showWindow();
    w.CustomItem61->trigger();
    clickNode(w, 2);
    QCOMPARE(windows.size(), 1);
    QPointer<QWidget> editor = w.EmbeddedForm();
    QCOMPARE(editor, windows.first());
    QVERIFY(editor->isVisible());
    // A report has no events: the editor goes and the area stays empty.
    clickNode(w, 6);
    QTRY_VERIFY(!editor);
    QVERIFY(!w.EmbeddedForm());
    QCOMPARE(windows.size(), 1);
}

void tst_TfmMain::eventEditModeShowsTheEventsOfEveryDataNode_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hasEvents");
    QTest::newRow("data entry") << 1 << true;
    QTest::newRow("query") << 2 << true;
    QTest::newRow("report") << 3 << false;
    QTest::newRow("chart") << 4 << false;
    QTest::newRow("external program") << 5 << false;
    QTest::newRow("web") << 6 << false;
    QTest::newRow("navigation") << 7 << true;
    QTest::newRow("empty entry form") << 8 << true;
    QTest::newRow("e-mail") << 9 << true;
    QTest::newRow("query entry") << 10 << true;
}

void tst_TfmMain::eventEditModeShowsTheEventsOfEveryDataNode()
{
    QFETCH(int, kind);
    QFETCH(bool, hasEvents);
    std::unique_ptr<TAdvCell> cell(qiv::core::newCellOfKind(quint8(kind), 20));
    QVERIFY(cell);
    m_table->add(20, 1, QStringLiteral("节点"), kind, 9, cell.get());
    QList<QPointer<TEventWindow>> windows;
    installEventWindows(windows);
    TfmMain &w = *showWindow();
    w.CustomItem61->trigger();
    clickNode(w, 20);
    QCOMPARE(windows.size(), hasEvents ? 1 : 0);
    QCOMPARE(w.EmbeddedForm() != nullptr, hasEvents);
    if (!hasEvents)
        return;
    QVERIFY(w.EmbeddedForm()->isVisible());
    // What the editor takes is written with the node: a cell read anew from its row has it.
    windows.at(0)->edit = QStringLiteral("begin ShowMessage('存'); end.");
    w.CustomItem61->trigger();
    QTRY_VERIFY(!windows.at(0));
    std::unique_ptr<TAdvCell> reread(qiv::core::newCellOfKind(quint8(kind), 20));
    QVERIFY(qiv::core::NodeRepository::readCellBlob(m_table->value(20, QStringLiteral("CellData")).toByteArray(), *reread));
    auto *data = qobject_cast<TCustomDBCell *>(reread.get());
    QVERIFY(data);
    TEvent *kept = data->GetCreatedEvent(QStringLiteral("OnFormShow"));
    QVERIFY(kept);
    QCOMPARE(kept->GetText(), QStringLiteral("begin ShowMessage('存'); end."));
}

void tst_TfmMain::treeCommandsBuildFolders()
{
    TfmMain &w = *showWindow();
    ScriptedAnswers answers;
    clickNode(w, 1);
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("新建子节点")), Qt::LeftButton);
    const int added = w.AdvDBTreeView1->ActiveID();
    QVERIFY(added > 8);
    QCOMPARE(m_table->value(added, QStringLiteral("ParentID")).toInt(), 1);
    QCOMPARE(m_table->value(added, QStringLiteral("NodeType")).toInt(), 0);
    QCOMPARE(m_table->value(added, QStringLiteral("Display")).toString(), QStringLiteral("新建文件夹"));
    // The new folder's caption is open for typing; what is typed reaches the table.
    QLineEdit *editor = visibleEditor(w.AdvDBTreeView1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Q1"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m_table->value(added, QStringLiteral("Display")).toString(), QStringLiteral("Q1"));

    // "新建节点" adds a folder beside the selection, "插入节点" one before it.
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("新建节点")), Qt::LeftButton);
    const int sibling = w.AdvDBTreeView1->ActiveID();
    QCOMPARE(m_table->value(sibling, QStringLiteral("ParentID")).toInt(), 1);
    QTest::keyClick(visibleEditor(w.AdvDBTreeView1), Qt::Key_Escape);
    clickNode(w, 8);
    w.CustomItem5->trigger();
    const int inserted = w.AdvDBTreeView1->ActiveID();
    QCOMPARE(m_table->value(inserted, QStringLiteral("ParentID")).toInt(), 0);
    QVERIFY(m_table->value(inserted, QStringLiteral("NodeIndex")).toInt()
            < m_table->value(8, QStringLiteral("NodeIndex")).toInt());
    QTest::keyClick(visibleEditor(w.AdvDBTreeView1), Qt::Key_Escape);

    // Copy the folder 订单 and paste it into 空: the copy comes with its node; the list follows.
    clickNode(w, 4);
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("拷贝")), Qt::LeftButton);
    clickNode(w, 8);
    const int before = m_table->count();
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("粘贴")), Qt::LeftButton);
    QCOMPARE(m_table->count(), before + 2);
    QCOMPARE(m_table->count(QStringLiteral("ParentID = 8 AND Display = '订单'")), 1);
    QCOMPARE(w.AdvDBListView1->topLevelItemCount(), 1);

    // Delete asks, then the row and the list item go.
    clickNode(w, 6);
    answers.answer(QStringLiteral("nodeTree.confirmDelete"), IDNO);
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("删除")), Qt::LeftButton);
    QCOMPARE(m_table->count(QStringLiteral("NodeID = 6")), 1);
    answers.answer(QStringLiteral("nodeTree.confirmDelete"), IDYES);
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("删除")), Qt::LeftButton);
    QCOMPARE(m_table->count(QStringLiteral("NodeID = 6")), 0);
    QCOMPARE(answers.pending(), 0);
    clickNode(w, 1);
    QVERIFY(!w.AdvDBListView1->FindItem(6));
}

void tst_TfmMain::aNewcomerBuildsATreeThatOutlivesTheWindow()
{
    qiv::core::connectionOf(QStringLiteral("aq"))->execCommand(QStringLiteral("DELETE FROM aq_Cells"));
    TfmMain *w = showWindow();
    QCOMPARE(w->AdvDBTreeView1->topLevelItemCount(), 0);
    // Without a folder the list's "新建" says why it makes nothing.
    {
        ScriptedAnswers answers;
        answers.answer(QStringLiteral("main.listWithoutFolder"), IDOK);
        const int before = m_table->count();
        w->NewMenu->actions().first()->trigger();
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("main.listWithoutFolder")});
        QCOMPARE(m_table->count(), before);
    }
    QTest::mouseClick(toolButton(w->SeSkinToolBar1, QStringLiteral("新建节点")), Qt::LeftButton);
    const int folder = w->AdvDBTreeView1->ActiveID();
    QCOMPARE(m_table->value(folder, QStringLiteral("ParentID")).toInt(), 0);
    // The new folder is the current node: the list and the panel show it at once.
    QCOMPARE(w->AdvDBListView1->RootID(), folder);
    QCOMPARE(w->Label1->text(), QStringLiteral("新建文件夹"));
    QLineEdit *editor = visibleEditor(w->AdvDBTreeView1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Sales"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!visibleEditor(w->AdvDBTreeView1));
    QCOMPARE(w->Label1->text(), QStringLiteral("Sales"));
    // The empty folder's list still offers its popup.
    QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(20, 20), w->AdvDBListView1->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(w->AdvDBListView1->viewport(), &menuAsked);
    QTRY_VERIFY(w->SeSkinPopupMenu2->isVisible());
    w->SeSkinPopupMenu2->close();
    w->NewMenu->actions().first()->trigger();
    const int entry = w->AdvDBListView1->ActiveID();
    QVERIFY(entry > folder);
    // Renamed in the list, the panel shows the new caption.
    QLineEdit *itemEditor = visibleEditor(qiv::test::shownListView(*w));
    QVERIFY(itemEditor);
    itemEditor->selectAll();
    QTest::keyClicks(itemEditor, QStringLiteral("Orders"));
    QTest::keyClick(itemEditor, Qt::Key_Return);
    QTRY_COMPARE(m_table->value(entry, QStringLiteral("Display")).toString(), QStringLiteral("Orders"));
    QCOMPARE(w->Label1->text(), QStringLiteral("Orders"));

    // After a restart the window shows what was built.
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = showWindow();
    TAdvDBNode *node = w->AdvDBTreeView1->FindNode(folder);
    QVERIFY(node);
    QCOMPARE(node->Text(), QStringLiteral("Sales"));
    QCOMPARE(w->AdvDBListView1->RootID(), folder);
    QVERIFY(w->AdvDBListView1->FindItem(entry));
    QCOMPARE(w->AdvDBListView1->FindItem(entry)->NodeType(), quint8(1));
    // The panel shows the node the tree comes back to, not the window's caption.
    QCOMPARE(w->AdvDBTreeView1->ActiveID(), folder);
    QCOMPARE(w->Label1->text(), QStringLiteral("Sales"));
    QCOMPARE(w->Label3->text(), QStringLiteral("类型: 文件夹节点"));
}

void tst_TfmMain::childOfANodeThatIsNoFolderIsRefused()
{
    TfmMain &w = *showWindow();
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("nodeTree.notFolder"), IDOK);
    clickNode(w, 2);
    const int before = m_table->count();
    w.CustomItem4->trigger();
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("所选节点不能添加子节点！"));
    QCOMPARE(m_table->count(), before);
}

void tst_TfmMain::listCommandsMakeNodesOfEveryKind_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("kind");
    const QList<QPair<QString, int>> kinds{{QStringLiteral("录入节点"), 1},   {QStringLiteral("录入查询节点"), 10},
                                           {QStringLiteral("查询节点"), 2},   {QStringLiteral("报表节点"), 3},
                                           {QStringLiteral("图表节点"), 4},   {QStringLiteral("外部程序节点"), 5},
                                           {QStringLiteral("导航节点"), 7},   {QStringLiteral("WEB节点"), 6},
                                           {QStringLiteral("空节点"), 8},     {QStringLiteral("邮件节点"), 9}};
    for (const auto &k : kinds) {
        QTest::addRow("new %d", k.second) << false << k.first << k.second;
        if (k.second != 9)
            QTest::addRow("insert %d", k.second) << true << k.first << k.second;
    }
}

void tst_TfmMain::listCommandsMakeNodesOfEveryKind()
{
    QFETCH(bool, insert);
    QFETCH(QString, caption);
    QFETCH(int, kind);
    TfmMain &w = *showWindow();
    clickItem(w, 3);
    QAction *chosen = nullptr;
    for (QAction *a : (insert ? w.InsertMenu : w.NewMenu)->actions())
        if (a->text() == caption)
            chosen = a;
    QVERIFY(chosen);
    const int before = m_table->count(QStringLiteral("ParentID = 1"));
    chosen->trigger();
    const int id = w.AdvDBListView1->ActiveID();
    QCOMPARE(m_table->count(QStringLiteral("ParentID = 1")), before + 1);
    QCOMPARE(m_table->value(id, QStringLiteral("NodeType")).toInt(), kind);
    QCOMPARE(m_table->value(id, QStringLiteral("ParentID")).toInt(), 1);
    // The information panel and the current place show the new node, not the one selected before.
    QCOMPARE(w.Label1->text(), w.AdvDBListView1->FindItem(id)->Caption());
    QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前位置[") + w.AdvDBListView1->FindItem(id)->Caption() + QStringLiteral("]"));
    // The type by the node's own kind, a query-entry node's included.
    const QString typeName = kind == 6 ? QStringLiteral("浏览器节点") : kind == 8 ? QStringLiteral("定制节点") : caption;
    QCOMPARE(w.Label3->text(), QStringLiteral("类型: ") + typeName);
    // Siblings stand by kind, then by their stored place: a query (the selection's kind) goes
    // before the selection or after it, the other kinds among their own kind.
    const int position = w.AdvDBListView1->indexOfTopLevelItem(w.AdvDBListView1->FindItem(id));
    const int selected = w.AdvDBListView1->indexOfTopLevelItem(w.AdvDBListView1->FindItem(3));
    if (kind == 2)
        QCOMPARE(position, insert ? selected - 1 : selected + 1);
    // Renamed in place, as "重命名" opens it.
    QLineEdit *editor = visibleEditor(shownListView(w));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!visibleEditor(shownListView(w)));
    w.CustomItem22->trigger();
    editor = visibleEditor(shownListView(w));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("N") + QString::number(kind));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m_table->value(id, QStringLiteral("Display")).toString(), QStringLiteral("N") + QString::number(kind));
    // A reload, as after a restart, lists it where it stood.
    w.AdvDBListView1->LoadItemsFrame(1, false, false);
    QCOMPARE(w.AdvDBListView1->indexOfTopLevelItem(w.AdvDBListView1->FindItem(id)), position);
}

void tst_TfmMain::listDeleteAndPasteReachTheTable()
{
    TfmMain &w = *showWindow();
    ScriptedAnswers answers;
    // Copy 订单 from 销售 and paste it into 空 through the toolbar of the list.
    clickItem(w, 4);
    QTest::mouseClick(toolButton(w.SeSkinToolBar2, QStringLiteral("拷贝模板节点")), Qt::LeftButton);
    clickNode(w, 8);
    QCOMPARE(w.AdvDBListView1->RootID(), 8);
    QTest::mouseClick(toolButton(w.SeSkinToolBar2, QStringLiteral("粘贴模板节点")), Qt::LeftButton);
    QCOMPARE(m_table->count(QStringLiteral("ParentID = 8")), 1);
    QCOMPARE(w.AdvDBListView1->topLevelItemCount(), 1);
    const int copy = static_cast<TAdvDBItem *>(w.AdvDBListView1->topLevelItem(0))->NodeID();
    QCOMPARE(m_table->count(QStringLiteral("ParentID = %1").arg(copy)), 1);
    // The tree follows the list's paste.
    QTRY_VERIFY(w.AdvDBTreeView1->FindNode(copy));

    clickItem(w, copy);
    const QString deleted = w.Label1->text();
    QVERIFY(!deleted.isEmpty());
    answers.answer(QStringLiteral("list.confirmDelete"), IDYES);
    QTest::mouseClick(toolButton(w.SeSkinToolBar2, QStringLiteral("删除模板节点")), Qt::LeftButton);
    // The information panel no longer shows the deleted node.
    QVERIFY(w.Label1->text() != deleted);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.asked().first().text, QStringLiteral("真的删除所选吗？"));
    QCOMPARE(m_table->count(QStringLiteral("ParentID = 8")), 0);
    QCOMPARE(m_table->count(QStringLiteral("ParentID = %1").arg(copy)), 0);
    QTRY_VERIFY(!w.AdvDBTreeView1->FindNode(copy));
}

void tst_TfmMain::viewStylesAndMultipleSelection()
{
    TfmMain &w = *showWindow();
    // Icons at first: large pictures, no column titles.
    QVERIFY(w.CustomItem29->isChecked());
    QVERIFY(w.AdvDBListView1->isHeaderHidden());
    const int large = w.AdvDBListView1->iconSize().height();
    w.CustomItem32->trigger();
    QVERIFY(w.CustomItem32->isChecked());
    QVERIFY(!w.CustomItem29->isChecked());
    QVERIFY(!w.AdvDBListView1->isHeaderHidden());
    QVERIFY(!w.AdvDBListView1->isColumnHidden(1));
    QVERIFY(w.AdvDBListView1->iconSize().height() < large);
    w.CustomItem30->trigger();
    QVERIFY(w.AdvDBListView1->isHeaderHidden());
    QVERIFY(w.AdvDBListView1->isColumnHidden(1));
    QVERIFY(w.AdvDBListView1->iconSize().height() < large);
    // The ordinary user's popup carries the same styles.
    QVERIFY(w.SeSkinPopupMenu3->actions().contains(w.CustomItem29));

    QVERIFY(w.CustomItem39->isChecked());
    w.CustomItem39->trigger();
    QVERIFY(!w.CustomItem39->isChecked());
    QCOMPARE(w.AdvDBListView1->selectionMode(), QAbstractItemView::SingleSelection);
    clickItem(w, 2);
    clickItem(w, 3, Qt::ControlModifier);
    QCOMPARE(w.AdvDBListView1->selectedItems().size(), 1);
    w.CustomItem39->trigger();
    QCOMPARE(w.AdvDBListView1->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// The picture styles show the list's own items in a grid: the selected node stays selected across
// the styles, a click there is the list's click and a double click opens the node as in the list.
void tst_TfmMain::iconGridShowsTheListsItemsAndSelection()
{
    TfmMain &w = *showWindow();
    qiv::shell::NodeIconView *grid = qiv::shell::NodeIconView::of(*w.AdvDBListView1);
    QVERIFY(grid);
    QVERIFY(w.CustomItem29->isChecked());
    QVERIFY(grid->isVisible());
    QVERIFY(!w.AdvDBListView1->isVisible());
    QCOMPARE(grid->viewMode(), QListView::IconMode);
    QCOMPARE(grid->model(), w.AdvDBListView1->model());
    QCOMPARE(grid->selectionModel(), w.AdvDBListView1->selectionModel());

    clickItem(w, 2);
    QCOMPARE(w.AdvDBListView1->Selected(), w.AdvDBListView1->FindItem(2));
    QCOMPARE(w.Label1->text(), w.AdvDBListView1->FindItem(2)->text(0));
    const QModelIndex second = w.AdvDBListView1->indexFromItem(w.AdvDBListView1->FindItem(2), 0);
    w.CustomItem32->trigger();
    QVERIFY(w.AdvDBListView1->isVisible());
    QVERIFY(!grid->isVisible());
    QCOMPARE(w.AdvDBListView1->Selected(), w.AdvDBListView1->FindItem(2));
    w.CustomItem30->trigger();
    QVERIFY(grid->isVisible());
    QCOMPARE(grid->viewMode(), QListView::ListMode);
    QCOMPARE(grid->currentIndex(), second);
    QVERIFY(grid->selectionModel()->isSelected(second));
    w.CustomItem29->trigger();
    QCOMPARE(grid->viewMode(), QListView::IconMode);
    QCOMPARE(grid->currentIndex(), second);

    // A folder opens in the list, a data-entry node in its own window, as with the list's double click.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, 4));
    QCOMPARE(w.AdvDBListView1->RootID(), 4);
    QVERIFY(w.AdvDBListView1->FindItem(5));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, 5));
    QCOMPARE(TEmbedForm::modalRuns, 1);
    QVERIFY(!TEmbedForm::embeddingWhenRun);
}

void tst_TfmMain::selectedIconShowsItsWholeCaption()
{
    m_table->add(9, 1, QStringLiteral("客户资料录入和审核的表单及其全部附件清单"), 1, 4);
    TfmMain &w = *showWindow();
    qiv::shell::NodeIconView *grid = qiv::shell::NodeIconView::of(*w.AdvDBListView1);
    QVERIFY(grid && grid->isVisible());
    const QModelIndex longOne = w.AdvDBListView1->indexFromItem(w.AdvDBListView1->FindItem(9), 0);
    const QRect cell = grid->visualRect(longOne);
    // The strip under the item's own cell, where only a caption that runs on can be drawn.
    const QRect below(cell.left(), cell.bottom() + 2, cell.width(), grid->fontMetrics().height());
    const auto highlighted = [&] {
        const QImage shot = grid->viewport()->grab().toImage();
        const QList<QRgb> colours{grid->palette().color(QPalette::Active, QPalette::Highlight).rgb(),
                                  grid->palette().color(QPalette::Inactive, QPalette::Highlight).rgb()};
        int count = 0;
        for (int y = below.top(); y <= below.bottom() && y < shot.height(); ++y)
            for (int x = below.left(); x <= below.right() && x < shot.width(); ++x)
                count += colours.contains(shot.pixel(x, y)) ? 1 : 0;
        return count;
    };
    clickItem(w, 2);
    QCOMPARE(highlighted(), 0);
    clickItem(w, 9);
    QCOMPARE(w.AdvDBListView1->ActiveID(), 9);
    QVERIFY(highlighted() > 0);
}

void tst_TfmMain::descriptionsAreWrittenAtOnce_data()
{
    QTest::addColumn<bool>("inTree");
    QTest::newRow("tree node") << true;
    QTest::newRow("list item") << false;
}

void tst_TfmMain::descriptionsAreWrittenAtOnce()
{
    QFETCH(bool, inTree);
    TfmMain &w = *showWindow();
    const QString typed = QStringLiteral("每月初打印");
    if (inTree) {
        clickNode(w, 6);
        onModal<TfrmInput>([&](TfrmInput *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("输入对话框"));
            auto *edit = dialog->findChild<QLineEdit *>();
            QVERIFY(edit);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QInputMethodEvent composed;
            composed.setCommitString(typed);
            QApplication::sendEvent(edit, &composed);
            qiv::test::click(dialog, QStringLiteral("确定"));
        });
        QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("编辑节点信息")), Qt::LeftButton);
    } else {
        clickItem(w, 6);
        onModal<TfrmInputMemo>([&](TfrmInputMemo *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("输入对话框"));
            QCOMPARE(dialog->Label1->text(), QStringLiteral("请为节点设置一个标题："));
            dialog->Memo1->setPlainText(typed);
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(toolButton(w.SeSkinToolBar2, QStringLiteral("编辑模板节点信息")), Qt::LeftButton);
    }
    // In the table before anything else happens: closing the program now loses nothing.
    QCOMPARE(m_table->value(6, QStringLiteral("IsToolButton")).toString(), typed);
    QCOMPARE(w.Label2->text(), typed);
}

void tst_TfmMain::continueFindBeforeAnySearchAsksForText()
{
    TfmMain &w = *showWindow();
    ScriptedAnswers answers;
    clickNode(w, 1);
    onModal<QDialog>([&](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->setText(QStringLiteral("*录入"));
        qiv::test::click(dialog, QStringLiteral("开始查找"));
    });
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("继续查找节点")), Qt::LeftButton);
    // Folders come first in a folder: 订单录入 inside 订单 is met before 客户录入.
    QCOMPARE(w.AdvDBTreeView1->ActiveID(), 5);
    // Then it goes on without asking.
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("继续查找节点")), Qt::LeftButton);
    QCOMPARE(w.AdvDBTreeView1->ActiveID(), 2);
    QVERIFY(answers.asked().isEmpty());
}

// A key that moves the selection in the tree or in the list moves the information panel along.
void tst_TfmMain::keysMoveTheInformationPanel()
{
    TfmMain &w = *showWindow();
    clickItem(w, 2);
    QCOMPARE(w.Label1->text(), QStringLiteral("客户录入"));
    QWidget *list = qiv::test::shownListView(w);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QTRY_VERIFY(w.AdvDBListView1->ActiveID() != 2);
    TAdvDBItem *item = w.AdvDBListView1->Selected();
    QVERIFY(item);
    QTRY_COMPARE(w.Label1->text(), item->Caption());
    QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前位置[") + item->Caption() + QStringLiteral("]"));

    w.AdvDBTreeView1->setFocus();
    const int before = w.AdvDBTreeView1->ActiveID();
    QTest::keyClick(w.AdvDBTreeView1, before == 1 ? Qt::Key_Down : Qt::Key_Up);
    QTRY_VERIFY(w.AdvDBTreeView1->ActiveID() != before);
    TAdvDBNode *node = w.AdvDBTreeView1->Selected();
    QVERIFY(node);
    QTRY_COMPARE(w.Label1->text(), node->Text());
    QCOMPARE(w.AdvDBListView1->RootID(), node->NodeID());
}

// The right button chooses the node its menu works on, in the list and in the tree: the panel
// and the current place show it, as after a left click.
void tst_TfmMain::rightButtonMovesTheInformationPanel()
{
    TfmMain &w = *showWindow();
    const auto closeMenu = [] {
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    };
    clickItem(w, 2);
    QCOMPARE(w.Label1->text(), QStringLiteral("客户录入"));
    QTest::mousePress(shownListView(w)->viewport(), Qt::RightButton, {}, itemCentre(w, 3));
    QTest::mouseRelease(shownListView(w)->viewport(), Qt::RightButton, {}, itemCentre(w, 3));
    closeMenu();
    QCOMPARE(w.AdvDBListView1->ActiveID(), 3);
    QTRY_COMPARE(w.Label1->text(), QStringLiteral("销量查询"));
    QCOMPARE(w.Label3->text(), QStringLiteral("类型: 查询节点"));
    QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前位置[销量查询]"));

    TAdvDBNode *empty = w.AdvDBTreeView1->FindNode(8);
    QVERIFY(empty);
    w.AdvDBTreeView1->scrollToItem(empty);
    QTest::mousePress(w.AdvDBTreeView1->viewport(), Qt::RightButton, {}, w.AdvDBTreeView1->visualItemRect(empty).center());
    closeMenu();
    QCOMPARE(w.AdvDBTreeView1->ActiveID(), 8);
    QTRY_COMPARE(w.Label1->text(), QStringLiteral("空"));
    QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前位置[空]"));
    QCOMPARE(w.AdvDBListView1->RootID(), 8);
}

// At the start, and again after a restart, the tree's folder is what is chosen: the panel and the
// current place show it, and the list highlights none of its items until one is clicked.
void tst_TfmMain::startShowsTheHighlightedNode()
{
    for (int start = 0; start < 2; ++start) {
        TfmMain &w = *showWindow();
        QCOMPARE(w.AdvDBTreeView1->ActiveID(), 1);
        QCOMPARE(w.AdvDBListView1->RootID(), 1);
        QCOMPARE(w.AdvDBListView1->Selected(), nullptr);
        QVERIFY(shownListView(w)->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(w.Label1->text(), QStringLiteral("销售"));
        QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前位置[销售]"));
        // A click chooses an item: the panel follows it.
        clickItem(w, 3);
        QCOMPARE(w.Label1->text(), QStringLiteral("销量查询"));
        QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前位置[销量查询]"));
        m_window->close();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void tst_TfmMain::folderDoubleClickOpensItAndUpGoesBack()
{
    TfmMain &w = *showWindow();
    TAdvDBItem *folder = w.AdvDBListView1->FindItem(4);
    QVERIFY(folder);
    // The first click of the double-click chooses the item.
    clickItem(w, 4);
    emit w.AdvDBListView1->itemDoubleClicked(folder, 0);
    QCOMPARE(w.AdvDBListView1->RootID(), 4);
    QVERIFY(w.AdvDBListView1->FindItem(5));
    QCOMPARE(TEmbedForm::made, 0);
    clickItem(w, 5);
    QCOMPARE(w.AdvDBTreeView1->ActiveID(), 4);
    QCOMPARE(w.Label1->text(), QStringLiteral("订单录入"));
    QCOMPARE(w.Label3->text(), QStringLiteral("类型: 录入节点"));
    QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前位置[订单录入]"));
    // A data-entry node opens in its own window.
    emit w.AdvDBListView1->itemDoubleClicked(w.AdvDBListView1->FindItem(5), 0);
    QCOMPARE(TEmbedForm::modalRuns, 1);
    QVERIFY(!TEmbedForm::embeddingWhenRun);
    QTest::mouseClick(w.Image3, Qt::LeftButton);
    QCOMPARE(w.AdvDBTreeView1->ActiveID(), 1);
    QCOMPARE(w.AdvDBListView1->RootID(), 1);
}

void tst_TfmMain::closingInToolbarEditModeAsks_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("saves");
    QTest::newRow("OK saves") << true << int(IDOK) << 1;
    QTest::newRow("Cancel keeps nothing") << true << int(IDCANCEL) << 0;
    QTest::newRow("not editing asks nothing") << false << 0 << 0;
}

void tst_TfmMain::closingInToolbarEditModeAsks()
{
    QFETCH(bool, editing);
    QFETCH(int, answer);
    QFETCH(int, saves);
    appUser().IsAdmin = false;
    TfmMain &w = *showWindow();
    int saved = 0;
    w.QuickButtons.save = [&] { ++saved; };
    if (editing)
        QTest::mouseClick(w.SpdBtnDesign, Qt::LeftButton);
    QCOMPARE(w.SpdBtnDesign->isChecked(), editing);
    ScriptedAnswers answers;
    if (editing)
        answers.answer(QStringLiteral("main.toolbarUnsaved"), answer);
    QVERIFY(w.close());
    QCOMPARE(saved, saves);
    QCOMPARE(answers.asked().size(), editing ? 1 : 0);
    if (editing) {
        QCOMPARE(answers.asked().first().text,
                 QStringLiteral("对工具条的修改没有保存！\r\n\r\n按OK保存，按Cancel放弃保存。"));
        QCOMPARE(answers.asked().first().buttons, QList<int>({IDOK, IDCANCEL}));
    }
    w.QuickButtons = {};
}

// The person's bar, stored by another program while this one edits it, at the close of the window:
// the close goes on whatever is answered, so the question offers 覆盖 and 不保存 and nothing that
// would go back to the editing.
void tst_TfmMain::closingOverAnotherProgramsBarOffersWhatClosingCanDo_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("mineStored");
    QTest::newRow("覆盖") << int(IDYES) << true;
    QTest::newRow("不保存") << int(IDNO) << false;
}

void tst_TfmMain::closingOverAnotherProgramsBarOffersWhatClosingCanDo()
{
    QFETCH(int, answer);
    QFETCH(bool, mineStored);
    constexpr int person = 7;
    const auto write = [](const QString &sql, const QVariantList &values) {
        qiv::core::withConnectionOf(QStringLiteral("aq"), [&](qiv::data::SqlConnection &c) { c.execCommand(sql, values); });
    };
    write(QStringLiteral("INSERT INTO User_aq (GID, GroupName, GType, ParentGID) VALUES (?, ?, 3, -1)"),
         {person, QStringLiteral("李四")});
    appUser().IsAdmin = false;
    appUser().CurrentUserID = person;
    const auto restore = qScopeGuard([] { appUser().CurrentUserID = 0; });
    TfmMain &w = *showWindow();
    clickItem(w, 2);
    QTest::mouseClick(w.SpdBtnDesign, Qt::LeftButton);
    w.CustomItem47->trigger();
    QCOMPARE(w.quickButtons->storedControls().size(), 1);
    const QByteArray theirs("another program's bar");
    write(QStringLiteral("UPDATE User_aq SET PrivateData = ? WHERE GID = ?"), {theirs, person});
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("main.toolbarUnsaved"), IDOK);
    answers.answer(QStringLiteral("design.changedAtExit"), answer);
    QVERIFY(w.close());
    QCOMPARE(answers.askedContexts(),
             (QStringList{QStringLiteral("main.toolbarUnsaved"), QStringLiteral("design.changedAtExit")}));
    QCOMPARE(answers.asked().constLast().buttons, (QList<int>{IDYES, IDNO}));
    QByteArray stored;
    qiv::core::withConnectionOf(QStringLiteral("aq"), [&](qiv::data::SqlConnection &c) {
        stored = c.scalar(QStringLiteral("SELECT PrivateData FROM User_aq WHERE GID = ?"), {person}).toByteArray();
    });
    if (mineStored)
        QVERIFY(stored.startsWith("TPF0"));
    else
        QCOMPARE(stored, theirs);
}

void tst_TfmMain::closingStartsTheMessagingProgramsWithTheComputerName()
{
    TfmMain &w = *showWindow();
    qiv::os::RecordingShell shell;
    appSettings().UseMessage = QStringLiteral("1");
    appSettings().MsgClientPath = QStringLiteral("/opt/msg/client");
    appSettings().MsgSendPath = QStringLiteral("/opt/msg/sender");
    QVERIFY(w.close());
    QCOMPARE(shell.requests.size(), 2);
    QCOMPARE(shell.requests.at(0).file, appSettings().MsgClientPath);
    QCOMPARE(shell.requests.at(0).show, qiv::os::ShowCommand::Hidden);
    QCOMPARE(shell.requests.at(1).file, appSettings().MsgSendPath);
    // The computer name travels as one argument of its own, never through a command line.
    QCOMPARE(shell.requests.at(1).arguments,
             QStringList({QStringLiteral("/U:") + ReadComputerName().trimmed(), QStringLiteral("/t:login")}));
}

void tst_TfmMain::onlyOrdinaryUsersSeeTheLocalCopy_data()
{
    QTest::addColumn<bool>("admin");
    QTest::newRow("ordinary user") << false;
    QTest::newRow("administrator") << true;
}

void tst_TfmMain::onlyOrdinaryUsersSeeTheLocalCopy()
{
    QFETCH(bool, admin);
    appUser().IsAdmin = admin;
    qiv::test::SqliteDatabases files;
    appDatabases().LocalDatabase = files.add(QStringLiteral("LocalDB"), QStringLiteral("local.db"));
    qiv::core::withConnectionOf(QStringLiteral("LocalDB"), [](qiv::data::SqlConnection &c) {
        qiv::core::ensureLocalSchema(c.database());
    });
    appDatabases().UsesLocalDB = true;
    int refreshes = 0;
    // A copy that differs from the platform table, so the test sees which one the views show.
    TfmMain::RefreshLocalNodeTables = [&] {
        ++refreshes;
        qiv::core::connectionOf(QStringLiteral("LocalDB"))
            ->execCommand(QStringLiteral("INSERT INTO zv_Cells (NodeID, ParentID, Display, NodeType, NodeIndex) "
                                         "VALUES (50, 0, '本地副本', 0, 0)"));
        return true;
    };
    TfmMain &w = *showWindow();
    QCOMPARE(refreshes, 1);
    QCOMPARE(w.AdvDBTreeView1->FindNode(50) != nullptr, !admin);
    QCOMPARE(w.AdvDBTreeView1->FindNode(1) != nullptr, admin);
    if (admin) {
        // What the administrator makes lands in the platform table.
        clickNode(w, 8);
        w.CustomItem3->trigger();
        const int added = w.AdvDBTreeView1->ActiveID();
        QCOMPARE(m_table->count(QStringLiteral("NodeID = %1").arg(added)), 1);
    }
    m_window.reset();
    TfmMain::RefreshLocalNodeTables = {};
    appDatabases().UsesLocalDB = false;
    appDatabases().LocalDatabase = nullptr;
}

namespace {

// A message box as the user meets it: each question shows a modal dialog that takes the focus and
// runs its own event loop until the user closes it a moment later (取消 where it offers one).
// Records what it said.
class ModalBoxes : public qiv::ui::MessageService
{
public:
    int ask(QWidget *parent, const qiv::ui::Question &question) override
    {
        texts << question.text;
        QDialog box(parent);
        box.setModal(true);
        auto *ok = new QPushButton(QStringLiteral("确定"), &box);
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        QTimer::singleShot(300, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        box.show();
        box.activateWindow();
        ok->setFocus();
        box.exec();
        return qiv::ui::closeAnswer(question);
    }
    std::optional<QString> input(QWidget *, const qiv::ui::Question &) override { return std::nullopt; }

    QStringList texts;

private:
    qiv::os::ServiceReplacement<qiv::ui::MessageService> m_installed{this};
};

} // namespace

// A new folder is renamed while another program (the sqlite3 shell) holds the file's write lock
// longer than the program waits: the failure is told once, in a real message box that names the
// node and offers 重试; given up, the tree shows the caption the row still holds, and the program
// goes on.
void tst_TfmMain::renameWhileAnotherProgramWritesShowsOneBoxAndTheStoredName()
{
    const QString shellProgram = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shellProgram.isEmpty())
        QSKIP("the sqlite3 shell is not installed (scripts/deps.sh installs it)");
    TfmMain &w = *showWindow();
    clickNode(w, 1);
    w.CustomItem4Click();
    TAdvDBNode *made = w.AdvDBTreeView1->Selected();
    QVERIFY(made && made->NodeID() != 1);
    const int id = made->NodeID();
    const QString stored = m_table->value(id, QStringLiteral("Display")).toString();
    QCOMPARE(made->Text(), stored);
    w.CustomItem7Click();
    QLineEdit *editor = visibleEditor(w.AdvDBTreeView1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("R1"));

    QProcess other;
    other.start(shellProgram, {m_table->database()->sqlConnection()->target().database});
    other.write("BEGIN IMMEDIATE; UPDATE aq_Cells SET Display = Display WHERE NodeID = 1; SELECT 'held';\n.system sleep 8\nCOMMIT;\n");
    other.closeWriteChannel();
    QByteArray said;
    while (!said.contains("held") && other.waitForReadyRead(10000))
        said += other.readAllStandardOutput();
    QVERIFY(said.contains("held"));

    ModalBoxes boxes;
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.texts.isEmpty(), 20000);
    QVERIFY(other.waitForFinished(20000));
    QTest::qWait(500);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(QStringLiteral("正被其他程序使用")), qPrintable(boxes.texts.first()));
    QVERIFY2(boxes.texts.first().startsWith(QStringLiteral("节点“%1”没有改名为“R1”").arg(stored)), qPrintable(boxes.texts.first()));
    QCOMPARE(m_table->value(id, QStringLiteral("Display")).toString(), stored);
    QCOMPARE(made->Text(), stored);
    QVERIFY(!visibleEditor(w.AdvDBTreeView1));

    // With the file free again the same rename goes through.
    w.CustomItem7Click();
    editor = visibleEditor(w.AdvDBTreeView1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("R2"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m_table->value(id, QStringLiteral("Display")).toString(), QStringLiteral("R2"));
    QCOMPARE(made->Text(), QStringLiteral("R2"));
}

void tst_TfmMain::panelsFollowTheTreeWhenAReloadTookTheirNode_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("stays");
    // The folder shown is deleted by another program; a new node for it finds it gone and the tree
    // reads its table again.
    QTest::newRow("the node shown") << 8 << QString();
    QTest::newRow("another node") << 4 << QStringLiteral("空");
}

void tst_TfmMain::panelsFollowTheTreeWhenAReloadTookTheirNode()
{
    QFETCH(int, deleted);
    QFETCH(QString, stays);
    TfmMain &w = *showWindow();
    clickNode(w, 8);
    QCOMPARE(w.Label1->text(), QStringLiteral("空"));
    qiv::core::connectionOf(QStringLiteral("aq"))->execCommand(QStringLiteral("DELETE FROM aq_Cells WHERE NodeID = %1").arg(deleted));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), IDOK);
    QVERIFY(!w.AdvDBTreeView1->AddChildNode(w.AdvDBTreeView1->FindNode(deleted), 0, QStringLiteral("新订单")));
    QVERIFY(!w.AdvDBTreeView1->FindNode(deleted));
    if (!stays.isEmpty()) {
        QCOMPARE(w.Label1->text(), stays);
        QCOMPARE(w.StatusPanelText(1), QStringLiteral(" 当前位置[") + stays + QStringLiteral("]"));
        return;
    }
    const TAdvDBNode *current = w.AdvDBTreeView1->Selected();
    QCOMPARE(w.Label1->text(), current ? current->Text() : QString());
    QCOMPARE(w.StatusPanelText(1), current ? QStringLiteral(" 当前位置[") + current->Text() + QStringLiteral("]") : QString());
}

QTEST_MAIN(tst_TfmMain)
#include "tst_TfmMain.moc"

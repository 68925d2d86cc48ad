#include "app/Startup.h"
#include "tests/app/ProgramRun_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/shell/MainWindow_helper.h"

#include "shell/entryform/TCellDataForm.h"
#include "controls/grid/TDBGridEh.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/db/TDBEdit.h"
#include "designer/stage/TDsnStage.h"
#include "shell/mainwin/TfmMain.h"

#include "core/GlobalState.h"
#include "core/TAdvDBItem.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomDBCell.h"
#include "core/TEvent.h"
#include "core/TTableCell.h"
#include "platform/data/TDataSet.h"
#include "platform/os/TRegistry.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/std/TStdCtrls.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>

using qiv::app::Startup;
using qiv::test::itemCentre;
using qiv::test::logInAsAdministrator;
using qiv::test::shownListView;
using qiv::test::visibleEditor;
using qiv::ui::ScriptedAnswers;

namespace {

// Every road a script takes to the main window's Tag, joined by commas.
const QString kReadMainFormTag = QStringLiteral(
    "var F: TForm;\n"
    "begin\n"
    "  F := Application.MainForm;\n"
    "  ShowMessage(IntToStr(Application.MainForm.Tag) + ',' + IntToStr(TComponent(Application.MainForm).Tag) + ','\n"
    "    + IntToStr(F.Tag));\n"
    "end.");

// A record with this id typed into the node's form and posted, as a user does.
void postRecord(TCellDataForm *form, int id)
{
    form->action(TNodeForm::Insert)->trigger();
    TDBEdit *editor = qiv::test::fieldEditor(form, QStringLiteral("id"));
    editor->setFocus();
    QTest::keyClicks(editor, QString::number(id));
    form->action(TNodeForm::Post)->trigger();
}

void setEvent(TCustomDBCell &cell, const QString &name, const QString &text)
{
    TEvent event(name);
    event.SetText(text);
    cell.UpdateEvent(event, QString());
}

} // namespace

// Scripts of an entry node in the running program: what they read of the main window, and a
// deferred script error that waits while the node's form closes.
class tst_EntryNodeScripts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scriptErrorAtCloseIsToldOnceAndTheProgramGoesOn_data();
    void scriptErrorAtCloseIsToldOnceAndTheProgramGoesOn();
    void formWhoseComponentsAScriptFreedClosesAndOpensAgain();
    void storedHandlersThatFreeRecurseOrLoopLeaveTheProgramRunning_data();
    void storedHandlersThatFreeRecurseOrLoopLeaveTheProgramRunning();
    void designedButtonWhoseClickFreesRecursesOrLoopsLeavesTheProgramRunning_data();
    void designedButtonWhoseClickFreesRecursesOrLoopsLeavesTheProgramRunning();
    void buttonAScriptFreesAfterDesignModeStaysInTheStoredLayout();
    void formHiddenWhileItShowsLeavesTheProgramAnswering_data();
    void formHiddenWhileItShowsLeavesTheProgramAnswering();
    void dataSetEventOfTheOpeningSeesTheDesignedControls_data();
    void dataSetEventOfTheOpeningSeesTheDesignedControls();

private:
    QString exe() const { return m_dir->filePath(QStringLiteral("qiv")); }
    // The program started by the administrator, its main window shown, with such a node; the
    // node's id, or -1.
    int startWithEntryNode(Startup &program);
    // The layout of a stage that holds a grid named DBGridEh1 over the node's records.
    QByteArray designedGridLayout(TfmMain &w, int entry);
    // The node's cell with these events (name, text) stored with it; nullptr when there is none.
    static TCustomDBCell *storeEvents(TfmMain &w, int entry, const QList<QPair<QString, QString>> &events);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_EntryNodeScripts::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qiv::app::installProgramServices();
}

void tst_EntryNodeScripts::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qiv::test::prepareProgramFolder(*m_dir);
    qiv::test::prepareTable(*m_dir, QStringLiteral("CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(40))"));
}

void tst_EntryNodeScripts::cleanup()
{
    qiv::test::endProgramState();
    TRegistry::setStoreFolder(QString());
}

int tst_EntryNodeScripts::startWithEntryNode(Startup &program)
{
    logInAsAdministrator(true);
    if (!program.start())
        return -1;
    TfmMain &w = *program.mainWindow();
    w.resize(1100, 700);
    if (!QTest::qWaitForWindowExposed(&w))
        return -1;
    return qiv::test::makeEntryNode(w, QStringLiteral("客户"), QStringLiteral("customer"));
}

TCustomDBCell *tst_EntryNodeScripts::storeEvents(TfmMain &w, int entry, const QList<QPair<QString, QString>> &events)
{
    TAdvDBItem *item = w.AdvDBListView1->FindItem(entry);
    auto *cell = item ? qobject_cast<TCustomDBCell *>(item->Cell()) : nullptr;
    if (!cell)
        return nullptr;
    for (const auto &[name, text] : events)
        setEvent(*cell, name, text);
    w.AdvDBListView1->SaveItemCell(item);
    return cell;
}

void tst_EntryNodeScripts::scriptErrorAtCloseIsToldOnceAndTheProgramGoesOn_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("post");
    QTest::newRow("before the form closes") << QStringLiteral("OnBeforeFormClose") << false;
    QTest::newRow("after a post") << QStringLiteral("MainTable.AfterPost") << true;
}

// The node's form shows what scripts read of the main window's Tag (the node's id, on every road),
// and a script error waiting when the form closes is told once in its box: the form closes, the
// program goes on, and the node opens again.
void tst_EntryNodeScripts::scriptErrorAtCloseIsToldOnceAndTheProgramGoesOn()
{
    QFETCH(QString, event);
    QFETCH(bool, post);
    Startup program(exe());
    const int entry = startWithEntryNode(program);
    QVERIFY(entry > 0);
    TfmMain &w = *program.mainWindow();
    TCustomDBCell *cell = storeEvents(w, entry, {{QStringLiteral("OnFormShow"), kReadMainFormTag},
                                                 {event, QStringLiteral("begin SetFRaise('请先保存再关闭'); end.")}});
    QVERIFY(cell);

    for (int run = 1; run <= 2; ++run) {
        ScriptedAnswers answers;
        answers.answer(QStringLiteral("script.ShowMessage"), qiv::ui::IDOK);
        answers.answer(QStringLiteral("cell.scriptError"), qiv::ui::IDOK);
        QPointer<TCellDataForm> shown;
        qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
            shown = form;
            if (post)
                postRecord(form, run);
            form->close();
        });
        QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
        QVERIFY(shown.isNull() || !shown->isVisible());
        QTRY_VERIFY(shown.isNull());
        QCOMPARE(answers.askedContexts(),
                 (QStringList{QStringLiteral("script.ShowMessage"), QStringLiteral("cell.scriptError")}));
        const QString id = QString::number(entry);
        QCOMPARE(answers.asked().at(0).text, id + QLatin1Char(',') + id + QLatin1Char(',') + id);
        QCOMPARE(answers.asked().at(1).text, QStringLiteral("请先保存再关闭"));
        QVERIFY(!appRuntime().PendingScriptError);
        QVERIFY(!cell->DATASET()->Active());
    }
    if (post) {
        {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(m_dir->filePath(QStringLiteral("aq.db")));
        QVERIFY(db.open());
        QSqlQuery q(QStringLiteral("SELECT count(*) FROM customer"), db);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }
    w.close();
}

// A script that frees every component of its form (through any control's Owner) leaves a form that
// still closes, and the program goes on: the node opens again, and again frees them.
void tst_EntryNodeScripts::formWhoseComponentsAScriptFreedClosesAndOpensAgain()
{
    Startup program(exe());
    const int entry = startWithEntryNode(program);
    QVERIFY(entry > 0);
    TfmMain &w = *program.mainWindow();
    QVERIFY(storeEvents(w, entry, {{QStringLiteral("OnFormShow"), QStringLiteral("begin btnFind.Owner.DestroyComponents; end.")}}));
    for (int run = 1; run <= 2; ++run) {
        ScriptedAnswers answers;
        QPointer<TCellDataForm> shown;
        qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
            shown = form;
            // The form's own parts, which its code uses, stayed.
            QVERIFY(form->findChild<QWidget *>(QStringLiteral("btnFind")));
            // The designed controls went: the form's fields have no editors left.
            QVERIFY(!form->findChild<TDBEdit *>());
            // What the form's own buttons and keys do after the script still ends in words, if at all.
            QTest::keyClick(form, Qt::Key_Down);
            QTest::keyClick(form, Qt::Key_F5);
            form->resize(form->width() + 20, form->height() + 20);
            QCoreApplication::processEvents();
            form->close();
        });
        QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
        QTRY_VERIFY(shown.isNull());
    }
    w.close();
}

void tst_EntryNodeScripts::storedHandlersThatFreeRecurseOrLoopLeaveTheProgramRunning_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("error"); // what the script error box says; empty: none shows
    // An edit made on the node's form whose OnChange does what the row names.
    const QString edit = QStringLiteral("var E: TEdit;\n"
                                        "procedure Changed(Sender: TObject); begin %1 end;\n"
                                        "begin\n"
                                        "  E := TEdit.Create(btnFind.Owner); E.Parent := TWinControl(btnFind.Owner);\n"
                                        "  E.OnChange := @Changed; E.Text := 'a';\n"
                                        "end.");
    const QString nested = QStringLiteral("事件嵌套超过");
    const QString loop = QStringLiteral("控件不能以自身或其子控件为父控件");
    QTest::newRow("OnFormShow: an edit sets its own Text in its OnChange")
        << "OnFormShow" << edit.arg(QStringLiteral("E.Text := E.Text + 'a';")) << false << nested;
    QTest::newRow("MainTable.AfterPost: an edit sets its own Text in its OnChange")
        << "MainTable.AfterPost" << edit.arg(QStringLiteral("E.Text := E.Text + 'a';")) << true << nested;
    QTest::newRow("OnFormShow: an edit frees itself in its OnChange")
        << "OnFormShow" << edit.arg(QStringLiteral("E.Free;")) << false << QString();
    QTest::newRow("MainTable.AfterPost: an edit frees itself in its OnChange")
        << "MainTable.AfterPost" << edit.arg(QStringLiteral("E.Free;")) << true << QString();
    QTest::newRow("OnFormShow: a string list's OnChange adds to it")
        << "OnFormShow"
        << "var L: TStringList;\nprocedure Changed(Sender: TObject); begin L.Add('b'); end;\n"
           "begin L := TStringList.Create; L.OnChange := @Changed; L.Add('a'); end."
        << false << nested;
    QTest::newRow("OnFormShow: the form put into its own panel")
        << "OnFormShow" << "begin TWinControl(btnFind.Owner).Parent := btnFind.Parent; end." << false << loop;
    QTest::newRow("MainTable.AfterPost: a panel made its own parent")
        << "MainTable.AfterPost"
        << "var P: TPanel;\nbegin P := TPanel.Create(btnFind.Owner); P.Parent := TWinControl(btnFind.Owner); P.Parent := P; end."
        << true << loop;
    QTest::newRow("OnFormShow: a modal form frees itself from its timer")
        << "OnFormShow"
        << "var G: TForm; T: TTimer;\n"
           "procedure Tick(Sender: TObject); begin T.Enabled := False; G.Free; end;\n"
           "begin\n"
           "  G := TForm.Create(nil); T := TTimer.Create(G); T.Interval := 50; T.OnTimer := @Tick; T.Enabled := True;\n"
           "  if G.ShowModal <> mrCancel then raise Exception.Create('not cancelled');\n"
           "end."
        << false << QString();
    // The dataset's own fields go only with it: the node still posts its record.
    QTest::newRow("OnFormShow: the dataset's DestroyComponents")
        << "OnFormShow" << "begin MainTable.DestroyComponents; end." << true << QString();
    QTest::newRow("MainTable.AfterScroll: the grid's and the dataset's DestroyComponents")
        << "MainTable.AfterScroll" << "begin BrowseGrid.DestroyComponents; MainTable.DestroyComponents; end." << true
        << QString();
    QTest::newRow("OnFormShow: a modal form closed in its OnShow")
        << "OnFormShow"
        << "var G: TForm;\n"
           "procedure Shown(Sender: TObject); begin G.Close; end;\n"
           "begin G := TForm.Create(nil); G.OnShow := @Shown; G.ShowModal; G.Free; end."
        << false << QString();
}

// Stored as a node's events, what runs the program out of stack or into a loop ends in the script
// error box: the form closes, the program goes on and the node opens and posts again.
void tst_EntryNodeScripts::storedHandlersThatFreeRecurseOrLoopLeaveTheProgramRunning()
{
    QFETCH(QString, event);
    QFETCH(QString, script);
    QFETCH(bool, post);
    QFETCH(QString, error);
    Startup program(exe());
    const int entry = startWithEntryNode(program);
    QVERIFY(entry > 0);
    TfmMain &w = *program.mainWindow();
    QVERIFY(storeEvents(w, entry, {{event, script}}));
    for (int run = 1; run <= 2; ++run) {
        ScriptedAnswers answers;
        answers.answer(QStringLiteral("cell.runError"), qiv::ui::IDOK);
        QPointer<TCellDataForm> shown;
        qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
            shown = form;
            if (post)
                postRecord(form, run);
            QCoreApplication::processEvents();
            form->close();
        });
        QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
        QTRY_VERIFY(shown.isNull());
        if (error.isEmpty()) {
            QCOMPARE(answers.askedContexts(), QStringList());
        } else {
            QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("cell.runError")});
            QVERIFY2(answers.asked().at(0).text.contains(error), qPrintable(answers.asked().at(0).text));
        }
    }
    w.close();
}

void tst_EntryNodeScripts::formHiddenWhileItShowsLeavesTheProgramAnswering_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("script");
    QTest::newRow("OnFormShow: the form closes itself") << "OnFormShow" << "begin Self.Close; ShowMessage('关'); end.";
    QTest::newRow("OnFormShow: a message, then the form closes itself")
        << "OnFormShow" << "begin ShowMessage('关'); Self.Close; end.";
    QTest::newRow("OnFormShow: the form hides itself") << "OnFormShow" << "begin Self.Hide; ShowMessage('藏'); end.";
    QTest::newRow("OnBeforeFormShow: the form closes itself")
        << "OnBeforeFormShow" << "begin Self.Close; ShowMessage('关'); end.";
}

// A node's form that its own show event closes or hides goes off the screen once it has shown, and
// the main window answers the mouse again (double-clicks through its window, as the user's reach
// it): the node opens again and its event runs again.
void tst_EntryNodeScripts::formHiddenWhileItShowsLeavesTheProgramAnswering()
{
    QFETCH(QString, event);
    QFETCH(QString, script);
    Startup program(exe());
    const int entry = startWithEntryNode(program);
    QVERIFY(entry > 0);
    TfmMain &w = *program.mainWindow();
    QVERIFY(storeEvents(w, entry, {{event, script}}));
    const auto formShown = [] {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](QWidget *t) { return qobject_cast<TCellDataForm *>(t) && t->isVisible(); });
    };
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("script.ShowMessage"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("script.ShowMessage"), qiv::ui::IDOK);
    for (int run = 1; run <= 2; ++run) {
        const QPoint item = shownListView(w)->viewport()->mapTo(&w, itemCentre(w, entry));
        QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, item);
        QTRY_COMPARE(answers.askedContexts().size(), run);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY(!formShown());
    }
    w.close();
}

void tst_EntryNodeScripts::designedButtonWhoseClickFreesRecursesOrLoopsLeavesTheProgramRunning_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("goes"); // the button is gone after the click
    QTest::addColumn<QString>("error"); // what the script error box says; empty: none shows
    QTest::newRow("frees itself") << "begin Button1.Free; end." << true << QString();
    // The stored event does not run again inside itself; a handler the script gives the button does.
    QTest::newRow("clicks itself") << "begin Button1.Click; end." << false << QString();
    QTest::newRow("clicks itself from the handler it gives the button")
        << "procedure Clicked(Sender: TObject); begin Button1.Click; end;\n"
           "begin Button1.OnClick := @Clicked; Button1.Click; end."
        << false << QStringLiteral("事件嵌套超过");
    QTest::newRow("made its own parent")
        << "begin Button1.Parent := Button1; end." << false << QStringLiteral("控件不能以自身或其子控件为父控件");
    QTest::newRow("the form put into the button")
        << "begin TWinControl(btnFind.Owner).Parent := Button1; end." << false
        << QStringLiteral("控件不能以自身或其子控件为父控件");
    QTest::newRow("frees a part of the form through a cast")
        << "begin TForm(btnFind).Free; end." << false << QStringLiteral("脚本不能释放它");
    QTest::newRow("releases a part of the form through a cast")
        << "begin TForm(btnFind).Release; end." << false << QStringLiteral("脚本不能释放它");
    QTest::newRow("releases the form")
        << "begin TForm(btnFind.Owner).Release; end." << false << QStringLiteral("脚本不能释放它");
}

// A button laid out on the node's form, its OnClick linked and stored with the node: a click whose
// script frees the button, clicks it again or loops a parent ends, where the script did wrong, in
// the script error box; the form closes and opens again with the button, and the program goes on.
void tst_EntryNodeScripts::designedButtonWhoseClickFreesRecursesOrLoopsLeavesTheProgramRunning()
{
    QFETCH(QString, script);
    QFETCH(bool, goes);
    QFETCH(QString, error);
    Startup program(exe());
    const int entry = startWithEntryNode(program);
    QVERIFY(entry > 0);
    TfmMain &w = *program.mainWindow();
    // The layout as design mode leaves it: a button on the stage whose click is linked to the form.
    QByteArray layout;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *button = new TButton(form->DsnStage1);
        button->setObjectName(QStringLiteral("Button1"));
        button->setText(QStringLiteral("按钮"));
        button->setGeometry(300, 200, 97, 33);
        QVERIFY(form->routeControlEvent(button, QStringLiteral("OnClick"), QStringLiteral("AOnClick")));
        QBuffer buffer(&layout);
        buffer.open(QIODevice::WriteOnly);
        form->DsnStage1->SaveToStream(buffer);
        form->close();
    });
    QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
    QVERIFY(layout.contains("AOnClick"));
    auto *table = qobject_cast<TTableCell *>(w.AdvDBListView1->FindItem(entry)->Cell());
    QVERIFY(table);
    table->SetDESIGNSTREAM(layout);
    QVERIFY(storeEvents(w, entry, {{QStringLiteral("Button1.OnClick"), script}}));
    for (int run = 1; run <= 2; ++run) {
        ScriptedAnswers answers;
        answers.answer(QStringLiteral("cell.runError"), qiv::ui::IDOK);
        QPointer<TCellDataForm> shown;
        bool clicked = false;
        qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
            shown = form;
            QPointer<TButton> button = form->DsnStage1->findChild<TButton *>(QStringLiteral("Button1"));
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            if (goes)
                QTRY_VERIFY(button.isNull());
            else
                QVERIFY(button && button->isVisible());
            QVERIFY(form->isVisible());
            clicked = true;
            form->close();
        });
        QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
        QTRY_VERIFY(shown.isNull());
        QVERIFY(clicked);
        if (error.isEmpty()) {
            QCOMPARE(answers.askedContexts(), QStringList());
        } else {
            QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("cell.runError")});
            QVERIFY2(answers.asked().at(0).text.contains(error), qPrintable(answers.asked().at(0).text));
        }
    }
    w.close();
}

// A button placed in design mode whose click frees it, clicked after "结束" in the same session:
// the form's closing stores the layout as design mode left it, and the button is there again.
void tst_EntryNodeScripts::buttonAScriptFreesAfterDesignModeStaysInTheStoredLayout()
{
    Startup program(exe());
    const int entry = startWithEntryNode(program);
    QVERIFY(entry > 0);
    TfmMain &w = *program.mainWindow();
    QVERIFY(storeEvents(w, entry, {{QStringLiteral("Button1.OnClick"), QStringLiteral("begin Button1.Free; end.")}}));
    for (int run = 1; run <= 3; ++run) {
        ScriptedAnswers answers;
        QPointer<TCellDataForm> shown;
        bool clicked = false;
        qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
            shown = form;
            if (run == 1) {
                QToolButton *design = form->captionButton(TNodeForm::DesignButton);
                QTest::mouseClick(design, Qt::LeftButton);
                QVERIFY(form->designMode());
                auto *made = new TButton(form->DsnStage1);
                made->setObjectName(QStringLiteral("Button1"));
                made->setGeometry(300, 200, 97, 33);
                made->show();
                QVERIFY(form->routeControlEvent(made, QStringLiteral("OnClick"), QStringLiteral("AOnClick")));
                QTest::mouseClick(design, Qt::LeftButton);
                QVERIFY(!form->designMode());
            }
            QPointer<TButton> button = form->DsnStage1->findChild<TButton *>(QStringLiteral("Button1"));
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(button.isNull());
            clicked = true;
            form->close();
        });
        QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
        QTRY_VERIFY(shown.isNull());
        QVERIFY2(clicked, qPrintable(QString::number(run)));
        QCOMPARE(answers.askedContexts(), QStringList());
    }
    w.close();
}

QByteArray tst_EntryNodeScripts::designedGridLayout(TfmMain &w, int entry)
{
    QByteArray layout;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *grid = new TDBGridEh(form->DsnStage1);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        grid->setGeometry(10, 60, 400, 200);
        grid->SetDataSource(form->DataSource1);
        QBuffer buffer(&layout);
        buffer.open(QIODevice::WriteOnly);
        form->DsnStage1->SaveToStream(buffer);
        form->close();
    });
    QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
    return layout;
}

void tst_EntryNodeScripts::dataSetEventOfTheOpeningSeesTheDesignedControls_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("context"); // the box each run of the event brings
    QTest::addColumn<QString>("text");    // what it says, among its words
    QTest::addColumn<int>("afterNext");   // the boxes once the navigator moved to the next record
    const QString names = QStringLiteral("begin ShowMessage(DBGridEh1.Name + ' ' + MainTable.FieldByName('name').AsString); end.");
    QTest::newRow("MainTable.AfterScroll names the designed grid")
        << "MainTable.AfterScroll" << names << "script.ShowMessage" << "DBGridEh1 甲" << 2;
    QTest::newRow("MainTable.AfterOpen names the designed grid")
        << "MainTable.AfterOpen" << names << "script.ShowMessage" << "DBGridEh1 甲" << 1;
    // A name the form has nowhere is still the compiler's error, in the program's words.
    QTest::newRow("MainTable.AfterScroll names a grid the form does not have")
        << "MainTable.AfterScroll" << "begin ShowMessage(DBGridEh2.Name); end." << "cell.compileError"
        << "Unknown identifier 'DBGridEh2'" << 2;
}

// A dataset event raised while the node's form is still being made (the opening's AfterOpen and
// AfterScroll) runs once the form's designed controls are there, so a stored script that names one
// of them compiles and runs when the node opens, and again as the records move; after the program
// starts again it still does.
void tst_EntryNodeScripts::dataSetEventOfTheOpeningSeesTheDesignedControls()
{
    QFETCH(QString, event);
    QFETCH(QString, script);
    QFETCH(QString, context);
    QFETCH(QString, text);
    QFETCH(int, afterNext);
    qiv::test::prepareTable(*m_dir, QStringLiteral("INSERT INTO customer VALUES (1, '甲'), (2, '乙')"));
    int entry = -1;
    {
        Startup program(exe());
        entry = startWithEntryNode(program);
        QVERIFY(entry > 0);
        TfmMain &w = *program.mainWindow();
        const QByteArray layout = designedGridLayout(w, entry);
        QVERIFY(layout.contains("DBGridEh1"));
        auto *table = qobject_cast<TTableCell *>(w.AdvDBListView1->FindItem(entry)->Cell());
        QVERIFY(table);
        table->SetDESIGNSTREAM(layout);
        QVERIFY(storeEvents(w, entry, {{event, script}}));
        w.close();
    }
    qiv::test::endProgramState();

    logInAsAdministrator(false);
    Startup program(exe());
    QVERIFY(program.start());
    TfmMain &w = *program.mainWindow();
    w.resize(1100, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ScriptedAnswers answers;
    for (int i = 0; i < 3; ++i)
        answers.answer(context, qiv::ui::IDOK);
    QPointer<TCellDataForm> shown;
    QStringList atShow;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        shown = form;
        atShow = answers.askedContexts();
        QVERIFY(form->DsnStage1->findChild<TDBGridEh *>(QStringLiteral("DBGridEh1")));
        QTest::mouseClick(form->DBNavigator1->button(TSeSkinNavigator::nbNext), Qt::LeftButton);
        form->close();
    });
    QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
    QTRY_VERIFY(shown.isNull());
    QCOMPARE(atShow, QStringList{context});
    QVERIFY2(answers.asked().at(0).text.contains(text), qPrintable(answers.asked().at(0).text));
    QCOMPARE(answers.askedContexts(), QStringList(afterNext, context));
    if (afterNext > 1 && context == QLatin1String("script.ShowMessage"))
        QCOMPARE(answers.asked().at(1).text, QStringLiteral("DBGridEh1 乙"));
    w.close();
}

QTEST_MAIN(tst_EntryNodeScripts)
#include "tst_EntryNodeScripts.moc"

#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/db/TDBLookupControl.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/vcl/TForm.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <memory>

// What a script meets when its handlers fail and when it passes what it should not: the error of
// a dataset's or a control's handler reaches the caller's except block; a form's close handlers
// decide whether the form goes, an error keeping it; a freed object or one of another class as an
// argument, a name taken twice in one owner and a file that will not open are errors in words.
class tst_HandlerErrors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void handlerErrorReachesTheCallersExcept_data();
    void handlerErrorReachesTheCallersExcept();
    void handlerFailingInsideQtsWorkEndsThere_data();
    void handlerFailingInsideQtsWorkEndsThere();
    void handlerFailingInAnEventFunctionEndsThere_data();
    void handlerFailingInAnEventFunctionEndsThere();
    void handlerFailingWhileTheScriptWaitsIsToldAtOnce();
    void closeHandlersDecideWhetherTheFormGoes_data();
    void closeHandlersDecideWhetherTheFormGoes();
    void scriptCloseIsRefusedByAFailingHandler();
    void closeBoxEndsModalFormsNestedToTheBound_data();
    void closeBoxEndsModalFormsNestedToTheBound();
    void insertComponentRefusesATakenName();
    void freedOrForeignArgumentIsAnError_data();
    void freedOrForeignArgumentIsAnError();
    void onDestroyOfTheLastReferenceFailsWhereItIsLetGo_data();
    void onDestroyOfTheLastReferenceFailsWhereItIsLetGo();
    void editKeepsLongTextAndMemoShowsALongLine();
    void givenScrollRangeIsKept();
    void fileStreamNamesTheFileAndWhy();
};

void tst_HandlerErrors::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_HandlerErrors::handlerErrorReachesTheCallersExcept_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("records"); // once the error was handled and the dataset cancelled
    // A record whose BeforePost failed is not written; one whose AfterPost failed was.
    QTest::newRow("BeforePost") << "D.BeforePost" << "D.Append; D.FieldByName('n').AsInteger := 3; D.Post;" << 2;
    QTest::newRow("AfterPost") << "D.AfterPost" << "D.Append; D.FieldByName('n').AsInteger := 3; D.Post;" << 3;
    QTest::newRow("OnNewRecord") << "D.OnNewRecord" << "D.Append;" << 2;
    QTest::newRow("BeforeInsert") << "D.BeforeInsert" << "D.Append;" << 2;
    QTest::newRow("AfterScroll") << "D.AfterScroll" << "D.Next;" << 2;
    QTest::newRow("BeforeEdit") << "D.BeforeEdit" << "D.Edit;" << 2;
    QTest::newRow("BeforeDelete") << "D.BeforeDelete" << "D.Delete;" << 2;
    QTest::newRow("AfterDelete") << "D.AfterDelete" << "D.Delete;" << 1;
    QTest::newRow("BeforeCancel") << "D.BeforeCancel" << "D.Edit; D.Cancel;" << 2;
    QTest::newRow("a control's OnChange") << "E.OnChange" << "E.Text := '改';" << 2;
}

// The error is the handler's own, met in the except block around what fired it; the script goes
// on after it, as it does after a control's handler, and the dataset is left usable.
void tst_HandlerErrors::handlerErrorReachesTheCallersExcept()
{
    QFETCH(QString, handler);
    QFETCH(QString, action);
    QFETCH(int, records);
    const QString failing = handler.startsWith(QLatin1Char('E')) ? QStringLiteral("FailSender") : QStringLiteral("Fail");
    const ScriptOutcome r = runScript(QStringLiteral(
        "var D: TClientDataSet; E: TEdit;\n"
        "procedure Fail(DataSet: TDataSet);\n"
        "begin\n"
        "  raise Exception.Create('处理程序出错');\n"
        "end;\n"
        "procedure FailSender(Sender: TObject);\n"
        "begin\n"
        "  raise Exception.Create('处理程序出错');\n"
        "end;\n"
        "begin\n"
        "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
        "  D.AppendRecord([1]); D.AppendRecord([2]); D.First;\n"
        "  E := TEdit.Create(nil);\n"
        "  %1 := %3;\n"
        "  try\n"
        "    %2\n"
        "    WriteLn('没有出错');\n"
        "  except\n"
        "    on X: Exception do WriteLn(X.Message);\n"
        "  end;\n"
        "  WriteLn('之后');\n"
        "  %1 := nil; D.Cancel;\n"
        "  WriteLn(D.RecordCount);\n"
        "  E.Free; D.Free;\n"
        "end.")
                                          .arg(handler, action, failing));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("处理程序出错\n之后\n%1\n").arg(records));
}

void tst_HandlerErrors::handlerFailingInsideQtsWorkEndsThere_data()
{
    QTest::addColumn<QString>("assign");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<int>>("keys"); // with their modifiers
    QTest::addColumn<QString>("current"); // the item current once the keys have all been taken
    const QList<int> downTwice{Qt::Key_Down, Qt::Key_Down};
    // The tree expands the node, then moves into it; collapses it, then moves past it.
    QTest::newRow("tree's node expanded") << "T.OnExpanded := @FailedNode;" << "T" << QList<int>{Qt::Key_Right, Qt::Key_Down}
                                          << "甲一";
    QTest::newRow("tree's node collapsed") << "N.Expanded := True; T.OnCollapsed := @FailedNode;" << "T"
                                           << QList<int>{Qt::Key_Left, Qt::Key_Down} << "乙";
    QTest::newRow("tree's current node moved") << "T.OnChange := @FailedNode;" << "T" << downTwice << "丙";
    QTest::newRow("combo box's item chosen") << "C.OnChange := @Failed;" << "C" << downTwice << "丙";
    // A page change its OnChanging could not answer is refused; one whose OnChange fails was made.
    const QList<int> nextTwice{int(Qt::Key_Tab | Qt::ControlModifier), int(Qt::Key_Tab | Qt::ControlModifier)};
    QTest::newRow("skin tab's page asked for") << "S.OnChanging := @FailedAsk;" << "S" << nextTwice << "甲";
    QTest::newRow("skin tab's page changed") << "S.OnChange := @Failed;" << "S" << nextTwice << "丙";
}

// A handler that Qt's item view, combo box or tab bar calls in the middle of its own work (a node
// expanded by a key, the current item moved) and that raises ends in its handler: the error is the
// script's, told as any handler's, and the control takes the user's next key as if nothing failed.
void tst_HandlerErrors::handlerFailingInsideQtsWorkEndsThere()
{
    QFETCH(QString, assign);
    QFETCH(QString, control);
    QFETCH(QList<int>, keys);
    QFETCH(QString, current);
    LiveScript script;
    const ScriptOutcome r = script.run(
        QStringLiteral("var F: TForm; T: TTreeView; C: TComboBox; N: TTreeNode; S: TKsCustomTabControl;\n"
                       "procedure Failed(Sender: TObject);\n"
                       "begin\n"
                       "  WriteLn('ran');\n"
                       "  raise Exception.Create('处理程序出错');\n"
                       "end;\n"
                       "procedure FailedNode(Sender: TObject; Node: TTreeNode); begin Failed(Sender); end;\n"
                       "procedure FailedAsk(Sender: TObject; var Allow: Boolean); begin Failed(Sender); end;\n"
                       "begin\n"
                       "  F := TForm.CreateNew(nil, 0); F.SetBounds(10, 10, 300, 240);\n"
                       "  T := TTreeView.Create(F); T.Parent := F; T.Name := 'T'; T.SetBounds(5, 5, 200, 150);\n"
                       "  N := T.Items.Add(nil, '甲'); T.Items.AddChild(N, '甲一'); T.Items.Add(nil, '乙');\n"
                       "  T.Items.Add(nil, '丙'); T.Selected := N;\n"
                       "  C := TComboBox.Create(F); C.Parent := F; C.Name := 'C'; C.SetBounds(5, 170, 150, 22);\n"
                       "  C.Items.Add('甲'); C.Items.Add('乙'); C.Items.Add('丙'); C.ItemIndex := 0;\n"
                       "  S := TKsCustomTabControl.Create(F); S.Parent := F; S.Name := 'S'; S.SetBounds(210, 5, 85, 150);\n"
                       "  TKsCustomTabSheet.Create(F).Parent := S; TKsCustomTabSheet.Create(F).Parent := S;\n"
                       "  TKsCustomTabSheet.Create(F).Parent := S; S.Tabs.Text := '甲'#13#10'乙'#13#10'丙';\n"
                       "  %1\n"
                       "  F.Show;\n"
                       "end.")
            .arg(assign),
        {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QWidget *form = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->findChild<QWidget *>(control))
            form = w;
    QVERIFY(form);
    const std::unique_ptr<QWidget> owned(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto *on = form->findChild<QWidget *>(control);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    on->setFocus();
    QTRY_VERIFY(on->hasFocus());
    // The script has ended: the user is told of each failure in the error box.
    qiv::ui::ScriptedAnswers answers;
    for (int i = 0; i < 4; ++i)
        answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    for (const int key : keys)
        QTest::keyClick(on, Qt::Key(key & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    QVERIFY2(script.output().startsWith(QStringLiteral("ran\n")), qPrintable(script.output()));
    QVERIFY2(script.lastError().contains(QStringLiteral("处理程序出错")), qPrintable(script.lastError()));
    // One box for each failure.
    QCOMPARE(answers.asked().size(), script.output().count(QStringLiteral("ran\n")));
    for (const qiv::ui::Question &told : answers.asked()) {
        QCOMPARE(told.context, QStringLiteral("exception"));
        QVERIFY2(told.text.startsWith(QStringLiteral("处理程序出错 在 ")), qPrintable(told.text));
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(on)) {
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem()->text(0), current);
    } else if (auto *tabs = qobject_cast<QTabWidget *>(on)) {
        QCOMPARE(tabs->tabText(tabs->currentIndex()), current);
    } else {
        QCOMPARE(qobject_cast<QComboBox *>(on)->currentText(), current);
    }
}

void tst_HandlerErrors::handlerFailingInAnEventFunctionEndsThere_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("assign");
    QTest::newRow("page control's tab asked, from its tab bar's filter") << "TPageControles"
                                                                       << "C.OnChangingToTab := @FailedTab;";
    QTest::newRow("lookup combo box dropped down, from its mouse press") << "TDBLookupComboBox" << "C.OnDropDown := @Failed;";
}

// Qt's Gui and Widgets unwind no frame of theirs: a handler that an event function or an event
// filter runs and that raises ends there, told as any handler's failure, and what it was asked
// about is not done (the page stays, the list stays closed).
void tst_HandlerErrors::handlerFailingInAnEventFunctionEndsThere()
{
    QFETCH(QString, control);
    QFETCH(QString, assign);
    QWidget form;
    form.resize(300, 200);
    QWidget *on = nullptr;
    QWidget *target = nullptr;
    QPoint at;
    if (control == QLatin1String("TPageControles")) {
        auto *pages = new TPageControles(&form);
        pages->setGeometry(5, 5, 280, 180);
        pages->addSheet(new TTabSheetes);
        pages->addSheet(new TTabSheetes);
        on = pages;
    } else {
        on = new TDBLookupComboBox(&form);
        on->setGeometry(5, 5, 150, 24);
    }
    LiveScript script;
    const ScriptOutcome r = script.run(
        QStringLiteral("procedure Failed(Sender: TObject);\n"
                       "begin\n"
                       "  WriteLn('ran');\n"
                       "  raise Exception.Create('处理程序出错');\n"
                       "end;\n"
                       "procedure FailedTab(Sender: TObject; Tab: Integer; var Allow: Boolean); begin Failed(Sender); end;\n"
                       "begin %1 end.")
            .arg(assign),
        {{"C", control.toLatin1(), on}});
    QVERIFY2(r.ran, qPrintable(r.report));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (auto *pages = qobject_cast<TPageControles *>(on)) {
        target = pages->tabBar();
        at = pages->tabBar()->tabRect(1).center();
    } else {
        target = on;
        at = on->rect().center();
    }
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QCOMPARE(script.output(), QStringLiteral("ran\n"));
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY2(answers.asked().first().text.startsWith(QStringLiteral("处理程序出错 在 ")), qPrintable(answers.asked().first().text));
    if (auto *pages = qobject_cast<TPageControles *>(on))
        QCOMPARE(pages->currentIndex(), 0);
    else
        QVERIFY(!static_cast<TDBLookupComboBox *>(on)->ListVisible());
}

// A handler that fails while the script waits in ShowModal (a timer's) is told when it fails; the
// script's wait goes on and ShowModal returns what closed the form, not the handler's old error.
void tst_HandlerErrors::handlerFailingWhileTheScriptWaitsIsToldAtOnce()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TForm; T1, T2: TTimer;\n"
        "procedure Fail(Sender: TObject);\n"
        "begin\n"
        "  T1.Enabled := False; T2.Enabled := True;\n"
        "  WriteLn('failed');\n"
        "  raise Exception.Create('处理程序出错');\n"
        "end;\n"
        "procedure Finish(Sender: TObject); begin T2.Enabled := False; F.ModalResult := mrOk; end;\n"
        "begin\n"
        "  F := TForm.CreateNew(nil, 0);\n"
        "  T1 := TTimer.Create(F); T1.Interval := 1; T1.OnTimer := @Fail;\n"
        "  T2 := TTimer.Create(F); T2.Interval := 1; T2.OnTimer := @Finish; T2.Enabled := False;\n"
        "  T1.Enabled := True;\n"
        "  try WriteLn(F.ShowModal = mrOk); except WriteLn('raised: ', ExceptionParam); end;\n"
        "  F.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("failed\nTRUE\n"));
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY2(answers.asked().first().text.startsWith(QStringLiteral("处理程序出错 在 ")), qPrintable(answers.asked().first().text));
}

void tst_HandlerErrors::closeHandlersDecideWhetherTheFormGoes_data()
{
    QTest::addColumn<QString>("closeQuery");
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("alive");
    QTest::newRow("nothing said: hidden") << "" << "" << false << true;
    QTest::newRow("CanClose stays True") << "CanClose := True;" << "" << false << true;
    QTest::newRow("CanClose := False") << "CanClose := False;" << "" << true << true;
    QTest::newRow("OnCloseQuery fails") << "raise Exception.Create('查询出错');" << "" << true << true;
    QTest::newRow("caHide") << "" << "Action := caHide;" << false << true;
    QTest::newRow("caNone") << "" << "Action := caNone;" << true << true;
    QTest::newRow("OnClose fails") << "" << "raise Exception.Create('关闭出错');" << true << true;
    QTest::newRow("caMinimize") << "" << "Action := caMinimize;" << true << true;
    QTest::newRow("caFree") << "" << "Action := caFree;" << false << false;
    QTest::newRow("refused before OnClose") << "CanClose := False;" << "Action := caFree;" << true << true;
}

// The form is closed as its window's close button closes it; the handlers the script gave decide.
void tst_HandlerErrors::closeHandlersDecideWhetherTheFormGoes()
{
    QFETCH(QString, closeQuery);
    QFETCH(QString, close);
    QFETCH(bool, open);
    QFETCH(bool, alive);
    QPointer<TForm> form = new TForm;
    form->setObjectName(QStringLiteral("Form1"));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    LiveScript script;
    QString source = QStringLiteral("procedure Asked(Sender: TObject; var CanClose: Boolean);\nbegin\n  %1\nend;\n"
                                    "procedure Closed(Sender: TObject; var Action: TCloseAction);\nbegin\n  %2\nend;\n"
                                    "begin\n")
                         .arg(closeQuery, close);
    if (!closeQuery.isEmpty())
        source += QStringLiteral("  F.OnCloseQuery := Asked;\n");
    if (!close.isEmpty())
        source += QStringLiteral("  F.OnClose := Closed;\n");
    source += QStringLiteral("end.");
    const ScriptOutcome r = script.run(source, {{"F", "TForm", form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The script has ended: a handler's failure is told to the user in the error box.
    qiv::ui::ScriptedAnswers answers;
    const bool fails = (closeQuery + close).contains(QStringLiteral("raise"));
    if (fails)
        answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    form->close();
    // A freed form goes from the event loop, once the close has returned.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(answers.askedContexts(), fails ? QStringList{QStringLiteral("exception")} : QStringList());
    QCOMPARE(!form.isNull(), alive);
    if (form) {
        QCOMPARE(form->isVisible(), open);
        delete form.data();
    }
}

// A script's own Close meets the handler's error in its except block, and the form stays.
void tst_HandlerErrors::scriptCloseIsRefusedByAFailingHandler()
{
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TForm;\n"
        "procedure Asked(Sender: TObject; var CanClose: Boolean);\n"
        "begin\n"
        "  raise Exception.Create('不能关闭');\n"
        "end;\n"
        "begin\n"
        "  F := TForm.CreateNew(nil, 0); F.OnCloseQuery := Asked;\n"
        "  F.Show;\n"
        "  try F.Close; except on X: Exception do WriteLn(X.Message); end;\n"
        "  WriteLn(F.Visible);\n"
        "  F.OnCloseQuery := nil; F.Close; WriteLn(F.Visible);\n"
        "  F.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("不能关闭\nTRUE\nFALSE\n"));
}

void tst_HandlerErrors::closeBoxEndsModalFormsNestedToTheBound_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("allow");
    QTest::newRow("OnClose") << "OnClose" << "var Action: TCloseAction" << "Action := caHide;";
    QTest::newRow("OnCloseQuery") << "OnCloseQuery" << "var CanClose: Boolean" << "CanClose := True;";
}

// Each close of a modal form shows the next one modally from its close handler, until the
// handlers nest as deep as they may: there the ShowModal is refused in words, as no handler could
// run in its loop, the user's close box closes the forms shown, and every loop then ends.
void tst_HandlerErrors::closeBoxEndsModalFormsNestedToTheBound()
{
    QFETCH(QString, event);
    QFETCH(QString, params);
    QFETCH(QString, allow);
    // The user presses the close box of the modal form that is up; one who has pressed for
    // twenty seconds in vain puts every form away, and the test fails.
    bool stuck = false;
    QElapsedTimer clock;
    clock.start();
    QTimer user;
    user.setInterval(2);
    connect(&user, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Pressed from the event loop: a close whose handler shows the next form runs that form's
        // loop, and a timer does not fire again inside its own tick.
        if (clock.elapsed() < 20000) {
            QMetaObject::invokeMethod(modal, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        stuck = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
    });
    user.start();
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TForm; N: Integer;\n"
        "procedure Next(Sender: TObject; %2);\n"
        "var G: TForm;\n"
        "begin\n"
        "  N := N + 1;\n"
        "  G := TForm.CreateNew(nil, 0); G.%1 := @Next;\n"
        "  try G.ShowModal; except WriteLn(ExceptionParam); end;\n"
        "  G.Free;\n"
        "  %3\n"
        "end;\n"
        "begin\n"
        "  F := TForm.CreateNew(nil, 0); F.%1 := @Next;\n"
        "  F.ShowModal;\n"
        "  WriteLn(N);\n"
        "  F.Free;\n"
        "end.")
                                          .arg(event, params, allow));
    QVERIFY(!stuck);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TForm.ShowModal 被拒绝：事件嵌套已达 64 层，模态窗口中的事件处理程序都不能再运行，窗口将无法关闭\n64\n"));
}

void tst_HandlerErrors::insertComponentRefusesATakenName()
{
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F, G: TForm; A, B, C: TButton;\n"
        "begin\n"
        "  F := TForm.CreateNew(nil, 0); G := TForm.CreateNew(nil, 0);\n"
        "  A := TButton.Create(F); A.Name := 'btnOK';\n"
        "  B := TButton.Create(G); B.Name := 'BTNOK';\n"
        "  C := TButton.Create(G); C.Name := 'btnCancel';\n"
        "  try F.InsertComponent(B); except on X: Exception do WriteLn(X.Message); end;\n"
        "  WriteLn(F.ComponentCount, ' ', G.ComponentCount, ' ', B.Owner = G);\n"
        "  F.InsertComponent(C);\n"
        "  WriteLn(F.ComponentCount, ' ', G.ComponentCount, ' ', C.Owner = F);\n"
        "  try C.Name := 'btnOk'; except on X: Exception do WriteLn(X.Message); end;\n"
        "  F.Free; G.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("名为“BTNOK”的组件已经存在：同一所有者中的组件名称不能重复\n"
                                      "1 2 TRUE\n"
                                      "2 1 TRUE\n"
                                      "名为“btnOk”的组件已经存在：同一所有者中的组件名称不能重复\n"));
}

void tst_HandlerErrors::freedOrForeignArgumentIsAnError_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");
    QTest::newRow("freed stream to CopyFrom") << "S.CopyFrom(Gone, 0)" << "参数“SOURCE”的对象已经释放";
    QTest::newRow("nil stream to CopyFrom") << "S.CopyFrom(nil, 4)" << "Stream is nil";
    QTest::newRow("nil stream to CopyFrom the whole") << "S.CopyFrom(nil, 0)" << "Stream is nil";
    QTest::newRow("freed stream to LoadFromStream") << "M.LoadFromStream(Gone)" << "参数“STREAM”的对象已经释放";
    QTest::newRow("freed list to Assign") << "L.Assign(GoneList)" << "参数“Source”的对象已经释放";
    QTest::newRow("freed component to InsertComponent") << "F.InsertComponent(GoneButton)"
                                                        << "参数“AComponent”的对象已经释放";
    QTest::newRow("freed form as Parent") << "B.Parent := GoneForm" << "参数“PARENT”的对象已经释放";
    QTest::newRow("a string list as Parent") << "B.Parent := TWinControl(L)"
                                             << "参数“PARENT”应为 TWinControl，却是 TSTRINGLIST";
    QTest::newRow("a string list as a stream") << "M.LoadFromStream(TStream(L))"
                                               << "参数“STREAM”应为 TSTREAM，却是 TSTRINGLIST";
    QTest::newRow("a string list as a component") << "F.InsertComponent(TComponent(L))"
                                                  << "参数“AComponent”应为 TComponent，却是 TSTRINGLIST";
}

// Nothing is taken as nil without a word: the script hears which argument was wrong, and nothing
// was done with it.
void tst_HandlerErrors::freedOrForeignArgumentIsAnError()
{
    QFETCH(QString, call);
    QFETCH(QString, message);
    const ScriptOutcome r = runScript(QStringLiteral(
        "var S, M, Gone: TMemoryStream; L, GoneList: TStringList; F, GoneForm: TForm; B, GoneButton: TButton;\n"
        "begin\n"
        "  S := TMemoryStream.Create; M := TMemoryStream.Create; Gone := TMemoryStream.Create; Gone.Free;\n"
        "  L := TStringList.Create; L.Add('甲'); GoneList := TStringList.Create; GoneList.Free;\n"
        "  F := TForm.CreateNew(nil, 0); GoneForm := TForm.CreateNew(nil, 0); GoneForm.Free;\n"
        "  B := TButton.Create(F); B.Parent := F; GoneButton := TButton.Create(nil); GoneButton.Free;\n"
        "  try\n"
        "    %1;\n"
        "    WriteLn('没有出错');\n"
        "  except\n"
        "    on X: Exception do WriteLn(X.Message);\n"
        "  end;\n"
        "  WriteLn(L.Count, ' ', B.Parent = F, ' ', F.ComponentCount);\n"
        "  F.Free; L.Free; S.Free; M.Free;\n"
        "end.")
                                          .arg(call));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, message + QStringLiteral("\n1 TRUE 1\n"));
}

void tst_HandlerErrors::onDestroyOfTheLastReferenceFailsWhereItIsLetGo_data()
{
    QTest::addColumn<QString>("script");
    // Gone frees G (whose OnDestroy writes) and fails; the variable is the form's only reference.
    const QString handlers = QStringLiteral(
        "var G: TForm;\n"
        "procedure GGone(Sender: TObject); begin WriteLn('G 销毁'); end;\n"
        "procedure Gone(Sender: TObject); begin G.Free; WriteLn('G 已释放'); raise Exception.Create('销毁出错'); end;\n");
    QTest::newRow("a global set to nil")
        << handlers + "var F: TForm;\n"
                      "begin\n"
                      "  G := TForm.Create(nil); G.OnDestroy := @GGone;\n"
                      "  F := TForm.Create(nil); F.OnDestroy := @Gone;\n"
                      "  try F := nil; WriteLn('没有出错'); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn('之后');\n"
                      "end.";
    QTest::newRow("a local set to nil")
        << handlers + "procedure Run;\n"
                      "var F: TForm;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); F.OnDestroy := @Gone;\n"
                      "  try F := nil; WriteLn('没有出错'); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn('之后');\n"
                      "end;\n"
                      "begin G := TForm.Create(nil); G.OnDestroy := @GGone; Run; end.";
    QTest::newRow("a global given another form")
        << handlers + "var F: TForm;\n"
                      "begin\n"
                      "  G := TForm.Create(nil); G.OnDestroy := @GGone;\n"
                      "  F := TForm.Create(nil); F.OnDestroy := @Gone;\n"
                      "  try F := TForm.Create(nil); WriteLn('没有出错'); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn('之后');\n"
                      "end.";
}

// A form whose last reference the script lets go of goes there: what its OnDestroy frees goes at
// once, and the error it raises is met by the try around that statement, not at a later line.
void tst_HandlerErrors::onDestroyOfTheLastReferenceFailsWhereItIsLetGo()
{
    QFETCH(QString, script);
    const ScriptOutcome r = runScript(script);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("G 销毁\nG 已释放\n销毁出错\n之后\n"));
}

// An edit keeps every character a program sets (MaxLength 0 is no limit); a memo holding one very
// long line shows and hands its text back whole.
void tst_HandlerErrors::editKeepsLongTextAndMemoShowsALongLine()
{
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TForm; E: TEdit; M: TMemo; S: string;\n"
        "begin\n"
        "  F := TForm.CreateNew(nil, 0);\n"
        "  E := TEdit.Create(F); E.Parent := F;\n"
        "  E.Text := StringOfChar('x', 40000);\n"
        "  WriteLn(Length(E.Text), ' ', E.MaxLength);\n"
        "  E.MaxLength := 40001; WriteLn(E.MaxLength);\n"
        "  E.MaxLength := 10; WriteLn(Length(E.Text), ' ', E.MaxLength);\n"
        "  M := TMemo.Create(F); M.Parent := F; M.Width := 300; M.Height := 200;\n"
        "  S := StringOfChar('m', 4 * 1024 * 1024);\n"
        "  M.Lines.Add(S);\n"
        "  F.Show;\n"
        "  M.Repaint;\n"
        "  WriteLn(M.Lines.Count, ' ', Length(M.Lines.Strings[0]));\n"
        "  F.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("40000 0\n40001\n10 10\n1 4194304\n"));
}

// A range a script gives is kept through later layouts, and the window stops fitting it to its
// controls (AutoScroll goes off), on a scroll box, a scrolling window and a form alike.
void tst_HandlerErrors::givenScrollRangeIsKept()
{
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TForm; B: TScrollBox; W: TScrollingWinControl; E: TEdit;\n"
        "begin\n"
        "  F := TForm.CreateNew(nil, 0); F.Width := 400; F.Height := 300;\n"
        "  B := TScrollBox.Create(F); B.Parent := F; B.Width := 100; B.Height := 100;\n"
        "  W := TScrollingWinControl.Create(F); W.Parent := F; W.Width := 100; W.Height := 100;\n"
        "  E := TEdit.Create(F); E.Parent := F; E.Left := 10; E.Top := 10;\n"
        "  B.HorzScrollBar.Range := 333; W.HorzScrollBar.Range := 333;\n"
        "  F.HorzScrollBar.Range := 333; F.VertScrollBar.Range := 444;\n"
        "  B.Width := 120; W.Height := 120; E.Left := 20; F.Width := 420;\n"
        "  WriteLn(B.HorzScrollBar.Range, ' ', B.AutoScroll, ' ', B.HorzScrollBar.IsScrollBarVisible);\n"
        "  WriteLn(W.HorzScrollBar.Range);\n"
        "  WriteLn(F.HorzScrollBar.Range, ' ', F.VertScrollBar.Range, ' ', F.AutoScroll);\n"
        "  F.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("333 FALSE TRUE\n333\n333 444 FALSE\n"));
}

void tst_HandlerErrors::fileStreamNamesTheFileAndWhy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("缺少的.txt"));
    const QString noFolder = dir.filePath(QStringLiteral("没有/新.txt"));
    const ScriptOutcome r = runScript(QStringLiteral(
        "var S: TFileStream;\n"
        "begin\n"
        "  try S := TFileStream.Create('%1', fmOpenRead); except on X: Exception do WriteLn(X.Message); end;\n"
        "  try S := TFileStream.Create('%2', fmCreate); except on X: Exception do WriteLn(X.Message); end;\n"
        "  try S := TFileStream.Create('%3', fmOpenRead); except on X: Exception do WriteLn(X.Message); end;\n"
        "end.")
                                          .arg(missing, noFolder, dir.path()));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("无法打开文件“%1”：文件不存在\n"
                                      "无法创建文件“%2”：文件夹“%3”不存在\n"
                                      "无法打开文件“%4”：这是一个文件夹，不是文件\n")
                           .arg(missing, noFolder, dir.filePath(QStringLiteral("没有")), dir.path()));
}

QTEST_MAIN(tst_HandlerErrors)
#include "tst_HandlerErrors.moc"

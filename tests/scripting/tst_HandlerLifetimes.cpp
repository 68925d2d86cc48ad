#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "controls/grid/TDBGridEh.h"
#include "platform/pascal/ObjectLife.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QPointer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// Objects a script frees inside their own events, as Qt delivers them to a user's clicks, keys and
// window changes: the event's native code finishes on a live object, the object goes afterwards,
// and scripts meet it as freed at once. Freeing a form inside its own OnDestroy, or its owner
// there, frees nothing twice.
class tst_HandlerLifetimes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void objectFreedInAnEventQtDeliversGoesAfterIt_data();
    void objectFreedInAnEventQtDeliversGoesAfterIt();
    void freedObjectIsFreedForTheScriptAtOnce();
    void aPopupTakesNoFocus();
    void nothingGoesIntoAFormThatGoes();
    void aLoopInsideADeleteWaits();
    void windowChangedInAPaintChangesAfterIt_data();
    void windowChangedInAPaintChangesAfterIt();
    void formFreedAgainWhileItIsDestroyedGoesOnce_data();
    void formFreedAgainWhileItIsDestroyedGoesOnce();
    void eventRaisedFromItsOwnHandlerStopsAtAFixedDepth_data();
    void eventRaisedFromItsOwnHandlerStopsAtAFixedDepth();
    void parentLoopsAreRefused_data();
    void parentLoopsAreRefused();
    void aListEmptiedWhileNativeCodeWalksItGoesAfterIt_data();
    void aListEmptiedWhileNativeCodeWalksItGoesAfterIt();
    void aLoopThatWouldNotEndEnds_data();
    void aLoopThatWouldNotEndEnds();
};

namespace {

QWidget *namedWidget(const QString &name)
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

enum class Drive { Click, FocusNext, Close, Resize, Repaint, Hide, Show, Activate };

// A form LifeForm holding a panel with two edits, a check box and a paint box; the script's
// handler H frees what the row names.
const QString kLifeForm = QStringLiteral(
    "var O, F: TForm; P: TPanel; E1, E2: TEdit; C: TCheckBox; PB: TPaintBox; G: TQivDBGrid;\n"
    "    D: TClientDataSet; S: TDataSource;\n"
    "procedure H(Sender: TObject);\n"
    "begin\n"
    "  WriteLn('ran');\n"
    "  %1\n"
    "end;\n"
    "procedure HClose(Sender: TObject; var Action: TCloseAction); begin H(Sender); end;\n"
    "procedure HCloseQuery(Sender: TObject; var CanClose: Boolean); begin H(Sender); end;\n"
    "procedure HTitle(ACol: Integer; ARect: TRect; var TitleText: string); begin H(nil); end;\n"
    "begin\n"
    "  O := TForm.Create(nil); O.Name := 'LifeOwner';\n"
    "  F := TForm.Create(O); F.Name := 'LifeForm'; F.SetBounds(10, 10, 300, 200);\n"
    "  P := TPanel.Create(F); P.Parent := F; P.Name := 'LifePanel'; P.SetBounds(0, 0, 300, 200);\n"
    "  E1 := TEdit.Create(F); E1.Parent := P; E1.Name := 'LifeEdit1'; E1.SetBounds(5, 5, 100, 22);\n"
    "  E2 := TEdit.Create(F); E2.Parent := P; E2.Name := 'LifeEdit2'; E2.SetBounds(5, 40, 100, 22);\n"
    "  C := TCheckBox.Create(F); C.Parent := P; C.Name := 'LifeBox'; C.SetBounds(5, 80, 100, 22);\n"
    "  PB := TPaintBox.Create(F); PB.Parent := P; PB.Name := 'LifePaint'; PB.SetBounds(150, 5, 100, 100);\n"
    "  D := TClientDataSet.Create(F); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
    "  S := TDataSource.Create(F); S.DataSet := D; G := TQivDBGrid.Create(F); G.Parent := P;\n"
    "  G.Name := 'LifeGrid'; G.SetBounds(5, 110, 140, 80); G.DataSource := S;\n"
    "  %3\n"
    "  %2\n"
    "end.");

enum class Walk { TitleClick, TitlePaint, PageTaken, Activate, FullExpand };

// A form ListForm with a grid over two columns, a notebook of three pages (the third shown) and a
// tree of two branches; the handler Emptied empties or moves what the row names, once.
const QString kListForm = QStringLiteral(
    "var O, F: TForm; G: TDBGridEh; D: TClientDataSet; S: TDataSource; N: TNotebook; T: TTreeView;\n"
    "    Done: Boolean;\n"
    "procedure Emptied(Sender: TObject);\n"
    "begin\n"
    "  if Done then Exit; Done := True; WriteLn('ran');\n"
    "  try %1 except WriteLn(ExceptionParam); end;\n"
    "end;\n"
    "procedure TitleClicked(Column: TColumnEh); begin Emptied(nil); end;\n"
    "procedure TitleButton(Sender: TObject; ACol: Longint; Column: TColumnEh); begin WriteLn('button'); end;\n"
    "procedure TitleParams(Sender: TObject; Column: TColumnEh; AFont: TFont; var Background: TColor;\n"
    "  var SortMarker: TSortMarkerEh; IsDown: Boolean); begin Emptied(nil); end;\n"
    "procedure Expanded(Sender: TObject; Node: TTreeNode); begin Emptied(nil); end;\n"
    "begin\n"
    "  O := TForm.Create(nil); O.Name := 'ListOwner';\n"
    "  F := TForm.Create(O); F.Name := 'ListForm'; F.SetBounds(10, 10, 400, 320);\n"
    "  D := TClientDataSet.Create(F); D.FieldDefs.Add('a', ftInteger, 0, False);\n"
    "  D.FieldDefs.Add('b', ftInteger, 0, False); D.CreateDataSet;\n"
    "  S := TDataSource.Create(F); S.DataSet := D;\n"
    "  G := TDBGridEh.Create(F); G.Parent := F; G.Name := 'ListGrid'; G.SetBounds(0, 0, 300, 100);\n"
    "  G.DataSource := S; G.Columns.Add.FieldName := 'a'; G.Columns.Add.FieldName := 'b';\n"
    "  N := TNotebook.Create(F); N.Parent := F; N.Name := 'ListBook'; N.SetBounds(0, 110, 200, 60);\n"
    "  N.Pages.Add('b'); N.Pages.Add('c'); N.PageIndex := 2;\n"
    "  T := TTreeView.Create(F); T.Parent := F; T.Name := 'ListTree'; T.SetBounds(0, 180, 200, 120);\n"
    "  T.Items.AddChild(T.Items.AddChild(T.Items.AddChild(nil, 'a'), 'a1'), 'a2');\n"
    "  T.Items.AddChild(T.Items.AddChild(nil, 'b'), 'b1');\n"
    "  %2\n"
    "  F.Show;\n"
    "end.");

} // namespace

void tst_HandlerLifetimes::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_HandlerLifetimes::cleanup()
{
    delete namedWidget(QStringLiteral("LifeOwner"));
    delete namedWidget(QStringLiteral("ListOwner"));
    QCoreApplication::processEvents();
}

void tst_HandlerLifetimes::objectFreedInAnEventQtDeliversGoesAfterIt_data()
{
    QTest::addColumn<QString>("frees");
    QTest::addColumn<QString>("assign");
    QTest::addColumn<bool>("showFirst");
    QTest::addColumn<int>("drive");
    QTest::addColumn<QString>("target"); // what Qt works on
    QTest::addColumn<QString>("gone"); // what goes
    QTest::newRow("check box freed in its OnClick") << "C.Free;" << "C.OnClick := @H;" << true << int(Drive::Click)
                                                    << "LifeBox" << "LifeBox";
    QTest::newRow("edit's OnExit frees its form") << "F.Free;" << "E1.OnExit := @H;" << true << int(Drive::FocusNext)
                                                  << "LifeEdit1" << "LifeForm";
    QTest::newRow("form freed in its OnCloseQuery") << "F.Free;" << "F.OnCloseQuery := @HCloseQuery;" << true
                                                    << int(Drive::Close) << "LifeForm" << "LifeForm";
    QTest::newRow("form freed in its OnClose") << "F.Free;" << "F.OnClose := @HClose;" << true << int(Drive::Close)
                                               << "LifeForm" << "LifeForm";
    QTest::newRow("form released in its OnClose") << "F.Release;" << "F.OnClose := @HClose;" << true
                                                  << int(Drive::Close) << "LifeForm" << "LifeForm";
    QTest::newRow("form freed in its OnResize") << "F.Free;" << "F.OnResize := @H;" << true << int(Drive::Resize)
                                                << "LifeForm" << "LifeForm";
    QTest::newRow("form freed in its OnPaint") << "F.Free;" << "F.OnPaint := @H;" << true << int(Drive::Repaint)
                                               << "LifeForm" << "LifeForm";
    QTest::newRow("paint box freed in its OnPaint") << "PB.Free;" << "PB.OnPaint := @H;" << true
                                                    << int(Drive::Repaint) << "LifeForm" << "LifePaint";
    QTest::newRow("form freed in its OnHide") << "F.Free;" << "F.OnHide := @H;" << true << int(Drive::Hide)
                                              << "LifeForm" << "LifeForm";
    QTest::newRow("form freed in its OnShow") << "F.Free;" << "F.OnShow := @H;" << false << int(Drive::Show)
                                              << "LifeForm" << "LifeForm";
    QTest::newRow("form freed in its OnActivate") << "F.Free;" << "F.OnActivate := @H;" << false
                                                  << int(Drive::Activate) << "LifeForm" << "LifeForm";
    QTest::newRow("form's owner freed in its OnClose") << "O.Free;" << "F.OnClose := @HClose;" << true
                                                       << int(Drive::Close) << "LifeForm" << "LifeForm";
    // An event whose handler gets no sender: the grid goes on drawing its title after it.
    QTest::newRow("data grid freed in its OnDrawTitle") << "G.Free;" << "G.OnDrawTitle := @HTitle;" << true
                                                        << int(Drive::Repaint) << "LifeGrid" << "LifeGrid";
    QTest::newRow("grid's form freed in its OnDrawTitle") << "F.Free;" << "G.OnDrawTitle := @HTitle;" << true
                                                          << int(Drive::Repaint) << "LifeGrid" << "LifeForm";
    QTest::newRow("edit's parent freed in its OnExit") << "P.Free;" << "E1.OnExit := @H;" << true
                                                       << int(Drive::FocusNext) << "LifeEdit1" << "LifeEdit1";
    // Qt goes on with the edit that takes the focus once the one that loses it has been told.
    QTest::newRow("edit's OnExit frees the edit taking the focus") << "E2.Free;" << "E1.OnExit := @H;" << true
                                                                   << int(Drive::FocusNext) << "LifeEdit1" << "LifeEdit2";
    QTest::newRow("edit's OnEnter frees the edit losing the focus") << "E1.Free;" << "E2.OnEnter := @H;" << true
                                                                    << int(Drive::FocusNext) << "LifeEdit1" << "LifeEdit1";
}

// The handler runs once; the object goes once the event is over, and the program goes on.
void tst_HandlerLifetimes::objectFreedInAnEventQtDeliversGoesAfterIt()
{
    QFETCH(QString, frees);
    QFETCH(QString, assign);
    QFETCH(bool, showFirst);
    QFETCH(int, drive);
    QFETCH(QString, target);
    QFETCH(QString, gone);
    LiveScript script;
    const ScriptOutcome r = script.run(kLifeForm.arg(frees, assign, showFirst ? QStringLiteral("F.Show;") : QString()), {});
    QVERIFY2(r.ran, qPrintable(r.report));
    auto *form = namedWidget(QStringLiteral("LifeForm"));
    QVERIFY(form);
    QPointer<QWidget> on = namedWidget(target);
    QPointer<QWidget> goes = namedWidget(gone);
    QVERIFY(on && goes);
    if (showFirst)
        QVERIFY(QTest::qWaitForWindowExposed(form));
    switch (Drive(drive)) {
    case Drive::Click: QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2)); break;
    case Drive::FocusNext:
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        on->setFocus();
        QTRY_VERIFY(on->hasFocus());
        QTest::keyClick(on, Qt::Key_Tab);
        break;
    case Drive::Close: on->close(); break;
    case Drive::Resize: on->resize(on->width() + 30, on->height() + 30); break;
    case Drive::Repaint: on->repaint(); break;
    case Drive::Hide: on->hide(); break;
    case Drive::Show: on->show(); break;
    case Drive::Activate:
        on->show();
        on->activateWindow();
        break;
    }
    QTRY_VERIFY(goes.isNull());
    QCOMPARE(script.output(), QStringLiteral("ran\n"));
}

// A context menu opened and closed over an edit leaves the edit where it was: its OnExit runs
// when the focus moves on, not when the menu opens.
void tst_HandlerLifetimes::aPopupTakesNoFocus()
{
    LiveScript script;
    const ScriptOutcome r = script.run(kLifeForm.arg(QString(), QStringLiteral("E1.OnExit := @H;"), QStringLiteral("F.Show;")), {});
    QVERIFY2(r.ran, qPrintable(r.report));
    auto *form = namedWidget(QStringLiteral("LifeForm"));
    QWidget *edit = namedWidget(QStringLiteral("LifeEdit1"));
    QVERIFY(form && edit);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(edit, &menuAsked);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(script.output(), QString());
    QTest::keyClick(edit, Qt::Key_Tab);
    QTRY_COMPARE(script.output(), QStringLiteral("ran\n"));
}

// A shown form closes inside its destructor, and its OnHide runs there: what the handler would
// make on the form, or move onto it, is refused in words (Qt had taken the form's focus chain
// apart, and a control made there crashed).
void tst_HandlerLifetimes::nothingGoesIntoAFormThatGoes()
{
    LiveScript script;
    const ScriptOutcome r = script.run(
        kLifeForm.arg(QStringLiteral("try PB := TPaintBox.Create(F); WriteLn('made'); except WriteLn(ExceptionParam); end;\n"
                                     "  try E2.Parent := F; WriteLn('moved'); except WriteLn(ExceptionParam); end;"),
                      QStringLiteral("F.OnHide := @H;"), QStringLiteral("F.Show;")),
        {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QPointer<QWidget> form = namedWidget(QStringLiteral("LifeForm"));
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    qiv::pascal::ObjectLife::free(form);
    QTRY_VERIFY(form.isNull());
    QCOMPARE(script.output(), QStringLiteral("ran\nLifeForm正在释放，不能再放入对象\nLifeForm正在释放，不能再放入对象\n"));
}

// A handler that runs while a panel is deleted (its edit loses the focus as it goes) and asks for
// the loop leaves the user's keys for after the delete: the form's own key handling walks its
// children, and the panel's lay half deleted.
void tst_HandlerLifetimes::aLoopInsideADeleteWaits()
{
    LiveScript script;
    const ScriptOutcome r = script.run(
        kLifeForm.arg(QStringLiteral("TApplication.Create(F).ProcessMessages;"), QStringLiteral("E1.OnExit := @H;"),
                      QStringLiteral("F.Show;")),
        {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QPointer<QWidget> form = namedWidget(QStringLiteral("LifeForm"));
    QPointer<QWidget> panel = namedWidget(QStringLiteral("LifePanel"));
    QWidget *edit = namedWidget(QStringLiteral("LifeEdit1"));
    QVERIFY(form && panel && edit);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    qiv::pascal::ObjectLife::free(panel);
    QTRY_VERIFY(panel.isNull());
    QVERIFY(form);
    QCOMPARE(script.output(), QStringLiteral("ran\n"));
}

void tst_HandlerLifetimes::windowChangedInAPaintChangesAfterIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("expect");
    QTest::newRow("form's border style") << "F.BorderStyle := bsDialog;" << 0;
    QTest::newRow("form hidden") << "F.Visible := False;" << 1;
    QTest::newRow("grid moved onto the form") << "G.Parent := F;" << 2;
}

// A grid's title event runs inside the window's paint without a canvas of its own: a change to
// the window there (made anew, hidden, a control moved out of it) is made once the paint is over.
void tst_HandlerLifetimes::windowChangedInAPaintChangesAfterIt()
{
    QFETCH(QString, change);
    QFETCH(int, expect);
    LiveScript script;
    const ScriptOutcome r =
        script.run(kLifeForm.arg(change, QStringLiteral("G.OnDrawTitle := @HTitle;"), QStringLiteral("F.Show;")), {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QPointer<QWidget> form = namedWidget(QStringLiteral("LifeForm"));
    QPointer<QWidget> grid = namedWidget(QStringLiteral("LifeGrid"));
    QVERIFY(form && grid);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    grid->update();
    switch (expect) {
    case 0: QTRY_VERIFY(form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint); break;
    case 1: QTRY_VERIFY(!form->isVisible()); break;
    default: QTRY_COMPARE(grid->parentWidget(), form.data());
    }
    QVERIFY(script.output().startsWith(QStringLiteral("ran\n")));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    grid->repaint();
    QVERIFY(grid && form);
}

// Inside the event the object is freed for the script: using it is the error of a freed object,
// and freeing it again does nothing.
void tst_HandlerLifetimes::freedObjectIsFreedForTheScriptAtOnce()
{
    LiveScript script;
    const ScriptOutcome r = script.run(
        kLifeForm.arg(QStringLiteral("C.Free; C.Free;\n"
                                     "  try C.Caption := 'x'; WriteLn('alive'); except WriteLn(ExceptionParam); end;\n"
                                     "  try E1.Text := 'x'; WriteLn('alive'); except WriteLn('edit freed'); end;\n"
                                     "  F.Free;\n"
                                     "  try E1.Text := 'x'; WriteLn('alive'); except WriteLn('edit freed'); end;"),
                      QStringLiteral("C.OnClick := @H;"), QStringLiteral("F.Show;")),
        {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QPointer<QWidget> box = namedWidget(QStringLiteral("LifeBox"));
    QPointer<QWidget> form = namedWidget(QStringLiteral("LifeForm"));
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QTRY_VERIFY(form.isNull());
    QCOMPARE(script.output(), QStringLiteral("ran\nObject has been freed\nalive\nedit freed\n"));
}

void tst_HandlerLifetimes::formFreedAgainWhileItIsDestroyedGoesOnce_data()
{
    QTest::addColumn<QString>("onDestroy");
    QTest::addColumn<QString>("output");
    QTest::newRow("the form frees itself") << "F.Free;" << "destroyed\ndone\nowner alive\n";
    QTest::newRow("the form frees its owner") << "O.Free;" << "destroyed\ndone\nowner freed\n";
    QTest::newRow("the form releases itself") << "F.Release;" << "destroyed\ndone\nowner alive\n";
}

void tst_HandlerLifetimes::formFreedAgainWhileItIsDestroyedGoesOnce()
{
    QFETCH(QString, onDestroy);
    QFETCH(QString, output);
    const ScriptOutcome r = runScript(QStringLiteral("var O, F: TForm;\n"
                                                     "procedure D(Sender: TObject); begin WriteLn('destroyed'); %1 end;\n"
                                                     "begin\n"
                                                     "  O := TForm.Create(nil); F := TForm.Create(O); F.OnDestroy := @D;\n"
                                                     "  F.Free; WriteLn('done');\n"
                                                     "  try O.Tag := 1; WriteLn('owner alive'); except WriteLn('owner freed'); end;\n"
                                                     "  O.Free;\n"
                                                     "end.")
                                          .arg(onDestroy));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, output);
}

void tst_HandlerLifetimes::eventRaisedFromItsOwnHandlerStopsAtAFixedDepth_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("an edit's OnChange sets its Text")
        << "var F: TForm; E: TEdit; N: Integer;\n"
           "procedure Changed(Sender: TObject); begin N := N + 1; E.Text := E.Text + 'a'; end;\n"
           "begin\n"
           "  F := TForm.Create(nil); E := TEdit.Create(F); E.Parent := F; E.OnChange := @Changed;\n"
           "  try E.Text := 'a'; except WriteLn(N, ' ', ExceptionParam); end;\n"
           "  E.OnChange := nil; E.Text := 'b'; WriteLn(E.Text); F.Free;\n"
           "end.";
    QTest::newRow("a string list's OnChange adds to it")
        << "var L: TStringList; N: Integer;\n"
           "procedure Changed(Sender: TObject); begin N := N + 1; L.Add('b'); end;\n"
           "begin\n"
           "  L := TStringList.Create; L.OnChange := @Changed;\n"
           "  try L.Add('a'); except WriteLn(N, ' ', ExceptionParam); end;\n"
           "  L.OnChange := nil; L.Clear; L.Add('b'); WriteLn(L.Strings[0]); L.Free;\n"
           "end.";
    QTest::newRow("a form's OnResize resizes it")
        << "var F: TForm; N: Integer;\n"
           "procedure Resized(Sender: TObject); begin N := N + 1; F.Width := F.Width + 1; end;\n"
           "begin\n"
           "  F := TForm.Create(nil); F.Show; F.OnResize := @Resized;\n"
           "  try F.Width := 300; except WriteLn(N, ' ', ExceptionParam); end;\n"
           "  F.OnResize := nil; F.Caption := 'b'; WriteLn(F.Caption); F.Free;\n"
           "end.";
}

// The handlers nest to a fixed depth, then the innermost fails in words, the error reaches the
// script that started it, and the script and its objects go on.
void tst_HandlerLifetimes::eventRaisedFromItsOwnHandlerStopsAtAFixedDepth()
{
    QFETCH(QString, script);
    const ScriptOutcome r = runScript(script);
    QVERIFY2(r.ran, qPrintable(r.report));
    const QStringList lines = r.output.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("64 事件嵌套超过 64 层")), qPrintable(r.output));
    QCOMPARE(lines[1].trimmed(), QStringLiteral("b"));
}

void tst_HandlerLifetimes::parentLoopsAreRefused_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("a panel made its own parent") << "P.Parent := P;";
    QTest::newRow("a panel made the parent of its parent") << "Q.Parent := P; P.Parent := Q;";
    QTest::newRow("a form put into its own panel") << "F.Parent := P;";
    QTest::newRow("an ancestor inserted into a control") << "Q.Parent := P; Q.InsertControl(P);";
    QTest::newRow("a form inserted into its own panel") << "P.InsertControl(F);";
    QTest::newRow("a sheet given a page control inside it")
        << "S := TTabSheet.Create(F); S.Parent := F; G := TPageControl.Create(F); G.Parent := S; S.PageControl := G;";
    QTest::newRow("a component inserted into what it owns")
        << "L := TComponent.Create(F); K := TComponent.Create(L); L.InsertComponent(K); K.InsertComponent(L);";
}

// Every way a script gives a control a parent refuses one inside the control, in the platform's
// words, and leaves the controls where they were.
void tst_HandlerLifetimes::parentLoopsAreRefused()
{
    QFETCH(QString, body);
    const ScriptOutcome r = runScript(QStringLiteral("var F: TForm; P, Q: TPanel; S: TTabSheet; G: TPageControl; L, K: TComponent;\n"
                                                     "begin\n"
                                                     "  F := TForm.Create(nil); P := TPanel.Create(F); P.Parent := F;\n"
                                                     "  Q := TPanel.Create(F);\n"
                                                     "  try %1 WriteLn('taken'); except WriteLn(ExceptionParam); end;\n"
                                                     "  WriteLn(P.Parent = F, ' ', F.Parent = nil);\n"
                                                     "  F.Free;\n"
                                                     "end.")
                                          .arg(body));
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY2(r.output.startsWith(QStringLiteral("控件不能以自身或其子控件为父控件")), qPrintable(r.output));
    QVERIFY2(r.output.endsWith(QStringLiteral("TRUE TRUE\n")), qPrintable(r.output));
}

void tst_HandlerLifetimes::aListEmptiedWhileNativeCodeWalksItGoesAfterIt_data()
{
    QTest::addColumn<QString>("empties");
    QTest::addColumn<QString>("assign");
    QTest::addColumn<int>("walk");
    QTest::addColumn<QString>("output");
    // The click goes on to the title's button with the column the handler took away.
    QTest::newRow("grid's OnTitleClick empties its columns")
        << "G.Columns.Clear;" << "G.OnTitleClick := @TitleClicked; G.OnTitleBtnClick := @TitleButton;"
        << int(Walk::TitleClick) << "ran\n";
    // The paint goes on with the title's column.
    QTest::newRow("grid's OnGetBtnParams empties its columns")
        << "G.Columns.Clear;" << "G.OnGetBtnParams := @TitleParams;" << int(Walk::TitlePaint) << "ran\n";
    // Taking the shown page away shows another inside the call; the handler sets the pages again.
    QTest::newRow("notebook's OnPageChanged sets its pages")
        << "N.Pages.Text := 'x';" << "N.OnPageChanged := @Emptied;" << int(Walk::PageTaken) << "ran\nx\r\n\n";
    // Qt goes on with the window it activates, and its native window, after the handler.
    QTest::newRow("form's OnActivate puts it into another form")
        << "F.Parent := O;" << "F.OnActivate := @Emptied;" << int(Walk::Activate) << "ran\n";
    QTest::newRow("form's OnDeactivate puts it into another form")
        << "F.Parent := O;" << "F.OnDeactivate := @Emptied;" << int(Walk::Activate) << "ran\n";
    // Qt lays the opened tree out while it tells of each node.
    QTest::newRow("tree's OnExpanded deletes a node in FullExpand")
        << "T.Items.Item[T.Items.Count - 1].Delete;" << "T.OnExpanded := @Expanded;" << int(Walk::FullExpand)
        << "ran\nDelete 被拒绝：ListTree 正在运行 OnExpanded，其间不能改变它的结构（增删、清空、排序、移动、打开、关闭）；"
           "请在 OnExpanded 返回后再做\n5\n";
}

// A handler that empties a list native code is walking (the grid's columns, the notebook's pages,
// the windows Qt activates, the nodes Qt lays out), or moves what it walks, leaves that code a
// live object: it goes, or moves, once the code has returned, or the change is refused in words.
void tst_HandlerLifetimes::aListEmptiedWhileNativeCodeWalksItGoesAfterIt()
{
    QFETCH(QString, empties);
    QFETCH(QString, assign);
    QFETCH(int, walk);
    QFETCH(QString, output);
    LiveScript script;
    QString drive;
    if (Walk(walk) == Walk::PageTaken)
        drive = QStringLiteral("N.Pages.Delete(2); WriteLn(N.Pages.Text);");
    else if (Walk(walk) == Walk::FullExpand)
        drive = QStringLiteral("T.FullExpand; WriteLn(T.Items.Count);");
    const ScriptOutcome r = script.run(kListForm.arg(empties, assign + drive), {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QPointer<QWidget> form = namedWidget(QStringLiteral("ListForm"));
    QPointer<QWidget> owner = namedWidget(QStringLiteral("ListOwner"));
    auto *grid = qobject_cast<TDBGridEh *>(namedWidget(QStringLiteral("ListGrid")));
    QVERIFY(form && owner && grid);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    switch (Walk(walk)) {
    case Walk::TitleClick:
        grid->SetTitleBtn(tbFix);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 0).center());
        break;
    case Walk::TitlePaint: grid->viewport()->repaint(); break;
    case Walk::Activate: {
        // Another window takes the activation first, for the form's OnDeactivate.
        QWidget other;
        other.show();
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow() || form->parentWidget());
        other.activateWindow();
        QTRY_COMPARE(form->parentWidget(), owner.data());
        break;
    }
    default: break;
    }
    QTRY_COMPARE(r.output + script.output(), output);
    // What the handler left works on.
    form->repaint();
    QVERIFY(form);
}

void tst_HandlerLifetimes::aLoopThatWouldNotEndEnds_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");
    const QString branching = QStringLiteral("事件处理程序在一次操作中引发自身超过 100000 次，已停止：事件处理程序一再引发同一事件（或几个事件互相引发）\nTRUE\n");
    // Each run raises the event twice and passes over the failures: the runs double at every
    // level the nesting bound lets through.
    QTest::newRow("an edit's OnChange sets its Text twice")
        << "var F: TForm; E: TEdit; N, K: Integer; Last: string;\n"
           "procedure Changed(Sender: TObject);\n"
           "begin\n"
           "  N := N + 1;\n"
           "  K := K + 1; try E.Text := IntToStr(K); except Last := ExceptionParam; end;\n"
           "  K := K + 1; try E.Text := IntToStr(K); except Last := ExceptionParam; end;\n"
           "end;\n"
           "begin\n"
           "  F := TForm.Create(nil); E := TEdit.Create(F); E.Parent := F; E.OnChange := @Changed;\n"
           "  E.Text := 'x'; WriteLn(Last); WriteLn(N <= 100001); F.Free;\n"
           "end."
        << branching;
    QTest::newRow("an editable combo's OnChange sets its ItemIndex and Text")
        << "var F: TForm; C: TComboBox; N, K: Integer; Last: string;\n"
           "procedure Changed(Sender: TObject);\n"
           "begin\n"
           "  N := N + 1;\n"
           "  K := K + 1; try C.ItemIndex := K mod 2; except Last := ExceptionParam; end;\n"
           "  K := K + 1; try C.Text := IntToStr(K); except Last := ExceptionParam; end;\n"
           "end;\n"
           "begin\n"
           "  F := TForm.Create(nil); C := TComboBox.Create(F); C.Parent := F; C.Style := csDropDown;\n"
           "  C.Items.Add('a'); C.Items.Add('b'); C.OnChange := @Changed;\n"
           "  C.ItemIndex := 1; WriteLn(Last); WriteLn(N <= 100001); F.Free;\n"
           "end."
        << branching;
    // Each form's timer closes it while the forms shown after it are up: once they are closed,
    // every loop whose form is gone ends, the outermost form's too.
    QTest::newRow("an OnIdle shows modal forms inside a modal form")
        << "var A: TApplication; F: TForm; T0: TTimer; N: Integer;\n"
           "procedure Tick(Sender: TObject);\n"
           "begin TTimer(Sender).Enabled := False; TForm(TTimer(Sender).Owner).Close; end;\n"
           "procedure Idle(Sender: TObject; var Done: Boolean);\n"
           "var G: TForm; T: TTimer;\n"
           "begin\n"
           "  N := N + 1; if N > 5 then Exit;\n"
           "  G := TForm.Create(nil); T := TTimer.Create(G); T.Interval := 1; T.OnTimer := @Tick; T.Enabled := True;\n"
           "  G.ShowModal; G.Free;\n"
           "end;\n"
           "begin\n"
           "  A := TApplication.Create(nil); F := TForm.Create(nil);\n"
           "  T0 := TTimer.Create(F); T0.Interval := 50; T0.OnTimer := @Tick; T0.Enabled := True;\n"
           "  A.OnIdle := @Idle; F.ShowModal; A.OnIdle := nil; WriteLn('returned'); F.Free; A.Free;\n"
           "end."
        << "returned\n";
}

// A chain of handlers that would not end in any time people wait (it branches, or it waits for
// what cannot come) ends at a bound, in words, and a loop whose form is gone ends; the script
// goes on.
void tst_HandlerLifetimes::aLoopThatWouldNotEndEnds()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    const ScriptOutcome r = runScript(script);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, output);
}

// The program's own application, which holds what it delivers an event to.
int main(int argc, char **argv)
{
    qiv::ui::GuardedApplication app(argc, argv);
    tst_HandlerLifetimes test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_HandlerLifetimes.moc"

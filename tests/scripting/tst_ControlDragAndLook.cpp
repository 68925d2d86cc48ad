/*
 * Checks, with simulated mouse input and scripts, how controls take part in dragging and how they
 * inherit their look. Each test gets a fresh form from init(), binds widgets to a script under
 * fixed names, and compares what the script wrote with the state left in the Qt widgets. The drag
 * tests keep the script alive while drag() sends the mouse events, since the handlers run after
 * the main block has ended. The look tests need one finished run, or two over the same widgets.
 * The tests that cover many classes build their control through makeControl().
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>

namespace {
// A TColor keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue. This conversion
// lets the expected colours be written with the same numbers as in the scripts.
QColor tcolor(int value) { return qiv::controls::colorFromTColor(value); }

// The script's drag events: the list box takes only the label, and everything they see is written.
const char *const kDragScript =
    "procedure StartDrag(Sender: TObject; var DragObject: TDragObject);\n"
    "begin WriteLn('开始 ', TControl(Sender).Name, ' ', TControl(Sender).Dragging); end;\n"
    "procedure Over(Sender, Source: TObject; X, Y: Integer; State: TDragState; var Accept: Boolean);\n"
    "begin Accept := Source = Label1; if State = dsDragEnter then WriteLn('进入 ', TControl(Source).Name); end;\n"
    "procedure Drop(Sender, Source: TObject; X, Y: Integer);\n"
    "begin ListBox1.Items.Add(TLabel(Source).Caption); end;\n"
    "procedure EndDrag(Sender, Target: TObject; X, Y: Integer);\n"
    "begin WriteLn('结束 ', Target = ListBox1, Target = nil); end;\n"
    "begin\n"
    "  Label1.DragMode := dmAutomatic; Edit1.DragMode := dmAutomatic;\n"
    "  Label1.OnStartDrag := @StartDrag; Edit1.OnStartDrag := @StartDrag;\n"
    "  Label1.OnEndDrag := @EndDrag; Edit1.OnEndDrag := @EndDrag;\n"
    "  ListBox1.OnDragOver := @Over; ListBox1.OnDragDrop := @Drop;\n"
    "  WriteLn(Label1.DragMode = dmAutomatic, Label1.DragCursor, Label1.Dragging);\n"
    "end.";

// Any control dragged onto the list box, which takes it; the class is the row's.
const char *const kAnyDragScript =
    "procedure StartDrag(Sender: TObject; var DragObject: TDragObject);\n"
    "begin WriteLn('开始 ', TControl(Sender).Name); end;\n"
    "procedure Over(Sender, Source: TObject; X, Y: Integer; State: TDragState; var Accept: Boolean);\n"
    "begin Accept := Source = Dragged1; end;\n"
    "procedure Drop(Sender, Source: TObject; X, Y: Integer);\n"
    "begin TListBox(Sender).Items.Add(TControl(Source).Name); end;\n"
    "procedure EndDrag(Sender, Target: TObject; X, Y: Integer);\n"
    "begin WriteLn('结束 ', Target = ListBox1); end;\n"
    "begin\n"
    "  Dragged1.DragMode := dmAutomatic; Dragged1.DragCursor := -13;\n"
    "  Dragged1.OnStartDrag := @StartDrag; Dragged1.OnEndDrag := @EndDrag;\n"
    "  ListBox1.OnDragOver := @Over; ListBox1.OnDragDrop := @Drop;\n"
    "  WriteLn(Dragged1.DragMode = dmAutomatic, ' ', Dragged1.DragCursor);\n"
    "end.";

// The label dragged onto the row's control, which takes it.
const char *const kDropOnAnyScript =
    "procedure Over(Sender, Source: TObject; X, Y: Integer; State: TDragState; var Accept: Boolean);\n"
    "begin Accept := Source = Label1; end;\n"
    "procedure Drop(Sender, Source: TObject; X, Y: Integer);\n"
    "begin WriteLn('放下 ', TControl(Sender).Name, ' ', TControl(Source).Name); end;\n"
    "begin\n"
    "  Label1.DragMode := dmAutomatic;\n"
    "  Dragged1.OnDragOver := @Over; Dragged1.OnDragDrop := @Drop;\n"
    "end.";

// Builds the control that a data row names, or returns null for a name outside the chain, which
// the callers turn into a failure with QVERIFY. A class added to a data table therefore needs a
// branch here too. The parent owns the result.
QWidget *makeControl(const QString &cls, QWidget *parent)
{
    QWidget *w = nullptr;
    if (cls == QLatin1String("TShape")) w = new TShape(parent);
    else if (cls == QLatin1String("TPaintBox")) w = new TPaintBox(parent);
    else if (cls == QLatin1String("TImage")) w = new TImage(parent);
    else if (cls == QLatin1String("TPanel")) w = new TPanel(parent);
    else if (cls == QLatin1String("TNotebook")) w = new TNotebook(parent);
    else if (cls == QLatin1String("TRadioGroup")) w = new TRadioGroup(parent);
    else if (cls == QLatin1String("THeader")) w = new THeader(parent);
    else if (cls == QLatin1String("TBevel")) w = new TBevel(parent);
    else if (cls == QLatin1String("TSpeedButton")) w = new TSpeedButton(parent);
    else if (cls == QLatin1String("TBitBtn")) w = new TBitBtn(parent);
    else if (cls == QLatin1String("TListView")) w = new TListView(parent);
    else if (cls == QLatin1String("TTreeView")) w = new TTreeView(parent);
    if (w) {
        // The scripts call the control Dragged1, and the drag test expects this name as the list
        // box item after the drop.
        w->setObjectName(QStringLiteral("Dragged1"));
        // On the form this lies below Edit1, which ends at y 90, and left of the list box, which
        // starts at x 200, so a drag begins and ends on separate widgets.
        w->setGeometry(10, 110, 90, 70);
        // A child added to a parent that is already visible stays hidden until it is shown, and
        // init() has shown the form by now.
        w->show();
    }
    return w;
}
} // namespace

// Dragging one control onto another with the mouse runs the scripts' drag events, and a control
// takes its colour, font, hint switch and 3D look from its parent while its Parent switch is on.
class tst_ControlDragAndLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dragDropsOnTheControlThatAccepts();
    // Qt Test calls the _data function first and then the test once per row, with init() and
    // cleanup() around each row, so rows share no widgets.
    void dragRefusedOrCancelledDropsNothing_data();
    void dragRefusedOrCancelledDropsNothing();
    void childFollowsParentColourWhileParentColor();
    void childFollowsParentFontWhileParentFont();
    void hintAndCtl3DFollowTheParent();
    void panelsPicturesAndCommonControlsDrag_data();
    void panelsPicturesAndCommonControlsDrag();
    void panelsPicturesAndButtonsFollowTheirParent_data();
    void panelsPicturesAndButtonsFollowTheirParent();

private:
    // Presses the left button on the source and moves it to the target's centre in steps.
    void drag(QWidget *source, QWidget *target, bool release = true);

    // Qt parent of the three widgets below. cleanup() resets only this pointer, so the others must
    // not be used until the next init() has set them.
    TForm *m_form = nullptr;
    TLabel *m_label = nullptr;
    TEdit *m_edit = nullptr;
    TListBox *m_list = nullptr;
};

// Runs once, before the first init(). The classes go into the global registry, so one registration
// serves all tests here.
void tst_ControlDragAndLook::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_ControlDragAndLook::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(400, 300);
    m_label = new TLabel(m_form);
    m_label->setObjectName(QStringLiteral("Label1"));
    // The text differs from the object name, so a result shows whether a handler used the Caption,
    // as Drop does, or the Name.
    m_label->setText(QStringLiteral("标签甲"));
    m_label->setGeometry(10, 10, 100, 30);
    m_edit = new TEdit(m_form);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setGeometry(10, 60, 100, 30);
    m_list = new TListBox(m_form);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setGeometry(200, 10, 150, 200);
    m_form->show();
    // drag() maps positions through global coordinates, so the window has to be on screen first.
    // If this check fails, Qt Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void tst_ControlDragAndLook::cleanup()
{
    // Takes along the children made by init() and by the tests, which is why no test frees the
    // widgets it creates.
    delete m_form;
    m_form = nullptr;
}

// Sends the events to the source alone, as Qt keeps delivering moves to the widget that got the
// press until the button is released; the target only supplies the end point. With release false
// the button stays down and the caller has to send the release.
void tst_ControlDragAndLook::drag(QWidget *source, QWidget *target, bool release)
{
    // A scrolling control takes its mouse through its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(source))
        source = area->viewport();
    const QPoint from = source->rect().center();
    // The target's centre in the source's coordinates, which may lie outside the source. The
    // centre of ListBox1, (74, 99), is (274, 109) on the form and (264, 99) seen from Label1 at
    // (10, 10).
    const QPoint to = source->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    QTest::mousePress(source, Qt::LeftButton, {}, from);
    // Multiplying before dividing makes step 4 land exactly on the end point. From (49, 14) to
    // (264, 99) the x values are 103, 157, 210 and 264.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(source, from + (to - from) * step / 4);
    if (release)
        QTest::mouseRelease(source, Qt::LeftButton, {}, to);
}

void tst_ControlDragAndLook::dragDropsOnTheControlThatAccepts()
{
    // Has to stay in scope past run(), because the drag further down calls this script's
    // procedures.
    LiveScript script;
    const ScriptOutcome r = script.run(QString::fromUtf8(kDragScript), {{"Label1", "TLabel", m_label},
                                                                        {"Edit1", "TEdit", m_edit},
                                                                        {"ListBox1", "TListBox", m_list}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // WriteLn puts nothing between its arguments, so this reads TRUE, -12, FALSE: the mode is
    // automatic, DragCursor has a value the script never set, and no drag is running yet.
    QCOMPARE(r.output, QStringLiteral("TRUE-12FALSE\n"));
    QCOMPARE(m_label->property("DragMode").toInt(), 1);
    drag(m_label, m_list);
    QCOMPARE(m_list->items(), QStringList{QStringLiteral("标签甲")});
    // output() holds only what was written after run() returned, so the main block's line is
    // absent. The enter line comes once because Over writes for dsDragEnter alone, not for later
    // moves. TRUEFALSE means that EndDrag got the list box as Target, not nil.
    QCOMPARE(script.output(), QStringLiteral("开始 Label1 TRUE\n进入 Label1\n结束 TRUEFALSE\n"));
}

void tst_ControlDragAndLook::dragRefusedOrCancelledDropsNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("output");
    // Over accepts only Label1 but writes its enter line either way, so the refused Edit1 still
    // shows it. EndDrag then gets nil, which gives FALSE and TRUE.
    QTest::newRow("refused by the target") << "Edit1" << "release" << "开始 Edit1 TRUE\n进入 Edit1\n结束 FALSETRUE\n";
    // The release lands on Edit1, which has no OnDragOver handler. The enter line is missing
    // because only the list box has the handler that writes it.
    QTest::newRow("dropped where nobody takes it") << "Label1" << "onto itself" << "开始 Label1 TRUE\n结束 FALSETRUE\n";
    QTest::newRow("cancelled with Esc") << "Label1" << "escape" << "开始 Label1 TRUE\n进入 Label1\n结束 FALSETRUE\n";
    // The script sets DragMode on the label and the edit alone, so the list box keeps its default
    // and no handler may write anything.
    QTest::newRow("manual mode does not drag") << "ListBox1" << "release" << "";
}

void tst_ControlDragAndLook::dragRefusedOrCancelledDropsNothing()
{
    QFETCH(QString, source);
    QFETCH(QString, how);
    QFETCH(QString, output);
    LiveScript script;
    const ScriptOutcome r = script.run(QString::fromUtf8(kDragScript), {{"Label1", "TLabel", m_label},
                                                                        {"Edit1", "TEdit", m_edit},
                                                                        {"ListBox1", "TListBox", m_list}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Rows carry object names instead of pointers, since init() creates the widgets after the data
    // function has run.
    QWidget *from = m_form->findChild<QWidget *>(source);
    QVERIFY(from);
    if (how == QLatin1String("escape")) {
        // Esc arrives while the button is still down. The release after it must neither drop nor
        // end the drag again: the expected text has a single end line.
        drag(from, m_list, false);
        QTest::keyClick(from, Qt::Key_Escape);
        QTest::mouseRelease(from, Qt::LeftButton);
    } else if (how == QLatin1String("onto itself")) {
        drag(from, m_edit);
    } else {
        drag(from, m_list);
    }
    // Drop is the only handler that adds items, so an empty list shows that it did not run.
    QVERIFY(m_list->items().isEmpty());
    QCOMPARE(script.output(), output);
}

void tst_ControlDragAndLook::childFollowsParentColourWhileParentColor()
{
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  Form.Color := $0000FF;\n"
        "  WriteLn(Edit1.ParentColor, Edit1.Color = $0000FF);\n"
        "  Edit1.Color := $00FF00; Form.Color := $FF0000;\n"
        "  WriteLn(Edit1.ParentColor, Edit1.Color = $00FF00);\n"
        "end."),
        {{"Form", "TForm", m_form}, {"Edit1", "TEdit", m_edit}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The first line shows the edit following the form. In the second, assigning Edit1.Color has
    // switched ParentColor off, so the form's next colour leaves the edit alone.
    QCOMPARE(r.output, QStringLiteral("TRUETRUE\nFALSETRUE\n"));
    // The edit shows its colour in the Base role, the label in Window. The label was given no
    // colour of its own, so it has the form's latest one.
    QCOMPARE(m_edit->palette().color(QPalette::Base), tcolor(0x00FF00));
    QCOMPARE(m_label->palette().color(QPalette::Window), tcolor(0xFF0000));
    // The widgets keep their state from the first run. Switching ParentColor on again must fetch
    // the form's current colour at once, without a new assignment to Form.Color.
    const ScriptOutcome back = runWithObjects(QStringLiteral("begin Edit1.ParentColor := True; WriteLn(Edit1.Color = Form.Color); end."),
                                              {{"Form", "TForm", m_form}, {"Edit1", "TEdit", m_edit}});
    QVERIFY2(back.ran, qPrintable(back.report));
    QCOMPARE(back.output, QStringLiteral("TRUE\n"));
    QCOMPARE(m_edit->palette().color(QPalette::Base), tcolor(0xFF0000));
}

void tst_ControlDragAndLook::childFollowsParentFontWhileParentFont()
{
    auto *box = new TGroupBox(m_form);
    // The label's parent is the group box, so the box's font is what it follows, not the form's.
    auto *inner = new TLabel(box);
    const QList<ScriptObject> objects{{"GroupBox1", "TGroupBox", box}, {"Label2", "TLabel", inner}};
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  WriteLn(Label2.ParentFont);\n"
        "  GroupBox1.Font.Size := 15; WriteLn(Label2.ParentFont, ' ', Label2.Font.Size);\n"
        "  Label2.Font.Size := 9; GroupBox1.Font.Size := 20;\n"
        "  WriteLn(Label2.ParentFont, ' ', Label2.Font.Size);\n"
        "end."),
        objects);
    QVERIFY2(r.ran, qPrintable(r.report));
    // The 15 comes from the group box. Setting the label's own size to 9 switches ParentFont off,
    // so the box's later 20 does not reach it.
    QCOMPARE(r.output, QStringLiteral("TRUE\nTRUE 15\nFALSE 9\n"));
    QCOMPARE(inner->font().pointSize(), 9);
    const ScriptOutcome back = runWithObjects(QStringLiteral("begin Label2.ParentFont := True; WriteLn(Label2.Font.Size); end."), objects);
    QVERIFY2(back.ran, qPrintable(back.report));
    // The 20 was set while the label was not following; it is picked up as soon as the switch is
    // on again.
    QCOMPARE(back.output, QStringLiteral("20\n"));
    QCOMPARE(inner->font().pointSize(), 20);
}

void tst_ControlDragAndLook::hintAndCtl3DFollowTheParent()
{
    auto *memo = new TMemo(m_form);
    auto *button = new TButton(m_form);
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  Button1.Hint := '提示'; Form.ShowHint := True;\n"
        "  WriteLn(Button1.ParentShowHint, Button1.ShowHint);\n"
        "  Form.Ctl3D := False; WriteLn(Memo1.ParentCtl3D, Memo1.Ctl3D);\n"
        "end."),
        {{"Form", "TForm", m_form}, {"Button1", "TButton", button}, {"Memo1", "TMemo", memo}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUETRUE\nTRUEFALSE\n"));
    // The tooltip needs both a hint text and ShowHint in force. The text was set first and shows
    // once the form's switch, which the button follows, goes on.
    QCOMPARE(button->toolTip(), QStringLiteral("提示"));
    QCOMPARE(memo->frameShadow(), QFrame::Plain);
    // Starts from the state of the first run, with the form's Ctl3D off and ShowHint on. The memo
    // and the button now get values of their own, which the form's assignments after them must not
    // overrule.
    const ScriptOutcome own = runWithObjects(QStringLiteral(
        "begin Memo1.Ctl3D := True; Form.Ctl3D := False; Button1.ShowHint := False; Form.ShowHint := True;\n"
        "  WriteLn(Memo1.ParentCtl3D, Memo1.Ctl3D, Button1.ParentShowHint, Button1.ShowHint); end."),
        {{"Form", "TForm", m_form}, {"Button1", "TButton", button}, {"Memo1", "TMemo", memo}});
    QVERIFY2(own.ran, qPrintable(own.report));
    QCOMPARE(own.output, QStringLiteral("FALSETRUEFALSEFALSE\n"));
    QCOMPARE(memo->frameShadow(), QFrame::Sunken);
    QVERIFY(button->toolTip().isEmpty());
}

void tst_ControlDragAndLook::panelsPicturesAndCommonControlsDrag_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<bool>("asTarget");
    // Drag sources come first, drop targets second. TPanel and TImage are in both lists, and the
    // "drop on" prefix keeps their row names distinct.
    for (const char *cls : {"TShape", "TPaintBox", "TImage", "TPanel", "TNotebook", "TRadioGroup", "TTreeView"})
        QTest::newRow(cls) << QString::fromLatin1(cls) << false;
    // A list view has no DragMode of its own for scripts; it takes drops.
    for (const char *cls : {"TListView", "TPanel", "TImage"})
        QTest::newRow(qPrintable(QStringLiteral("drop on %1").arg(QLatin1String(cls)))) << QString::fromLatin1(cls) << true;
}

// The shapes, paint boxes, pictures, panels, notebooks, radio groups and the common item views
// drag with the mouse as the standard controls do, and their events run.
void tst_ControlDragAndLook::panelsPicturesAndCommonControlsDrag()
{
    QFETCH(QString, cls);
    QFETCH(bool, asTarget);
    QWidget *dragged = makeControl(cls, m_form);
    QVERIFY(dragged);
    LiveScript script;
    // The label is the source here and the row's control has the handlers, so the drop shows up in
    // the script's output, not in the list box.
    if (asTarget) {
        const ScriptOutcome r = script.run(QString::fromUtf8(kDropOnAnyScript),
                                           {{"Dragged1", cls.toLatin1(), dragged}, {"Label1", "TLabel", m_label}});
        QVERIFY2(r.ran, qPrintable(r.report));
        drag(m_label, dragged);
        QCOMPARE(script.output(), QStringLiteral("放下 Dragged1 Label1\n"));
        return;
    }
    const ScriptOutcome r = script.run(QString::fromUtf8(kAnyDragScript),
                                       {{"Dragged1", cls.toLatin1(), dragged}, {"ListBox1", "TListBox", m_list}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Before the mouse is used, this shows that the class lets a script set DragMode and
    // DragCursor and read them back.
    QCOMPARE(r.output, QStringLiteral("TRUE -13\n"));
    drag(dragged, m_list);
    QCOMPARE(m_list->items(), QStringList{QStringLiteral("Dragged1")});
    // Over writes nothing in this script, so no enter line stands between start and end.
    QCOMPARE(script.output(), QStringLiteral("开始 Dragged1\n结束 TRUE\n"));
}

void tst_ControlDragAndLook::panelsPicturesAndButtonsFollowTheirParent_data()
{
    // What the class lets a script see of its look: colour, font, hint switch, 3D look.
    QTest::addColumn<QString>("cls");
    // Each flag adds a block to the script the test builds; a false one leaves out a property that
    // the class does not offer. The hint switch has no column because every row tests it.
    QTest::addColumn<bool>("color");
    QTest::addColumn<bool>("font");
    QTest::addColumn<bool>("ctl3D");
    QTest::newRow("TPanel") << "TPanel" << true << true << true;
    QTest::newRow("TNotebook") << "TNotebook" << true << true << true;
    QTest::newRow("TRadioGroup") << "TRadioGroup" << true << true << true;
    QTest::newRow("TPaintBox") << "TPaintBox" << true << true << false;
    QTest::newRow("THeader") << "THeader" << false << true << false;
    QTest::newRow("TSpeedButton") << "TSpeedButton" << false << true << false;
    QTest::newRow("TTreeView") << "TTreeView" << true << true << true;
    QTest::newRow("TListView") << "TListView" << true << true << false;
    QTest::newRow("TShape") << "TShape" << false << false << false;
    QTest::newRow("TImage") << "TImage" << false << false << false;
    QTest::newRow("TBevel") << "TBevel" << false << false << false;
    QTest::newRow("TBitBtn") << "TBitBtn" << false << false << false;
}

// Inside a panel, each control takes the panel's colour, font, hint switch and 3D look while its
// Parent switch is on, and keeps its own once a script gives it one.
void tst_ControlDragAndLook::panelsPicturesAndButtonsFollowTheirParent()
{
    QFETCH(QString, cls);
    QFETCH(bool, color);
    QFETCH(bool, font);
    QFETCH(bool, ctl3D);
    auto *panel = new TPanel(m_form);
    panel->setGeometry(0, 100, 200, 150);
    QWidget *child = makeControl(cls, panel);
    QVERIFY(child);
    // The script and its expected output grow side by side, so a WriteLn added to one needs its
    // line at the same place in the other. The TPaintBox row, with colour and font but no 3D look,
    // expects TRUETRUE, TRUETRUE, FALSETRUE, TRUE 15, FALSE 9, FALSEFALSE.
    QString text = QStringLiteral("begin\n  Panel1.ShowHint := True; Dragged1.Hint := '提示';\n"
                                  "  WriteLn(Dragged1.ParentShowHint, Dragged1.ShowHint);\n");
    QString expected = QStringLiteral("TRUETRUE\n");
    if (color) {
        text += QStringLiteral("  Panel1.Color := $0000FF; WriteLn(Dragged1.ParentColor, Dragged1.Color = $0000FF);\n"
                               "  Dragged1.Color := $00FF00; Panel1.Color := $FF0000;\n"
                               "  WriteLn(Dragged1.ParentColor, Dragged1.Color = $00FF00);\n");
        expected += QStringLiteral("TRUETRUE\nFALSETRUE\n");
    }
    if (font) {
        text += QStringLiteral("  Panel1.Font.Size := 15; WriteLn(Dragged1.ParentFont, ' ', Dragged1.Font.Size);\n"
                               "  Dragged1.Font.Size := 9; Panel1.Font.Size := 20;\n"
                               "  WriteLn(Dragged1.ParentFont, ' ', Dragged1.Font.Size);\n");
        expected += QStringLiteral("TRUE 15\nFALSE 9\n");
    }
    if (ctl3D) {
        text += QStringLiteral("  Panel1.Ctl3D := False; WriteLn(Dragged1.ParentCtl3D, Dragged1.Ctl3D);\n");
        expected += QStringLiteral("TRUEFALSE\n");
    }
    // The child's own False must win over the True given to the panel after it, and must remove
    // the tooltip although a hint text is set.
    text += QStringLiteral("  Dragged1.ShowHint := False; Panel1.ShowHint := True;\n"
                           "  WriteLn(Dragged1.ParentShowHint, Dragged1.ShowHint);\nend.");
    expected += QStringLiteral("FALSEFALSE\n");
    const ScriptOutcome r = runWithObjects(text, {{"Panel1", "TPanel", panel}, {"Dragged1", cls.toLatin1(), child}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, expected);
    QVERIFY(child->toolTip().isEmpty());
    // The widget's real font has to hold the child's own 9, not the 20 the panel got later.
    if (font)
        QCOMPARE(child->font().pointSize(), 9);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(tst_ControlDragAndLook)
#include "tst_ControlDragAndLook.moc"

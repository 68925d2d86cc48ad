#include "ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "controls/TForm.h"
#include "controls/TStdCtrls.h"
#include "controls/VclColor.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>

namespace {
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
    void dragRefusedOrCancelledDropsNothing_data();
    void dragRefusedOrCancelledDropsNothing();
    void childFollowsParentColourWhileParentColor();
    void childFollowsParentFontWhileParentFont();
    void hintAndCtl3DFollowTheParent();

private:
    // Presses the left button on the source and moves it to the target's centre in steps.
    void drag(QWidget *source, QWidget *target, bool release = true);

    TForm *m_form = nullptr;
    TLabel *m_label = nullptr;
    TEdit *m_edit = nullptr;
    TListBox *m_list = nullptr;
};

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
    m_label->setText(QStringLiteral("标签甲"));
    m_label->setGeometry(10, 10, 100, 30);
    m_edit = new TEdit(m_form);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setGeometry(10, 60, 100, 30);
    m_list = new TListBox(m_form);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setGeometry(200, 10, 150, 200);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void tst_ControlDragAndLook::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void tst_ControlDragAndLook::drag(QWidget *source, QWidget *target, bool release)
{
    const QPoint from = source->rect().center();
    const QPoint to = source->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    QTest::mousePress(source, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(source, from + (to - from) * step / 4);
    if (release)
        QTest::mouseRelease(source, Qt::LeftButton, {}, to);
}

void tst_ControlDragAndLook::dragDropsOnTheControlThatAccepts()
{
    LiveScript script;
    const ScriptOutcome r = script.run(QString::fromUtf8(kDragScript), {{"Label1", "TLabel", m_label},
                                                                        {"Edit1", "TEdit", m_edit},
                                                                        {"ListBox1", "TListBox", m_list}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE-12FALSE\n"));
    QCOMPARE(m_label->property("DragMode").toInt(), 1);
    drag(m_label, m_list);
    QCOMPARE(m_list->items(), QStringList{QStringLiteral("标签甲")});
    QCOMPARE(script.output(), QStringLiteral("开始 Label1 TRUE\n进入 Label1\n结束 TRUEFALSE\n"));
}

void tst_ControlDragAndLook::dragRefusedOrCancelledDropsNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("output");
    QTest::newRow("refused by the target") << "Edit1" << "release" << "开始 Edit1 TRUE\n进入 Edit1\n结束 FALSETRUE\n";
    QTest::newRow("dropped where nobody takes it") << "Label1" << "onto itself" << "开始 Label1 TRUE\n结束 FALSETRUE\n";
    QTest::newRow("cancelled with Esc") << "Label1" << "escape" << "开始 Label1 TRUE\n进入 Label1\n结束 FALSETRUE\n";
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
    QWidget *from = m_form->findChild<QWidget *>(source);
    QVERIFY(from);
    if (how == QLatin1String("escape")) {
        drag(from, m_list, false);
        QTest::keyClick(from, Qt::Key_Escape);
        QTest::mouseRelease(from, Qt::LeftButton);
    } else if (how == QLatin1String("onto itself")) {
        drag(from, m_edit);
    } else {
        drag(from, m_list);
    }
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
    QCOMPARE(r.output, QStringLiteral("TRUETRUE\nFALSETRUE\n"));
    QCOMPARE(m_edit->palette().color(QPalette::Base), tcolor(0x00FF00));
    QCOMPARE(m_label->palette().color(QPalette::Window), tcolor(0xFF0000));
    const ScriptOutcome back = runWithObjects(QStringLiteral("begin Edit1.ParentColor := True; WriteLn(Edit1.Color = Form.Color); end."),
                                              {{"Form", "TForm", m_form}, {"Edit1", "TEdit", m_edit}});
    QVERIFY2(back.ran, qPrintable(back.report));
    QCOMPARE(back.output, QStringLiteral("TRUE\n"));
    QCOMPARE(m_edit->palette().color(QPalette::Base), tcolor(0xFF0000));
}

void tst_ControlDragAndLook::childFollowsParentFontWhileParentFont()
{
    auto *box = new TGroupBox(m_form);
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
    QCOMPARE(r.output, QStringLiteral("TRUE\nTRUE 15\nFALSE 9\n"));
    QCOMPARE(inner->font().pointSize(), 9);
    const ScriptOutcome back = runWithObjects(QStringLiteral("begin Label2.ParentFont := True; WriteLn(Label2.Font.Size); end."), objects);
    QVERIFY2(back.ran, qPrintable(back.report));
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
    QCOMPARE(button->toolTip(), QStringLiteral("提示"));
    QCOMPARE(memo->frameShadow(), QFrame::Plain);
    const ScriptOutcome own = runWithObjects(QStringLiteral(
        "begin Memo1.Ctl3D := True; Form.Ctl3D := False; Button1.ShowHint := False; Form.ShowHint := True;\n"
        "  WriteLn(Memo1.ParentCtl3D, Memo1.Ctl3D, Button1.ParentShowHint, Button1.ShowHint); end."),
        {{"Form", "TForm", m_form}, {"Button1", "TButton", button}, {"Memo1", "TMemo", memo}});
    QVERIFY2(own.ran, qPrintable(own.report));
    QCOMPARE(own.output, QStringLiteral("FALSETRUEFALSEFALSE\n"));
    QCOMPARE(memo->frameShadow(), QFrame::Sunken);
    QVERIFY(button->toolTip().isEmpty());
}

QTEST_MAIN(tst_ControlDragAndLook)
#include "tst_ControlDragAndLook.moc"

/*
 * Runs short Pascal scripts against a live form and checks both what each script prints and what
 * the Qt widgets hold afterwards. The script wiring and the control classes are registered once,
 * before any test. Each test then gets a newly built and shown form, whose controls run() hands to
 * the script as named variables, and the form is deleted when the test ends. The click test goes
 * round run() and drives the compiler and executor itself, since its handlers are called after the
 * script's main body has finished.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/FullScriptApi.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Codec.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>

// A designed form as the cells hand it to scripts: the form and its named controls, each a
// script variable of its class.
class tst_FormAreas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void captionsPositionsAndVisibility();
    void listBoxFilledFromAStringList();
    void comboAndMemoListsAreTheWidgets();
    void sheetShownBecomesTheCurrentPage();
    void editTextThroughEditAndCustomEditDeclarations();
    void scriptHandlerRunsOnARealClick();
    void scriptCreatesControlsOnTheForm();
    void fontAndColourReachTheWidget();
    void freedControlIsAScriptError();

private:
    // Binds the current controls as they stand, so it is only usable between init() and cleanup().
    // Tests look at ran and report first, because output means little if the script stopped early.
    ScriptOutcome run(const QString &source);

    // The one pointer cleanup() deletes. The controls constructed with it as parent go with it, so
    // the pointers below dangle until the next init() assigns them again.
    TForm *m_form = nullptr;
    TEdit *m_edit = nullptr;
    TListBox *m_list = nullptr;
    TComboBox *m_combo = nullptr;
    TMemo *m_memo = nullptr;
    TButton *m_button = nullptr;
    TLabel *m_label = nullptr;
    TPageControles *m_pages = nullptr;
    TTabSheetes *m_sheet1 = nullptr;
    TTabSheetes *m_sheet2 = nullptr;
};

void tst_FormAreas::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_FormAreas::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(500, 400);
    m_edit = new TEdit(m_form);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_list = new TListBox(m_form);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_combo = new TComboBox(m_form);
    m_memo = new TMemo(m_form);
    m_button = new TButton(m_form);
    m_button->setObjectName(QStringLiteral("Button1"));
    m_label = new TLabel(m_form);
    m_pages = new TPageControles(m_form);
    // Sheets start without a parent and join the page control through addSheet. The order of those
    // calls fixes their index: m_sheet1 is page 0, m_sheet2 page 1.
    m_sheet1 = new TTabSheetes;
    m_sheet1->SetCaption(QStringLiteral("第一页"));
    m_sheet2 = new TTabSheetes;
    m_sheet2->SetCaption(QStringLiteral("第二页"));
    m_pages->addSheet(m_sheet1);
    m_pages->addSheet(m_sheet2);
    // A widget counts as hidden until it is first shown, so without this the isHidden() check on
    // the edit would pass whatever the script did.
    m_form->show();
}

void tst_FormAreas::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

ScriptOutcome tst_FormAreas::run(const QString &source)
{
    // Each entry is the script's variable name, its declared class and the object behind it. The
    // name is independent of objectName: m_combo and m_memo have none set, yet scripts reach them
    // as Combo and Memo1.
    return runWithObjects(source, {{"Form", "TForm", m_form},
                                   {"Edit1", "TEdit", m_edit},
                                   {"ListBox1", "TListBox", m_list},
                                   {"Combo", "TComboBox", m_combo},
                                   {"Memo1", "TMemo", m_memo},
                                   {"Button1", "TButton", m_button},
                                   {"Label1", "TLabel", m_label},
                                   {"Pages", "TPageControles", m_pages},
                                   {"Sheet1", "TTabSheetes", m_sheet1},
                                   {"Sheet2", "TTabSheetes", m_sheet2}});
}

void tst_FormAreas::captionsPositionsAndVisibility()
{
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  Form.Caption := '商品入库';\n"
        "  Label1.Caption := '数量';\n"
        "  Label1.Left := 30; Label1.Top := 40;\n"
        "  Button1.SetBounds(10, 20, 90, 30);\n"
        "  Edit1.Visible := False;\n"
        "  Button1.Enabled := False;\n"
        "  WriteLn(Form.Caption, Label1.Left, Button1.Width, Edit1.Visible);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // WriteLn puts nothing between its arguments, so the caption, Left 30, Width 90 and Visible
    // run together.
    QCOMPARE(r.output, QStringLiteral("商品入库3090FALSE\n"));
    // From here the values are read through Qt, which shows that the assignments reached the
    // widgets and were not merely echoed back to the script.
    QCOMPARE(m_form->windowTitle(), QStringLiteral("商品入库"));
    QCOMPARE(m_label->text(), QStringLiteral("数量"));
    QCOMPARE(m_label->pos(), QPoint(30, 40));
    QCOMPARE(m_button->geometry(), QRect(10, 20, 90, 30));
    QVERIFY(m_edit->isHidden());
    QVERIFY(!m_button->isEnabled());
}

void tst_FormAreas::listBoxFilledFromAStringList()
{
    const ScriptOutcome r = run(QStringLiteral(
        "var L: TStringList;\n"
        "begin\n"
        "  L := TStringList.Create;\n"
        "  L.Add('北京'); L.Add('上海'); L.Add('广州');\n"
        "  ListBox1.Items.Assign(L);\n"
        "  ListBox1.Items.Add('深圳');\n"
        "  ListBox1.ItemIndex := 1;\n"
        "  ListBox1.Selected[3] := True;\n"
        "  WriteLn(ListBox1.Items.Count, ListBox1.Items.Strings[ListBox1.ItemIndex]);\n"
        "  L.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // Indexes count from zero: three assigned strings plus one added make 4, and ItemIndex 1 is
    // the second. Selecting row 3 has not moved ItemIndex.
    QCOMPARE(r.output, QStringLiteral("4上海\n"));
    // The script has freed L by now, so the list box must hold the strings itself.
    QCOMPARE(m_list->items(), QStringList({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                                           QStringLiteral("深圳")}));
    QVERIFY(m_list->item(3)->isSelected());
}

void tst_FormAreas::comboAndMemoListsAreTheWidgets()
{
    m_memo->setPlainText(QStringLiteral("第一行\n第二行"));
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  Combo.Items.CommaText := '红,绿,蓝'; Combo.ItemIndex := 2;\n"
        "  Memo1.Lines.Add('第三行'); Memo1.Lines.Delete(0);\n"
        "  WriteLn(Combo.Text, Memo1.Lines.Count, Memo1.Lines.Strings[0]);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("蓝2第二行\n"));
    QCOMPARE(m_combo->currentText(), QStringLiteral("蓝"));
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("第二行\n第三行"));
}

void tst_FormAreas::sheetShownBecomesTheCurrentPage()
{
    // Without the first sheet current at the start, the check after Sheet2.Show would prove
    // nothing.
    QCOMPARE(m_pages->currentWidget(), m_sheet1);
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  Pages.TabFillGradient := True; Sheet2.TabColor := clRed;\n"
        "  Sheet2.Show;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(m_pages->currentWidget(), m_sheet2);
    QVERIFY(m_pages->TabFillGradient());
    // Script colours keep red in the low byte, so clRed is 0x0000FF here and not 0xFF0000.
    QCOMPARE(m_sheet2->TabColor(), 0x0000FF);
}

// Through a TEdit variable the edit's published Text serves; through a TCustomEdit one the
// class's own helper does: both reach the same widget.
void tst_FormAreas::editTextThroughEditAndCustomEditDeclarations()
{
    const ScriptOutcome r = run(QStringLiteral(
        "var E: TCustomEdit;\n"
        "begin\n"
        "  Edit1.Text := '甲乙';\n"
        "  E := Edit1; E.Text := E.Text + '丙';\n"
        "  E.SelStart := 1; E.SelLength := 1;\n"
        "  WriteLn(Edit1.Text, E.SelText);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The text is 甲乙丙 once E has appended to it. SelStart 1 with SelLength 1 skips one character
    // and takes the next, 乙, which is printed straight after the whole text.
    QCOMPARE(r.output, QStringLiteral("甲乙丙乙\n"));
    QCOMPARE(m_edit->text(), QStringLiteral("甲乙丙"));
}

void tst_FormAreas::scriptHandlerRunsOnARealClick()
{
    const qiv::scripting::FullScriptApi &full = qiv::scripting::fullScriptApi();
    TIFPSPascalCompiler comp(full.api);
    // The script declares neither control itself, so both names must be made known here for its
    // body to compile.
    comp.OnUses = [](TIFPSPascalCompiler &c) {
        c.DeclareVariable("Button1", "TButton");
        c.DeclareVariable("Edit1", "TEdit");
    };
    QVERIFY(comp.Compile(qiv::text::toAnsi(QStringLiteral(
        "procedure Clicked(Sender: TObject); begin Edit1.Text := Edit1.Text + TButton(Sender).Caption; end;\n"
        "procedure Changed(Sender: TObject); begin TEdit(Sender).Hint := '改过'; end;\n"
        "begin Button1.OnClick := @Clicked; Edit1.OnChange := @Changed; end."))));
    // Must outlive the mouse click below, because the handlers run in it long after RunScript has
    // returned.
    TIFPSExec exec;
    QVERIFY(exec.LoadProgram(comp.GetOutput(), full.importer));
    // The objects go in after loading, which creates the variables, and before running, since the
    // main body at once assigns to Button1.OnClick and Edit1.OnChange. The names are given in
    // upper case here, though declared in mixed case.
    exec.SetVarToInstance("BUTTON1", m_button);
    exec.SetVarToInstance("EDIT1", m_edit);
    QVERIFY(exec.RunScript());
    // Set after the script ran, so the handler must read the caption at the time of the click.
    m_button->setText(QStringLiteral("确定"));
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(m_edit->text(), QStringLiteral("确定"));
    // Nothing but the click touches the edit: Clicked changes its text, and that change in turn
    // fires Changed, which sets the hint.
    QCOMPARE(m_edit->Hint(), QStringLiteral("改过"));
}

// init() puts seven controls directly on the form, the sheets being inside the page control, so a
// count above 7 needs the new button. FindComponent is given the name in lower case to show that
// case does not matter.
void tst_FormAreas::scriptCreatesControlsOnTheForm()
{
    const ScriptOutcome r = run(QStringLiteral(
        "var B: TButton; S: TTabSheetes;\n"
        "begin\n"
        "  B := TButton.Create(Form); B.Parent := Form; B.Name := 'NewButton'; B.Caption := '新建';\n"
        "  S := TTabSheetes.Create(Form); S.TabColor := clRed; S.Parent := Pages;\n"
        "  WriteLn(Form.FindComponent('newbutton') <> nil, Form.ControlCount > 7);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUETRUE\n"));
    auto *made = m_form->findChild<TButton *>(QStringLiteral("NewButton"));
    QVERIFY(made);
    QCOMPARE(made->text(), QStringLiteral("新建"));
    QCOMPARE(m_pages->count(), 3);
    // Setting Parent to Pages appended the sheet after the two from init(), at index 2. The colour
    // was set before that and must survive the move.
    QCOMPARE(m_pages->widget(2)->property("TabColor").toInt(), 0x0000FF);
}

void tst_FormAreas::fontAndColourReachTheWidget()
{
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  Label1.Font.Size := 14; Label1.Font.Style := [fsBold]; Label1.Font.Color := clRed;\n"
        "  Edit1.Color := $00FF00;\n"
        "  WriteLn(Label1.Font.Size, fsBold in Label1.Font.Style);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("14TRUE\n"));
    QCOMPARE(m_label->font().pointSize(), 14);
    QVERIFY(m_label->font().bold());
    // Red tells the byte order apart: low byte 0xFF must arrive as QColor(255, 0, 0), where a
    // swapped reading would give blue. The green used for the edit looks the same either way.
    QCOMPARE(m_label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(m_edit->palette().color(QPalette::Base), QColor(0, 255, 0));
}

void tst_FormAreas::freedControlIsAScriptError()
{
    const ScriptOutcome r = run(QStringLiteral(
        "var B: TButton;\n"
        "begin\n"
        "  B := TButton.Create(Form); B.Free;\n"
        "  B.Caption := 'x';\n"
        "end."));
    // The misuse is only found at run time: the script compiles, then stops with a report when it
    // touches the freed button.
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QVERIFY(!r.report.isEmpty());
    // Only the button from init() is left, so Free really destroyed the script's own.
    QVERIFY(m_form->findChildren<TButton *>().size() == 1);
}

QTEST_MAIN(tst_FormAreas)
#include "tst_FormAreas.moc"

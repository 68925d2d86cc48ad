#include "ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "controls/TForm.h"
#include "controls/TSeSkinControls.h"
#include "controls/TSeSkinForm.h"
#include "controls/TSeSkinMessage.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/ClassRegistry.h"
#include "shell/TSeSkinSpeedButton.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// The skinned controls, the skinned form frame and the skin engine as scripts drive them, each
// checked on the Qt object after the script ran.
class tst_SkinCtrlsArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scriptSetsASkinnedButtonsCaption();
    void scriptBuildsASkinnedForm();
    void skinFileIsKept();
    void skinnedListAndEdit();
    void skinnedGridRowsAndTabStops();
    void skinnedMessageBoxesAsk();
    void membersWithoutCounterpart_data();
    void membersWithoutCounterpart();

private:
    TForm *m_form = nullptr;
};

void tst_SkinCtrlsArea::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_SkinCtrlsArea::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(420, 300);
    m_form->show();
}

void tst_SkinCtrlsArea::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void tst_SkinCtrlsArea::scriptSetsASkinnedButtonsCaption()
{
    auto *designed = new TSeSkinButton(m_form);
    designed->setObjectName(QStringLiteral("SkinButton1"));
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "var B: TSeSkinButton; E: TSeSkinEngine;\n"
        "procedure Clicked(Sender: TObject); begin WriteLn('点击 ', TSeSkinButton(Sender).Caption); end;\n"
        "begin\n"
        "  Btn.Caption := '保存(&S)'; Btn.SkinObject := 'Button'; Btn.OnClick := @Clicked;\n"
        "  E := TSeSkinEngine.Create(Form); Btn.SkinEngine := E;\n"
        "  B := TSeSkinButton.Create(Form); B.Parent := Form; B.Caption := '取消'; B.SetBounds(100, 10, 80, 26);\n"
        "  B.ModalResult := mrCancel; B.Blend := True; B.BlendValue := 300;\n"
        "  WriteLn(Btn.Caption, ' ', Btn.SkinObject, ' ', Btn.SkinEngine = E, ' ', B.BlendValue, ' ', B.ModalResult = mrCancel);\n"
        "end."), {{"Btn", "TSeSkinButton", designed}, {"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("保存(&S) Button TRUE 255 TRUE\n"));
    QCOMPARE(designed->text(), QStringLiteral("保存(&S)"));
    QCOMPARE(designed->SkinObject(), QStringLiteral("Button"));
    const QList<TSeSkinButton *> buttons = m_form->findChildren<TSeSkinButton *>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("取消"));
    QCOMPARE(buttons.at(1)->geometry(), QRect(100, 10, 80, 26));
    designed->show();
    QTest::mouseClick(designed, Qt::LeftButton);
    QCOMPARE(script.output(), QStringLiteral("点击 保存(&S)\n"));
}

void tst_SkinCtrlsArea::scriptBuildsASkinnedForm()
{
    m_form->setWindowTitle(QStringLiteral("皮肤窗体"));
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var F: TSeSkinForm; G: TSeSkinGroupBox; C: TSeSkinCheckBox; R: TSeSkinRadioButton; P: TSeSkinProgressBar;\n"
        "  E: TSeSkinEdit; B: TSeSkinButton;\n"
        "begin\n"
        "  F := TSeSkinForm.Create(Form);\n"
        "  F.BorderIcons := [kbiSystemMenu, kbiMinimize]; F.BorderStyle := kbsDialog; F.Blend := True; F.BlendValue := 230;\n"
        "  G := TSeSkinGroupBox.Create(Form); G.Parent := Form; G.Caption := '查询条件'; G.SetBounds(10, 10, 250, 130);\n"
        "  E := TSeSkinEdit.Create(Form); E.Parent := G; E.Text := '张三'; E.SetBounds(12, 28, 140, 24);\n"
        "  C := TSeSkinCheckBox.Create(Form); C.Parent := G; C.Caption := '只看本部门'; C.Checked := True; C.SetBounds(12, 60, 160, 22);\n"
        "  R := TSeSkinRadioButton.Create(Form); R.Parent := G; R.Caption := '按日期'; R.Checked := True; R.SetBounds(12, 90, 160, 22);\n"
        "  P := TSeSkinProgressBar.Create(Form); P.Parent := Form; P.SetBounds(10, 150, 250, 18); P.Max := 10; P.Position := 7;\n"
        "  B := TSeSkinButton.Create(Form); B.Parent := Form; B.Caption := '确定'; B.SetBounds(280, 20, 90, 28);\n"
        "  WriteLn(F.BorderIcons = [kbiSystemMenu, kbiMinimize], ' ', F.BorderStyle = kbsDialog, ' ', F.Form = Form, ' ', F.Width);\n"
        "end."), "Form", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE TRUE 420\n"));
    auto *frame = m_form->findChild<TSeSkinForm *>();
    QVERIFY(frame);
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize()); // a dialog border does not size
    QCOMPARE(qRound(m_form->windowOpacity() * 255), 230);
    auto *group = m_form->findChild<TSeSkinGroupBox *>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("查询条件"));
    QVERIFY(group->isVisible()); // made on a shown form, it shows when it gets its parent
    QVERIFY(m_form->findChild<TSeSkinCheckBox *>()->isChecked());
    QCOMPARE(m_form->findChild<TSeSkinProgressBar *>()->value(), 7);
    if (const int ms = qEnvironmentVariableIntValue("QIV_SKIN_SHOW_MS"); ms > 0)
        QTest::qWait(ms); // time to look at the form (a screenshot under a real display)
    frame->SetActive(false);
    QCOMPARE(m_form->windowOpacity(), 1.0);
}

// A skin file is taken whole and given back unchanged; a file that cannot be read leaves the skin
// that was there.
void tst_SkinCtrlsArea::skinFileIsKept()
{
    QTemporaryDir dir;
    const QByteArray skin = QByteArrayLiteral("SKIN\x00\x01\x02 blue office skin");
    const QString in = dir.filePath(QStringLiteral("蓝色.skn"));
    {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(skin);
    }
    auto *engine = new TSeSkinEngine(m_form);
    const QString out = dir.filePath(QStringLiteral("copy.skn"));
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin\n"
        "  E.SkinFile := '%1'; WriteLn(E.SkinFile = '%1', ' ', E.SkinSource.SkinName);\n"
        "  E.SkinSource.SaveToFile('%2');\n"
        "  E.SkinFile := '%3'; WriteLn(E.SkinSource.SkinName);\n"
        "  try E.SkinSource.LoadFromFile('%3') except WriteLn('不能读') end;\n"
        "end.").arg(in, out, dir.filePath(QStringLiteral("none.skn"))), "E", "TSeSkinEngine", engine);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE 蓝色\n蓝色\n不能读\n"));
    QFile copy(out);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), skin);
    QCOMPARE(engine->SkinSource()->data(), skin);
    QCOMPARE(engine->SkinFile(), dir.filePath(QStringLiteral("none.skn")));
}

void tst_SkinCtrlsArea::skinnedListAndEdit()
{
    auto *list = new TSeSkinListBox(m_form);
    auto *edit = new TSeSkinEdit(m_form);
    auto *combo = new TSeSkinComboBox(m_form);
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  L.Items.Add('甲'); L.Items.Add('乙'); L.Items.Add('丙'); L.MultiSelect := True;\n"
        "  L.ItemIndex := 0; L.Selected[2] := True; L.ItemEnabled[1] := False;\n"
        "  WriteLn(L.Items.Count, L.Selected[2], L.ItemEnabled[1], L.ItemIndex);\n"
        "  E.Text := 'abcdef'; E.SelStart := 1; E.SelLength := 3; WriteLn(E.SelText);\n"
        "  E.InsertAfter(2, 'XY', False); E.DeleteFrom(0, 1, True); WriteLn(E.Text);\n"
        "  C.Items.Add('一'); C.Items.Add('二'); C.ItemIndex := 1; WriteLn(C.Text, C.Items.Count);\n"
        "end."),
        {{"L", "TSeSkinListBox", list}, {"E", "TSeSkinEdit", edit}, {"C", "TSeSkinComboBox", combo}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3TRUEFALSE0\nbcd\nbXYcdef\n二2\n"));
    QCOMPARE(list->item(1)->flags() & Qt::ItemIsEnabled, Qt::ItemFlags());
    QCOMPARE(edit->text(), QStringLiteral("bXYcdef"));
}

void tst_SkinCtrlsArea::skinnedGridRowsAndTabStops()
{
    auto *grid = new TSeSkinDrawGrid(m_form);
    grid->setRowCount(5);
    grid->setColumnCount(4);
    auto *strings = new TSeSkinStringGrid(m_form);
    strings->setRowCount(3);
    strings->setColumnCount(3);
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  G.RowHeights[2] := 40; G.TabStops[1] := False; WriteLn(G.RowHeights[2], G.TabStops[1], G.TabStops[0]);\n"
        "  S.Cells[1, 2] := '单元'; S.Rows[0].Text := 'a'#13#10'b'; WriteLn(S.Cells[1, 2], S.Cells[1, 0]);\n"
        "end."),
        {{"G", "TSeSkinDrawGrid", grid}, {"S", "TSeSkinStringGrid", strings}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("40FALSETRUE\n单元b\n"));
    QCOMPARE(grid->RowHeights(2), 40);
}

// The skinned boxes ask through the message service: the answers come back to the script.
void tst_SkinCtrlsArea::skinnedMessageBoxesAsk()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("script.SkinInputBox"), QStringLiteral("李四"));
    answers.answerInput(QStringLiteral("script.SkinInputQuery"), std::nullopt);
    answers.answer(QStringLiteral("script.MessageDlg"), qiv::ui::IDNO);
    answers.answer(QStringLiteral("script.SkinShowMessage"), qiv::ui::IDOK);
    auto *box = new TSeSkinMessage(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var S: string;\n"
        "begin\n"
        "  WriteLn(M.InputBox('查找', '姓名：', '张三'));\n"
        "  S := '原值'; WriteLn(M.InputQuery('查找', '姓名：', S), ' ', S);\n"
        "  WriteLn(M.MessageDlg('删除吗？', mtConfirmation, [mbYes, mbNo], 0) = mrNo);\n"
        "  M.ShowMessage('完成');\n"
        "end."), "M", "TSeSkinMessage", box);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("李四\nFALSE 原值\nTRUE\n"));
    QCOMPARE(answers.asked().size(), 4);
    QCOMPARE(answers.asked().at(0).text, QStringLiteral("姓名："));
    QCOMPARE(answers.asked().at(2).buttons, (QList<int>{qiv::ui::IDYES, qiv::ui::IDNO}));
    QCOMPARE(answers.asked().at(3).text, QStringLiteral("完成"));
    QCOMPARE(answers.pending(), 0);
}

void tst_SkinCtrlsArea::membersWithoutCounterpart_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("compiles");
    QTest::newRow("skinned panel caption") << "P.Caption := 'x'" << true;
    QTest::newRow("skinned tab control") << "T.TabIndex := 1" << true;
    QTest::newRow("engine skin object") << "E.SkinObject := 'x'" << true;
    QTest::newRow("graphic control buffer is read only") << "S.Buffer := nil" << false;
}

void tst_SkinCtrlsArea::membersWithoutCounterpart()
{
    QFETCH(QString, statement);
    QFETCH(bool, compiles);
    auto *panel = new TSeSkinPanel(m_form);
    auto *engine = new TSeSkinEngine(m_form);
    auto *speed = new TSeSkinSpeedButton(m_form);
    const ScriptOutcome r = runWithObjects(QStringLiteral("var T: TSeSkinTabControl; begin %1; end.").arg(statement),
                                           {{"P", "TSeSkinPanel", panel}, {"E", "TSeSkinEngine", engine}, {"S", "TSeSkinSpeedButton", speed}});
    QVERIFY(!r.ran);
    QVERIFY(!r.compiled);
    QCOMPARE(r.report.contains(QStringLiteral("Cannot Import")), compiles);
}

QTEST_MAIN(tst_SkinCtrlsArea)
#include "tst_SkinCtrlsArea.moc"

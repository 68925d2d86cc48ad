/*
 * Runs short Pascal scripts whose handlers write a mark for each event, and compares the whole
 * output with the expected text, so an event too many fails as surely as one too few. Some scripts
 * create the objects they need; others get native widgets under script names through
 * runWithObjects or LiveScript. The data-driven tests put a statement or value from the row into a
 * fixed script, after the handlers are attached where there are any. initTestCase must first
 * install the script wiring and register the control classes.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/TForm.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// The events a change raises, as scripts see them: a string list tells each change (and a whole
// update bracket once), a control's TabOrder is its place in its parent's Tab chain, and a font
// tells its changes as the other drawing objects do.
class tst_ChangeEvents : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stringListTellsEveryWayOfChanging_data();
    void stringListTellsEveryWayOfChanging();
    void tabOrderIsThePlaceInTheParentsTabChain();
    void fontTellsItsChanges();
    void fontHeightBecomesPoints_data();
    void fontHeightBecomesPoints();
    void treeSelectionAsksOnChanging_data();
    void treeSelectionAsksOnChanging();
    void checkingClicks_data();
    void checkingClicks();
};

void tst_ChangeEvents::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_ChangeEvents::stringListTellsEveryWayOfChanging_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("told");
    // '<' is OnChanging, '>' and the count OnChange.
    QTest::newRow("Text") << "L.Text := 'a'#13#10'b';" << "<>2";
    // The number after '>' is the list's Count when OnChange runs: 'x,y,z' makes three lines,
    // while the rows that use M or F give two, for the lines p and q.
    QTest::newRow("CommaText") << "L.CommaText := 'x,y,z';" << "<>3";
    QTest::newRow("Assign") << "L.Assign(M);" << "<>2";
    QTest::newRow("AddStrings") << "L.AddStrings(M);" << "<>2";
    QTest::newRow("LoadFromFile") << "L.LoadFromFile(F);" << "<>2";
    QTest::newRow("bracket that changes") << "L.BeginUpdate; L.Add('1'); L.Add('2'); L.EndUpdate;" << "<>2";
    // The inner EndUpdate must stay silent because the outer bracket is still open. The one report
    // comes at the last EndUpdate and counts the line added between the two, hence 2.
    QTest::newRow("nested brackets") << "L.BeginUpdate; L.BeginUpdate; L.Add('1'); L.EndUpdate; L.Add('2'); L.EndUpdate;"
                                     << "<>2";
    // Expecting nothing here also means that OnChanging does not come with BeginUpdate itself, but
    // only once something in the bracket changes.
    QTest::newRow("bracket that changes nothing") << "L.BeginUpdate; L.EndUpdate;" << "";
    QTest::newRow("one line") << "L.Add('1');" << "<>1";
}

void tst_ChangeEvents::stringListTellsEveryWayOfChanging()
{
    QFETCH(QString, body);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("lines.txt"));
    // M is filled and saved without handlers, so its own changes write nothing. L gets its
    // handlers while empty, before the row's statement runs. The two-argument arg fills both
    // places in one pass, so a percent sign in the file's path is not taken for a place to fill.
    const ScriptOutcome r = runScript(QStringLiteral("var L, M: TStringList; F: string;\n"
                                                     "procedure Changing(Sender: TObject); begin Write('<'); end;\n"
                                                     "procedure Changed(Sender: TObject); begin Write('>', TStringList(Sender).Count); end;\n"
                                                     "begin\n"
                                                     "  F := '%1'; M := TStringList.Create; M.Add('p'); M.Add('q'); M.SaveToFile(F);\n"
                                                     "  L := TStringList.Create; L.OnChanging := @Changing; L.OnChange := @Changed;\n"
                                                     "  %2\n"
                                                     "  WriteLn('.'); L.Free; M.Free;\n"
                                                     "end.")
                                          .arg(file, body));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The full stop is written before L is freed. Since nothing may follow it but the line end,
    // this also checks that freeing the list raises no event.
    QCOMPARE(r.output, told + QStringLiteral(".\n"));
}

// Moving the first of three edits to place 2 puts it last: the others move up, Tab goes E2, E3,
// E1, and each reads back its place.
void tst_ChangeEvents::tabOrderIsThePlaceInTheParentsTabChain()
{
    TForm form;
    auto *e1 = new TEdit(&form);
    auto *e2 = new TEdit(&form);
    auto *e3 = new TEdit(&form);
    // Each line prints the places of E1, E2 and E3 in that order, starting from 0, 1, 2. Moving E1
    // to 2 gives the chain E2, E3, E1 and prints 201; E3 to 0 gives E3, E2, E1 and prints 210.
    // Place 9 lies past the end and counts as the last: E3, E1, E2, printed as 120.
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin\n"
                                                          "  E1.TabOrder := 2; WriteLn(E1.TabOrder, E2.TabOrder, E3.TabOrder);\n"
                                                          "  E3.TabOrder := 0; WriteLn(E1.TabOrder, E2.TabOrder, E3.TabOrder);\n"
                                                          "  E2.TabOrder := 9; WriteLn(E1.TabOrder, E2.TabOrder, E3.TabOrder);\n"
                                                          "end."),
                                           {{"E1", "TEdit", e1}, {"E2", "TEdit", e2}, {"E3", "TEdit", e3}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("201\n210\n120\n"));
    // Tab from E3 (now first) reaches E1, then E2.
    QCOMPARE(e3->nextInFocusChain(), e1);
    QCOMPARE(e1->nextInFocusChain(), e2);
}

void tst_ChangeEvents::fontTellsItsChanges()
{
    TForm form;
    auto *edit = new TEdit(&form);
    // Setting size 21 writes nothing because the handler was taken off first. The second part uses
    // the font of a live control: its handler must fire for 14, and reading OnChange back must
    // still show it attached, which gives FALSE.
    const ScriptOutcome r = runWithObjects(
        QStringLiteral("var F: TFont;\n"
                       "procedure Changed(Sender: TObject); begin WriteLn('字体 ', TFont(Sender).Size); end;\n"
                       "begin\n"
                       "  F := TFont.Create; F.OnChange := @Changed; F.Size := 20; F.OnChange := nil; F.Size := 21; F.Free;\n"
                       "  E.Font.OnChange := @Changed; E.Font.Size := 14; WriteLn(E.Font.OnChange = nil);\n"
                       "end."),
        {{"E", "TEdit", edit}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("字体 20\n字体 14\nFALSE\n"));
    // The change must also reach the native widget and not just the script's font object.
    QCOMPARE(edit->font().pointSize(), 14);
}

void tst_ChangeEvents::fontHeightBecomesPoints_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("size");
    // Size is the height without its sign, times 72 / 96: 16 * 72 / 96 = 12, for -16 and 16 alike.
    QTest::newRow("pixels above the base line") << "-16" << "12";
    QTest::newRow("pixels of the cell") << "16" << "12";
    // A height of 0 does not give a size of 0; the smallest size is 1.
    QTest::newRow("nothing") << "0" << "1";
    // 2147483647 * 72 / 96 is 1610612735.25, and the fraction is dropped. Multiplying by 72 first
    // in 32 bits would overflow.
    QTest::newRow("largest") << "2147483647" << "1610612735";
    // Written as a subtraction because 2147483648 does not fit an Integer. For the same reason the
    // sign cannot be removed in 32 bits; the expected size is 2147483648 * 3 / 4 = 1610612736.
    QTest::newRow("smallest") << "-2147483647 - 1" << "1610612736";
}

// Height is in pixels at 96 per inch, either sign; the extremes a script can give end as a size,
// not in an overflow.
void tst_ChangeEvents::fontHeightBecomesPoints()
{
    QFETCH(QString, height);
    QFETCH(QString, size);
    const ScriptOutcome r = runScript(QStringLiteral("var F: TFont;\n"
                                                     "begin\n"
                                                     "  F := TFont.Create; F.Height := %1; WriteLn(F.Size); F.Free;\n"
                                                     "end.")
                                          .arg(height));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, size + QLatin1Char('\n'));
}

void tst_ChangeEvents::checkingClicks_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("clicks");
    QTest::newRow("check box checked") << "C.Checked := True;" << "C";
    QTest::newRow("check box cleared") << "C.Checked := True; C.Checked := False;" << "CC";
    // A new check box is already cleared, so this assignment changes nothing and must not count as
    // a click.
    QTest::newRow("check box set as it is") << "C.Checked := False;" << "";
    QTest::newRow("radio button on") << "R1.Checked := True;" << "1";
    // The one going off as the other comes on is not clicked.
    QTest::newRow("other radio button on") << "R1.Checked := True; R2.Checked := True;" << "12";
}

// Checked raises OnClick as a click does, and a real click raises it once.
void tst_ChangeEvents::checkingClicks()
{
    QFETCH(QString, body);
    QFETCH(QString, clicks);
    TForm form;
    auto *box = new TCheckBox(&form);
    auto *r1 = new TRadioButton(&form);
    auto *r2 = new TRadioButton(&form);
    // Must outlive the run, since the mouse click further down calls the script's handler again.
    // Declared after the form, it is destroyed first, while the controls still exist.
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral("procedure Clicked(Sender: TObject);\n"
                                                      "begin if Sender = C then Write('C') else Write(TComponent(Sender).Tag); end;\n"
                                                      "begin\n"
                                                      "  R1.Tag := 1; R2.Tag := 2;\n"
                                                      "  C.OnClick := @Clicked; R1.OnClick := @Clicked; R2.OnClick := @Clicked;\n"
                                                      "  %1\n"
                                                      "end.")
                                           .arg(body),
                                       {{"C", "TCheckBox", box}, {"R1", "TRadioButton", r1}, {"R2", "TRadioButton", r2}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, clicks);
    // No layout has sized the box, so it is given its natural size before the click is aimed at
    // its centre.
    box->adjustSize();
    form.show();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    // Holds just what was written since the run ended: even the row that wrote "CC" expects a
    // single "C" here, whichever state the box was left in.
    QCOMPARE(script.output(), QStringLiteral("C"));
}

void tst_ChangeEvents::treeSelectionAsksOnChanging_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("output");
    // The first line is the handler's question, naming the node about to be selected; the second
    // is the node selected afterwards. A refusal must leave 甲 in place, and setting Selected on
    // the node must ask just as setting it on the tree does.
    QTest::newRow("tree's Selected allowed") << "T.Selected := B;" << true << "问 乙\n乙\n";
    QTest::newRow("tree's Selected refused") << "T.Selected := B;" << false << "问 乙\n甲\n";
    QTest::newRow("node's Selected allowed") << "B.Selected := True;" << true << "问 乙\n乙\n";
    QTest::newRow("node's Selected refused") << "B.Selected := True;" << false << "问 乙\n甲\n";
}

void tst_ChangeEvents::treeSelectionAsksOnChanging()
{
    QFETCH(QString, select);
    QFETCH(bool, allow);
    QFETCH(QString, output);
    TForm form;
    // 甲 is selected before OnChanging is attached, so only the row's statement asks. The handler
    // answers from the script variable Allow, which is set at the start of the script.
    const ScriptOutcome r = runWithObjects(QStringLiteral("var T: TTreeView; A, B: TTreeNode; Allow: Boolean;\n"
                                                          "procedure Changing(Sender: TObject; Node: TTreeNode; var AllowChange: Boolean);\n"
                                                          "begin WriteLn('问 ', Node.Text); AllowChange := Allow; end;\n"
                                                          "begin\n"
                                                          "  Allow := %1; T := TTreeView.Create(Form); T.Parent := Form;\n"
                                                          "  A := T.Items.Add(nil, '甲'); B := T.Items.Add(nil, '乙'); T.Selected := A;\n"
                                                          "  T.OnChanging := @Changing; %2 WriteLn(T.Selected.Text);\n"
                                                          "end.")
                                               .arg(allow ? QStringLiteral("True") : QStringLiteral("False"), select),
                                           {{"Form", "TForm", &form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, output);
}

// QTEST_MAIN creates the application object before the tests run; the widgets made here cannot
// exist without it.
QTEST_MAIN(tst_ChangeEvents)
#include "tst_ChangeEvents.moc"

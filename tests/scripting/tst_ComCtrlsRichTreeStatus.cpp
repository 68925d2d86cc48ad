#include "ScriptTest_helper.h"
#include "../ui/PdfPages_helper.h"

#include "controls/ControlClasses.h"
#include "controls/TComCtrls.h"
#include "controls/TDateTimePicker.h"
#include "controls/TForm.h"
#include "controls/TRichEdit.h"
#include "controls/TTreeNodes.h"
#include "platform/ui/PagePrinter.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

// The rich edit's printing and converters, the tree view's sorting, streams and node data, and the
// tab control's, status bar's and date picker's remaining members, each driven by a script and
// checked on the Qt widget.
class tst_ComCtrlsRichTreeStatus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void richEditPrintsItsDocument();
    void richEditPrintWithoutPrinterIsAScriptError();
    void treeCustomSortCallsTheScript();
    void nodeCustomSortSortsItsChildrenOnly();
    void failingCompareLeavesTheOrder();
    void treeTextGoesThroughAStream();
    void nodesKeepTheirData();
    void treeFollowsItsParentsReadingOrder();
    void tabsScrollByTabs();
    void boldDaysSetsTheMonthsBits();
    void typedTextGoesToOnUserInput_data();
    void typedTextGoesToOnUserInput();

private:
    TForm *m_form = nullptr;
};

void tst_ComCtrlsRichTreeStatus::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_ComCtrlsRichTreeStatus::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(400, 300);
    m_form->show();
}

void tst_ComCtrlsRichTreeStatus::cleanup()
{
    qiv::ui::PagePrinter::setPdfFile(QString());
    delete m_form;
    m_form = nullptr;
}

void tst_ComCtrlsRichTreeStatus::richEditPrintsItsDocument()
{
    auto *edit = new TRichEdit(m_form);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("合同.pdf"));
    qiv::ui::PagePrinter::setPdfFile(file);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var I: Integer;\n"
        "begin\n"
        "  for I := 1 to 200 do R.Lines.Add('合同条款第' + IntToStr(I) + '条');\n"
        "  R.Print('供货合同');\n"
        "end."), "R", "TRichEdit", edit);
    QVERIFY2(r.ran, qPrintable(r.report));
    const QByteArray pdf = pdfBytes(file);
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY2(pageCount(pdf) > 1, qPrintable(QString::number(pageCount(pdf))));
    QByteArray title("\xFE\xFF", 2);
    for (QChar ch : QStringLiteral("供货合同"))
        title += char(ch.unicode() >> 8), title += char(ch.unicode() & 0xFF);
    QVERIFY(pdf.contains(title));
    QCOMPARE(edit->document()->blockCount(), 200); // printing leaves the text as it was
}

void tst_ComCtrlsRichTreeStatus::richEditPrintWithoutPrinterIsAScriptError()
{
    if (qiv::ui::PagePrinter::hasPrinter())
        QSKIP("this machine has a printer");
    auto *edit = new TRichEdit(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral("begin R.Lines.Add('文字'); R.Print('报告'); WriteLn('printed'); end."),
                                          "R", "TRichEdit", edit);
    QVERIFY(r.compiled && !r.ran);
    QVERIFY2(r.report.contains(QStringLiteral("没有可用的打印机，无法打印“报告”")), qPrintable(r.report));
    QVERIFY(r.output.isEmpty());
}

namespace {

QStringList treeLines(QTreeWidget *tree)
{
    QStringList lines;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int level) {
        lines << QString(level * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), level + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// A tree of three departments, the second with two people, built by the script.
const char kBuild[] = "  A := T.Items.Add(nil, '乙部'); B := T.Items.Add(nil, '甲部三'); C := T.Items.Add(nil, '丙');\n"
                      "  T.Items.AddChild(B, 'zz'); T.Items.AddChild(B, 'a'); T.Items.AddChild(B, 'mmm');\n"
                      "  B.Expanded := True;\n";

} // namespace

// The tree's CustomSort orders every level by the script's function, which gets the nodes'
// absolute indexes and the datum; here by text length, longest first when the datum is -1.
void tst_ComCtrlsRichTreeStatus::treeCustomSortCallsTheScript()
{
    auto *tree = new TTreeView(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var A, B, C: TTreeNode; Calls: Integer;\n"
        "function ByLength(L1, L2, Data: Longint): Integer;\n"
        "begin\n"
        "  Calls := Calls + 1;\n"
        "  Result := Data * (Length(T.Items.Item[L1].Text) - Length(T.Items.Item[L2].Text));\n"
        "end;\n"
        "begin\n") + QString::fromUtf8(kBuild) + QStringLiteral(
        "  T.Selected := B.Item[1];\n"
        "  WriteLn(T.CustomSort(@ByLength, -1), ' ', Calls > 0);\n"
        "  WriteLn(T.Selected.Text, ' ', B.Expanded);\n"
        "  T.CustomSort(nil, 0);\n"
        "end."), "T", "TTreeView", tree);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE\na TRUE\n"));
    // Without a function the texts decide, at every level.
    QCOMPARE(treeLines(tree), (QStringList{"丙", "乙部", "甲部三", "  a", "  mmm", "  zz"}));
    QVERIFY(tree->topLevelItem(2)->isExpanded());
}

void tst_ComCtrlsRichTreeStatus::nodeCustomSortSortsItsChildrenOnly()
{
    auto *tree = new TTreeView(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var A, B, C: TTreeNode;\n"
        "function Longest(L1, L2, Data: Longint): Integer;\n"
        "begin Result := Length(T.Items.Item[L2].Text) - Length(T.Items.Item[L1].Text); end;\n"
        "begin\n") + QString::fromUtf8(kBuild) + QStringLiteral(
        "  WriteLn(B.CustomSort(@Longest, 0));\n"
        "end."), "T", "TTreeView", tree);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n"));
    QCOMPARE(treeLines(tree), (QStringList{"乙部", "甲部三", "  mmm", "  zz", "  a", "丙"}));
}

void tst_ComCtrlsRichTreeStatus::failingCompareLeavesTheOrder()
{
    auto *tree = new TTreeView(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var A, B, C: TTreeNode;\n"
        "function Broken(L1, L2, Data: Longint): Integer;\n"
        "begin raise Exception.Create('比较失败'); end;\n"
        "begin\n") + QString::fromUtf8(kBuild) + QStringLiteral(
        "  T.CustomSort(@Broken, 0);\n"
        "  WriteLn('sorted');\n"
        "end."), "T", "TTreeView", tree);
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(QStringLiteral("比较失败")), qPrintable(r.report));
    QVERIFY(r.output.isEmpty());
    QCOMPARE(treeLines(tree), (QStringList{"乙部", "甲部三", "  zz", "  a", "  mmm", "丙"}));
}

void tst_ComCtrlsRichTreeStatus::treeTextGoesThroughAStream()
{
    auto *from = new TTreeView(m_form);
    auto *to = new TTreeView(m_form);
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var A, B, C: TTreeNode; S: TMemoryStream; L: TStringList;\n"
        "begin\n") + QString::fromUtf8(kBuild).replace(QLatin1String("T."), QLatin1String("F.")) + QStringLiteral(
        "  F.Items.AddChild(B.Item[0], '深');\n"
        "  S := TMemoryStream.Create; F.SaveToStream(S);\n"
        "  S.Position := 0; L := TStringList.Create; L.LoadFromStream(S); WriteLn(L.Count, ' ', L.Strings[3]);\n"
        "  S.Position := 0; T.Items.Add(nil, '旧'); T.LoadFromStream(S);\n"
        "  WriteLn(T.Items.Count, ' ', T.Items.Item[3].Level);\n"
        "  S.Free; L.Free;\n"
        "end."), {{"F", "TTreeView", from}, {"T", "TTreeView", to}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("7 \t\t深\n7 2\n"));
    QCOMPARE(treeLines(to), treeLines(from));
}

// A node keeps an object (nil once freed) or a number given as its Data; the *Object methods add
// nodes with one.
void tst_ComCtrlsRichTreeStatus::nodesKeepTheirData()
{
    auto *tree = new TTreeView(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var A, B, C, D, E: TTreeNode; L: TStringList; M: TStringList;\n"
        "begin\n"
        "  L := TStringList.Create; L.Add('备注');\n"
        "  M := TStringList.Create;\n"
        "  A := T.Items.AddObject(nil, '甲', L);\n"
        "  B := T.Items.AddObjectFirst(nil, '乙', nil);\n"
        "  C := T.Items.AddChildObject(A, '丙', M);\n"
        "  D := T.Items.AddChildObjectFirst(A, '丁', L);\n"
        "  E := T.Items.InsertObject(A, '戊', M);\n"
        "  WriteLn(TStringList(A.Data).Strings[0], ' ', B.Data = nil, ' ', C.Data = Pointer(M), ' ', D.Data = A.Data, ' ', E.Data = C.Data);\n"
        "  B.Data := L; WriteLn(TStringList(B.Data).Count);\n"
        "  M.Free;\n"
        "  WriteLn(C.Data = nil, ' ', E.Data = nil);\n"
        "  L.Free;\n"
        "end."), "T", "TTreeView", tree);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("备注 TRUE TRUE TRUE TRUE\n1\nTRUE TRUE\n"));
    QCOMPARE(treeLines(tree), (QStringList{"乙", "戊", "甲", "  丁", "  丙"}));
}

void tst_ComCtrlsRichTreeStatus::treeFollowsItsParentsReadingOrder()
{
    auto *tree = new TTreeView(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin\n"
        "  WriteLn(T.ParentBiDiMode);\n"
        "  T.BiDiMode := bdRightToLeft; WriteLn(T.ParentBiDiMode);\n"
        "  T.ParentBiDiMode := True; WriteLn(T.ParentBiDiMode, ' ', T.BiDiMode = bdLeftToRight);\n"
        "  T.ParentBiDiMode := False;\n"
        "end."), "T", "TTreeView", tree);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\nFALSE\nTRUE TRUE\n"));
    // Its own order now: the form's change no longer reaches it.
    m_form->setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(tree->layoutDirection(), Qt::LeftToRight);
}

void tst_ComCtrlsRichTreeStatus::tabsScrollByTabs()
{
    auto *tabs = new TTabControl(m_form);
    tabs->setGeometry(0, 0, 160, 60);
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QStringLiteral("第%1页").arg(i);
    tabs->SetTabs(names);
    tabs->show();
    QTabBar *bar = tabs->tabBar();
    QVERIFY(bar->findChild<QToolButton *>(QStringLiteral("ScrollRightButton")));
    const int before = bar->tabRect(0).x();
    const ScriptOutcome r = runWithObject(QStringLiteral("begin Tabs.ScrollTabs(3); WriteLn(Tabs.TabIndex); end."), "Tabs",
                                          "TTabControl", tabs);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("0\n")); // the chosen tab stays
    const int scrolled = bar->tabRect(0).x();
    QVERIFY2(scrolled < before, qPrintable(QStringLiteral("%1 %2").arg(before).arg(scrolled)));
    QVERIFY(runWithObject(QStringLiteral("begin Tabs.ScrollTabs(-3); end."), "Tabs", "TTabControl", tabs).ran);
    QCOMPARE(bar->tabRect(0).x(), before);
}

void tst_ComCtrlsRichTreeStatus::boldDaysSetsTheMonthsBits()
{
    auto *picker = new TDateTimePicker(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var Info: LongWord;\n"
        "begin\n"
        "  Info := 0; P.BoldDays([1, 15, 31, 0, 32], Info); WriteLn(Info);\n"
        "  Info := 2; P.BoldDays([], Info); WriteLn(Info);\n"
        "end."), "P", "TDateTimePicker", picker);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("%1\n2\n").arg((1u << 0) | (1u << 14) | (1u << 30)));
}

void tst_ComCtrlsRichTreeStatus::typedTextGoesToOnUserInput_data()
{
    QTest::addColumn<bool>("parseInput");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("heard");
    QTest::newRow("taken") << true << QStringLiteral("明天") << QDate(2026, 12, 14) << QStringLiteral("明天\n");
    QTest::newRow("refused") << true << QStringLiteral("不行") << QDate(2026, 1, 2) << QStringLiteral("不行\n");
    QTest::newRow("parse input off") << false << QStringLiteral("明天") << QDate(2026, 1, 2) << QString();
}

// The handler reads the typed text, sets the value from it and allows or refuses the change.
void tst_ComCtrlsRichTreeStatus::typedTextGoesToOnUserInput()
{
    QFETCH(bool, parseInput);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(QString, heard);
    auto *picker = new TDateTimePicker(m_form);
    picker->setDate(QDate(2026, 1, 2));
    picker->show();
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Typed(Sender: TObject; const UserString: string; var DateAndTime: TDateTime; var AllowChange: Boolean);\n"
        "begin\n"
        "  WriteLn(UserString);\n"
        "  if UserString = '明天' then DateAndTime := EncodeDate(2026, 12, 14) else AllowChange := False;\n"
        "end;\n"
        "begin P.ParseInput := %1; P.OnUserInput := @Typed; end.").arg(parseInput ? "True" : "False"),
        {{"P", "TDateTimePicker", picker}});
    QVERIFY2(r.ran, qPrintable(r.report));
    picker->activateWindow();
    picker->setFocus();
    picker->findChild<QLineEdit *>()->selectAll();
    for (QChar ch : typed) { // typed as an input method hands the characters over
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(picker, &press);
    }
    QTest::keyClick(picker, Qt::Key_Return);
    QCOMPARE(script.output(), heard);
    QCOMPARE(picker->date(), date);
}

QTEST_MAIN(tst_ComCtrlsRichTreeStatus)
#include "tst_ComCtrlsRichTreeStatus.moc"

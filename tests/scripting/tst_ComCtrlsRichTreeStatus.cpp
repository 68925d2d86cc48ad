/*
 * Checks rich edit, tree view, tab control, status bar, date picker and text converter classes by
 * running Pascal scripts against live Qt widgets. A test typically puts a control on a new form,
 * passes it to a script under a short name, then compares the script's outcome (compiled, ran,
 * output, report) and the widget's own state with fixed expectations. Classes must be registered
 * before the first script runs, and the form is made anew around each test function and data row.
 * Where a script's event handler is to fire after its main block has ended, a LiveScript object
 * holds the script and its growing output.
 */
#include "tests/scripting/ScriptTest_helper.h"
#include "tests/ui/PdfPages_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TApplication.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TDateTimePicker.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/std/TRichEdit.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/ui/PagePrinter.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TStream.h"

#include <QtCore/QFile>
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
// A converter of another format: each byte on the stream is the text's byte plus one.
class TShiftConversion : public TConversion
{
    Q_OBJECT

public:
    // Q_INVOKABLE makes the constructor reachable through the meta-object, so an instance can be
    // created from the class alone. The converter test relies on this: the rich edit is given a
    // sample object but converts its lines with a new object of the same class.
    Q_INVOKABLE explicit TShiftConversion(QObject *parent = nullptr) : TConversion(parent) {}
    // The base class fills Buffer and returns how many bytes it got; those are then lowered by one
    // in place, undoing ConvertWriteStream. The bytes "bcd" on the stream arrive as "abc".
    int ConvertReadStream(TStream *Stream, char *Buffer, int BufSize) override
    {
        const int n = TConversion::ConvertReadStream(Stream, Buffer, BufSize);
        // Runs over n, not BufSize: a short read leaves the rest of the buffer unwritten, and
        // those bytes must not be shifted. At the end of the stream n is 0 and nothing is touched.
        for (int i = 0; i < n; ++i)
            Buffer[i] = char(Buffer[i] - 1);
        return n;
    }
    // Raises each byte by one in a private copy, since Buffer is const and belongs to the caller,
    // then lets the base class write the copy. Line ends change too: 0D 0A goes out as 0E 0B, so
    // the stored text has no line breaks until it is read back through this class.
    int ConvertWriteStream(TStream *Stream, const char *Buffer, int BufSize) override
    {
        QByteArray shifted(Buffer, BufSize);
        for (char &ch : shifted)
            ch = char(ch + 1);
        return TConversion::ConvertWriteStream(Stream, shifted.constData(), BufSize);
    }
};

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test itself but fills the rows for the slot of the same name without the ending, which then runs
// once for each row.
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
    void statusBarDrawsOwnerDrawnPanels();
    void statusBarShowsTheApplicationsHint_data();
    void statusBarShowsTheApplicationsHint();
    void theMouseBringsTheControlsHint();
    void tabControlShowsItsImages();
    void richEditGoesThroughItsConverter();
    void conversionMovesBytesWithinTheBuffer();

private:
    // Parent of the controls the tests create, so deleting it in cleanup deletes them too. Valid
    // only between init and cleanup.
    TForm *m_form = nullptr;
};

// Runs once, before the first init. The scripts are given objects by class name, such as
// "TRichEdit", so the classes have to be in the global registry before any script is compiled.
void tst_ComCtrlsRichTreeStatus::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

// Runs before each test function and each data row, so no control, handler or layout direction set
// on one form carries over to the next. The form is shown because some tests need visible children
// for focus, painting or tab scrolling.
void tst_ComCtrlsRichTreeStatus::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(400, 300);
    m_form->show();
}

// Runs even when a check has failed and returned early from the test, so the clearing up belongs
// here and not at the end of the tests.
void tst_ComCtrlsRichTreeStatus::cleanup()
{
    // The PDF path is static state of PagePrinter and would outlive the test that set it. Left in
    // place, it would send the next test's Print to a file, while that test expects an error.
    qiv::ui::PagePrinter::setPdfFile(QString());
    delete m_form;
    m_form = nullptr;
}

void tst_ComCtrlsRichTreeStatus::richEditPrintsItsDocument()
{
    auto *edit = new TRichEdit(m_form);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("合同.pdf"));
    // Has to be set before the script runs: with a file name in place Print writes a PDF, and no
    // printer is needed. The Chinese file name also checks that the path survives beyond ASCII.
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
    // Two hundred lines are more than one page can hold, so a single page would mean that the text
    // was cut off at the first page's end.
    QVERIFY2(pageCount(pdf) > 1, qPrintable(QString::number(pageCount(pdf))));
    // A PDF stores such a title as UTF-16 with the high byte first, after the mark FE FF. The loop
    // builds the same bytes: 供 is U+4F9B and adds 4F 9B. The comma joins both appends into one
    // statement, so both belong to the loop.
    QByteArray title("\xFE\xFF", 2);
    for (QChar ch : QStringLiteral("供货合同"))
        title += char(ch.unicode() >> 8), title += char(ch.unicode() & 0xFF);
    QVERIFY(pdf.contains(title));
    QCOMPARE(edit->document()->blockCount(), 200); // printing leaves the text as it was
}

void tst_ComCtrlsRichTreeStatus::richEditPrintWithoutPrinterIsAScriptError()
{
    // With a printer present the script would really print and no error would come, so the test is
    // skipped there.
    if (qiv::ui::PagePrinter::hasPrinter())
        QSKIP("this machine has a printer");
    auto *edit = new TRichEdit(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral("begin R.Lines.Add('文字'); R.Print('报告'); WriteLn('printed'); end."),
                                          "R", "TRichEdit", edit);
    // Compiled but not run to its end tells a run-time error from a script that was rejected by
    // the compiler, where the report would be about something else.
    QVERIFY(r.compiled && !r.ran);
    QVERIFY2(r.report.contains(QStringLiteral("没有可用的打印机，无法打印“报告”")), qPrintable(r.report));
    // WriteLn follows Print in the script, so empty output shows that the error ended the script
    // at the Print call.
    QVERIFY(r.output.isEmpty());
}

namespace {

// Flattens the tree to one line per node, parent before children, with two spaces of indent per
// level, so order and nesting can be compared in one go: a child 'zz' of a top node becomes "
// zz". Collapsed children are listed as well, since the walk goes over items and not over what is
// visible.
QStringList treeLines(QTreeWidget *tree)
{
    QStringList lines;
    // A std::function and not a plain auto lambda, because the body calls itself through the
    // captured reference to walk.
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
    // With Data -1, comparing '乙部' (length 2) with '甲部三' (length 3) gives -1 * (2 - 3) = 1, so the
    // longer text goes first. The function looks the texts up by absolute index while the sort is
    // under way, so the indexes it is handed must fit the tree as it stands at that call.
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
    // Printed between the two sorts. The selection was set to B.Item[1], the node 'a', before
    // sorting; it must follow the node and not the position, and B must still be expanded after
    // its move.
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE\na TRUE\n"));
    // Without a function the texts decide, at every level.
    QCOMPARE(treeLines(tree), (QStringList{"丙", "乙部", "甲部三", "  a", "  mmm", "  zz"}));
    // The second department was built at index 1 and ends at index 2 after the sort by text. Its
    // expanded state has to move with it.
    QVERIFY(tree->topLevelItem(2)->isExpanded());
}

// The function subtracts the first length from the second, which puts the longest first: 'mmm'
// (3), 'zz' (2), 'a' (1). The top level keeps the order it was built in; had it been sorted too,
// '甲部三' would come first.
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

// The exception is raised inside the compare function, in the middle of a sort. It has to come out
// of CustomSort and end the script, so 'sorted' is not printed, and the tree must not be left half
// sorted: the children stay 'zz', 'a', 'mmm' as they were added.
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
    // The shared build text addresses the tree as T, so its calls are redirected to F, the tree
    // that is saved; T is the one that loads. Every use of the stream starts with Position := 0,
    // because saving and loading both leave it at the end of the text.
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
    // Three departments, three people and one node below 'zz' make 7 lines. Index 3 is that
    // deepest node, after '乙部', '甲部三' and 'zz', and its two leading tabs stand for level 2. A
    // count of 7 after loading, not 8, shows that the '旧' node already in the target was replaced.
    QCOMPARE(r.output, QStringLiteral("7 \t\t深\n7 2\n"));
    QCOMPARE(treeLines(to), treeLines(from));
}

// A node keeps an object (nil once freed) or a number given as its Data; the *Object methods add
// nodes with one.
void tst_ComCtrlsRichTreeStatus::nodesKeepTheirData()
{
    // L and M are objects the nodes only refer to: M is held by both C and E, L by A, D and later
    // B. Freeing M must turn the Data of both its nodes into nil, while freeing L at the end is
    // the script's own clearing up.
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
    // The order follows from the calls: '乙' goes before '甲', '戊' is inserted directly before '甲'
    // and so lands between them, and '丁' is added as first child ahead of the earlier '丙'.
    QCOMPARE(treeLines(tree), (QStringList{"乙", "戊", "甲", "  丁", "  丙"}));
}

void tst_ComCtrlsRichTreeStatus::treeFollowsItsParentsReadingOrder()
{
    // The script goes through the switch in both directions: giving the tree its own BiDiMode
    // turns ParentBiDiMode off, and turning it on again drops that order for the form's, which is
    // still left to right. The last statement turns it off without naming an order, which must fix
    // the current one.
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
    // Qt passes a parent's layout direction on to children that have none set explicitly, so this
    // holds only if turning ParentBiDiMode off gave the widget a direction of its own.
    QCOMPARE(tree->layoutDirection(), Qt::LeftToRight);
}

void tst_ComCtrlsRichTreeStatus::tabsScrollByTabs()
{
    auto *tabs = new TTabControl(m_form);
    // Only 160 pixels for 20 tabs, so the tab bar overflows and has something to scroll.
    tabs->setGeometry(0, 0, 160, 60);
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QStringLiteral("第%1页").arg(i);
    tabs->SetTabs(names);
    tabs->show();
    QTabBar *bar = tabs->tabBar();
    // ScrollRightButton is the name Qt gives to the tab bar's own button. Finding it first makes
    // sure the later positions are measured on a bar of the kind that scrolls.
    QVERIFY(bar->findChild<QToolButton *>(QStringLiteral("ScrollRightButton")));
    // The tab rectangle includes the scroll offset, so the first tab's x falls as the bar scrolls
    // right. It serves as the measure: lower after ScrollTabs(3), and exactly back after
    // ScrollTabs(-3).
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

// Day d sets bit d - 1, so 1, 15 and 31 give bits 0, 14 and 30, in sum 1 + 16384 + 1073741824 =
// 1073758209. Days 0 and 32 lie outside a month and set nothing. The second call starts from 2
// with an empty list and must leave that value alone.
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

// The date column is what the picker must hold at the end. When the handler refuses, or ParseInput
// is off, that is the start date set in the test; in the latter case the handler is not called
// either, so nothing is heard.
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
    // The handler fires on the key events further down, after run() has returned, so the script
    // must stay alive until then. For the same reason the check reads script.output() at the end
    // and not the output in r.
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
    // The picker shows a date at this point. With its whole text selected, the first character
    // typed replaces it, so the handler gets just the typed words.
    picker->findChild<QLineEdit *>()->selectAll();
    for (QChar ch : typed) { // typed as an input method hands the characters over
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(picker, &press);
    }
    // Return completes the entry. The expected output has the text once, so the handler must be
    // called for the finished text and not for each character.
    QTest::keyClick(picker, Qt::Key_Return);
    QCOMPARE(script.output(), heard);
    QCOMPARE(picker->date(), date);
}

// A panel of style psOwnerDraw is drawn by the script's OnDrawPanel on the bar's canvas, clipped
// to the panel; the other panels keep their text and never reach the handler.
void tst_ComCtrlsRichTreeStatus::statusBarDrawsOwnerDrawnPanels()
{
    auto *bar = new TStatusBar(m_form);
    // The height is the font's plus 8 pixels, and the bar is as wide as the form, which leaves
    // room for a panel of 100 pixels beside the other two.
    bar->setGeometry(0, 250, 400, bar->fontMetrics().height() + 8);
    bar->show();
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "var P: TStatusPanel;\n"
        "procedure DrawPanel(StatusBar: TStatusBar; Panel: TStatusPanel; const Rect: TRect);\n"
        "begin\n"
        "  WriteLn(Panel.Text, ' ', Rect.Right - Rect.Left > 90);\n"
        "  StatusBar.Canvas.Brush.Color := clRed; StatusBar.Canvas.FillRect(Rect);\n"
        "end;\n"
        "begin\n"
        "  S.Panels.Add.Text := '就绪';\n"
        "  P := S.Panels.Add; P.Text := '进度'; P.Width := 100; P.Style := psOwnerDraw;\n"
        "  S.Panels.Add.Text := '操作员';\n"
        "  S.OnDrawPanel := @DrawPanel;\n"
        "end."), {{"S", "TStatusBar", bar}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // grab() paints the bar into an image right here, without waiting for the event loop, and so
    // runs the script's handler. It has to come before the read of script.output(), and it is done
    // only once, since another painting would add another line.
    const QImage shot = bar->grab().toImage();
    const QList<QRect> rects = bar->panelRects();
    QCOMPARE(rects.size(), 3);
    QCOMPARE(shot.pixelColor(rects[1].center()), QColor(Qt::red));
    QVERIFY(shot.pixelColor(rects[0].center()) != QColor(Qt::red));
    QVERIFY(shot.pixelColor(rects[2].center()) != QColor(Qt::red));
    QVERIFY(shot.pixelColor(rects[1].right() + 2, rects[1].center().y()) != QColor(Qt::red)); // clipped to its panel
    // One line in all: the two panels with ordinary style did not reach the handler. TRUE says
    // that the rectangle passed was over 90 wide, close to the panel's Width of 100.
    QCOMPARE(script.output(), QStringLiteral("进度 TRUE\n"));
}

// Each row names the switches and handlers to set, then what the simple text, the first panel and
// the handlers' output must be. Where a handler takes the hint, the panel keeps its old text,
// since the handlers here only write a line.
void tst_ComCtrlsRichTreeStatus::statusBarShowsTheApplicationsHint_data()
{
    QTest::addColumn<bool>("autoHint");
    QTest::addColumn<bool>("simplePanel");
    QTest::addColumn<int>("panels");
    QTest::addColumn<QString>("handlers");
    QTest::addColumn<QString>("simpleText");
    QTest::addColumn<QString>("firstPanel");
    QTest::addColumn<QString>("heard");
    const QString hint = QStringLiteral("保存当前记录");
    const QString panel = QStringLiteral("面板");
    QTest::newRow("auto hint off") << false << false << 2 << QString() << QString() << panel << QString();
    QTest::newRow("first panel") << true << false << 2 << QString() << QString() << hint << QString();
    QTest::newRow("simple panel") << true << true << 2 << QString() << hint << panel << QString();
    // SimplePanel is off here, but with no panel to write to the hint goes to the simple text
    // instead. The firstPanel value of this row is not compared.
    QTest::newRow("no panels") << true << false << 0 << QString() << hint << QString() << QString();
    QTest::newRow("bar's OnHint instead") << true << false << 2 << QStringLiteral("bar") << QString() << panel
                                          << QStringLiteral("bar 保存当前记录\n");
    QTest::newRow("bar's OnHint needs auto hint") << false << false << 2 << QStringLiteral("bar") << QString() << panel
                                                  << QString();
    QTest::newRow("application's OnHint takes it") << true << false << 2 << QStringLiteral("app") << QString() << panel
                                                   << QStringLiteral("app 保存当前记录\n");
}

// The application's hint goes to the status bar while AutoHint is on: its simple text, or its first
// panel; the bar's OnHint runs instead when assigned, and an application handler keeps it.
void tst_ComCtrlsRichTreeStatus::statusBarShowsTheApplicationsHint()
{
    QFETCH(bool, autoHint);
    QFETCH(bool, simplePanel);
    QFETCH(int, panels);
    QFETCH(QString, handlers);
    QFETCH(QString, simpleText);
    QFETCH(QString, firstPanel);
    QFETCH(QString, heard);
    // Local to the test, so it is destroyed when the test returns, before cleanup deletes the main
    // form and the status bar on it.
    TApplication app;
    app.setMainForm(m_form);
    auto *bar = new TStatusBar(m_form);
    LiveScript script;
    // One script serves every row: %3 may be 0, in which case the loop adds no panel, and an empty
    // %4 matches neither handler name. Setting the hint comes last, because the switches, panels
    // and handlers must be in place when it is passed on.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var I: Integer;\n"
        "procedure BarHint(Sender: TObject); begin WriteLn('bar ', Application.Hint); end;\n"
        "procedure AppHint(Sender: TObject); begin WriteLn('app ', Application.Hint); end;\n"
        "begin\n"
        "  S.AutoHint := %1; S.SimplePanel := %2;\n"
        "  for I := 1 to %3 do S.Panels.Add.Text := '面板';\n"
        "  if '%4' = 'bar' then S.OnHint := @BarHint;\n"
        "  if '%4' = 'app' then Application.OnHint := @AppHint;\n"
        "  Application.Hint := '保存当前记录';\n"
        "end.").arg(autoHint ? "True" : "False", simplePanel ? "True" : "False", QString::number(panels), handlers),
        {{"S", "TStatusBar", bar}, {"Application", "TApplication", &app}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(bar->SimpleText(), simpleText);
    // A bar without panels has no Items(0) to ask.
    if (panels > 0)
        QCOMPARE(bar->Panels()->Items(0)->Text(), firstPanel);
    QCOMPARE(r.output, heard);
}

// The control the mouse comes over gives the application its hint, or its nearest parent's when it
// has none, and a status bar with AutoHint shows it; a control without any clears it.
void tst_ComCtrlsRichTreeStatus::theMouseBringsTheControlsHint()
{
    TApplication app;
    app.setMainForm(m_form);
    auto *bar = new TStatusBar(m_form);
    // The nesting matters: inner sits in the panel and can fall back on its hint, while other sits
    // directly on the form, which has been given none.
    auto *panel = new TPanel(m_form);
    auto *inner = new TEdit(panel);
    auto *other = new TEdit(m_form);
    other->move(0, 200);
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  S.AutoHint := True; S.SimplePanel := True;\n"
        "  Panel1.Hint := '面板的提示'; Edit1.Hint := '';\n"
        "end."),
        {{"S", "TStatusBar", bar}, {"Panel1", "TPanel", panel}, {"Edit1", "TEdit", inner}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Sends the enter event straight to the widget, so the result does not depend on where the
    // real mouse pointer is. sendEvent returns only after the event has been handled, which lets
    // the checks follow at once.
    const auto enter = [](QWidget *w) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(w, &event);
    };
    enter(inner);
    QCOMPARE(app.Hint(), QStringLiteral("面板的提示"));
    QCOMPARE(bar->SimpleText(), QStringLiteral("面板的提示"));
    // Once the edit has a hint of its own, that one wins over the panel's. It takes another enter
    // event to bring it to the application.
    inner->SetHint(QStringLiteral("编辑框"));
    enter(inner);
    QCOMPARE(bar->SimpleText(), QStringLiteral("编辑框"));
    // The hint is still '编辑框' from the step before, so the empty results show that it was cleared
    // and not merely never set.
    enter(other);
    QCOMPARE(app.Hint(), QString());
    QCOMPARE(bar->SimpleText(), QString());
}

// Each tab shows the image of its index at the list's size; a tab past the list's end shows none,
// a change of the list shows at once, and a list that goes takes its pictures with it. Scripts
// read the list; assigning it does not compile.
void tst_ComCtrlsRichTreeStatus::tabControlShowsItsImages()
{
    auto *tabs = new TTabControl(m_form);
    tabs->setGeometry(10, 10, 300, 150);
    tabs->show();
    auto *images = new TImageList(m_form);
    images->SetWidth(12);
    images->SetHeight(12);
    // Two pictures for the three tabs the script makes, so the last tab has an index past the
    // list's end.
    for (const QColor &color : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage square(12, 12, QImage::Format_ARGB32);
        square.fill(color);
        images->Add(square);
    }
    tabs->SetImages(images);
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin T.Tabs.Text := '收入'#13#10'支出'#13#10'结余'; WriteLn(T.Images = IL, ' ', T.Images.Count); end."),
        {{"T", "TTabControl", tabs}, {"IL", "TImageList", images}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE 2\n"));
    QTabBar *bar = tabs->tabBar();
    // Reads the middle pixel of the tab's picture, drawn at the list's own size of 12 by 12, where
    // the squares have one even colour.
    const auto colourOf = [bar](int tab) { return bar->tabIcon(tab).pixmap(QSize(12, 12)).toImage().pixelColor(6, 6); };
    QCOMPARE(bar->count(), 3);
    QCOMPARE(bar->iconSize(), QSize(12, 12));
    QCOMPARE(colourOf(0), QColor(Qt::red));
    QCOMPARE(colourOf(1), QColor(Qt::blue));
    QVERIFY(bar->tabIcon(2).isNull());
    QImage green(12, 12, QImage::Format_ARGB32);
    green.fill(Qt::green);
    // The list is changed without a new SetImages call, so the tab control itself has to notice
    // the change and renew its icons.
    images->Replace(0, green);
    QCOMPARE(colourOf(0), QColor(Qt::green));
    const ScriptOutcome refused = runWithObjects(QStringLiteral("begin T.Images := IL; end."),
                                                 {{"T", "TTabControl", tabs}, {"IL", "TImageList", images}});
    // SetImages works from C++, but the script is turned down by the compiler, so the assignment
    // is not run at all and the list stays as it was for the checks below.
    QVERIFY(!refused.compiled);
    QVERIFY2(refused.report.contains(QLatin1String("Property 'Images' is read only")), qPrintable(refused.report));
    // The tab control must let go of the list here: its icons go empty and Images() gives null in
    // place of a pointer to a deleted object.
    delete images;
    QVERIFY(bar->tabIcon(0).isNull());
    QVERIFY(bar->tabIcon(1).isNull());
    QCOMPARE(tabs->Images(), nullptr);
}

// The rich edit's lines go to and from streams and files through a new converter of its
// DefaultConverter's class: TConversion passes the bytes on, another class changes them, and nil
// gives TConversion back. A script calling the converter's methods reaches the class's own.
void tst_ComCtrlsRichTreeStatus::richEditGoesThroughItsConverter()
{
    auto *edit = new TRichEdit(m_form);
    // Gives the edit a class and not itself: read back in the script, DefaultConverter differs
    // from C. The script also calls this object directly at the end, to see that its override is
    // the one that runs.
    TShiftConversion sample;
    // The streams live in the test and the script only borrows them, so their bytes can still be
    // compared after the script has ended.
    TMemoryStream plain, shifted, direct;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("文本.txt"));
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  WriteLn(R.DefaultConverter <> nil);\n"
        "  R.Lines.Text := 'abc'#13#10'xyz';\n"
        "  R.Lines.SaveToStream(Plain);\n"
        "  R.DefaultConverter := C; WriteLn(R.DefaultConverter <> C);\n"
        "  R.Lines.SaveToStream(Shifted); R.Lines.SaveToFile('%1');\n"
        "  R.Lines.Clear; Shifted.Position := 0; R.Lines.LoadFromStream(Shifted); WriteLn(R.Lines.Count, R.Lines.Strings[1]);\n"
        "  R.Lines.Clear; R.Lines.LoadFromFile('%1'); WriteLn(R.Lines.Strings[0]);\n"
        "  Plain.Position := 0; R.Lines.LoadFromStream(Plain); WriteLn(R.Lines.Count);\n"
        "  R.DefaultConverter := nil;\n"
        "  Plain.Position := 0; R.Lines.LoadFromStream(Plain); WriteLn(R.Lines.Count, R.Lines.Strings[0]);\n"
        "  WriteLn(C.ConvertWriteStream(Direct, 'abc', 3));\n"
        "end.").arg(file),
        {{"R", "TRichEdit", edit}, {"C", "TConversion", &sample}, {"Plain", "TMemoryStream", &plain},
         {"Shifted", "TMemoryStream", &shifted}, {"Direct", "TMemoryStream", &direct}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The fifth line, 1, comes from reading the plain stream through the shifting class: 0D 0A
    // becomes 0C 09, which no longer ends a line, so the two lines run into one. After nil is
    // assigned the same stream gives two lines again, the first being 'abc'.
    QCOMPARE(r.output, QStringLiteral("TRUE\nTRUE\n2xyz\nabc\n1\n2abc\n3\n"));
    QCOMPARE(plain.data(), QByteArray("abc\r\nxyz\r\n"));
    // Saving adds a line end after the last line too. Every byte is one higher than in the plain
    // stream: 'xyz' turns into 'yz{' and 0D 0A into 0E 0B.
    QCOMPARE(shifted.data(), QByteArray("bcd\x0e\x0b" "yz{\x0e\x0b"));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // SaveToFile must go through the same converter as SaveToStream, so both give the same bytes.
    QCOMPARE(saved.readAll(), shifted.data());
    QCOMPARE(direct.data(), QByteArray("bcd"));
    // The property is held as a class, not as an object, and assigning nil leads back to
    // TConversion instead of leaving the edit without a converter.
    QCOMPARE(edit->DefaultConverter(), &TConversion::staticMetaObject);
}

// ConvertReadStream and ConvertWriteStream move bytes between the stream and the script's PChar
// buffer: never more than the buffer holds, never into a constant text, and a failed call takes
// nothing from the stream.
void tst_ComCtrlsRichTreeStatus::conversionMovesBytesWithinTheBuffer()
{
    // The buffer holds 6 bytes, so a count of 7 is refused and 6 is accepted. The four failing
    // calls sit between the rewind and the first good read on purpose: if one of them had moved
    // the stream or written to it, the reads after them would not give the text from its start.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TConversion; S: TMemoryStream; B: PChar; N: Integer;\n"
        "begin\n"
        "  C := TConversion.Create; S := TMemoryStream.Create; B := StrAlloc(6);\n"
        "  WriteLn(C.ConvertWriteStream(S, '合同条款', 8), ' ', S.Size);\n"
        "  S.Position := 0;\n"
        "  try C.ConvertReadStream(S, B, 7) except WriteLn(ExceptionParam) end;\n"
        "  try C.ConvertReadStream(S, 'constant text', 4) except WriteLn(ExceptionParam) end;\n"
        "  try C.ConvertReadStream(nil, B, 4) except WriteLn(ExceptionParam) end;\n"
        "  try C.ConvertWriteStream(S, 'ab', 3) except WriteLn(ExceptionParam) end;\n"
        "  N := C.ConvertReadStream(S, B, 4); WriteLn(N, ' ', Copy(B, 1, N));\n"
        "  N := C.ConvertReadStream(S, B, 6); WriteLn(N, ' ', Copy(B, 1, N));\n"
        "  WriteLn(C.ConvertReadStream(S, B, 6), ' ', C.ConvertReadStream(S, B, 0));\n"
        "  S.Free; C.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The text takes two bytes a character, 8 in all. The first read asks for 4 and gets '合同'; the
    // second asks for 6 and gets the 4 that are left; at the end of the stream, and for a count of
    // 0, the result is 0 and no error.
    QCOMPARE(r.output, QStringLiteral("8 8\n"
                                      "ConvertReadStream: the count reaches past the buffer\n"
                                      "ConvertReadStream: a constant text is not a buffer\n"
                                      "转换文字需要一个流\n"
                                      "ConvertWriteStream: the count reaches past the buffer\n"
                                      "4 合同\n"
                                      "4 条款\n"
                                      "0 0\n"));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(tst_ComCtrlsRichTreeStatus)
#include "tst_ComCtrlsRichTreeStatus.moc"

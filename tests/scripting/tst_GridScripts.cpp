/*
 * Runs Pascal scripts against live grid widgets and checks both directions of the traffic between
 * them. init builds a new form with a database grid over three records and a string grid; run
 * compiles a script, loads it, binds the script's variables to those objects and executes it. A
 * test then reads the script's printed output and the widgets' own C++ state. Where a script
 * assigns handlers, the test causes clicks, paints or scrolls after run has returned, so the
 * executor has to stay loaded and later output is read from m_lastOutput. cleanup drops the
 * executor and then the form.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/FullScriptApi.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TCustomGrid.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "controls/grid/TcellRcinfo.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Codec.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QVBoxLayout>

// Scripts of a designed form that carries the system's database grid over an in-memory dataset
// and a string grid: what they set reaches the widgets, what the widgets do runs their handlers.
class tst_GridScripts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cellParamsKeepAFontTheScriptLeavesAlone();
    void controlFreedWhileACellIsDrawnGoesAfterThePaint();

    void gridPropertiesReachTheGrid();
    void columnFootersFontsAndLists();
    void cellGeometryAsRecords();
    void cellInformationAndTitleStates();
    void countersKeepWhatIsWritten();
    void incrementalSearchTextFollowsTheSwitch();
    void defColumnsHoldsTheGivenCollection();
    void columnsSurviveSaveAndLoad();
    void titleClickRunsTheScriptHandler();
    void horizontalScrollIsToldBeforeTheGridScrolls();
    void drawTitleHandlerChangesTheCaption();
    void copyCallsTheTransferProcedure();
    // QtTest pairs this slot with the test by its _data suffix and runs the test once for each row
    // it adds.
    void readOnlyGridMembersRefuseAssignment_data();
    void readOnlyGridMembersRefuseAssignment();

    void stringGridCellsColumnsAndRows();
    void stringGridSelectCellCanRefuse();
    void stringGridMadeByAScript();
    void drawCellRunsForEveryCell();
    void editMaskShapesTheEditor();
    void userMovesColumnsAndRows();

private:
    // compiled turns true only when compiling and loading have both succeeded, so ran implies
    // compiled. error holds the compiler's messages, one to a line, or the executor's exception
    // text from a failed load or run.
    struct Outcome {
        bool compiled = false;
        bool ran = false;
        QString output;
        QString error;
    };
    // Compiles with Grid (TQivDBGrid), Strings (TStringGrid) and Form (TForm) and runs; the
    // executor stays loaded until the next run, so handlers the script assigned keep working.
    Outcome run(const QString &source);

    // Parent of the grids and the dataset, so deleting it in cleanup takes them along.
    QWidget *m_form = nullptr;
    TQivDBGrid *m_grid = nullptr;
    TStringGrid *m_strings = nullptr;
    TClientDataSet *m_data = nullptr;
    // Holds the program whose procedures the widgets' handlers call. Dropping it while a test
    // still sends clicks or paints would leave those handlers with no program to run.
    std::unique_ptr<TIFPSExec> m_exec;
    // Grows with what handlers write after run has returned, whereas Outcome::output stays as it
    // was when the script's main block ended.
    QString m_lastOutput;
};

void tst_GridScripts::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_GridScripts::init()
{
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->setWindowTitle(QStringLiteral("商品"));
    m_form->resize(600, 400);
    auto *layout = new QVBoxLayout(m_form);
    m_data = new TClientDataSet(m_form);
    m_data->FieldDefs()->Add(QStringLiteral("id"), ftInteger, 0, true);
    m_data->FieldDefs()->Add(QStringLiteral("name"), ftString, 20);
    // The fields come from the definitions added above, so these have to be in place first.
    m_data->CreateDataSet();
    const char *names[] = {"梨", "苹果", "西瓜"};
    for (int i = 0; i < 3; ++i)
        m_data->AppendRecord({i + 1, QString::fromUtf8(names[i])});
    // Appending leaves the dataset on the last record, id 3. Without the step back, the
    // incremental search test, which expects to arrive at id 3, would pass without any search.
    m_data->First();
    auto *source = new TDataSource(m_form);
    source->SetDataSet(m_data);
    m_grid = new TQivDBGrid(m_form);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    // The grid takes its columns from the open dataset: id, then name. Cell coordinates also count
    // the indicator column and the title row, so name is grid column 2, and its value in the first
    // record is cell (2, 1).
    m_grid->SetDataSource(source);
    layout->addWidget(m_grid);
    m_strings = new TStringGrid(m_form);
    layout->addWidget(m_strings);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void tst_GridScripts::cleanup()
{
    // The executor goes first, while the widgets its variables point to still exist.
    m_exec.reset();
    delete m_form;
    m_form = nullptr;
}

tst_GridScripts::Outcome tst_GridScripts::run(const QString &source)
{
    // The compiler gets the declarations and the executor the importer from the same object, so
    // what a script may name at compile time is matched by what is bound at run time.
    const qiv::scripting::FullScriptApi &full = qiv::scripting::fullScriptApi();
    TIFPSPascalCompiler comp(full.api);
    comp.AllowWrite = true;
    // Names declared here have to match those bound by SetVarToInstance below; one that is
    // declared but not bound would give the script no object. Form is a plain QWidget declared as
    // TComponent, which is enough for a script to pass it as an owner.
    comp.OnUses = [](TIFPSPascalCompiler &c) {
        c.DeclareVariable("Grid", "TQivDBGrid");
        c.DeclareVariable("Strings", "TStringGrid");
        c.DeclareVariable("Form", "TComponent");
        c.DeclareVariable("Cols", "TDBGridColumns");
    };
    Outcome out;
    // The source is compiled as ANSI bytes and OnWrite decodes with the matching fromAnsi, so
    // Chinese literals come back unchanged in the output.
    if (!comp.Compile(qiv::text::toAnsi(source))) {
        for (int i = 0; i < comp.MsgCount(); ++i)
            out.error += comp.MsgToString(i) + QLatin1Char('\n');
        return out;
    }
    // Reached only after a successful compile: a script that does not compile leaves the former
    // program, its handlers and m_lastOutput as they were.
    m_exec = std::make_unique<TIFPSExec>();
    m_exec->OnWrite = [this](const QByteArray &b) { m_lastOutput += qiv::text::fromAnsi(b); };
    m_lastOutput.clear();
    out.compiled = m_exec->LoadProgram(comp.GetOutput(), full.importer);
    if (!out.compiled) {
        out.error = m_exec->ExceptionText();
        return out;
    }
    // The variables exist once the program is loaded and the main block reads them at once, so
    // binding belongs between LoadProgram and RunScript.
    m_exec->SetVarToInstance("GRID", m_grid);
    m_exec->SetVarToInstance("STRINGS", m_strings);
    m_exec->SetVarToInstance("FORM", m_form);
    m_exec->SetVarToInstance("COLS", m_grid->Columns());
    out.ran = m_exec->RunScript();
    if (!out.ran)
        out.error = m_exec->ExceptionText();
    // Copied after a failed run too, so a test can see what was written before the error.
    out.output = m_lastOutput;
    return out;
}

void tst_GridScripts::gridPropertiesReachTheGrid()
{
    const Outcome r = run(QStringLiteral(
        "begin\n"
        "  Grid.AllowIncSearch := True; Grid.TitleBtn := tbOneFix; Grid.EnterKey := ekTab;\n"
        "  Grid.FooterType := foStatic; Grid.FooterString := '合计'; Grid.LineColor := clRed;\n"
        "  Grid.SeekColor := $00FF00; Grid.MultiCaption := False;\n"
        "  Grid.GridLineWidth := 2; Grid.ColWidths[1] := 77;\n"
        "  WriteLn(Grid.AllowIncSearch, ' ', Grid.FooterString, ' ', Grid.GridLineWidth, ' ', Grid.ColWidths[1],"
        " ' ', Grid.IndicatorOffset, ' ', Grid.TitleOffset);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // The two closing ones are IndicatorOffset and TitleOffset: one indicator column and one title
    // row come before the data.
    QCOMPARE(r.output, QStringLiteral("TRUE 合计 2 77 1 1\n"));
    QVERIFY(m_grid->AllowIncSearch());
    QCOMPARE(m_grid->TitleBtn(), tbOneFix);
    QCOMPARE(m_grid->EnterKey(), ekTab);
    QCOMPARE(m_grid->FooterType(), foStatic);
    QCOMPARE(m_grid->FooterString(), QStringLiteral("合计"));
    // A TColor has red in its lowest byte, so clRed is 0x0000FF; the pure green given to SeekColor
    // reads the same in either byte order.
    QCOMPARE(m_grid->lineColor(), 0x0000FF);
    QCOMPARE(m_grid->SeekColor(), 0x00FF00);
    QVERIFY(!m_grid->MultiCaption());
    QCOMPARE(m_grid->GridLineWidth(), 2);
    QCOMPARE(m_grid->ColWidths(1), 77);
}

void tst_GridScripts::columnFootersFontsAndLists()
{
    // The script asks for 'NAME' while the field is called name, so the lookup has to ignore case.
    // Quotes are doubled inside a Pascal string: 'Result(''x'')' arrives as Result('x').
    const Outcome r = run(QStringLiteral(
        "var C: TQivColumn;\n"
        "begin\n"
        "  C := TQivColumn(Grid.ColumnByField('NAME'));\n"
        "  C.FooterType := cfoStatic; C.Hint := '名称';\n"
        "  C.FooterValue.Add('小计'); C.FooterValue.Add('总计');\n"
        "  C.FooterFormula.Text := 'Result(''x'')';\n"
        "  C.FooterFont.Size := 14; C.FooterFont.Style := [fsBold];\n"
        "  Grid.RealTitleFont.Size := 12;\n"
        "  WriteLn(C.FooterValue.Count, ' ', C.FooterValue.Strings[1], ' ', C.FooterFont.Size);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("2 总计 14\n"));
    auto *column = qobject_cast<TQivColumn *>(m_grid->ColumnByField(QStringLiteral("name")));
    QVERIFY(column);
    QCOMPARE(column->FooterType(), cfoStatic);
    QCOMPARE(column->Hint(), QStringLiteral("名称"));
    QCOMPARE(column->FooterValue(), QStringList({QStringLiteral("小计"), QStringLiteral("总计")}));
    QCOMPARE(column->FooterFormula(), QStringList({QStringLiteral("Result('x')")}));
    QCOMPARE(column->FooterFont().pointSize(), 14);
    QVERIFY(column->FooterFont().bold());
    QCOMPARE(m_grid->RealTitleFont().pointSize(), 12);
    // Two footer lines make the footer row two lines high.
    QVERIFY(m_grid->footerHeight() > QFontMetrics(column->FooterFont()).height());
}

void tst_GridScripts::cellGeometryAsRecords()
{
    // Measured from C++ before the script runs, to serve as the expected value for the script's
    // own CellRect.
    const QRect cell = m_grid->CellRect(2, 1);
    QVERIFY(!cell.isEmpty());
    const Outcome r = run(QStringLiteral(
        "var R: TRect; P: TGridCoord; C, W: Longint;\n"
        "begin\n"
        "  R := Grid.CellRect(2, 1);\n"
        "  WriteLn(R.Left, ' ', R.Top, ' ', R.Right - R.Left, ' ', R.Bottom - R.Top);\n"
        "  P := Grid.MouseCoord(R.Left + 2, R.Top + 2);\n"
        "  Grid.MouseToCell(R.Left + 2, R.Top + 2, C, W);\n"
        "  WriteLn(P.X, ' ', P.Y, ' ', C, ' ', W, ' ', Grid.GetPureColumn(R.Left + 2, R.Top + 2));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // Right minus Left has to equal QRect::width(), so the script's Right and Bottom lie one past
    // the last pixel: a cell 80 wide at left 20 has Right 100, where QRect::right() gives 99. On
    // the second line, MouseCoord and MouseToCell both give 2 and 1, while GetPureColumn leaves
    // out the indicator column and gives 2 - 1 = 1.
    QCOMPARE(r.output, QStringLiteral("%1 %2 %3 %4\n2 1 2 1 1\n")
                           .arg(cell.left())
                           .arg(cell.top())
                           .arg(cell.width())
                           .arg(cell.height()));
}

void tst_GridScripts::cellInformationAndTitleStates()
{
    m_grid->SetTitleBtn(tbFix);
    const Outcome r = run(QStringLiteral(
        "var I, Kept: TcellRcinfo; B: Boolean;\n"
        "begin\n"
        "  I := Grid.GetCellInfo(1, 0, True);\n"
        "  WriteLn(Grid.GetCellText(I), ' ', I.StartCol, ' ', I.EndRow);\n"
        "  Kept := TcellRcinfo.Create(Grid); Kept.Assign(I);\n"
        "  Grid.RecordCount := 3; I := Grid.GetCellInfo(1, 1, False);\n"
        "  WriteLn(Grid.GetCellText(I), ' ', Kept.Text, ' ', Grid.GetCellText(nil), '|');\n"
        "  Grid.TitlesState[1] := True;\n"
        "  B := Grid.TitlesState[1]; Write(B, ' '); B := Grid.TitlesState[0]; WriteLn(B);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("name 1 0\n梨 name |\nTRUE FALSE\n"));
    QVERIFY(m_grid->TitlesState(1).toBool());
}

// These properties store what they are given, with no check against the grid: a negative RowAmount
// is kept, and RecordCount reads 12 although the dataset holds three records.
void tst_GridScripts::countersKeepWhatIsWritten()
{
    const Outcome r = run(QStringLiteral(
        "begin\n"
        "  Grid.ColAmount := 7; Grid.RowAmount := -3; Grid.RecordCount := 12;\n"
        "  WriteLn(Grid.ColAmount, ' ', Grid.RowAmount, ' ', Grid.RecordCount);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("7 -3 12\n"));
    QCOMPARE(m_grid->RecordCount(), 12);
}

void tst_GridScripts::incrementalSearchTextFollowsTheSwitch()
{
    // The search works in the selected column; index 1 is name, counted without the indicator.
    m_grid->SetSelectedIndex(1);
    const Outcome r = run(QStringLiteral(
        "begin\n"
        "  Grid.IncSearchText := '西';\n"
        "  WriteLn(Grid.FindMode, '[', Grid.IncSearchText, ']', Grid.IncEditor = nil);\n"
        "  Grid.AllowIncSearch := True;\n"
        "  Grid.IncSearchText := '西';\n"
        "  WriteLn(Grid.FindMode, '[', Grid.IncSearchText, ']', Grid.IncEditor <> nil);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // While AllowIncSearch is off, the assigned text is dropped: no find mode, empty text, no
    // editor. Once it is on, the same assignment starts the search, and '西' matches 西瓜, the third
    // record.
    QCOMPARE(r.output, QStringLiteral("FALSE[]TRUE\nTRUE[西]TRUE\n"));
    // The search moved the dataset to the record found.
    QCOMPARE(m_data->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
}

void tst_GridScripts::defColumnsHoldsTheGivenCollection()
{
    // The lambda is the collection's column factory. Assigning nil to DefColumns must release the
    // collection without deleting it, because the script then assigns the same object back and the
    // test compares the pointers.
    auto *other = new TQivDBGridColumns(m_grid, [](TDBGridColumns *c) { return new TQivColumn(c); });
    m_grid->SetDefColumns(other);
    const Outcome r = run(QStringLiteral(
        "var C: TQivDBGridColumns;\n"
        "begin\n"
        "  C := Grid.DefColumns; Grid.DefColumns := nil; WriteLn(Grid.DefColumns = nil);\n"
        "  Grid.DefColumns := C; WriteLn(Grid.DefColumns = C);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("TRUE\nTRUE\n"));
    QCOMPARE(m_grid->DefColumns(), other);
}

void tst_GridScripts::columnsSurviveSaveAndLoad()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cols.dat"));
    m_grid->Columns()->Items(1)->SetWidth(140);
    m_grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("品名"));
    // After both saves the script spoils the columns: the second becomes a copy of the first and a
    // third is added. Loading from the stream has to bring back two columns with the saved width
    // and field. Position is set to 0 first because saving left the stream at its end.
    const Outcome r = run(QStringLiteral(
        "var S: TMemoryStream; C: TColumn;\n"
        "begin\n"
        "  S := TMemoryStream.Create; Cols.SaveToStream(S); Cols.SaveToFile('%1');\n"
        "  TQivColumn(Cols.Items[1]).Assign(Cols.Items[0]); C := Cols.Add;\n"
        "  WriteLn(Cols.State = csCustomized, ' ', Cols.Grid = Grid, ' ', Cols.Items[2] = C);\n"
        "  S.Position := 0; Cols.LoadFromStream(S); S.Free;\n"
        "end.").arg(file));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE TRUE\n"));
    QCOMPARE(m_grid->Columns()->Count(), 2);
    QCOMPARE(m_grid->Columns()->Items(1)->Width(), 140);
    QCOMPARE(m_grid->Columns()->Items(1)->FieldName(), QStringLiteral("name"));
    // Changed again, so that the 140 read below can only come from the file.
    m_grid->Columns()->Items(1)->SetWidth(30);
    const Outcome back = run(QStringLiteral("begin Cols.LoadFromFile('%1'); end.").arg(file));
    QVERIFY2(back.ran, qPrintable(back.error));
    QCOMPARE(m_grid->Columns()->Items(1)->Width(), 140);
    QCOMPARE(m_grid->Columns()->Items(1)->Title()->Caption(), QStringLiteral("品名"));
    // A file that is not there is the script's error, and the columns stay.
    const Outcome missing = run(QStringLiteral("begin Cols.LoadFromFile('%1'); end.").arg(dir.filePath(QStringLiteral("none"))));
    // The script compiled and then stopped, which tells a run-time error from a rejected source.
    QVERIFY(missing.compiled && !missing.ran);
    QCOMPARE(m_grid->Columns()->Count(), 2);
}

void tst_GridScripts::titleClickRunsTheScriptHandler()
{
    const Outcome r = run(QStringLiteral(
        "procedure TitleDown(Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer);\n"
        "begin TQivDBGrid(Sender).ColAmount := Grid.GetPureColumn(X, Y) + 10; end;\n"
        "begin Grid.OnTitleMouseDown := @TitleDown; end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // Row 0 holds the titles, and column 2 is name once the indicator is counted.
    const QRect title = m_grid->CellRect(2, 0);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, title.center());
    // Proof that the handler ran with usable coordinates: name is pure column 1, and 1 + 10 = 11.
    // The id column would have given 10.
    QCOMPARE(m_grid->ColAmount(), 11);
    // The click sorted by the column, as a title click does.
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("name"));
}

// The user's clicks on the horizontal scroll bar reach OnHScroll with the scroll code and the
// place the bar stood at, before the grid's columns move.
void tst_GridScripts::horizontalScrollIsToldBeforeTheGridScrolls()
{
    const Outcome r = run(QStringLiteral(
        "procedure Scrolled(Sender: TObject; Code: Integer; Pos: Smallint);\n"
        "begin WriteLn(Sender = Grid, ' ', Code, ' ', Pos); end;\n"
        "begin Grid.ColWidths[1] := 400; Grid.ColWidths[2] := 400; Grid.OnHScroll := @Scrolled; end."));
    // Two columns of 400 pixels do not fit a form 600 wide, which is what brings up the scroll
    // bar.
    QVERIFY2(r.ran, qPrintable(r.error));
    QScrollBar *bar = m_grid->horizontalScrollBar();
    // The bar appears when the grid is laid out again, which may need a turn of the event loop.
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(bar->maximum() >= 1);
    // Asks the style where a part of the bar lies and clicks its centre, so no pixel positions are
    // tied to one style. The option has to carry the bar's present range, value and page step, as
    // the areas beside the slider depend on them.
    const auto click = [bar](QStyle::SubControl part) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        const QRect rect = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, rect.center());
    };
    const int leftCol = m_grid->LeftCol();
    click(QStyle::SC_ScrollBarAddLine);
    // Codes follow the part clicked: 1 for a step forward, 0 for a step back, 3 for a page
    // forward. The place is the one before the move, so the step forward from 0 reports 0 and the
    // step back from 1 reports 1. The output is not cleared between clicks, so each comparison
    // repeats the earlier lines.
    QTRY_COMPARE(m_lastOutput, QStringLiteral("TRUE 1 0\n"));
    QCOMPARE(m_grid->LeftCol(), leftCol + 1);
    click(QStyle::SC_ScrollBarSubLine);
    QTRY_COMPARE(m_lastOutput, QStringLiteral("TRUE 1 0\nTRUE 0 1\n"));
    QCOMPARE(m_grid->LeftCol(), leftCol);
    click(QStyle::SC_ScrollBarAddPage);
    QTRY_COMPARE(m_lastOutput, QStringLiteral("TRUE 1 0\nTRUE 0 1\nTRUE 3 0\n"));
}

void tst_GridScripts::drawTitleHandlerChangesTheCaption()
{
    // ACol counts data columns, so 1 is name, drawn in grid column 2. The handler stores the
    // rectangle's width in RowAmount, a property that keeps what is written, to hand it to the
    // test.
    const Outcome r = run(QStringLiteral(
        "procedure DrawTitle(ACol: Integer; ARect: TRect; var TitleText: string);\n"
        "begin if ACol = 1 then begin TitleText := '第二列'; Grid.RowAmount := ARect.Right - ARect.Left; end; end;\n"
        "begin Grid.OnDrawTitle := @DrawTitle; end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // repaint draws before it returns, so the handler has already run when RowAmount is read.
    m_grid->viewport()->repaint();
    // The title's face, inside its raised edge.
    QCOMPARE(m_grid->RowAmount(), m_grid->CellRect(2, 0).width() - 2);
}

void tst_GridScripts::copyCallsTheTransferProcedure()
{
    // Rows keeps the CellsCount of the last call. StopFlag turns True at 2, so a copy that called
    // on after that would leave another number in Rows.
    const Outcome r = run(QStringLiteral(
        "var Rows: Integer;\n"
        "procedure Transfer(var CellsCount: Integer; var StopFlag: Boolean);\n"
        "begin Rows := CellsCount; StopFlag := CellsCount = 2; end;\n"
        "begin Grid.CopyToClipboard(True, False, @Transfer); WriteLn(Rows); end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("2\n"));
}

void tst_GridScripts::readOnlyGridMembersRefuseAssignment_data()
{
    QTest::addColumn<QString>("statement");
    // The tag is also part of the expected message, so it has to spell the property as the
    // compiler reports it.
    QTest::newRow("FindMode") << "Grid.FindMode := True";
    QTest::newRow("IncEditor") << "Grid.IncEditor := nil";
    QTest::newRow("TitleOffset") << "Grid.TitleOffset := 0";
    QTest::newRow("IndicatorOffset") << "Grid.IndicatorOffset := 0";
    QTest::newRow("StartCol") << "Grid.GetCellInfo(0, 0, True).StartCol := 1";
    QTest::newRow("GridHeight") << "Strings.GridHeight := 1";
    QTest::newRow("VisibleColCount") << "Strings.VisibleColCount := 1";
}

void tst_GridScripts::readOnlyGridMembersRefuseAssignment()
{
    QFETCH(QString, statement);
    const Outcome r = run(QStringLiteral("begin %1; end.").arg(statement));
    // The assignment is refused at compile time, so the script does not start and the grids stay
    // untouched.
    QVERIFY(!r.compiled);
    // The rows are named after the member.
    const QString message = QStringLiteral("Property '%1' is read only").arg(QLatin1String(QTest::currentDataTag()));
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
}

void tst_GridScripts::stringGridCellsColumnsAndRows()
{
    const Outcome r = run(QStringLiteral(
        "var L: TStringList;\n"
        "begin\n"
        "  Strings.ColCount := 4; Strings.RowCount := 3; Strings.FixedCols := 1; Strings.FixedRows := 1;\n"
        "  Strings.Cells[1, 0] := '品名'; Strings.Cells[2, 1] := '苹果';\n"
        "  L := TStringList.Create; L.CommaText := 'a,b,c'; Strings.Rows[2] := L; L.Free;\n"
        "  Strings.Cols[3].Strings[1] := '末';\n"
        "  Strings.Objects[1, 1] := Strings;\n"
        "  Strings.RowHeights[1] := 40; Strings.Col := 2; Strings.Row := 2;\n"
        "  WriteLn(Strings.Cells[1, 0], Strings.Cells[2, 1], Strings.Cols[1].Strings[2], Strings.Rows[2].Count,"
        " Strings.Objects[1, 1] = Strings, Strings.RowHeights[1], Strings.Col, Strings.Row);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // In order: '品名', '苹果', then 'b', the second of the three strings put in row 2; 4, because a
    // row counts the grid's columns and not the three strings assigned; TRUE for the stored
    // object; height 40; column 2 and row 2. The list was freed right after the assignment, so the
    // row has its own copy of the strings.
    QCOMPARE(r.output, QStringLiteral("品名苹果b4TRUE4022\n"));
    QCOMPARE(m_strings->columnCount(), 4);
    // Cells takes column then row, item takes row then column: Cells[1, 0] is item(0, 1).
    QCOMPARE(m_strings->item(0, 1)->text(), QStringLiteral("品名"));
    QCOMPARE(m_strings->item(1, 2)->text(), QStringLiteral("苹果"));
    QCOMPARE(m_strings->item(2, 0)->text(), QStringLiteral("a"));
    QCOMPARE(m_strings->item(1, 3)->text(), QStringLiteral("末"));
    QCOMPARE(m_strings->rowHeight(1), 40);
    QCOMPARE(m_strings->currentRow(), 2);
    QCOMPARE(m_strings->currentColumn(), 2);
}

void tst_GridScripts::stringGridSelectCellCanRefuse()
{
    // The handler writes the cell it was asked about into the corner cell before the answer takes
    // effect, so a refused click leaves its trace as well.
    const Outcome r = run(QStringLiteral(
        "procedure SelectCell(Sender: TObject; ACol, ARow: Longint; var CanSelect: Boolean);\n"
        "begin CanSelect := ACol <> 3; Strings.Cells[0, 0] := IntToStr(ACol) + ',' + IntToStr(ARow); end;\n"
        "begin Strings.OnSelectCell := @SelectCell; end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QTest::mouseClick(m_strings->viewport(), Qt::LeftButton, {}, m_strings->visualItemRect(m_strings->item(2, 2)).center());
    QCOMPARE(m_strings->currentColumn(), 2);
    QCOMPARE(m_strings->item(0, 0)->text(), QStringLiteral("2,2"));
    QTest::mouseClick(m_strings->viewport(), Qt::LeftButton, {}, m_strings->visualItemRect(m_strings->item(2, 3)).center());
    // Checked before the current column: it shows that the handler was asked about column 3, so
    // the column staying at 2 is its refusal and not a click that missed.
    QCOMPARE(m_strings->item(0, 0)->text(), QStringLiteral("3,2"));
    QCOMPARE(m_strings->currentColumn(), 2);
}

void tst_GridScripts::stringGridMadeByAScript()
{
    const Outcome r = run(QStringLiteral(
        "var G: TStringGrid;\n"
        "begin\n"
        "  G := TStringGrid.Create(Form); G.Name := 'Made'; G.Cells[6, 2] := '远';\n"
        "  WriteLn(G.ColCount, ' ', G.RowCount, ' ', G.Cells[6, 2]);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // Writing to a column beyond the grid widens it just far enough: index 6 needs 7 columns. Row
    // 2 already exists, so the row count stays at 5.
    QCOMPARE(r.output, QStringLiteral("7 5 远\n"));
    // The grid was created with Form as its owner, so it outlives the script's main block and goes
    // with the form in cleanup.
    QVERIFY(m_form->findChild<TStringGrid *>(QStringLiteral("Made")));
}

// OnDrawCell runs as each cell is painted, with its rectangle and its state.
void tst_GridScripts::drawCellRunsForEveryCell()
{
    const Outcome r = run(QStringLiteral(
        "procedure DrawCell(Sender: TObject; ACol, ARow: Longint; Rect: TRect; State: TGridDrawState);\n"
        "begin\n"
        "  if (ACol = 0) and (ARow = 0) then WriteLn('fixed ', gdFixed in State);\n"
        "  if (ACol = 2) and (ARow = 1) then WriteLn('cell ', Rect.Right - Rect.Left, ' ', gdFixed in State, ' ', gdSelected in State);\n"
        "end;\n"
        "begin Strings.DefaultColWidth := 70; Strings.OnDrawCell := @DrawCell; end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // Drops anything written by paints up to here, so what follows comes from the grab.
    m_lastOutput.clear();
    m_strings->grab();
    QVERIFY2(m_lastOutput.contains(QStringLiteral("fixed TRUE\n")), qPrintable(m_lastOutput));
    // The rectangle is the cell's, its grid line left out.
    const int width = m_strings->visualItemRect(m_strings->item(1, 2)).width();
    // Guards the next check: the width has to come from the DefaultColWidth of 70, less the grid
    // line, and not from some other default.
    QVERIFY(width > 60 && width <= 70);
    QVERIFY2(m_lastOutput.contains(QStringLiteral("cell %1 FALSE FALSE\n").arg(width)), qPrintable(m_lastOutput));
}

// A control a cell drawing handler frees in the window being painted goes once the paint is over:
// Qt walks the window's controls while it paints them.
void tst_GridScripts::controlFreedWhileACellIsDrawnGoesAfterThePaint()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    const Outcome r = run(QStringLiteral(
        "var B: TButton;\n"
        "procedure DrawCell(Sender: TObject; ACol, ARow: Longint; Rect: TRect; State: TGridDrawState);\n"
        "begin\n"
        "  if B <> nil then begin B.Free; B := nil; WriteLn('freed'); end;\n"
        "end;\n"
        "begin B := TButton.Create(nil); B.Name := 'Doomed'; B.Parent := Strings.Parent; B.Show;\n"
        "  Strings.OnDrawCell := @DrawCell; end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // Found before the first paint with the handler set. QPointer turns null when the button is
    // destroyed, which is how the test sees the moment it goes.
    const QPointer<QWidget> doomed = m_form->findChild<QWidget *>(QStringLiteral("Doomed"));
    QVERIFY(doomed);
    m_lastOutput.clear();
    m_strings->viewport()->repaint();
    // One line, however many cells were painted: the handler sets B to nil after freeing it, so
    // later cells skip the branch.
    QCOMPARE(m_lastOutput, QStringLiteral("freed\n"));
    // The script's Free has returned and the paint is over, yet the button still exists; it is
    // destroyed from the event loop, which QTRY_VERIFY runs.
    QVERIFY(doomed);
    QTRY_VERIFY(!doomed);
}

// The mask OnGetEditMask gives goes to the cell's editor.
void tst_GridScripts::editMaskShapesTheEditor()
{
    const Outcome r = run(QStringLiteral(
        "procedure GetMask(Sender: TObject; ACol, ARow: Longint; var Value: string);\n"
        "begin if ACol = 1 then Value := '000;1;_'; end;\n"
        "begin Strings.OnGetEditMask := @GetMask; Strings.Col := 1; Strings.Row := 1; Strings.EditorMode := True; end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // The editor is looked up by focus first, then as any line edit inside the viewport.
    auto *editor = qobject_cast<QLineEdit *>(m_strings->viewport()->focusWidget());
    if (!editor)
        editor = m_strings->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QVERIFY(!editor->inputMask().isEmpty());
    // With an input mask, typing starts at the cursor, so it has to stand on the first place for
    // the result to be predictable.
    editor->setCursorPosition(0);
    QTest::keyClicks(editor, QStringLiteral("4a2"));
    // The mask takes three digits and shows '_' for a blank. '4' fills the first place, 'a' is
    // refused, '2' fills the second and the third stays blank.
    QCOMPARE(editor->displayText(), QStringLiteral("42_"));
}

// With goColMoving (goRowMoving) a drag on a fixed cell moves the column (row) with its cells and
// tells the script where it went; without them the drag moves nothing.
void tst_GridScripts::userMovesColumnsAndRows()
{
    const Outcome r = run(QStringLiteral(
        "procedure ColMoved(Sender: TObject; FromIndex, ToIndex: Longint); begin WriteLn('col ', FromIndex, '>', ToIndex); end;\n"
        "procedure RowMoved(Sender: TObject; FromIndex, ToIndex: Longint); begin WriteLn('row ', FromIndex, '>', ToIndex); end;\n"
        "begin\n"
        "  Strings.Cells[1, 1] := 'A'; Strings.Cells[2, 1] := 'B'; Strings.Cells[3, 1] := 'C'; Strings.Cells[1, 2] := 'D';\n"
        "  Strings.OnColumnMoved := @ColMoved; Strings.OnRowMoved := @RowMoved;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    m_lastOutput.clear();
    // Arguments are column then row, as in the script, and are swapped for item.
    const auto drag = [this](int fromCol, int fromRow, int toCol, int toRow) {
        const QPoint from = m_strings->visualItemRect(m_strings->item(fromRow, fromCol)).center();
        const QPoint to = m_strings->visualItemRect(m_strings->item(toRow, toCol)).center();
        QTest::mousePress(m_strings->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseRelease(m_strings->viewport(), Qt::LeftButton, {}, to);
    };
    drag(1, 0, 3, 0);
    QCOMPARE(m_strings->Cells(1, 1), QStringLiteral("A"));
    QCOMPARE(m_lastOutput, QString());
    // Options is a set of bits and the enum values are bit numbers, hence the shifts.
    m_strings->SetOptions(m_strings->Options() | 1 << TCustomGrid::goColMoving | 1 << TCustomGrid::goRowMoving);
    drag(1, 0, 3, 0);
    // Moving column 1 to place 3 shifts the two between to the left: A B C becomes B C A. mid(1,
    // 3) skips the fixed column.
    QCOMPARE(m_strings->Rows(1).mid(1, 3), QStringList({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    // Row 2 goes above row 1. It held only 'D', which the column move had carried to column 3, so
    // cell (1, 1) is now empty and B C A stands in row 2.
    drag(0, 2, 0, 1);
    QCOMPARE(m_strings->Cells(1, 1), QString());
    QCOMPARE(m_strings->Cells(1, 2), QStringLiteral("B"));
    QCOMPARE(m_strings->Cells(3, 2), QStringLiteral("A"));
    QCOMPARE(m_lastOutput, QStringLiteral("col 1>3\nrow 2>1\n"));
    // The fixed cells stay fixed where the lines went.
    QVERIFY(!(m_strings->item(0, 3)->flags() & Qt::ItemIsSelectable));
}

// The cell event changes what the script changes: a handler that only recolours the cell leaves
// the cell's font exactly as it was; one that makes it bold changes only that.
void tst_GridScripts::cellParamsKeepAFontTheScriptLeavesAlone()
{
    const Outcome r = run(QStringLiteral(
        "procedure Params(Sender: TObject; Field: TField; AFont: TFont; var Background: TColor; Highlight: Boolean);\n"
        "begin\n"
        "  Background := clRed;\n"
        "  if Field.FieldName = 'name' then AFont.Style := [fsBold];\n"
        "end;\n"
        "begin Grid.OnGetCellParams := @Params; end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // Assigned by the script; checked first because the test calls it directly instead of waiting
    // for a paint.
    QVERIFY(m_grid->OnGetCellParams);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // Pixel size and hinting preference would be lost if the font were rebuilt from a name, a
    // point size and a style, so the equality check below fails unless the font is left untouched.
    font.setPixelSize(13);
    font.setHintingPreference(QFont::PreferNoHinting);
    QFont cell = font;
    int background = 0;
    m_grid->OnGetCellParams(m_grid, m_data->FieldByName(QStringLiteral("id")), cell, background, false);
    QCOMPARE(background, 0x0000FF); // clRed
    QCOMPARE(cell, font);
    // The same font object goes in again, and this time the field name matches, so bold is added
    // to it.
    m_grid->OnGetCellParams(m_grid, m_data->FieldByName(QStringLiteral("name")), cell, background, false);
    QVERIFY(cell.bold());
    QCOMPARE(cell.family(), font.family());
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here as well, or its meta-object would be undefined at link time.
QTEST_MAIN(tst_GridScripts)
#include "tst_GridScripts.moc"

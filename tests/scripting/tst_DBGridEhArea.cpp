/*
 * Runs small Pascal-like scripts against a live grid and then reads the same grid from C++, so
 * each setting is checked from both sides. Before each test the fixture supplies a form, a table,
 * a data source and a grid over three records, and afterwards it is torn down. Most tests go
 * through run(), where scripts reach the one grid as both G and C and its data source as DS. Tests
 * whose handlers fire after the script's main block has ended use LiveScript instead, and read the
 * late output from that object. Expected texts hold ordinals and sums worked out from the three
 * records inserted in init().
 */
#include "tests/scripting/GridEhFixture_helper.h"

#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TDBGridEhSumList.h"
#include "controls/grid/TQivColumn.h"
#include "expr/StdFunctions.h"
#include "expr/TVLIFunctionLibrary.h"

#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QFontMetrics>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

// Scripts driving the browse grid over an SQLite table: its settings, columns, scroll bars, chosen
// rows and sums, each checked on the grid afterwards.
class tst_DBGridEhArea : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name: initTestCase() runs once, while init() and cleanup()
    // surround each test function and each data row of badIndexesRaise(). A change one test makes
    // to the records or the grid is therefore not carried into the next through these members.
    void initTestCase();
    void init();
    void cleanup();

    void gridSettingsChangeItsLayout();
    void gridHeightReachesTheLastRowShown();
    void fieldsAndSelectedField();
    void columnsAndTheirFields();
    void scrollBarsFollowTheirSettings();
    void chosenRowsAreBookmarks();
    void deletingChosenRowsDeletesTheirRecords();
    void sumListComputesTheFooters();
    void footerFollowsPostsOnceHooked();
    void columnFootersSetTheGridsFooter();
    void columnFootersAreACollection();
    void gridMadeByScriptIsTheProgramsOwn();
    void scriptDrawsFooterCellsOnTheGridsCanvas();
    // Paired with badIndexesRaise() by its _data suffix, so renaming one without the other would
    // leave the test without its rows.
    void badIndexesRaise_data();
    void badIndexesRaise();

private:
    ScriptOutcome run(const QString &source);

    // Declared before the fixture, so it is destroyed after it: members go in reverse order, and
    // the directory is removed once the fixture that works in it is gone.
    QTemporaryDir m_dir;
    GridEhFixture m_fixture;
    // Path of the SQLite file, kept so that a test can query the stored records directly and not
    // through the dataset the script has just changed.
    QString m_file;
    QWidget *m_form = nullptr;
    TADOTable *m_table = nullptr;
    TDataSource *m_source = nullptr;
    // Like the form, table and source pointers, a copy of what the fixture holds, taken again in
    // each init(). Nothing here deletes these objects; cleanup() leaves that to the fixture.
    TDBGridEh *m_grid = nullptr;
};

// Prepares what all the scripts share. The lookup of Sum keeps the standard functions from being
// registered a second time when they are already in the library; without them a footer formula
// such as Sum(amount) could not be computed.
void tst_DBGridEhArea::initTestCase()
{
    installScriptWiring();
    // The footers' formulas call the expression language's functions, as the program registers them.
    if (!qiv::expr::functionLibrary().FindFunction("Sum"))
        RegisterStdFunctions();
    QVERIFY(m_dir.isValid());
}

void tst_DBGridEhArea::init()
{
    // The literals below depend on these records: the amounts 1.5, 2.5 and 4 add up to 8, the ids
    // to 6, and the four fields have the indexes 0 to 3. Adding a record or a field changes the
    // expected output of several tests.
    QVERIFY(m_fixture.setUp(
        m_dir, {QStringLiteral("create table t (id integer primary key, name varchar(20), amount real, paid boolean)"),
                QStringLiteral("insert into t values (1, '甲', 1.5, 1), (2, '乙', 2.5, 0), (3, '丙', 4, 1)")}));
    m_file = m_fixture.file;
    m_form = m_fixture.form;
    m_table = m_fixture.table;
    m_source = m_fixture.source;
    m_grid = m_fixture.grid;
}

void tst_DBGridEhArea::cleanup()
{
    m_fixture.tearDown();
}

// Returns the outcome without judging it, because some tests want a script that compiles and then
// fails. Callers check r.ran first and pass r.report as the message, so a script error is shown as
// itself and not as a puzzling mismatch of output.
ScriptOutcome tst_DBGridEhArea::run(const QString &source)
{
    return m_fixture.run(source);
}

void tst_DBGridEhArea::gridSettingsChangeItsLayout()
{
    // Taken before the script runs, as the height to compare with once the title has three lines
    // and a larger font. Row 0 is the title row, and column 1 is the first data column, since
    // column 0 is the indicator.
    const int plainTitle = m_grid->CellRect(1, 0).height();
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  G.Flat := True;\n"
        "  G.TitleLines := 3;\n"
        "  G.RowLines := 2;\n"
        "  G.FooterRowCount := 1;\n"
        "  G.UseMultiTitle := False;\n"
        "  G.DrawMemoText := False;\n"
        "  C.DefDrawBool := False;\n"
        "  C.DefDrawGraphic := False;\n"
        "  C.SQL.Add('2');\n"
        "  C.CheckField := 'id';\n"
        "  C.DrawStyle := 'DrawColumn';\n"
        "  G.TitleFont.Size := 14;\n"
        "  G.Visible := False;\n"
        "  WriteLn(IntToStr(G.TitleLines) + ' ' + IntToStr(G.RowLines) + ' ' + IntToStr(G.FooterRowCount));\n"
        "  if not G.Visible then WriteLn('hidden');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3 2 1\nhidden\n"));
    QVERIFY(m_grid->Flat());
    QVERIFY(!m_grid->MultiCaption());
    QVERIFY(!m_grid->ShowMemoText());
    QVERIFY(!m_grid->drawBooleans());
    QVERIFY(!m_grid->ShowImages());
    QCOMPARE(m_grid->SQL(), QStringList{QStringLiteral("2")});
    QCOMPARE(m_grid->CheckField(), QStringLiteral("id"));
    QCOMPARE(m_grid->DrawStyle(), QStringLiteral("DrawColumn"));
    QCOMPARE(m_grid->TitleFont().pointSize(), 14);
    // The script set a row count and no footer type: a count of 1 turns the footer on as foColumn,
    // and the count of 0 further down brings back foNone.
    QCOMPARE(m_grid->FooterType(), foColumn);
    QVERIFY(m_grid->isHidden());
    // With RowLines at 2 the row height follows the grid's font, two text lines plus 3 pixels. A
    // font 16 pixels high would give 2 * 16 + 3 = 35.
    QCOMPARE(m_grid->DefaultRowHeight(), 2 * QFontMetrics(m_grid->font()).height() + 3);
    // The script left the grid hidden. It is shown and laid out again before the title cell is
    // measured, so that the rectangle reflects the new line count and font.
    m_grid->show();
    m_grid->LayoutChanged();
    QVERIFY(m_grid->CellRect(1, 0).height() >= 3 * QFontMetrics(m_grid->TitleFont()).height());
    QVERIFY(m_grid->CellRect(1, 0).height() > plainTitle);

    // With RowLines back at 0 no text lines add to the height, and the default row height is
    // exactly the 40 given as RowHeight.
    const ScriptOutcome back = run(QStringLiteral("begin G.FooterRowCount := 0; G.RowHeight := 40; G.RowLines := 0; end."));
    QVERIFY2(back.ran, qPrintable(back.report));
    QCOMPARE(m_grid->FooterType(), foNone);
    QCOMPARE(m_grid->DefaultRowHeight(), 40);
}

// The titles and the records' rows with their lines, and no more than the cells' area when the
// grid is shorter than its rows.
void tst_DBGridEhArea::gridHeightReachesTheLastRowShown()
{
    // Four heights are printed, one after each change: rows of 30, rows of 40, one record fewer,
    // and a grid cut down to 50 pixels. No repaint or event loop turn is forced in between, so
    // GridHeight has to be up to date as soon as a property is set or a record deleted.
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  G.RowHeight := 30; WriteLn(G.GridHeight);\n"
        "  G.RowHeight := 40; WriteLn(G.GridHeight);\n"
        "  DS.DataSet.Last; DS.DataSet.Delete; WriteLn(G.GridHeight);\n"
        "  G.Height := 50; WriteLn(G.GridHeight);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    const QStringList heights = r.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(heights.size(), 4);
    // A negative line width counts as no line. Each row, the title included, takes its own height
    // plus one line: with a line of 1, three rows of 30 take 3 * 31 = 93 pixels below the title.
    const int lw = qMax(0, m_grid->GridLineWidth());
    const int titles = m_grid->RowHeights(0) + lw;
    QCOMPARE(heights[0].toInt(), titles + 3 * (30 + lw));
    QCOMPARE(heights[1].toInt(), titles + 3 * (40 + lw));
    QCOMPARE(heights[2].toInt(), titles + 2 * (40 + lw));
    // Guards the last comparison. If the title and a single row of 40 fitted into the client area,
    // the height would not be cut off and the check below would not test the limit.
    QVERIFY2(titles + 40 + lw > m_grid->ClientHeight(), "the grid is meant to be shorter than its rows");
    QCOMPARE(heights[3].toInt(), m_grid->ClientHeight());
}

void tst_DBGridEhArea::fieldsAndSelectedField()
{
    // Field indexes start at 0 and leave out the indicator column, so Fields[1] is name and 3 is
    // the last valid index, while CellRect(1, 1) counts grid cells and means the first data column
    // in the first record's row. The bookmark is saved on the last record and restored from the
    // first, so reading 丙 proves that RestoreBookmark moved the dataset.
    const ScriptOutcome r = run(QStringLiteral(
        "var R: TRect;\n"
        "begin\n"
        "  WriteLn(IntToStr(C.FieldCount) + ' ' + C.Fields[1].FieldName + ' ' + IntToStr(C.IndicatorOffset));\n"
        "  if C.ValidFieldIndex(3) and not C.ValidFieldIndex(4) then WriteLn('valid');\n"
        "  C.SelectedField := C.Fields[2];\n"
        "  WriteLn(IntToStr(C.SelectedIndex) + ' ' + C.SelectedField.FieldName);\n"
        "  R := C.DataRect;\n"
        "  if (R.Top > 0) and (C.DataRowCount >= 3) then WriteLn('rows');\n"
        "  R := C.CellRect(1, 1);\n"
        "  WriteLn(IntToStr(R.Bottom - R.Top));\n"
        "  DS.DataSet.Last;\n"
        "  C.SaveBookmark;\n"
        "  DS.DataSet.First;\n"
        "  C.RestoreBookmark;\n"
        "  WriteLn(DS.DataSet.FieldByName('name').AsString);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("4 name 1\nvalid\n2 amount\nrows\n%1\n丙\n")
                           .arg(m_grid->CellRect(1, 1).height()));
    QCOMPARE(m_grid->SelectedIndex(), 2);
}

void tst_DBGridEhArea::columnsAndTheirFields()
{
    // The order matters in two places. CanModify is asked before and after ReadOnly is set, so the
    // change is seen to come from that property. Added is given the field name first and assigned
    // from Col afterwards, when Col already shows amount, so Assign must overwrite name with
    // amount. GetColumnType is read once the pick list has entries, and its ordinal is then 1.
    const ScriptOutcome r = run(QStringLiteral(
        "var Col, Added: TColumnEh;\n"
        "begin\n"
        "  Col := G.Columns.Items[1];\n"
        "  WriteLn(Col.FieldName + ' ' + Col.Field.FieldName + ' ' + Col.DisplayText);\n"
        "  if Col.Grid = C then WriteLn('same grid');\n"
        "  if Col.CanModify(False) then WriteLn('modifiable');\n"
        "  Col.Width := 150;\n"
        "  Col.PickList.Add('甲');\n"
        "  Col.PickList.Add('乙');\n"
        "  WriteLn(IntToStr(Ord(Col.GetColumnType)));\n"
        "  Col.ReadOnly := True;\n"
        "  if not Col.CanModify(False) then WriteLn('read only');\n"
        "  Col.Field := C.Fields[2];\n"
        "  Col.Font.Style := [fsBold];\n"
        "  Added := G.Columns.Add;\n"
        "  Added.FieldName := 'name';\n"
        "  Added.Assign(Col);\n"
        "  G.Columns.Items[0].Visible := False;\n"
        "  WriteLn(Added.FieldName + ' ' + IntToStr(Ord(G.Columns.State)));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("name name 甲\nsame grid\nmodifiable\n1\nread only\namount 1\n"));
    TDBGridColumns *columns = m_grid->Columns();
    // The four columns made from the fields plus the one the script added. The added column sits
    // last, at index 4, and has the width of 150 copied from column 1.
    QCOMPARE(columns->Count(), 5);
    QCOMPARE(columns->Items(1)->FieldName(), QStringLiteral("amount"));
    QCOMPARE(columns->Items(1)->Width(), 150);
    QCOMPARE(columns->Items(1)->PickList(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    QVERIFY(columns->Items(1)->Font().bold());
    QVERIFY(!columns->Items(0)->Visible());
    QCOMPARE(columns->Items(4)->Width(), 150);
    QCOMPARE(columns->State(), csCustomized);
}

void tst_DBGridEhArea::scrollBarsFollowTheirSettings()
{
    // S is created for the vertical bar of the same grid, so assigning the horizontal bar's
    // settings to it reaches the grid itself and is more than a copy between two script objects.
    // The line with 'no bar' has to come before that, while the vertical bar is still switched
    // off. Kind prints as 0 for horizontal and 1 for vertical.
    const ScriptOutcome r = run(QStringLiteral(
        "var S: TDBGridEhScrollBar;\n"
        "begin\n"
        "  G.VertScrollBar.Visible := False;\n"
        "  G.HorzScrollBar.Tracking := False;\n"
        "  WriteLn(IntToStr(Ord(G.HorzScrollBar.Kind)) + IntToStr(Ord(G.VertScrollBar.Kind)));\n"
        "  if not G.VertScrollBar.IsScrollBarVisible then WriteLn('no bar');\n"
        "  S := TDBGridEhScrollBar.Create(C, sbVertical);\n"
        "  S.Assign(G.HorzScrollBar);\n"
        "  if S.Visible and not S.Tracking then WriteLn('copied');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("01\nno bar\ncopied\n"));
    QVERIFY(!m_grid->horizontalScrollBar()->hasTracking());
    // The script turned tracking off for the horizontal bar alone and hid the vertical one. Here
    // the vertical bar has no tracking and its policy is back to as needed, both brought over by
    // S.Assign.
    QVERIFY(!m_grid->verticalScrollBar()->hasTracking());
    QCOMPARE(m_grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(m_grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Needs a separate script, because the first one leaves the horizontal bar visible so that S
    // can copy that state. A hidden bar shows up in Qt as the always off policy.
    const ScriptOutcome off = run(QStringLiteral("begin G.HorzScrollBar.Visible := False; end."));
    QVERIFY2(off.ran, qPrintable(off.report));
    QCOMPARE(m_grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void tst_DBGridEhArea::chosenRowsAreBookmarks()
{
    const ScriptOutcome r = run(QStringLiteral(
        "var B: TBookmarkStr; I: Integer;\n"
        "begin\n"
        "  C.SelectedRows.SelectAll;\n"
        "  WriteLn(IntToStr(C.SelectedRows.COUNT) + ' ' + DS.DataSet.FieldByName('name').AsString);\n"
        "  DS.DataSet.Next;\n"
        "  B := DS.DataSet.Bookmark;\n"
        "  if C.SelectedRows.Find(B, I) then WriteLn(IntToStr(I) + ' ' + IntToStr(C.SelectedRows.IndexOf(B)));\n"
        "  if C.SelectedRows.ITEMS[1] = B then WriteLn('same');\n"
        "  C.SelectedRows.CURRENTROWSELECTED := False;\n"
        "  if not C.SelectedRows.Find(B, I) then WriteLn('gone at ' + IntToStr(I));\n"
        "  if not C.SelectedRows.Refresh then WriteLn('all valid');\n"
        "  C.SelectedRows.ITEMS[0] := B;\n"
        "  if C.SelectedRows.IndexOf(B) = 1 then WriteLn('replaced');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3 甲\n1 1\nsame\ngone at 2\nall valid\nreplaced\n"));
    QCOMPARE(m_grid->SelectedRows().size(), 2);
    const ScriptOutcome cleared = run(QStringLiteral("begin C.SelectedRows.Clear; WriteLn(IntToStr(C.SelectedRows.COUNT)); end."));
    QCOMPARE(cleared.output, QStringLiteral("0\n"));
    QVERIFY(m_grid->SelectedRows().isEmpty());
}

void tst_DBGridEhArea::deletingChosenRowsDeletesTheirRecords()
{
    // Chooses the first and the last record by moving the dataset and marking the current row,
    // which leaves a gap between them. Delete must remove both records and empty the list of
    // chosen rows as well.
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  C.SelectedRows.CURRENTROWSELECTED := True;\n"
        "  DS.DataSet.Last;\n"
        "  C.SelectedRows.CURRENTROWSELECTED := True;\n"
        "  C.SelectedRows.Delete;\n"
        "  WriteLn(IntToStr(C.SelectedRows.COUNT) + ' ' + IntToStr(DS.DataSet.RecordCount));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("0 1\n"));
    // Asked of the database file, so the deletion is proven for the stored records and not just
    // for the dataset's own count. 乙 is the one row that was not chosen.
    QCOMPARE(sqliteValue(m_file, QStringLiteral("select group_concat(name) from t")), QStringLiteral("乙"));
}

void tst_DBGridEhArea::sumListComputesTheFooters()
{
    auto *amount = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(2));
    QVERIFY(amount);
    // The footer is set up from C++ in the program's own form, a type and a formula, so the
    // script's question about fvtSum has to be answered from those.
    amount->SetFooterType(cfoSum);
    amount->SetFooterFormula({QStringLiteral("begin Result(Str(Sum(amount))); end")});
    m_grid->SetFooterRowCount(1);
    // The list starts idle, and activating it computes the footers: 1.5 + 2.5 + 4 = 8 for amount,
    // and nothing for name, which has no footer type. RecNo counts from 1, and writing 3 moves the
    // dataset itself, as the name read afterwards shows.
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  if not G.SumList.Active then WriteLn('idle');\n"
        "  G.SumList.Active := True;\n"
        "  WriteLn(C.GetFooterValue(0, G.Columns.Items[2]) + '|' + C.GetFooterValue(0, G.Columns.Items[1]) + '|');\n"
        "  if G.Columns.ExistFooterValueType(fvtSum) and not G.Columns.ExistFooterValueType(fvtAvg) then WriteLn('sum');\n"
        "  WriteLn(IntToStr(G.SumList.RecordCount) + ' ' + IntToStr(G.SumList.RecNo));\n"
        "  G.SumList.RecNo := 3;\n"
        "  WriteLn(DS.DataSet.FieldByName('name').AsString);\n"
        "  G.SumList.ClearSumValues;\n"
        "  if G.SumList.DataSet = DS.DataSet then WriteLn('its data');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("idle\n8||\nsum\n3 1\n丙\nits data\n"));
    QVERIFY(m_grid->SumList()->Active());
    // One computation, from the activation. Moving by RecNo and clearing the values must not start
    // another, which is also why the stored text of the amount footer is still empty at the end.
    QCOMPARE(m_grid->SumList()->recalcCount(), 1);
    QCOMPARE(amount->storedFooterString(), QString());
}

void tst_DBGridEhArea::footerFollowsPostsOnceHooked()
{
    auto *amount = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(2));
    amount->SetFooterType(cfoSum);
    amount->SetFooterFormula({QStringLiteral("begin Result(Str(Sum(amount))); end")});
    // Kept for the whole test because the grid holds a handler that belongs to this script, and
    // the dataset's events can call it after run() has returned.
    LiveScript live;
    // The handler and the dataset events are hooked before the list is activated, so the first
    // computation is reported too. The post then changes the first amount from 1.5 to 10 and
    // causes the second.
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure Recalculated(Sender: TObject);\n"
        "begin\n"
        "  WriteLn('recalc');\n"
        "end;\n"
        "begin\n"
        "  G.OnSumListRecalcAll := @Recalculated;\n"
        "  G.SumList.SetDataSetEvents;\n"
        "  G.SumList.Active := True;\n"
        "  DS.DataSet.Edit;\n"
        "  DS.DataSet.FieldByName('amount').AsFloat := 10;\n"
        "  DS.DataSet.Post;\n"
        "end."),
        {{"G", "TDBGridEh", m_grid}, {"DS", "TDataSource", m_source}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The handler ran during the script, when activating and after the post.
    QCOMPARE(r.output + live.output(), QStringLiteral("recalc\nrecalc\n"));
    QCOMPARE(m_grid->SumList()->recalcCount(), 2);
    // The sum after the script's post: 10 + 2.5 + 4.
    QCOMPARE(amount->storedFooterString(), QStringLiteral("16.5"));
    // Left to the program, a post no longer recomputes.
    m_grid->SumList()->SetExternalRecalc(true);
    m_table->Edit();
    m_table->FieldByName(QStringLiteral("amount"))->SetAsFloat(20);
    m_table->Post();
    QCOMPARE(m_grid->SumList()->recalcCount(), 2);
}

void tst_DBGridEhArea::columnFootersSetTheGridsFooter()
{
    m_grid->SetFooterRowCount(1);
    // A new footer has the type 0 and, with no field name of its own, sums its column's field: 8
    // for amount, then 6 once it is pointed at id. Assigning a footer or a whole collection to the
    // paid column copies the field names along, so its cells go on summing id and amount. Row 1
    // gives 3 records for name and 8 for amount; row 2 does not exist and reads as empty text.
    const ScriptOutcome r = run(QStringLiteral(
        "var Amount, Name: TColumnEh; F: TColumnFooterEh;\n"
        "begin\n"
        "  Amount := G.Columns.Items[2];\n"
        "  Name := G.Columns.Items[1];\n"
        "  F := Amount.Footer;\n"
        "  if (F.Column = Amount) and (Ord(F.ValueType) = 0) then WriteLn('none');\n"
        "  F.ValueType := fvtSum;\n"
        "  F.Color := $A2D0FF;\n"
        "  F.EnsureSumValue;\n"
        "  WriteLn(F.FieldName + ' ' + C.GetFooterValue(0, Amount));\n"
        "  F.FieldName := 'id';\n"
        "  WriteLn(C.GetFooterValue(0, Amount));\n"
        "  Name.Footers.Items[0].ValueType := fvtStaticText;\n"
        "  Name.Footers.Items[0].Value := '合计';\n"
        "  if Name.UsedFooter(0) = Name.Footer then WriteLn('one footer');\n"
        "  G.Columns.Items[3].Footer := F;\n"
        "  WriteLn(IntToStr(Ord(G.Columns.Items[3].Footer.ValueType)) + ' ' + G.Columns.Items[3].Footer.FieldName);\n"
        // A second row: a footer added to the column's footers, and one the column has no cell for yet.
        "  G.FooterRowCount := 2;\n"
        "  Name.Footers.Add.ValueType := fvtCount;\n"
        "  Amount.UsedFooter(1).ValueType := fvtSum;\n"
        "  WriteLn(IntToStr(Name.Footers.Count) + ' ' + C.GetFooterValue(1, Name) + ' ' + C.GetFooterValue(1, Amount)"
        " + ' [' + C.GetFooterValue(2, Amount) + ']');\n"
        "  G.Columns.Items[3].Footers := Amount.Footers;\n"
        "  WriteLn(IntToStr(G.Columns.Items[3].Footers.Count) + ' ' + G.Columns.Items[3].Footers.Items[1].FieldName);\n"
        "  Name.Footers.Items[2].Value := 'x';\n"
        "end."));
    QVERIFY(r.compiled);
    // The last statement of the script is meant to fail: Name has two footers, so index 2 is out
    // of range, and the report must quote that index. The output is compared all the same, since
    // the lines before the error were written.
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(QStringLiteral("List index out of bounds (2)")), qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("none\namount 8\n6\none footer\n1 id\n2 3 8 []\n2 amount\n"));
    auto *amount = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(2));
    auto *name = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(1));
    QCOMPARE(amount->FooterType(), cfoSum);
    // The script's value type and field name end up as a formula in the expression language, with
    // id taking the place of amount after the script changed FieldName.
    QCOMPARE(amount->FooterFormula(), QStringList{QStringLiteral("begin Result(Str(Sum(id))); end")});
    QCOMPARE(amount->FooterColor(), 0xA2D0FF);
    QCOMPARE(name->FooterType(), cfoStatic);
    QCOMPARE(name->storedFooterString(), QStringLiteral("合计"));
    QCOMPARE(name->footerCount(), 2);
    QCOMPARE(name->footerCell(1).type, cfoCount);
    auto *paid = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(3));
    QCOMPARE(paid->FooterType(), cfoSum);
    QCOMPARE(paid->footerCell(1).formula, QStringList{QStringLiteral("begin Result(Str(Sum(amount))); end")});
}

// The footers as the collection they are: counted, deleted with the rows below moving up, cleared
// down to none and copied whole.
void tst_DBGridEhArea::columnFootersAreACollection()
{
    m_grid->SetFooterRowCount(3);
    // Three footers come from the one a column starts with plus two added. F refers to the second,
    // 'b', and must still be equal to it when Delete(0) has moved it to index 0. Paid receives its
    // copy before anything is deleted, so its rows still read a and 3 after Name's footers have
    // been cleared.
    const ScriptOutcome r = run(QStringLiteral(
        "var Name, Paid: TColumnEh; F: TColumnFooterEh;\n"
        "begin\n"
        "  Name := G.Columns.Items[1];\n"
        "  Paid := G.Columns.Items[3];\n"
        "  Name.Footer.ValueType := fvtStaticText;\n"
        "  Name.Footer.Value := 'a';\n"
        "  F := Name.Footers.Add;\n"
        "  F.ValueType := fvtStaticText;\n"
        "  F.Value := 'b';\n"
        "  Name.Footers.Add.ValueType := fvtCount;\n"
        "  WriteLn(IntToStr(Name.Footers.Count) + ' ' + C.GetFooterValue(1, Name) + ' ' + C.GetFooterValue(2, Name));\n"
        "  Paid.Footers.Assign(Name.Footers);\n"
        "  Name.Footers.Delete(0);\n"
        "  WriteLn(IntToStr(Name.Footers.Count) + ' ' + C.GetFooterValue(0, Name) + ' ' + C.GetFooterValue(1, Name)"
        " + ' [' + C.GetFooterValue(2, Name) + ']');\n"
        "  if F = Name.Footers.Items[0] then WriteLn('moved up');\n"
        "  Name.Footers.Clear;\n"
        "  WriteLn(IntToStr(Name.Footers.Count) + ' [' + C.GetFooterValue(0, Name) + ']');\n"
        "  WriteLn(IntToStr(Paid.Footers.Count) + ' ' + C.GetFooterValue(0, Paid) + ' ' + C.GetFooterValue(2, Paid));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3 b 3\n2 b 3 []\nmoved up\n0 []\n3 a 3\n"));
    auto *name = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(1));
    // To the script the cleared collection counts 0, while the column itself still reports one
    // footer cell, now of type cfoNone. Code that compares the two counts has to allow for this.
    QCOMPARE(name->footerCount(), 1);
    QCOMPARE(name->FooterType(), cfoNone);
}

void tst_DBGridEhArea::gridMadeByScriptIsTheProgramsOwn()
{
    // The script is given just the form and the data source, no grid. It creates one under the
    // class name TCustomDBGridEh, and the four fields must be there as soon as the data source is
    // set.
    const ScriptOutcome r = runScriptWith({{"F", "TWinControl", m_form}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "var N: TCustomDBGridEh;\n"
        "begin\n"
        "  N := TCustomDBGridEh.Create(F);\n"
        "  N.Name := 'Browse';\n"
        "  N.DataSource := DS;\n"
        "  WriteLn(IntToStr(N.FieldCount));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("4\n"));
    // The search is by C++ type and object name, so it succeeds if the script's class name
    // produced a real TDBGridEh below the form and its Name became the Qt object name.
    auto *made = m_form->findChild<TDBGridEh *>(QStringLiteral("Browse"));
    QVERIFY(made);
    QCOMPARE(made->DataSource(), m_source);
}

// A footer cell's drawing event gets the grid's canvas on the cell being painted, starting with
// the cell's brush; the default drawings draw there with the brush the script chose. Outside a
// paint the canvas refuses to draw.
void tst_DBGridEhArea::scriptDrawsFooterCellsOnTheGridsCanvas()
{
    // Gives the three data columns after id a footer colour that differs from those the handler
    // picks, so a cell left to its default drawing cannot pass for one the script painted.
    for (int i : {1, 2, 3}) {
        auto *column = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(i));
        QVERIFY(column);
        column->SetFooterType(cfoStatic);
        column->SetFooterString(QStringLiteral("X"));
        column->SetFooterColor(0x123456);
    }
    m_grid->SetFooterRowCount(1);
    LiveScript script;
    // Each column tries another way of drawing: the default column cell, the default footer cell
    // and a plain FillRect. The main block calls two of these directly, outside a paint, and
    // catches each exception on its own so that both messages are printed.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Foot(Sender: TObject; DataCol, Row: Longint; Column: TColumnEh; Rect: TRect; State: TGridDrawState);\n"
        "begin\n"
        "  if (DataCol = 1) and (Sender = G) then WriteLn('brush ', G.Canvas.Brush.Color = $123456, ' ', Column.FieldName);\n"
        "  case DataCol of\n"
        "    1: begin G.Canvas.Brush.Color := clAqua; C.DefaultDrawColumnCell(Rect, DataCol, Column, State); end;\n"
        "    2: begin G.Canvas.Brush.Color := clYellow; C.DefaultDrawFooterCell(Rect, DataCol, Row, Column, State); end;\n"
        "    3: begin G.Canvas.Brush.Color := clLime; G.Canvas.FillRect(Rect); end;\n"
        "  end;\n"
        "end;\n"
        "var R: TRect;\n"
        "begin\n"
        "  G.OnDrawFooterCell := @Foot;\n"
        "  R := C.CellRect(1, 1);\n"
        "  try C.DefaultDrawFooterCell(R, 0, 0, G.Columns.Items[0], []); except on E: Exception do WriteLn(E.Message); end;\n"
        "  try G.Canvas.FillRect(R); except on E: Exception do WriteLn(E.Message); end;\n"
        "end."), {{"G", "TDBGridEh", m_grid}, {"C", "TCustomDBGridEh", m_grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("Canvas does not allow drawing\nCanvas does not allow drawing\n"));
    // Grabbing the viewport paints it, and that is when the handler runs. Its text therefore
    // arrives in script.output(), after r.output has been compared.
    const QImage shot = m_grid->viewport()->grab().toImage();
    QVERIFY2(script.output().contains(QStringLiteral("brush TRUE name\n")), qPrintable(script.output()));
    const QRect footer = m_grid->footerRect();
    const int lastRow = m_grid->RowCount() - 1;
    const auto pixelOf = [&](int dataCol) {
        // DataCol leaves out the indicator, so the offset is added to get the grid's column. The
        // cell supplies the horizontal position and the footer rectangle the vertical one; staying
        // 3 pixels inside the right edge aims at the background and away from the text.
        const QRect cell = m_grid->CellRect(dataCol + m_grid->IndicatorOffset(), lastRow);
        return shot.pixelColor(QPoint(cell.right() - 3, footer.center().y()));
    };
    QCOMPARE(pixelOf(1), QColor(Qt::cyan));
    QCOMPARE(pixelOf(2), QColor(Qt::yellow));
    QCOMPARE(pixelOf(3), QColor(Qt::green));
}

void tst_DBGridEhArea::badIndexesRaise_data()
{
    QTest::addColumn<QString>("source");
    // Each row goes just past a limit: four fields end at index 3, columns start at 0, an
    // untouched column has one footer at index 0, and with no row chosen even index 0 is too high.
    QTest::newRow("field past the last") << QStringLiteral("begin WriteLn(C.Fields[4].FieldName); end.");
    QTest::newRow("column before the first") << QStringLiteral("begin WriteLn(G.Columns.Items[-1].FieldName); end.");
    QTest::newRow("second footer") << QStringLiteral("begin WriteLn(G.Columns.Items[0].Footers.Items[1].Value); end.");
    QTest::newRow("chosen row of none") << QStringLiteral("begin WriteLn(C.SelectedRows.ITEMS[0]); end.");
}

void tst_DBGridEhArea::badIndexesRaise()
{
    QFETCH(QString, source);
    const ScriptOutcome r = run(source);
    // Compiling has to succeed, so that the failure is known to come from the index at run time
    // and not from a name or type the compiler rejected.
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(QStringLiteral("List index out of bounds")), qPrintable(r.report));
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_DBGridEhArea)
#include "tst_DBGridEhArea.moc"

/*
 * Drives a browse grid through scripts and then checks, from C++, its property values, cell texts,
 * painted pixels, editor and the table behind it. Before each test a new SQLite file, form, table,
 * data source and grid are built, and afterwards the form is deleted, so tests share only the
 * temporary folder and the file counter. A test runs a script that sets column properties or event
 * handlers, then sends mouse, help or context menu events to the viewport or commits the inplace
 * editor. Scripts whose handlers must answer after the main block has ended are held in a
 * LiveScript that stays in scope for the test; the others go through a one-shot helper.
 */
#include "tests/scripting/GridEhFixture_helper.h"
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/grid/GridInplaceEditor.h"
#include "platform/widgets/db/TColCellParamsEh.h"
#include "controls/grid/TColumnDefValuesEh.h"
#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TDBGridEhSumList.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/TMenus.h"
#include "controls/grid/TQivColumn.h"

#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TStream.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

using qiv::controls::GridInplaceEditor;

// Scripts driving the browse grid's column-level settings over an SQLite table: cell events and
// their parameters, check boxes and pictures, drop-down lists and edit buttons, text settings,
// the columns' defaults and the columns' stream, each checked on the grid afterwards.
class tst_DBGridEhColumnsArea : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, and calls init and cleanup around each test
    // function, or around each row where a _data function supplies rows.
    void initTestCase();
    void init();
    void cleanup();

    void cellEventsChangeTheCell();
    void checkboxColumnsShowAndTurnTheirValues();
    void imageColumnsPickPicturesByKey();
    void titleButtonsAskTheScript();
    void titleParamsRecolourAndMark();
    void titleTextSettingsChangeTheTitles();
    void cellEventsInEditModeMakeCellsReadOnly();
    void dropDownFollowsTheColumn();
    void autoDropDownOpensWithTheEditor();
    void lookupColumnsNameTheirDisplayFields();
    void editButtonRunsTheColumnsEvents();
    void alwaysShownButtonOpensTheEditor();
    void keyListTextsAndTheirEvents();
    void updateDataWritesTheValueGiven();
    void imeModeHintsTheEditor_data();
    void imeModeHintsTheEditor();
    void doubleClickStepsToTheNextValue();
    void textSettingsChangeTheDrawing();
    void widthStaysWithinItsBounds();
    void toolTipsShowClippedTexts();
    void columnMenuPopsUpOverItsCells();
    void fixedColumnsKeepTheirWidthWhenFitting();
    void footerTextSettings();
    void columnDefaultsApplyUntilSet();
    void titleDefaultsReachTheTitles();
    void columnsRoundTripThroughStreams();
    void brokenColumnStreamsRaise_data();
    void brokenColumnStreamsRaise();
    void virtualRecordsCountByWalking();

private:
    // Runs a script to its end with the fixture's grid and data source bound as variables; more
    // adds variables of the test's own.
    ScriptOutcome run(const QString &source, QList<ScriptVariable> more = {});
    // Takes the zero-based index of a data column: 1 is name, 2 is amount and 3 is paid. The cast
    // yields null if the item is of another class, and the tests use the result unchecked.
    TQivColumn *column(int index) const { return qobject_cast<TQivColumn *>(m_grid->Columns()->Items(index)); }
    // Grabs the viewport alone, so pixel positions in the image are the same coordinates that
    // cell() returns and that the mouse events use.
    QImage shot() { return m_grid->viewport()->grab().toImage(); }
    // The grid's own column 0 lies before the data columns, hence the + 1. Record 0 is the title
    // row and records count from 1, so cell(1, 2) is CellRect(2, 2), the name of the second
    // record.
    QRect cell(int dataCol, int record) const { return m_grid->CellRect(dataCol + 1, record); }
    GridInplaceEditor *editor() const { return qobject_cast<GridInplaceEditor *>(m_grid->InplaceEditor()); }
    // Opens the editor on a column of the current record.
    GridInplaceEditor *openEditor(int dataCol);

    // Lives as long as the test object, so files written by one test are still there for the next
    // one. Names must therefore differ or be removed first.
    QTemporaryDir m_dir;
    QString m_file;
    // The only fixture object that cleanup deletes. The table, source and grid pointers are not
    // reset there and hold good only between init and cleanup.
    QWidget *m_form = nullptr;
    TADOTable *m_table = nullptr;
    TDataSource *m_source = nullptr;
    TDBGridEh *m_grid = nullptr;
};

void tst_DBGridEhColumnsArea::initTestCase()
{
    // Has to come before the first script runs, and once is enough for all the tests.
    installScriptWiring();
    QVERIFY(m_dir.isValid());
}

void tst_DBGridEhColumnsArea::init()
{
    // Numbers the database files columns-1.db, columns-2.db and so on, counting data rows as well.
    // A record changed or posted by one test therefore never shows up in the next.
    static int files = 0;
    m_file = m_dir.filePath(QStringLiteral("columns-%1.db").arg(++files));
    QVERIFY(openGridEhFixture(m_file, m_form, m_table, m_source, m_grid));
    // The tests address columns by fixed index up to 3, so a fixture with another number of
    // columns stops here rather than failing later on a wrong or null column.
    QCOMPARE(m_grid->Columns()->Count(), 4);
}

void tst_DBGridEhColumnsArea::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

ScriptOutcome tst_DBGridEhColumnsArea::run(const QString &source, QList<ScriptVariable> more)
{
    // Prepending in this order leaves G first, then C, then DS, then the caller's own. G and C are
    // the same grid under two class names, which lets a script set a property through one type and
    // read it through the other.
    more.prepend({"DS", "TDataSource", m_source});
    more.prepend({"C", "TCustomDBGridEh", m_grid});
    more.prepend({"G", "TDBGridEh", m_grid});
    return runScriptWith(more, source);
}

// Gives the grid the focus, moves to the column and only then turns editing on, because the editor
// opens on the cell selected at that moment. The result can be null or hidden when the cell
// refuses editing, so callers check visibility.
GridInplaceEditor *tst_DBGridEhColumnsArea::openEditor(int dataCol)
{
    m_grid->setFocus();
    m_grid->SetSelectedIndex(dataCol);
    m_grid->SetEditorMode(true);
    return editor();
}

// Covers both levels of the cell event: a handler on one column changes text, colour and font,
// while a handler on the grid colours another column.
void tst_DBGridEhColumnsArea::cellEventsChangeTheCell()
{
    // The handlers run later, from cellText and from painting, so the script has to outlive its
    // main block.
    LiveScript live;
    TColCellParamsEh params;
    // FillColCellParams only loads the cell's values, giving 甲 and picture -1, while
    // GetColCellParams also runs the column's handler, giving 甲!. Setting the event through G and
    // finding it through C shows that both types share one handler.
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure NameParams(Sender: TObject; EditMode: Boolean; Params: TColCellParamsEh);\n"
        "begin\n"
        "  Params.Text := Params.Text + '!';\n"
        "  if Params.Text = '乙!' then\n"
        "  begin\n"
        "    Params.Background := $0000FF;\n"
        "    Params.Font.Color := $FFFFFF;\n"
        "  end;\n"
        "end;\n"
        "procedure GridParams(Sender: TObject; Column: TColumnEh; AFont: TFont; var Background: TColor;"
        " State: TGridDrawState);\n"
        "begin\n"
        "  if Column.FieldName = 'amount' then Background := $00FF00;\n"
        "end;\n"
        "begin\n"
        "  G.Columns.Items[1].OnGetCellParams := @NameParams;\n"
        "  G.OnGetCellParams := @GridParams;\n"
        "  G.Columns.Items[1].FillColCellParams(P);\n"
        "  WriteLn(P.Text + ' ' + IntToStr(P.ImageIndex));\n"
        "  G.Columns.Items[1].GetColCellParams(False, P);\n"
        "  WriteLn(P.Text);\n"
        "  if C.OnGetCellParams <> nil then WriteLn('kept');\n"
        "end."),
        {{"G", "TDBGridEh", m_grid}, {"C", "TCustomDBGridEh", m_grid}, {"P", "TColCellParamsEh", &params}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("甲 -1\n甲!\nkept\n"));
    // cellText counts records from 0 while cell() counts them from 1, so record 1 here and cell(1,
    // 2) below are the same cell, the one holding 乙.
    QCOMPARE(m_grid->cellText(column(1), 1), QStringLiteral("乙!"));
    QCOMPARE(m_grid->cellText(column(1), 0), QStringLiteral("甲!"));
    const QImage image = shot();
    const QRect second = cell(1, 2);
    // Samples a corner to stay clear of the text. TColor keeps red in its low byte, so $0000FF
    // paints red.
    QCOMPARE(image.pixelColor(second.right() - 2, second.bottom() - 2), QColor(Qt::red));
    const QRect first = cell(1, 1);
    QVERIFY(image.pixelColor(first.right() - 2, first.bottom() - 2) != QColor(Qt::red));
    // The amount is right-aligned, so its background is sampled at the left edge.
    const QRect amount = cell(2, 3);
    QCOMPARE(image.pixelColor(amount.left() + 2, amount.bottom() - 2), QColor(Qt::green));
    // The changed font colour writes the text in white on the red cell.
    bool white = false;
    for (int x = second.left(); x < second.right() && !white; ++x)
        for (int y = second.top(); y < second.bottom() && !white; ++y)
            white = image.pixelColor(x, y) == QColor(Qt::white);
    QVERIFY(white);
}

// Checks a check box column over a boolean field and one over a text field, where the key list
// supplies the checked value first and the unchecked value second.
void tst_DBGridEhColumnsArea::checkboxColumnsShowAndTurnTheirValues()
{
    const QImage plain = shot();
    // The states print as ordinals: 1 is checked, 0 unchecked and 2 neither. The second record's
    // name, 乙, is in neither place of the key list 甲, 丙, so that column reports 2. Assigning
    // CheckboxState writes the field of the current record, here the second.
    const ScriptOutcome r = run(QStringLiteral(
        "var Paid, Name: TColumnEh;\n"
        "begin\n"
        "  Paid := G.Columns.Items[3];\n"
        "  Paid.Checkboxes := True;\n"
        "  WriteLn(IntToStr(Ord(Paid.CheckboxState)) + ' ' + IntToStr(Ord(Paid.GetColumnType)));\n"
        "  DS.DataSet.Next;\n"
        "  WriteLn(IntToStr(Ord(Paid.CheckboxState)));\n"
        "  Paid.CheckboxState := cbChecked;\n"
        "  Name := G.Columns.Items[1];\n"
        "  Name.KeyList.Add('甲');\n"
        "  Name.KeyList.Add('丙');\n"
        "  Name.Checkboxes := True;\n"
        "  WriteLn(IntToStr(Ord(Name.CheckboxState)));\n"
        "  if cvCheckboxes in Name.AssignedValues then WriteLn('assigned');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("1 5\n0\n2\nassigned\n"));
    // Setting the state puts the table in edit mode and leaves it there; nothing is posted until
    // the Post below, which ends the edit before the click moves to another record.
    QCOMPARE(m_table->State(), dsEdit);
    QVERIFY(m_table->FieldByName(QStringLiteral("paid"))->AsBoolean());
    m_table->Post();
    // A check box cell is drawn as the style's indicator instead of a text.
    QVERIFY(shot() != plain);
    // A click turns the third record's box over; a key list column writes its unchecked value.
    const QRect third = cell(3, 3);
    // One click does two things: it makes the third record current and turns its value over, so no
    // second click is needed on a cell that was not selected.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(m_table->RecNo(), 3);
    QVERIFY(!m_table->FieldByName(QStringLiteral("paid"))->AsBoolean());
    // The first click leaves the first key, 甲, in the field and the next one the second key, 丙, so
    // repeated clicks alternate between the two.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(1, 3).center());
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("甲"));
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(1, 3).center());
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("丙"));
    // A read-only column keeps its value.
    column(3)->SetReadOnly(true);
    // The value is already false from the earlier click, so a read-only column that still reacted
    // would turn it true here.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, third.center());
    QVERIFY(!m_table->FieldByName(QStringLiteral("paid"))->AsBoolean());
}

// A column with an image list shows the picture whose index is the position of the cell's value in
// the key list.
void tst_DBGridEhColumnsArea::imageColumnsPickPicturesByKey()
{
    // The list is a local that is handed the form. It goes out of scope when the test returns,
    // before cleanup deletes the form.
    TImageList images(m_form);
    // The order fixes the indexes: red is 0, green 1 and blue 2.
    for (const QColor color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QImage image(12, 12, QImage::Format_RGB32);
        image.fill(color);
        images.Add(image);
    }
    // With the keys 乙 then 甲, 乙 maps to picture 0 and 甲 to picture 1. A value outside the list
    // takes NotInKeyListIndex, here 2.
    const ScriptOutcome r = run(QStringLiteral(
        "var Name: TColumnEh;\n"
        "begin\n"
        "  Name := G.Columns.Items[1];\n"
        "  Name.ImageList := Images;\n"
        "  Name.KeyList.Add('乙');\n"
        "  Name.KeyList.Add('甲');\n"
        "  Name.NotInKeyListIndex := 2;\n"
        "  if Name.ImageList = Images then WriteLn(IntToStr(Name.NotInKeyListIndex));\n"
        "  WriteLn(IntToStr(Ord(Name.GetColumnType)));\n"
        "end."),
        {{"Images", "TCustomImageList", &images}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2\n4\n"));
    const QImage image = shot();
    // Record 1 holds 甲, key 1, so it is green; record 2 holds 乙, key 0, so it is red; record 3 is
    // in no key and takes the blue fallback.
    QCOMPARE(image.pixelColor(cell(1, 1).center()), QColor(Qt::green));
    QCOMPARE(image.pixelColor(cell(1, 2).center()), QColor(Qt::red));
    QCOMPARE(image.pixelColor(cell(1, 3).center()), QColor(Qt::blue));
    // Without a picture for the missing key the cell stays empty.
    column(1)->SetNotInKeyListIndex(-1);
    const QImage after = shot();
    const QColor third = after.pixelColor(cell(1, 3).center());
    // Red is ruled out as well as blue, since red is picture 0 and would show if -1 were taken as
    // the first index.
    QVERIFY(third != QColor(Qt::blue) && third != QColor(Qt::red));
}

// A click on a title sorts by its column only if the OnCheckButton handler leaves Enabled true.
void tst_DBGridEhColumnsArea::titleButtonsAskTheScript()
{
    LiveScript live;
    // The handler refuses just the name column. ACol counts the grid's leading column too, so
    // name, data column 1, arrives as 2 and amount as 3.
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure Check(Sender: TObject; ACol: Longint; Column: TColumnEh; var Enabled: Boolean);\n"
        "begin\n"
        "  Enabled := Column.FieldName <> 'name';\n"
        "  WriteLn(IntToStr(ACol) + ' ' + Column.FieldName);\n"
        "end;\n"
        "begin\n"
        "  G.OnCheckButton := @Check;\n"
        "end."),
        {{"G", "TDBGridEh", m_grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Clicks the middle of the title, because a press on its right border would start a width drag
    // instead.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(1, 0).center());
    QVERIFY(m_grid->SortFieldName().isEmpty());
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(2, 0).center());
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("amount"));
    // One line for each click shows that the handler is asked exactly once, for the refused title
    // as well.
    QCOMPARE(live.output(), QStringLiteral("2 name\n3 amount\n"));
}

// Opens the pick list from a script with its own width, row count, title and size grip, then again
// with these turned off.
void tst_DBGridEhColumnsArea::dropDownFollowsTheColumn()
{
    // Set before the list opens, since the list's header shows the column's title caption.
    column(1)->Title()->SetCaption(QStringLiteral("名称"));
    const ScriptOutcome r = run(QStringLiteral(
        "var Name: TColumnEh;\n"
        "begin\n"
        "  Name := G.Columns.Items[1];\n"
        "  Name.PickList.Add('甲');\n"
        "  Name.PickList.Add('乙');\n"
        "  Name.PickList.Add('丙');\n"
        "  Name.PickList.Add('丁');\n"
        "  Name.DropDownRows := 2;\n"
        "  Name.DropDownWidth := 300;\n"
        "  Name.DropDownSizing := True;\n"
        "  Name.DropDownShowTitles := True;\n"
        "  Name.DropDown;\n"
        "  WriteLn(IntToStr(Name.DropDownRows) + ' ' + IntToStr(Name.DropDownWidth));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2 300\n"));
    GridInplaceEditor *e = editor();
    QVERIFY(e && e->isVisible());
    // The script never selected the column, so DropDown itself moves the selection there and opens
    // the editor.
    QCOMPARE(m_grid->SelectedIndex(), 1);
    auto *list = qobject_cast<QTreeView *>(e->dropDownList());
    QVERIFY(list);
    // The popup may become visible only after events are processed, so this polls instead of
    // testing once.
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->width(), 300);
    QCOMPARE(list->model()->rowCount(), 4);
    QVERIFY(!list->header()->isHidden());
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    // Two rows show, the others scroll; the grip lets the user size the list.
    QVERIFY(list->viewport()->height() < 3 * list->sizeHintForRow(0) + 2);
    auto *grip = list->findChild<QSizeGrip *>();
    QVERIFY(grip && grip->isVisible());
    list->hide();
    // Without titles and sizing the list is the cell's width.
    column(1)->SetDropDownShowTitles(false);
    column(1)->SetDropDownSizing(false);
    column(1)->SetDropDownWidth(0);
    // Ends the first editing session so that DropDown below opens the editor and its list anew
    // with the changed settings.
    m_grid->SetEditorMode(false);
    column(1)->DropDown();
    // Fetched again rather than reusing the earlier pointer, so the checks hold whether or not the
    // list was rebuilt.
    list = qobject_cast<QTreeView *>(editor()->dropDownList());
    QTRY_VERIFY(list && list->isVisible());
    QVERIFY(list->header()->isHidden());
    // With DropDownWidth at 0 the width comes from the editor, that is from the cell.
    QCOMPARE(list->width(), editor()->width());
    QVERIFY(!list->findChild<QSizeGrip *>() || !list->findChild<QSizeGrip *>()->isVisible());
    list->hide();
}

// A click on the edit button raises the column's down event, then its click event, and goes on to
// the grid's event only if the column's handler leaves Handled false.
void tst_DBGridEhColumnsArea::editButtonRunsTheColumnsEvents()
{
    bool gridClick = false;
    m_grid->OnEditButtonClick = [&gridClick](QObject *) { gridClick = true; };
    LiveScript live;
    // Stop is a script variable that keeps its value between events. It starts true, so the first
    // click is handled, and the handler then clears it, so the second click passes through.
    const ScriptOutcome r = live.run(QStringLiteral(
        "var Stop: Boolean;\n"
        "procedure Down(Sender: TObject; TopButton: Boolean; var AutoRepeat: Boolean; var Handled: Boolean);\n"
        "begin\n"
        "  if TopButton then WriteLn('down ' + TColumnEh(Sender).FieldName);\n"
        "end;\n"
        "procedure Click(Sender: TObject; var Handled: Boolean);\n"
        "begin\n"
        "  WriteLn('click');\n"
        "  Handled := Stop;\n"
        "  Stop := False;\n"
        "end;\n"
        "begin\n"
        "  Stop := True;\n"
        "  G.Columns.Items[2].ButtonStyle := cbsEllipsis;\n"
        "  G.Columns.Items[2].OnEditButtonDown := @Down;\n"
        "  G.Columns.Items[2].OnEditButtonClick := @Click;\n"
        "end."),
        {{"G", "TDBGridEh", m_grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    GridInplaceEditor *e = openEditor(2);
    QVERIFY(e && e->isVisible());
    QToolButton *button = e->editButton();
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("…"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The order of the lines matters: the press is reported before the click, and Sender is the
    // column itself, which the script casts to read its field name.
    QCOMPARE(live.output(), QStringLiteral("down amount\nclick\n"));
    QVERIFY(!gridClick);
    // Not handled (the handler lets the next click go), the click goes on to the grid's own event.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(gridClick);
    // A column without a button style or list has no button.
    m_grid->SetEditorMode(false);
    e = openEditor(1);
    QVERIFY(e->isVisible());
    QVERIFY(!e->editButton()->isVisible());
}

// The button is painted in every row of the column even when no editor is open, and one click on
// the painted button both opens the editor and runs the event.
void tst_DBGridEhColumnsArea::alwaysShownButtonOpensTheEditor()
{
    const QImage plain = shot();
    LiveScript live;
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure Click(Sender: TObject; var Handled: Boolean);\n"
        "begin\n"
        "  WriteLn('click ' + TColumnEh(Sender).FieldName);\n"
        "  Handled := True;\n"
        "end;\n"
        "begin\n"
        "  G.Columns.Items[2].ButtonStyle := cbsEllipsis;\n"
        "  G.Columns.Items[2].AlwaysShowEditButton := True;\n"
        "  G.Columns.Items[2].OnEditButtonClick := @Click;\n"
        "end."),
        {{"G", "TDBGridEh", m_grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Makes sure the buttons in the next shot are painted by the grid and do not belong to an open
    // editor.
    QVERIFY(!m_grid->EditorMode());
    // Every row of the column shows the button.
    const QImage drawn = shot();
    // The third record is not the current one, so a button found here is not limited to the
    // selected row.
    const QRect third = cell(2, 3);
    const QRect button = m_grid->cellButtonRect(third);
    QVERIFY(drawn.copy(button) != plain.copy(button));
    // The right-aligned amount ends where the button begins, not under it.
    const QColor paper = drawn.pixelColor(third.left() + 1, third.bottom() - 1);
    bool ink = false;
    // Looks at the 12 pixels just left of the button. A pixel that differs from the background is
    // part of the number, so the text was moved left to make room.
    for (int x = button.left() - 12; x < button.left() && !ink; ++x)
        for (int y = third.top() + 1; y < third.bottom() && !ink; ++y)
            ink = drawn.pixelColor(x, y) != paper;
    QVERIFY(ink);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, button.center());
    // The click has moved the record, opened the editor and fired the event once, with no second
    // click needed.
    QCOMPARE(m_table->RecNo(), 3);
    QVERIFY(m_grid->EditorMode());
    QCOMPARE(live.output(), QStringLiteral("click amount\n"));
}

// The key list and pick list run in parallel: the field stores the key, while the cell and the
// editor show the pick text at the same position.
void tst_DBGridEhColumnsArea::keyListTextsAndTheirEvents()
{
    LiveScript live;
    // The pairs are 甲 with 一号, 乙 with 二号 and 其他键 with 其他, and index 2 also serves values in no
    // key. The handler must add to both lists so that 四号 and 丁 land at the same position, and
    // RecheckInList asks for a second search that then finds them.
    const ScriptOutcome r = live.run(QStringLiteral(
        "var Allow: Boolean;\n"
        "procedure NotInList(Sender: TObject; NewText: String; var RecheckInList: Boolean);\n"
        "begin\n"
        "  WriteLn('missing ' + NewText);\n"
        "  if Allow then\n"
        "  begin\n"
        "    TColumnEh(Sender).PickList.Add(NewText);\n"
        "    TColumnEh(Sender).KeyList.Add('丁');\n"
        "    RecheckInList := True;\n"
        "    Allow := False;\n"
        "  end;\n"
        "end;\n"
        "var Name: TColumnEh;\n"
        "begin\n"
        "  Allow := True;\n"
        "  Name := G.Columns.Items[1];\n"
        "  Name.KeyList.Add('甲'); Name.KeyList.Add('乙'); Name.KeyList.Add('其他键');\n"
        "  Name.PickList.Add('一号'); Name.PickList.Add('二号'); Name.PickList.Add('其他');\n"
        "  Name.NotInKeyListIndex := 2;\n"
        "  Name.OnNotInList := @NotInList;\n"
        "end."),
        {{"G", "TDBGridEh", m_grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(m_grid->cellText(column(1), 0), QStringLiteral("一号"));
    QCOMPARE(m_grid->cellText(column(1), 2), QStringLiteral("其他"));
    GridInplaceEditor *e = openEditor(1);
    QCOMPARE(e->text(), QStringLiteral("一号"));
    // Typing 二号 finds position 1 in the pick list, and the commit writes that position's key, 乙,
    // rather than the typed text.
    e->typeText(QStringLiteral("二号"));
    m_grid->commitEditor();
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("乙"));
    // A text the list lacks asks the script, which adds it.
    e->typeText(QStringLiteral("四号"));
    // The search fails, the handler adds the pair and asks for a recheck, and the commit then
    // writes the new key 丁. The cell shows 四号 through the same pair.
    m_grid->commitEditor();
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("丁"));
    QCOMPARE(live.output(), QStringLiteral("missing 四号\n"));
    QCOMPARE(m_grid->cellText(column(1), 0), QStringLiteral("四号"));
    // Refused (the handler adds only once), the text stays in the editor and the field keeps its value.
    e->typeText(QStringLiteral("五号"));
    bool refused = false;
    // Allow is false by now, so the handler leaves RecheckInList alone and the commit raises. The
    // exception is caught here because it would otherwise leave the test function.
    try {
        m_grid->commitEditor();
    } catch (const Exception &error) {
        refused = error.Message.contains(QStringLiteral("不在列表中"));
    }
    QVERIFY(refused);
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("丁"));
    // The modified flag must survive the refusal; without it a later commit could treat the
    // pending text as already written.
    QVERIFY(e->isModified());
    QCOMPARE(live.output(), QStringLiteral("missing 四号\nmissing 五号\n"));
}

// Follows the three ways OnUpdateData can steer a commit: give a value, change the text, or take
// the write over.
void tst_DBGridEhColumnsArea::updateDataWritesTheValueGiven()
{
    LiveScript live;
    // For x the handler sets Value and clears UseText, so 42 is written and the text ignored. For
    // skip it sets Handled and the grid writes nothing. Other text gets a 0 appended, so 7 is
    // stored as 70.
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure UpdateAmount(Sender: TObject; var Text: String; var Value: Variant; var UseText: Boolean;"
        " var Handled: Boolean);\n"
        "begin\n"
        "  if Text = 'x' then begin Value := 42; UseText := False; end\n"
        "  else if Text = 'skip' then Handled := True\n"
        "  else Text := Text + '0';\n"
        "end;\n"
        "begin\n"
        "  G.Columns.Items[2].OnUpdateData := @UpdateAmount;\n"
        "end."),
        {{"G", "TDBGridEh", m_grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    GridInplaceEditor *e = openEditor(2);
    e->typeText(QStringLiteral("x"));
    m_grid->commitEditor();
    QCOMPARE(m_table->FieldByName(QStringLiteral("amount"))->AsFloat(), 42.0);
    e->typeText(QStringLiteral("7"));
    m_grid->commitEditor();
    QCOMPARE(m_table->FieldByName(QStringLiteral("amount"))->AsFloat(), 70.0);
    // Not a number, so it would fail or change the field if the grid still tried to write it; the
    // amount stays at 70.
    e->typeText(QStringLiteral("skip"));
    m_grid->commitEditor();
    QCOMPARE(m_table->FieldByName(QStringLiteral("amount"))->AsFloat(), 70.0);
}

// Each row names a script constant and says whether the editor then accepts an input method and
// whether it hints Latin letters only.
void tst_DBGridEhColumnsArea::imeModeHintsTheEditor_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("latin");
    QTest::newRow("disabled") << QStringLiteral("imDisable") << false << false;
    QTest::newRow("closed") << QStringLiteral("imClose") << false << false;
    QTest::newRow("letters") << QStringLiteral("imAlpha") << true << true;
    QTest::newRow("chinese") << QStringLiteral("imChinese") << true << false;
    QTest::newRow("any") << QStringLiteral("imDontCare") << true << false;
}

void tst_DBGridEhColumnsArea::imeModeHintsTheEditor()
{
    QFETCH(QString, mode);
    QFETCH(bool, enabled);
    QFETCH(bool, latin);
    // The mode goes into the script unquoted, as an enumeration constant. The defaults are
    // compared first, before either property is set, so default is printed for every row.
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  if (G.Columns.Items[1].ImeMode = G.Columns.Items[1].DefaultImeMode)"
        " and (G.Columns.Items[1].DefaultImeName = '') then WriteLn('default');\n"
        "  G.Columns.Items[1].ImeMode := %1;\n"
        "  G.Columns.Items[1].ImeName := '中文(简体) - 拼音';\n"
        "end.").arg(mode));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("default\n"));
    GridInplaceEditor *e = openEditor(1);
    QVERIFY(e && e->isVisible());
    // Read after the editor opens, since the mode is applied to the editor widget and not to the
    // grid.
    QCOMPARE(e->testAttribute(Qt::WA_InputMethodEnabled), enabled);
    QCOMPARE(e->inputMethodHints().testFlag(Qt::ImhLatinOnly), latin);
    QCOMPARE(e->imeName(), QStringLiteral("中文(简体) - 拼音"));
}

// With DblClickNextVal on, a double click writes the pick list entry that follows the current
// value.
void tst_DBGridEhColumnsArea::doubleClickStepsToTheNextValue()
{
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  G.Columns.Items[1].PickList.Add('甲');\n"
        "  G.Columns.Items[1].PickList.Add('乙');\n"
        "  G.Columns.Items[1].PickList.Add('丙');\n"
        "  G.Columns.Items[1].DblClickNextVal := True;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    const QPoint third = cell(1, 3).center();
    // The plain click first makes the third record current, so the double clicks that follow act
    // on that record.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(m_table->RecNo(), 3);
    // The first double click gives 甲, the list's first entry, and the next gives 乙, so each one
    // moves a single place.
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("甲"));
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("乙"));
    // Without the setting a double click changes nothing.
    column(1)->SetDblClickNextVal(false);
    m_grid->SetEditorMode(false);
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("乙"));
}

// Wrapping and the ellipsis are judged by pixels: ink below the first line means the text wrapped,
// and a changed first line means it was cut differently.
void tst_DBGridEhColumnsArea::textSettingsChangeTheDrawing()
{
    m_table->Edit();
    // The spaces give the text places to wrap; the column is then made just wide enough for two of
    // its words, and rows of three lines give the wrapped text room.
    m_table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("很长 很长 很长 很长 很长 很长 的名字"));
    m_table->Post();
    m_grid->SetRowLines(3);
    column(1)->SetWidth(QFontMetrics(m_grid->font()).horizontalAdvance(QStringLiteral("很长 很长 ")));
    // Measured after the row height and width are set, because either would move or resize the
    // cell. It serves all the shots below.
    const QRect first = cell(1, 1);
    const int line = QFontMetrics(m_grid->font()).height();
    // Ink below the first line of the cell: the wrapped lines.
    const auto inkBelowFirstLine = [&](const QImage &image) {
        // Takes the lower right corner as background. The loops skip the cell's edges and start 3
        // pixels under the first line, so grid lines and letter descents do not count as wrapped
        // text.
        const QColor paper = image.pixelColor(first.right() - 1, first.bottom() - 1);
        for (int y = first.top() + line + 3; y < first.bottom() - 1; ++y)
            for (int x = first.left() + 1; x < first.right() - 1; ++x)
                if (image.pixelColor(x, y) != paper)
                    return true;
        return false;
    };
    const ScriptOutcome wrap = run(QStringLiteral("begin G.Columns.Items[1].WordWrap := True; end."));
    QVERIFY2(wrap.ran, qPrintable(wrap.report));
    QVERIFY(inkBelowFirstLine(shot()));
    const ScriptOutcome single = run(QStringLiteral(
        "begin\n"
        "  G.Columns.Items[1].WordWrap := False;\n"
        "  G.Columns.Items[1].EndEllipsis := True;\n"
        "  if G.Columns.Items[1].EndEllipsis and not G.Columns.Items[1].WordWrap then WriteLn('one line');\n"
        "end."));
    QVERIFY2(single.ran, qPrintable(single.report));
    QCOMPARE(single.output, QStringLiteral("one line\n"));
    const QImage ellipsis = shot();
    QVERIFY(!inkBelowFirstLine(ellipsis));
    // Cut with an ellipsis the line differs from the same line only clipped.
    column(1)->SetEndEllipsis(false);
    const QImage clipped = shot();
    QVERIFY(!inkBelowFirstLine(clipped));
    QVERIFY(ellipsis.copy(first) != clipped.copy(first));
    // The fonts the column starts from are the grid's.
    const ScriptOutcome fonts = run(QStringLiteral(
        "begin\n"
        "  G.Columns.Items[1].DefaultFont.Size := 15;\n"
        "  WriteLn(IntToStr(G.Columns.Items[1].Font.Size));\n"
        "end."));
    QVERIFY2(fonts.ran, qPrintable(fonts.report));
    QCOMPARE(m_grid->font().pointSize(), 15);
    QCOMPARE(fonts.output, QStringLiteral("15\n"));
}

// The bounds hold for widths set by a script and for widths dragged with the mouse.
void tst_DBGridEhColumnsArea::widthStaysWithinItsBounds()
{
    // Setting MaxWidth to 80 pulls the current 100 down at once, 500 is then cut to 80, and with
    // MinWidth at 60 a width of 10 becomes 60.
    const ScriptOutcome r = run(QStringLiteral(
        "var Name: TColumnEh;\n"
        "begin\n"
        "  Name := G.Columns.Items[1];\n"
        "  Name.Width := 100;\n"
        "  Name.MaxWidth := 80;\n"
        "  WriteLn(IntToStr(Name.Width));\n"
        "  Name.Width := 500;\n"
        "  WriteLn(IntToStr(Name.Width));\n"
        "  Name.MinWidth := 60;\n"
        "  Name.Width := 10;\n"
        "  WriteLn(IntToStr(Name.Width) + ' ' + IntToStr(Name.MinWidth) + ' ' + IntToStr(Name.MaxWidth));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("80\n80\n60 60 80\n"));
    // Grid column 2 is data column 1, so the corrected width has reached the grid's layout and not
    // just the column.
    QCOMPARE(m_grid->ColWidths(2), 60);
    // The user's dragging of the border stops at the bound too.
    const QRect title = cell(1, 0);
    // The right edge of the title is where the drag has to start. Moving 200 pixels from a width
    // of 60 asks for 260, which the maximum holds at 80.
    const QPoint border(title.right(), title.center().y());
    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, border);
    // Built by hand so that the left button is reported as held down, which is what makes a move a
    // drag. The button argument itself is NoButton, as Qt expects for moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(200, 0)), m_grid->viewport()->mapToGlobal(QPointF(border + QPoint(200, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(m_grid->viewport(), &move);
    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, border + QPoint(200, 0));
    QCOMPARE(column(1)->Width(), 80);
}

// Tips appear only where a text does not fit and only once the setting is on; cells and titles
// have separate settings.
void tst_DBGridEhColumnsArea::toolTipsShowClippedTexts()
{
    m_table->Edit();
    m_table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("一个放不进这一格的很长的名字"));
    m_table->Post();
    // Narrow enough to clip both the first record's name and the caption set below, yet wide
    // enough for the single character 乙.
    column(1)->SetWidth(40);
    const QPoint first = cell(1, 1).center();
    column(1)->Title()->SetCaption(QStringLiteral("一个很长的标题文字"));
    QVERIFY(m_grid->columnToolTipAt(first).isEmpty());
    QVERIFY(m_grid->columnToolTipAt(cell(1, 0).center()).isEmpty());
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  G.Columns.Items[1].ToolTips := True;\n"
        "  G.ColumnDefValues.Title.ToolTips := True;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(m_grid->columnToolTipAt(first), QStringLiteral("一个放不进这一格的很长的名字"));
    QCOMPARE(m_grid->columnToolTipAt(cell(1, 0).center()), QStringLiteral("一个很长的标题文字"));
    // A text that fits needs no tip.
    QVERIFY(m_grid->columnToolTipAt(cell(1, 2).center()).isEmpty());
    QHelpEvent help(QEvent::ToolTip, first, m_grid->viewport()->mapToGlobal(first));
    // sendEvent returns true only if the viewport's handling accepted the event, so the help
    // request is really answered by the grid.
    QVERIFY(QApplication::sendEvent(m_grid->viewport(), &help));
}

// A column's own popup menu takes the place of the grid's menu over that column's cells, and only
// there.
void tst_DBGridEhColumnsArea::columnMenuPopsUpOverItsCells()
{
    TPopupMenu menu(m_form);
    QMenu gridMenu;
    m_grid->SetPopupMenu(&gridMenu);
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  G.Columns.Items[1].PopupMenu := M;\n"
        "  if G.Columns.Items[1].PopupMenu = M then WriteLn('set');\n"
        "end."),
        {{"M", "TPopupMenu", &menu}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("set\n"));
    const QPoint at = cell(1, 2).center();
    // Carries the position in viewport and in global coordinates, since the first finds the cell
    // and the second places the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_grid->viewport(), &event);
    // Can be checked right after sending the event because the menu is shown without waiting for a
    // choice.
    QVERIFY(menu.shownMenu());
    QCOMPARE(menu.PopupComponent(), m_grid);
    QVERIFY(!gridMenu.isVisible());
    // Closed before the second event, so that an open popup cannot interfere with the grid's menu.
    menu.shownMenu()->close();
    // Another column's cells keep the grid's menu.
    const QPoint other = cell(2, 2).center();
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, other, m_grid->viewport()->mapToGlobal(other));
    QApplication::sendEvent(m_grid->viewport(), &elsewhere);
    QVERIFY(gridMenu.isVisible());
    gridMenu.close();
}

// Fitting spreads the client width over the columns, but one with AutoFitColWidth off keeps the
// width it was given.
void tst_DBGridEhColumnsArea::fixedColumnsKeepTheirWidthWhenFitting()
{
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  G.Columns.Items[0].Width := 77;\n"
        "  G.Columns.Items[0].AutoFitColWidth := False;\n"
        "  G.AutoFitColWidths := True;\n"
        "  if not G.Columns.Items[0].AutoFitColWidth then WriteLn(IntToStr(G.Columns.Items[0].Width));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("77\n"));
    int total = 0;
    // Starts at 0 to include the grid's leading column and adds each column's line; qMax keeps a
    // negative line width from reducing the sum. The 4 pixels allow for rounding when the rest is
    // shared out.
    for (int c = 0; c < m_grid->ColCount(); ++c)
        total += m_grid->ColWidths(c) + qMax(0, m_grid->GridLineWidth());
    QVERIFY(qAbs(total - m_grid->ClientWidth()) <= 4);
    // Resizing must fit the columns again: the total follows the new client width while the fixed
    // column stays at 77.
    m_grid->resize(500, 360);
    QCOMPARE(column(0)->Width(), 77);
    total = 0;
    for (int c = 0; c < m_grid->ColCount(); ++c)
        total += m_grid->ColWidths(c) + qMax(0, m_grid->GridLineWidth());
    QVERIFY(qAbs(total - m_grid->ClientWidth()) <= 4);
}

// A footer reports as assigned only what was set on it, and takes the rest, such as its font, from
// the grid.
void tst_DBGridEhColumnsArea::footerTextSettings()
{
    m_grid->SetFooterRowCount(1);
    // Setting Color adds cvFooterColor to the assigned set and leaves cvFooterFont out.
    // DefaultFont is the grid's footer font, so its size of 13 is found on the grid below.
    const ScriptOutcome r = run(QStringLiteral(
        "var F: TColumnFooterEh;\n"
        "begin\n"
        "  F := G.Columns.Items[1].Footer;\n"
        "  if F.AssignedValues = [] then WriteLn('none');\n"
        "  F.ValueType := fvtStaticText;\n"
        "  F.Value := '一段很长很长很长很长很长很长很长的表尾文字';\n"
        "  F.EndEllipsis := True;\n"
        "  F.Color := $00FFFF;\n"
        "  if (cvFooterColor in F.AssignedValues) and not (cvFooterFont in F.AssignedValues) then WriteLn('colour');\n"
        "  F.DefaultFont.Size := 13;\n"
        "  if F.EndEllipsis and not F.WordWrap then WriteLn(IntToStr(F.Font.Size));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(m_grid->FooterFont().pointSize(), 13);
    QVERIFY(column(1)->footerEndEllipsis());
    // Takes the first two lines only; the size is checked through FooterFont.
    QCOMPARE(r.output.section(QLatin1Char('\n'), 0, 1), QStringLiteral("none\ncolour"));
    // Too narrow for the long footer text, so the ellipsis has something to cut and turning it off
    // changes the picture.
    column(1)->SetWidth(60);
    const QRect footer = m_grid->footerRect();
    const QImage cut = shot().copy(footer);
    column(1)->setFooterEndEllipsis(false);
    QVERIFY(shot().copy(footer) != cut);
}

// A column reads a setting from the grid's defaults until it is set on the column itself, and from
// then on its own value wins, even when that value is False.
void tst_DBGridEhColumnsArea::columnDefaultsApplyUntilSet()
{
    // Assigning D copies its settings, which still hold after D is freed. The copy replaces the
    // whole set: EndEllipsis and ToolTips, turned on earlier but left off in D, read False again
    // for columns without a value of their own.
    const ScriptOutcome r = run(QStringLiteral(
        "var D: TColumnDefValuesEh;\n"
        "begin\n"
        "  G.ColumnDefValues.EndEllipsis := True;\n"
        "  G.ColumnDefValues.AlwaysShowEditButton := True;\n"
        "  G.ColumnDefValues.ToolTips := True;\n"
        "  G.Columns.Items[2].EndEllipsis := False;\n"
        "  if G.Columns.Items[1].EndEllipsis and not G.Columns.Items[2].EndEllipsis then WriteLn('own');\n"
        "  if not (cvEndEllipsis in G.Columns.Items[1].AssignedValues)"
        " and (cvEndEllipsis in G.Columns.Items[2].AssignedValues) then WriteLn('assigned');\n"
        "  D := TColumnDefValuesEh.Create(nil);\n"
        "  D.DblClickNextVal := True;\n"
        "  D.DropDownSizing := True;\n"
        "  C.ColumnDefValues := D;\n"
        "  if G.Columns.Items[1].DropDownSizing and not G.Columns.Items[1].EndEllipsis then WriteLn('copied');\n"
        "  D.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("own\nassigned\ncopied\n"));
    TColumnDefValuesEh *defaults = m_grid->ColumnDefValues();
    QVERIFY(defaults->DblClickNextVal());
    QVERIFY(!defaults->EndEllipsis());
    // Column 3 was never touched by the script, so what it reads comes straight from the copied
    // defaults.
    QVERIFY(column(3)->DblClickNextVal());
    QVERIFY(!column(3)->ToolTips());
    QVERIFY(!column(2)->EndEllipsis());
}

// Title defaults reach the titles that have no value of their own; a colour set on a title
// beforehand stays.
void tst_DBGridEhColumnsArea::titleDefaultsReachTheTitles()
{
    column(2)->Title()->SetColor(0xFF0000);
    // TitleButton and Orientation do not count as assigned values, so the set is empty after both
    // were given and gains a member only with Color.
    const ScriptOutcome r = run(QStringLiteral(
        "var T: TColumnTitleDefValuesEh;\n"
        "begin\n"
        "  if G.ColumnDefValues.Title.TitleButton then WriteLn('buttons');\n"
        "  T := TColumnTitleDefValuesEh.Create(nil);\n"
        "  T.TitleButton := True;\n"
        "  T.Orientation := tohVertical;\n"
        "  G.ColumnDefValues.Title := T;\n"
        "  G.ColumnDefValues.Title.TitleButton := False;\n"
        "  T.Free;\n"
        "  if G.ColumnDefValues.Title.AssignedValues = [] then WriteLn('none');\n"
        "  G.ColumnDefValues.Title.Color := $00FFFF;\n"
        "  if cvdpTitleColorEh in G.ColumnDefValues.Title.AssignedValues then WriteLn('colour');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("buttons\nnone\ncolour\n"));
    QCOMPARE(column(1)->Title()->Color(), 0x00FFFF);
    QCOMPARE(column(2)->Title()->Color(), 0xFF0000);
    // The default for title buttons and the grid's TitleBtn are one setting, so turning the first
    // off shows in the second.
    QCOMPARE(m_grid->TitleBtn(), tbNone);
    QCOMPARE(m_grid->ColumnDefValues()->Title()->Orientation(), int(TColumnTitleDefValuesEh::tohVertical));
    // The title colour paints the titles that have none of their own.
    const QImage image = shot();
    const QRect name = cell(1, 0);
    // TColor holds blue in the high byte: $00FFFF is red plus green, which is yellow, and 0xFF0000
    // is blue.
    QCOMPARE(image.pixelColor(name.right() - 3, name.bottom() - 3), QColor(Qt::yellow));
    const QRect amount = cell(2, 0);
    QCOMPARE(image.pixelColor(amount.right() - 3, amount.bottom() - 3), QColor(Qt::blue));
}

// Saves the columns to a memory stream and to a file, spoils them, and checks that loading brings
// back both settings and columns.
void tst_DBGridEhColumnsArea::columnsRoundTripThroughStreams()
{
    const QString file = m_dir.filePath(QStringLiteral("columns.bin"));
    column(1)->Title()->SetCaption(QStringLiteral("名称"));
    // A column's image list is a reference: the stream names it, the form's component of that name
    // comes back.
    TImageList images(m_form);
    // The name is the only link kept in the stream, so without it the reference could not be found
    // again when loading.
    images.setObjectName(QStringLiteral("Images"));
    column(0)->SetImageList(&images);
    // After saving, the script frees the fourth column and changes the second, so a count of 4 and
    // a width of 90 can come only from the stream. Position goes back to 0 because saving leaves
    // the stream at its end.
    const ScriptOutcome saved = run(QStringLiteral(
        "var S: TMemoryStream; Name: TColumnEh;\n"
        "begin\n"
        "  Name := G.Columns.Items[1];\n"
        "  Name.Checkboxes := True;\n"
        "  Name.MinWidth := 30;\n"
        "  Name.Width := 90;\n"
        "  Name.PickList.Add('甲');\n"
        "  Name.DropDownRows := 3;\n"
        "  Name.ImeName := '拼音';\n"
        "  S := TMemoryStream.Create;\n"
        "  G.Columns.SaveToStream(S);\n"
        "  G.Columns.SaveToFile('%1');\n"
        "  G.Columns.Items[3].Free;\n"
        "  Name.Checkboxes := False;\n"
        "  Name.Width := 40;\n"
        "  S.Position := 0;\n"
        "  G.Columns.LoadFromStream(S);\n"
        "  S.Free;\n"
        "  WriteLn(IntToStr(G.Columns.Count) + ' ' + IntToStr(G.Columns.Items[1].Width));\n"
        "end.").arg(file));
    QVERIFY2(saved.ran, qPrintable(saved.report));
    QCOMPARE(saved.output, QStringLiteral("4 90\n"));
    QCOMPARE(column(1)->Title()->Caption(), QStringLiteral("名称"));
    QVERIFY(column(1)->Checkboxes());
    QCOMPARE(column(1)->Width(), 90);
    QCOMPARE(column(1)->MinWidth(), 30);
    QCOMPARE(column(1)->DropDownRows(), 3);
    QCOMPARE(column(1)->ImeName(), QStringLiteral("拼音"));
    QCOMPARE(column(1)->PickList(), QStringList{QStringLiteral("甲")});
    // This column was freed, so the load has created it again and bound it to its field.
    QCOMPARE(column(3)->FieldName(), QStringLiteral("paid"));
    QCOMPARE(column(0)->ImageList(), &images);
    QVERIFY(QFile::exists(file));
    // Starting from no columns makes the file alone supply all four, where the stream load above
    // met three existing ones.
    m_grid->Columns()->Clear();
    const ScriptOutcome loaded = run(QStringLiteral("begin G.Columns.LoadFromFile('%1'); end.").arg(file));
    QVERIFY2(loaded.ran, qPrintable(loaded.report));
    QCOMPARE(m_grid->Columns()->Count(), 4);
    QCOMPARE(column(1)->Title()->Caption(), QStringLiteral("名称"));
    QVERIFY(column(1)->Checkboxes());
}

// Three rows give file contents that cannot be read as columns. The bytes "-" are a mark telling
// the test to create no file at all, which has a message of its own.
void tst_DBGridEhColumnsArea::brokenColumnStreamsRaise_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("列设置已损坏");
    QTest::newRow("no signature") << QByteArray("ABCD") << QStringLiteral("列设置已损坏");
    QTest::newRow("cut collection") << QByteArray("TPF0" "\x0e" "\x01") << QStringLiteral("列设置已损坏");
    QTest::newRow("missing file") << QByteArray("-") << QStringLiteral("无法打开列设置文件");
}

void tst_DBGridEhColumnsArea::brokenColumnStreamsRaise()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString file = m_dir.filePath(QStringLiteral("broken.bin"));
    // The folder outlasts the rows and they share this name, so a file left by the row before
    // would make the missing file case find one.
    QFile::remove(file);
    if (bytes != "-") {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // An unusual width that serves as a mark: if it is still there after the failed load, the load
    // did not touch the existing columns.
    column(1)->SetWidth(71);
    const ScriptOutcome r = run(QStringLiteral("begin G.Columns.LoadFromFile('%1'); end.").arg(file));
    // The script has to compile and then fail while running, which tells a raised exception from a
    // mistake in the script text.
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(message), qPrintable(r.report));
    QCOMPARE(m_grid->Columns()->Count(), 4);
    QCOMPARE(column(1)->Width(), 71);
}

// With VirtualRecords on, the producer gives record count and position for the data set, and
// setting RecNo moves the data set itself.
void tst_DBGridEhColumnsArea::virtualRecordsCountByWalking()
{
    // At the last record both count and position are 3, and RecNo 2 lands on 乙. RecNo 9 lies past
    // the end and leaves the position at 2. The producer is created with nil as owner, so the
    // script frees it.
    const ScriptOutcome r = run(QStringLiteral(
        "var P: TDBSumListProducer;\n"
        "begin\n"
        "  P := TDBSumListProducer.Create(nil);\n"
        "  P.DataSet := DS.DataSet;\n"
        "  P.VirtualRecords := True;\n"
        "  DS.DataSet.Last;\n"
        "  WriteLn(IntToStr(P.RecordCount) + ' ' + IntToStr(P.RecNo));\n"
        "  P.RecNo := 2;\n"
        "  WriteLn(DS.DataSet.FieldByName('name').AsString + ' ' + IntToStr(P.RecNo));\n"
        "  P.RecNo := 9;\n"
        "  if P.VirtualRecords then WriteLn(IntToStr(P.RecNo));\n"
        "  P.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3 3\n乙 2\n2\n"));
}

// OnGetBtnParams is asked for each title's look; here it changes the background and sort mark of
// one title and must leave the others as they were.
void tst_DBGridEhColumnsArea::titleParamsRecolourAndMark()
{
    const QImage plain = shot();
    LiveScript live;
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure Btn(Sender: TObject; Column: TColumnEh; AFont: TFont; var Background: TColor;"
        " var SortMarker: TSortMarkerEh; IsDown: Boolean);\n"
        "begin\n"
        "  if Column.FieldName = 'name' then\n"
        "  begin\n"
        "    Background := $00FFFF;\n"
        "    SortMarker := smUpEh;\n"
        "  end;\n"
        "end;\n"
        "begin\n"
        "  C.OnGetBtnParams := @Btn;\n"
        "  if G.OnGetBtnParams <> nil then WriteLn('set');\n"
        "end."),
        {{"G", "TDBGridEh", m_grid}, {"C", "TCustomDBGridEh", m_grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("set\n"));
    const QImage image = shot();
    const QRect name = cell(1, 0);
    // Sampled at the left end, since the sort mark takes the right end.
    QCOMPARE(image.pixelColor(name.left() + 3, name.bottom() - 3), QColor(Qt::yellow));
    // The mark sits at the title's right end; the other titles keep their look.
    const QRect mark(name.right() - 14, name.top(), 14, name.height());
    QVERIFY(image.copy(mark) != plain.copy(mark));
    const QRect amount = cell(2, 0);
    // Compares the whole title pixel by pixel, which works because nothing else changed between
    // the two shots.
    QCOMPARE(image.copy(amount), plain.copy(amount));
}

// The narrow column and long caption make sure that both the ellipsis and the vertical direction
// have a visible effect.
void tst_DBGridEhColumnsArea::titleTextSettingsChangeTheTitles()
{
    column(1)->SetWidth(50);
    column(1)->Title()->SetCaption(QStringLiteral("一个很长很长的标题"));
    m_grid->SetTitleLines(3);
    const QRect name = cell(1, 0);
    const QImage plain = shot().copy(name);
    const ScriptOutcome r = run(QStringLiteral("begin G.ColumnDefValues.Title.EndEllipsis := True; end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    const QImage cut = shot().copy(name);
    QVERIFY(cut != plain);
    const ScriptOutcome v = run(QStringLiteral("begin G.ColumnDefValues.Title.Orientation := tohVertical; end."));
    QVERIFY2(v.ran, qPrintable(v.report));
    const QImage upright = shot().copy(name);
    // The ellipsis setting is still on here, so the vertical title is compared with both earlier
    // pictures.
    QVERIFY(upright != cut && upright != plain);
}

// The cell event also runs with EditMode true before an editor opens, and ReadOnly set there keeps
// the editor closed for that one cell.
void tst_DBGridEhColumnsArea::cellEventsInEditModeMakeCellsReadOnly()
{
    LiveScript live;
    // Lets only 甲 refuse editing. Col counts the grid's leading column and Row the title, so the
    // first record's name reports 2 and 1.
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure Params(Sender: TObject; EditMode: Boolean; Params: TColCellParamsEh);\n"
        "begin\n"
        "  if EditMode then\n"
        "  begin\n"
        "    WriteLn('edit ' + Params.Text + ' ' + IntToStr(Params.Col) + ' ' + IntToStr(Params.Row));\n"
        "    Params.ReadOnly := Params.Text = '甲';\n"
        "  end;\n"
        "end;\n"
        "begin\n"
        "  G.Columns.Items[1].OnGetCellParams := @Params;\n"
        "end."),
        {{"G", "TDBGridEh", m_grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    GridInplaceEditor *e = openEditor(1);
    QVERIFY(!e || !e->isVisible());
    // Checks just the start, because the grid may ask the handler more than once while opening the
    // editor.
    QVERIFY(live.output().startsWith(QStringLiteral("edit 甲 2 1\n")));
    // The next record holds 乙, so the same column now opens its editor: the refusal belongs to the
    // cell and not to the column.
    m_table->Next();
    e = openEditor(1);
    QVERIFY(e && e->isVisible());
    QVERIFY(live.output().contains(QStringLiteral("edit 乙 2 2\n")));
}

// With AutoDropDown on, opening the editor also opens the pick list, with no click or DropDown
// call.
void tst_DBGridEhColumnsArea::autoDropDownOpensWithTheEditor()
{
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  G.Columns.Items[1].PickList.Add('甲');\n"
        "  G.Columns.Items[1].PickList.Add('乙');\n"
        "  G.Columns.Items[1].AutoDropDown := True;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    GridInplaceEditor *e = openEditor(1);
    QVERIFY(e && e->isVisible());
    QTRY_VERIFY(e->dropDownList() && e->dropDownList()->isVisible());
    e->dropDownList()->hide();
    // Without it the editor opens alone.
    m_grid->SetEditorMode(false);
    column(1)->SetAutoDropDown(false);
    e = openEditor(1);
    QVERIFY(e->isVisible());
    QVERIFY(!e->dropDownList()->isVisible());
}

// The display fields form one string separated by semicolons, and they count as assigned only
// after a script has set them.
void tst_DBGridEhColumnsArea::lookupColumnsNameTheirDisplayFields()
{
    // A column of no lookup field names none until a script does.
    QVERIFY(column(1)->LookupDisplayFields().isEmpty());
    // The name column is no lookup column, yet it keeps the string exactly as given.
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  if not (cvLookupDisplayFields in G.Columns.Items[1].AssignedValues) then WriteLn('none');\n"
        "  G.Columns.Items[1].LookupDisplayFields := 'code;title';\n"
        "  G.Columns.Items[1].DropDownShowTitles := True;\n"
        "  if cvLookupDisplayFields in G.Columns.Items[1].AssignedValues then\n"
        "    WriteLn(G.Columns.Items[1].LookupDisplayFields);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("none\ncode;title\n"));
    QVERIFY(column(1)->DropDownShowTitles());
}

// Creates the QApplication the widgets need and runs the slots in order of declaration. The moc
// include after it is required because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(tst_DBGridEhColumnsArea)
#include "tst_DBGridEhColumnsArea.moc"

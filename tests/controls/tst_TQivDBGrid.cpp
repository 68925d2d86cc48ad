/*
 * Exercises the database grid on a form of its own: columns, sorting, footers, painting,
 * clipboard, incremental search and editing. Each test starts with a fresh database holding a
 * four-row items table and a grid wired to a data source; the test attaches a dataset, shows the
 * form if it needs pixels or input, and then acts through setters or simulated mouse and key
 * events. Results are read from the dataset, from SQL run beside it, or from pixels of the grabbed
 * viewport. Formulas reach the query by its object name T, and helper coordinates count data
 * cells, leaving out the indicator column and the title row.
 */
#include "tests/data/DataFixture_helper.h"
#include "tests/data/OtherUser_helper.h"
#include "tests/widgets/EditFixture_helper.h"
#include "tests/controls/ControlRegistry_helper.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "controls/grid/TIncEdit.h"
#include "controls/grid/TQivDBGrid.h"
#include "controls/grid/TcellRcinfo.h"
#include "expr/StdFunctions.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TField.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/os/MemoryClipboard.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using qiv::controls::toQColor;

namespace {

// Encodes in memory so that a test can bind the picture to a blob parameter. The buffer writes
// straight into bytes, which therefore holds the whole PNG once save() returns.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture's red after drawing (the PNG may carry a colour profile).
bool reddish(const QColor &c)
{
    return c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

// Compares channel by channel, so the tolerance is the largest difference allowed in any one of
// red, green and blue. Pass 0 where the grid paints a flat colour that must match exactly.
bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class tst_TQivDBGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void propertyDefaults_data();
    void propertyDefaults();
    void newGridHasOneEmptyFooterColumn();
    void defaultColumnsChangesTheColumnClass();
    void columnsFollowTheDataset();
    void columnByFieldIgnoresCase();
    void numberColumnsAlignRight();
    void cellInfoOfTitleDataAndFooter();
    void columnFooterValueIsStored();
    void draggedRowHeightAppliesToEveryRow();
    void fillFieldsEndsColumnsAtTheEdge();
    void columnsScrollOnlyWhenTheyDoNotFit();

    void titleClickSortsTheQuery();
    void secondClickSortsDescending();
    void failedReopenRestoresTheOldSql();
    void tableSortsByIndexFields();
    void sortingClosedDatasetKeepsTheName();
    void onlyChosenRowsAreHighlighted();
    void titleButtonStyles();
    void clientDataSetSortsByItsIndexes();
    void rightPressOverChosenRowsOpensTheMenu();

    void footerHeightFollowsFooterValues();
    void footerSpansColumnsWithoutFooter();
    void footerFormulas();
    void footerFormulaStartsAfreshAtEachRead();
    void footerSumLeavesTheCursorAlone();
    void failedFooterLeavesTheControlsListening();

    void gridLinesUseLineColor();
    void silverGridDrawsGrayLines();
    void searchedRowUsesSeekColors();
    void rowsWithACheckedValueAreMarked_data();
    void rowsWithACheckedValueAreMarked();
    void pictureKeepsItsAspectRatio();
    void brokenPictureLeavesCellEmpty();
    void booleanCellsShowACentredBoxCheckedForTrue();

    void copyGivesTheExactText();
    void transferProcedureStopsTheCopy();
    void pasteSplitsRecordsAtLineEnds();
    void pasteStopsAtTextWithoutTab();
    void escapeDuringSearchReturnsToBookmark();
    void enterDuringSearchKeepsTheRecord();
    void searchTextWrittenBeforeTheFormShowsSearches();
    void searchEditorGivesKeysToTheGridFirst();
    void searchRefusesInvalidCharacter();
    void ctrlSWithoutRecordsBeeps();
    void ctrlSWhileSearchingStartsAgain();
    void searchTextIsNoPartOfTheLayout();
    void booleanClickToggles();
    void failedBooleanToggleKeepsTheValue();
    void postOverAnotherUsersChangeKeepsTheEdit();
    void ctrlRRunsTheFootersAgain();
    void enterKeyAsDoubleClick();

    void pictureOfGridWithFooterPicturesAndCheckBoxes();

private:
    // Opens a live query owned by the form and attaches it to the grid. A test calls it once, as
    // the query takes the name T that the footer formulas refer to.
    TQuery *openQuery(const QString &sql);
    void show(TDataSet *dataSet);
    // Grabs the viewport rather than the whole grid, so rectangles from CellRect() can be used as
    // image coordinates without an offset.
    QImage shot() { return m_grid->viewport()->grab().toImage(); }
    // Counts from the first data cell. The added ones skip the indicator column and the title row:
    // cell(1, -1) is CellRect(2, 0), the title of the second column, and cell(-1, 0) is
    // CellRect(0, 1), the indicator of the first record.
    QRect cell(int dataCol, int dataRow) { return m_grid->CellRect(dataCol + 1, dataRow + 1); }

    std::unique_ptr<qiv::test::EditFixture> m_db;
    // Owns the grid, the data source and the datasets the tests create, so deleting it in
    // cleanup() takes them all along.
    QWidget *m_form = nullptr;
    TQivDBGrid *m_grid = nullptr;
    TDataSource *m_source = nullptr;
};

void tst_TQivDBGrid::initTestCase()
{
    qiv::test::actAsOtherUserWhenAsked();
    // The function library is shared by the whole process, so the standard functions are
    // registered just when one of them cannot be found yet.
    if (!qiv::expr::functionLibrary().FindFunction("Copy"))
        RegisterStdFunctions();
}

void tst_TQivDBGrid::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->exec(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), amount FLOAT, "
                              "done BOOLEAN, pic BLOB)"));
    // Many expected values come from these rows. The amounts 2.5, 4, 10 and 1.5 add up to 18; by
    // name the order is apple, banana, melon, pear; and done is true, false, null and true, which
    // covers the three states of a boolean cell.
    m_db->exec(QStringLiteral("INSERT INTO items (id, name, amount, done) VALUES (1, 'pear', 2.5, 1), "
                              "(2, 'apple', 4, 0), (3, 'melon', 10, NULL), (4, 'banana', 1.5, 1)"));
    m_form = new QWidget;
    // The window title turns up again as the first line of a clipboard copy made with column
    // names.
    m_form->setWindowTitle(QStringLiteral("F"));
    m_form->resize(520, 300);
    auto *layout = new QVBoxLayout(m_form);
    m_grid = new TQivDBGrid(m_form);
    layout->addWidget(m_grid);
    m_source = new TDataSource(m_form);
    m_grid->SetDataSource(m_source);
}

void tst_TQivDBGrid::cleanup()
{
    // The form goes before the database because its queries and tables are still open on it.
    delete m_form;
    m_form = nullptr;
    m_db.reset();
}

TQuery *tst_TQivDBGrid::openQuery(const QString &sql)
{
    auto *query = new TQuery(m_form);
    query->setObjectName(QStringLiteral("T"));
    query->SetDatabaseName(QStringLiteral("edittest"));
    query->SetSQL({sql});
    // Asks for an updatable result, which the tests that toggle, post or paste through the grid
    // depend on.
    query->SetRequestLive(true);
    // Attached before Open(), so the grid is already listening when the fields appear and builds
    // its columns from them.
    m_source->SetDataSet(query);
    query->Open();
    return query;
}

void tst_TQivDBGrid::show(TDataSet *dataSet)
{
    // The argument has no effect: whichever dataset the source holds is shown. That is why callers
    // without a query at hand pass nullptr.
    Q_UNUSED(dataSet);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Handles what is still queued after the window appears, such as layout and painting, so that
    // cell rectangles and footer texts are settled when the test goes on.
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- properties and layout

void tst_TQivDBGrid::propertyDefaults_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    // Lends its own Color as the expected FooterColor, since that default follows the grid and is
    // not a fixed number.
    const TQivDBGrid probe;
    // Uses the name twice, as the label of the data row and as the property to read, so a failure
    // names the property.
    const auto row = [](const char *name, const QVariant &value) { QTest::newRow(name) << QString::fromLatin1(name) << value; };
    row("FixedCols", 1);
    row("FixedRows", 1);
    row("AllowIncSearch", false);
    row("DefaultColumns", false);
    row("DoChangeFocus", true);
    row("DrawingEllipse", true);
    row("DrawReadOnly", false);
    row("EnterKey", int(ekNone));
    row("FillFields", false);
    row("FooterColor", probe.Color());
    row("FooterString", QString());
    row("FooterType", int(foColumn));
    row("InternalDrag", false);
    row("LongCaption", true);
    row("MultiCaption", true);
    row("RunTimePropEditor", true);
    row("ShowCellHint", true);
    row("SortFieldName", QString());
    row("TitleBtn", int(tbSorted));
    row("lineColor", 0xC08000);
    row("SelectedColor", 0xFF8080);
    row("SelectedFontColor", 0xFFFFFF);
    row("SeekColor", 15717172);
    row("SeekFontColor", 255);
    row("SelColumColor", 16756059);
    row("SelColumFontColor", 0xFFFFFF);
    row("Flat", false);
    row("Cellstyle", int(Tcellstyle::csNone));
    row("CellSpacing", 1);
    row("ShowImages", true);
    row("ShowMemoText", true);
    row("OnlyTitleHint", false);
    row("ColAmount", 0);
    row("RowAmount", 0);
    row("RecordCount", 0);
}

void tst_TQivDBGrid::propertyDefaults()
{
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    TQivDBGrid grid;
    // Reads through the meta-object, so a name passes only if the class or a base declares it as a
    // Qt property; a plain getter would not be found.
    const int index = grid.metaObject()->indexOfProperty(property.toLatin1().constData());
    QVERIFY2(index >= 0, qPrintable(property));
    const QVariant value = grid.metaObject()->property(index).read(&grid);
    // Enum properties arrive as a variant of their own enum type, which would not compare equal to
    // an int variant. Converting both sides to int lets enums, colours and counts share one check.
    if (expected.typeId() == QMetaType::Int)
        QCOMPARE(value.toInt(), expected.toInt());
    else
        QCOMPARE(value, expected);
}

void tst_TQivDBGrid::newGridHasOneEmptyFooterColumn()
{
    TQivDBGrid grid;
    QCOMPARE(grid.Columns()->Count(), 1);
    auto *column = qobject_cast<TQivColumn *>(grid.Columns()->Items(0));
    QVERIFY(column);
    QVERIFY(column->FieldName().isEmpty());
    QCOMPARE(column->FooterType(), cfoNone);
    QCOMPARE(column->ImageIndex(), -1);
    QCOMPARE(column->FooterAlig(), taLeftJustify);
    // Not the platform's black: the footer keeps the grid's colour.
    QCOMPARE(column->FooterColor(), grid.FooterColor());
    QCOMPARE(grid.footerHeight(), grid.DefaultRowHeight());
    // Index 1 lies past the single column; asking for its state gives a value that reads as false.
    QCOMPARE(grid.TitlesState(1).toBool(), false);
}

void tst_TQivDBGrid::defaultColumnsChangesTheColumnClass()
{
    TQivDBGrid grid;
    // Switching changes the class of column the collection makes and drops the columns it had:
    // none are left here, and the next Add() gives a plain column. Switching back brings one
    // footer-capable column again.
    grid.SetDefaultColumns(true);
    QCOMPARE(grid.Columns()->Count(), 0);
    grid.Columns()->Add();
    QVERIFY(!qobject_cast<TQivColumn *>(grid.Columns()->Items(0)));
    grid.SetDefaultColumns(false);
    QCOMPARE(grid.Columns()->Count(), 1);
    TColumn *column = grid.Columns()->Items(0);
    QVERIFY(qobject_cast<TQivColumn *>(column));
    // Writing the value the property already has must not rebuild anything, so the column pointer
    // from before is still the one in the list.
    grid.SetDefaultColumns(false);
    QCOMPARE(grid.Columns()->Items(0), column);
}

void tst_TQivDBGrid::columnsFollowTheDataset()
{
    openQuery(QStringLiteral("select id, name, amount, done from items"));
    QCOMPARE(m_grid->Columns()->Count(), 4);
    // csDefault means the columns were derived from the dataset's fields and not set up by hand.
    QCOMPARE(m_grid->Columns()->State(), csDefault);
    QVERIFY(qobject_cast<TQivColumn *>(m_grid->Columns()->Items(1)));
    QCOMPARE(m_grid->Columns()->Items(1)->FieldName(), QStringLiteral("name"));
}

void tst_TQivDBGrid::columnByFieldIgnoresCase()
{
    // The alias puts the field name in capitals while the lookup below uses small letters. An
    // unknown name gives a null pointer, so callers have to test the result.
    openQuery(QStringLiteral("select id, name AS NAME from items"));
    QCOMPARE(m_grid->ColumnByField(QStringLiteral("name")), m_grid->Columns()->Items(1));
    QCOMPARE(m_grid->ColumnByField(QStringLiteral("nothing")), nullptr);
}

// Auto-increment keys, large integers (an SQLite INTEGER column) and FMT-BCD decimals are numbers
// too: their columns align right unless told otherwise.
void tst_TQivDBGrid::numberColumnsAlignRight()
{
    // A client dataset is built from field definitions alone, which lets the test have these field
    // types without a database column for each.
    auto *data = new TClientDataSet(m_form);
    data->FieldDefs()->Add(QStringLiteral("key"), ftAutoInc);
    data->FieldDefs()->Add(QStringLiteral("big"), ftLargeint);
    data->FieldDefs()->Add(QStringLiteral("price"), ftFMTBcd);
    data->FieldDefs()->Add(QStringLiteral("name"), ftString, 20);
    data->CreateDataSet();
    m_source->SetDataSet(data);
    QCOMPARE(m_grid->Columns()->Count(), 4);
    for (const char *number : {"key", "big", "price"})
        QCOMPARE(m_grid->ColumnByField(QLatin1String(number))->Alignment(), taRightJustify);
    TColumn *name = m_grid->ColumnByField(QStringLiteral("name"));
    QCOMPARE(name->Alignment(), taLeftJustify);
    // An alignment set by hand wins over the one derived from the field type.
    name->SetAlignment(taCenter);
    QCOMPARE(name->Alignment(), taCenter);
}

void tst_TQivDBGrid::cellInfoOfTitleDataAndFooter()
{
    openQuery(QStringLiteral("select id, name, amount from items"));
    auto *amount = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(2));
    amount->SetFooterType(cfoSum);
    amount->SetFooterString(QStringLiteral("18"));
    // Here columns count from the first data column and row 0 is the title. The returned object
    // belongs to the grid and is filled again by the next call, so its text and colour are checked
    // before another cell is asked for.
    TcellRcinfo *title = m_grid->GetCellInfo(2, 0, true);
    QCOMPARE(title->text(), QStringLiteral("amount"));
    QCOMPARE(title->BGColor(), m_grid->FixedColor());
    // With ten records the title is row 0 and the records are rows 1 to 10, which makes row 11 the
    // footer asked for below.
    m_grid->SetRecordCount(10);
    TcellRcinfo *footer = m_grid->GetCellInfo(2, 11, false);
    QCOMPARE(footer, title); // one object, filled again
    QCOMPARE(footer->text(), QStringLiteral("18"));
    QCOMPARE(footer->StartCol(), 0); // widened over the two columns without a footer
    QCOMPARE(footer->EndCol(), 2);
    TcellRcinfo *data = m_grid->GetCellInfo(1, 1, false);
    QCOMPARE(m_grid->GetCellText(data), QStringLiteral("pear"));
    QCOMPARE(m_grid->GetCellText(nullptr), QString());
}

void tst_TQivDBGrid::columnFooterValueIsStored()
{
    TQivDBGrid grid;
    auto *column = qobject_cast<TQivColumn *>(grid.Columns()->Items(0));
    // A number is stored as its text, and the next call replaces the list instead of adding a line
    // to it.
    grid.SetColumnFooter(column, 12.5);
    QCOMPARE(column->FooterValue(), QStringList{QStringLiteral("12.5")});
    grid.SetColumnFooter(column, QStringLiteral("x"));
    QCOMPARE(column->FooterValue(), QStringList{QStringLiteral("x")});
    grid.SetDefaultColumns(true);
    grid.Columns()->Add();
    grid.SetColumnFooter(grid.Columns()->Items(0), 1); // a plain column has no footer: nothing happens
}

void tst_TQivDBGrid::draggedRowHeightAppliesToEveryRow()
{
    openQuery(QStringLiteral("select id, name from items"));
    show(nullptr);
    const QRect row = cell(-1, 0);
    // Presses one pixel below the first record's indicator cell, on the line that separates the
    // rows. Letting go 30 pixels below the top of that row asks for a height of 30, which the grid
    // then gives to all its data rows.
    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.bottom() + 1));
    QTest::mouseMove(m_grid->viewport(), QPoint(row.center().x(), row.top() + 30));
    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 30));
    QCOMPARE(m_grid->DefaultRowHeight(), 30);
    // Starts at 1 because row 0 is the title.
    for (int r = 1; r < m_grid->RowCount(); ++r)
        QCOMPARE(m_grid->RowHeights(r), 30);
}

void tst_TQivDBGrid::fillFieldsEndsColumnsAtTheEdge()
{
    openQuery(QStringLiteral("select id, name, amount from items"));
    show(nullptr);
    m_grid->SetFillFields(true);
    const int lw = m_grid->GridLineWidth();
    const int last = m_grid->ColCount() - 1;
    const QRect lastCell = m_grid->CellRect(last, 0);
    // QRect::right() is the last pixel inside the cell, so one more pixel and the grid line lead
    // to the edge where the client area has to end. A gap or an overhang of a single pixel fails
    // the test.
    QCOMPARE(lastCell.right() + 1 + lw, m_grid->ClientWidth() - 0);
}

// Columns that all fit leave nothing to scroll sideways; a narrower grid scrolls until the last
// column comes into view.
void tst_TQivDBGrid::columnsScrollOnlyWhenTheyDoNotFit()
{
    openQuery(QStringLiteral("select id, name from items"));
    show(nullptr);
    // Adds up the indicator column as well as the data columns, with a line after each, because
    // all of them take room in the viewport.
    int total = 0;
    for (int c = 0; c < m_grid->ColCount(); ++c)
        total += m_grid->ColWidths(c) + m_grid->GridLineWidth();
    QVERIFY(total < m_grid->viewport()->width());
    QCOMPARE(m_grid->horizontalScrollBar()->maximum(), 0);
    // The bar is hidden by events that may come after the resize, hence the wait instead of a
    // plain check.
    QTRY_VERIFY(!m_grid->horizontalScrollBar()->isVisible());

    // Half of the needed width cannot hold the columns, whatever the font made them.
    m_form->resize(total / 2, m_form->height());
    QCoreApplication::processEvents();
    QVERIFY(m_grid->horizontalScrollBar()->maximum() > 0);
    m_grid->horizontalScrollBar()->setValue(m_grid->horizontalScrollBar()->maximum());
    // At the largest scroll value the last column has to be laid out and start inside the
    // viewport; otherwise its contents could not be reached by scrolling.
    const QRect last = m_grid->CellRect(m_grid->ColCount() - 1, 0);
    QVERIFY(!last.isEmpty());
    QVERIFY(last.left() < m_grid->viewport()->width());
}

// ---------------------------------------------------------------- sorting

void tst_TQivDBGrid::titleClickSortsTheQuery()
{
    TQuery *query = openQuery(QStringLiteral("select id, name from items"));
    show(query);
    // Presses and releases on the title of name. The grid answers by appending an ORDER BY clause
    // on a new line of the query's text and opening the query again.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(1, -1).center());
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("name"));
    // Text is ordered in the Chinese collation.
    QCOMPARE(query->Text(), QStringLiteral("select id, name from items\nORDER BY \"name\" COLLATE \"zh-x-icu\" ASC"));
    query->First();
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("apple"));
    QVERIFY(m_grid->ascending());
    // In the default title style a click sorts, and the title does not stay pressed.
    QCOMPARE(m_grid->TitlesState(1).toBool(), false);
}

void tst_TQivDBGrid::secondClickSortsDescending()
{
    TQuery *query = openQuery(QStringLiteral("select id, name from items"));
    show(query);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(1, -1).center());
    // The same title once more turns the order round. The clause is replaced, not added to, so the
    // text ends with a single DESC order.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(1, -1).center());
    QVERIFY(query->Text().endsWith(QStringLiteral("ORDER BY \"name\" COLLATE \"zh-x-icu\" DESC")));
    QVERIFY(!m_grid->ascending());
    query->First();
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("pear"));
    // A press on one title and a release on another does not sort.
    const QString before = query->Text();
    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, cell(1, -1).center());
    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, cell(0, -1).center());
    QCOMPARE(query->Text(), before);
    QCOMPARE(m_grid->TitlesState(1).toBool(), false);
}

void tst_TQivDBGrid::failedReopenRestoresTheOldSql()
{
    TQuery *query = openQuery(QStringLiteral("select id, name from items"));
    show(query);
    // The handler gets the sorted SQL by reference and may change it before the query is opened.
    // The extra word makes that statement invalid, so the grid has to go back to the old text,
    // open it again and forget the sort name.
    m_grid->OnSort = [](TField *, const QString &, QString &sql, bool &) { sql += QStringLiteral(" nonsense"); };
    m_grid->SetSortFieldName(QStringLiteral("name"));
    QCOMPARE(query->Text(), QStringLiteral("select id, name from items"));
    QVERIFY(query->Active());
    QCOMPARE(m_grid->SortFieldName(), QString());
    // A refusal leaves order and name as they were.
    m_grid->OnSort = [](TField *, const QString &, QString &, bool &allow) { allow = false; };
    m_grid->SetSortFieldName(QStringLiteral("id"));
    QCOMPARE(m_grid->SortFieldName(), QString());
    m_grid->OnSort = nullptr;
    // No such field in the dataset: the request is dropped without an error.
    m_grid->SetSortFieldName(QStringLiteral("missing"));
    QCOMPARE(m_grid->SortFieldName(), QString());
}

void tst_TQivDBGrid::tableSortsByIndexFields()
{
    TTable *table = m_db->openTable(QStringLiteral("items"), m_form);
    m_source->SetDataSet(table);
    show(table);
    // A table has no SQL to extend, so the order is set through its index fields.
    m_grid->SetSortFieldName(QStringLiteral("name"));
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("name"));
    QCOMPARE(table->IndexFieldNames(), QStringLiteral("name"));
    table->First();
    QCOMPARE(table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("apple"));
}

void tst_TQivDBGrid::sortingClosedDatasetKeepsTheName()
{
    TQuery *query = openQuery(QStringLiteral("select id, name from items"));
    m_grid->SetSortFieldName(QStringLiteral("id"));
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("id"));
    query->Close();
    // With the dataset closed the new name is not taken, and id stays the sort field. After the
    // reopening below, the quoted "id" can only come from the sort clause, since the select list
    // writes it without quotes.
    m_grid->SetSortFieldName(QStringLiteral("name"));
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("id"));
    // Opened again, the grid sorts as before.
    query->Open();
    QVERIFY(query->Text().contains(QStringLiteral("\"id\"")));
}

// A client dataset with indexes on the field is ordered by them: the same title again turns the
// order round through the index that runs the other way.
void tst_TQivDBGrid::clientDataSetSortsByItsIndexes()
{
    auto *data = new TClientDataSet(m_form);
    data->FieldDefs()->Add(QStringLiteral("id"), ftInteger);
    data->FieldDefs()->Add(QStringLiteral("name"), ftString, 20);
    // Two indexes on one field, running in opposite directions: the first request picks byName,
    // and the repeated one picks byNameDesc.
    data->IndexDefs()->Add(QStringLiteral("byName"), QStringLiteral("name"), {});
    data->IndexDefs()->Add(QStringLiteral("byNameDesc"), QStringLiteral("name"), {ixDescending});
    data->CreateDataSet();
    for (const char *name : {"pear", "apple", "melon"})
        data->AppendRecord({int(data->RecordCount()) + 1, QString::fromLatin1(name)});
    m_source->SetDataSet(data);
    show(data);
    m_grid->SetSortFieldName(QStringLiteral("name"));
    QCOMPARE(data->IndexName(), QStringLiteral("byName"));
    QVERIFY(m_grid->ascending());
    data->First();
    QCOMPARE(data->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("apple"));
    m_grid->SetSortFieldName(QStringLiteral("name"));
    QCOMPARE(data->IndexName(), QStringLiteral("byNameDesc"));
    QVERIFY(!m_grid->ascending());
    data->First();
    QCOMPARE(data->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("pear"));
    // A field without an index of its own is still ordered by its name.
    m_grid->SetSortFieldName(QStringLiteral("id"));
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("id"));
    QCOMPARE(data->IndexFieldNames(), QStringLiteral("id"));
}

// Over two or more chosen rows a right press opens the grid's menu at once and keeps the choice;
// over one it leaves the menu to the platform's context-menu request.
void tst_TQivDBGrid::rightPressOverChosenRowsOpensTheMenu()
{
    openQuery(QStringLiteral("select id, name from items order by id"));
    m_grid->SetOptions(m_grid->Options() << dgMultiSelect);
    auto *menu = new QMenu(m_form);
    menu->addAction(QStringLiteral("删除所选"));
    m_grid->SetPopupMenu(menu);
    show(nullptr);
    // A Ctrl click adds a row to the choice. One chosen row is below the limit of two, so the
    // right press that follows does not open the menu by itself.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(1, 0).center());
    QCOMPARE(m_grid->SelectedRows().size(), 1);
    QTest::mousePress(m_grid->viewport(), Qt::RightButton, {}, cell(1, 2).center());
    QVERIFY(!menu->isVisible());
    QTest::mouseRelease(m_grid->viewport(), Qt::RightButton, {}, cell(1, 2).center());
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(1, 1).center());
    QCOMPARE(m_grid->SelectedRows().size(), 2);
    // The fourth record was not picked by any of the Ctrl clicks. The menu opens there all the
    // same, and the two chosen rows stay chosen instead of giving way to the row under the mouse.
    QTest::mousePress(m_grid->viewport(), Qt::RightButton, {}, cell(1, 3).center());
    QVERIFY(menu->isVisible());
    QCOMPARE(m_grid->SelectedRows().size(), 2);
    menu->hide();
    // With Ctrl held the press is an ordinary one.
    QTest::mouseRelease(m_grid->viewport(), Qt::RightButton, {}, cell(1, 3).center());
    QTest::mousePress(m_grid->viewport(), Qt::RightButton, Qt::ControlModifier, cell(1, 3).center());
    QVERIFY(!menu->isVisible());
}

// The chosen rows, and only they, are drawn in the chosen colour wherever the current row is.
void tst_TQivDBGrid::onlyChosenRowsAreHighlighted()
{
    openQuery(QStringLiteral("select id, name from items order by id"));
    m_grid->SetOptions(m_grid->Options() << dgMultiSelect << dgRowSelect);
    show(nullptr);
    // Chooses the first record; the two Down keys then move the current record to the third
    // without choosing anything.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(1, 0).center());
    QTest::keyClick(m_grid, Qt::Key_Down);
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(m_grid->SelectedRows().size(), 1);
    QCOMPARE(m_grid->dataSet()->RecNo(), 3);
    const QImage image = shot();
    // One pixel in from the cell's top left corner, so the sample shows the background and not the
    // text.
    const auto background = [&](int row) { return image.pixelColor(cell(1, row).topLeft() + QPoint(1, 1)); };
    const QColor chosen = background(0);
    QCOMPARE(chosen, toQColor(m_grid->SelColumColor()));
    QVERIFY(background(1) != chosen);
    QVERIFY(background(2) != chosen);
}

void tst_TQivDBGrid::titleButtonStyles()
{
    openQuery(QStringLiteral("select id, name, amount from items"));
    show(nullptr);
    m_grid->SetTitleBtn(tbOneFix);
    // In this style a click leaves the title pressed and lets go of the one pressed before, so
    // clicking column 2 releases column 0.
    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, cell(0, -1).center());
    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, cell(0, -1).center());
    QCOMPARE(m_grid->TitlesState(0).toBool(), true);
    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, cell(2, -1).center());
    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, cell(2, -1).center());
    QCOMPARE(m_grid->TitlesState(0).toBool(), false);
    QCOMPARE(m_grid->TitlesState(2).toBool(), true);
    m_grid->SetTitleBtn(tbDisallowAllUp);
    m_grid->SetTitlesState(1, true);
    m_grid->SetTitlesState(1, false); // the only pressed title stays down
    QCOMPARE(m_grid->TitlesState(1).toBool(), true);
    // With another title down, title 1 may be released; the rule is about the last pressed title
    // and not about a certain one.
    m_grid->SetTitlesState(0, true);
    m_grid->SetTitlesState(1, false);
    QCOMPARE(m_grid->TitlesState(1).toBool(), false);
    // With column sizing on, a right press on a title arrives as a left press.
    Qt::MouseButton seen = Qt::NoButton;
    // Records the button as the handler gets it, which is after the grid has translated the press.
    m_grid->OnTitleMouseDown = [&](QObject *, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) { seen = button; };
    QTest::mousePress(m_grid->viewport(), Qt::RightButton, {}, cell(1, -1).center());
    QCOMPARE(seen, Qt::LeftButton);
    QTest::mouseRelease(m_grid->viewport(), Qt::RightButton, {}, cell(1, -1).center());
}

// ---------------------------------------------------------------- footer

void tst_TQivDBGrid::footerHeightFollowsFooterValues()
{
    openQuery(QStringLiteral("select id, name from items"));
    m_grid->SetDefaultRowHeight(18);
    auto *column = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(0));
    // The footer is as tall as its longest list of values: three lines at a row height of 18 make
    // 54. An empty list still leaves one line, 18, and foNone takes the footer away altogether.
    column->SetFooterValue({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(m_grid->footerHeight(), 54);
    const QRect client = m_grid->GetClientRect();
    // The client rectangle leaves the footer out, so data rows are laid out in the viewport's
    // height less those 54 pixels.
    QCOMPARE(client.height(), m_grid->viewport()->height() - 54);
    column->SetFooterValue({});
    QCOMPARE(m_grid->footerHeight(), 18);
    m_grid->SetFooterType(foNone);
    QCOMPARE(m_grid->GetClientRect(), m_grid->viewport()->rect());
}

void tst_TQivDBGrid::footerSpansColumnsWithoutFooter()
{
    openQuery(QStringLiteral("select id, name, amount from items"));
    auto *c = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(2));
    // Just the third column has a footer. Its cell therefore reaches left over the two columns
    // before it, which is why the pixel under the first column is checked for this column's
    // colour.
    c->SetFooterType(cfoSum);
    c->SetFooterColor(0x00FF00);
    show(nullptr);
    const QImage image = shot();
    const QRect footer = m_grid->footerRect();
    const int y = footer.center().y();
    // One cell from column A to C, in C's colour.
    QVERIFY(near(image.pixelColor(cell(0, 0).center().x(), y), Qt::green));
    QVERIFY(near(image.pixelColor(cell(2, 0).center().x(), y), Qt::green));
    // Scrolled one column: the cell spans B and C.
    m_grid->SetLeftCol(2);
    const QImage scrolled = shot();
    QVERIFY(near(scrolled.pixelColor(m_grid->CellRect(2, 1).center().x(), y), Qt::green));
}

void tst_TQivDBGrid::footerFormulas()
{
    openQuery(QStringLiteral("select id, name, amount from items"));
    auto *id = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(0));
    auto *name = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(1));
    auto *amount = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(2));
    // Gives all three columns a formula: a count of 4 records, a body that sets no result, and the
    // sum 18.
    for (TQivColumn *c : {id, name, amount})
        c->SetFooterType(cfoFormula);
    id->SetFooterFormula({QStringLiteral("begin Result('共' + Str(Count(T.id))); end")});
    name->SetFooterFormula({QStringLiteral("begin end")});
    amount->SetFooterFormula({QStringLiteral("begin Result(Str(Sum(T.amount))); end")});
    QCOMPARE(id->FooterString(), QStringLiteral("共4"));
    // No Result: empty, never the text the formula before it left.
    QCOMPARE(name->FooterString(), QString());
    QCOMPARE(amount->FooterString(), QStringLiteral("18"));
    // A syntax error reaches the reader, and stops the footer at that column when painting.
    name->SetFooterFormula({QStringLiteral("begin Result('x' ; end")});
    bool raised = false;
    // Reading FooterString() runs the formula, so a syntax error comes out here as an exception.
    // Painting has to cope with the same error by itself, which the second half of the test looks
    // at.
    try {
        name->FooterString();
    } catch (const std::exception &) {
        raised = true;
    }
    QVERIFY(raised);
    // Seeds both neighbours of the faulty column before the footer is painted from left to right.
    // The first gets its fresh text, the second stops the run, and the third is not reached and
    // keeps "old". The stored text is read without running the formula, so it shows what painting
    // left behind.
    id->setStoredFooterString(QString());
    amount->setStoredFooterString(QStringLiteral("old"));
    show(nullptr);
    m_grid->Invalidate();
    QCOMPARE(id->storedFooterString(), QStringLiteral("共4"));
    QCOMPARE(amount->storedFooterString(), QStringLiteral("old"));
}

void tst_TQivDBGrid::footerFormulaStartsAfreshAtEachRead()
{
    openQuery(QStringLiteral("select id from items"));
    auto *id = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(0));
    id->SetFooterType(cfoFormula);
    // Every read starts the variables from their initial values, on screen as well.
    id->SetFooterFormula({QStringLiteral("var s: string = 'a'; begin s := s + 'a'; Result(s); end")});
    // One run makes "aa" from the initial 'a'. If the variable kept its value between runs, the
    // second read would give "aaa".
    QCOMPARE(id->FooterString(), QStringLiteral("aa"));
    QCOMPARE(id->FooterString(), QStringLiteral("aa"));
    show(nullptr);
    m_grid->Invalidate();
    m_grid->Invalidate();
    QCOMPARE(id->storedFooterString(), QStringLiteral("aa"));
    QCOMPARE(id->FooterString(), QStringLiteral("aa"));
}

void tst_TQivDBGrid::footerSumLeavesTheCursorAlone()
{
    TQuery *query = openQuery(QStringLiteral("select id, amount from items"));
    auto *amount = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(1));
    amount->SetFooterType(cfoFormula);
    amount->SetFooterFormula({QStringLiteral("begin Result(Str(Sum(T.amount))); end")});
    show(query);
    // Goes to the third record before the handler is attached, so the counter sees no move except
    // those the footer might cause. The sum has to visit all records, yet no scroll event may come
    // out and the query must still be on record 3.
    query->MoveBy(2);
    int scrolls = 0;
    query->AfterScroll = [&](TDataSet *) { ++scrolls; };
    m_grid->Invalidate();
    m_grid->Invalidate();
    QCOMPARE(amount->storedFooterString(), QStringLiteral("18"));
    QCOMPARE(query->RecNo(), 3);
    QCOMPARE(scrolls, 0);
}

// A footer formula that walks the records, and an event of the dataset that raises on the way
// (a script's BeforeScroll that fails): the error reaches the caller, and the form's controls
// still follow the dataset afterwards, or no later insert or typing would show.
void tst_TQivDBGrid::failedFooterLeavesTheControlsListening()
{
    auto *data = new TClientDataSet(m_form);
    data->setObjectName(QStringLiteral("T"));
    data->FieldDefs()->Add(QStringLiteral("amount"), ftInteger);
    data->CreateDataSet();
    // Builds five records so that the sum has to scroll several times, leaving room for a failure
    // in the middle of its walk.
    for (int i = 1; i <= 5; ++i) {
        data->Append();
        data->FieldByName(QStringLiteral("amount"))->SetValue(i);
        data->Post();
    }
    m_source->SetDataSet(data);
    auto *amount = qobject_cast<TQivColumn *>(m_grid->ColumnByField(QStringLiteral("amount")));
    amount->SetFooterType(cfoFormula);
    amount->SetFooterFormula({QStringLiteral("begin Result(Str(Sum(T.amount))); end")});
    data->First();
    data->MoveBy(2);
    int scrolls = 0;
    // Attached after the cursor has been placed on the third record. The first scroll passes and
    // the second raises, so the error strikes while the formula is under way and the controls are
    // switched off.
    data->BeforeScroll = [&](TDataSet *) {
        if (++scrolls > 1)
            throw EDatabaseError(QStringLiteral("磁盘 I/O 错误"));
    };
    bool failed = false;
    try {
        // Runs the formula directly, not through painting, so that the exception reaches this
        // caller.
        m_grid->footerText(amount);
    } catch (const std::exception &) {
        failed = true;
    }
    QVERIFY(failed);
    QVERIFY(scrolls > 1);
    // Disabling and enabling have to balance even when an exception leaves the walk; a single
    // disable left over would cut the grid off from the dataset.
    QVERIFY2(!data->ControlsDisabled(), "the dataset's controls stay deaf after the failed footer");
    // The handler captures a local counter by reference and must not be called once this function
    // has ended.
    data->BeforeScroll = nullptr;
}

// ---------------------------------------------------------------- pixels

void tst_TQivDBGrid::gridLinesUseLineColor()
{
    openQuery(QStringLiteral("select id, name from items"));
    m_grid->SetlineColor(0x0000FF); // red
    show(nullptr);
    const QImage image = shot();
    const QRect c = cell(0, 1);
    // A cell's rectangle leaves out its lines, so one pixel past the bottom or the right edge lies
    // on the line itself. Tolerance 0 works because lines are drawn in one flat colour.
    QVERIFY(near(image.pixelColor(c.center().x(), c.bottom() + 1), Qt::red, 0));
    QVERIFY(near(image.pixelColor(c.right() + 1, c.center().y()), Qt::red, 0));
    // Titles keep black lines.
    const QRect t = cell(0, -1);
    QVERIFY(near(image.pixelColor(t.right() + 1, t.center().y()), Qt::black, 0));
}

void tst_TQivDBGrid::silverGridDrawsGrayLines()
{
    openQuery(QStringLiteral("select id, name from items"));
    // The line colour is never written in this test: choosing silver as the background is enough
    // to turn it gray, both in the property and on the screen.
    m_grid->SetColor(qiv::controls::clSilver);
    show(nullptr);
    const QImage image = shot();
    QCOMPARE(m_grid->lineColor(), int(qiv::controls::clGray));
    const QRect c = cell(1, 1);
    QVERIFY(near(image.pixelColor(c.center().x(), c.bottom() + 1), QColor(0x80, 0x80, 0x80), 0));
}

void tst_TQivDBGrid::searchedRowUsesSeekColors()
{
    openQuery(QStringLiteral("select id, name from items"));
    m_grid->SetReadOnly(true);
    m_grid->SetAllowIncSearch(true);
    show(nullptr);
    m_grid->setFocus();
    m_grid->SetSelectedIndex(1);
    // Starts the search from code, without a key. The grid is read-only, allows searching and has
    // the name column selected by then.
    QVERIFY(m_grid->StartIncSearch());
    QVERIFY(m_grid->FindMode());
    const QImage image = shot();
    // Every cell of the current row, whatever the column.
    QVERIFY(near(image.pixelColor(cell(0, 0).left() + 2, cell(0, 0).top() + 2), toQColor(15717172), 0));
    QVERIFY(near(image.pixelColor(cell(1, 0).right() - 2, cell(1, 0).top() + 2), toQColor(15717172), 0));
    // The second record is not the current one and keeps its ordinary background.
    QVERIFY(!near(image.pixelColor(cell(0, 1).left() + 2, cell(0, 1).top() + 2), toQColor(15717172), 0));
}

void tst_TQivDBGrid::rowsWithACheckedValueAreMarked_data()
{
    // The empty style and DrawFont mark a row by red text; DrawColumn marks it by the background
    // and leaves the text as it is.
    QTest::addColumn<QString>("drawStyle");
    QTest::newRow("red text") << QString();
    QTest::newRow("DrawFont") << QStringLiteral("DrawFont");
    QTest::newRow("DrawColumn") << QStringLiteral("DrawColumn");
}

// The rows whose check field holds one of the listed values stand out, in every column; the others
// are drawn as before.
void tst_TQivDBGrid::rowsWithACheckedValueAreMarked()
{
    QFETCH(QString, drawStyle);
    openQuery(QStringLiteral("select id, name from items order by id"));
    m_grid->SetReadOnly(true);
    m_grid->SetCheckField(QStringLiteral("name"));
    // In this property the grid expects the values to look for in the check field, one per line,
    // not a statement.
    m_grid->SetSQL({QStringLiteral("apple"), QStringLiteral("banana")});
    m_grid->SetDrawStyle(drawStyle);
    show(nullptr);
    const QImage image = shot();
    // Looks at all the pixels of a cell, since where the strokes of a letter fall depends on the
    // font.
    const auto hasRed = [&](const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    return true;
            }
        return false;
    };
    const bool column = drawStyle == QLatin1String("DrawColumn");
    // Row 0 is left out because it is the current record, whose colours differ anyway. Rows 1 and
    // 3 are apple and banana, which are in the list; row 2, melon, is not.
    for (int row = 1; row < 4; ++row) {
        const bool marked = row == 1 || row == 3;
        for (int col = 0; col < 2; ++col) {
            const QRect r = cell(col, row);
            QCOMPARE(hasRed(r), marked && !column);
            QCOMPARE(near(image.pixelColor(r.right() - 1, r.top() + 1), toQColor(0xE7F5F8), 0), marked && column);
        }
    }
    // With an empty list no value matches, so the next grab shows apple without its mark.
    m_grid->SetSQL({});
    const QImage plain = shot();
    QVERIFY(!near(plain.pixelColor(cell(0, 1).right() - 1, cell(0, 1).top() + 1), toQColor(0xE7F5F8), 0));
}

void tst_TQivDBGrid::pictureKeepsItsAspectRatio()
{
    // Twice as wide as high, so that a picture stretched to fill the cell would be told apart from
    // one that keeps its shape.
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    m_db->exec(QStringLiteral("UPDATE items SET pic = ? WHERE id = 1"), {pngOf(red)});
    TQuery *query = openQuery(QStringLiteral("select pic from items"));
    QCOMPARE(query->FieldByName(QStringLiteral("pic"))->DataType(), ftBlob);
    m_grid->SetDefaultRowHeight(22);
    // Wider than the 44 pixels the picture needs, which leaves (80 - 44) / 2 = 18 empty pixels on
    // each side.
    m_grid->Columns()->Items(0)->SetWidth(80);
    show(query);
    const QImage image = shot();
    const QRect c = cell(0, 0);
    // Height 22 makes the picture 44 wide: centred, one pixel inside on each side.
    const int left = c.left() + (c.width() - 44) / 2;
    // Offsets 2 and 41 lie inside the 44-pixel picture, -2 and 46 outside it. The cell's top pixel
    // row has to stay free as well.
    QVERIFY(reddish(image.pixelColor(left + 2, c.center().y())));
    QVERIFY(reddish(image.pixelColor(left + 41, c.center().y())));
    QVERIFY(!reddish(image.pixelColor(left - 2, c.center().y())));
    QVERIFY(!reddish(image.pixelColor(left + 46, c.center().y())));
    QVERIFY(!reddish(image.pixelColor(c.center().x(), c.top())));
}

void tst_TQivDBGrid::brokenPictureLeavesCellEmpty()
{
    m_db->exec(QStringLiteral("UPDATE items SET pic = ? WHERE id = 1"), {QByteArray("no picture at all")});
    openQuery(QStringLiteral("select pic, name from items"));
    show(nullptr);
    const QImage image = shot();
    const QRect c = cell(0, 1);
    QVERIFY(near(image.pixelColor(c.center()), toQColor(m_grid->Color()), 0));
    QVERIFY(m_grid->isVisible());
}

void tst_TQivDBGrid::booleanCellsShowACentredBoxCheckedForTrue()
{
    openQuery(QStringLiteral("select done from items"));
    show(nullptr);
    const QImage image = shot();
    const QSize box = TQivDBGrid::CheckBoxSize();
    const QColor plain = toQColor(m_grid->Color());
    // Anything that differs from the grid's background by more than 20 in a channel counts as
    // drawn, which lets faint antialiasing pass as empty.
    const auto marked = [&](int x, int y) { return !near(image.pixelColor(x, y), plain, 20); };
    // Counts dark pixels in the middle half of the box, away from its frame, so that just a check
    // mark can contribute to the number.
    const auto darkPixels = [&](const QRect &c) {
        int dark = 0;
        QRect inner(0, 0, box.width() / 2, box.height() / 2);
        inner.moveCenter(c.center());
        for (int x = inner.left(); x <= inner.right(); ++x)
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                dark += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        return dark;
    };
    // apple: false, melon: null, banana: true (pear's row is the current one).
    for (int row : {1, 2, 3}) {
        const QRect c = cell(0, row);
        const QRect b(c.left() + (c.width() - box.width()) / 2, c.top() + (c.height() - box.width()) / 2,
                      box.width(), box.height());
        // A frame on all four sides of the centred box, nothing just outside it.
        int left = 0, right = 0, top = 0, bottom = 0;
        // Leaves three pixels off each end, where corners may be rounded. From top + 3 to bottom -
        // 3 that is the height less 6, for example 7 for a box of 13, and the frame has to show at
        // each of those places.
        for (int y = b.top() + 3; y <= b.bottom() - 3; ++y) {
            // Accepts the outermost pixel or the one next to it, as a style may draw the frame
            // slightly inset.
            left += marked(b.left(), y) || marked(b.left() + 1, y) ? 1 : 0;
            right += marked(b.right(), y) || marked(b.right() - 1, y) ? 1 : 0;
        }
        for (int x = b.left() + 3; x <= b.right() - 3; ++x) {
            top += marked(x, b.top()) || marked(x, b.top() + 1) ? 1 : 0;
            bottom += marked(x, b.bottom()) || marked(x, b.bottom() - 1) ? 1 : 0;
        }
        const int side = box.height() - 6;
        QVERIFY2(left == side && right == side && top == side && bottom == side, qPrintable(QString::number(row)));
        for (int y = b.top(); y <= b.bottom(); ++y)
            QVERIFY(!marked(b.left() - 3, y) && !marked(b.right() + 3, y));
        // Row 3 is banana, the one true value among the three. False and null look alike: a box
        // without a mark.
        QCOMPARE(darkPixels(c) > 0, row == 3);
    }
}

// ---------------------------------------------------------------- keys and clipboard

void tst_TQivDBGrid::copyGivesTheExactText()
{
    // While this object lives, the grid's copies and pastes go to it, so the test neither reads
    // nor changes the user's clipboard.
    qiv::os::MemoryClipboard clipboard;
    m_db->exec(QStringLiteral("CREATE TABLE ab (A VARCHAR(5), B VARCHAR(5))"));
    m_db->exec(QStringLiteral("INSERT INTO ab VALUES ('a1', 'b1'), ('a2', 'b2')"));
    openQuery(QStringLiteral("select A, B from ab"));
    // The first argument asks for a heading: the form's title F, then the field names. Each record
    // starts with a carriage return and each value ends with a tab, the last one included; without
    // the heading the text therefore begins with the carriage return of the first record.
    m_grid->CopyToClipboard(true, false, nullptr);
    QCOMPARE(clipboard.text(), QStringLiteral("F\rA\tB\t\ra1\tb1\t\ra2\tb2\t"));
    m_grid->CopyToClipboard(false, false, nullptr);
    QCOMPARE(clipboard.text(), QStringLiteral("\ra1\tb1\t\ra2\tb2\t"));
}

void tst_TQivDBGrid::transferProcedureStopsTheCopy()
{
    qiv::os::MemoryClipboard clipboard;
    TQuery *query = openQuery(QStringLiteral("select id from items"));
    // Leaves the cursor on the third record. The copy still begins at the first one, and it has to
    // put the cursor back when it is done.
    query->MoveBy(2);
    int calls = 0;
    // Called after a record has been copied, with the number of records so far. Stopping at 1
    // keeps that record, so the clipboard gets the first id and nothing more.
    m_grid->CopyToClipboard(false, false, [&](int &count, bool &stop) {
        ++calls;
        QCOMPARE(count, 1);
        stop = true;
    });
    QCOMPARE(calls, 1);
    QCOMPARE(clipboard.text(), QStringLiteral("\r1\t"));
    QCOMPARE(query->RecNo(), 3);
    // Without records nothing is copied and the clipboard is left alone.
    query->Close();
    // No id is below 0, so the query opens without records. The text put on the clipboard
    // beforehand shows whether the copy overwrote it.
    query->SetSQL({QStringLiteral("select id from items where id < 0")});
    query->Open();
    clipboard.setText(QStringLiteral("kept"));
    m_grid->CopyToClipboard(true, false, nullptr);
    QCOMPARE(clipboard.text(), QStringLiteral("kept"));
}

void tst_TQivDBGrid::pasteSplitsRecordsAtLineEnds()
{
    qiv::os::MemoryClipboard clipboard;
    m_db->exec(QStringLiteral("CREATE TABLE ab (A VARCHAR(5), B VARCHAR(5))"));
    openQuery(QStringLiteral("select A, B from ab"));
    // What a copy with columns writes, then rows from a spreadsheet (CR LF, no tab at the end).
    clipboard.setText(QStringLiteral("F\rA\tB\t\ra1\tb1\t\r\na2\tb2\na3\tb3\r\n"));
    // The pasted text mixes CR, CR LF and LF as line ends, and lines with and without a closing
    // tab. The form title and the row of field names must not become records, which leaves three.
    m_grid->PasteFromClipboard();
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(A || '/' || B, ',') from ab")).toString(),
             QStringLiteral("a1/b1,a2/b2,a3/b3"));
}

void tst_TQivDBGrid::pasteStopsAtTextWithoutTab()
{
    qiv::os::MemoryClipboard clipboard;
    m_db->exec(QStringLiteral("CREATE TABLE ab (A VARCHAR(5), B VARCHAR(5))"));
    openQuery(QStringLiteral("select A, B from ab"));
    clipboard.setText(QStringLiteral("a1\tb1\nno tab here\na2\tb2\n"));
    // The second line has no tab and ends the paste. The record before it is kept, and the
    // well-formed line after it is not reached, so the table holds one row.
    m_grid->PasteFromClipboard();
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ab")).toInt(), 1);
}

void tst_TQivDBGrid::escapeDuringSearchReturnsToBookmark()
{
    TQuery *query = openQuery(QStringLiteral("select id, name from items"));
    m_grid->SetReadOnly(true);
    m_grid->SetAllowIncSearch(true);
    show(query);
    m_grid->setFocus();
    m_grid->SetSelectedIndex(1);
    query->MoveBy(1); // apple
    // Opens the search and remembers apple as the record to return to.
    QTest::keyClick(m_grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_grid->FindMode());
    // Typed in capitals against names in small letters: the search pays no attention to case.
    QTest::keyClicks(m_grid->IncEditor(), QStringLiteral("ME"));
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("melon"));
    QTest::keyClick(m_grid->IncEditor(), Qt::Key_Escape);
    QVERIFY(!m_grid->FindMode());
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("apple"));
}

void tst_TQivDBGrid::enterDuringSearchKeepsTheRecord()
{
    TQuery *query = openQuery(QStringLiteral("select id, name from items"));
    m_grid->SetReadOnly(true);
    m_grid->SetAllowIncSearch(true);
    // Editing is switched on as an option, but the grid is read-only, so a typed letter goes to
    // the search and not to a cell editor.
    m_grid->SetOptions(m_grid->Options() << dgEditing);
    int hidden = 0;
    m_grid->OnHideIncEditor = [&](QObject *) { ++hidden; };
    show(query);
    m_grid->setFocus();
    m_grid->SetSelectedIndex(1);
    // A letter typed into a read-only grid opens the search with that letter.
    QTest::keyClick(m_grid, Qt::Key_B);
    // Lets the queued events run, so that the letter which opened the search has arrived in its
    // editor before the text is checked.
    QCoreApplication::processEvents();
    QVERIFY(m_grid->FindMode());
    QCOMPARE(m_grid->IncSearchText(), QStringLiteral("b"));
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("banana"));
    QTest::keyClick(m_grid->IncEditor(), Qt::Key_Return);
    QVERIFY(!m_grid->FindMode());
    // The handler has to be told once that the editor went away, not again for the loss of focus
    // that comes with it.
    QCOMPARE(hidden, 1);
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("banana"));
}

void tst_TQivDBGrid::searchTextWrittenBeforeTheFormShowsSearches()
{
    TQuery *query = openQuery(QStringLiteral("select id, name from items"));
    m_grid->SetReadOnly(true);
    m_grid->SetAllowIncSearch(true);
    m_grid->SetSelectedIndex(1);
    // As a script does while its form is being made: the form is not on the screen yet.
    QVERIFY(!m_form->isVisible());
    // Moves the dataset to melon right away, although no editor can be seen yet.
    m_grid->SetIncSearchText(QStringLiteral("me"));
    QCOMPARE(m_grid->IncSearchText(), QStringLiteral("me"));
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("melon"));
    // Once the form shows, the search is open with its text, and goes on from there.
    show(query);
    QVERIFY(m_grid->FindMode());
    // Two Backspaces remove the two letters written before the form was shown, which proves that
    // the editor opened with that text in it. Typing then searches for ba.
    QTest::keyClick(m_grid->IncEditor(), Qt::Key_Backspace);
    QTest::keyClick(m_grid->IncEditor(), Qt::Key_Backspace);
    QTest::keyClicks(m_grid->IncEditor(), QStringLiteral("ba"));
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("banana"));
}

void tst_TQivDBGrid::searchEditorGivesKeysToTheGridFirst()
{
    TQuery *query = openQuery(QStringLiteral("select id, name from items"));
    auto *id = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(0));
    id->SetFooterType(cfoFormula);
    id->SetFooterFormula({QStringLiteral("var s: string = 'a'; begin s := s + 'a'; Result(s); end")});
    m_grid->SetReadOnly(true);
    m_grid->SetAllowIncSearch(true);
    // The grid's key event sees the editor's keys first and may take them.
    QList<int> seen;
    // The key comes by reference: setting it to 0 takes it away from the editor. The handler
    // records it first, so swallowed keys are in the list too.
    m_grid->OnKeyDown = [&](QObject *, int &Key, Qt::KeyboardModifiers) {
        seen << Key;
        if (Key == Qt::Key_X)
            Key = 0;
    };
    // No caret blinking over the grid: only what the keys do repaints it.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // Restores the application-wide setting even when a failed check leaves the function early.
    const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    show(query);
    m_grid->setFocus();
    m_grid->SetSelectedIndex(1);
    QTest::keyClick(m_grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_grid->FindMode());
    TIncEdit *editor = m_grid->IncEditor();
    // Opening the search with Ctrl+S was recorded as well and would spoil the comparison below.
    seen.clear();
    // All three keys pass the grid's handler, x is taken there, and the editor is left with ap,
    // which finds apple.
    QTest::keyClicks(editor, QStringLiteral("axp"));
    QCOMPARE(seen, (QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_P}));
    QCOMPARE(m_grid->IncSearchText(), QStringLiteral("ap"));
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("apple"));
    // A repaint still waiting here would run the formula and overwrite the text planted next, and
    // the check would then pass without Ctrl+R doing anything.
    QTest::qWait(50); // the repaints the search asked for are done
    // Ctrl+R in the editor repaints the grid's footer, which runs its formula again.
    id->setStoredFooterString(QStringLiteral("old"));
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(id->storedFooterString(), QStringLiteral("aa"));
    // Down moves the grid's record; the search goes on with its text.
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("melon"));
    QVERIFY(m_grid->FindMode());
    QCOMPARE(m_grid->IncSearchText(), QStringLiteral("ap"));
    // A key the grid leaves is typed; Home is the editor's own.
    QTest::keyClick(editor, Qt::Key_Home);
    // Home has put the caret before ap, so the letter lands in front and gives map. Had the grid
    // taken Home for itself, the text would read apm.
    QTest::keyClick(editor, Qt::Key_M);
    QCOMPARE(m_grid->IncSearchText(), QStringLiteral("map"));
}

void tst_TQivDBGrid::searchRefusesInvalidCharacter()
{
    openQuery(QStringLiteral("select id, name from items"));
    m_grid->SetReadOnly(true);
    m_grid->SetAllowIncSearch(true);
    show(nullptr);
    m_grid->setFocus();
    // Column 0 is the integer id, and a letter cannot be part of a number. The key is refused with
    // a beep and no search is opened.
    m_grid->SetSelectedIndex(0);
    // The counter runs on through the whole process, so the test compares with its value from
    // before the key.
    const int beeps = qiv::controls::beepCount();
    QTest::keyClick(m_grid, Qt::Key_Q);
    QCOMPARE(qiv::controls::beepCount(), beeps + 1);
    QVERIFY(!m_grid->FindMode());
}

void tst_TQivDBGrid::ctrlSWithoutRecordsBeeps()
{
    // No id is below 0, so the grid is empty and there is no record from which a search could
    // start.
    openQuery(QStringLiteral("select id, name from items where id < 0"));
    m_grid->SetAllowIncSearch(true);
    show(nullptr);
    m_grid->setFocus();
    const int beeps = qiv::controls::beepCount();
    QTest::keyClick(m_grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(qiv::controls::beepCount(), beeps + 1);
    QVERIFY(!m_grid->FindMode());
}

void tst_TQivDBGrid::ctrlSWhileSearchingStartsAgain()
{
    TQuery *query = openQuery(QStringLiteral("select id, name from items"));
    m_grid->SetReadOnly(true);
    m_grid->SetAllowIncSearch(true);
    show(query);
    m_grid->setFocus();
    m_grid->SetSelectedIndex(1);
    QTest::keyClick(m_grid, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClicks(m_grid->IncEditor(), QStringLiteral("me"));
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("melon"));
    // A new search from the record found: empty text, and Esc comes back here.
    QTest::keyClick(m_grid->IncEditor(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_grid->FindMode());
    QCOMPARE(m_grid->IncSearchText(), QString());
    QTest::keyClicks(m_grid->IncEditor(), QStringLiteral("b"));
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("banana"));
    // The first search began at pear and the second at melon. Returning to melon shows that the
    // second Ctrl+S replaced the record to go back to.
    QTest::keyClick(m_grid->IncEditor(), Qt::Key_Escape);
    QVERIFY(!m_grid->FindMode());
    QCOMPARE(query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("melon"));
}

// The search text belongs to the running grid: a layout does not store it, and a layout stored
// with it (as earlier versions did) opens without a search.
void tst_TQivDBGrid::searchTextIsNoPartOfTheLayout()
{
    openQuery(QStringLiteral("select id, name from items"));
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->SetReadOnly(true);
    m_grid->SetAllowIncSearch(true);
    show(nullptr);
    m_grid->setFocus();
    m_grid->SetSelectedIndex(1);
    // The search has to be open with a text in it at this point; otherwise its absence from the
    // stored stream would prove nothing.
    m_grid->SetIncSearchText(QStringLiteral("me"));
    QVERIFY(m_grid->FindMode());
    QVERIFY(!qiv::test::writeStream(m_grid).contains("IncSearchText"));

    QBuffer old;
    old.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the buffer is read further down.
        TWriter writer(&old);
        writer.WriteSignature();
        // A component in the stream is its class name, its object name and then pairs of property
        // name and value. The first list end closes the properties, the second the list of child
        // components.
        writer.WriteStr(QStringLiteral("TQivDBGrid"));
        writer.WriteStr(QStringLiteral("Grid"));
        writer.WriteStr(QStringLiteral("AllowIncSearch"));
        writer.WriteBoolean(true);
        writer.WriteStr(QStringLiteral("IncSearchText"));
        writer.WriteString(QString());
        writer.WriteStr(QStringLiteral("ReadOnly"));
        writer.WriteBoolean(true);
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    const std::unique_ptr<QObject> read = qiv::test::readStream(old.data());
    auto *grid = qobject_cast<TQivDBGrid *>(read.get());
    QVERIFY(grid);
    QVERIFY(grid->AllowIncSearch());
    QVERIFY(grid->ReadOnly());
    // Reading the old layout sets its other properties but creates no search editor.
    QVERIFY(!grid->IncEditor());
    QVERIFY(!grid->FindMode());
}

void tst_TQivDBGrid::booleanClickToggles()
{
    TQuery *query = openQuery(QStringLiteral("select id, done from items"));
    show(query);
    // One click on the box turns pear's true into false. It also switches the grid's editing
    // option off, so that no cell editor opens over the box.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(1, 0).center());
    QCOMPARE(query->FieldByName(QStringLiteral("done"))->AsBoolean(), false);
    QVERIFY(!m_grid->Options().contains(dgEditing));
    QVERIFY(!m_grid->EditorMode());
    // The click has changed the record in its edit state; the database sees the new value with the
    // post.
    query->Post();
    QCOMPARE(m_db->scalar(QStringLiteral("select done from items where id = 1")).toInt(), 0);
    // The next click gives the grid its editing back.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(0, 1).center());
    QVERIFY(m_grid->Options().contains(dgEditing));
}

void tst_TQivDBGrid::failedBooleanToggleKeepsTheValue()
{
    qiv::ui::ScriptedAnswers answers;
    // The error raised in the click handler ends in a message box, which is answered from here so
    // that the test does not wait for a user.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    TQuery *query = openQuery(QStringLiteral("select id, done from items"));
    TField *done = query->FieldByName(QStringLiteral("done"));
    // Refuses any new value for the field. After the click it must still hold true and must not
    // have become null on the way.
    done->OnValidate = [](TField *) { throw EDatabaseError(QStringLiteral("不许改")); };
    show(query);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell(1, 0).center());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QCOMPARE(done->IsNull(), false);
    QCOMPARE(done->AsBoolean(), true);
}

// Two users on one record: the second post is refused with the reason, and what the user typed
// stays in the record, in edit state, to be written again once the user has seen the change.
void tst_TQivDBGrid::postOverAnotherUsersChangeKeepsTheEdit()
{
    // Brings a database of its own, apart from the one init() made, so that a second user can be
    // given access to the same goods table.
    qiv::test::DataFixture db;
    QString why;
    QVERIFY2(db.setUp(QStringLiteral("sqlite"), &why), qPrintable(why));
    db.recreate(QStringLiteral("goods"), QStringLiteral("id INTEGER PRIMARY KEY, name VARCHAR(20)"));
    db.exec(QStringLiteral("INSERT INTO goods VALUES (1, 'pear'), (2, 'apple')"));
    auto *table = new TTable(m_form);
    table->SetDatabaseName(db.databaseName());
    table->SetTableName(QStringLiteral("goods"));
    m_source->SetDataSet(table);
    table->Open();
    show(table);
    m_grid->setFocus();
    m_grid->SetSelectedIndex(1);
    // The first key opens the editor, which takes the focus and the rest of the typing.
    QTest::keyClick(m_grid, Qt::Key_P);
    QVERIFY(m_grid->EditorMode());
    // The letter p was typed with the key that opened the editor, so these three complete plum.
    // They go to the widget that has the focus by now, the editor and not the grid.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("lum"));
    // Names the table, the key field with its value, and the field with its new value: the other
    // user turns the name of goods 1 into fig while this user's edit is still unposted.
    const QString failure = qiv::test::runOtherUser(
        QStringLiteral("sqlite"), db, {QStringLiteral("goods"), QStringLiteral("id"), 1, QStringLiteral("name"), QStringLiteral("fig")});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    // Leaving the row makes the grid post the record, and that is where the conflict shows.
    QTest::keyClick(m_grid->InplaceEditor(), Qt::Key_Down);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QVERIFY2(answers.asked().front().text.contains(QStringLiteral("记录已被其他用户修改，请刷新后再试。")),
             qPrintable(answers.asked().front().text));
    // The cursor has not moved on, and the typed text is still in the record. The database keeps
    // the other user's fig, so neither of the two inputs is lost.
    QCOMPARE(table->State(), dsEdit);
    QCOMPARE(table->RecNo(), 1);
    QCOMPARE(table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("plum"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM goods WHERE id = 1")).toString(), QStringLiteral("fig"));
}

void tst_TQivDBGrid::ctrlRRunsTheFootersAgain()
{
    openQuery(QStringLiteral("select id from items"));
    auto *id = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(0));
    id->SetFooterType(cfoFormula);
    id->SetFooterFormula({QStringLiteral("var s: string = 'a'; begin s := s + 'a'; Result(s); end")});
    show(nullptr);
    m_grid->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(id->storedFooterString(), QStringLiteral("aa"));
    // Planted so that a change back to "aa" can only come from a new run of the formula, started
    // by Ctrl+R.
    id->setStoredFooterString(QStringLiteral("old"));
    QTest::keyClick(m_grid, Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(id->storedFooterString(), QStringLiteral("aa"));
}

void tst_TQivDBGrid::enterKeyAsDoubleClick()
{
    openQuery(QStringLiteral("select id from items"));
    m_grid->SetEnterKey(ekDouble);
    int clicks = 0;
    // Return has to reach this handler once, and it must not open the cell editor as well.
    m_grid->OnDblClick = [&](QObject *) { ++clicks; };
    show(nullptr);
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_Return);
    QCOMPARE(clicks, 1);
    QVERIFY(!m_grid->EditorMode());
}

// ---------------------------------------------------------------- picture

void tst_TQivDBGrid::pictureOfGridWithFooterPicturesAndCheckBoxes()
{
    QImage photo(120, 80, QImage::Format_RGB32);
    photo.fill(QColor(0x33, 0x99, 0xcc));
    m_db->exec(QStringLiteral("UPDATE items SET pic = ? WHERE id IN (1, 3)"), {pngOf(photo)});
    m_db->exec(QStringLiteral("UPDATE items SET name = '西瓜' WHERE id = 3"));
    // The aliases become field names, one of them with a space in it, and the sum formula below
    // refers to its field by such a name.
    TQuery *query = openQuery(QStringLiteral("select id, name AS \"名称 规格\", amount AS 金额, done AS 完成, pic AS 图片 from items"));
    auto *amount = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(2));
    amount->SetFooterType(cfoSum);
    // Aligned to the right like the numbers above it; a column's footer is aligned to the left
    // unless told otherwise.
    amount->SetFooterAlig(taRightJustify);
    amount->SetFooterFormula({QStringLiteral("begin Result('合计 ' + Str(Sum(T.金额))); end")});
    auto *name = qobject_cast<TQivColumn *>(m_grid->Columns()->Items(1));
    name->SetFooterType(cfoCount);
    name->SetFooterFormula({QStringLiteral("begin Result('共 ' + Str(Count(T.id)) + ' 条'); end")});
    m_grid->SetDefaultRowHeight(28);
    show(query);
    const QImage image = shot();
    QVERIFY(!image.isNull());
    // The text was stored while the footer was painted, and the new pictures and names leave the
    // sum at 18. The column's type is cfoSum, so a formula is run for that type as well as for
    // cfoFormula.
    QCOMPARE(amount->storedFooterString(), QStringLiteral("合计 18"));
    // A fixed name in the temporary directory, so a later run overwrites the picture of the one
    // before.
    const QString out = QDir::temp().filePath(QStringLiteral("qiv-grid-footer-pictures.png"));
    QVERIFY(m_grid->grab().save(out));
    // Left on the screen for a while when asked, to be looked at on a real display.
    if (const int ms = qEnvironmentVariableIntValue("QIV_GRID_SHOW_MS"); ms > 0)
        QTest::qWait(ms);
}

QTEST_MAIN(tst_TQivDBGrid)
#include "tst_TQivDBGrid.moc"

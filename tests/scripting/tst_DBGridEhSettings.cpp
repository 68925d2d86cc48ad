/*
 * Checks a TDBGridEh on a small SQLite table by changing its settings, from a script or by direct
 * calls, and then reading the grid, the table, the file or the drawn pixels. The shared fixture is
 * built anew before a test and torn down after it, so column order, rights and records start from
 * the same state. User gestures go in as key and mouse events, and scripts report back through
 * WriteLn, whose collected text is compared. Tests whose script handlers must answer later events
 * hold a LiveScript, while the others use the fixture's one-off run. Steps inside a test build on
 * one another, so their order matters.
 */
#include "tests/scripting/GridEhFixture_helper.h"

#include "controls/grid/TDBGridEh.h"
#include "controls/grid/THeadTreeNode.h"
#include "controls/grid/TIncEdit.h"

#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/os/Clipboard.h"
#include "platform/vcl/IniFileObjects.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

// Scripts setting the browse grid's grid-wide behaviour over an SQLite table: which record
// operations and clipboard keys the user has, frozen columns, options, sort marks, moved columns,
// saved layouts and the header tree, each checked on the grid afterwards.
class tst_DBGridEhSettings : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this slot once before the tests, and init and cleanup around a test function,
    // for a data-driven one around each of its rows. The names are fixed by Qt Test; a renamed
    // slot would run as a test of its own.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs this slot with the test of the same name by the _data ending, so the two must
    // be renamed together.
    void allowedOperationsRefuseTheUsersChanges_data();
    void allowedOperationsRefuseTheUsersChanges();
    void newRecordIsFilledWithoutUpdateRight();
    void editActionsServeTheClipboardKeys();
    void actionChecksFollowTheGridsState();
    void frozenColumnsStayWhileTheGridScrolls();
    void optionsTakeEffect();
    void optionsChangeHowCellsAreDrawn();
    void titleClicksMarkTheSortColumns();
    void sortMarkedColumnsDropColumnsThatLeft();
    void draggedTitleMovesItsColumn();
    void layoutsAreWrittenToTheIniSection();
    void headTreeGroupsTheTitles();
    void scriptEditsTheHeadTree();
    void badHeadTreeUnionRaises();
    void multiTitlesShareTheirGroupsBand();

private:
    ScriptOutcome run(const QString &source);
    // Grid coordinates, not column indexes: row 0 is the titles and column 0 stands before the
    // data, so Columns()->Items(1) is drawn at cell(2, row).
    QRect cell(int col, int row) const { return m_fixture.grid->CellRect(col, row); }
    void key(int k, Qt::KeyboardModifiers modifiers = {}, const QString &text = {});
    int records();

    // Declared before the fixture, so it is destroyed after it: members go in reverse order, and
    // the directory must outlast what the fixture keeps in it.
    QTemporaryDir m_dir;
    GridEhFixture m_fixture;
};

void tst_DBGridEhSettings::initTestCase()
{
    installScriptWiring();
    // The databases and ini files of the tests are put in this directory, so nothing after this
    // can work if it could not be made.
    QVERIFY(m_dir.isValid());
}

void tst_DBGridEhSettings::init()
{
    // The tests count on these values: three records, and the columns id, name, amount and note as
    // Items(0) to Items(3). If the set-up fails, the QVERIFY ends init and Qt Test does not run
    // the test function.
    QVERIFY(m_fixture.setUp(
        m_dir, {QStringLiteral("create table t (id integer primary key, name varchar(20), amount real, note varchar(20))"),
                QStringLiteral("insert into t values (1, '甲', 1.5, 'a'), (2, '乙', 2.5, 'b'), (3, '丙', 4, 'c')")}));
    // Deletions go without the confirming question, which a test cannot answer.
    m_fixture.grid->SetOptions(m_fixture.grid->Options().remove(dgConfirmDelete));
    m_fixture.grid->setFocus();
}

void tst_DBGridEhSettings::cleanup()
{
    m_fixture.tearDown();
}

ScriptOutcome tst_DBGridEhSettings::run(const QString &source)
{
    return m_fixture.run(source);
}

void tst_DBGridEhSettings::key(int k, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // Sent straight to the grid and handled before sendEvent returns, so the event can live on the
    // stack. The grid gets the key even when a cell editor is open and has the focus. Only a press
    // is sent, without a release.
    QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
    QApplication::sendEvent(m_fixture.grid, &press);
}

int tst_DBGridEhSettings::records()
{
    // Asks the database file rather than the grid's table, so a record still being filled in is
    // not counted until it is posted.
    return sqliteValue(m_fixture.file, QStringLiteral("select count(*) from t")).toInt();
}

// ---------------------------------------------------------------- record operations

void tst_DBGridEhSettings::allowedOperationsRefuseTheUsersChanges_data()
{
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("changes");
    const QString all = QStringLiteral("alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh");
    // A gesture is tried with the four rights and then with the other three only, so that a
    // refusal can come from nothing but the missing right.
    QTest::newRow("typing, allowed") << all << "type" << true;
    QTest::newRow("typing, no update") << "alopInsertEh, alopDeleteEh, alopAppendEh" << "type" << false;
    QTest::newRow("Ins, allowed") << all << "insert" << true;
    QTest::newRow("Ins, no insert") << "alopUpdateEh, alopDeleteEh, alopAppendEh" << "insert" << false;
    QTest::newRow("Ctrl+Del, allowed") << all << "delete" << true;
    QTest::newRow("Ctrl+Del, no delete") << "alopInsertEh, alopUpdateEh, alopAppendEh" << "delete" << false;
    QTest::newRow("Down at the end, allowed") << all << "append" << true;
    QTest::newRow("Down at the end, no append") << "alopInsertEh, alopUpdateEh, alopDeleteEh" << "append" << false;
}

void tst_DBGridEhSettings::allowedOperationsRefuseTheUsersChanges()
{
    QFETCH(QString, allowed);
    QFETCH(QString, gesture);
    QFETCH(bool, changes);
    // The set is written through G and read back through C, which shows that both script names
    // reach the same property.
    const ScriptOutcome r = run(QStringLiteral("begin G.AllowedOperations := [%1]; "
                                               "if alopDeleteEh in C.AllowedOperations then WriteLn('delete'); end.")
                                    .arg(allowed));
    QVERIFY2(r.ran, qPrintable(r.report));
    // Holds for either outcome: the script prints only when the delete right is in the set, so in
    // the row without it the output must be empty.
    QCOMPARE(r.output == QStringLiteral("delete\n"), allowed.contains(QStringLiteral("alopDeleteEh")));
    // Index 1 is the name column, a text field, so the typed letter is a value it can take.
    m_fixture.grid->SetSelectedIndex(1);
    if (gesture == QStringLiteral("type")) {
        key(Qt::Key_X, {}, QStringLiteral("x"));
        QCOMPARE(m_fixture.table->State() == dsEdit, changes);
        QCOMPARE(m_fixture.grid->EditorMode(), changes);
        // With the right, F2 closes the editor that typing opened; without it, F2 must not open
        // one. Either way the editor is closed afterwards.
        key(Qt::Key_F2);
        QCOMPARE(m_fixture.grid->EditorMode(), false);
    } else if (gesture == QStringLiteral("insert")) {
        key(Qt::Key_Insert);
        QCOMPARE(m_fixture.table->State() == dsInsert, changes);
    } else if (gesture == QStringLiteral("delete")) {
        key(Qt::Key_Delete, Qt::ControlModifier);
        // One of the three records goes when deletion is allowed, which leaves 2 in the file.
        QCOMPARE(records(), changes ? 2 : 3);
    } else {
        // Down appends only from the last record; from an earlier one it would just move on, and
        // the row with the right would fail.
        m_fixture.table->Last();
        key(Qt::Key_Down);
        QCOMPARE(m_fixture.table->State() == dsInsert, changes);
    }
}

void tst_DBGridEhSettings::newRecordIsFilledWithoutUpdateRight()
{
    // Without the right to change stored records a new one can still be filled in, and posted.
    m_fixture.grid->SetAllowedOperations(1 << TDBGridEh::alopInsertEh);
    // The rights are a bit mask, one bit for each alop value, and here only the insert bit is set.
    // The name column is chosen before the record is added, so the letter typed next lands in it.
    m_fixture.grid->SetSelectedIndex(1);
    key(Qt::Key_Insert);
    QCOMPARE(m_fixture.table->State(), dsInsert);
    key(Qt::Key_Z, {}, QStringLiteral("z"));
    QVERIFY(m_fixture.grid->EditorMode());
    key(Qt::Key_Return);
    m_fixture.table->Post();
    // The three stored records and the posted one. Until Post the file would still count 3.
    QCOMPARE(records(), 4);
    QCOMPARE(m_fixture.table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("z"));
    // The same record is a stored one once posted, so the missing update right applies to it and
    // typing leaves the table browsing.
    key(Qt::Key_Y, {}, QStringLiteral("y"));
    QCOMPARE(m_fixture.table->State(), dsBrowse);
}

// ---------------------------------------------------------------- edit actions

void tst_DBGridEhSettings::editActionsServeTheClipboardKeys()
{
    // Ctrl+A needs a grid that can hold several chosen rows.
    m_fixture.grid->SetOptions(m_fixture.grid->Options() << dgMultiSelect);
    // Emptied first, because the system clipboard outlives a test and old text would make the
    // check after Ctrl+C meaningless.
    qiv::os::clipboard().setText(QString());
    // Without edit actions the keys do nothing.
    key(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(m_fixture.grid->SelectedRows().isEmpty());
    key(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(qiv::os::clipboard().text().isEmpty());

    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  G.EditActions := [geaCopyEh, geaPasteEh, geaSelectAllEh, geaDeleteEh];\n"
        "  if geaPasteEh in C.EditActions then WriteLn('paste');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("paste\n"));
    // Copy without chosen rows takes the current record.
    key(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(qiv::os::clipboard().text().contains(QStringLiteral("甲")));
    QVERIFY(!qiv::os::clipboard().text().contains(QStringLiteral("乙")));
    QVERIFY(m_fixture.grid->SelectedRows().isEmpty());
    key(Qt::Key_A, Qt::ControlModifier);
    // The three records of the table are now chosen, so the next Ctrl+C takes them and not just
    // the current one, which the text of the last record shows.
    QCOMPARE(m_fixture.grid->SelectedRows().size(), 3);
    key(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(qiv::os::clipboard().text().contains(QStringLiteral("丙")));
    // Pasted rows are appended (without keys of their own, the table numbers them).
    qiv::os::clipboard().setText(QStringLiteral("\t丁\t5\td\r\n\t戊\t6\te"));
    // The text holds two lines of tab-separated cells. Their leading tab leaves the id cell empty,
    // so the count goes from 3 to 5.
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(records(), 5);
    // Cut is not among the actions: Ctrl+X leaves the records.
    key(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(records(), 5);
    // Delete acts on chosen rows when there are some. With the choice cleared and the table on its
    // first record, exactly one record goes, 5 to 4, and it is the one named in the check below.
    m_fixture.grid->clearSelectedRows();
    m_fixture.table->First();
    key(Qt::Key_Delete);
    QCOMPARE(records(), 4);
    QCOMPARE(sqliteValue(m_fixture.file, QStringLiteral("select count(*) from t where name = '甲'")), QStringLiteral("0"));

    // Replaces the four actions the script set with cutting alone, so Ctrl+X, which did nothing
    // above, now has its effect.
    m_fixture.grid->SetEditActions(1 << TDBGridEh::geaCutEh);
    m_fixture.table->Last();
    // Read before the cut, since afterwards the record is gone and the table stands on another
    // one.
    const QString last = m_fixture.table->FieldByName(QStringLiteral("name"))->AsString();
    key(Qt::Key_X, Qt::ControlModifier);
    // Cut both removes the record, 4 to 3, and leaves its text on the clipboard.
    QCOMPARE(records(), 3);
    QVERIFY(qiv::os::clipboard().text().contains(last));
}

void tst_DBGridEhSettings::actionChecksFollowTheGridsState()
{
    // Gives the paste check something to paste. The checks only ask whether an action is possible;
    // no record is changed in this test.
    qiv::os::clipboard().setText(QStringLiteral("1\t甲\t2\tx"));
    // Run again after each change of state, so the same script gives a line that lists just the
    // actions possible then. The closing dot keeps the line from being empty when there are none.
    const QString checks = QStringLiteral(
        "var S: string;\n"
        "begin\n"
        "  if C.CheckCopyAction then S := S + 'copy ';\n"
        "  if C.CheckCutAction then S := S + 'cut ';\n"
        "  if C.CheckDeleteAction then S := S + 'delete ';\n"
        "  if C.CheckPasteAction then S := S + 'paste ';\n"
        "  if C.CheckSelectAllAction then S := S + 'all';\n"
        "  WriteLn(S + '.');\n"
        "end.");
    // 0x1F sets the five lowest bits of the mask, and with them the five checks below succeed.
    m_fixture.grid->SetEditActions(0x1F);
    m_fixture.grid->SetOptions(m_fixture.grid->Options() << dgMultiSelect);
    QCOMPARE(run(checks).output, QStringLiteral("copy cut delete paste all.\n"));
    // The actions stay chosen, but the delete and append rights are gone: cutting, deleting and
    // pasting drop out. Insert and update rights alone are not enough to paste.
    m_fixture.grid->SetAllowedOperations((1 << TDBGridEh::alopInsertEh) | (1 << TDBGridEh::alopUpdateEh));
    QCOMPARE(run(checks).output, QStringLiteral("copy all.\n"));
    m_fixture.grid->SetAllowedOperations(0xF);
    // The rights are given back first, so what is missing in the next line comes from the
    // read-only state and the lost multiple selection. Copying changes nothing and stays possible.
    m_fixture.grid->SetReadOnly(true);
    m_fixture.grid->SetOptions(m_fixture.grid->Options().remove(dgMultiSelect));
    QCOMPARE(run(checks).output, QStringLiteral("copy .\n"));
    m_fixture.grid->SetReadOnly(false);
    m_fixture.grid->SetEditActions((1 << TDBGridEh::geaCopyEh) | (1 << TDBGridEh::geaPasteEh));
    // Copying is still among the actions here, but a closed table has no record to copy, so only
    // the dot is printed.
    m_fixture.table->Close();
    QCOMPARE(run(checks).output, QStringLiteral(".\n"));
}

// ---------------------------------------------------------------- frozen columns and options

void tst_DBGridEhSettings::frozenColumnsStayWhileTheGridScrolls()
{
    // Wide columns leave the grid something to scroll, and equal widths keep the positions
    // compared below simple.
    for (TColumn *column : m_fixture.grid->Columns()->items())
        column->SetWidth(200);
    const int firstLeft = cell(1, 1).left();
    const ScriptOutcome r = run(QStringLiteral("begin G.FrozenCols := 1; WriteLn(IntToStr(C.FrozenCols)); end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("1\n"));
    // The range counts the steps LeftCol can take. Column 0 and four data columns make ColCount 5;
    // with column 1 frozen, LeftCol can be 2, 3 or 4, which is two steps from the first, 5 - 3.
    QCOMPARE(m_fixture.grid->horizontalScrollBar()->maximum(), m_fixture.grid->ColCount() - 3);
    m_fixture.grid->horizontalScrollBar()->setValue(1);
    // The scroll bar counts from the first scrolling column: 2 plus the value 1 gives 3.
    QCOMPARE(m_fixture.grid->LeftCol(), 3);
    // The frozen column stays where it was; the one after it scrolled away and the next follows.
    QCOMPARE(cell(1, 1).left(), firstLeft);
    // A column scrolled out of view has an empty rectangle, so code that uses CellRect must be
    // ready for one.
    QVERIFY(cell(2, 1).isEmpty());
    // QRect::right() is the last pixel inside the cell, hence the 1; the grid line then lies
    // between the two cells.
    QCOMPARE(cell(3, 1).left(), cell(1, 1).right() + 1 + m_fixture.grid->GridLineWidth());
    // Hit testing must agree with the drawing: a point in the frozen column gives column 1,
    // although LeftCol is already 3.
    QCOMPARE(m_fixture.grid->MouseCoord(firstLeft + 5, cell(1, 1).top() + 2), QPoint(1, 1));
    // Moving to the frozen column does not scroll the others back.
    m_fixture.grid->SetCol(1);
    QCOMPARE(m_fixture.grid->LeftCol(), 3);
    // Column 2 is hidden behind the frozen one, so choosing it has to scroll the grid back until
    // it shows.
    m_fixture.grid->SetCol(2);
    QCOMPARE(m_fixture.grid->LeftCol(), 2);
    // More frozen columns than the grid has leave the last one scrolling.
    m_fixture.grid->SetFrozenCols(10);
    QCOMPARE(m_fixture.grid->firstScrollingCol(), m_fixture.grid->ColCount() - 1);
    m_fixture.grid->SetFrozenCols(0);
    // Column 0 never scrolls, so without frozen columns scrolling starts at 1.
    QCOMPARE(m_fixture.grid->firstScrollingCol(), 1);
}

void tst_DBGridEhSettings::optionsTakeEffect()
{
    // Kept for comparison, since the default height depends on the font and style of the machine.
    const int plainHeight = m_fixture.grid->DefaultRowHeight();
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  G.RowHeight := %1;\n"
        "  G.OptionsEh := G.OptionsEh + [dghEnterAsTab, dghIncSearch, dghFitRowHeightToText, dghClearSelection];\n"
        "  if dghFixed3D in C.OptionsEh then WriteLn('3d');\n"
        "end.")
                                    .arg(plainHeight * 2));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The script did not add dghFixed3D; it is on from the start, and adding other options with +
    // must keep it.
    QCOMPARE(r.output, QStringLiteral("3d\n"));
    QCOMPARE(m_fixture.grid->EnterKey(), ekTab);
    QVERIFY(m_fixture.grid->AllowIncSearch());
    const int line = QFontMetrics(m_fixture.grid->font()).height();
    // Fitting leaves whole lines of text plus 3 pixels. With a line of 16 pixels, a height of 35
    // passes, as 35 - 3 is 2 * 16, and 36 does not.
    QCOMPARE((m_fixture.grid->DefaultRowHeight() - 3) % line, 0);
    // A move of the record by the keys lets the chosen rows go.
    m_fixture.grid->SetOptions(m_fixture.grid->Options() << dgMultiSelect);
    // Rows must be chosen before the key is pressed, or the empty selection after it would prove
    // nothing.
    m_fixture.grid->bookmarkList()->SelectAll();
    key(Qt::Key_Down);
    QVERIFY(m_fixture.grid->SelectedRows().isEmpty());
    // A double click on a column border fits the column to its texts only with the option.
    m_fixture.grid->Columns()->Items(1)->SetWidth(300);
    // The pixel just past the right edge of the second data column's title, which is the line that
    // is grabbed to size it. The width of 300 set before is more than the texts need, so fitting
    // can only make the column narrower.
    const QPoint border(cell(2, 0).right() + 1, cell(2, 0).center().y());
    m_fixture.grid->SetOptionsEh(m_fixture.grid->OptionsEh() & ~(1 << TDBGridEh::dghDblClickOptimizeColWidth));
    QTest::mouseDClick(m_fixture.grid->viewport(), Qt::LeftButton, {}, border);
    QCOMPARE(m_fixture.grid->Columns()->Items(1)->Width(), 300);
    m_fixture.grid->SetOptionsEh(m_fixture.grid->OptionsEh() | (1 << TDBGridEh::dghDblClickOptimizeColWidth));
    QTest::mouseDClick(m_fixture.grid->viewport(), Qt::LeftButton, {}, border);
    // The fitted width depends on the font, so only the shrinking is checked.
    QVERIFY(m_fixture.grid->Columns()->Items(1)->Width() < 300);

    // Typed keys edit the cell, or with the preference start the incremental search.
    m_fixture.table->First();
    m_fixture.grid->SetSelectedIndex(1);
    // Only adds the preference. Incremental search itself was already allowed by the script above,
    // and the edit state of the table shows which of the two uses a typed key went to.
    m_fixture.grid->SetOptionsEh(m_fixture.grid->OptionsEh() | (1 << TDBGridEh::dghPreferIncSearch));
    key(Qt::Key_B, {}, QStringLiteral("b"));
    QVERIFY(m_fixture.grid->FindMode());
    QCOMPARE(m_fixture.table->State(), dsBrowse);
    // Escape goes to the search's own edit control, which takes the keys while the search is on.
    QTest::keyClick(m_fixture.grid->IncEditor(), Qt::Key_Escape);
    QVERIFY(!m_fixture.grid->FindMode());
    m_fixture.grid->SetOptionsEh(m_fixture.grid->OptionsEh() & ~(1 << TDBGridEh::dghPreferIncSearch));
    key(Qt::Key_B, {}, QStringLiteral("b"));
    QVERIFY(!m_fixture.grid->FindMode());
    QCOMPARE(m_fixture.table->State(), dsEdit);
    // Drops the edit that typing began, so the options are cleared with the table browsing again.
    m_fixture.table->Cancel();

    const ScriptOutcome back = run(QStringLiteral("begin G.OptionsEh := []; end."));
    QVERIFY2(back.ran, qPrintable(back.report));
    QCOMPARE(m_fixture.grid->EnterKey(), ekNone);
    QVERIFY(!m_fixture.grid->AllowIncSearch());
    // The height the script asked for is kept apart from the fitted one: once fitting is off, the
    // grid is back at twice the plain height.
    QCOMPARE(m_fixture.grid->DefaultRowHeight(), plainHeight * 2);
}

void tst_DBGridEhSettings::optionsChangeHowCellsAreDrawn()
{
    m_fixture.grid->SetSelectedIndex(1);
    // The focused cell is drawn differently only while the grid has the focus, so the window must
    // be active and the focus in place before a pixel is read. Both can arrive late, hence the
    // waiting.
    m_fixture.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fixture.form));
    m_fixture.grid->setFocus();
    QTRY_VERIFY(m_fixture.grid->hasFocus());
    // Grabs the viewport anew at each call, so it shows the options set just before. The offset is
    // counted from the cell's top left corner.
    const auto pixel = [this](int col, int row, QPoint offset) {
        return m_fixture.grid->viewport()->grab().toImage().pixelColor(cell(col, row).topLeft() + offset);
    };
    // The focused cell is in the selected colour only with the option; the rest of the current row
    // in a paler shade of it with the other. Elsewhere a cell has its column's colour.
    const QColor plain = qiv::controls::toQColor(m_fixture.grid->Columns()->Items(1)->Color());
    // The last pixel at the bottom right of the title, where a raised cell has its edge. The
    // colour is taken now, while the titles are still raised.
    const QPoint titleCorner(cell(3, 0).width() - 1, cell(3, 0).height() - 1);
    const QColor raisedTitle = pixel(3, 0, titleCorner);
    const QPoint inside(cell(2, 1).width() - 3, cell(2, 1).height() / 2);
    const QColor focused = pixel(2, 1, inside);
    QVERIFY(focused != plain);
    // The neighbour in the same row is plain here, so row highlighting is off at the start and the
    // paler shade below comes from the option.
    QCOMPARE(pixel(3, 1, inside), plain);
    // Sets the whole mask, not one more bit, so the focus highlighting and the raised titles are
    // switched off by the same call.
    m_fixture.grid->SetOptionsEh(1 << TDBGridEh::dghRowHighlight);
    const QColor pale = pixel(3, 1, inside);
    QVERIFY(pale != plain);
    QVERIFY(pale != focused);
    QVERIFY(pixel(2, 1, inside) != focused);
    // Row 2 is not the current record, so highlighting the row must leave it alone.
    QCOMPARE(pixel(3, 2, inside), plain);
    // Data cells drawn raised have a dark edge at the bottom right.
    const QPoint corner(cell(3, 2).width() - 1, cell(3, 2).height() - 1);
    // Taken before raised cells are switched on, from a row that no highlighting touches, so any
    // difference is the edge itself.
    const QColor plainEdge = pixel(3, 2, corner);
    m_fixture.grid->SetOptionsEh(1 << TDBGridEh::dghData3D);
    QVERIFY(pixel(3, 2, corner) != plainEdge);
    // Without the fixed cells' option the titles are flat.
    QVERIFY(pixel(3, 0, titleCorner) != raisedTitle);
    // The pixel that was an edge now has the title's own colour.
    QCOMPARE(pixel(3, 0, titleCorner), qiv::controls::toQColor(m_fixture.grid->Columns()->Items(2)->Title()->Color()));
}

// ---------------------------------------------------------------- sort marks and title buttons

void tst_DBGridEhSettings::titleClicksMarkTheSortColumns()
{
    // Keeps the script and its handlers alive after the main block has ended. The clicks below
    // call them, and output() goes on collecting what they write.
    LiveScript live;
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure Marked(Sender: TObject);\n"
        "begin\n"
        "  WriteLn('marks');\n"
        "end;\n"
        "procedure Clicked(Sender: TObject; ACol: Longint; Column: TColumnEh);\n"
        "begin\n"
        "  WriteLn('button ' + IntToStr(ACol) + ' ' + Column.FieldName);\n"
        "end;\n"
        "begin\n"
        "  C.OnSortMarkingChanged := @Marked;\n"
        "  G.OnTitleBtnClick := @Clicked;\n"
        "  G.OptionsEh := G.OptionsEh + [dghAutoSortMarking, dghMultiSortMarking];\n"
        "end."),
        {{"G", "TDBGridEh", m_fixture.grid}, {"C", "TCustomDBGridEh", m_fixture.grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Titles that are buttons without sorting, so that the columns stay as they are.
    m_fixture.grid->SetTitleBtn(tbFix);
    TColumn *name = m_fixture.grid->Columns()->Items(1);
    TColumn *amount = m_fixture.grid->Columns()->Items(2);
    QTest::mouseClick(m_fixture.grid->viewport(), Qt::LeftButton, {}, cell(2, 0).center());
    // The order is part of the check: the button event comes first, then the change of marks. The
    // handler gets 1 for the title at grid column 2, so ACol is the index in Columns().
    QCOMPARE(live.output(), QStringLiteral("button 1 name\nmarks\n"));
    QCOMPARE(m_fixture.grid->sortMarker(name), TDBGridEh::smUpEh);
    QCOMPARE(m_fixture.grid->sortMarkedColumns(), QList<TColumn *>{name});
    QTest::mouseClick(m_fixture.grid->viewport(), Qt::LeftButton, {}, cell(2, 0).center());
    // A second plain click on the same title turns its mark from up to down.
    QCOMPARE(m_fixture.grid->sortMarker(name), TDBGridEh::smDownEh);
    // With Ctrl a second column joins the marks; without it, it takes their place.
    QTest::mouseClick(m_fixture.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(3, 0).center());
    // The list keeps the order in which the columns were marked, so name stays the first sort
    // column and amount is the second.
    QCOMPARE(m_fixture.grid->sortMarkedColumns(), (QList<TColumn *>{name, amount}));
    QTest::mouseClick(m_fixture.grid->viewport(), Qt::LeftButton, {}, cell(3, 0).center());
    QCOMPARE(m_fixture.grid->sortMarkedColumns(), QList<TColumn *>{amount});
    QCOMPARE(m_fixture.grid->sortMarker(name), TDBGridEh::smNoneEh);
    // amount got its up mark from the Ctrl click, so the plain click turned it to down while
    // removing the other column's mark.
    QCOMPARE(m_fixture.grid->sortMarker(amount), TDBGridEh::smDownEh);
    // Four clicks were made while the titles were buttons, and each reported the change of marks
    // once.
    QCOMPARE(live.output().count(QStringLiteral("marks")), 4);
    // Titles that are no buttons are clicked without OnTitleBtnClick.
    m_fixture.grid->SetTitleBtn(tbNone);
    QTest::mouseClick(m_fixture.grid->viewport(), Qt::LeftButton, {}, cell(4, 0).center());
    // Column 4 is Items(3), so a button event for this click would have written index 3.
    QVERIFY(!live.output().contains(QStringLiteral("button 3")));
}

void tst_DBGridEhSettings::sortMarkedColumnsDropColumnsThatLeft()
{
    LiveScript live;
    TColumn *name = m_fixture.grid->Columns()->Items(1);
    TColumn *note = m_fixture.grid->Columns()->Items(3);
    // Marked before the script sets its handler, so the one line of output below comes from
    // SetSortMarkedColumns.
    m_fixture.grid->setSortMarker(name, TDBGridEh::smUpEh);
    m_fixture.grid->setSortMarker(note, TDBGridEh::smDownEh);
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure Marked(Sender: TObject);\n"
        "begin\n"
        "  WriteLn('marks');\n"
        "end;\n"
        "begin\n"
        "  C.OnSortMarkingChanged := @Marked;\n"
        "  C.SetSortMarkedColumns;\n"
        "end."),
        {{"C", "TCustomDBGridEh", m_fixture.grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("marks\n"));
    QCOMPARE(m_fixture.grid->sortMarkedColumns(), (QList<TColumn *>{name, note}));
    // Removes the name column itself. Its pointer must not be used after this, and the remaining
    // checks name only the note column.
    m_fixture.grid->Columns()->Delete(1);
    QCOMPARE(m_fixture.grid->sortMarkedColumns(), QList<TColumn *>{note});
    const ScriptOutcome again = run(QStringLiteral("begin C.SetSortMarkedColumns; end."));
    QVERIFY2(again.ran, qPrintable(again.report));
    QCOMPARE(m_fixture.grid->sortMarkedColumns(), QList<TColumn *>{note});
    // The first script still listens, so its output would have grown if deleting the column or the
    // second call had raised the event.
    QCOMPARE(live.output(), QStringLiteral("marks\n"));
}

void tst_DBGridEhSettings::draggedTitleMovesItsColumn()
{
    LiveScript live;
    const ScriptOutcome r = live.run(QStringLiteral(
        "procedure Moved(Sender: TObject; FromIndex, ToIndex: Longint);\n"
        "begin\n"
        "  WriteLn(IntToStr(FromIndex) + ' ' + IntToStr(ToIndex));\n"
        "end;\n"
        "begin\n"
        "  G.OnColumnMoved := @Moved;\n"
        "end."),
        {{"G", "TDBGridEh", m_fixture.grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Pressing and releasing on a title can also count as a click that sorts, so the sort field is
    // remembered to show that a drag does not.
    const QString sortedBefore = m_fixture.grid->SortFieldName();
    QWidget *viewport = m_fixture.grid->viewport();
    // Builds the events by hand so that the buttons held can be given: a move must carry the left
    // button to count as a drag, while the release carries none.
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(viewport, &event);
    };
    const QPoint from = cell(1, 0).center();
    const QPoint to = cell(3, 0).center();
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A first step just past the system's drag distance turns the press into a drag before the
    // pointer goes on to the target.
    send(QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, {});
    // The event gives grid columns, counted with column 0 in front: 1 to 3 is the move of id from
    // the first place to the third.
    QCOMPARE(live.output(), QStringLiteral("1 3\n"));
    QStringList order;
    for (const TColumn *column : m_fixture.grid->Columns()->items())
        order << column->FieldName();
    QCOMPARE(order, (QStringList{QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("id"),
                                 QStringLiteral("note")}));
    // The drag did not sort by the dragged title.
    QCOMPARE(m_fixture.grid->SortFieldName(), sortedBefore);
    // Without column resizing the titles do not move.
    m_fixture.grid->SetOptions(m_fixture.grid->Options().remove(dgColumnResize));
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, {});
    QCOMPARE(m_fixture.grid->Columns()->Items(0)->FieldName(), QStringLiteral("name"));
    // The second attempt also raised no event, so the output is still the one line.
    QCOMPARE(live.output(), QStringLiteral("1 3\n"));
}

// ---------------------------------------------------------------- layouts

void tst_DBGridEhSettings::layoutsAreWrittenToTheIniSection()
{
    const QString file = m_dir.filePath(QStringLiteral("layout.ini"));
    {
        // The block ends this object's life before the script writes to the same file. One key is
        // put in the section to be rewritten and one in a section that must be left alone.
        qiv::vcl::IniFileObject ini(file);
        ini.WriteString(QStringLiteral("网格"), QStringLiteral("Stale"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("Kept"), QStringLiteral("1"));
    }
    // The mark is on amount, at index 2. Moving id from 0 to 2 then gives name, amount, id, note,
    // so the mark must be saved under Column1 and the width 123 set by the script belongs to name.
    m_fixture.grid->setSortMarker(m_fixture.grid->Columns()->Items(2), TDBGridEh::smDownEh);
    m_fixture.grid->Columns()->Items(0)->SetIndex(2);
    // A TMemIniFile holds its values in memory, so UpdateFile has to come before Free, or mem.ini
    // would never be written.
    const ScriptOutcome r = run(QStringLiteral(
        "var M: TMemIniFile;\n"
        "begin\n"
        "  G.Columns.Items[0].Width := 123;\n"
        "  G.Columns.Items[3].Visible := False;\n"
        "  G.RowHeight := 30;\n"
        "  G.FrozenCols := 1;\n"
        "  C.SaveColumnsLayoutIni('%1', '网格', True);\n"
        "  C.SaveGridLayoutIni('%1', 'Whole', False);\n"
        "  M := TMemIniFile.Create('%2');\n"
        "  C.SaveGridLayout(M, 'Mem');\n"
        "  C.SaveColumnsLayout(M, 'MemColumns');\n"
        "  M.UpdateFile;\n"
        "  M.Free;\n"
        "end.")
                                    .arg(file, m_dir.filePath(QStringLiteral("mem.ini"))));
    QVERIFY2(r.ran, qPrintable(r.report));
    const qiv::vcl::IniFileObject ini(file);
    const QString section = QStringLiteral("网格");
    // The third argument True cleared the old section before writing; the other section is
    // untouched.
    QVERIFY(!ini.ValueExists(section, QStringLiteral("Stale")));
    QVERIFY(ini.ValueExists(QStringLiteral("Other"), QStringLiteral("Kept")));
    // The hidden note column is counted and saved as well, with its Visible value.
    QCOMPARE(ini.ReadInteger(section, QStringLiteral("ColumnCount"), 0), 4);
    QCOMPARE(ini.ReadString(section, QStringLiteral("Column0FieldName"), {}), QStringLiteral("name"));
    QCOMPARE(ini.ReadInteger(section, QStringLiteral("Column0Width"), 0), 123);
    QCOMPARE(ini.ReadString(section, QStringLiteral("Column2FieldName"), {}), QStringLiteral("id"));
    QCOMPARE(ini.ReadInteger(section, QStringLiteral("Column1SortMarker"), 0), int(TDBGridEh::smDownEh));
    // The default is the opposite of what is expected, here true and in the next line false, so a
    // missing key fails the check instead of passing it.
    QVERIFY(!ini.ReadBool(section, QStringLiteral("Column3Visible"), true));
    QVERIFY(ini.ReadBool(section, QStringLiteral("Column2Visible"), false));
    // A columns layout holds column values only; row height and frozen columns belong to the grid
    // layout, which includes the columns too.
    QVERIFY(!ini.ValueExists(section, QStringLiteral("RowHeight")));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Whole"), QStringLiteral("RowHeight"), 0), 30);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Whole"), QStringLiteral("FrozenCols"), 0), 1);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Whole"), QStringLiteral("Column0Width"), 0), 123);
    const qiv::vcl::IniFileObject mem(m_dir.filePath(QStringLiteral("mem.ini")));
    QCOMPARE(mem.ReadInteger(QStringLiteral("Mem"), QStringLiteral("RowHeight"), 0), 30);
    QCOMPARE(mem.ReadInteger(QStringLiteral("MemColumns"), QStringLiteral("ColumnCount"), 0), 4);
    QVERIFY(!mem.ValueExists(QStringLiteral("MemColumns"), QStringLiteral("RowHeight")));
}

// ---------------------------------------------------------------- header tree

void tst_DBGridEhSettings::headTreeGroupsTheTitles()
{
    // A bar in a caption divides it into levels, and neighbours with the same first part share one
    // group. These four titles give three top nodes, the middle one with two children.
    const QStringList titles{QStringLiteral("编号"), QStringLiteral("信息|名称"), QStringLiteral("信息|金额"),
                             QStringLiteral("备注")};
    for (int i = 0; i < titles.size(); ++i)
        m_fixture.grid->Columns()->Items(i)->Title()->SetCaption(titles[i]);
    THeadTreeNode *tree = m_fixture.grid->HeadTree();
    QCOMPARE(tree->children().size(), 3);
    QCOMPARE(tree->children().at(0)->text(), QStringLiteral("编号"));
    // A node at the lowest level knows its column, which ties the header back to the grid.
    QCOMPARE(tree->children().at(0)->column(), m_fixture.grid->Columns()->Items(0));
    const THeadTreeNode *group = tree->children().at(1);
    QCOMPARE(group->text(), QStringLiteral("信息"));
    QCOMPARE(group->children().size(), 2);
    QCOMPARE(group->children().at(1)->text(), QStringLiteral("金额"));
    QCOMPARE(group->children().at(1)->column(), m_fixture.grid->Columns()->Items(2));
    const int widths = m_fixture.grid->Columns()->Items(1)->Width() + m_fixture.grid->Columns()->Items(2)->Width();
    // A group covers its columns and the grid line between them: two columns, one line.
    QCOMPARE(group->width(), widths + m_fixture.grid->GridLineWidth());
    QVERIFY(group->children().at(0)->height() >= QFontMetrics(m_fixture.grid->TitleFont()).height());
    // Hidden columns are not in the header; the tree follows the titles.
    m_fixture.grid->Columns()->Items(0)->SetVisible(false);
    // The group and the last title remain. Child pointers taken earlier, such as group, are not
    // used after this change.
    QCOMPARE(m_fixture.grid->HeadTree()->children().size(), 2);
    // The root is the same object as before; only what hangs under it was renewed.
    QCOMPARE(m_fixture.grid->HeadTree(), tree);
}

void tst_DBGridEhSettings::scriptEditsTheHeadTree()
{
    // AddChild puts a node under the given one, or under the tree itself for nil, and Add puts it
    // beside the given one. Union then sets a new node in the place of A to B and hangs them under
    // it. Own was made by the script and never joined the tree, so the script frees it.
    const ScriptOutcome r = run(QStringLiteral(
        "var T, A, B, Own: THeadTreeNode;\n"
        "begin\n"
        "  T := C.HeadTree;\n"
        "  T.FreeAllChild;\n"
        "  A := T.AddChild(nil, '甲', 20, 50);\n"
        "  B := T.Add(A, '乙', 20, 60);\n"
        "  T.AddChild(B, '乙一', 10, 30);\n"
        "  if T.Find(B) and not B.Find(A) then WriteLn('found');\n"
        "  T.Union(A, B, '合', 12);\n"
        "  Own := THeadTreeNode.CreateText('自', 10, 10);\n"
        "  if not T.Find(Own) then WriteLn('apart');\n"
        "  Own.CreateFieldTree(C);\n"
        "  Own.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("found\napart\n"));
    const THeadTreeNode *tree = m_fixture.grid->HeadTree();
    QCOMPARE(tree->children().size(), 1);
    const THeadTreeNode *joined = tree->children().at(0);
    QCOMPARE(joined->text(), QStringLiteral("合"));
    QCOMPARE(joined->height(), 12);
    // The joined node is as wide as the nodes under it, 50 + 60.
    QCOMPARE(joined->width(), 110);
    QCOMPARE(joined->children().size(), 2);
    // The second node kept its own child when it was moved under the new one.
    QCOMPARE(joined->children().at(1)->children().at(0)->text(), QStringLiteral("乙一"));
    // A node the script frees leaves the tree; so does the tree itself, made again when read.
    const ScriptOutcome freed = run(QStringLiteral("begin C.HeadTree.Add(nil, 'x', 1, 1).Free; end."));
    QVERIFY2(freed.ran, qPrintable(freed.report));
    // The added node left its parent's list when it was freed, so only the joined node is left and
    // no dead entry remains.
    QCOMPARE(m_fixture.grid->HeadTree()->children().size(), 1);
    const ScriptOutcome gone = run(QStringLiteral("begin C.HeadTree.Free; end."));
    QVERIFY2(gone.ran, qPrintable(gone.report));
    // Freeing the root threw away the script's nodes, so the next read builds one node for each of
    // the four titles.
    QCOMPARE(m_fixture.grid->HeadTree()->children().size(), 4);
    // A change of the titles makes the tree again from them.
    m_fixture.grid->Columns()->Items(0)->Title()->SetCaption(QStringLiteral("信息|号"));
    m_fixture.grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("信息|名称"));
    // The first two titles now share a group, which with the other two makes three.
    QCOMPARE(m_fixture.grid->HeadTree()->children().size(), 3);
}

void tst_DBGridEhSettings::badHeadTreeUnionRaises()
{
    // The inner Add runs before Union is called, so the new node is already in the tree when nil
    // as the last node is refused.
    const ScriptOutcome r = run(QStringLiteral(
        "var T: THeadTreeNode;\n"
        "begin\n"
        "  T := C.HeadTree;\n"
        "  T.Union(T.Add(nil, 'x', 1, 1), nil, 'y', 1);\n"
        "end."));
    // The exception ends the script, so the run counts as failed and its report carries the
    // message.
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(QStringLiteral("只能合并同一节点下从前到后相邻的标题")), qPrintable(r.report));
    // Four titles and the added node: the refused union changed nothing.
    QCOMPARE(m_fixture.grid->HeadTree()->children().size(), 5);
}

void tst_DBGridEhSettings::multiTitlesShareTheirGroupsBand()
{
    TDBGridEh *grid = m_fixture.grid;
    // Measured before the captions are grouped, to compare the taller title row with.
    const int plain = cell(1, 0).height();
    grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("信息|名称"));
    grid->Columns()->Items(2)->Title()->SetCaption(QStringLiteral("信息|金额"));
    // Switched off first, so that it is the script's UseMultiTitle that turns the bands on.
    grid->SetMultiCaption(false);
    const ScriptOutcome r = run(QStringLiteral("begin G.UseMultiTitle := True; end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // One band is a line of the title font plus 4 pixels. A group and the titles under it need
    // two, so with a line of 16 the row is at least 40 high.
    const int band = QFontMetrics(grid->RealTitleFont()).height() + 4;
    QVERIFY(cell(1, 0).height() >= 2 * band);
    QVERIFY(cell(1, 0).height() > plain);
    // Between the two columns the group's band has no grid line; their own titles have one.
    const QImage image = grid->viewport()->grab().toImage();
    // The pixel column of the grid line right of the name title. It is looked at twice: near the
    // top, in the group's band, and near the bottom, in the band of the single titles.
    const int between = cell(2, 0).right() + 1;
    const QColor face = qiv::controls::toQColor(grid->Columns()->Items(1)->Title()->Color());
    QCOMPARE(image.pixelColor(between, cell(2, 0).top() + 2), face);
    QVERIFY(image.pixelColor(between, cell(2, 0).bottom() - 2) != face);
    // Without multiple titles the captions are drawn whole, in one band.
    grid->SetMultiCaption(false);
    QVERIFY(cell(1, 0).height() < 2 * band);
}

// Makes a main function with a QApplication, which the widgets need. The moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_DBGridEhSettings)
#include "tst_DBGridEhSettings.moc"

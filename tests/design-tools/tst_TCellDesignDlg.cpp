/*
 * Drives the cell design dialogs with widget events and compares what the cell holds afterwards
 * with what was ticked, typed, moved or picked. Some tests own a TCellDesignDlg, hand it a cell
 * with SetCell and work on it step by step. The others call the cell's Design, and register an
 * onModal callback beforehand, because Design returns only once that callback has closed the
 * dialog. The dialogs also read and write application globals and the aq database, so each run
 * starts from a new fixture with the tables goods and items.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/design-tools/FieldGrid_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/shell/FormGlobals_helper.h"

#include "design-tools/FieldListGrid.h"
#include "design-tools/TCellDesignDlg.h"
#include "design-tools/TDictDesignDlg.h"

#include "shell/entryform/NodeForms.h"
#include "shell/masterdetail/MasterDetailLinks.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/TFieldProp.h"
#include "core/TTableCell.h"
#include "core/ReportHost.h"
#include "core/TableCellHost.h"
#include "expr/StdFunctions.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/CompressStream.h"
#include "platform/vcl/TWriter.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBNavToolBtn.h"
#include "platform/widgets/std/TPopupListbox.h"

#include <QtCore/QBuffer>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <memory>

using qiv::designtools::FieldListGrid;
using qiv::test::cellCentre;
using qiv::test::doubleClickCell;
using qiv::test::entriesOf;
using qiv::test::propNames;
using qiv::test::rowOf;
using qiv::ui::ScriptedAnswers;

namespace {

const QString kGoods = QStringLiteral("goods");
// Same order as the columns of the goods table made in init. Grid rows count from 1 under a
// heading row, so price, index 2 here, is row 3. The row numbers used in the move, drag and flag
// tests depend on this order.
const QStringList kGoodsFields{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("price"), QStringLiteral("memo")};

// A move with the left button held, as a drag sends it.
void dragTo(QWidget *viewport, QPoint pos)
{
    // No button changes state during a move, so the button argument is NoButton and the held left
    // button goes into the buttons argument. Sending the event directly handles it before the call
    // returns, so the caller can check the grid on its next line.
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

} // namespace

// Qt Test runs the private slots in declaration order and calls init and cleanup around each test,
// once per data row. A slot ending in _data feeds the slot of the same name without the suffix, so
// the two must be renamed together. Cells made with new hang on m_owner.
class tst_TCellDesignDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void confirming_data();
    void confirming();
    void refusedIndexWritesNothing();
    void templateComesBackAsStored_data();
    void templateComesBackAsStored();
    void openingTheOwnTableListsNewFieldsUnchosen();
    void upAndDown_data();
    void upAndDown();
    void dragMovesAField();
    void selectAllAndNoneSetEveryEntry();
    void tableWithoutDictionaryRowsGivesADisabledGrid();
    void typedTableIsTakenWithEnter();
    void dictionaryEditReloadsTheFieldList();
    void pickListsInsertAtTheCaret_data();
    void pickListsInsertAtTheCaret();
    void detailMenuComesFromTheStoredLinkRows();
    void detailItemOpensTheDetailVariant();
    void detailVariantRecordsTheDetailsLink();
    void cellWithoutDatabaseGetsNoDialog();
    void reportIsDesignedOnTheNodesData();
    void reportBeforeATableIsConfirmedSaysSo();

private:
    TTableCell *goodsCell(const QString &index = QString());
    QString scalar(const QString &sql, const QVariantList &values = {});

    // Declared before m_owner, so that members destroyed in reverse order let the cells go before
    // the fixture, as cleanup does.
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    std::unique_ptr<QObject> m_owner;
};

void tst_TCellDesignDlg::initTestCase()
{
    qiv::shell::registerNodeForms();
    // Ctrl+P offers the expression language's functions.
    RegisterStdFunctions();
}

// Builds the state that a single test may change freely: fixture, owner, globals, tables, and last
// the dialogs that a cell's Design opens.
void tst_TCellDesignDlg::init()
{
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    m_owner = std::make_unique<QObject>();
    // The cells of goodsCell name no database of their own and still get a dialog with this on.
    // cellWithoutDatabaseGetsNoDialog turns it off and expects a refusal.
    appDatabases().UseADO = true;
    appUser().IsAdmin = true;
    appDatabases().DictTableName = QStringLiteral("aq_Columns");
    // Both tables go onto the aq connection, which scalar also reads. Tests compare field lists
    // with exactly these columns, so a new column here changes the expected lists in many of them.
    qiv::core::withConnectionOf(QStringLiteral("aq"), [](qiv::data::SqlConnection &c) {
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), price REAL, memo TEXT)"));
        c.execCommand(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, order_id INTEGER, goods VARCHAR(20))"));
    });
    qiv::designtools::installCellDesignDialogs();
}

// The host goes first, then the cells, and only then the fixture, so that no cell outlives the
// database it was set up on. The globals are cleared last.
void tst_TCellDesignDlg::cleanup()
{
    qiv::core::setTableCellHost({});
    m_owner.reset();
    m_fixture.reset();
    clearFormGlobals();
}

// Gives a cell that already has goods as its table, all four fields chosen in table order, a
// filter and a template. Only the index varies, and it may be empty. The cell is parented to
// m_owner, so callers must not delete it.
TTableCell *tst_TCellDesignDlg::goodsCell(const QString &index)
{
    auto *cell = new TTableCell(m_owner.get());
    cell->SetDataSetName(kGoods);
    cell->SetINDEXFIELDS(index);
    cell->SetFILTER(QStringLiteral("price > 0"));
    cell->SetTEMPLATE(QStringLiteral("浏览编辑"));
    // The detail tests store their link rows under master goods with id 12, and the dialog finds
    // them through this number. Change it only together with those rows.
    cell->SetCELLID(12);
    for (const QString &name : kGoodsFields)
        cell->FIELDPROPS()->AddProp(new TFieldProp(name));
    return cell;
}

// Runs a query on the aq connection and gives its value as text; the values fill the question
// marks in order.
QString tst_TCellDesignDlg::scalar(const QString &sql, const QVariantList &values)
{
    return qiv::core::connectionOf(QStringLiteral("aq"))->scalar(sql, values).toString();
}

// Each row tells how the cell starts, which fields are double clicked off before OK, what Design
// returns, and what index and fields the cell holds afterwards.
void tst_TCellDesignDlg::confirming_data()
{
    QTest::addColumn<bool>("withTable");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("untick");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("storedIndex");
    QTest::addColumn<QStringList>("storedFields");
    // With no table there is nothing to take: OK still closes the dialog, but Design returns false
    // and the cell stays empty.
    QTest::newRow("a new empty cell only confirmed") << false << QString() << QStringList() << false << QString() << QStringList();
    QTest::newRow("a cell with a table only confirmed") << true << "name" << QStringList() << true << "name" << kGoodsFields;
    QTest::newRow("an empty index takes the first field") << true << QString() << QStringList() << true << "id" << kGoodsFields;
    QTest::newRow("an unticked field leaves the cell")
        << true << "id" << QStringList{"price"} << true << "id" << QStringList{"id", "name", "memo"};
    // With all four fields unticked the confirmation still counts: Design returns true and the
    // index stays id, though id is no longer among the chosen fields.
    QTest::newRow("no field chosen clears the properties") << true << "id" << kGoodsFields << true << "id" << QStringList();
}

// Runs the whole path through the cell's Design: the callback unticks fields and presses OK, and
// then the cell itself is read, not the dialog.
void tst_TCellDesignDlg::confirming()
{
    QFETCH(bool, withTable);
    QFETCH(QString, index);
    QFETCH(QStringList, untick);
    QFETCH(bool, result);
    QFETCH(QString, storedIndex);
    QFETCH(QStringList, storedFields);
    TTableCell *cell = withTable ? goodsCell(index) : new TTableCell(m_owner.get());
    // Registered before Design is called, since the test regains control only after the dialog has
    // closed.
    qiv::test::onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("设置数据属性"));
        for (const QString &name : untick)
            doubleClickCell(dialog->FieldList, FieldListGrid::SelectedColumn, rowOf(dialog->FieldList, name));
        QTest::mouseClick(dialog->OK, Qt::LeftButton);
    });
    QCOMPARE(cell->Design(nullptr), result);
    QCOMPARE(cell->GetDataSetName(), withTable ? kGoods : QString());
    QCOMPARE(cell->INDEXFIELDS(), storedIndex);
    QCOMPARE(propNames(*cell->FIELDPROPS()), storedFields);
    // Nothing in the callback touches the filter, so it must come through the confirmation as
    // goodsCell set it.
    QCOMPARE(cell->FILTER(), withTable ? QStringLiteral("price > 0") : QString());
}

// Changes table, fields, filter and index together and lets only the index be wrong. If the dialog
// wrote any of them before checking the index, one of the comparisons on the still empty cell
// would fail.
void tst_TCellDesignDlg::refusedIndexWritesNothing()
{
    auto *cell = new TTableCell(m_owner.get());
    ScriptedAnswers answers;
    // The answer has to be in place before OK is pressed, because the refusal is reported through
    // a prompt that this object replies to.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    // Shown without Design, so that the same dialog can be confirmed twice and examined in
    // between.
    TCellDesignDlg dialog;
    dialog.SetCell(cell);
    dialog.show();
    QTest::keyClicks(dialog.TableName, kGoods);
    // Typing fills in only the name; Enter is what takes the table and loads its four fields.
    QTest::keyClick(dialog.TableName, Qt::Key_Return);
    QCOMPARE(dialog.FieldList->fieldCount(), 4);
    doubleClickCell(dialog.FieldList, FieldListGrid::SelectedColumn, rowOf(dialog.FieldList, QStringLiteral("memo")));
    dialog.Filter->setText(QStringLiteral("price > 1"));
    dialog.IndexFields->setText(QStringLiteral("name;nosuch"));
    QTest::mouseClick(dialog.OK, Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    // The message quotes the whole index and then the part that failed. Split at the semicolon,
    // "name;nosuch" gives name, which goods has, and nosuch, which it lacks.
    QCOMPARE(answers.asked().first().text, QStringLiteral("索引“name;nosuch”中的字段“nosuch”不在数据表“goods”中。"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(cell->GetDataSetName(), QString());
    QCOMPARE(cell->FILTER(), QString());
    QCOMPARE(cell->INDEXFIELDS(), QString());
    QCOMPARE(cell->FIELDPROPS()->Count(), 0);
    // Mended, the same choices go in.
    dialog.IndexFields->setText(QStringLiteral("name;price"));
    QTest::mouseClick(dialog.OK, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // The window being gone is not enough, as Cancel would hide it too; the result tells that the
    // choices were accepted.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(cell->GetDataSetName(), kGoods);
    QCOMPARE(cell->FILTER(), QStringLiteral("price > 1"));
    QCOMPARE(cell->INDEXFIELDS(), QStringLiteral("name;price"));
    QCOMPARE(propNames(*cell->FIELDPROPS()), (QStringList{"id", "name", "price"}));
    // A new cell takes the template offered first, so that its node opens.
    QCOMPARE(cell->TEMPLATE(), QStringLiteral("浏览编辑"));
}

void tst_TCellDesignDlg::templateComesBackAsStored_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("none takes the first") << QString() << "浏览编辑";
    QTest::newRow("a known one") << "自定义窗体" << "自定义窗体";
    // This name is not in the list offered, yet the dialog shows it and writes it back, so
    // confirming a cell does not replace a template the program cannot offer.
    QTest::newRow("one this program lacks is kept") << "旧版窗体" << "旧版窗体";
}

// The stored name replaces the one goodsCell sets. The combo text is checked before OK and the
// cell after it, so showing and writing are tested apart.
void tst_TCellDesignDlg::templateComesBackAsStored()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    TTableCell *cell = goodsCell(QStringLiteral("id"));
    cell->SetTEMPLATE(stored);
    qiv::test::onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
        QCOMPARE(dialog->Template->currentText(), written);
        QTest::mouseClick(dialog->OK, Qt::LeftButton);
    });
    QVERIFY(cell->Design(nullptr));
    QCOMPARE(cell->TEMPLATE(), written);
}

// Opens a cell that has two of its table's four fields, in an order different from the table's,
// and checks how the rest are merged in.
void tst_TCellDesignDlg::openingTheOwnTableListsNewFieldsUnchosen()
{
    TTableCell *cell = goodsCell(QStringLiteral("id"));
    cell->FIELDPROPS()->Clear();
    cell->FIELDPROPS()->AddProp(new TFieldProp(QStringLiteral("price")));
    cell->FIELDPROPS()->AddProp(new TFieldProp(QStringLiteral("name")));
    TCellDesignDlg dialog;
    dialog.SetCell(cell);
    // A leading minus marks an entry that is not chosen. The cell's own price and name keep their
    // order and come first; id and memo follow in table order, unticked, so opening a cell does
    // not widen it.
    QCOMPARE(entriesOf(*dialog.fieldProps()), (QStringList{"price", "name", "-id", "-memo"}));
    // The dictionary now has a row per field of the table.
    QCOMPARE(scalar(QStringLiteral("SELECT group_concat(Code, ',') FROM (SELECT Code FROM aq_Columns WHERE tablecode = ? "
                                   "ORDER BY colid)"),
                    {kGoods}),
             QStringLiteral("id,name,price,memo"));
    QVERIFY(dialog.FieldList->isEnabled());
    // One heading row and four fields.
    QCOMPARE(dialog.FieldList->rowCount(), 5);
}

// The rule behind the rows: after either button the index becomes the first field of the list,
// unless it was empty. Down on row 1 turns id, name into name, id, so the index goes from id to
// name and the selection follows its field to row 2.
void tst_TCellDesignDlg::upAndDown_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("indexAfter");
    QTest::addColumn<int>("rowAfter");
    QTest::newRow("up on row 1 only moves the index to the first field")
        << true << 1 << "name" << kGoodsFields << "id" << 1;
    QTest::newRow("up moves the field") << true << 3 << "id" << QStringList{"id", "price", "name", "memo"} << "id" << 2;
    QTest::newRow("down onto the first place takes the index along")
        << false << 1 << "id" << QStringList{"name", "id", "price", "memo"} << "name" << 2;
    QTest::newRow("an empty index stays empty") << false << 1 << QString() << QStringList{"name", "id", "price", "memo"}
                                                << QString() << 2;
    // Row 4 has nothing below it, so order and selection stay, yet the index still goes from price
    // to the first field, id.
    QTest::newRow("down on the last row") << false << 4 << "price" << kGoodsFields << "id" << 4;
}

// Reads the dialog's own field list and edits; OK is never pressed, so the cell plays no part in
// the result.
void tst_TCellDesignDlg::upAndDown()
{
    QFETCH(bool, up);
    QFETCH(int, row);
    QFETCH(QString, index);
    QFETCH(QStringList, order);
    QFETCH(QString, indexAfter);
    QFETCH(int, rowAfter);
    TCellDesignDlg dialog;
    dialog.SetCell(goodsCell(index));
    dialog.show();
    // A single click on the name column selects the row without turning a flag, which a double
    // click on the flag columns would do.
    QTest::mouseClick(dialog.FieldList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      cellCentre(dialog.FieldList, FieldListGrid::NameColumn, row));
    QCOMPARE(dialog.FieldList->Row(), row);
    QTest::mouseClick(up ? dialog.FieldUp : dialog.FieldDown, Qt::LeftButton);
    QCOMPARE(propNames(*dialog.fieldProps()), order);
    QCOMPARE(dialog.IndexFields->text(), indexAfter);
    QCOMPARE(dialog.FieldList->Row(), rowAfter);
}

// Sends press, moves and release separately, so that the state of the drag can be checked between
// them.
void tst_TCellDesignDlg::dragMovesAField()
{
    TCellDesignDlg dialog;
    dialog.SetCell(goodsCell(QStringLiteral("id")));
    dialog.show();
    FieldListGrid *grid = dialog.FieldList;
    QWidget *viewport = grid->viewport();
    const QPoint start = cellCentre(grid, FieldListGrid::NameColumn, 1);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    // Two pixels aside start nothing; three down do.
    dragTo(viewport, start + QPoint(2, 0));
    QVERIFY(!grid->dragging());
    dragTo(viewport, start + QPoint(0, 3));
    QVERIFY(grid->dragging());
    const QPoint target = cellCentre(grid, FieldListGrid::NameColumn, 3);
    dragTo(viewport, target);
    // The current row follows the pointer while the button is still held, before anything is
    // dropped.
    QCOMPARE(grid->Row(), 3);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, target);
    QVERIFY(!grid->dragging());
    // The field is moved, not swapped: id goes from row 1 to row 3 while name and price each close
    // up by one. A swap would have given price, name, id, memo.
    QCOMPARE(propNames(*dialog.fieldProps()), (QStringList{"name", "price", "id", "memo"}));
    // A press and release in place moves nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cellCentre(grid, FieldListGrid::NameColumn, 2));
    QCOMPARE(propNames(*dialog.fieldProps()), (QStringList{"name", "price", "id", "memo"}));
}

void tst_TCellDesignDlg::selectAllAndNoneSetEveryEntry()
{
    TCellDesignDlg dialog;
    dialog.SetCell(goodsCell(QStringLiteral("id")));
    dialog.show();
    QTest::mouseClick(dialog.SelectNone, Qt::LeftButton);
    QCOMPARE(entriesOf(*dialog.fieldProps()), (QStringList{"-id", "-name", "-price", "-memo"}));
    // Row 2 is name. Ticking one entry after clearing all shows that the button leaves the entries
    // usable singly, and gives Select All a mixed list to work on.
    doubleClickCell(dialog.FieldList, FieldListGrid::SelectedColumn, 2);
    QCOMPARE(entriesOf(*dialog.fieldProps()), (QStringList{"-id", "name", "-price", "-memo"}));
    QTest::mouseClick(dialog.SelectAll, Qt::LeftButton);
    QCOMPARE(entriesOf(*dialog.fieldProps()), kGoodsFields);
    // The other columns turn their flag over as shown.
    doubleClickCell(dialog.FieldList, FieldListGrid::VisibleColumn, 1);
    doubleClickCell(dialog.FieldList, FieldListGrid::EditableColumn, 2);
    // Grid row 1 is GetProp(0), so id lost its visible flag and name, GetProp(1), its editable
    // flag. That id stays editable shows that the two columns turn separate flags.
    QVERIFY(!dialog.fieldProps()->GetProp(0)->VISIBLE());
    QVERIFY(dialog.fieldProps()->GetProp(0)->EDITABLE());
    QVERIFY(!dialog.fieldProps()->GetProp(1)->EDITABLE());
}

void tst_TCellDesignDlg::tableWithoutDictionaryRowsGivesADisabledGrid()
{
    TCellDesignDlg dialog;
    dialog.SetCell(goodsCell(QStringLiteral("id")));
    QVERIFY(dialog.FieldList->isEnabled());
    // No such table is made in init, so there are no fields to list for it.
    dialog.SetTableName(QStringLiteral("missing"));
    QCOMPARE(dialog.fieldProps()->Count(), 0);
    QVERIFY(!dialog.FieldList->isEnabled());
    // The empty grid keeps its heading and one blank row, for which fieldAt gives null; code that
    // walks the rows has to allow for that.
    QCOMPARE(dialog.FieldList->rowCount(), 2);
    QVERIFY(!dialog.FieldList->fieldAt(1));
    // An empty name empties the list as well.
    dialog.SetTableName(kGoods);
    // Loading goods again proves that the grid recovers, and that the empty name below really
    // brings the count down from 4 to 0.
    QCOMPARE(dialog.fieldProps()->Count(), 4);
    dialog.SetTableName(QString());
    QCOMPARE(dialog.fieldProps()->Count(), 0);
    QVERIFY(!dialog.FieldList->isEnabled());
}

void tst_TCellDesignDlg::typedTableIsTakenWithEnter()
{
    auto *cell = new TTableCell(m_owner.get());
    TCellDesignDlg dialog;
    dialog.SetCell(cell);
    dialog.show();
    // Handing over a cell does not count as a change; only what the user does later sets the flag.
    QVERIFY(!dialog.changed());
    QTest::keyClicks(dialog.TableName, QStringLiteral("items"));
    // The name is complete but not yet taken, so no fields are listed. Without this check, a
    // dialog that loaded on every key would pass as well.
    QCOMPARE(dialog.fieldProps()->Count(), 0);
    QTest::keyClick(dialog.TableName, Qt::Key_Return);
    // Another table than the cell's: every field chosen; the dialog is still open.
    QCOMPARE(entriesOf(*dialog.fieldProps()), (QStringList{"id", "order_id", "goods"}));
    // Enter in a line edit would normally press the default button of a QDialog. Here it must only
    // take the table.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.changed());
}

// Opens the dictionary editor from the cell dialog, renames, deletes and adds a field there, and
// checks that the list is reloaded without losing a tick the user had removed.
void tst_TCellDesignDlg::dictionaryEditReloadsTheFieldList()
{
    auto *cell = new TTableCell(m_owner.get());
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("navtoolbtn.confirmDelete"), qiv::ui::IDOK);
    TCellDesignDlg dialog;
    dialog.SetCell(cell);
    dialog.show();
    QTest::keyClicks(dialog.TableName, kGoods);
    QTest::keyClick(dialog.TableName, Qt::Key_Return);
    doubleClickCell(dialog.FieldList, FieldListGrid::SelectedColumn, rowOf(dialog.FieldList, QStringLiteral("price")));
    QCOMPARE(entriesOf(*dialog.fieldProps()), (QStringList{"id", "name", "-price", "memo"}));
    // Set as the last step before the editor is closed. A failing QCOMPARE leaves only the lambda,
    // so the flag tells the outer test whether the steps were reached at all.
    bool edited = false;
    qiv::test::onModal<TDictDesignDlg>(
        [&](TDictDesignDlg *editor) {
            QCOMPARE(editor->NameEdit->text(), QStringLiteral("id"));
            editor->NameEdit->setFocus();
            editor->NameEdit->selectAll();
            qiv::test::imeType(editor->NameEdit, QStringLiteral("编号"));
            QTest::mouseClick(editor->NavButtons[7], Qt::LeftButton);
            QTest::mouseClick(editor->NavButtons[3], Qt::LeftButton);
            // Makes sure the editor stands on memo, the last of the four, before button 5 deletes
            // the current row. Otherwise id, just renamed, could be the one to go.
            QCOMPARE(editor->dataSource()->DataSet()->FieldByName(QStringLiteral("Code"))->AsString(), QStringLiteral("memo"));
            QTest::mouseClick(editor->NavButtons[5], Qt::LeftButton);
            // A field that came into the dictionary while it was open.
            qiv::core::connectionOf(QStringLiteral("aq"))
                ->execCommand(QStringLiteral("INSERT INTO aq_Columns (tablecode, colid, Code, Name) VALUES (?, 99, 'stock', 'stock')"),
                              {kGoods});
            edited = true;
            QTest::mouseClick(editor->Close, Qt::LeftButton);
        },
        &dialog);
    // The click returns only after the editor has closed, so the reloaded list can be read
    // straight away.
    QTest::mouseClick(dialog.Design, Qt::LeftButton);
    QVERIFY(edited);
    // The scripted confirmation has been used up, so the delete really did ask first.
    QCOMPARE(answers.pending(), 0);
    // The untick made before stays; the deleted field goes, the new one comes chosen (another
    // table than the cell's).
    QCOMPARE(entriesOf(*dialog.fieldProps()), (QStringList{"id", "name", "-price", "stock"}));
    // Four fields, less memo, plus stock, makes four again. The count alone would not show a
    // reload, which is why the entries are compared above.
    QCOMPARE(dialog.FieldList->fieldCount(), 4);
    QVERIFY(dialog.changed());
    QCOMPARE(scalar(QStringLiteral("SELECT Name FROM aq_Columns WHERE tablecode = ? AND Code = 'id'"), {kGoods}),
             QStringLiteral("编号"));
}

void tst_TCellDesignDlg::pickListsInsertAtTheCaret_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("text");
    // The index is a list, so a picked field gets a semicolon after it. In the filter the same key
    // and list insert the bare name.
    QTest::newRow("Ctrl+F in the index") << "IndexFields" << int(Qt::Key_F) << "name" << "name;";
    QTest::newRow("Ctrl+F in the filter") << "Filter" << int(Qt::Key_F) << "price" << "price";
    QTest::newRow("Ctrl+H in the filter") << "Filter" << int(Qt::Key_H) << " >= " << " >= ";
    // A function goes in with a colon before it, so the text differs from the entry picked. The
    // operators of Ctrl+H already carry their spaces and go in unchanged.
    QTest::newRow("Ctrl+P in the filter") << "Filter" << int(Qt::Key_P) << "Upper" << ":Upper";
}

void tst_TCellDesignDlg::pickListsInsertAtTheCaret()
{
    QFETCH(QString, edit);
    QFETCH(int, key);
    QFETCH(QString, pick);
    QFETCH(QString, text);
    TCellDesignDlg dialog;
    dialog.SetCell(goodsCell(QString()));
    dialog.show();
    // Keyboard focus takes effect only in an active window, and the lists open from keys sent to
    // the focused edit.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Looked up by object name, so the first column of the data must match the names of the
    // widgets exactly.
    auto *target = dialog.findChild<QLineEdit *>(edit);
    target->clear();
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    // The operators have a list of their own; fields and functions share the other one.
    TPopupListbox *list = key == Qt::Key_H ? dialog.Tips2 : dialog.Tips;
    QVERIFY(list->shown());
    const QList<QListWidgetItem *> found = list->findItems(pick, Qt::MatchExactly);
    // Stops the test here when the entry is missing, before first() is called on an empty list.
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
    // Enter is sent to the edit, not to the list, and must be used up by the pick: the list closes
    // and the dialog stays open.
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(!list->shown());
    QCOMPARE(target->text(), text);
    QVERIFY(dialog.isVisible());
}

// Stores three link rows, two for this master and one for another, and checks that the menu offers
// the first two and rebuilds a cell from each.
void tst_TCellDesignDlg::detailMenuComesFromTheStoredLinkRows()
{
    TTableCell stored;
    stored.SetISMASTERDETAIL(true);
    stored.SetDataSetName(QStringLiteral("items"));
    stored.SetINDEXFIELDS(QStringLiteral("order_id"));
    stored.FIELDPROPS()->AddProp(new TFieldProp(QStringLiteral("goods")));
    // Filler whose content does not matter; it only has to come back from DESIGNSTREAM byte for
    // byte after being compressed.
    const QByteArray layout(40, 'L');
    qiv::shell::MasterDetailLinks links = qiv::shell::MasterDetailLinks::platform();
    qiv::shell::MasterDetailLink row;
    row.masterName = kGoods;
    row.masterId = 12;
    row.detailName = QStringLiteral("items");
    row.detail = qiv::vcl::compressBytes(qiv::test::storedCell(stored));
    row.layout = qiv::vcl::compressBytes(layout);
    row.alias = QStringLiteral("订单明细");
    links.insert(row);
    // A row without a stream or a layout still gives an item.
    row.detail.clear();
    row.layout.clear();
    row.alias = QStringLiteral("备注");
    links.insert(row);
    // Another master's detail is not offered.
    row.masterId = 13;
    row.alias = QStringLiteral("别人的");
    links.insert(row);

    TCellDesignDlg dialog;
    dialog.SetCell(goodsCell(QStringLiteral("id")));
    // Asked with isVisibleTo because isVisible is false for every child of a dialog not yet shown.
    // The label is still hidden after SetCell and appears only once the dialog is shown.
    QVERIFY(!dialog.lblDetail2->isVisibleTo(&dialog));
    dialog.show();
    const QList<QAction *> items = dialog.PopupMenu2->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text(), QStringLiteral("订单明细"));
    QCOMPARE(items[1]->text(), QStringLiteral("备注"));
    QVERIFY(dialog.lblDetail2->isVisible());
    TTableCell *items0 = dialog.detailCellOf(items[0]);
    QVERIFY(items0->ISMASTERDETAIL());
    QCOMPARE(items0->GetDataSetName(), QStringLiteral("items"));
    QCOMPARE(items0->INDEXFIELDS(), QStringLiteral("order_id"));
    QCOMPARE(propNames(*items0->FIELDPROPS()), QStringList{"goods"});
    QCOMPARE(items0->DESIGNSTREAM(), layout);
    // A row without a stream still gets a cell, only an empty one: the detail name in the row is
    // not used to fill in the table.
    TTableCell *items1 = dialog.detailCellOf(items[1]);
    QCOMPARE(items1->GetDataSetName(), QString());
    QVERIFY(items1->DESIGNSTREAM().isEmpty());
}

// Triggers a menu item of the master dialog and examines the second dialog, of the same class,
// that opens over it for the detail cell.
void tst_TCellDesignDlg::detailItemOpensTheDetailVariant()
{
    TTableCell stored;
    stored.SetISMASTERDETAIL(true);
    stored.SetDataSetName(QStringLiteral("items"));
    qiv::shell::MasterDetailLink row;
    row.masterName = kGoods;
    row.masterId = 12;
    row.detailName = QStringLiteral("items");
    row.detail = qiv::vcl::compressBytes(qiv::test::storedCell(stored));
    row.alias = QStringLiteral("订单明细");
    qiv::shell::MasterDetailLinks::platform().insert(row);

    TCellDesignDlg dialog;
    dialog.SetCell(goodsCell(QStringLiteral("id")));
    dialog.show();
    QCOMPARE(DetailDesignDlg(), nullptr);
    // Unlike indexing, value(0) gives null on an empty menu, so the check below can report it.
    QAction *item = dialog.PopupMenu2->actions().value(0);
    QVERIFY(item);
    TTableCell *detail = dialog.detailCellOf(item);
    bool opened = false;
    qiv::test::onModal<TCellDesignDlg>(
        [&](TCellDesignDlg *inner) {
            // Proves afterwards that the callback ran; without the flag, a menu item that opened
            // nothing would skip the checks inside unnoticed.
            opened = true;
            QCOMPARE(DetailDesignDlg(), inner);
            QCOMPARE(inner->cell(), detail);
            QVERIFY(inner->isDetailVariant());
            QVERIFY(inner->EdtDetail->isVisible());
            QCOMPARE(inner->EdtDetail->text(), QStringLiteral("items"));
            QCOMPARE(inner->Template->currentText(), QStringLiteral("浏览编辑"));
            QVERIFY(!inner->Template->isEnabled());
            // The stored detail has items as its own table but no fields, so all three are listed
            // unticked, by the same rule as for new fields of a cell's own table.
            QCOMPARE(entriesOf(*inner->fieldProps()), (QStringList{"-id", "-order_id", "-goods"}));
            QTest::mouseClick(inner->Cancel, Qt::LeftButton);
        },
        &dialog);
    item->trigger();
    QVERIFY(opened);
    QVERIFY(item->isChecked());
    QCOMPARE(dialog.chosenDetail(), detail);
    // The inner dialog was cancelled, so the master's name and id do not depend on its result. The
    // detail variant needs both to file its link, as the next test shows.
    QCOMPARE(detail->MASTERNAME(), kGoods);
    QCOMPARE(appRuntime().DetailMasterCellID, 12);
    QCOMPARE(DetailDesignDlg(), nullptr);
}

// Opens the detail variant without a master dialog, so the test itself sets what the menu item
// would have: the master's name on the cell and its id in the global.
void tst_TCellDesignDlg::detailVariantRecordsTheDetailsLink()
{
    TTableCell detail;
    detail.SetISMASTERDETAIL(true);
    detail.SetMASTERNAME(kGoods);
    appRuntime().DetailMasterCellID = 12;
    ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("masterDetail.alias"), QStringLiteral("商品明细"));
    qiv::test::onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
        QTest::keyClicks(dialog->TableName, QStringLiteral("items"));
        QTest::keyClick(dialog->TableName, Qt::Key_Return);
        QTest::mouseClick(dialog->OK, Qt::LeftButton);
    });
    QVERIFY(detail.Design(nullptr));
    QCOMPARE(appRuntime().DetailTableName, QStringLiteral("items"));
    QCOMPARE(detail.TEMPLATE(), QStringLiteral("浏览编辑"));
    // The link is filed under the master's name and id together. Exactly one row shows that
    // confirming adds the link once.
    const QList<qiv::shell::MasterDetailLink> rows = qiv::shell::MasterDetailLinks::platform().rowsOf(kGoods, 12);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().alias, QStringLiteral("商品明细"));
    QCOMPARE(rows.first().detailName, QStringLiteral("items"));
    // The alias was the only thing asked, so the confirmation went through without an error
    // message.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("masterDetail.alias")});
}

void tst_TCellDesignDlg::cellWithoutDatabaseGetsNoDialog()
{
    appDatabases().UseADO = false;
    TTableCell cell;
    // The precondition of the test: neither the cell nor the global setting names a database, so
    // both entry points must give up before opening a dialog.
    QVERIFY(cell.GetDatabaseName().isEmpty());
    QVERIFY(!ExecuteCellDesignDlg(&cell, true, nullptr));
    QVERIFY(!ExecuteDetailCellDesignDlg(&cell, true, nullptr));
    QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget());
}

// Presses the report button while the table is typed and taken in the dialog but not yet
// confirmed, and expects a message in place of a report.
void tst_TCellDesignDlg::reportBeforeATableIsConfirmedSaysSo()
{
    // A new node: a table typed in the dialog is the node's only once "确定" takes it.
    auto *cell = new TTableCell(m_owner.get());
    cell->SetDatabaseName(QStringLiteral("aq"));
    bool designed = false;
    qiv::core::ReportHost host;
    // Stands in for the report designer and only notes that it was called, so the test can tell a
    // refusal from a report.
    host.designRecordReport = [&](const QString &, TDataSet *, const QString &) {
        designed = true;
        return QString();
    };
    qiv::core::setReportHost(std::move(host));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    qiv::test::onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
        QTest::keyClicks(dialog->TableName, kGoods);
        QTest::keyClick(dialog->TableName, Qt::Key_Return);
        QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
        QTest::mouseClick(dialog->Cancel, Qt::LeftButton);
    });
    QVERIFY(!cell->Design(nullptr));
    // The host's lambda refers to locals of this test, so it has to be taken out before they go
    // out of scope.
    qiv::core::setReportHost({});
    QVERIFY(!designed);
    // One message in all: the report button caused it, and Cancel asked nothing further.
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().constFirst().text, QStringLiteral("没有指定表名"));
}

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code is included right after
// this. The slot defined below that is already declared in the class, which is all the runner
// needs.
QTEST_MAIN(tst_TCellDesignDlg)
#include "tst_TCellDesignDlg.moc"

void tst_TCellDesignDlg::reportIsDesignedOnTheNodesData()
{
    // Prices 5, 0 and 2 against the cell's filter "price > 0": the first and third goods pass, the
    // second does not.
    qiv::core::withConnectionOf(QStringLiteral("aq"), [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果', 5, 'a'), (2, '样品', 0, 'b'), (3, '香蕉', 2, 'c')"));
    });
    // The node shows three of the fields and only the goods with a price.
    TTableCell *cell = goodsCell(QStringLiteral("id"));
    // Takes out the last field, memo, so the report's dataset should have three columns where the
    // table has four.
    cell->FIELDPROPS()->Delete(cell->FIELDPROPS()->Count() - 1);
    cell->SetDatabaseName(QStringLiteral("aq"));
    QStringList fields;
    QStringList names;
    qiv::core::ReportHost host;
    host.designRecordReport = [&](const QString &, TDataSet *dataSet, const QString &) {
        // Without an open dataset both lists stay empty, so the comparisons at the end fail
        // instead of the loop running on nothing.
        if (!dataSet || !dataSet->Active())
            return QString();
        for (int i = 0; i < dataSet->Fields()->Count(); ++i)
            fields << dataSet->Fields()->Fields(i)->FieldName();
        // Starts at the first record whatever position the dataset arrives in, and leaves it at
        // the end.
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            names << dataSet->FieldByName(QStringLiteral("name"))->AsString();
        return QString();
    };
    qiv::core::setReportHost(std::move(host));
    qiv::test::onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
        // The report is designed while the dialog is open, and OK then closes it so that Design
        // can return.
        QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
        QTest::mouseClick(dialog->OK, Qt::LeftButton);
    });
    cell->Design(nullptr);
    qiv::core::setReportHost({});
    QCOMPARE(fields, (QStringList{"id", "name", "price"}));
    QCOMPARE(names, (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉")}));
    // The dialog's own work goes on over the dataset it had.
    QVERIFY(!cell->DATASET() || !cell->DATASET()->Filtered());
}

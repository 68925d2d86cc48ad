/*
 * Drives the query parameter dialog as a user would and checks what it leaves behind in the query
 * cell and in the global report variables. A typical test fills a cell with SQL, arms an onModal
 * callback, then calls EditQueryCellParams, which blocks in the dialog while the callback types,
 * picks and clicks. The checks on the cell follow once that call has returned. Tests that expect
 * silence put a NoDialogWatch in place of the callback. AskQueryParams, the report variable list
 * and the main database are global, so cleanup() has to stand between one test and the next.
 */
#include "shell/dialogs/TParamDialog.h"

#include "tests/core/ModalDriver_helper.h"

#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/vcl/CaptionBar.h"

#include "expr/StdFunctions.h"

#include "core/GlobalState.h"
#include "core/ReportVariables.h"
#include "core/TDBTemplate.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

using qiv::test::onModal;

namespace {

// Closes any dialog that opens while it lives and remembers that one did: for the calls that
// must not ask.
class NoDialogWatch
{
public:
    // The timer can fire only while an event loop runs, and a modal dialog brings its own. If a
    // dialog does open inside the blocking call, the next tick closes it, so the test fails on the
    // flag instead of hanging.
    NoDialogWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        m_timer.start();
    }
    // Stays true once set, so it can be read after the dialog is gone.
    bool opened = false;

private:
    // The lambda captures this, and the connection ends with the timer, so no tick can reach a
    // watch that has been destroyed.
    QTimer m_timer;
};

void setQuery(TQueryCell &cell, const QString &sql)
{
    cell.SetMANUALSQL(true);
    cell.SetSQLText({sql});
}

// The editor the grid has open: closed ones linger hidden until their deferred deletion.
template <class T>
T *openEditor(QWidget *grid, const QString &name)
{
    // Visibility also depends on the parents, so this finds an editor only while the dialog is on
    // screen, that is, inside an onModal callback. It gives nullptr when no matching editor is
    // open, and callers check for that.
    for (T *editor : grid->findChildren<T *>(name))
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Edits one value cell through the grid's real editor, so the dialog's own handling of the text is
// exercised and not just the item. A failed QVERIFY leaves only this helper; the calling lambda
// carries on with its next step.
void typeValue(TParamDialog *dialog, int row, const QString &text)
{
    QTableWidget *grid = dialog->ParamGrid();
    grid->setCurrentCell(row, TParamDialog::ValueColumn);
    grid->editItem(grid->item(row, TParamDialog::ValueColumn));
    QLineEdit *editor = openEditor<QLineEdit>(grid, QStringLiteral("ValueEdit"));
    QVERIFY(editor);
    // Chinese comes through the input method, as a user types it.
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(editor, &typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The closed editor goes now, so the next edit finds its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void chooseType(TParamDialog *dialog, int row, const QString &text)
{
    QTableWidget *grid = dialog->ParamGrid();
    grid->setCurrentCell(row, TParamDialog::TypeColumn);
    grid->editItem(grid->item(row, TParamDialog::TypeColumn));
    QComboBox *box = openEditor<QComboBox>(grid, QStringLiteral("TypeList"));
    QVERIFY(box);
    // findText gives -1 for a text the list lacks, which would leave the box with no selection, so
    // the text must match an entry exactly.
    box->setCurrentIndex(box->findText(text));
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void clickOk(TParamDialog *dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
}

} // namespace

// Qt Test runs the slots in the order declared here and pairs a slot with the one of the same name
// ending in _data, so renaming one means renaming the other.
class tst_TParamDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void typeTable_data();
    void typeTable();
    void commandQueryAsksNothing();
    void noParametersOpensNoDialog();
    void expressionNamedParametersAreFilledSilently();
    void okSetsTypedValuesAndReportVariables();
    void cancelChangesNothing();
    void designedSizeAndColumnWidths();
    void showParamSkipsOneDialog();
    void sameNameInAnyCaseIsOneRow();
    void valueListAcceptsOnlyIdentifiers_data();
    void valueListAcceptsOnlyIdentifiers();
    void valueListReadsDistinctValues();

private:
    // Declared before the database, so it is destroyed after it: the database file is let go
    // before its directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_database;
};

void tst_TParamDialog::initTestCase()
{
    RegisterStdFunctions();
    m_database = std::make_unique<TDatabase>();
    m_database->SetLoginPrompt(false);
    m_database->SetDriverName(QStringLiteral("SQLITE"));
    m_database->SetParams({QStringLiteral("DATABASE NAME=") + m_dir.filePath(QStringLiteral("aq.db"))});
    m_database->SetDatabaseName(QStringLiteral("aq"));
    const auto connection = m_database->sqlConnection();
    connection->execCommand(QStringLiteral("create table 客户 (城市 varchar(20), 年龄 integer)"));
    // Four rows but three distinct cities: the second 北京 shows whether the value list drops
    // duplicates, and O'Hare carries a quote that would end a SQL literal. The city is bound to
    // the placeholder, so it needs no escaping here.
    for (const QString &city : {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("北京"), QStringLiteral("O'Hare")})
        connection->execCommand(QStringLiteral("insert into 客户 values (?, 30)"), {city});
}

void tst_TParamDialog::cleanup()
{
    // Runs after each test, and after each data row. okSetsTypedValuesAndReportVariables leaves
    // three report variables, and cancelChangesNothing, next in order, expects none, so the tests
    // depend on this reset.
    FinalizeGlobalState();
}

void tst_TParamDialog::typeTable_data()
{
    // The field types are stored as int, hence the casts below: the type of a value put in a row
    // must be that of its column.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("back");
    QTest::newRow("string") << int(ftString) << "字符" << int(ftString);
    // The mapping is not one to one. Three string types share one text, so reading it back can
    // only give ftString.
    QTest::newRow("fixed char reads back as string") << int(ftFixedChar) << "字符" << int(ftString);
    QTest::newRow("wide string") << int(ftWideString) << "字符" << int(ftString);
    QTest::newRow("float") << int(ftFloat) << "数字" << int(ftFloat);
    QTest::newRow("boolean") << int(ftBoolean) << "逻辑" << int(ftBoolean);
    QTest::newRow("date-time") << int(ftDateTime) << "日期时间" << int(ftDateTime);
    // A type without a text shows as an empty cell, and empty text reads back as ftUnknown. The
    // dialog must therefore not write an untouched empty type back;
    // okSetsTypedValuesAndReportVariables checks that such a parameter stays ftInteger.
    QTest::newRow("integer has no text") << int(ftInteger) << "" << int(ftUnknown);
}

void tst_TParamDialog::typeTable()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, back);
    QCOMPARE(TParamDialog::ParamTypeName(type), text);
    QCOMPARE(TParamDialog::ParamTypeOf(text), back);
}

void tst_TParamDialog::commandQueryAsksNothing()
{
    NoDialogWatch watch;
    TQueryCell cell;
    setQuery(cell, QStringLiteral(":ShowMessage('x')"));
    // False does not only mean cancelled: a text that starts with a colon command gives false too,
    // with no dialog. The second case has a leading blank, which must not hide the colon.
    QVERIFY(!EditQueryCellParams(&cell));
    TQueryTableCell entry;
    setQuery(entry, QStringLiteral(" :RunMenuItem(3)"));
    QVERIFY(!EditQueryTableCellParams(&entry));
    QVERIFY(!watch.opened);
}

void tst_TParamDialog::noParametersOpensNoDialog()
{
    NoDialogWatch watch;
    // False asks for the next dialog to be skipped. Here there is nothing to skip, so the call
    // must succeed without using the request up; showParamSkipsOneDialog covers the case where it
    // is used up.
    AskQueryParams = false;
    TQueryCell cell;
    setQuery(cell, QStringLiteral("select * from 客户"));
    QVERIFY(EditQueryCellParams(&cell));
    QVERIFY(!watch.opened);
    // Nothing was asked, so the one skip ShowParam asked for is still pending.
    QVERIFY(!AskQueryParams);
}

void tst_TParamDialog::expressionNamedParametersAreFilledSilently()
{
    NoDialogWatch watch;
    TQueryCell cell;
    setQuery(cell, QStringLiteral("select * from 客户 where d <= :Date and t = :LF"));
    QVERIFY(EditQueryCellParams(&cell));
    QVERIFY(!watch.opened);
    // Only the date part is compared, since the time of day moves on between the call and the
    // check.
    QCOMPARE(cell.paramValue(0).toDateTime().date(), QDate::currentDate());
    QCOMPARE(cell.paramValue(1).toString(), QStringLiteral("\r\n"));
    // Values filled in without asking are not recorded as report variables; only those confirmed
    // in the dialog are.
    QVERIFY(scriptShared().ReportVarList.isEmpty());
}

void tst_TParamDialog::designedSizeAndColumnWidths()
{
    TQueryCell cell;
    setQuery(cell, QStringLiteral("select * from 客户 where 城市 = :城市"));
    QSize client;
    QList<int> widths;
    // The flags start at the values that fail, so a callback that never ran cannot pass for a
    // correct layout.
    bool scrolls = true;
    bool frameless = false;
    bool fixed = false;
    bool captioned = false;
    bool gridInside = false;
    // The callback only measures, and the comparisons wait until the dialog is closed. A failing
    // check inside the lambda would return from it before reject() and leave the dialog open.
    onModal<TParamDialog>([&](TParamDialog *dialog) {
        const QRect area = qiv::controls::CaptionBar::clientRect(dialog);
        client = area.size();
        for (int c = 0; c < 3; ++c)
            widths << dialog->ParamGrid()->columnWidth(c);
        scrolls = dialog->ParamGrid()->horizontalScrollBar()->isVisible();
        // No border icons: the window manager is asked for no frame at all (none comes without
        // buttons) and the dialog draws its own caption; it keeps its size.
        frameless = dialog->windowFlags().testFlag(Qt::FramelessWindowHint);
        fixed = dialog->minimumSize() == dialog->maximumSize();
        captioned = qiv::controls::CaptionBar::of(dialog) != nullptr;
        // The grid's position is relative to its parent, so its origin is mapped to the dialog's
        // coordinates before the two rectangles are compared.
        const QRect grid(dialog->ParamGrid()->mapTo(dialog, QPoint()), dialog->ParamGrid()->size());
        gridInside = area.contains(grid);
        dialog->reject();
    });
    EditQueryCellParams(&cell);
    // The designed widths, the value column's too: the room a scroll bar would take stays blank.
    QCOMPARE(widths, (QList<int>{132, 87, 218}));
    QCOMPARE(client, QSize(475, 196));
    QVERIFY(!scrolls);
    QVERIFY(frameless);
    QVERIFY(fixed);
    QVERIFY(captioned);
    QVERIFY(gridInside);
}

void tst_TParamDialog::okSetsTypedValuesAndReportVariables()
{
    TQueryCell cell;
    setQuery(cell, QStringLiteral("select * from 客户 where 城市 = :城市 and 年龄 > :年龄 and 备注 like :备注"));
    // An integer parameter has no type text, so row 1 starts with an empty type cell, and OK
    // without a choice there must keep the type.
    cell.setParamDataType(1, ftInteger);
    int notified = 0;
    cell.ONPARAMCHANGED = [&](QObject *) { ++notified; };

    // Row 2 is left empty on purpose: its LIKE condition is what turns the missing value into a
    // percent sign.
    onModal<TParamDialog>([](TParamDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("查询参数"));
        QCOMPARE(dialog->ParamGrid()->rowCount(), 3);
        QCOMPARE(dialog->ParamGrid()->item(1, TParamDialog::TypeColumn)->text(), QString());
        typeValue(dialog, 0, QStringLiteral("北京"));
        typeValue(dialog, 1, QStringLiteral("30"));
        clickOk(dialog);
    });
    QVERIFY(EditQueryCellParams(&cell));
    QCOMPARE(cell.paramValue(0), QVariant(QStringLiteral("北京")));
    QCOMPARE(cell.paramDataType(1), ftInteger);
    QCOMPARE(cell.paramValue(1).toInt(), 30);
    // An empty value matches everything where the query compares with LIKE.
    QCOMPARE(cell.paramValue(2), QVariant(QStringLiteral("%")));
    // One notice for the whole OK, not one for each of the three parameters.
    QCOMPARE(notified, 1);
    QCOMPARE(scriptShared().ReportVarList.size(), 3);
    QCOMPARE(scriptShared().ReportVarList[0], (QPair<QString, QString>(QStringLiteral("城市"), QStringLiteral("北京"))));

    // Asked again: the same names keep one entry each, with the new values; a chosen type is set.
    onModal<TParamDialog>([](TParamDialog *dialog) {
        typeValue(dialog, 0, QStringLiteral("上海"));
        // 数字 maps to ftFloat, so this choice replaces the ftInteger that the first round kept.
        chooseType(dialog, 1, QStringLiteral("数字"));
        typeValue(dialog, 1, QStringLiteral("40"));
        clickOk(dialog);
    });
    QVERIFY(EditQueryCellParams(&cell));
    QCOMPARE(scriptShared().ReportVarList.size(), 3);
    QCOMPARE(scriptShared().ReportVarList[0].second, QStringLiteral("上海"));
    QCOMPARE(scriptShared().ReportVarList[1].second, QStringLiteral("40"));
    QCOMPARE(cell.paramDataType(1), ftFloat);
    QCOMPARE(notified, 2);
}

void tst_TParamDialog::cancelChangesNothing()
{
    TQueryTableCell cell;
    setQuery(cell, QStringLiteral("select * from 客户 where 城市 = :城市"));
    cell.setParamValue(0, QStringLiteral("广州"));
    cell.SetMEMO(QStringLiteral("说明"));
    int notified = 0;
    // Connected after the starting value is set, so that the count covers only what the dialog
    // does.
    cell.ONPARAMCHANGED = [&](QObject *) { ++notified; };
    onModal<TParamDialog>([](TParamDialog *dialog) {
        typeValue(dialog, 0, QStringLiteral("北京"));
        qiv::test::click(dialog, QStringLiteral("取消"));
    });
    QVERIFY(!EditQueryTableCellParams(&cell));
    QCOMPARE(cell.paramValue(0), QVariant(QStringLiteral("广州")));
    QCOMPARE(cell.MEMO(), QStringLiteral("说明"));
    QCOMPARE(notified, 0);
    QVERIFY(scriptShared().ReportVarList.isEmpty());
}

void tst_TParamDialog::showParamSkipsOneDialog()
{
    TQueryCell cell;
    setQuery(cell, QStringLiteral("select * from 客户 where 城市 = :城市"));
    AskQueryParams = false;
    {
        // The inner scope ends the watch before the second half; left alive, it would race the
        // callback to close the dialog that is expected there.
        NoDialogWatch watch;
        QVERIFY(EditQueryCellParams(&cell));
        QVERIFY(!watch.opened);
    }
    QVERIFY(AskQueryParams);
    // Skipping the dialog still returns true, but the parameter is left without a value.
    QVERIFY(cell.paramValue(0).isNull());
    onModal<TParamDialog>([](TParamDialog *dialog) { qiv::test::click(dialog, QStringLiteral("取消")); });
    QVERIFY(!EditQueryCellParams(&cell));
}

void tst_TParamDialog::sameNameInAnyCaseIsOneRow()
{
    TQueryCell cell;
    setQuery(cell, QStringLiteral("select * from 客户 where 城市 = :a or 城市 = :A"));
    TParamDialog dialog(&cell);
    // The dialog is filled without being shown. The query has two placeholders, :a and :A, yet
    // LoadParams returns 1, and the row keeps the spelling met first.
    QCOMPARE(dialog.LoadParams(), 1);
    QCOMPARE(dialog.ParamGrid()->item(0, TParamDialog::NameColumn)->text(), QStringLiteral("a"));
    QVERIFY(!(dialog.ParamGrid()->item(0, TParamDialog::NameColumn)->flags() & Qt::ItemIsEditable));
}

void tst_TParamDialog::valueListAcceptsOnlyIdentifiers_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("dataSetName");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("expected");
    // The qualifier in the condition decides the table and is used as written: t.城市 reads from
    // "t", not from the 客户 it stands for, and the second table x is left out.
    QTest::newRow("qualified condition") << "select * from 客户 t, x where t.城市 = :城市" << "" << "城市"
                                         << "select distinct \"城市\" from \"t\"";
    QTest::newRow("own from-clause") << "select * from 客户 where 城市 = :城市" << "" << "城市"
                                     << "select distinct \"城市\" from \"客户\"";
    // Without a qualifier the whole from-list is carried over, with tables and aliases quoted one
    // by one, whether or not the alias is introduced by as.
    QTest::newRow("aliases") << "select * from 客户 as k, 订单 d where 城市=:城市" << "" << "城市"
                             << "select distinct \"城市\" from \"客户\" \"k\", \"订单\" \"d\"";
    QTest::newRow("dataset name") << "select 1 where 城市 = :城市" << "客户" << "城市"
                                  << "select distinct \"城市\" from \"客户\"";
    // An empty expected text means that no list is offered. Names become part of the statement
    // text and cannot be bound like values, so a from-clause that is more than a list of names, or
    // a name that is not an identifier, gives no statement at all.
    QTest::newRow("join is no list") << "select * from a join b on a.x=b.x where c = :c" << "" << "c" << "";
    QTest::newRow("sub-query is no list") << "select * from (select 1) where c = :c" << "" << "c" << "";
    QTest::newRow("dataset name not identifier") << "select 1" << "t; drop table t" << "c" << "";
    QTest::newRow("qualifier not identifier") << "select * from t where \"x y\".c = :c" << "" << "c" << "";
}

void tst_TParamDialog::valueListAcceptsOnlyIdentifiers()
{
    QFETCH(QString, sql);
    QFETCH(QString, dataSetName);
    QFETCH(QString, param);
    QFETCH(QString, expected);
    // Set in the test itself because cleanup() resets the globals after the previous one;
    // m_database keeps the ownership.
    appDatabases().MainDatabase = m_database.get();
    TQueryCell cell;
    setQuery(cell, sql);
    cell.SetDataSetName(dataSetName);
    TParamDialog dialog(&cell);
    QCOMPARE(dialog.valueListSQL(param), expected);
    // Repeated for each row: whatever the query and dataset name, a parameter name that is not an
    // identifier must give an empty statement.
    QCOMPARE(dialog.valueListSQL(QStringLiteral("c) from t; --")), QString());
}

void tst_TParamDialog::valueListReadsDistinctValues()
{
    appDatabases().MainDatabase = m_database.get();
    TQueryCell cell;
    setQuery(cell, QStringLiteral("select * from 客户 where 城市 = :城市"));
    onModal<TParamDialog>([](TParamDialog *dialog) {
        // Must come before the edit starts, since it decides which editor opens: with the box
        // checked the cell gets the combo box DataList, while the tests that leave it alone find
        // the line edit ValueEdit.
        dialog->AdvChkBoxAutoParam()->SetChecked(true);
        QTableWidget *grid = dialog->ParamGrid();
        grid->setCurrentCell(0, TParamDialog::ValueColumn);
        grid->editItem(grid->item(0, TParamDialog::ValueColumn));
        QComboBox *list = openEditor<QComboBox>(grid, QStringLiteral("DataList"));
        QVERIFY(list);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        // The statement asks for no order, so the items are sorted before comparing. The sort goes
        // by character code, which puts O (U+004F) before 上 (U+4E0A) and 北 (U+5317).
        items.sort();
        QCOMPARE(items, (QStringList{QStringLiteral("O'Hare"), QStringLiteral("上海"), QStringLiteral("北京")}));
        list->setCurrentIndex(list->findText(QStringLiteral("O'Hare")));
        QTest::keyClick(list, Qt::Key_Return);
        clickOk(dialog);
    });
    QVERIFY(EditQueryCellParams(&cell));
    // The value travels as a parameter value, quote and all.
    QCOMPARE(cell.paramValue(0), QVariant(QStringLiteral("O'Hare")));
}

// Supplies main() with the application object that the widgets need. The test class is declared in
// a .cpp, so the moc code for it has to be included after it.
QTEST_MAIN(tst_TParamDialog)
#include "tst_TParamDialog.moc"

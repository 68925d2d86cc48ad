/*
 * Works the entry form the way a user does. Each form case makes a table cell over a fresh fixture
 * database, queues a handler for the form about to open and then calls RunForm, which runs the
 * form modally until the handler closes it. Inside the handler, input goes to the native windows
 * where focus or modality matters, and results are read from the widgets and the cell's dataset; a
 * posted value is read back from the database after the run. The cells use the fixture's
 * connection, so cleanup destroys them first.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/shell/FormGlobals_helper.h"

#include "shell/dialogs/QueryDialogs.h"
#include "shell/dialogs/TDBFindForm.h"
#include "shell/entryform/NodeForms.h"
#include "shell/entryform/TCellDataForm.h"

#include "designer/stage/TDsnStage.h"

#include "controls/ControlClasses.h"
#include "controls/TDBManLookupCombo.h"
#include "controls/grid/TColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/db/TNewAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TfrmGridAux.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/std/TAdvDateTimeEdit.h"
#include "platform/widgets/std/TPopDateTimePanel.h"
#include "platform/widgets/std/TUpDown.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/LookupQueries.h"
#include "core/TDBManQuery.h"
#include "core/QueryDialogHost.h"
#include "core/TTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QTimer>
#include <QtCore/QMap>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Name under which the cases reach the fixture's connection; it is also the prefix of the
// dictionary table's name, which init sets to "aq_Columns".
const QString kSys = QStringLiteral("aq");

// Finds an editor by the "DataField" property it carries instead of its object name, ignoring
// case. findChildren already limits the search to widgets of type T, and a widget without the
// property yields an empty string, which matches no real field name. The first match wins.
template <class T>
T *editorOf(TCellDataForm *form, const QString &field)
{
    // Nothing is said when the loop finds no editor: the caller gets nullptr and has to check it
    // before use.
    for (auto *edit : form->DsnStage1->findChildren<T *>())
        if (edit->property("DataField").toString().compare(field, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

// A click as the user makes it: through the window system, so that Qt's modality applies.
void clickThroughWindow(QWidget *target, QPoint at)
{
    // QTest sends a mouse event for a QWidget straight to that widget, even when a modal dialog
    // blocks it. Handing it to the window's QWindow makes Qt route it like real input. The point
    // is therefore mapped into window coordinates, and the window must have been shown, or it has
    // no windowHandle.
    QWidget *window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(window, at));
}

// The key is given to the window and not to a widget, so Qt's own routing to the focus widget or
// an open popup is tested too. The cases pass the form or dialog even while a panel or list is
// open over it.
void keyThroughWindow(QWidget *window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

// The centre of the calendar cell showing that day of the shown month.
QPoint dayCell(TAdvCalendar *calendar, int day)
{
    // The search starts at row 1, so row 0 is never looked at, and covers six rows of seven days.
    // The first cell with the number wins; a month grid can repeat low and high numbers from the
    // neighbouring months, but a day such as 20 occurs once.
    for (int row = 1; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (calendar->cellText(col, row) == QString::number(day))
                return calendar->cellRect(col, row).center();
    // A null point means the day was not found; the caller checks isNull before it clicks.
    return {};
}

} // namespace

// The entry form as the user works it: modal, driven by clicks and keys through the window system
// (the date panel, the lookup list, a new record, the browse grid's memo viewer and a locate).
class tst_EntryFormByHand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each test function and, for a function with a _data
    // partner, around each of its rows, so no case sees the records another one changed.
    void init();
    void cleanup();
    void datePanelTakesTheMouseOnAModalForm();
    void returnInTheOpenPanelSetsTheDate();
    void returnInAnOpenLookupChoosesTheEntry();
    void returnInAnOpenPanelStaysOutOfTheDialog();
    void insertStartsInTheFirstField();
    void browseGridShowsMemosReadOnly();
    void locatedRowShowsItsOwnRecord_data();
    void locatedRowShowsItsOwnRecord();

private:
    // The cell belongs to m_owner and dies in cleanup; callers must not delete it.
    TTableCell *newCell(const QString &table);
    // Reads from the database itself, past the cell's dataset, so a change shows here once it has
    // been posted.
    QString scalar(const QString &sql);

    // Declared before m_owner so that, should cleanup not have run, the members are still
    // destroyed in the needed order: the cells first, then the fixture.
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    std::unique_ptr<QObject> m_owner;
};

void tst_EntryFormByHand::initTestCase()
{
    // The registries and the dialog host are global to the process and hold nothing of a single
    // case, so filling them once before the first case is enough.
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::shell::registerNodeForms();
    qiv::core::QueryDialogHost host;
    qiv::shell::installQueryDialogs(host);
    qiv::core::setQueryDialogHost(std::move(host));
}

void tst_EntryFormByHand::init()
{
    // Made before anything else here, since the connection asked for below under kSys has to exist
    // by then.
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    m_owner = std::make_unique<QObject>();
    appDatabases().UseADO = true;
    appUser().IsAdmin = true;
    appDatabases().DictTableName = kSys + QStringLiteral("_Columns");
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(20), due DATE, note TEXT)"));
        // The cases count from these values. Record 1 is current when the form opens: its due date
        // is 2026-12-10, its customer is the first of the customers table, and it has a note to
        // show, while record 2 has none.
        c.execCommand(QStringLiteral("INSERT INTO orders VALUES (1, '张三', '2026-12-10', '第一行备注'), (2, '李四', '2026-12-11', NULL)"));
        c.execCommand(QStringLiteral("CREATE TABLE customers (name VARCHAR(20))"));
        c.execCommand(QStringLiteral("INSERT INTO customers VALUES ('张三'), ('李四'), ('王五')"));
    });
}

void tst_EntryFormByHand::cleanup()
{
    // Objects handed to deleteLater are destroyed only when their event is delivered, and no event
    // loop runs between cases. The first pass removes what the closed forms left while the cells
    // still exist, the second what destroying the cells posted; only then may the fixture go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.reset();
    clearFormGlobals();
}

TTableCell *tst_EntryFormByHand::newCell(const QString &table)
{
    auto *cell = new TTableCell(m_owner.get());
    // The template name decides which form RunForm opens, so it has to be the TCellDataForm that
    // the onModal handlers of these cases expect.
    cell->SetTEMPLATE(TCellDataForm::templateName());
    cell->SetDataSetName(table);
    cell->SetCaption(QStringLiteral("订单"));
    return cell;
}

QString tst_EntryFormByHand::scalar(const QString &sql)
{
    return qiv::core::connectionOf(kSys)->scalar(sql).toString();
}

// A day, the month arrows and "确定" answer the mouse on the modal form, and what was chosen is
// the field's value.
void tst_EntryFormByHand::datePanelTakesTheMouseOnAModalForm()
{
    TTableCell *cell = newCell(QStringLiteral("orders"));
    // A failing QVERIFY inside the lambda returns from the lambda only, not from the test. This
    // flag is set after the last check, so the QVERIFY after RunForm also catches a handler that
    // stopped early or was never called.
    bool ran = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *due = editorOf<TNewAdvDBDateTimeEdit>(form, QStringLiteral("due"));
        QVERIFY(due);
        QVERIFY(due->isVisible());
        clickThroughWindow(due, due->buttonRect().center());
        TPopDateTimePanel *panel = due->panel();
        QTRY_VERIFY(panel->isVisible());
        // The clicks below go to the panel's own native window, so it has to be exposed first;
        // being visible as a widget is not enough.
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        TAdvCalendar *calendar = panel->Calendar();
        QCOMPARE(calendar->Year(), 2026);
        QCOMPARE(calendar->Month(), 12);
        auto *months = qobject_cast<TUpDown *>(panel->component(QStringLiteral("MonthUpDown")));
        QVERIFY(months);
        // One step on from December 2026 must carry into the year and give January 2027, which the
        // next two lines check.
        clickThroughWindow(months, months->buttonRect(TUpDown::btNext).center());
        QCOMPARE(calendar->Month(), 1);
        QCOMPARE(calendar->Year(), 2027);
        // Looked up after the month has changed, because the cell that holds a given day differs
        // from month to month.
        const QPoint day = dayCell(calendar, 20);
        QVERIFY(!day.isNull());
        clickThroughWindow(calendar, day);
        QCOMPARE(calendar->Day(), 20);
        QWidget *ok = panel->component(QStringLiteral("OKButton"));
        QVERIFY(ok);
        clickThroughWindow(ok, ok->rect().center());
        QTRY_VERIFY(!panel->isVisible());
        QCOMPARE(due->DateTimeValue().date(), QDate(2027, 1, 20));
        // The date is so far only in the edit and the open record; posting writes it to the table,
        // where the check after the run reads it.
        form->action(TNodeForm::Post)->trigger();
        ran = true;
        form->close();
    });
    cell->RunForm(QStringLiteral("订单"), nullptr, true);
    QVERIFY(ran);
    // Compared by its beginning, so a stored value that carries a time after the date passes as
    // well.
    QVERIFY(scalar(QStringLiteral("SELECT due FROM orders WHERE id = 1")).startsWith(QStringLiteral("2027-01-20")));
}

// Return chooses the panel's day; the focus stays in the date field.
void tst_EntryFormByHand::returnInTheOpenPanelSetsTheDate()
{
    TTableCell *cell = newCell(QStringLiteral("orders"));
    bool ran = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *due = editorOf<TNewAdvDBDateTimeEdit>(form, QStringLiteral("due"));
        QVERIFY(due);
        due->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), due);
        keyThroughWindow(form, Qt::Key_F4);
        QTRY_VERIFY(due->panel()->isVisible());
        // Moves the panel's cursor one day on, from the record's 2026-12-10 to the 11th, so the
        // value checked below cannot be the one the field had at the start.
        keyThroughWindow(form, Qt::Key_Right);
        keyThroughWindow(form, Qt::Key_Return);
        QTRY_VERIFY(!due->panel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), due);
        QCOMPARE(due->DateTimeValue().date(), QDate(2026, 12, 11));
        // With the panel closed, Return goes on to the next field as before, and the date is the
        // record's.
        keyThroughWindow(form, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != due);
        QCOMPARE(cell->DATASET()->FieldByName(QStringLiteral("due"))->AsDateTime().date(), QDate(2026, 12, 11));
        ran = true;
        // Drops the unposted change, so that the form closes with no edit pending.
        cell->DATASET()->Cancel();
        form->close();
    });
    cell->RunForm(QStringLiteral("订单"), nullptr, true);
    QVERIFY(ran);
}

// Return in the open list of a lookup field chooses the entry under the cursor.
void tst_EntryFormByHand::returnInAnOpenLookupChoosesTheEntry()
{
    TTableCell *cell = newCell(QStringLiteral("orders"));
    bool ran = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        // The combo is made by hand because the automatic layout has no lookup for this field; the
        // stage as its parent deletes it with the form.
        auto *combo = new TDBManLookupCombo(form->DsnStage1);
        combo->setGeometry(300, 10, 160, 22);
        TDBManQuery *query = CreateLookupQuery(cell, kSys, QStringLiteral("select name from customers"), combo);
        combo->SetLookupDataset(query);
        combo->SetLookupField(QStringLiteral("name"));
        combo->SetLookupDisplay(QStringLiteral("name"));
        combo->SetDataSource(cell->DATASOURCE());
        combo->SetDataField(QStringLiteral("customer"));
        combo->show();
        combo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), combo);
        keyThroughWindow(form, Qt::Key_F4);
        QTRY_VERIFY(combo->popupVisible());
        // The record holds 张三, the first row of customers, so one step down lands on 李四, the value
        // expected in the field.
        keyThroughWindow(form, Qt::Key_Down);
        keyThroughWindow(form, Qt::Key_Return);
        QTRY_VERIFY(!combo->popupVisible());
        QCOMPARE(QApplication::focusWidget(), combo);
        QCOMPARE(cell->DATASET()->FieldByName(QStringLiteral("customer"))->AsString(), QStringLiteral("李四"));
        ran = true;
        cell->DATASET()->Cancel();
        form->close();
    });
    cell->RunForm(QStringLiteral("订单"), nullptr, true);
    QVERIFY(ran);
}

// A date edit in a dialog: Return chooses in the open panel and does not press the dialog's
// default button.
void tst_EntryFormByHand::returnInAnOpenPanelStaysOutOfTheDialog()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new TAdvDateTimeEdit(&dialog);
    edit->SetDateOnly(true);
    edit->setText(QStringLiteral("2026-12-10"));
    layout->addWidget(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // With OK as the default button, a Return that escaped from the panel would accept the dialog;
    // exec would then give Accepted and the checks below would fail.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    dialog.resize(300, 100);
    bool ran = false;
    // A zero timer fires once exec has started its event loop, so the lambda works on the dialog
    // while it is running.
    QTimer::singleShot(0, &dialog, [&] {
        // A failed check leaves the lambda early, and exec would then wait for ever. The guard
        // rejects the dialog on every way out; after the regular reject at the end it just sets
        // the same result again.
        const auto closeAnyway = qScopeGuard([&] { dialog.reject(); });
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        clickThroughWindow(edit, edit->buttonRect().center());
        QTRY_VERIFY(edit->panel()->isVisible());
        keyThroughWindow(&dialog, Qt::Key_Left);
        keyThroughWindow(&dialog, Qt::Key_Return);
        QTRY_VERIFY(!edit->panel()->isVisible());
        QVERIFY(dialog.isVisible());
        QCOMPARE(edit->DateTimeValue().date(), QDate(2026, 12, 9));
        ran = true;
        dialog.reject();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(ran);
}

// "+" on the navigator starts the new record in its first field, wherever the cursor was.
void tst_EntryFormByHand::insertStartsInTheFirstField()
{
    TTableCell *cell = newCell(QStringLiteral("orders"));
    bool ran = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *due = editorOf<TNewAdvDBDateTimeEdit>(form, QStringLiteral("due"));
        QVERIFY(due);
        // The cursor is put into a later field on purpose: if it started in "id", the focus check
        // after the insert would prove nothing.
        due->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), due);
        QWidget *plus = form->DBNavigator1->button(TSeSkinNavigator::nbInsert);
        QVERIFY(plus && plus->isVisible());
        clickThroughWindow(plus, plus->rect().center());
        QCOMPARE(int(cell->DATASET()->State()), int(dsInsert));
        QWidget *first = editorOf<QLineEdit>(form, QStringLiteral("id"));
        QVERIFY(first);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        // Typed to the window, the digit must reach the "id" edit and be its whole text. The
        // record is cancelled below and never posted, as the table already has a row with id 2.
        keyThroughWindow(form, Qt::Key_2);
        QCOMPARE(qobject_cast<QLineEdit *>(first)->text(), QStringLiteral("2"));
        QVERIFY(due->text().isEmpty());
        ran = true;
        cell->DATASET()->Cancel();
        form->close();
    });
    cell->RunForm(QStringLiteral("订单"), nullptr, true);
    QVERIFY(ran);
}

// A click on a memo cell of the browse grid shows the memo to read: no writing, whatever the
// record allows.
void tst_EntryFormByHand::browseGridShowsMemosReadOnly()
{
    TTableCell *cell = newCell(QStringLiteral("orders"));
    bool ran = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        TQivDBGrid *grid = form->BrowseGrid;
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        int column = -1;
        // Columns() counts the data columns alone, while CellRect also counts the indicator
        // columns before them, hence the offset added to i.
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            if (grid->Columns()->Items(i)->FieldName() == QLatin1String("note"))
                column = i + grid->IndicatorOffset();
        QVERIFY(column >= 0);
        QCOMPARE(int(cell->DATASET()->FieldByName(QStringLiteral("note"))->DataType()), int(ftMemo));
        bool viewed = false;
        // Queued before the click that opens the viewer, just as the outer handler is queued
        // before RunForm.
        qiv::test::onModal<TfrmGridAux>([&](TfrmGridAux *viewer) {
            QCOMPARE(viewer->Memo1->toPlainText(), QStringLiteral("第一行备注"));
            QVERIFY(viewer->Memo1->isReadOnly());
            QVERIFY(!viewer->ToolBtnOpen->isEnabled());
            QVERIFY(!viewer->ToolBtnDelete->isEnabled());
            viewed = true;
            viewer->close();
        }, form);
        // TitleOffset is the first row below the titles, so this is the cell of record 1, the one
        // with a note.
        const QRect cellRect = grid->CellRect(column, grid->TitleOffset());
        clickThroughWindow(grid->viewport(), cellRect.center());
        QTRY_VERIFY(viewed);
        QCOMPARE(int(cell->DATASET()->State()), int(dsBrowse));
        ran = true;
        form->close();
    });
    cell->RunForm(QStringLiteral("订单"), nullptr, true);
    QVERIFY(ran);
}

void tst_EntryFormByHand::locatedRowShowsItsOwnRecord_data()
{
    QTest::addColumn<bool>("filterFirst");
    QTest::addColumn<bool>("sorted");
    QTest::newRow("locate") << false << false;
    QTest::newRow("after a filter") << true << false;
    QTest::newRow("sorted by name, after a filter") << true << true;
}

// After "查找" with "数据过滤" off, the row the grid marks as current shows the record found.
void tst_EntryFormByHand::locatedRowShowsItsOwnRecord()
{
    QFETCH(bool, filterFirst);
    QFETCH(bool, sorted);
    // Adds 32 customers with ids 100 to 131, making 34 records. 姜先生 comes last, with id 131. The
    // new names all end in 先生, so a filter on that keeps these 32 and drops 张三 and 李四.
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        static const QString names = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜");
        for (int i = 0; i < names.size(); ++i)
            c.execCommand(QStringLiteral("INSERT INTO orders (id, customer, due) VALUES (?, ?, '2026-01-01')"),
                          {100 + i, names.at(i) + QStringLiteral("先生")});
    });
    TTableCell *cell = newCell(QStringLiteral("orders"));
    bool ran = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        // A form 400 pixels high cannot show all the records at once, so finding the last one
        // means that the grid has to scroll.
        form->resize(700, 400);
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        TQivDBGrid *grid = form->BrowseGrid;
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        int column = -1;
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            if (grid->Columns()->Items(i)->FieldName() == QLatin1String("customer"))
                column = i;
        QVERIFY(column >= 0);
        if (sorted)
            clickThroughWindow(grid->viewport(), grid->CellRect(column + grid->IndicatorOffset(), 0).center());
        // What the grid draws in each row of the column, as it draws it.
        QMap<int, QString> drawn;
        // The handler installed next captures locals of this lambda by reference. The former one
        // is kept so that it can still be called for each cell and be put back before those locals
        // go out of scope.
        const auto previous = grid->OnDrawColumnCell;
        grid->OnDrawColumnCell = [&, previous](QObject *sender, QPainter &canvas, const QRect &rect, int dataCol,
                                               TColumn *col, int state) {
            // Keyed by the top edge of the painted cell, so the text can later be looked up by the
            // position of the row the grid calls current, independently of what the dataset says.
            if (dataCol == column && col->Field())
                drawn[rect.top()] = col->Field()->DisplayText();
            if (previous)
                previous(sender, canvas, rect, dataCol, col, state);
        };
        // Fills in and confirms the find dialog that btnFind opens. With filter set it keeps the
        // records that contain the value, otherwise it goes to the one that equals it. The dialog
        // is closed here if Button1 left it open, as the click on btnFind could not finish
        // otherwise.
        const auto find = [&](const QString &value, bool filter) {
            qiv::test::onModal<TDBFindForm>([&](TDBFindForm *dialog) {
                dialog->FieldCombo1->setCurrentIndex(dialog->FieldCombo1->findText(QStringLiteral("customer")));
                dialog->ProcCombo1->setCurrentIndex(filter ? TDBFindForm::Contains : TDBFindForm::Equal);
                dialog->ValueCombo1->setEditText(value);
                dialog->chkOKOnly->SetChecked(filter);
                dialog->chkFirst->setChecked(true);
                QTest::mouseClick(dialog->Button1, Qt::LeftButton);
                if (dialog->isVisible())
                    dialog->close();
            }, form);
            QTest::mouseClick(form->btnFind, Qt::LeftButton);
        };
        if (filterFirst)
            find(QStringLiteral("先生"), true);
        find(QStringLiteral("姜先生"), false);
        TDataSet *ds = cell->DATASET();
        QCOMPARE(ds->FieldByName(QStringLiteral("customer"))->AsString(), QStringLiteral("姜先生"));
        // Forgets what earlier paints recorded; repaint, unlike update, draws at once, so the map
        // then holds just the present picture.
        drawn.clear();
        grid->viewport()->repaint();
        // ActiveRecord counts from the first record in view, not from the start of the dataset, so
        // adding the title rows gives the grid row directly.
        const QRect current = grid->CellRect(column + grid->IndicatorOffset(),
                                             grid->TitleOffset() + grid->DataLink()->ActiveRecord());
        QVERIFY(current.isValid());
        QVERIFY2(grid->viewport()->rect().intersects(current), "the found row is not in view");
        QCOMPARE(drawn.value(current.top()), QStringLiteral("姜先生"));
        grid->OnDrawColumnCell = previous;
        ran = true;
        form->close();
    });
    cell->RunForm(QStringLiteral("订单"), nullptr, true);
    QVERIFY(ran);
}

// Supplies main with a QApplication. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(tst_EntryFormByHand)
#include "tst_EntryFormByHand.moc"

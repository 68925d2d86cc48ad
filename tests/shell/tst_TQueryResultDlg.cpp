/*
 * Runs a query cell's result form against a small SQLite table and checks what the user sees and
 * what is left behind in the cell. Most tests build a cell, register with onModal a handler that
 * works the form, then call RunForm, which comes back after the form has closed; so handlers have
 * to be in place first, and results are passed out through captured locals or read from the cell.
 * The two stream tests construct the form directly instead. The tests share one database, filled
 * once, and global application settings that are set again before each test.
 */
#include "shell/dialogs/TQueryResultDlg.h"

#include "shell/dialogs/TParamDialog.h"

#include "tests/core/ModalDriver_helper.h"

#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/std/TResizer.h"

#include "expr/StdFunctions.h"

#include "core/GlobalState.h"
#include "core/ReportHost.h"
#include "core/TQueryCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

using qiv::test::onModal;

namespace {

// A query cell over the fixture's customers, on the engine road, with a hand-written query.
std::unique_ptr<TQueryCell> queryCell(const QString &sql)
{
    auto cell = std::make_unique<TQueryCell>();
    cell->SetCaption(QStringLiteral("客户查询"));
    // Has to match the name initTestCase gives its TDatabase, since the cell is tied to the
    // fixture's data by this name alone.
    cell->SetDatabaseName(QStringLiteral("qdb"));
    cell->SetMANUALSQL(true);
    cell->SetSQLText({sql});
    return cell;
}

// Builds the form state the tests expect: two filer integers, then the page as a raw byte without
// a type byte. The buffer is read while the writer still exists, so this relies on TWriter passing
// its bytes on at once. stateStreamIsByteExact checks this helper against literal bytes, which is
// what lets other tests use it as a reference.
QByteArray stateBytes(int width, int height, quint8 page)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TWriter w(&buffer);
    w.WriteInteger(width);
    w.WriteInteger(height);
    w.Write(&page, 1);
    return buffer.data();
}

// Tells where the cursor stands: 编号 runs from 1 to 4 in the order of insertion, so the number
// identifies the record.
int currentNumber(TQueryResultDlg *form)
{
    return form->dataSet()->FieldByName(QStringLiteral("编号"))->AsInteger();
}

// Sends the key where a real key press would land: to the focused widget if it belongs to this
// form, otherwise to the form itself, as when nothing has the focus or another window holds it.
void key(TQueryResultDlg *form, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == form
                          ? QApplication::focusWidget()
                          : form;
    QTest::keyClick(target, k, mods);
}

} // namespace

// Qt Test calls the private slots: initTestCase once, then init and cleanup around every test and
// around every row of a _data slot. A new test needs just a slot here and its body.
class tst_TQueryResultDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stateStreamIsByteExact_data();
    void stateStreamIsByteExact();
    void storedPageBeyondThePagesLeavesTheFormPage();
    void closingStoresTheStateInTheCell();
    void queryNodeRunsInThisForm();
    void noParametersOpensNoDialogAndKeepsParamDisabled();
    void expressionNamedParametersAreFilledSilently();
    void cancelledParametersOpenNoForm();
    void askedParametersFilterAndCanBeAskedAgain();
    void emptyQueryCancelsSilently();
    void arrowKeysMoveTheRecordAndEscCloses();
    void pageButtonsAndLayoutButtonFollowThePage();
    void ordinaryUserCannotResetOrMoveTheFormPage();
    void designCheckGivesTheResizerTheFormPage();
    void layoutResetAsksFirst();
    void closingDropsTheFindFilter();
    void missingReportFileIsReported();
    void eachReportGetsTheParametersInForce();

private:
    // Declared before m_database because members are destroyed in reverse order: the database
    // object goes first, then the directory that holds its file.
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_database;
};

// Sets up once what the tests share. Registering the result form is what makes a query cell's
// GetFormClass give TQueryResultDlg, and the table is then read by the tests but not changed, so
// the order in which they run doesn't matter to its content.
void tst_TQueryResultDlg::initTestCase()
{
    RegisterStdFunctions();
    qiv::shell::registerQueryResultForm();
    m_database = std::make_unique<TDatabase>();
    // Nobody is there to fill in a login dialog during a test run.
    m_database->SetLoginPrompt(false);
    m_database->SetDriverName(QStringLiteral("SQLITE"));
    m_database->SetParams({QStringLiteral("DATABASE NAME=") + m_dir.filePath(QStringLiteral("q.db"))});
    m_database->SetDatabaseName(QStringLiteral("qdb"));
    const auto connection = m_database->sqlConnection();
    connection->execCommand(QStringLiteral("create table 客户 (编号 integer, 姓名 varchar(20), 城市 varchar(20))"));
    // Names and cities pair up by index. Tests count on the spread: 北京 has customers 1 and 3, 上海
    // has 2, and 广州 has 4 alone.
    const QStringList names = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")};
    const QStringList cities = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("北京"), QStringLiteral("广州")};
    for (int i = 0; i < names.size(); ++i)
        connection->execCommand(QStringLiteral("insert into 客户 values (?, ?, ?)"), {i + 1, names[i], cities[i]});
}

// Puts the globals back before each test, since a test may leave them changed:
// ordinaryUserCannotResetOrMoveTheFormPage, for one, sets IsAdmin to false and doesn't restore it.
void tst_TQueryResultDlg::init()
{
    appDatabases().UseADO = false;
    appUser().IsAdmin = true;
    appRuntime().EmbeddingForm = false;
    ShowQueryResult = true;
}

void tst_TQueryResultDlg::cleanup()
{
    // A form released with deleteLater waits for an event loop, and none is running between tests.
    // Sending the deferred deletes here destroys it before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QApplication::topLevelWidgets().isEmpty()
            || std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                            [](QWidget *w) { return qobject_cast<TQueryResultDlg *>(w); }));
}

// The first row traced: 900 is 0x0384 and fits 16 bits, so it becomes type byte 03 and then 84 03,
// low byte first; 600 is 0x0258 and becomes 03 58 02; the grid page is the single byte 01.
void tst_TQueryResultDlg::stateStreamIsByteExact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("page");
    // Each size in its smallest filer integer (a value-type byte first), then the page as one raw byte.
    QTest::newRow("16-bit sizes, grid page") << QByteArray::fromHex("03 84 03 03 58 02 01") << 900 << 600 << 1;
    // Both sizes exceed 32767, the largest signed 16-bit value, so they take the 32-bit type 04:
    // 40000 is 0x9C40, written 40 9c 00 00, and 70000 is 0x11170, written 70 11 01 00.
    QTest::newRow("32-bit sizes, form page") << QByteArray::fromHex("04 40 9c 00 00 04 70 11 01 00 00") << 40000 << 70000 << 0;
}

// Checks the format from three sides: the helper must produce the literal bytes, loading them must
// give the form that size and page, and saving the loaded form must give the same bytes again. A
// change to the format that touched loading and saving alike would still fail against the
// literals.
void tst_TQueryResultDlg::stateStreamIsByteExact()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, page);
    QCOMPARE(stateBytes(width, height, quint8(page)), bytes);
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    TQueryResultDlg form(nullptr, cell.get());
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    form.LoadFormState(cell.get(), reader);
    QCOMPARE(form.size(), QSize(width, height));
    QCOMPARE(form.Book->currentIndex(), page);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TWriter writer(&out);
    // Nothing has altered the form since LoadFormState, so any difference comes from the saving
    // side.
    form.SaveFormState(cell.get(), writer);
    QCOMPARE(out.data().toHex(' '), bytes.toHex(' '));
}

// An index outside the pages is ignored by itself: the form stays on its form page, yet the size
// stored in front of it is still applied.
void tst_TQueryResultDlg::storedPageBeyondThePagesLeavesTheFormPage()
{
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    TQueryResultDlg form(nullptr, cell.get());
    // The form's pages used in these tests are 0 and 1, so 5 can't select one.
    QByteArray bytes = stateBytes(800, 500, 5);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    form.LoadFormState(cell.get(), reader);
    QCOMPARE(form.Book->currentWidget(), form.EditSheet);
    QCOMPARE(form.size(), QSize(800, 500));
}

void tst_TQueryResultDlg::closingStoresTheStateInTheCell()
{
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    onModal<TQueryResultDlg>([](TQueryResultDlg *form) {
        form->resize(910, 610);
        // Switches to the grid page, which is why the stored state is expected to end in page 1.
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    cell->RunForm(QStringLiteral("客户查询"), nullptr, true);
    QCOMPARE(cell->stateData().toHex(' '), stateBytes(910, 610, 1).toHex(' '));
    // The next run opens at that size and page.
    onModal<TQueryResultDlg>([](TQueryResultDlg *form) {
        QCOMPARE(form->size(), QSize(910, 610));
        QCOMPARE(form->Book->currentWidget(), form->GridSheet);
        // The layout button is off on the grid page, so this shows that restoring the page also
        // updates the buttons, as clicking the page button does.
        QVERIFY(!form->SpeedButton1->isEnabled());
        form->close();
    });
    cell->RunForm(QStringLiteral("客户查询"), nullptr, true);
}

void tst_TQueryResultDlg::queryNodeRunsInThisForm()
{
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    QCOMPARE(cell->GetFormClass(), TDBTemplateClass::of<TQueryResultDlg>());
    onModal<TQueryResultDlg>([](TQueryResultDlg *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("客户查询"));
        QVERIFY(form->dataSet()->Active());
        QCOMPARE(form->dataSet()->RecordCount(), 4);
        // The result is read-only and the grid and navigator show it.
        QVERIFY(form->BrowseGrid->ReadOnly());
        QCOMPARE(form->BrowseGrid->DataSource()->DataSet(), form->dataSet());
        QCOMPARE(form->DBNavigator1->DataSource()->DataSet(), form->dataSet());
        // The form page shows the first record's fields in display controls.
        QStringList texts;
        // Searches all display controls rather than a fixed one, so the arrangement of the fields
        // may change without breaking the test. On failure the message lists the texts that were
        // found.
        for (const TAdvDBText *text : form->FieldPanel->findChildren<TAdvDBText *>())
            texts << text->text();
        QVERIFY2(texts.contains(QStringLiteral("张三")), qPrintable(texts.join(QLatin1Char(','))));
        form->close();
    });
    cell->RunForm(QStringLiteral("客户查询"), nullptr, true);
}

void tst_TQueryResultDlg::noParametersOpensNoDialogAndKeepsParamDisabled()
{
    auto cell = queryCell(QStringLiteral("select * from 客户 where 城市 = '北京'"));
    // The checks in the handler run only if the form appears. Without this flag, a run that opened
    // nothing would pass.
    bool opened = false;
    onModal<TQueryResultDlg>([&](TQueryResultDlg *form) {
        opened = true;
        QVERIFY(!form->btnParam->isEnabled());
        QCOMPARE(form->dataSet()->RecordCount(), 2);
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
    QVERIFY(opened);
}

void tst_TQueryResultDlg::expressionNamedParametersAreFilledSilently()
{
    // The condition is the same for each row: with a value all 4 customers are returned, with null
    // none. The count therefore tells whether the parameter was filled.
    auto cell = queryCell(QStringLiteral("select * from 客户 where :Date is not null"));
    // Were the parameter asked, the parameter dialog would be the modal window and this would fail.
    onModal<TQueryResultDlg>([&](TQueryResultDlg *form) {
        // The button depends on the query having parameters, not on whether the user was asked for
        // them.
        QVERIFY(form->btnParam->isEnabled());
        QCOMPARE(form->dataSet()->RecordCount(), 4);
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
    QCOMPARE(cell->paramValue(0).toDateTime().date(), QDate::currentDate());
}

void tst_TQueryResultDlg::cancelledParametersOpenNoForm()
{
    auto cell = queryCell(QStringLiteral("select * from 客户 where 城市 = :城市"));
    onModal<TParamDialog>([](TParamDialog *dialog) { dialog->reject(); });
    QCOMPARE(cell->RunForm(QString(), nullptr, true), nullptr);
    // A form that had been created and then released would still be listed among the top-level
    // widgets until its deferred delete is handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TQueryResultDlg *>(w));
    QVERIFY(!cell->DATASET()->Active());
}

void tst_TQueryResultDlg::askedParametersFilterAndCanBeAskedAgain()
{
    auto cell = queryCell(QStringLiteral("select * from 客户 where 城市 = :城市"));
    // Makes a handler that types the city into the first parameter row and confirms with OK. It is
    // used for the question before the form opens and for the one asked from within it.
    const auto typeCity = [](const QString &city) {
        return [city](TParamDialog *dialog) {
            QTableWidget *grid = dialog->ParamGrid();
            grid->item(0, TParamDialog::ValueColumn)->setText(city);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        };
    };
    onModal<TParamDialog>(typeCity(QStringLiteral("北京")));
    onModal<TQueryResultDlg>([&](TQueryResultDlg *form) {
        QVERIFY(form->btnParam->isEnabled());
        QCOMPARE(form->dataSet()->RecordCount(), 2);
        QString shown;
        // Registered before the click on btnParam, because that click returns after the dialog has
        // closed. The form, itself modal at this point, is passed along as the window the dialog
        // opens over.
        onModal<TParamDialog>(
            [&](TParamDialog *dialog) {
                // The value the result was read with.
                shown = dialog->ParamGrid()->item(0, TParamDialog::ValueColumn)->text();
                typeCity(QStringLiteral("广州"))(dialog);
            },
            form);
        QTest::mouseClick(form->btnParam, Qt::LeftButton);
        QVERIFY(form->dataSet()->Active());
        QCOMPARE(form->dataSet()->RecordCount(), 1);
        // The single customer in 广州 is number 4, so the result was really read again with the new
        // value.
        QCOMPARE(currentNumber(form), 4);
        QCOMPARE(shown, QStringLiteral("北京"));
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
}

void tst_TQueryResultDlg::emptyQueryCancelsSilently()
{
    auto cell = queryCell(QString());
    qiv::ui::ScriptedAnswers answers; // any question would end the test
    // A null result is how RunForm reports that no form was run; the caller sees the same as after
    // cancelled parameters.
    QCOMPARE(cell->RunForm(QString(), nullptr, true), nullptr);
    QVERIFY(answers.asked().isEmpty());
}

void tst_TQueryResultDlg::arrowKeysMoveTheRecordAndEscCloses()
{
    // The explicit order makes the expected record numbers certain; without it SQL promises no
    // sequence.
    auto cell = queryCell(QStringLiteral("select * from 客户 order by 编号"));
    bool closed = false;
    onModal<TQueryResultDlg>([&](TQueryResultDlg *form) {
        QCOMPARE(currentNumber(form), 1);
        key(form, Qt::Key_Up);
        QCOMPARE(currentNumber(form), 1);
        // Two steps down go from 1 over 2 to 3, after which Ctrl+Up jumps to the first record and
        // Ctrl+PageDown to the last, 4.
        key(form, Qt::Key_Down);
        key(form, Qt::Key_Down);
        QCOMPARE(currentNumber(form), 3);
        key(form, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(currentNumber(form), 1);
        key(form, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(currentNumber(form), 4);
        // Keys of the grid page reach the form first too.
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        form->BrowseGrid->setFocus();
        // One press must move one record, from 4 to 3. If both the form and the grid acted on it,
        // the cursor would end on 2.
        QTest::keyClick(form->BrowseGrid, Qt::Key_Up);
        QCOMPARE(currentNumber(form), 3);
        // Escape may destroy the form or merely hide it. The guard turns null in the first case,
        // so the state can be read without touching a deleted object. No close() follows: Escape
        // itself has to end the modal run.
        QPointer<TQueryResultDlg> guard(form);
        QTest::keyClick(form->BrowseGrid, Qt::Key_Escape);
        closed = !guard || !guard->isVisible();
    });
    cell->RunForm(QString(), nullptr, true);
    QVERIFY(closed);
}

// The tab bar is hidden, so the two buttons switch the pages, and the button of the page being
// shown is disabled. In the geometry check, 1 is added because QRect::right() is left + width - 1:
// a check box at x 700 that is 91 wide has right() 790 and ends at 791, which fits a page control
// 800 wide.
void tst_TQueryResultDlg::pageButtonsAndLayoutButtonFollowThePage()
{
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    onModal<TQueryResultDlg>([](TQueryResultDlg *form) {
        QCOMPARE(form->Book->currentWidget(), form->EditSheet);
        QVERIFY(form->Book->tabBar()->isHidden());
        QVERIFY(!form->SeSkinSpeedButton1->isEnabled());
        QVERIFY(form->SeSkinSpeedButton2->isEnabled());
        QVERIFY(form->SpeedButton1->isEnabled());
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        QCOMPARE(form->Book->currentWidget(), form->GridSheet);
        QVERIFY(form->SeSkinSpeedButton1->isEnabled());
        QVERIFY(!form->SeSkinSpeedButton2->isEnabled());
        QVERIFY(!form->SpeedButton1->isEnabled());
        QTest::mouseClick(form->SeSkinSpeedButton1, Qt::LeftButton);
        QCOMPARE(form->Book->currentWidget(), form->EditSheet);
        QVERIFY(form->SpeedButton1->isEnabled());
        // The design check stays at the right edge of the page control.
        QCOMPARE(form->ChkBoxDesign->geometry().right() + 1, form->Book->width() - 9);
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
}

void tst_TQueryResultDlg::ordinaryUserCannotResetOrMoveTheFormPage()
{
    appUser().IsAdmin = false;
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    onModal<TQueryResultDlg>([](TQueryResultDlg *form) {
        QVERIFY(form->ChkBoxDesign->isHidden());
        QVERIFY(form->SpeedButton1->isHidden());
        // Shows that the toolbar itself is up, so the two controls above are hidden individually.
        QVERIFY(form->btnClose->isVisible());
        // Reached anyway, the handlers change nothing.
        form->ChkBoxDesign->setChecked(true);
        form->ChkBoxDesignClick();
        QCOMPARE(form->Resizer1->ResizeGroup(), nullptr);
        qiv::ui::ScriptedAnswers answers; // no question is asked
        // Called directly because a hidden button takes no mouse click; the handler has to check
        // the user's rights on its own.
        form->SpeedButton1Click();
        QVERIFY(answers.asked().isEmpty());
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
}

void tst_TQueryResultDlg::designCheckGivesTheResizerTheFormPage()
{
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    onModal<TQueryResultDlg>([](TQueryResultDlg *form) {
        QTest::mouseClick(form->ChkBoxDesign, Qt::LeftButton);
        QVERIFY(form->ChkBoxDesign->isChecked());
        QCOMPARE(form->Resizer1->ResizeGroup(), form->FieldPanel);
        QTest::mouseClick(form->ChkBoxDesign, Qt::LeftButton);
        // Null means the resizer holds no panel, the same state an ordinary user's form stays in.
        QCOMPARE(form->Resizer1->ResizeGroup(), nullptr);
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
}

void tst_TQueryResultDlg::layoutResetAsksFirst()
{
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    onModal<TQueryResultDlg>([](TQueryResultDlg *form) {
        // Direct children only, since the controls placed on the panel are what a reset moves.
        // value(0) gives null for an empty panel, which the next check catches.
        QWidget *first = form->FieldPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0);
        QVERIFY(first);
        const QPoint moved = first->pos() + QPoint(40, 40);
        first->move(moved);
        qiv::ui::ScriptedAnswers answers;
        // Answers are queued under the question's context before the click that asks it, because
        // the click doesn't return until the question is answered.
        answers.answer(QStringLiteral("queryResult.resetLayout"), qiv::ui::IDNO);
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        QCOMPARE(answers.asked().constFirst().text, QStringLiteral("要把窗体布局恢复为默认值吗？"));
        QCOMPARE(answers.asked().constFirst().caption, QStringLiteral("请求确认"));
        QCOMPARE(first->pos(), moved);
        answers.answer(QStringLiteral("queryResult.resetLayout"), qiv::ui::IDYES);
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        // The reset may replace the controls and release the old ones through deleteLater. They
        // are flushed out first so that the lookup below finds a current control; the pointer in
        // first must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *again = form->FieldPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0);
        QVERIFY(again);
        QVERIFY(again->pos() != moved);
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
}

void tst_TQueryResultDlg::closingDropsTheFindFilter()
{
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    onModal<TQueryResultDlg>([](TQueryResultDlg *form) {
        // Rejects every record, so a filter that survived the form would leave the dataset looking
        // empty.
        form->dataSet()->SetOnFilterRecord([](TDataSet *, bool &accept) { accept = false; });
        form->dataSet()->SetFiltered(true);
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
    // The dataset belongs to the cell and outlives the form, so whatever the form sets on it has
    // to be taken back at closing.
    QVERIFY(!cell->DATASET()->Filtered());
    QVERIFY(!cell->DATASET()->OnFilterRecord());
}

void tst_TQueryResultDlg::missingReportFileIsReported()
{
    auto cell = queryCell(QStringLiteral("select * from 客户"));
    // This file is never created, so the path names a report that doesn't exist.
    cell->SetREPORTFILE(m_dir.filePath(QStringLiteral("没有.frf")));
    onModal<TQueryResultDlg>([](TQueryResultDlg *form) {
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("queryResult.noReportFile"), qiv::ui::IDOK);
        onModal<QFileDialog>([](QFileDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择报表文件"));
            dialog->reject();
        }, form);
        QTest::mouseClick(form->btnPrint, Qt::LeftButton);
        // Exactly one question: rejecting the file dialog ends the print attempt without a second
        // message.
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("queryResult.noReportFile")});
        QCOMPARE(answers.asked().constFirst().text, QStringLiteral("报表文件不存在!"));
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
}

// The report form empties the variable list when it goes; a second report on the same result
// still prints with the parameters the result was read with, and with new ones once asked again.
void tst_TQueryResultDlg::eachReportGetsTheParametersInForce()
{
    auto cell = queryCell(QStringLiteral("select * from 客户 where 城市 = :城市"));
    const QString file = m_dir.filePath(QStringLiteral("客户.frf"));
    {
        // The inner block closes the file before the form prints; QFile writes out and closes in
        // its destructor.
        QFile layout(file);
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write("<report/>");
    }
    cell->SetREPORTFILE(file);
    QList<QList<QPair<QString, QString>>> printedWith;
    qiv::core::ReportHost host;
    // Takes the place of the real report window: it keeps a copy of the variables, then empties
    // the shared list. The copy has to come first.
    host.showReport = [&](const QString &, TDataSet *, const QString &) -> QWidget * {
        printedWith << scriptShared().ReportVarList;
        scriptShared().ReportVarList.clear();
        return nullptr;
    };
    qiv::core::setReportHost(host);
    // The host's callback refers to the local printedWith. The guard is declared later and so runs
    // earlier on leaving the function, also when a failed check returns early, and no callback to
    // a dead local remains installed.
    const auto unset = qScopeGuard([] { qiv::core::setReportHost({}); });
    const auto typeCity = [](const QString &city) {
        return [city](TParamDialog *dialog) {
            dialog->ParamGrid()->item(0, TParamDialog::ValueColumn)->setText(city);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        };
    };
    onModal<TParamDialog>(typeCity(QStringLiteral("北京")));
    onModal<TQueryResultDlg>([&](TQueryResultDlg *form) {
        QTest::mouseClick(form->btnPrint, Qt::LeftButton);
        // The second print finds the list emptied by the first, so it passes only if the variables
        // are supplied for each report and not just once when the query is read.
        QTest::mouseClick(form->btnPrint, Qt::LeftButton);
        onModal<TParamDialog>(typeCity(QStringLiteral("广州")), form);
        QTest::mouseClick(form->btnParam, Qt::LeftButton);
        QTest::mouseClick(form->btnPrint, Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QString(), nullptr, true);
    using Variables = QList<QPair<QString, QString>>;
    const Variables beijing{{QStringLiteral("城市"), QStringLiteral("北京")}};
    const Variables guangzhou{{QStringLiteral("城市"), QStringLiteral("广州")}};
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    QCOMPARE(printedWith, (QList<Variables>{beijing, beijing, guangzhou}));
}

// The .moc file is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(tst_TQueryResultDlg)
#include "tst_TQueryResultDlg.moc"

/*
 * Drives the property inspector over a real data-entry form in design mode and checks that what is
 * chosen there reaches the form's edits. Each test builds a table cell for the goods table, queues
 * a callback with onModal and then calls RunForm; the callback plays the user while the form is
 * open, so it has to be queued before the call that opens the form. The application-wide state the
 * tests need is set in init and taken down in cleanup, because they share one process.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"

#include "shell/entryform/NodeFormDesignMode.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/entryform/NodeFormInspector.h"
#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/QueryDialogs.h"
#include "shell/entryform/TCellDataForm.h"

#include "designer/stage/FormDesignMode.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEditors.h"
#include "designer/inspector/InspectorEventHost.h"
#include "designer/inspector/InspectorFactory.h"
#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/inspector/TDsnInspector.h"
#include "designer/stage/TDsnStage.h"
#include "designer/inspector/TInspectorFm.h"
#include "designer/inspector/TListScreen.h"
#include "designer/editors/TSetDataSourceForm.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/db/TDBEdit.h"
#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/QueryDialogHost.h"
#include "core/TTableCell.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

namespace {

// Selects the connection the tests work on; joined with "_Columns" it also gives the dictionary
// table name "aq_Columns".
const QString kSys = QStringLiteral("aq");

// Null when the form has no inspector or one of another class, since qobject_cast passes null
// through. The first test uses that to see that design mode brought an inspector up.
TDsnInspector *inspectorOf(QWidget *form)
{
    return qobject_cast<TDsnInspector *>(qiv::designer::formInspectorOf(form));
}

// Looks only below DsnStage1, ignores case in the field name and returns the first match. Null
// means that no edit there is bound to the field, which the second showing of the first test
// relies on.
TDBEdit *editorOf(TCellDataForm *form, const QString &field)
{
    for (auto *edit : form->DsnStage1->findChildren<TDBEdit *>())
        if (edit->DataField().compare(field, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

} // namespace

class tst_InspectorOnEntryForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dataFieldSetInTheInspectorStaysWithTheForm();
    void gridButtonsChooseTheDataSourceAndThenItsField();

private:
    // Declared before m_owner, so that even without cleanup the cells are destroyed before the
    // database they read.
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    // Parent of the cells the tests create with new; resetting it deletes them, so a test does not
    // delete its cell.
    std::unique_ptr<QObject> m_owner;
};

// Runs once for the class. The registrations and the query dialogs are process-wide and cleanup
// leaves them in place; host is moved from in the last line and must not be used after it.
void tst_InspectorOnEntryForm::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::shell::registerNodeForms();
    qiv::core::QueryDialogHost host;
    qiv::shell::installQueryDialogs(host);
    qiv::core::setQueryDialogHost(std::move(host));
}

void tst_InspectorOnEntryForm::init()
{
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    m_owner = std::make_unique<QObject>();
    appDatabases().UseADO = true;
    appUser().IsAdmin = true;
    appDatabases().DictTableName = kSys + QStringLiteral("_Columns");
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        // Taken from the open connection itself, so the application's path names the same database
        // the goods table is created in.
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)"));
        // The form opens on row 1, whose qty of 10 is what the rebound edit has to show later.
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果', 10), (2, '香蕉', 20)"));
    });
    // Design mode, its inspector and the inspector's editors, as the program installs them.
    qiv::shell::setNodeFormDesigner(std::make_unique<qiv::shell::NodeFormDesignMode>());
    qiv::shell::installFormInspector();
    // Overwrites the global editor table; cleanup assigns missingEditors() back to it.
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
}

// The order matters. The first flush deletes what was queued with deleteLater while the cells
// still exist, and the second catches what deleting the cells queued in turn. The database fixture
// goes only after both.
void tst_InspectorOnEntryForm::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qiv::shell::setNodeFormDesigner(nullptr);
    qiv::designer::setInspectorFactory({});
    qiv::designer::setInspectorEventHost(nullptr);
    qiv::designer::inspectorEditors() = qiv::designer::missingEditors();
    m_fixture.reset();
    appDatabases().UseADO = false;
    appUser().IsAdmin = false;
    appPaths().DBFilePath.clear();
    appDatabases().DictTableName = QStringLiteral("aq_Columns");
}

// Two showings of one cell. In the first the edit of "name" is rebound to "qty" through the
// inspector; the second has to open from the layout the cell kept, with no edit for "name" left
// and one for "qty" in its place.
void tst_InspectorOnEntryForm::dataFieldSetInTheInspectorStaysWithTheForm()
{
    auto *cell = new TTableCell(m_owner.get());
    cell->SetTEMPLATE(TCellDataForm::templateName());
    cell->SetDataSetName(QStringLiteral("goods"));
    cell->SetCaption(QStringLiteral("商品录入"));
    // No answer is queued: a question asked on the way would appear in askedContexts, which must
    // stay empty.
    qiv::ui::ScriptedAnswers answers;
    // The lambda returns void because QVERIFY and QCOMPARE leave by a plain return; a failed check
    // ends the callback, not the test function.
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        TDBEdit *edit = editorOf(form, QStringLiteral("name"));
        QVERIFY(edit);
        // The same button starts and ends design mode, so the pointer is kept for the second click
        // further down.
        QToolButton *design = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(inspectorOf(form));
        // Select the edit on the stage: the inspector shows it.
        QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(3, 3));
        TInspectorFm *window = inspectorOf(form)->window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->ListBox1->rowModel()->object(), edit);
        // Its DataField row offers the dataset's fields; choose "qty".
        InspectorPropertyView *rows = window->ListBox1;
        const QModelIndex field = rows->rowModel()->indexOfProperty(QStringLiteral("DataField"));
        QVERIFY(field.isValid());
        // A row scrolled out of view has its rectangle outside the viewport, and the click on its
        // centre would miss.
        rows->scrollTo(field);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(field).center());
        // Looked up only after the click on the row, because the button belongs to the row being
        // edited.
        auto *dropDown = rows->findChild<QToolButton *>(QStringLiteral("inspectorDropDown"));
        QVERIFY(dropDown && dropDown->isVisible());
        QTest::mouseClick(dropDown, Qt::LeftButton);
        TListScreen *pick = rows->pickList();
        QVERIFY(pick->isVisible());
        const QList<QListWidgetItem *> qty = pick->ListBox1->findItems(QStringLiteral("qty"), Qt::MatchExactly);
        QCOMPARE(qty.size(), 1);
        QTest::mouseClick(pick->ListBox1->viewport(), Qt::LeftButton, {}, pick->ListBox1->visualItemRect(qty.first()).center());
        QCOMPARE(edit->DataField(), QStringLiteral("qty"));
        // Design mode has to end before the close, which the form refuses while it is being
        // designed.
        QTest::mouseClick(design, Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());

    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        // False says that the form was read from a stored layout instead of being laid out afresh.
        QVERIFY(!form->autoLayout());
        QVERIFY(!editorOf(form, QStringLiteral("name")));
        TDBEdit *edit = editorOf(form, QStringLiteral("qty"));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("10"));
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

// Selects two edits together, so the inspector shows its common page, and sets both at once: first
// the data source, which empties their fields, then one field for both.
void tst_InspectorOnEntryForm::gridButtonsChooseTheDataSourceAndThenItsField()
{
    auto *cell = new TTableCell(m_owner.get());
    cell->SetTEMPLATE(TCellDataForm::templateName());
    cell->SetDataSetName(QStringLiteral("goods"));
    cell->SetCaption(QStringLiteral("商品录入"));
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        TDBEdit *name = editorOf(form, QStringLiteral("name"));
        TDBEdit *qty = editorOf(form, QStringLiteral("qty"));
        QVERIFY(name && qty);
        QTest::mouseClick(form->captionButton(TNodeForm::DesignButton), Qt::LeftButton);
        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(3, 3));
        // Shift adds the second edit to the selection instead of replacing it.
        QTest::mouseClick(qty, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
        TInspectorFm *window = inspectorOf(form)->window();
        QVERIFY(window->PageControl1->isTabVisible(TInspectorFm::CommonPage));
        // Starts at row 1, skips empty cells and answers -1 when the property has no row; the row
        // > 0 check in pressDots turns that into a failure.
        const auto rowOf = [window](const QString &prop) {
            for (int row = 1; row < window->StringGrid1->rowCount(); ++row)
                if (window->StringGrid1->item(row, 0) && window->StringGrid1->item(row, 0)->text() == prop)
                    return row;
            return -1;
        };
        // The click on the value cell in column 2 has to come first: the button is checked to be
        // visible only after it.
        const auto pressDots = [window, rowOf](const QString &prop) {
            const int row = rowOf(prop);
            QVERIFY(row > 0);
            const QRect cellRect = window->StringGrid1->visualRect(window->StringGrid1->model()->index(row, 2));
            QTest::mouseClick(window->StringGrid1->viewport(), Qt::LeftButton, {}, cellRect.center());
            QVERIFY(window->SpeedButton1->isVisible());
            QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        };
        // "..." of DataSource opens "设定数据源" over the form's data sources; the one chosen is
        // given to both edits, whose fields are cleared.
        QStringList offered;
        // Queued before pressDots, because the dialog opens inside that click and the click
        // returns only once the dialog is closed.
        qiv::test::onModal<TSetDataSourceForm>([&](TSetDataSourceForm *dialog) {
            for (int i = 0; i < dialog->ListBox1->count(); ++i)
                offered << dialog->ListBox1->item(i)->text();
            // The names were collected in row order, so the index in the list is the row. A
            // missing name gives -1, which selects no row and is reported by the check after the
            // dialog.
            dialog->ListBox1->setCurrentRow(int(offered.indexOf(QStringLiteral("DataSource1"))));
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        });
        pressDots(QStringLiteral("DataSource"));
        QVERIFY(offered.contains(QStringLiteral("DataSource1")));
        QCOMPARE(name->DataField(), QString());
        QCOMPARE(qty->DataField(), QString());
        // Then "..." of DataField offers the fields of the data source the grid now shows.
        QStringList fields;
        qiv::test::onModal<TSetDataSourceForm>([&](TSetDataSourceForm *dialog) {
            for (int i = 0; i < dialog->ListBox1->count(); ++i)
                fields << dialog->ListBox1->item(i)->text();
            dialog->ListBox1->setCurrentRow(int(fields.indexOf(QStringLiteral("qty"))));
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        });
        pressDots(QStringLiteral("DataField"));
        // On failure the message lists the fields that were offered.
        QVERIFY2(fields.contains(QStringLiteral("qty")), qPrintable(fields.join(QLatin1Char(','))));
        QCOMPARE(name->DataField(), QStringLiteral("qty"));
        QCOMPARE(qty->DataField(), QStringLiteral("qty"));
        QTest::mouseClick(form->captionButton(TNodeForm::DesignButton), Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

// Supplies main with a QApplication. The moc file is included below because the Q_OBJECT class is
// declared in this source file, not in a header.
QTEST_MAIN(tst_InspectorOnEntryForm)
#include "tst_InspectorOnEntryForm.moc"

/*
 * Drives a lookup combo bound to the city field of people, with its list read from a query, a
 * table or a generated entry form. A test makes a lookup dataset, hands it to the combo setup,
 * clicks to drop the list down, then checks the grid rows, the field and the database. Callbacks
 * installed before each test answer the parameter dialog and record which datasets expressions
 * could read at that moment. The parameter value and the dialog's answer are shared members, so a
 * test changes them between clicks to steer the next read.
 */
#include "tests/core/EntryFormCell_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "controls/TDBManLookupCombo.h"
#include "core/LookupQueries.h"
#include "core/ExpressionHost.h"
#include "core/QueryDialogHost.h"
#include "core/TDBManQuery.h"
#include "core/TFieldProp.h"
#include "core/TQueryCell.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/db/TNewDBEdit.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using qiv::ui::ScriptedAnswers;

// The lookup combo of a dictionary lookup SQL, set up as a generated entry form sets it up, over
// people(city) and a lookup query on cities.
class tst_TDBManLookupCombo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fillsFromLookupQueryAndWritesKey();
    void everyDropDownAsksParamsAgain();
    void cancelledParamsKeepTheRowsShown();
    void writingLookupSqlIsRefusedOnDropDown();
    void otherDatasetsAreSimplyReread();
    void comboOutlivesQueryFreedWithItsCell();
    void entryFormMakesItTheSqlLookup();

private:
    // Drops the list down by clicking the combo, as a user of a drop-down list does.
    void clickCombo();
    // Call it once per test, after init(): it installs a layout on m_form and leaves the new
    // combo, owned by the form, in m_combo.
    void makeCombo(TDataSet *lookup);

    std::unique_ptr<qiv::test::EditFixture> m_db;
    QWidget *m_form = nullptr;
    TTable *m_people = nullptr;
    TDBManLookupCombo *m_combo = nullptr;
    // The value the parameter dialog gives ":skip", and what it saw.
    QString m_skip = QStringLiteral("BJ");
    // What the dialog callback returns; false plays a user who cancels.
    bool m_confirm = true;
    int m_asked = 0;
    // Datasets expressions can read right now, kept up to date by the two expression callbacks.
    QList<TDataSet *> m_shown;
    // One copy of m_shown per question, so entry i keeps what was readable when question i + 1
    // came up.
    QList<QList<TDataSet *>> m_shownWhenAsked;
};

void tst_TDBManLookupCombo::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createCities();
    // Qt Test runs the test functions on one object, so member initialisers apply once and values
    // changed by an earlier test are set back here.
    m_skip = QStringLiteral("BJ");
    m_confirm = true;
    m_asked = 0;
    m_shown.clear();
    m_shownWhenAsked.clear();
    qiv::core::QueryDialogHost dialogs;
    dialogs.editParams = [this](TQueryCell &cell) {
        ++m_asked;
        m_shownWhenAsked << m_shown;
        // Relies on the query having at least one parameter. The value is written before the
        // answer is returned, so a cancelled dialog has still touched the parameter.
        cell.QUERY()->Params()->Items(0)->SetValue(m_skip);
        return m_confirm;
    };
    qiv::core::setQueryDialogHost(std::move(dialogs));
    qiv::core::ExpressionHost expressions;
    expressions.addGlobalDataset = [this](TDataSet *d) { m_shown << d; };
    expressions.removeGlobalDataset = [this](TDataSet *d) { m_shown.removeAll(d); };
    qiv::core::setExpressionHost(std::move(expressions));
    m_form = new QWidget;
    m_people = m_db->openTable(QStringLiteral("people"), m_form);
}

void tst_TDBManLookupCombo::cleanup()
{
    // The form goes first because it owns the combo and the datasets opened on the fixture's
    // database. The host callbacks capture this object, so they are replaced at the end of each
    // test.
    delete m_form;
    qiv::core::setQueryDialogHost({});
    qiv::core::setExpressionHost({});
    m_db.reset();
}

void tst_TDBManLookupCombo::makeCombo(TDataSet *lookup)
{
    auto *layout = new QVBoxLayout(m_form);
    m_combo = new TDBManLookupCombo(m_form);
    m_combo->SetStyle(TCustomAdvButtonEdit::besDropDownList);
    m_combo->SetAlwaysRefresh(true);
    m_combo->SetOptions(TAdvDBLookupList::loColLines | TAdvDBLookupList::loRowLines | TAdvDBLookupList::loTitles);
    m_combo->SetLookupDataset(lookup);
    m_combo->SetLookupField(QStringLiteral("code"));
    // For a lookup that selects code and name this gives "code;name": the grid then has the key in
    // column 0 and the name in column 1.
    m_combo->SetLookupDisplay(LookupDisplayFields(lookup));
    m_combo->SetDataSource(qiv::test::EditFixture::sourceOf(m_people));
    m_combo->SetDataField(QStringLiteral("city"));
    layout->addWidget(m_combo);
    layout->addWidget(new QLineEdit(m_form));
    m_form->resize(260, 90);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void tst_TDBManLookupCombo::clickCombo()
{
    // The same click opens a closed list and closes an open one, so two calls in a row leave it
    // shut.
    QTest::mouseClick(m_combo, Qt::LeftButton, {}, QPoint(5, 5));
}

void tst_TDBManLookupCombo::fillsFromLookupQueryAndWritesKey()
{
    TDBManQuery *lookup = CreateLookupQuery(
        nullptr, QStringLiteral("edittest"),
        QStringLiteral("select code, name from cities where code <> :skip order by code"), m_form);
    makeCombo(lookup);
    QCOMPARE(m_combo->LookupDisplay(), QStringLiteral("code;name"));
    QCOMPARE(m_combo->text(), QStringLiteral("SH"));

    clickCombo();
    TPopupGrid *grid = m_combo->grid();
    QVERIFY(grid->isVisible());
    QCOMPARE(m_asked, 2); // once when made, once at the drop-down
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("上海"));
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("深圳"));
    // Keys go to the combo, which passes them on to its open list. The stored key SH is row 0, so
    // one Down reaches SZ in row 1 and Return writes that key to the field.
    QTest::keyClick(m_combo, Qt::Key_Down);
    QTest::keyClick(m_combo, Qt::Key_Return);
    QVERIFY(!grid->isVisible());
    QCOMPARE(m_people->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("SZ"));
    QCOMPARE(m_combo->text(), QStringLiteral("SZ"));
    m_people->Post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT city FROM people WHERE id = 1")).toString(), QStringLiteral("SZ"));
    // Choosing a row edits people; the lookup table keeps its three cities.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM cities")).toInt(), 3);
}

void tst_TDBManLookupCombo::everyDropDownAsksParamsAgain()
{
    TDBManQuery *lookup = CreateLookupQuery(
        nullptr, QStringLiteral("edittest"),
        QStringLiteral("select code, name from cities where code <> :skip order by code"), m_form);
    makeCombo(lookup);
    clickCombo();
    QCOMPARE(m_combo->grid()->rowCount(), 2);
    QCOMPARE(m_combo->grid()->item(0, 0)->text(), QStringLiteral("SH"));
    clickCombo(); // closes it again
    QVERIFY(!m_combo->grid()->isVisible());

    // The next read leaves out SH instead of BJ, so the rows turn from SH, SZ into BJ, SZ.
    // Questions so far: one at creation, one per opening and none for the closing click, which
    // makes three.
    m_skip = QStringLiteral("SH");
    clickCombo();
    QCOMPARE(m_asked, 3);
    QCOMPARE(m_combo->grid()->rowCount(), 2);
    QCOMPARE(m_combo->grid()->item(0, 0)->text(), QStringLiteral("BJ"));
    QCOMPARE(m_combo->grid()->item(1, 0)->text(), QStringLiteral("SZ"));
    // While the parameters are asked, expressions may read the edited record; not when the form
    // makes the query, and not afterwards.
    // Element by element: Qt 6.4 compares an empty list of pointers with a null memcmp argument.
    QCOMPARE(m_shownWhenAsked.size(), 3);
    // Question 0 came from CreateLookupQuery, before there was a combo; questions 1 and 2 are the
    // two drop-downs.
    QVERIFY(m_shownWhenAsked.at(0).isEmpty());
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(m_shownWhenAsked.at(i).size(), 1);
        QCOMPARE(m_shownWhenAsked.at(i).first(), m_people);
    }
    QVERIFY(m_shown.isEmpty());
}

void tst_TDBManLookupCombo::cancelledParamsKeepTheRowsShown()
{
    TDBManQuery *lookup = CreateLookupQuery(
        nullptr, QStringLiteral("edittest"),
        QStringLiteral("select code, name from cities where code <> :skip order by code"), m_form);
    makeCombo(lookup);
    // Set after the combo is made, so just the drop-down's question is cancelled. Had the new
    // value been used, row 0 would be BJ; SH there shows the earlier rows were kept.
    m_confirm = false;
    m_skip = QStringLiteral("SH");
    clickCombo();
    QCOMPARE(m_asked, 2);
    QVERIFY(m_combo->grid()->isVisible());
    QCOMPARE(m_combo->grid()->rowCount(), 2);
    QCOMPARE(m_combo->grid()->item(0, 0)->text(), QStringLiteral("SH"));
}

void tst_TDBManLookupCombo::writingLookupSqlIsRefusedOnDropDown()
{
    // A query that reads when the form is made and is given a writing text later, by a script say.
    auto *lookup = new TQuery(m_form);
    lookup->SetDatabaseName(QStringLiteral("edittest"));
    lookup->SetSQL({QStringLiteral("select code, name from cities")});
    lookup->Open();
    makeCombo(lookup);
    // The combo was set to refresh at each drop-down, so the changed text is met by the click
    // below, not here.
    lookup->SetSQL({QStringLiteral("delete from cities")});
    ScriptedAnswers answers;
    // Answers the message box that reports the refusal; it has to be scripted before the click
    // that raises it.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    clickCombo();
    QCOMPARE(answers.askedContexts(), QStringList{"exception"});
    QCOMPARE(m_asked, 0);
    QVERIFY(!lookup->Active());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM cities")).toInt(), 3);
    QVERIFY(m_combo->isEnabled());
}

void tst_TDBManLookupCombo::otherDatasetsAreSimplyReread()
{
    TTable *cities = m_db->openTable(QStringLiteral("cities"), m_form);
    makeCombo(cities);
    // Inserted behind the open table's back: four rows in the list, not three, prove that the
    // drop-down read again.
    m_db->exec(QStringLiteral("INSERT INTO cities VALUES ('GZ', '广州')"));
    clickCombo();
    QCOMPARE(m_asked, 0);
    QCOMPARE(m_combo->grid()->rowCount(), 4);
}

void tst_TDBManLookupCombo::comboOutlivesQueryFreedWithItsCell()
{
    TQueryCell cell;
    // The QPointer turns null when the query is deleted, which is how the test sees that
    // FreeFields() took the query with it although the form was given as its owner too.
    QPointer<TDBManQuery> lookup = CreateLookupQuery(
        &cell, QStringLiteral("edittest"), QStringLiteral("select code, name from cities where code <> :skip"), m_form);
    makeCombo(lookup);
    cell.FreeFields();
    QVERIFY(!lookup);
    QVERIFY(!m_combo->LookupDataset());
    QVERIFY(!m_combo->CanDropDown());
    clickCombo();
    // The one question dates from the query's creation; the click on a combo without a dataset
    // asks nothing.
    QCOMPARE(m_asked, 1);
    QVERIFY(!m_combo->grid()->lookupActive());
}

void tst_TDBManLookupCombo::entryFormMakesItTheSqlLookup()
{
    // The entry form makes its controls from class names, so both classes are registered before
    // CreateControlsAt() runs.
    qiv::vcl::ClassRegistry::global().RegisterClass<TNewDBEdit, QWidget>();
    qiv::vcl::ClassRegistry::global().RegisterClass<TDBManLookupCombo, QWidget>();
    qiv::test::EntryFormCell cell(*m_db, QStringLiteral("people"));
    cell.describeFields({QStringLiteral("TNewDBEdit"), QStringLiteral("TNewDBEdit"), QStringLiteral("TDBManLookupCombo")},
                        {});
    // Property 2 belongs to the third field, whose control is then found as "TDBManLookupCombo2".
    // Its items text is the lookup SQL, and it reads back null once the control has been made.
    cell.FIELDPROPS()->GetProp(2)->SetItems(QStringLiteral("select code, name from cities order by code"));
    m_form->resize(700, 300);
    cell.CreateControlsAt(m_form);

    auto *combo = m_form->findChild<TDBManLookupCombo *>(QStringLiteral("TDBManLookupCombo2"));
    QVERIFY(combo);
    QVERIFY(combo->LookupDataset() && combo->LookupDataset()->Active());
    QCOMPARE(combo->LookupDataset()->RecordCount(), 3);
    QCOMPARE(combo->LookupField(), QStringLiteral("code"));
    QCOMPARE(combo->LookupDisplay(), QStringLiteral("code;name"));
    QCOMPARE(combo->Style(), TCustomAdvButtonEdit::besDropDownList);
    QVERIFY(combo->AlwaysRefresh());
    QVERIFY(cell.FIELDPROPS()->GetProp(2)->Items().isNull());
}

QTEST_MAIN(tst_TDBManLookupCombo)
#include "tst_TDBManLookupCombo.moc"

/*
 * Exercises combo boxes that offer the distinct stored values of the database field they are bound
 * to, and the query function behind them. A fresh people table is set up for every test run; a box
 * is linked to it by data source and field name, then opened or clicked, and its lines are
 * compared with what was stored. Whether the lines are replaced depends on the kind of data set
 * behind the field: a box refills from a kind it accepts and otherwise keeps the lines it had.
 * Other cases cover quoting of names, writing back to the field, read-only links, streaming and
 * the painted underline.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/db/DistinctValues.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "controls/TWoxDBComboBox.h"
#include "core/GlobalState.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

using qiv::test::NavFixture;
using qiv::controls::DistinctSource;
using qiv::ui::ScriptedAnswers;

class tst_DistinctValueCombos : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again for every data row, so a test may
    // alter, rename or add to the people table without affecting the next one.
    void init();
    void cleanup();

    void listsEachStoredValueOnce();
    void newValueAppearsAtNextOpening();
    void otherDataSetsKeepTheirLines_data();
    void otherDataSetsKeepTheirLines();
    void failingQueryKeepsLinesAndSaysWhy();
    void adoTablesAreReadThroughAdo();
    void namesAreQuotedForTheDatabase_data();
    void namesAreQuotedForTheDatabase();
    void showsAndWritesFieldText();
    void choosingFillsAgainAndKeepsChoice();
    void readOnlyLinkRefusesTyping();
    void streamsPublishedProperties();
    void underLineShowsOverEditor_data();
    void underLineShowsOverEditor();

    void woxButtonOffersDistinctValues_data();
    void woxButtonOffersDistinctValues();

private:
    std::unique_ptr<NavFixture> m_db;
    // Passed as owner to the table opened in init, and released before the database that table
    // reads from.
    std::unique_ptr<QObject> m_owner;
    // Valid only between init and cleanup; cleanup does not null it, and the next init assigns it
    // anew.
    TTable *m_table = nullptr;
};

void tst_DistinctValueCombos::init()
{
    m_db = std::make_unique<NavFixture>();
    m_db->createPeople();
    m_owner = std::make_unique<QObject>();
    m_table = m_db->openTable(QStringLiteral("people"), m_owner.get());
}

void tst_DistinctValueCombos::cleanup()
{
    // The owner goes first, so that what it holds is gone while the database still exists.
    m_owner.reset();
    m_db.reset();
}

void tst_DistinctValueCombos::listsEachStoredValueOnce()
{
    TAdvDBComboBox box;
    box.SetDataSource(NavFixture::sourceFor(m_table));
    box.SetDataField(QStringLiteral("city"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Starts at -1 so that a drop-down event that never fires cannot be mistaken for one that saw
    // an empty list.
    int itemsAtDropDown = -1;
    box.OnDropDown = [&](QObject *) { itemsAtDropDown = box.Items().size(); };
    box.showPopup();
    QStringList items = box.Items();
    QCOMPARE(items.size(), 3);
    // The order of the values is not part of what is checked, so they are sorted first; the empty
    // string counts as a value and sorts before A and B.
    std::sort(items.begin(), items.end());
    QCOMPARE(items, QStringList({"", "A", "B"}));
    QCOMPARE(itemsAtDropDown, 3); // the list is filled before the drop-down event
    QCOMPARE(box.currentText(), QStringLiteral("B")); // the field's value stays shown
    box.hidePopup();
}

void tst_DistinctValueCombos::newValueAppearsAtNextOpening()
{
    TAdvDBComboBox box;
    box.SetDataSource(NavFixture::sourceFor(m_table));
    box.SetDataField(QStringLiteral("city"));
    // This first opening fills the list without C. The later check therefore proves that a second
    // opening reads the values again instead of reusing the filled list.
    box.DropDown();
    QVERIFY(!box.Items().contains(QStringLiteral("C")));
    m_table->Append();
    m_table->FieldByName(QStringLiteral("id"))->SetAsInteger(5);
    m_table->FieldByName(QStringLiteral("city"))->SetAsString(QStringLiteral("C"));
    m_table->Post();
    box.DropDown();
    QVERIFY(box.Items().contains(QStringLiteral("C")));
    // The three values present before (empty, A and B) plus the new C.
    QCOMPARE(box.Items().size(), 4);
}

void tst_DistinctValueCombos::otherDataSetsKeepTheirLines_data()
{
    QTest::addColumn<bool>("ado");
    QTest::newRow("query") << false;
    QTest::newRow("ado table") << true;
}

// For this box a query and an ADO table are both foreign kinds: opening it must leave lines set by
// hand alone, even though the bound field exists and the data set is open.
void tst_DistinctValueCombos::otherDataSetsKeepTheirLines()
{
    QFETCH(bool, ado);
    QObject owner;
    TDataSet *dataSet = nullptr;
    if (ado) {
        auto *table = new TADOTable(&owner);
        table->SetConnectionString(m_db->connectionString());
        table->SetTableName(QStringLiteral("people"));
        dataSet = table;
    } else {
        auto *query = new TQuery(&owner);
        query->SetDatabaseName(NavFixture::databaseName());
        query->SetSQL({QStringLiteral("select * from people")});
        dataSet = query;
    }
    auto *source = new TDataSource(&owner);
    source->SetDataSet(dataSet);
    dataSet->Open();
    TAdvDBComboBox box;
    // Neither line occurs in the city column, so a refill could not go unnoticed.
    box.SetItems({QStringLiteral("北京"), QStringLiteral("上海")});
    box.SetDataSource(source);
    box.SetDataField(QStringLiteral("city"));
    box.DropDown();
    QCOMPARE(box.Items(), QStringList({"北京", "上海"}));
}

void tst_DistinctValueCombos::failingQueryKeepsLinesAndSaysWhy()
{
    TAdvDBComboBox box;
    box.SetItems({QStringLiteral("旧")});
    box.SetDataSource(NavFixture::sourceFor(m_table));
    box.SetDataField(QStringLiteral("city"));
    // The table is renamed only after it was opened and bound: the box still has its field, but
    // reading the distinct values from people now fails.
    m_db->exec(QStringLiteral("ALTER TABLE people RENAME TO folks"));
    ScriptedAnswers answers;
    // The failure is reported through a message in the "exception" context; the scripted OK
    // answers it so that the test can go on.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    int dropDowns = 0;
    box.OnDropDown = [&](QObject *) { ++dropDowns; };
    box.DropDown();
    QCOMPARE(box.Items(), QStringList{"旧"});
    QCOMPARE(answers.askedContexts(), QStringList{"exception"});
    QVERIFY2(answers.asked().first().text.contains(QStringLiteral("people")), qPrintable(answers.asked().first().text));
    QCOMPARE(dropDowns, 1); // the list still drops down, with its former lines
}

// The source argument has to match the data set the field belongs to. A matching pair gives the
// values, while a mismatch in either direction gives no result at all, which callers can tell from
// an empty list.
void tst_DistinctValueCombos::adoTablesAreReadThroughAdo()
{
    QObject owner;
    auto *table = new TADOTable(&owner);
    table->SetConnectionString(m_db->connectionString());
    table->SetTableName(QStringLiteral("people"));
    table->Open();
    const auto values = qiv::controls::distinctFieldValues(table->FieldByName(QStringLiteral("city")),
                                                           DistinctSource::AdoTable, nullptr);
    QVERIFY(values);
    QCOMPARE(values->size(), 3);
    QVERIFY(!qiv::controls::distinctFieldValues(table->FieldByName(QStringLiteral("city")), DistinctSource::EngineTable,
                                                nullptr));
    QVERIFY(!qiv::controls::distinctFieldValues(m_table->FieldByName(QStringLiteral("city")), DistinctSource::AdoTable,
                                                nullptr));
}

void tst_DistinctValueCombos::namesAreQuotedForTheDatabase_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("ado");
    // Crosses both ways of reading with four kinds of awkward names, giving eight rows; the way is
    // part of the row name to keep the names distinct.
    for (const bool ado : {false, true}) {
        const char *road = ado ? "ado" : "engine";
        QTest::addRow("keywords, %s", road) << "order" << "group" << ado;
        QTest::addRow("blanks, %s", road) << "my table" << "home city" << ado;
        QTest::addRow("quotes, %s", road) << "say \"hi\"" << "it's" << ado;
        QTest::addRow("chinese, %s", road) << "客户 表" << "城市" << ado;
    }
}

void tst_DistinctValueCombos::namesAreQuotedForTheDatabase()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(bool, ado);
    // Quotes a name by doubling the quotes inside it and wrapping the whole: say "hi" becomes "say
    // ""hi""". The name is taken by value because replace changes it in place.
    const auto quoted = [](QString name) {
        return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    // Both names go into one arg call, which substitutes them in a single pass, so a percent sign
    // in the first name could not be taken for a placeholder.
    m_db->exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, %2 VARCHAR(20))").arg(quoted(table), quoted(field)));
    // Three rows with B stored twice, so a result of A and B shows both that the names were
    // understood and that duplicates were dropped.
    m_db->exec(QStringLiteral("INSERT INTO %1 (id, %2) VALUES (1, 'B'), (2, 'A'), (3, 'B')").arg(quoted(table), quoted(field)));
    QObject owner;
    TDataSet *dataSet = nullptr;
    if (ado) {
        auto *adoTable = new TADOTable(&owner);
        adoTable->SetConnectionString(m_db->connectionString());
        adoTable->SetTableName(table);
        adoTable->Open();
        dataSet = adoTable;
    } else {
        dataSet = m_db->openTable(table, &owner);
    }
    ScriptedAnswers answers; // a failure would ask a question nobody answers
    auto values = qiv::controls::distinctFieldValues(dataSet->FieldByName(field),
                                                     ado ? DistinctSource::AdoTable : DistinctSource::EngineTable, nullptr);
    QVERIFY(values);
    std::sort(values->begin(), values->end());
    QCOMPARE(*values, QStringList({"A", "B"}));
}

void tst_DistinctValueCombos::showsAndWritesFieldText()
{
    QWidget host;
    auto *box = new TAdvDBComboBox(&host);
    box->SetDataSource(NavFixture::sourceFor(m_table));
    box->SetDataField(QStringLiteral("name"));
    // A second widget that can take the focus, since leaving the box is what is expected to bring
    // its text into the field.
    auto *other = new QLineEdit(&host);
    other->move(0, 40);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(box->currentText(), QStringLiteral("甲"));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // With the old text selected, the typed keys replace it instead of being added to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Zed"));
    // Typing alone already puts the table into edit state, before the focus has moved.
    QCOMPARE(m_table->State(), dsEdit);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Zed"));
    m_table->Next();
    QCOMPARE(box->currentText(), QStringLiteral("乙"));
}

void tst_DistinctValueCombos::choosingFillsAgainAndKeepsChoice()
{
    TAdvDBComboBox box;
    box.SetDataSource(NavFixture::sourceFor(m_table));
    box.SetDataField(QStringLiteral("city"));
    // The list starts with A alone while the current record holds B, so index 0 is a real change
    // of value, and growth to three lines shows the refill.
    box.SetItems({QStringLiteral("A")});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand. The refill it causes replaces the lines, yet the chosen text has to
    // survive.
    emit box.activated(0);
    QCOMPARE(box.currentText(), QStringLiteral("A"));
    QCOMPARE(box.Items().size(), 3);
    QCOMPARE(m_table->State(), dsEdit);
    // Asks the linked controls to hand over their pending text; the field is read only after that.
    m_table->UpdateRecord();
    QCOMPARE(m_table->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("A"));
}

void tst_DistinctValueCombos::readOnlyLinkRefusesTyping()
{
    TAdvDBComboBox box;
    box.SetDataSource(NavFixture::sourceFor(m_table));
    box.SetDataField(QStringLiteral("name"));
    box.SetReadOnly(true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClicks(box.lineEdit(), QStringLiteral("x"));
    QCOMPARE(box.currentText(), QStringLiteral("甲"));
    // Refusing the key must also leave the table out of edit state, not merely keep the shown
    // text.
    QCOMPARE(m_table->State(), dsBrowse);
}

void tst_DistinctValueCombos::streamsPublishedProperties()
{
    TAdvDBComboBox box;
    box.SetDataField(QStringLiteral("city"));
    box.SetUnderLine(false);
    box.SetItems({QStringLiteral("A"), QStringLiteral("B")});
    const auto copy = qiv::test::streamCopy(&box);
    // The cast gives null if the stream produced an object of another class, which the next check
    // catches.
    auto *read = qobject_cast<TAdvDBComboBox *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->DataField(), QStringLiteral("city"));
    QVERIFY(!read->UnderLine());
    QCOMPARE(read->Items(), QStringList({"A", "B"}));
}

void tst_DistinctValueCombos::underLineShowsOverEditor_data()
{
    QTest::addColumn<bool>("underLine");
    QTest::newRow("underlined") << true;
    QTest::newRow("flat") << false;
}

// The editor of the box covers its lower edge, where the line runs: drawn by the box alone, the
// line was painted over.
void tst_DistinctValueCombos::underLineShowsOverEditor()
{
    QFETCH(bool, underLine);
    QWidget form;
    auto *box = new TAdvDBComboBox(&form);
    box->SetDataSource(NavFixture::sourceFor(m_table));
    box->SetDataField(QStringLiteral("city"));
    box->SetUnderLine(underLine);
    box->setGeometry(10, 10, 140, 22);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // With a height of 22 the point lies at y 19, three pixels above the lower end. The check that
    // follows makes sure the editor covers it, as the test would otherwise miss the overlap it is
    // about.
    const QPoint onLine(40, box->height() - 3); // under the editor's text, left of the button
    QVERIFY(box->lineEdit()->geometry().contains(onLine));
    const QImage picture = box->grab().toImage();
    const QColor lineColour = box->palette().color(QPalette::WindowText);
    // One comparison serves both rows: the pixel must have the line's colour when underlined and
    // must differ from it when flat.
    QCOMPARE(picture.pixelColor(onLine) == lineColour, underLine);
}

// The list fills only when the UseADO setting agrees with the kind of table: engine with false,
// ADO with true. The crossed pairs and the query leave the lines as they were.
void tst_DistinctValueCombos::woxButtonOffersDistinctValues_data()
{
    QTest::addColumn<bool>("useAdo");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fills");
    QTest::newRow("engine table, engine road") << false << "table" << true;
    QTest::newRow("ado table, ado road") << true << "ado" << true;
    QTest::newRow("engine table, ado road") << true << "table" << false;
    QTest::newRow("ado table, engine road") << false << "ado" << false;
    QTest::newRow("query") << false << "query" << false;
}

void tst_DistinctValueCombos::woxButtonOffersDistinctValues()
{
    QFETCH(bool, useAdo);
    QFETCH(QString, kind);
    QFETCH(bool, fills);
    // The setting is shared by the whole process, so its value is kept here and put back ahead of
    // the final comparisons, which leave the function at once when they fail.
    const bool savedUseAdo = appDatabases().UseADO;
    appDatabases().UseADO = useAdo;
    QObject owner;
    TDataSource *source = NavFixture::sourceFor(m_table);
    if (kind != QLatin1String("table")) {
        TDataSet *dataSet = nullptr;
        if (kind == QLatin1String("ado")) {
            auto *table = new TADOTable(&owner);
            table->SetConnectionString(m_db->connectionString());
            table->SetTableName(QStringLiteral("people"));
            dataSet = table;
        } else {
            auto *query = new TQuery(&owner);
            query->SetDatabaseName(NavFixture::databaseName());
            query->SetSQL({QStringLiteral("select * from people")});
            dataSet = query;
        }
        source = new TDataSource(&owner);
        source->SetDataSet(dataSet);
        dataSet->Open();
    }
    TWoxDBComboBox box;
    // One old line makes the two outcomes differ in size: 1 if it was kept, 3 if the city values
    // replaced it.
    box.SetItems({QStringLiteral("旧")});
    box.SetDataSource(source);
    box.SetDataField(QStringLiteral("city"));
    int editorClicks = 0;
    box.OnEditorClick = [&](QObject *) {
        ++editorClicks;
        QCOMPARE(box.Items().size(), fills ? 3 : 1); // filled before the click is reported
    };
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.EditorClick();
    appDatabases().UseADO = savedUseAdo;
    // The click is reported exactly once whether or not the list was filled.
    QCOMPARE(editorClicks, 1);
    QCOMPARE(box.Items().size(), fills ? 3 : 1);
}

// Supplies main for the test program. The class with Q_OBJECT is defined in a source file, so its
// generated moc code has to be included below the class.
QTEST_MAIN(tst_DistinctValueCombos)
#include "tst_DistinctValueCombos.moc"

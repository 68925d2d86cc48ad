/*
 * Checks the queries made for lookups over an SQLite table of three cities: how they are opened,
 * named, listed, refreshed and freed, and that SQL which writes is refused. Helpers for display
 * fields, parameter values and table existence are tested too. init() makes the database, a host
 * that records requests for the parameter dialog, and a plain QObject that serves as the form
 * owning the queries. cleanup() destroys the form first and then requires the global list of
 * lookup queries to be empty, so a query left behind fails the test.
 */
#include "tests/core/QueryCellFixtures_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/GlobalState.h"
#include "core/LookupQueries.h"
#include "core/TDBManQuery.h"
#include "core/TQueryCell.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TParameters.h"
#include "platform/data/TParams.h"
#include "platform/data/TTable.h"
#include "platform/vcl/Component.h"

#include <QtTest/QTest>

#include <memory>

using qiv::test::RecordingQueryHost;
using qiv::test::SqliteDatabases;

namespace {

// Every record of an open dataset, its fields joined by "|", records by ",".
QString rowsOf(TDataSet *dataSet)
{
    QStringList rows;
    // Rewinds first, so the result does not depend on where the cursor stood; afterwards the
    // cursor is at the end. An empty dataset gives an empty string.
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        QStringList values;
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            values << dataSet->Fields()->Fields(i)->AsString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(','));
}

} // namespace

class tst_LookupQueries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void queryWithoutParamsOpensWithoutDialog();
    void keyValueQueryQuotesNames_data();
    void keyValueQueryQuotesNames();
    void paramsAreAskedWithEditedRecordShown_data();
    void paramsAreAskedWithEditedRecordShown();
    void cancelledDialogLeavesQueryAsItWas();
    void writingSqlIsRefusedAndWritesNothing_data();
    void writingSqlIsRefusedAndWritesNothing();
    void lookupQueryNeverWritesBack();
    void namesStayUniquePerOwner();
    void freeFieldsFreesOnlyItsCellsQueries();
    void displayFieldsNeedTwoFields_data();
    void displayFieldsNeedTwoFields();
    void paramValueFromText_data();
    void paramValueFromText();
    void tableExistsInNamedDatabase();

private:
    std::unique_ptr<SqliteDatabases> m_databases;
    std::unique_ptr<RecordingQueryHost> m_host;
    TDatabase *m_db = nullptr;
    // Parent of the created queries, so resetting it deletes them.
    std::unique_ptr<QObject> m_form;
};

void tst_LookupQueries::init()
{
    // Global state that paramsAreAskedWithEditedRecordShown() changes, so it is set again before
    // each test.
    appDatabases().UseADO = false;
    m_databases = std::make_unique<SqliteDatabases>();
    m_db = m_databases->add(QStringLiteral("ldb"), QStringLiteral("l.db"),
                            {QStringLiteral("create table cities (code varchar(4) primary key, name varchar(20))"),
                             QStringLiteral("insert into cities values ('BJ', '北京'), ('SH', '上海'), ('SZ', '深圳')")});
    m_host = std::make_unique<RecordingQueryHost>();
    m_form = std::make_unique<QObject>();
}

void tst_LookupQueries::cleanup()
{
    // The form goes before the host and the databases, because its queries still work with them.
    // Deleting the queries must also take them off the global list, which the next line checks.
    m_form.reset();
    QVERIFY(qiv::core::lookupQueries().isEmpty());
    m_host.reset();
    m_databases.reset();
}

void tst_LookupQueries::queryWithoutParamsOpensWithoutDialog()
{
    TQueryCell cell;
    TDBManQuery *query = CreateLookupQuery(&cell, QStringLiteral("ldb"),
                                           QStringLiteral("select code, name from cities\norder by code"), m_form.get());
    // SQL without parameters opens at once, so the host must not have been asked for anything.
    QVERIFY(m_host->calls.isEmpty());
    QVERIFY(query->Active());
    QCOMPARE(rowsOf(query), QStringLiteral("BJ|北京,SH|上海,SZ|深圳"));
    // The first query gets number 1, both in its name and as its tag.
    QCOMPARE(query->objectName(), QStringLiteral("ADataSet1"));
    QCOMPARE(qiv::vcl::componentTag(query), 1);
    QCOMPARE(query->parent(), m_form.get());
    QCOMPARE(query->OwnerCell(), &cell);
    QCOMPARE(qiv::core::lookupQueries().size(), 1);
}

void tst_LookupQueries::keyValueQueryQuotesNames_data()
{
    // Names that would break the SQL if they were inserted unquoted: keywords, blanks, quote
    // characters and Chinese text. The blanks around " the name " have to be trimmed, while the
    // one inside must stay.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("search");
    QTest::newRow("keywords") << "order" << "select" << "from";
    QTest::newRow("blanks") << "my table" << "the key" << " the name ";
    QTest::newRow("quotes") << "a\"b" << "k\"ey" << "na'me";
    QTest::newRow("chinese") << "城市" << "代码" << "名称";
}

void tst_LookupQueries::keyValueQueryQuotesNames()
{
    QFETCH(QString, table);
    QFETCH(QString, result);
    QFETCH(QString, search);
    const auto connection = m_db->sqlConnection();
    // The table is created with trimmed names, so the lookup finds its columns only if
    // CreateKeyValueLookupQuery() trims its arguments as well.
    const QString t = connection->quote(table), r = connection->quote(result.trimmed()),
                  s = connection->quote(search.trimmed());
    connection->execCommand(QStringLiteral("create table %1 (%2 varchar(4), %3 varchar(20))").arg(t, r, s));
    // SH is entered twice, so the three records must come back as two through the distinct.
    connection->execCommand(QStringLiteral("insert into %1 values ('SH', '上海'), ('SH', '上海'), ('BJ', '北京')").arg(t));

    // The table name is passed with a blank on either side. Note the order: search comes before
    // result in the call, but the result column comes first in the select.
    TDBManQuery *query = CreateKeyValueLookupQuery(nullptr, QStringLiteral("ldb"), QStringLiteral(" %1 ").arg(table),
                                                   m_form.get(), search, result);
    QCOMPARE(query->Text(), QStringLiteral("select distinct %1, %2 from %3").arg(r, s, t));
    QVERIFY(query->Active());
    // A distinct without order by promises no order, so the rows are sorted before they are
    // compared.
    QStringList rows = rowsOf(query).split(QLatin1Char(','));
    rows.sort();
    QCOMPARE(rows, QStringList({"BJ|北京", "SH|上海"}));
}

void tst_LookupQueries::paramsAreAskedWithEditedRecordShown_data()
{
    QTest::addColumn<bool>("useAdo");
    QTest::newRow("engine road") << false;
    QTest::newRow("ADO road") << true;
}

void tst_LookupQueries::paramsAreAskedWithEditedRecordShown()
{
    QFETCH(bool, useAdo);
    appDatabases().UseADO = useAdo;
    TTable edited;
    edited.SetDatabaseName(QStringLiteral("ldb"));
    edited.SetTableName(QStringLiteral("cities"));
    edited.Open();
    // Mirrors the datasets now offered to expressions: one hook adds, the other removes. It has to
    // be empty again once a refresh is done.
    QList<TDataSet *> shown;
    QList<QList<TDataSet *>> shownWhenAsked;
    qiv::core::expressionHost().addGlobalDataset = [&](TDataSet *d) { shown << d; };
    qiv::core::expressionHost().removeGlobalDataset = [&](TDataSet *d) { shown.removeAll(d); };
    qiv::core::queryDialogHost().editParams = [&](TQueryCell &temp) {
        // Keeps a copy, because shown is emptied again before the test can look at it.
        shownWhenAsked << shown;
        // What the dialog would fill in from an expression over the edited record.
        const QString code = edited.FieldByName(QStringLiteral("code"))->AsString();
        // The temporary cell carries its parameters in a different collection on each road:
        // Parameters() for the ADO query, Params() for the other. Item 0 is :code in both.
        if (auto *ado = qobject_cast<TADOQuery *>(temp.DATASET()))
            ado->Parameters()->Items(0)->SetValue(code);
        else
            temp.QUERY()->Params()->Items(0)->SetValue(code);
        // Answers as a confirmed dialog, so the query is opened with the value just set.
        return true;
    };
    TDBManQuery *query = CreateLookupQuery(nullptr, QStringLiteral("ldb"),
                                           QStringLiteral("select name from cities where code = :code"), m_form.get());
    // Nothing to show while the form is made.
    QCOMPARE(shownWhenAsked, QList<QList<TDataSet *>>{{}});
    QVERIFY(query->Active());

    // Moves to another record between the two requests. The refresh must ask again and take the
    // code of this record, which is why the result is 深圳.
    edited.Last();
    RefreshLookupQuery(&edited, query);
    // Two requests by now: the first while the query was made, with nothing shown, the second
    // during the refresh with the edited dataset shown.
    QCOMPARE(shownWhenAsked, QList<QList<TDataSet *>>({{}, {&edited}}));
    QVERIFY(shown.isEmpty());
    QVERIFY(query->Active());
    QCOMPARE(rowsOf(query), QStringLiteral("深圳"));
}

void tst_LookupQueries::cancelledDialogLeavesQueryAsItWas()
{
    // The host now answers as if the dialog had been cancelled, for the creation as well as for
    // the refresh below.
    m_host->paramsConfirmed = false;
    const QString sql = QStringLiteral("select name from cities where code = :code");
    TDBManQuery *query = CreateLookupQuery(nullptr, QStringLiteral("ldb"), sql, m_form.get());
    QCOMPARE(m_host->calls, QStringList{"params"});
    // Cancelling leaves the new query closed but does not discard it: it is returned and stays in
    // the list.
    QVERIFY(!query->Active());
    QCOMPARE(qiv::core::lookupQueries().size(), 1);

    // Filled in and opened by hand, so that the cancelled refresh has an open query with a known
    // row to leave alone.
    query->Params()->Items(0)->SetValue(QStringLiteral("BJ"));
    query->Open();
    RefreshLookupQuery(nullptr, query);
    QVERIFY(query->Active());
    QCOMPARE(rowsOf(query), QStringLiteral("北京"));
}

void tst_LookupQueries::writingSqlIsRefusedAndWritesNothing_data()
{
    // Looking at the first word is not enough: two of these texts start with select or with and
    // still delete, and the last one fills a new table from a select.
    QTest::addColumn<QString>("sql");
    QTest::newRow("delete") << "delete from cities";
    QTest::newRow("update with parameter") << "update cities set name = :n";
    QTest::newRow("select then delete") << "select * from cities; delete from cities";
    QTest::newRow("delete inside with") << "with x as (select 1) delete from cities";
    QTest::newRow("create table as") << "create table copy as select * from cities";
}

void tst_LookupQueries::writingSqlIsRefusedAndWritesNothing()
{
    QFETCH(QString, sql);
    // A refused creation must leave nothing behind, neither an entry in the list nor a child of
    // the form.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, CreateLookupQuery(nullptr, QStringLiteral("ldb"), sql, m_form.get()));
    QVERIFY(m_host->calls.isEmpty()); // refused before any parameter is asked
    QVERIFY(qiv::core::lookupQueries().isEmpty());
    QVERIFY(m_form->children().isEmpty());

    // Nor does a lookup query given the text later run it.
    TDBManQuery query;
    // This query is not made by CreateLookupQuery(), so the refusal has to come from opening and
    // refreshing themselves.
    query.SetDatabaseName(QStringLiteral("ldb"));
    query.SetSQL({sql});
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.Open());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, RefreshLookupQuery(nullptr, &query));
    QVERIFY(!query.Active());

    const auto connection = m_db->sqlConnection();
    QCOMPARE(connection->scalar(QStringLiteral("select count(*) from cities")).toInt(), 3);
    // The count alone would miss an update, which keeps three records but changes their names.
    QCOMPARE(connection->scalar(QStringLiteral("select group_concat(name) from cities")).toString(),
             QStringLiteral("北京,上海,深圳"));
    QVERIFY(!qiv::data::tableExists(*connection, QStringLiteral("copy")));
}

void tst_LookupQueries::lookupQueryNeverWritesBack()
{
    TDBManQuery *query = CreateLookupQuery(nullptr, QStringLiteral("ldb"), QStringLiteral("select * from cities"),
                                           m_form.get());
    // Closed first so that the request for a live result is in place when the query opens. Even
    // then it must stay read-only.
    query->Close();
    query->SetRequestLive(true);
    query->Open();
    QVERIFY(!query->CanModify());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query->Edit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query->Delete());
    QCOMPARE(m_db->sqlConnection()->scalar(QStringLiteral("select count(*) from cities")).toInt(), 3);
}

void tst_LookupQueries::namesStayUniquePerOwner()
{
    TQueryCell first, second;
    const QString sql = QStringLiteral("select code from cities");
    TDBManQuery *a = CreateLookupQuery(&first, QStringLiteral("ldb"), sql, m_form.get());
    TDBManQuery *b = CreateLookupQuery(&second, QStringLiteral("ldb"), sql, m_form.get());
    QCOMPARE(a->objectName(), QStringLiteral("ADataSet1"));
    QCOMPARE(b->objectName(), QStringLiteral("ADataSet2"));
    first.FreeFields();
    // One query is left, so counting the list would give number 2, which b still bears. The next
    // creation has to go on to 3.
    QCOMPARE(qiv::core::lookupQueries().size(), 1);
    // The shrunk list alone would name it "ADataSet2" a second time.
    TDBManQuery *c = CreateLookupQuery(&first, QStringLiteral("ldb"), sql, m_form.get());
    QCOMPARE(c->objectName(), QStringLiteral("ADataSet3"));
    // Another form may use the name the list's size gives.
    QObject otherForm;
    // The list holds b and c, so its size gives number 3. That name is taken only under m_form,
    // and names need to be unique per owner, so the other form may use it.
    QCOMPARE(CreateLookupQuery(&first, QStringLiteral("ldb"), sql, &otherForm)->objectName(),
             QStringLiteral("ADataSet3"));
}

void tst_LookupQueries::freeFieldsFreesOnlyItsCellsQueries()
{
    TQueryCell first, second;
    const QString sql = QStringLiteral("select code from cities");
    // A QPointer turns null when its object is deleted, so the checks below can tell freed queries
    // from living ones without touching them.
    QPointer<TDBManQuery> a1 = CreateLookupQuery(&first, QStringLiteral("ldb"), sql, m_form.get());
    QPointer<TDBManQuery> b = CreateLookupQuery(&second, QStringLiteral("ldb"), sql, m_form.get());
    QPointer<TDBManQuery> a2 = CreateLookupQuery(&first, QStringLiteral("ldb"), sql, m_form.get());
    first.FreeFields();
    QVERIFY(!a1 && !a2);
    QVERIFY(b);
    QCOMPARE(qiv::core::lookupQueries(), QList<QPointer<TDBManQuery>>{b});
    // A query freed with its form leaves the list too.
    m_form.reset();
    QVERIFY(qiv::core::lookupQueries().isEmpty());
}

void tst_LookupQueries::displayFieldsNeedTwoFields_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("display");
    // Fewer than two fields give an empty text; from two on the names are joined by semicolons. An
    // alias counts as the field name, as the last row shows.
    QTest::newRow("one field") << "select code from cities" << "";
    QTest::newRow("two fields") << "select code, name from cities" << "code;name";
    QTest::newRow("three fields") << "select name, code, name as 名称 from cities" << "name;code;名称";
}

void tst_LookupQueries::displayFieldsNeedTwoFields()
{
    QFETCH(QString, sql);
    QFETCH(QString, display);
    TDBManQuery *query = CreateLookupQuery(nullptr, QStringLiteral("ldb"), sql, m_form.get());
    QCOMPARE(LookupDisplayFields(query), display);
    // A null query is allowed and gives an empty text as well.
    QCOMPARE(LookupDisplayFields(nullptr), QString());
}

void tst_LookupQueries::paramValueFromText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("integer") << int(ftInteger) << "12" << QVariant(QStringLiteral("12"));
    // Empty text means null for numbers and dates, but stays an empty string for a string
    // parameter.
    QTest::newRow("empty integer is null") << int(ftInteger) << "" << QVariant();
    QTest::newRow("empty date is null") << int(ftDateTime) << "" << QVariant();
    // QString("") is empty but not null, unlike QString(), and the test compares exactly that
    // difference.
    QTest::newRow("empty string stays empty") << int(ftString) << "" << QVariant(QString(""));
    QTest::newRow("chinese string") << int(ftString) << "上海" << QVariant(QStringLiteral("上海"));
}

void tst_LookupQueries::paramValueFromText()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    // Generic so that the same check serves both parameter classes, one for each road.
    const auto check = [&](auto *param) {
        // An earlier value has to be replaced, also where the new value is null.
        param->SetValue(QStringLiteral("old"));
        SetParamValue(param, TFieldType(type), text);
        QCOMPARE(param->DataType(), TFieldType(type));
        QCOMPARE(param->Value().isNull(), value.isNull());
        if (!value.isNull())
            QCOMPARE(param->Value().toString(), value.toString());
    };
    TParams params;
    // Created without a type, so the type found later must have been set by SetParamValue().
    check(params.CreateParam(ftUnknown, QStringLiteral("p"), ptInput));
    TParameters parameters;
    check(parameters.AddParameter());
}

void tst_LookupQueries::tableExistsInNamedDatabase()
{
    QVERIFY(!m_db->Connected());
    // Asked with the name in upper case and the database closed: the lookup ignores case, opens
    // the database for the question and closes it again.
    QVERIFY(BdeTableExists(QStringLiteral("LDB"), QStringLiteral("cities")));
    QVERIFY(!m_db->Connected());
    QVERIFY(!BdeTableExists(QStringLiteral("ldb"), QStringLiteral("towns")));
    m_db->Open();
    QVERIFY(BdeTableExists(QStringLiteral("ldb"), QStringLiteral("cities")));
    // A database that was open before the call stays open.
    QVERIFY(m_db->Connected());
    // False means only that the table is missing. An unknown database, or one that cannot be
    // opened, raises an exception instead.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, BdeTableExists(QStringLiteral("nodb"), QStringLiteral("cities")));
    m_databases->addUnopenable(QStringLiteral("gone"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, BdeTableExists(QStringLiteral("gone"), QStringLiteral("cities")));
}

QTEST_MAIN(tst_LookupQueries)
#include "tst_LookupQueries.moc"

// Recordsets other programs saved in the XML form: reading them, and opening them in an ADO
// dataset; and the remote data service connection, which keeps its settings but never connects.
#include "tests/text/HostileXml_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SavedRecordset.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TField.h"
#include "platform/data/TRDSConnection.h"
#include "platform/data/Values.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using namespace qiv::data;

namespace {

// Puts the column definitions and the rows into the frame of a saved recordset. Both go in as they
// are, neither escaped nor checked, so a test can pass broken markup through it.
QByteArray saved(const QByteArray &schema, const QByteArray &data)
{
    return QByteArrayLiteral("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
                             " xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
                             " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
                             "<s:Schema id='RowsetSchema'>\n"
                             "<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n")
           + schema
           + QByteArrayLiteral("<s:extends type='rs:rowbase'/>\n</s:ElementType>\n</s:Schema>\n<rs:data>\n") + data
           + QByteArrayLiteral("</rs:data>\n</xml>\n");
}

// Columns numbered out of their order in the file, one shown under another name, every kind of
// value, and a row with nulls.
const QByteArray kSchema = QByteArrayLiteral(
    "<s:AttributeType name='Name' rs:number='2' rs:nullable='true'>"
    "<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='20'/></s:AttributeType>\n"
    "<s:AttributeType name='ID' rs:number='1'>"
    "<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true' rs:maybenull='false'/>"
    "</s:AttributeType>\n"
    "<s:AttributeType name='c2' rs:name='Hire Date' rs:number='3'><s:datatype dt:type='dateTime'/></s:AttributeType>\n"
    "<s:AttributeType name='Active' rs:number='4'><s:datatype dt:type='boolean'/></s:AttributeType>\n"
    "<s:AttributeType name='Pay' rs:number='5'><s:datatype dt:type='number' rs:dbtype='currency'/></s:AttributeType>\n"
    "<s:AttributeType name='Photo' rs:number='6'><s:datatype dt:type='bin.hex' rs:long='true'/></s:AttributeType>\n"
    "<s:AttributeType name='Notes' rs:number='7'><s:datatype dt:type='string' rs:long='true'/></s:AttributeType>\n");
// The line break in Notes is written as &#x0A; because an XML parser turns a plain one inside an
// attribute into a space. The second row gives its nulls by leaving the attributes out.
const QByteArray kRows = QByteArrayLiteral(
    "<z:row ID='1' Name='张三' c2='2024-03-01T08:30:00' Active='True' Pay='1234.5' Photo='CAFE' Notes='第一行&#x0A;第二行'/>\n"
    "<z:row ID='2'/>\n");

// The sample recordset in a file of the folder; empty when it cannot be written.
QString writtenSample(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("员工.xml"));
    QFile file(path);
    // The local QFile closes when the function returns, so the bytes are in the file before a
    // caller loads the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(saved(kSchema, kRows)) < 0)
        return {};
    return path;
}

// Gives the message parseSavedRecordset fails with, or an empty string when it succeeds. An
// exception of another type is passed on to the caller.
QString failureOf(const QByteArray &bytes)
{
    try {
        parseSavedRecordset(bytes);
    } catch (const EDatabaseError &e) {
        return e.Message;
    }
    return {};
}

} // namespace

// The tests share no state: each parses its own bytes or works in a folder and with datasets of
// its own, so any of them can run alone.
class tst_SavedRecordset : public QObject
{
    Q_OBJECT

private slots:
    void readsColumnsInTheirOrder();
    void readsValuesAndNulls();
    void pendingBatchRowsCountAsTheyNowAre();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void datasetOpensTheFileInMemory();
    void unreadableFileLeavesDatasetClosed();
    void cloneOfLoadedDatasetHasItsRecords();
    void rdsConnectionKeepsSettingsButNeverConnects();
};

void tst_SavedRecordset::readsColumnsInTheirOrder()
{
    const SavedRecordset r = parseSavedRecordset(saved(kSchema, kRows));
    QStringList names;
    for (const StoreColumn &c : r.columns)
        names << c.name;
    // ID comes first by its rs:number although the file defines Name before it, and c2 appears
    // under its rs:name, Hire Date.
    QCOMPARE(names, QStringList({"ID", "Name", "Hire Date", "Active", "Pay", "Photo", "Notes"}));
    // The base type alone does not decide: Name and Notes are both strings, but rs:long makes
    // Notes a memo, and Pay is a number that its rs:dbtype turns into currency.
    const QList<TFieldType> types = {ftInteger, ftString, ftDateTime, ftBoolean, ftCurrency, ftBlob, ftMemo};
    for (int i = 0; i < types.size(); ++i)
        QCOMPARE(r.columns[i].type, types[i]);
    QCOMPARE(r.columns[1].size, 20);
    QVERIFY(r.columns[0].required);
    QVERIFY(!r.columns[1].required);
}

void tst_SavedRecordset::readsValuesAndNulls()
{
    const SavedRecordset r = parseSavedRecordset(saved(kSchema, kRows));
    QCOMPARE(r.records.size(), 2);
    const Record &first = r.records[0];
    // Values are found by the position of the column in r.columns, not by the order of the
    // attributes or definitions in the file.
    QCOMPARE(first[0].toInt(), 1);
    QCOMPARE(first[1].toString(), QStringLiteral("张三"));
    QCOMPARE(first[2].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
    QCOMPARE(first[3].toBool(), true);
    QCOMPARE(first[4].toDouble(), 1234.5);
    // Two hex digits make a byte, so the four characters CAFE become two bytes.
    QCOMPARE(first[5].toByteArray(), QByteArray("\xCA\xFE"));
    QCOMPARE(first[6].toString(), QStringLiteral("第一行\n第二行"));
    const Record &second = r.records[1];
    QCOMPARE(second[0].toInt(), 2);
    // Starts at 1 because ID, at 0, is the one value the second row has.
    for (int i = 1; i < second.size(); ++i)
        QVERIFY2(isNull(second[i]), qPrintable(QString::number(i)));
}

void tst_SavedRecordset::pendingBatchRowsCountAsTheyNowAre()
{
    // Five row elements come to three records: an update counts once, with its new name and not
    // the one under rs:original, an insert counts like a plain row, and a deleted row is left out.
    const QByteArray data = QByteArrayLiteral("<z:row ID='1' Name='kept'/>\n"
                                              "<rs:update><rs:original><z:row ID='2' Name='old'/></rs:original>"
                                              "<z:row Name='new'/></rs:update>\n"
                                              "<rs:insert><z:row ID='3' Name='inserted'/></rs:insert>\n"
                                              "<rs:delete><z:row ID='4' Name='deleted'/></rs:delete>\n");
    const SavedRecordset r = parseSavedRecordset(saved(kSchema, data));
    QStringList names;
    for (const Record &rec : r.records)
        names << rec[1].toString();
    QCOMPARE(names, QStringList({"kept", "new", "inserted"}));
}

void tst_SavedRecordset::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The literal is split before ADTG because a hex escape takes in every hex digit after it:
    // unsplit, A and D would become part of \x00.
    QTest::newRow("binary form") << QByteArrayLiteral("\x01\x00\x02\x00" "ADTG") << QStringLiteral("二进制格式");
    // The tag is never closed, so the </rs:data> that saved() adds lands inside it.
    QTest::newRow("broken markup") << saved(kSchema, "<z:row ID='1'") << QStringLiteral("格式错误");
    QTest::newRow("no columns") << saved({}, {}) << QStringLiteral("没有字段定义");
    QTest::newRow("unknown column") << saved(kSchema, "<z:row ID='1' Other='x'/>") << QStringLiteral("“Other”没有定义");
    QTest::newRow("bad integer") << saved(kSchema, "<z:row ID='x1'/>") << QStringLiteral("不是整数");
    // Three hex digits do not make whole bytes.
    QTest::newRow("bad hex") << saved(kSchema, "<z:row ID='1' Photo='CAF'/>") << QStringLiteral("不是二进制数据");
    QTest::newRow("bad date")
        << saved(kSchema, "<z:row ID='1' c2='2024-13-45T00:00:00'/>") << QStringLiteral("不是日期时间");
    // The second ID follows the complete schema and has no rs:number, so it clashes by its name.
    QTest::newRow("column twice")
        << saved(kSchema + "<s:AttributeType name='ID'><s:datatype dt:type='int'/></s:AttributeType>", {})
        << QStringLiteral("定义了两次");
    // The value of Notes is the only @ in the document, so the split gives exactly two parts, the
    // text before it and the text after it.
    const QList<QByteArray> around = saved(kSchema, "<z:row ID='1' Notes='@'/>").split('@');
    QTest::newRow("document type with an entity") << qiv::test::expandingEntityXml(around[0], around[1]) << QStringLiteral("DOCTYPE");
}

void tst_SavedRecordset::refusesWhatItCannotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString failure = failureOf(bytes);
    // The message only has to contain the expected words. If the bytes were read after all, the
    // failure is empty and the check fails as well.
    QVERIFY2(failure.contains(message), qPrintable(failure));
}

void tst_SavedRecordset::datasetOpensTheFileInMemory()
{
    QTemporaryDir dir;
    const QString path = writtenSample(dir);
    QVERIFY(!path.isEmpty());

    // No connection is set on the query: everything up to Close() works on the records loaded from
    // the file.
    TADOQuery query;
    query.LoadFromFile(path);
    QVERIFY(query.Active());
    QCOMPARE(query.RecordCount(), 2);
    QCOMPARE(query.FieldByName(QStringLiteral("Hire Date"))->AsDateTime(), QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
    QCOMPARE(query.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("张三"));

    // The records can be worked on like any others, without a connection.
    query.Last();
    // The last record is the one with ID 2, whose Name was null until this edit; Locate finds it
    // below by the new name.
    query.Edit();
    query.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("李四"));
    query.Post();
    query.Append();
    query.FieldByName(QStringLiteral("ID"))->SetAsInteger(3);
    query.Post();
    QCOMPARE(query.RecordCount(), 3);
    QVERIFY(query.Locate(QStringLiteral("Name"), QStringLiteral("李四"), {}));

    // Read-only when the lock type says so.
    TADODataSet readOnly;
    // The lock type is set before loading, and the loaded dataset then refuses changes.
    readOnly.SetLockType(ltReadOnly);
    readOnly.LoadFromFile(path);
    QVERIFY(!readOnly.CanModify());

    // Closed, the records are gone; the dataset has no statement to open again.
    query.Close();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.Open());
}

void tst_SavedRecordset::unreadableFileLeavesDatasetClosed()
{
    QTemporaryDir dir;
    TADODataSet ds;
    try {
        ds.LoadFromFile(dir.filePath(QStringLiteral("没有.xml")));
        // QFAIL records the failure and returns; it throws nothing the handler below would catch,
        // so a load that wrongly succeeds still fails the test.
        QFAIL("a missing file was read");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.Message.contains(QStringLiteral("没有.xml")), qPrintable(e.Message));
    }
    QVERIFY(!ds.Active());
}

void tst_SavedRecordset::cloneOfLoadedDatasetHasItsRecords()
{
    QTemporaryDir dir;
    const QString path = writtenSample(dir);
    QVERIFY(!path.isEmpty());
    TADODataSet source;
    source.LoadFromFile(path);
    TADODataSet clone;
    // The lock type given here is the clone's own: the source was loaded without one being set,
    // yet the clone cannot be modified.
    clone.Clone(&source, ltReadOnly);
    QCOMPARE(clone.RecordCount(), 2);
    QVERIFY(!clone.CanModify());
    // Read without moving first, so the clone stands on its first record.
    QCOMPARE(clone.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
}

void tst_SavedRecordset::rdsConnectionKeepsSettingsButNeverConnects()
{
    TRDSConnection rds;
    QCOMPARE(rds.ServerName(), QStringLiteral("RDSServer.DataFactory"));
    rds.SetComputerName(QStringLiteral("http://server"));
    int before = 0;
    // Counts the calls, to show that the event still runs once although the attempt to connect
    // then fails.
    rds.BeforeConnect = [&](QObject *) { ++before; };
    try {
        rds.SetConnected(true);
        QFAIL("an RDS connection connected");
    } catch (const EDatabaseError &e) {
        // The message has to name the computer that was set above, so a user can tell which server
        // was meant.
        QVERIFY2(e.Message.contains(QStringLiteral("http://server")), qPrintable(e.Message));
    }
    QCOMPARE(before, 1);
    QVERIFY(!rds.Connected());

    // A dataset that reads through it cannot open either.
    TADODataSet ds;
    // The dataset refers to rds by pointer. Declared after it, the dataset is destroyed first.
    ds.SetRDSConnection(&rds);
    ds.SetCommandText(QStringLiteral("select 1"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Open());
    QVERIFY(!ds.Active());
    // The failed open does not detach the dataset from its connection.
    QCOMPARE(ds.RDSConnection(), &rds);
}

QTEST_GUILESS_MAIN(tst_SavedRecordset)
#include "tst_SavedRecordset.moc"

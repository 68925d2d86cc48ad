// The in-memory client dataset: definition, editing, indexes, ranges, keys and master/detail.
#include "tests/text/HostileXml_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TIndexDefs.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>

// Checks the in-memory client dataset by running it against a small table with known contents.
// init() gives each test function, and each of its data rows, a fresh five-record m_cds. Most
// tests then change one thing, such as the index, range, key, master link or a field value, and
// compare the ids that ids() collects, so one list shows both which records are visible and their
// order. Tests of creation, numbering and masters build extra datasets of their own. The packet
// tests replace the table through LoadFromStream, or check that a refused packet leaves it open
// with its fields.
class tst_TClientDataSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void createDataSetMakesEmptyTable();
    void openWithoutDataIsRefused();
    void failedCreateLeavesOpenRefused();
    void appendedRecordsPostAndCount();
    void autoIncrementNumbersRecords();
    void indexFieldNamesOrders_data();
    void indexFieldNamesOrders();
    void indexDefsOrderDescendingAndCaseless();
    void rangeRestricts_data();
    void rangeRestricts();
    void findKeyAndFindNearest();
    void locateAndLookup();
    void editedRecordFollowsItsOrder();
    void masterDetailFollowsMaster();
    void emptyDataSetRemovesAll();
    void readOnlyRefusesEdits();
    void applyUpdatesWithoutProviderFails();
    void dataPacketGivesFieldsAndRecords();
    void badDataPacketsAreRefused_data();
    void badDataPacketsAreRefused();

private:
    // Returns the id of each visible record in the current order. It walks the shared cursor from
    // First() to Eof, so a test that needs a particular current record must position again
    // afterwards.
    QList<int> ids();
    std::unique_ptr<TClientDataSet> m_cds;
};

// Qt Test calls this before each test function and again for each data row, so changes made by one
// test never reach the next.
void tst_TClientDataSet::init()
{
    m_cds = std::make_unique<TClientDataSet>();
    // The last argument makes id required. Records posted in these tests therefore set id, while
    // name and grp may stay null.
    m_cds->FieldDefs()->Add(QStringLiteral("id"), ftInteger, 0, true);
    m_cds->FieldDefs()->Add(QStringLiteral("name"), ftString, 20);
    m_cds->FieldDefs()->Add(QStringLiteral("grp"), ftInteger);
    m_cds->CreateDataSet();
    // The ids are appended out of order so that unsorted order (3, 1, 4, 2, 5) differs from each
    // index order. Record 4 has a null grp, and "Banana" and "banana" differ only in case, which
    // the index, range and locate tests depend on.
    const QList<QVariantList> rows = {{3, QStringLiteral("丙"), 2}, {1, QStringLiteral("apple"), 1},
                                      {4, QStringLiteral("Banana"), QVariant()}, {2, QStringLiteral("banana"), 1},
                                      {5, QStringLiteral("甲"), 2}};
    for (const QVariantList &r : rows)
        m_cds->AppendRecord(r);
    // Appending leaves the cursor on the last record. Tests that act on the current record count
    // on starting at id 3.
    m_cds->First();
}

QList<int> tst_TClientDataSet::ids()
{
    QList<int> out;
    for (m_cds->First(); !m_cds->Eof(); m_cds->Next())
        out << m_cds->FieldByName(QStringLiteral("id"))->AsInteger();
    return out;
}

void tst_TClientDataSet::createDataSetMakesEmptyTable()
{
    TClientDataSet cds;
    cds.FieldDefs()->Add(QStringLiteral("code"), ftString, 10);
    cds.FieldDefs()->Add(QStringLiteral("when"), ftDateTime);
    cds.CreateDataSet();
    QVERIFY(cds.Active());
    QVERIFY(cds.IsEmpty());
    QCOMPARE(cds.FieldCount(), 2);
    QCOMPARE(cds.FieldByName(QStringLiteral("code"))->Size(), 10);
    QCOMPARE(cds.FieldByName(QStringLiteral("when"))->DataType(), ftDateTime);
    // Field names are compared without regard to case, so "CODE" collides with the "code" defined
    // above.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, cds.FieldDefs()->Add(QStringLiteral("CODE"), ftInteger));
    TClientDataSet none;
    // A dataset with no field definitions cannot be created.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, none.CreateDataSet());
}

void tst_TClientDataSet::openWithoutDataIsRefused()
{
    // The table exists only in memory, so after Close() there is nothing for Open() to bring back.
    m_cds->Close();
    // Returns true only for the dataset's own "no data" message. An Open() that succeeds or fails
    // with another message gives false, so the handler's error set below cannot pass for the
    // expected one.
    const auto refused = [this] {
        try {
            m_cds->Open();
        } catch (const EDatabaseError &e) {
            return e.Message == QStringLiteral("缺少数据提供者或数据包");
        }
        return false;
    };
    QVERIFY(refused());
    // A CreateDataSet that failed half-way leaves no table behind for a later Open.
    m_cds->BeforeOpen = [](TDataSet *) { throw EDatabaseError(QStringLiteral("打开被拒绝")); };
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->CreateDataSet());
    // The handler must go before the second check, or Open() would fail with the handler's message
    // and never show whether a table was left behind.
    m_cds->BeforeOpen = nullptr;
    QVERIFY(refused());
}

void tst_TClientDataSet::failedCreateLeavesOpenRefused()
{
    // A CreateDataSet that fails must not leave the dataset willing to open without data.
    TClientDataSet cds;
    cds.FieldDefs()->Add(QStringLiteral("code"), ftString, 10);
    cds.BeforeOpen = [](TDataSet *) { throw EDatabaseError(QStringLiteral("不许打开")); };
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, cds.CreateDataSet());
    cds.BeforeOpen = nullptr;
    try {
        cds.Open();
        // Reached only if Open() succeeds. QFAIL records the failure and returns from the test.
        QFAIL("a client dataset opened without data after a failed CreateDataSet");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.Message, QStringLiteral("缺少数据提供者或数据包"));
    }
    // The failed attempt keeps the field definitions, so the same dataset can be created once the
    // handler is gone.
    cds.CreateDataSet();
    QVERIFY(cds.Active());
}

void tst_TClientDataSet::appendedRecordsPostAndCount()
{
    QCOMPARE(m_cds->RecordCount(), 5);
    QCOMPARE(ids(), (QList<int>{3, 1, 4, 2, 5}));
    // Record numbers start at 1, so this is the record with id 1, between 3 and 4 in the order
    // above.
    m_cds->SetRecNo(2);
    m_cds->Insert();
    m_cds->FieldByName(QStringLiteral("id"))->SetAsInteger(9);
    // Only id is filled in. The post succeeds because name and grp are not required.
    m_cds->Post();
    QCOMPARE(ids(), (QList<int>{3, 9, 1, 4, 2, 5})); // inserted before the record it was made at
}

void tst_TClientDataSet::autoIncrementNumbersRecords()
{
    TClientDataSet cds;
    cds.FieldDefs()->Add(QStringLiteral("n"), ftAutoInc);
    cds.FieldDefs()->Add(QStringLiteral("v"), ftString, 5);
    cds.CreateDataSet();
    // The dataset assigns the number itself, so the field refuses outside writes. The appended
    // rows pass a null in its place.
    QVERIFY(cds.FieldByName(QStringLiteral("n"))->ReadOnly());
    cds.AppendRecord({QVariant(), QStringLiteral("a")});
    cds.AppendRecord({QVariant(), QStringLiteral("b")});
    // The cursor is on the record just appended, so the second row has received 2.
    QCOMPARE(cds.FieldByName(QStringLiteral("n"))->AsInteger(), 2);
}

void tst_TClientDataSet::indexFieldNamesOrders_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("none") << "" << QList<int>{3, 1, 4, 2, 5};
    QTest::newRow("id") << "id" << QList<int>{1, 2, 3, 4, 5};
    // Null sorts before any number, so record 4 leads. Then come group 1 with ids 1 and 2, and
    // group 2 with ids 3 and 5.
    QTest::newRow("group, nulls first") << "grp;id" << QList<int>{4, 1, 2, 3, 5};
    // Upper case sorts before lower case: "Banana" (4), "apple" (1), "banana" (2). The two Chinese
    // names follow, 丙 (3) before 甲 (5).
    QTest::newRow("name, case matters") << "name" << QList<int>{4, 1, 2, 3, 5};
}

void tst_TClientDataSet::indexFieldNamesOrders()
{
    QFETCH(QString, index);
    QFETCH(QList<int>, expected);
    m_cds->SetIndexFieldNames(index);
    QCOMPARE(ids(), expected);
}

void tst_TClientDataSet::indexDefsOrderDescendingAndCaseless()
{
    m_cds->IndexDefs()->Add(QStringLiteral("byIdDesc"), QStringLiteral("id"), {ixDescending});
    // The id is a tie-breaker. Without case, "Banana" and "banana" are equal, so id puts 2 before
    // 4, where a case-sensitive order would put 4 first of all.
    m_cds->IndexDefs()->Add(QStringLiteral("byName"), QStringLiteral("name;id"), {ixCaseInsensitive});
    // Defining an index does not apply it. The order changes when its name is selected.
    m_cds->SetIndexName(QStringLiteral("byIdDesc"));
    QCOMPARE(ids(), (QList<int>{5, 4, 3, 2, 1}));
    m_cds->SetIndexName(QStringLiteral("byName"));
    QCOMPARE(ids(), (QList<int>{1, 2, 4, 3, 5}));
    QStringList names;
    m_cds->GetIndexNames(names);
    // The names come back in the order the indexes were defined, not by which one is active.
    QCOMPARE(names, (QStringList{"byIdDesc", "byName"}));
    // An unknown index name is refused with an exception instead of falling back to unsorted
    // order.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->SetIndexName(QStringLiteral("nosuch")));
}

void tst_TClientDataSet::rangeRestricts_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QVariantList>("start");
    QTest::addColumn<QVariantList>("end");
    QTest::addColumn<QList<int>>("expected");
    // Both bounds belong to the range: 2 and 4 are kept along with 3.
    QTest::newRow("single field") << "id" << QVariantList{2} << QVariantList{4} << QList<int>{2, 3, 4};
    QTest::newRow("empty range") << "id" << QVariantList{7} << QVariantList{9} << QList<int>{};
    // Giving fewer values than the index has fields compares only the leading ones, so the range
    // covers the whole of group 1 whatever the id.
    QTest::newRow("group") << "grp;id" << QVariantList{1} << QVariantList{1} << QList<int>{1, 2};
    // The fields are compared as one key from left to right. (1,2) and (2,3) lie on the bounds and
    // stay, while (1,1) comes before the start and (2,5) after the end.
    QTest::newRow("composite") << "grp;id" << QVariantList{1, 2} << QVariantList{2, 3} << QList<int>{2, 3};
    // Text bounds follow the case-sensitive order. "Banana" is not below "B", "banana" is below
    // "b~" because "a" sorts before "~", and the Chinese names lie beyond the end.
    QTest::newRow("text") << "name" << QVariantList{QStringLiteral("B")} << QVariantList{QStringLiteral("b~")}
                          << QList<int>{4, 1, 2};
}

void tst_TClientDataSet::rangeRestricts()
{
    QFETCH(QString, index);
    QFETCH(QVariantList, start);
    QFETCH(QVariantList, end);
    QFETCH(QList<int>, expected);
    // The index comes first because range values are matched to its fields by position.
    m_cds->SetIndexFieldNames(index);
    m_cds->SetRange(start, end);
    QCOMPARE(ids(), expected);
    // RecordCount() counts only the records inside the range. Cancelling the range brings back all
    // five.
    QCOMPARE(m_cds->RecordCount(), int(expected.size()));
    m_cds->CancelRange();
    QCOMPARE(m_cds->RecordCount(), 5);
}

void tst_TClientDataSet::findKeyAndFindNearest()
{
    m_cds->SetIndexFieldNames(QStringLiteral("grp;id"));
    QVERIFY(m_cds->FindKey({2, 5}));
    QCOMPARE(m_cds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("甲"));
    // A key shorter than the index stops at the first record matching the given part, here id 1 in
    // group 1.
    QVERIFY(m_cds->FindKey({1}));
    QCOMPARE(m_cds->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
    // A failed search leaves the cursor where it was, as the unchanged id on the next line shows.
    QVERIFY(!m_cds->FindKey({3}));
    QCOMPARE(m_cds->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
    // There is no record (1,3), so the cursor goes to the next higher key, (2,3), which is id 3.
    m_cds->FindNearest({1, 3});
    QCOMPARE(m_cds->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    // Field writes after SetKey() fill in the search key and not the current record. GotoKey()
    // then looks for it, and with only grp set to 2 it stops at the first record of that group, id
    // 3.
    m_cds->SetKey();
    m_cds->FieldByName(QStringLiteral("grp"))->SetAsInteger(2);
    QCOMPARE(m_cds->State(), dsSetKey);
    QVERIFY(m_cds->GotoKey());
    QCOMPARE(m_cds->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    m_cds->SetIndexFieldNames(QString());
    // Key searches need an index order to compare against, so without one FindKey() throws instead
    // of returning false.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->FindKey({1}));
}

void tst_TClientDataSet::locateAndLookup()
{
    // Without an index the records are tried in the order they were appended, so "BAN" meets
    // "Banana" (4) before "banana" (2).
    QVERIFY(m_cds->Locate(QStringLiteral("name"), QStringLiteral("BAN"), {loCaseInsensitive, loPartialKey}));
    QCOMPARE(m_cds->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
    // Several fields take a list with one value for each. With no options the match is exact and
    // case-sensitive.
    QVERIFY(m_cds->Locate(QStringLiteral("grp;name"), QVariantList{1, QStringLiteral("banana")}, {}));
    QCOMPARE(m_cds->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    QCOMPARE(m_cds->Lookup(QStringLiteral("id"), 5, QStringLiteral("name")).toString(), QStringLiteral("甲"));
}

void tst_TClientDataSet::editedRecordFollowsItsOrder()
{
    m_cds->SetIndexFieldNames(QStringLiteral("id"));
    m_cds->First();
    m_cds->Edit();
    // Changing 1 to 10 makes this the highest id, so posting moves the record from first place to
    // fifth under the id index.
    m_cds->FieldByName(QStringLiteral("id"))->SetAsInteger(10);
    m_cds->Post();
    QCOMPARE(m_cds->RecNo(), 5); // the cursor stays on the record it posted
    QCOMPARE(m_cds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("apple"));
}

void tst_TClientDataSet::masterDetailFollowsMaster()
{
    TClientDataSet master;
    master.FieldDefs()->Add(QStringLiteral("grp"), ftInteger);
    master.CreateDataSet();
    master.AppendRecord({1});
    master.AppendRecord({2});
    master.AppendRecord({3});
    master.First();
    TDataSource source;
    source.SetDataSet(&master);
    // The index must begin with the linked field, because the detail shows the part of the index
    // whose grp equals the master's.
    m_cds->SetIndexFieldNames(QStringLiteral("grp;id"));
    m_cds->SetMasterFields(QStringLiteral("grp"));
    m_cds->SetMasterSource(&source);
    QCOMPARE(ids(), (QList<int>{1, 2}));
    // Moving the master is enough: the detail switches from group 1 to group 2 without a call of
    // its own.
    master.Next();
    QCOMPARE(ids(), (QList<int>{3, 5}));
    master.Next();
    QVERIFY(m_cds->IsEmpty());
    m_cds->Append();
    m_cds->FieldByName(QStringLiteral("id"))->SetAsInteger(6);
    m_cds->Post();
    // The test never set grp. The new detail record took the 3 from the master's current record,
    // which is why it is visible in this group.
    QCOMPARE(m_cds->FieldByName(QStringLiteral("grp"))->AsInteger(), 3);
    QCOMPARE(ids(), (QList<int>{6}));
    // Unlinking here comes before the local source and master are destroyed. It also lifts the
    // restriction, so the count is the five original records plus the new one.
    m_cds->SetMasterSource(nullptr);
    QCOMPARE(m_cds->RecordCount(), 6);
}

void tst_TClientDataSet::emptyDataSetRemovesAll()
{
    m_cds->EmptyDataSet();
    QVERIFY(m_cds->IsEmpty());
    QCOMPARE(m_cds->RecordCount(), 0);
    // Emptying removes the records but keeps the fields and leaves the dataset open, so a record
    // can be appended at once.
    m_cds->AppendRecord({1, QStringLiteral("再来"), 1});
    QCOMPARE(m_cds->RecordCount(), 1);
}

void tst_TClientDataSet::readOnlyRefusesEdits()
{
    m_cds->SetReadOnly(true);
    QVERIFY(!m_cds->CanModify());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->Edit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->Delete());
    m_cds->SetReadOnly(false);
    // The refused calls changed nothing, so this removes the first record, id 3, and leaves four.
    m_cds->Delete();
    QCOMPARE(m_cds->RecordCount(), 4);
}

void tst_TClientDataSet::applyUpdatesWithoutProviderFails()
{
    // Changes can only be sent through a provider. This dataset has none, so the call throws
    // instead of reporting success.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->ApplyUpdates(0));
}

// A data packet replaces the table: its fields with their kinds and sizes, its rows in order, an
// attribute left out is null; the dataset is open on the first row and can be edited.
void tst_TClientDataSet::dataPacketGivesFieldsAndRecords()
{
    QByteArray packet = QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"编号\" fieldtype=\"i4\" required=\"true\"/>"
        "<FIELD attrname=\"名称\" fieldtype=\"string\" WIDTH=\"12\"/>"
        "<FIELD attrname=\"价格\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"10\"/>"
        "<FIELD attrname=\"到货\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"日\" fieldtype=\"date\"/>"
        "<FIELD attrname=\"有货\" fieldtype=\"boolean\"/>"
        "<FIELD attrname=\"备注\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW 编号=\"1\" 名称=\"螺丝\" 价格=\"12.50\" 到货=\"20240305T06:30:15250\" 日=\"20240306\" 有货=\"TRUE\" 备注=\"sbjXog==\"/>"
        "<ROW 编号=\"2\" RowState=\"4\"/>"
        "</ROWDATA></DATAPACKET>").toUtf8();
    // QBuffer keeps a pointer to the byte array and does not copy it, so packet must outlive the
    // stream.
    QBuffer stream(&packet);
    stream.open(QIODevice::ReadOnly);
    m_cds->LoadFromStream(stream);
    QVERIFY(m_cds->Active());
    // Both rows count, including the second with RowState 4, which is read as an ordinary record.
    // The five records and three fields from init() are gone.
    QCOMPARE(m_cds->RecordCount(), 2);
    QCOMPARE(m_cds->FieldCount(), 7);
    QCOMPARE(m_cds->FieldByName(QStringLiteral("名称"))->Size(), 12);
    QCOMPARE(m_cds->FieldByName(QStringLiteral("价格"))->DataType(), ftBCD);
    QCOMPARE(m_cds->FieldByName(QStringLiteral("备注"))->DataType(), ftMemo);
    QCOMPARE(m_cds->FieldByName(QStringLiteral("编号"))->AsInteger(), 1);
    QCOMPARE(m_cds->FieldByName(QStringLiteral("名称"))->AsString(), QStringLiteral("螺丝"));
    QCOMPARE(m_cds->FieldByName(QStringLiteral("价格"))->AsFloat(), 12.5);
    // The packet writes milliseconds straight after the seconds without a separator: 15250 is 15
    // seconds and 250 milliseconds.
    QCOMPARE(m_cds->FieldByName(QStringLiteral("到货"))->AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(6, 30, 15, 250)));
    QCOMPARE(m_cds->FieldByName(QStringLiteral("日"))->AsDateTime().date(), QDate(2024, 3, 6));
    QCOMPARE(m_cds->FieldByName(QStringLiteral("有货"))->Value().toBool(), true);
    QCOMPARE(m_cds->FieldByName(QStringLiteral("备注"))->AsString(), QStringLiteral("备注"));
    m_cds->Next();
    QCOMPARE(m_cds->FieldByName(QStringLiteral("编号"))->AsInteger(), 2);
    // The second row carries only 编号, so the other fields must be null and not keep values from
    // the first row.
    QVERIFY(m_cds->FieldByName(QStringLiteral("名称"))->IsNull());
    m_cds->Edit();
    m_cds->FieldByName(QStringLiteral("名称"))->SetAsString(QStringLiteral("垫圈"));
    m_cds->Post();
    QCOMPARE(m_cds->FieldByName(QStringLiteral("名称"))->AsString(), QStringLiteral("垫圈"));
    // The packet is read once: closed, the dataset has no data to open again.
    m_cds->Close();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->Open());
}

void tst_TClientDataSet::badDataPacketsAreRefused_data()
{
    QTest::addColumn<QByteArray>("packet");
    // The exact error text expected. A null string means that only the start of the message is
    // checked, since the rest is the XML reader's own wording.
    QTest::addColumn<QString>("message");
    // Describes one integer field n and stops inside ROWDATA. Each row that uses it adds its own
    // record and, except for the cut-off one, the closing tags.
    const QByteArray head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"n\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>";
    // The length is passed explicitly because the data ends in a zero byte, which would otherwise
    // be taken as the end of the string.
    QTest::newRow("binary") << QByteArray("\x96\x19\xE0\xBD\x01\x00", 6) << QStringLiteral("不是 XML 形式的数据包");
    QTest::newRow("change log") << head + "<ROW RowState=\"8\" n=\"1\"/></ROWDATA></DATAPACKET>"
                                << QStringLiteral("数据包带有没有合并的修改日志，不能读取");
    // "x1" is no integer, and the message names both the field and the value so that the bad
    // record can be found.
    QTest::newRow("bad value") << head + "<ROW n=\"x1\"/></ROWDATA></DATAPACKET>" << QStringLiteral("数据包中字段“n”的值“x1”不正确");
    // This packet has no rows at all: an unsupported field type is refused from the field
    // description alone.
    QTest::newRow("unknown kind")
        << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"d\" fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>")
        << QStringLiteral("数据包的字段“d”的类型“nested”不能读取");
    QTest::newRow("cut short") << head + "<ROW n=\"1\"" << QString();
    QTest::newRow("document type with an entity")
        << qiv::test::expandingEntityXml("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"m\" fieldtype=\"bin.hex\" "
                                         "SUBTYPE=\"Text\"/></FIELDS></METADATA><ROWDATA><ROW m=\"",
                                         "\"/></ROWDATA></DATAPACKET>")
        << QStringLiteral("数据包不能读取：XML 文档含有文档类型定义（DOCTYPE），这样的文档不予读取");
}

// A packet that cannot be read says why and leaves the table as it was.
void tst_TClientDataSet::badDataPacketsAreRefused()
{
    QFETCH(QByteArray, packet);
    QFETCH(QString, message);
    QBuffer stream(&packet);
    stream.open(QIODevice::ReadOnly);
    // Taken before loading, so the checks at the end can tell whether the failed load closed the
    // dataset or replaced its fields.
    const bool active = m_cds->Active();
    const int fields = m_cds->FieldCount();
    try {
        m_cds->LoadFromStream(stream);
        QFAIL("the packet was read");
    } catch (const EDatabaseError &e) {
        if (!message.isEmpty())
            QCOMPARE(e.Message, message);
        else
            QVERIFY2(e.Message.startsWith(QStringLiteral("数据包不是正确的 XML")), qPrintable(e.Message));
    }
    QCOMPARE(m_cds->Active(), active);
    QCOMPARE(m_cds->FieldCount(), fields);
}

// Supplies a main() with a core application and no GUI. The .moc include below is needed because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_TClientDataSet)
#include "tst_TClientDataSet.moc"

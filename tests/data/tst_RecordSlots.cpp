// The positions a SQL store has read: keys kept in fixed blocks (records made or deleted across a
// block's end), the head, gap and tail, and the window of records that keep their values.
#include "platform/data/RecordSlots.h"

#include <QtTest/QTest>

using namespace qiv::data;

namespace {

// More than one block of keys, so that moves cross the blocks' ends.
constexpr int kMany = 70000;

Record values(qint64 key)
{
    return Record{QVariant(key), QStringLiteral("记录%1").arg(key)};
}

// A head of keys 0 .. n-1, the values kept for every one.
void fillHead(RecordSlots &store, int n)
{
    for (int i = 0; i < n; ++i)
        store.appendHead({i, values(i)});
}

} // namespace

class tst_RecordSlots : public QObject
{
    Q_OBJECT

private slots:
    void madeAndDeletedRecordsMoveTheOthersAcrossBlocks_data();
    void madeAndDeletedRecordsMoveTheOthersAcrossBlocks();
    void theTailJoinsTheHeadWhenTheGapIsReadUp();
    void onlyTheWindowKeepsItsValues();
    void aNewKeyKeepsTheValues();
};

void tst_RecordSlots::madeAndDeletedRecordsMoveTheOthersAcrossBlocks_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("first") << 0;
    QTest::newRow("last of the first block") << 65535;
    QTest::newRow("first of the second block") << 65536;
    QTest::newRow("end") << kMany;
}

void tst_RecordSlots::madeAndDeletedRecordsMoveTheOthersAcrossBlocks()
{
    QFETCH(int, position);
    RecordSlots store;
    fillHead(store, kMany);
    QCOMPARE(store.insert(position, {-1, values(-1)}), position);
    QCOMPARE(store.size(), kMany + 1);
    QCOMPARE(store.key(position), qint64(-1));
    QCOMPARE(store.kept(position)->value(1).toString(), QStringLiteral("记录-1"));
    // Those after it moved up by one with their values; those before it stayed.
    for (int p : {0, 65534, 65535, 65536, 65537, kMany}) {
        if (p == position)
            continue;
        const qint64 key = p < position ? p : p - 1;
        QCOMPARE(store.key(p), key);
        QCOMPARE(store.kept(p)->value(0).toLongLong(), key);
    }
    store.erase(position);
    QCOMPARE(store.size(), kMany);
    for (int p : {0, 65535, 65536, kMany - 1})
        QCOMPARE(store.key(p), qint64(p));
    QCOMPARE(store.loaded(), kMany);
}

void tst_RecordSlots::theTailJoinsTheHeadWhenTheGapIsReadUp()
{
    RecordSlots store;
    fillHead(store, 3);
    store.openGap(10); // records 3 .. 9 exist, not read yet
    QCOMPARE(store.size(), 10);
    QVERIFY(store.inGap(3) && store.inGap(9));
    for (qint64 key = 9; key >= 7; --key)
        store.prependTail({key, values(key)});
    QCOMPARE(store.tailStart(), 7);
    QCOMPARE(store.key(9), qint64(9));
    QCOMPARE(store.kept(7)->value(0).toLongLong(), qint64(7));
    for (qint64 key = 3; key <= 6; ++key)
        store.appendHead({key, Record()});
    QCOMPARE(store.gap(), 0);
    QCOMPARE(store.tailSize(), 0);
    QCOMPARE(store.headSize(), 10);
    for (int p = 0; p < 10; ++p)
        QCOMPARE(store.key(p), qint64(p));
    // Read without values: nothing kept for them; the others kept theirs through the join.
    QVERIFY(!store.kept(4));
    QCOMPARE(store.kept(8)->value(0).toLongLong(), qint64(8));
}

void tst_RecordSlots::onlyTheWindowKeepsItsValues()
{
    RecordSlots store;
    fillHead(store, 1000);
    store.evictFarFrom(500, 10, 20);
    QCOMPARE(store.loaded(), 31);
    QVERIFY(!store.kept(489));
    QCOMPARE(store.kept(490)->value(0).toLongLong(), qint64(490));
    QCOMPARE(store.kept(520)->value(0).toLongLong(), qint64(520));
    QVERIFY(!store.kept(521));
    // Values kept again take the places given up; the keys never went.
    store.keep(0, values(0));
    QCOMPARE(store.loaded(), 32);
    QCOMPARE(store.kept(0)->value(1).toString(), QStringLiteral("记录0"));
    QCOMPARE(store.key(999), qint64(999));
}

void tst_RecordSlots::aNewKeyKeepsTheValues()
{
    RecordSlots store;
    fillHead(store, 5);
    store.setKey(2, 42);
    QCOMPARE(store.key(2), qint64(42));
    QCOMPARE(store.kept(2)->value(0).toLongLong(), qint64(2));
    store.clear();
    QCOMPARE(store.size(), 0);
    QCOMPARE(store.loaded(), 0);
}

QTEST_APPLESS_MAIN(tst_RecordSlots)
#include "tst_RecordSlots.moc"

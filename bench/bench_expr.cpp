// A filter-like expression with five operators over two fields, evaluated for every record of an
// in-memory dataset of a million rows, against SQLite computing the same condition in a
// SELECT SUM(...) over the same rows: ours may take at most 0.92 times SQLite's time (measured
// 0.70-0.76, 1.24-1.37 while fields were read through a copy of their variant: the bound sits a
// quarter above). The expression is parsed once before the walk; each record only reads the tree.
// And parsing: a long sum in parenthesised groups, parsed and read once, against SQLite preparing
// and stepping SELECT of the same sum: ours may take at most 0.37 times SQLite's time (measured
// 0.17-0.31). The linear tree builder measured 0.7 here, the quadratic one it replaced 1.8.

#include "bench/PeerComparison.h"
#include "expr/TVLDatasetList.h"
#include "expr/TVLExpression.h"
#include "platform/data/RecordStore.h"
#include "platform/data/TDataSet.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRows = 1000000;
constexpr double kBound = 0.92;
const char *const kExpression = "A * 2 + B > 1000 and A < 5000";
const char *const kSql = "SELECT SUM(A * 2 + B > 1000 AND A < 5000) FROM t";
constexpr int kGroups = 50;
constexpr int kGroupTerms = 900; // with the groups' own chain, close to the depth both sides allow
constexpr double kParseBound = 0.37;

// (0 + 1 + ... ) + ( ... ) + ...: kGroups groups of kGroupTerms small numbers.
QString longSum()
{
    QStringList groups;
    for (int g = 0; g < kGroups; ++g) {
        QStringList terms;
        for (int t = 0; t < kGroupTerms; ++t)
            terms << QString::number((g * kGroupTerms + t) % 97);
        groups << QLatin1Char('(') + terms.join(QLatin1String(" + ")) + QLatin1Char(')');
    }
    return groups.join(QLatin1String(" + "));
}

// The same deterministic values on both sides.
int valueA(int i) { return int((qint64(i) * 7919) % 10000); }
double valueB(int i) { return double((qint64(i) * 104729) % 100000) / 100.0; }

// Records kept in memory, all known at once: what a client dataset holds after loading.
class VectorStore : public qiv::data::RecordStore
{
public:
    explicit VectorStore(const std::vector<qiv::data::Record> *rows) : m_rows(rows)
    {
        qiv::data::StoreColumn a;
        a.name = QStringLiteral("A");
        a.type = ftInteger;
        qiv::data::StoreColumn b;
        b.name = QStringLiteral("B");
        b.type = ftFloat;
        m_columns = {a, b};
    }

    void open() override {}
    const QList<qiv::data::StoreColumn> &columns() const override { return m_columns; }
    int known() const override { return int(m_rows->size()); }
    bool complete() const override { return true; }
    bool fetchTo(int index) override { return index >= 0 && index < known(); }
    qiv::data::Record record(int index) override { return (*m_rows)[size_t(index)]; }
    QVariant identity(int index) override { return index; }
    int indexOf(const QVariant &identity) override { return identity.toInt(); }
    int count() override { return known(); }
    bool canModify() const override { return false; }
    QString readOnlyReason() const override { return QStringLiteral("只读"); }
    int insert(int, const qiv::data::Record &, const QBitArray &, const WriteCheck &) override { return -1; }
    int update(int, const qiv::data::Record &, const qiv::data::Record &, const QBitArray &) override { return -1; }
    void remove(int, const qiv::data::Record &) override {}
    void reset() override {}

private:
    const std::vector<qiv::data::Record> *m_rows;
    QList<qiv::data::StoreColumn> m_columns;
};

class MemoryDataSet : public TDataSet
{
public:
    explicit MemoryDataSet(const std::vector<qiv::data::Record> *rows) : m_rows(rows) { setObjectName("T"); }

protected:
    std::unique_ptr<qiv::data::RecordStore> CreateStore() override { return std::make_unique<VectorStore>(m_rows); }

private:
    const std::vector<qiv::data::Record> *m_rows;
};

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    std::vector<qiv::data::Record> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.push_back({valueA(i), valueB(i)});
    MemoryDataSet dataSet(&rows);
    dataSet.Open();
    TVLDatasetList dataSets;
    dataSets.Add(&dataSet);
    TVLExpression expression(&dataSets, nullptr);
    expression.SetExpression(QString::fromLatin1(kExpression));
    const TVLElement *parsedRoot = expression.Root();

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open())
        fail(db.lastError().text());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE t (A INTEGER, B REAL)"))
        || !q.exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                  "INSERT INTO t SELECT (i * 7919) % 10000, ((i * 104729) % 100000) / 100.0 FROM c")
                       .arg(kRows - 1)))
        fail(q.lastError().text());

    qint64 oursCount = 0;
    auto ours = [&] {
        qint64 count = 0;
        dataSet.First();
        while (!dataSet.Eof()) {
            if (expression.GetAsBoolean())
                ++count;
            dataSet.Next();
        }
        oursCount = count;
    };
    qint64 peerCount = 0;
    auto peer = [&] {
        QSqlQuery sum(db);
        if (!sum.exec(QString::fromLatin1(kSql)) || !sum.next())
            fail(sum.lastError().text());
        peerCount = sum.value(0).toLongLong();
    };
    ours();
    peer();
    if (oursCount != peerCount || oursCount == 0)
        fail(QStringLiteral("counts differ: ours %1, SQLite %2").arg(oursCount).arg(peerCount));

    const QString sum = longSum();
    const QString sumSql = QStringLiteral("SELECT ") + sum;
    double oursSum = 0;
    auto oursParse = [&] {
        TVLExpression parsed;
        parsed.SetExpression(sum);
        oursSum = parsed.GetAsFloat();
    };
    double peerSum = 0;
    auto peerParse = [&] {
        QSqlQuery select(db);
        if (!select.exec(sumSql) || !select.next())
            fail(select.lastError().text());
        peerSum = select.value(0).toDouble();
    };
    oursParse();
    peerParse();
    if (oursSum != peerSum || oursSum == 0)
        fail(QStringLiteral("sums differ: ours %1, SQLite %2").arg(oursSum).arg(peerSum));

    qiv::bench::PeerComparison comparison("SQLite", 7);
    comparison.add("filter_1M_records", ours, peer, kBound);
    comparison.add("parse_45k_terms", oursParse, peerParse, kParseBound);
    const int rc = comparison.run(argc, argv);
    // Parse once, evaluate many: the walk never rebuilt the tree.
    if (expression.Root() != parsedRoot)
        fail(QStringLiteral("the expression was parsed again during the walk"));
    return rc;
}

/*
 * Builds a SQLite file in a temporary folder, fills one sales table with a row per month, and
 * opens queries over it by the database name "cdb". The constructor has to finish first, because
 * query() reaches the table by that name and not through the fixture's own database object. The
 * fixture owns each query it hands out, so callers keep plain pointers that last as long as it
 * does.
 */
#include "tests/charts/ChartFixture_helper.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"

namespace qiv::test {

QString monthName(int m)
{
    static const QStringList names = {QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),
                                      QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                                      QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"),
                                      QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    // value() returns an empty string for a month outside 1 to 12, where at() would assert.
    return names.value(m - 1);
}

ChartFixture::ChartFixture(int months)
{
    m_database = std::make_unique<TDatabase>();
    m_database->SetLoginPrompt(false);
    m_database->SetDriverName(QStringLiteral("SQLITE"));
    m_database->SetParams({QStringLiteral("DATABASE NAME=") + m_dir.filePath(QStringLiteral("c.db"))});
    m_database->SetDatabaseName(QStringLiteral("cdb"));
    const auto connection = m_database->sqlConnection();
    connection->execCommand(QStringLiteral("create table 销售 (序号 integer, 月 varchar(10), 数量 integer, 金额 real)"));
    for (int m = 1; m <= months; ++m)
        connection->execCommand(QStringLiteral("insert into 销售 values (?, ?, ?, ?)"),
                                {m, monthName(m), m * 10, m * 15.0});
}

ChartFixture::~ChartFixture()
{
    // The queries go before the database they were opened over, whatever the order of the members.
    m_queries.clear();
}

TQuery *ChartFixture::query(int rows)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(QStringLiteral("cdb"));
    QString sql = QStringLiteral("select 月, 数量, 金额 from 销售 order by 序号");
    // A negative count leaves the limit off, while 0 gives an opened query without records.
    if (rows >= 0)
        sql += QStringLiteral(" limit %1").arg(rows);
    q->SetSQL({sql});
    q->Open();
    m_queries.push_back(std::move(q));
    return m_queries.back().get();
}

} // namespace qiv::test

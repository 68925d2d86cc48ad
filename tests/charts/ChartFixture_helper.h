#pragma once

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <vector>

class TDatabase;
class TQuery;

namespace qiv::test {

// A SQLite database "cdb" with the table 销售 (月 text, 数量 integer, 金额 real), one row per month
// 一月, 二月, … with 数量 = 10 × the month and 金额 = 1.5 × 数量, and queries opened over it.
class ChartFixture
{
public:
    explicit ChartFixture(int months = 9);
    ~ChartFixture();

    // The first rows of the table in month order, opened.
    TQuery *query(int rows = -1);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_database;
    std::vector<std::unique_ptr<TQuery>> m_queries;
};

// The Chinese name of month m (1 to 12).
QString monthName(int m);

} // namespace qiv::test

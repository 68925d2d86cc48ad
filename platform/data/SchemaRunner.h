#pragma once

#include "platform/data/SchemaStatement.h"

#include <QtCore/QString>

#include <optional>

namespace qiv::data {

// An index that covers exactly one column.
struct SchemaIndex
{
    QString name;
    bool unique = false;
};

// Where the schema manager's statements go, and what it asks of the catalogue on the way. The
// program runs them on a database (SqlSchemaRunner); a test may record them instead.
// Failures raise EDatabaseError with the database's words, or with a message that names the
// first row that stood in the way.
class SchemaRunner
{
public:
    virtual ~SchemaRunner() = default;

    virtual void run(const SchemaStatement &statement) = 0;
    // The row check: does the table hold a row?
    virtual bool hasRows(const QString &table) = 0;
    virtual qint64 rowCount(const QString &table) = 0;
    virtual bool tableExists(const QString &table) = 0;
    // Which table the database takes the name for, schema prefix and letter case resolved as
    // the database resolves them: two names of one table give the same key, a name of no table an
    // empty one. Guards compare these keys, never names as typed.
    virtual QString tableKey(const QString &table) { return tableExists(table) ? table.trimmed().toLower() : QString(); }
    virtual bool columnExists(const QString &table, const QString &column) = 0;
    // The index lookup: an index of the table whose only column is the column.
    virtual std::optional<SchemaIndex> indexOn(const QString &table, const QString &column) = 0;

    // Statements between begin and commit take effect together or not at all; a begin inside
    // another is a savepoint, so a failed step inside it can be undone alone.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

// Rolls the runner back when it goes out of scope uncommitted.
class SchemaTransaction
{
public:
    explicit SchemaTransaction(SchemaRunner &runner) : m_runner(runner) { m_runner.begin(); }
    ~SchemaTransaction()
    {
        if (m_done)
            return;
        try {
            m_runner.rollback();
        } catch (...) {
            // The error that unwinds the stack is the one to report.
        }
    }
    SchemaTransaction(const SchemaTransaction &) = delete;
    SchemaTransaction &operator=(const SchemaTransaction &) = delete;

    void commit()
    {
        m_runner.commit();
        m_done = true;
    }
    void rollback()
    {
        m_done = true;
        m_runner.rollback();
    }

private:
    SchemaRunner &m_runner;
    bool m_done = false;
};

} // namespace qiv::data

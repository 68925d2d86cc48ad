#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtSql/QSqlQuery>

#include <memory>

namespace qiv::data {

class PgCursor;
struct ConnectionTarget;

// The second connection to a PostgreSQL database, on which the rows of queries are read from
// server-side cursors: a cursor stays open between pages while other statements run on the first
// connection, so a query of a million rows is read once instead of page after page from its
// start. A transaction is open here while a cursor is (read committed: each cursor reads the data
// as they were when it was opened). Session settings made on the first connection (SET) are
// repeated here before a cursor opens.
class PgReader : public std::enable_shared_from_this<PgReader>
{
public:
    PgReader(const ConnectionTarget &target, QString connectionName);
    ~PgReader();
    PgReader(const PgReader &) = delete;
    PgReader &operator=(const PgReader &) = delete;

    // A cursor over the rows of the select ("?" parameters bound to values), or null when it
    // cannot be opened here (no second connection, or the select names what only the first
    // connection sees, such as its temporary tables): the caller reads on the first connection.
    // settings: the SET statements of the first connection so far.
    std::unique_ptr<PgCursor> open(const QString &sql, const QVariantList &values, const QStringList &settings);
    // Closes every cursor (before a statement on the first connection that would wait for them,
    // such as a change of a table they read); their readers find them finished.
    void closeAll();

private:
    friend class PgCursor;

    bool connect();
    // Runs a statement without rows here; false with the text when it fails.
    bool run(const QString &sql, QString *error = nullptr);
    bool declare(const QString &name, const QString &sql, const QVariantList &values, QString *error);
    QSqlQuery fetch(const QString &name, quint64 generation, int rows);
    void close(const QString &name, quint64 generation);
    // After an error the transaction is lost with every cursor in it.
    void abandon();

    QString m_name; // the QSqlDatabase connection name
    QString m_host;
    int m_port = 0;
    QString m_database;
    QString m_user;
    QString m_password;
    bool m_connected = false;
    int m_applied = 0;      // settings made here so far
    int m_open = 0;         // cursors open in the transaction
    quint64 m_generation = 1; // counts the transactions; a cursor of an older one is gone
    int m_serial = 0;
};

// The rows of one query read forward from a cursor of a PgReader, a page at a time (each page
// larger than the last, up to a bound). finish() closes it on the server at once.
class PgCursor
{
public:
    PgCursor(std::shared_ptr<PgReader> reader, QString name, quint64 generation);
    ~PgCursor();
    PgCursor(const PgCursor &) = delete;
    PgCursor &operator=(const PgCursor &) = delete;

    bool next();
    bool isNull(int column) const { return m_page.isNull(column); }
    QVariant value(int column) const { return m_page.value(column); }
    void finish();
    // Finished here, or with every cursor of its reader.
    bool finished() const;

private:
    std::shared_ptr<PgReader> m_reader;
    QString m_name;
    quint64 m_generation = 0;
    QSqlQuery m_page;
    int m_pageRows = 64;
    bool m_lastPage = false;
    bool m_finished = false;
};

} // namespace qiv::data

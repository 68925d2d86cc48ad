#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <utility>

class QSqlDatabase;

namespace qiv::core {

// The tables of the platform database and of the local database, as the program's schema file
// (resources/schema/platform-schema.json, built in as :/qiv/schema/platform-schema.json) describes
// them, and the one road that creates a database's tables or brings an older database up to date.
// A database records the schema version it was brought to in its table "qiv_schema_version".
class PlatformSchema
{
public:
    enum class Home { Main, Local };

    struct Column
    {
        QString name;
        TFieldType type = ftString; // ftString (sized text), ftMemo, ftSmallint, ftInteger, ftAutoInc, ftFloat,
                                    // ftBoolean, ftDateTime or ftBlob
        int size = 0;               // characters of an ftString column
        bool nullable = true;
        QVariant defaultValue;      // a number, or null for none
    };

    struct Table
    {
        QString name; // "{db}" stands for the database-name prefix
        Home home = Home::Main;
        QList<Column> columns;
        QStringList primaryKey; // empty for a table without a key; the ftAutoInc column when it has one
        QList<QStringList> indexes;
        QList<QVariantMap> rows; // what a newly created table holds
        QString rowsFrom;        // "pinyin": a newly created table is filled from pinyinTable()
        // The version counter that every change of this table counts up, by triggers of the
        // database (empty for none): a column of a one-row table of the same home.
        QString counterTable;
        QString counterColumn;
        // A table whose rows the database derives from another table's, one row for each of its
        // rows by the same key (empty for none): what a reader needs of a large value (its length,
        // its beginning) kept apart from it, so that reading it never reads the value. Every
        // insert, update of the columns named and delete of the source writes it, by triggers, and
        // the rows of a source that had none yet are filled when the triggers are made. Each value
        // is an SQL expression over the source's columns written as {Column}.
        QString derivedFrom;
        QString derivedKey;
        QList<std::pair<QString, QString>> derivedValues;
        // A table of one number for each row of another table by the same key (empty for none),
        // which the database counts up, by triggers, on every insert and update of that row,
        // inside the writer's own transaction, whoever writes: a reader that keeps the number
        // knows whether the row changed since without reading it again. A row deleted keeps its
        // number, so that a row given its key again never has a number an earlier one had. The
        // rows of a source that had no numbers yet get 1 when the triggers are made.
        QString versionOf;
        QString versionKey;
        QString versionColumn;

        QString nameFor(const QString &prefix) const;
        const Column *column(const QString &name) const;
    };

    // The built-in schema, read on first use and shared read-only after.
    static const PlatformSchema &builtIn();
    // Reads a schema file; throws EDatabaseError naming the fault when it is not a valid one.
    static PlatformSchema fromJson(const QByteArray &json);

    int version() const { return m_version; }
    const QList<Table> &tables() const { return m_tables; }
    const Table *table(const QString &name) const;

    // Brings the database to this schema for the tables of one home, inside one transaction that
    // it opens itself (the caller must not hold one open on db): creates missing tables with their
    // keys, indexes and rows, adds missing columns to existing tables, widens on PostgreSQL the
    // text columns the schema made wider (a larger size, or none), gives counted tables the
    // triggers that count their changes, derived tables those that derive them (filling them
    // for the rows there) and version tables those that number their rows' changes, then records
    // the version.
    // Nothing is dropped and no existing row is changed. Throws EDatabaseError, with everything of
    // the call undone, when the database records a newer version than this schema, when an
    // existing table lacks a key column (which cannot be added afterwards), or when a statement
    // fails. db must be open on SQLite or PostgreSQL.
    void ensure(const QSqlDatabase &db, Home home, const QString &prefix) const;

private:
    int m_version = 0;
    QList<Table> m_tables;
};

// The platform database's tables under the database-name prefix (SysDatabaseName, "aq").
void ensurePlatformSchema(const QSqlDatabase &db, const QString &prefix);
// The local database's copies of the node tables and their version row.
void ensureLocalSchema(const QSqlDatabase &db);

} // namespace qiv::core

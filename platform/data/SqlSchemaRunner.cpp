/*
 * Turns a schema statement into DDL for SQLite or PostgreSQL and answers questions about the
 * catalogue, with all SQL going through one shared connection. run() is the entry for changes:
 * simple kinds become a single command, while adding or altering a column may go through
 * rebuildSqlite(), which copies the table under a scratch name and swaps it in. The conversion of
 * values is handed to that rebuild as a callback, so it works on the copy; PostgreSQL runs the
 * same callback on the table itself. Problems are raised as EDatabaseError, and the multi-step
 * changes take effect only when their TransactionGuard is committed.
 */
#include "platform/data/SqlSchemaRunner.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TransactionGuard.h"
#include "platform/data/Values.h"
#include "platform/text/LookAlikeNames.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtSql/QSqlQuery>

#include <algorithm>

namespace qiv::data {

namespace {

// Makes a value fit for an error message: null becomes a visible word instead of an empty gap, and
// text over 40 characters is cut to its first 40 plus an ellipsis.
QString shownValue(const QVariant &value)
{
    if (isNull(value))
        return QStringLiteral("空");
    QString text = value.toString();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    return text;
}

// A table definition without its quoted names and literals, for looking at its keywords.
QString definitionKeywords(const QString &ddl)
{
    // Each quoted run becomes the word x, so a column named "check" or a default of 'unique' is
    // not taken for a keyword. A doubled quote inside a literal, as in 'it''s', simply matches as
    // two literals side by side.
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|'[^']*'|`[^`]*`|\\[[^\\]]*\\]"));
    return QString(ddl).replace(quoted, QStringLiteral(" x "));
}

} // namespace

// The connection must not be null, since the dialect is chosen from its driver here. The dialect's
// initialiser reads m_db, so m_db has to stay declared before m_dialect in the class.
SqlSchemaRunner::SqlSchemaRunner(std::shared_ptr<SqlConnection> connection)
    : m_db(std::move(connection)), m_dialect(m_db->driver())
{
}

void SqlSchemaRunner::run(const SchemaStatement &statement)
{
    using Kind = SchemaStatement::Kind;
    const QString &table = statement.table;
    if (table.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("没有指定表"));
    switch (statement.kind) {
    case Kind::CreateTable: {
        m_dialect.checkNewName(table, QStringLiteral("表名"));
        refuseLookAlikeTable(table);
        // Holds only the columns already passed, so a name is compared with those before it and
        // not with itself. A row key column skips checkNewName() but still takes part in this
        // comparison.
        QStringList seen;
        for (const SchemaColumn &c : statement.columns) {
            if (!c.rowKey)
                m_dialect.checkNewName(c.name, QStringLiteral("字段名"));
            refuseLookAlikeColumn(c.name, seen);
            seen << c.name;
        }
        m_db->execCommand(m_dialect.createTable(statement));
        return;
    }
    case Kind::DropTable:
        m_db->execCommand(QStringLiteral("DROP TABLE %1").arg(m_dialect.quote(table)));
        return;
    case Kind::AddColumn:
        addColumn(statement);
        return;
    case Kind::AlterColumn:
        alterColumn(statement);
        return;
    case Kind::DropColumn:
        m_db->execCommand(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                              .arg(m_dialect.quote(table), m_dialect.quote(statement.column.name)));
        return;
    case Kind::CreateIndex: {
        const QString &column = statement.column.name;
        if (column.trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("没有指定字段"));
        // The several names go into one arg() call on purpose: it fills all places in a single
        // pass, so a name that itself contains something like %2 is not filled in again.
        m_db->execCommand(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                              .arg(statement.unique ? QStringLiteral("UNIQUE ") : QString(),
                                   m_dialect.quote(m_dialect.indexName(table, column)), m_dialect.quote(table),
                                   m_dialect.quote(column)));
        return;
    }
    case Kind::DropIndex:
        if (statement.index.isEmpty())
            throw EDatabaseError(QStringLiteral("没有指定索引"));
        // An index belongs to the database, not to the table, on both databases.
        m_db->execCommand(QStringLiteral("DROP INDEX %1").arg(m_dialect.quote(statement.index)));
        return;
    }
}

// Adds a column with ALTER TABLE where the database can do it. A NOT NULL column without a default
// has no value to give existing rows, so it is refused when the table has any; on an empty SQLite
// table it is added by rebuilding.
void SqlSchemaRunner::addColumn(const SchemaStatement &statement)
{
    const SchemaColumn &c = statement.column;
    m_dialect.checkNewName(c.name, QStringLiteral("字段名"));
    {
        QStringList existing;
        for (const ColumnInfo &column : m_db->tableInfo(statement.table).columns)
            existing << column.name;
        refuseLookAlikeColumn(c.name, existing);
    }
    const QString definition = m_dialect.columnDefinition(c);
    const bool notNullWithoutDefault = c.nullRule == NullRule::NotNull && !c.defaultValue;
    // The table is queried only when the answer matters; a nullable column or one with a default
    // goes straight on.
    if (notNullWithoutDefault && hasRows(statement.table))
        throw EDatabaseError(
            QStringLiteral("表“%1”中已有记录：不允许为空的新字段必须有默认值").arg(statement.table));
    if (notNullWithoutDefault && m_db->driver() == SqlDriver::SQLite) {
        // SQLite adds a NOT NULL column only with a default; an empty table is made again.
        const SchemaType type = SchemaDialect::typeOfWord(c.typeWord);
        const QString declared =
            m_dialect.declaration(type, type == SchemaType::Char ? SchemaDialect::charLength(c.length) : 0);
        // The callback appends the column after rebuildSqlite() has noted which columns to copy,
        // so the copy does not look for it in the old table. The table was just found empty, so no
        // row can break the new NOT NULL.
        rebuildSqlite(statement.table, [&](QList<RebuildColumn> &columns) {
            RebuildColumn added;
            added.name = c.name;
            added.declared = declared;
            added.notNull = true;
            added.added = true;
            columns.append(added);
        });
        return;
    }
    m_db->execCommand(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(m_dialect.quote(statement.table), definition));
}

// Changes type, default and null rule in one transaction, each only if asked for. SQLite gets all
// three through one rebuild; PostgreSQL gets separate ALTER commands, in the order type, default,
// null rule. Leaving by an exception skips guard.commit().
void SqlSchemaRunner::alterColumn(const SchemaStatement &statement)
{
    const QString &table = statement.table;
    const SchemaColumn &change = statement.column;
    TransactionGuard guard(*m_db);
    const bool pg = m_db->driver() == SqlDriver::PostgreSQL;
    // No one writes the rows between their reading and their conversion.
    if (pg)
        m_db->execCommand(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(m_dialect.quote(table)));
    const TableInfo info = m_db->tableInfo(table);
    if (!info.exists)
        throw EDatabaseError(QStringLiteral("表“%1”不存在").arg(table));
    const ColumnInfo *found = info.column(change.name);
    if (!found)
        throw EDatabaseError(QStringLiteral("表“%1”没有字段“%2”").arg(table, change.name));
    const ColumnInfo column = *found;
    const SchemaType to = SchemaDialect::typeOfWord(change.typeWord);
    if (to == SchemaType::None)
        throw EDatabaseError(QStringLiteral("没有指定转换后的类型"));
    const int length = to == SchemaType::Char ? SchemaDialect::charLength(change.length) : 0;
    const QString declared = m_dialect.declaration(to, length);
    // The new declaration is read back into a ColumnType so that it can be compared with the
    // catalogue's. If type, size and precision all agree, no value is converted, and a request
    // that changes only the null rule leaves the values as they are.
    const ColumnType target = columnTypeFromDeclaration(declared);
    const bool changeType = column.type.type != target.type || column.type.size != target.size
                            || column.type.precision != target.precision;
    // Empty means that the default is to stay as it is, so a request can set or replace a default
    // but has no way to ask for its removal.
    const QString defaultSql = change.defaultValue ? m_dialect.defaultLiteral(to, *change.defaultValue) : QString();
    if (!changeType && defaultSql.isEmpty() && change.nullRule == NullRule::Unchanged) {
        guard.commit();
        return;
    }
    // Gives a message naming a row before the database would refuse. When the type changes too,
    // this check is skipped and the NOT NULL rule is enforced by the database: during the copy on
    // SQLite, by SET NOT NULL on PostgreSQL.
    if (change.nullRule == NullRule::NotNull && !changeType)
        checkNoNulls(table, column.name);

    const SchemaType from = SchemaDialect::typeOfField(column.type.type);
    // Every row's new value, or the message of the first that has none.
    const auto convertRows = [&](const QString &source) {
        QString first;
        // The source is a parameter because the two databases read from different places: SQLite
        // passes the scratch copy, PostgreSQL the table itself. storedRows() also fills in the
        // name of the first column, which the message uses to point at the row.
        const QList<StoredRow> rows = storedRows(source, column.name, &first);
        Updates updates;
        for (int i = 0; i < rows.size(); ++i) {
            // An empty result means the value cannot be converted, which differs from a result
            // that holds null. The first such row ends the whole change; i + 1 makes the message
            // count rows from 1.
            const auto value = m_dialect.convert(rows[i].value, from, to, length);
            if (!value) {
                QString message = rowMessage(i + 1, first, rows[i]) + QStringLiteral("不能转换为")
                                  + SchemaDialect::typeName(to);
                if (to == SchemaType::Char)
                    message += QStringLiteral("（最多%1个字符）").arg(length);
                throw EDatabaseError(message + QStringLiteral("，表没有改动"));
            }
            updates.append({rows[i].rowId, *value});
        }
        return updates;
    };

    if (!pg) {
        rebuildSqlite(
            table,
            [&](QList<RebuildColumn> &columns) {
                for (RebuildColumn &c : columns) {
                    if (c.name.compare(column.name, Qt::CaseInsensitive) != 0)
                        continue;
                    // The three settings are independent: whatever was not asked for keeps what
                    // the catalogue gave, and the other columns pass through untouched.
                    if (changeType)
                        c.declared = declared;
                    if (!defaultSql.isEmpty())
                        c.defaultSql = defaultSql;
                    if (change.nullRule != NullRule::Unchanged)
                        c.notNull = change.nullRule == NullRule::NotNull;
                }
            },
            changeType ? column.name : QString(), changeType ? convertRows : std::function<Updates(const QString &)>());
        guard.commit();
        return;
    }

    const QString t = m_dialect.quote(table);
    const QString f = m_dialect.quote(column.name);
    // The values are converted by the dialect, not by a cast of the server. They are therefore
    // parked in an extra column, the type change takes them from there through USING, and the
    // extra column is dropped.
    if (changeType) {
        const Updates updates = convertRows(table);
        QString scratch = QStringLiteral("qiv_convert");
        // The scratch column must not collide with one of the table's own: if qiv_convert is
        // taken, qiv_convert_ is tried, and so on.
        while (info.column(scratch))
            scratch += QLatin1Char('_');
        const QString s = m_dialect.quote(scratch);
        m_db->execCommand(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t, s, declared));
        // A ctid changes when its row is rewritten. Those read by convertRows() still hold here
        // because adding a nullable column without a default does not rewrite the table, and the
        // lock keeps other sessions from changing rows.
        const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE ctid = CAST(? AS tid)").arg(t, s);
        // Null results need no UPDATE, since the new column starts out null in every row.
        for (const auto &u : updates)
            if (!isNull(u.second))
                m_db->execCommand(update, {u.second, u.first});
        const QString alter = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %4").arg(t, f, declared, s);
        // PostgreSQL accepts no further commands in a transaction after an error until the failed
        // part is rolled back. The inner guard encloses just this attempt, so that the catch block
        // can go on with the work done so far. If the default was not the cause, the second
        // attempt fails as well and its exception ends the change.
        try {
            TransactionGuard keepDefault(*m_db);
            m_db->execCommand(alter);
            keepDefault.commit();
        } catch (const EDatabaseError &) {
            // The old default does not read as the new type: it goes, the values stay.
            m_db->execCommand(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(t, f));
            m_db->execCommand(alter);
        }
        m_db->execCommand(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, s));
    }
    // Comes after the type change because the literal was written for the new type.
    if (!defaultSql.isEmpty())
        m_db->execCommand(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3").arg(t, f, defaultSql));
    if (change.nullRule == NullRule::NotNull)
        m_db->execCommand(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(t, f));
    else if (change.nullRule == NullRule::Null)
        m_db->execCommand(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL").arg(t, f));
    guard.commit();
}

// Looks for rows where the column is null and reports the first by the value of the table's first
// column. If that is the checked column itself, the hint is left out, since it could only say that
// the value is null.
void SqlSchemaRunner::checkNoNulls(const QString &table, const QString &column)
{
    const QList<ColumnInfo> all = columns(table);
    const QString first = all.isEmpty() ? column : all.front().name;
    QSqlQuery q = m_db->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NULL ORDER BY %1")
                                 .arg(m_dialect.quote(first), m_dialect.quote(table), m_dialect.quote(column)));
    if (!q.next())
        return;
    const QString where = first.compare(column, Qt::CaseInsensitive) == 0
                              ? QString()
                              : QStringLiteral("（%1 = %2 的记录）").arg(first, shownValue(q.value(0)));
    throw EDatabaseError(QStringLiteral("字段“%1”中有空值%2，不能设为不允许为空").arg(column, where));
}

// Loads the row id, first column and value of every row into memory before the caller writes
// anything. Sorting by the first column and then by row id gives rows with equal first values a
// fixed order, so the position in a message can be found again.
QList<SqlSchemaRunner::StoredRow> SqlSchemaRunner::storedRows(const QString &table, const QString &column,
                                                              QString *firstColumn)
{
    const QList<ColumnInfo> all = columns(table);
    const QString first = all.isEmpty() ? column : all.front().name;
    *firstColumn = first;
    const bool pg = m_db->driver() == SqlDriver::PostgreSQL;
    // The ctid is fetched as text and later bound back through CAST(? AS tid); SQLite's rowid is a
    // plain integer and needs no cast.
    const QString rowId = pg ? QStringLiteral("ctid") : QStringLiteral("rowid");
    QSqlQuery q = m_db->exec(QStringLiteral("SELECT %1%2, %3, %4 FROM %5 ORDER BY %3, %1")
                                 .arg(rowId, pg ? QStringLiteral("::text") : QString(), m_dialect.quote(first),
                                      m_dialect.quote(column), m_dialect.quote(table)));
    QList<StoredRow> rows;
    // A database null is turned into an invalid QVariant, so it reaches the conversion without the
    // type the driver attaches to it.
    while (q.next())
        rows.append({q.value(0), q.isNull(1) ? QVariant() : q.value(1), q.isNull(2) ? QVariant() : q.value(2)});
    return rows;
}

QString SqlSchemaRunner::rowMessage(int position, const QString &firstColumn, const StoredRow &row) const
{
    QString where;
    if (!firstColumn.isEmpty())
        where = QStringLiteral("（%1 = %2）").arg(firstColumn, shownValue(row.first));
    // For position 3, first column id with value 7 and stored text abc, this gives 第3行（id =
    // 7）的值“abc”. The number is filled in first, as it cannot contain a place marker; the two texts
    // then go in together.
    return QStringLiteral("第%1行%2的值“%3”").arg(position).arg(where, shownValue(row.value));
}

// Reads the old table's definition, lets modify edit the column list, builds and fills the new
// table, then swaps the two. The callback may append columns or change their settings, but must
// not rename or remove any, since the copy uses the old names on both sides. If called inside a
// transaction, as alterColumn() does, the caller must still commit its own.
void SqlSchemaRunner::rebuildSqlite(const QString &table, const std::function<void(QList<RebuildColumn> &)> &modify,
                                    const QString &updateColumn, const std::function<Updates(const QString &)> &convert)
{
    // Fetches the name as the catalogue spells it, because the lookup of the definition below
    // compares with a plain =, which heeds letter case.
    const QString exact =
        m_db->scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                     {table})
            .toString();
    if (exact.isEmpty())
        throw EDatabaseError(QStringLiteral("表“%1”不存在").arg(table));
    const QString ddl =
        m_db->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {exact}).toString();
    // What the columns' list cannot carry over would be lost by the copy: such a table is left alone.
    static const QRegularExpression kept(
        QStringLiteral("\\b(CHECK|REFERENCES|FOREIGN|UNIQUE|COLLATE|GENERATED|AS|WITHOUT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QString keywords = definitionKeywords(ddl);
    // Starting at the first parenthesis keeps the table's own name out of the search. The pattern
    // matches whole words, so a column called check_date does not count as CHECK.
    const QString body = keywords.mid(keywords.indexOf(QLatin1Char('(')));
    // Dropping a table in SQLite also drops its triggers, and nothing here would create them
    // again, so a table with triggers is refused.
    const bool triggers =
        m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?"), {exact})
            .toInt()
        > 0;
    if (kept.match(body).hasMatch() || triggers)
        throw EDatabaseError(
            QStringLiteral("表“%1”带有约束、外键或触发器，不能在这里修改它的字段").arg(exact));
    const bool autoIncrement = body.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    QList<RebuildColumn> columns;
    {
        // The fields used are name, type, not null, default and position in the primary key, where
        // 0 means not part of it. The braces end the query before the table is dropped; SQLite
        // refuses to drop a table while a statement is still reading.
        QSqlQuery q = m_db->exec(QStringLiteral("PRAGMA table_info(%1)").arg(m_dialect.quote(exact)));
        while (q.next()) {
            RebuildColumn c;
            c.name = q.value(1).toString();
            c.declared = q.value(2).toString();
            c.notNull = q.value(3).toInt() != 0;
            c.defaultSql = q.isNull(4) ? QString() : q.value(4).toString();
            c.keyPosition = q.value(5).toInt();
            columns.append(c);
        }
    }
    QStringList indexSql;
    {
        // The index definitions must be read now because they vanish with the old table. Indexes
        // without SQL text are those SQLite makes itself for a key, and the new table's definition
        // brings them back.
        QSqlQuery q = m_db->exec(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
            {exact});
        while (q.next())
            indexSql << q.value(0).toString();
    }
    // Taken before modify runs, so it lists just the columns the old table really has.
    QStringList copied;
    for (const RebuildColumn &c : columns)
        copied << m_dialect.quote(c.name);
    modify(columns);

    // The pointers refer into columns, which must not grow or shrink from here on. Sorting
    // restores the key's own order: for PRIMARY KEY (b, a), b has position 1 and a has 2, whatever
    // their order in the table.
    QList<const RebuildColumn *> key;
    for (const RebuildColumn &c : columns)
        if (c.keyPosition > 0)
            key.append(&c);
    std::sort(key.begin(), key.end(), [](auto *a, auto *b) { return a->keyPosition < b->keyPosition; });
    // In SQLite a single key column declared exactly INTEGER is the rowid under another name. This
    // looks at the declaration after modify, so a key changed from INTEGER to TEXT no longer
    // counts.
    const bool rowIdAlias = key.size() == 1 && key.front()->declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    QStringList defs;
    for (const RebuildColumn &c : columns) {
        QString def = m_dialect.quote(c.name);
        if (!c.declared.isEmpty())
            def += QLatin1Char(' ') + c.declared;
        // A single key is written beside its column, as in "id" INTEGER PRIMARY KEY, which is also
        // the only place where AUTOINCREMENT may stand. A key of several columns follows as a
        // separate clause after all columns.
        if (key.size() == 1 && key.front() == &c)
            def += autoIncrement ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY");
        if (c.notNull)
            def += QLatin1String(" NOT NULL");
        if (!c.defaultSql.isEmpty())
            def += QLatin1String(" DEFAULT (") + c.defaultSql + QLatin1Char(')'); // the catalogue drops the parentheses
        defs << def;
    }
    if (key.size() > 1) {
        QStringList names;
        for (const RebuildColumn *c : key)
            names << m_dialect.quote(c->name);
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(names.join(QLatin1String(", ")));
    }
    QString scratch = QStringLiteral("qiv_rebuild_") + exact;
    while (tableExists(scratch))
        scratch += QLatin1Char('_');
    const QString s = m_dialect.quote(scratch);
    const QString t = m_dialect.quote(exact);

    TransactionGuard guard(*m_db);
    m_db->execCommand(QStringLiteral("CREATE TABLE %1 (%2)").arg(s, defs.join(QLatin1String(", "))));
    // Row ids are copied explicitly so that rows keep them. If the key is itself the rowid, it is
    // already in the list and naming both would set the same value twice.
    const QString rowId = rowIdAlias ? QString() : QStringLiteral("rowid, ");
    const QString list = copied.join(QLatin1String(", "));
    m_db->execCommand(QStringLiteral("INSERT INTO %1 (%2%3) SELECT %2%3 FROM %4").arg(s, rowId, list, t));
    // The values are read back from the copy: it is written, so nobody else writes the table now.
    if (!updateColumn.isEmpty() && convert) {
        // A value that cannot be converted throws here, while the old table is still in place.
        const Updates values = convert(scratch);
        const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(s, m_dialect.quote(updateColumn));
        for (const auto &u : values)
            m_db->execCommand(update, {u.second, u.first});
    }
    // Views that name the table must not be checked while it is briefly missing.
    m_db->exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    // Switches the setting back on every way out. Exceptions are swallowed because one that
    // escaped a scope guard would end the program.
    const auto legacyOff = qScopeGuard([this] {
        try {
            m_db->exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        } catch (...) {
        }
    });
    // The order matters: the drop frees the table's name and the names of its indexes, the rename
    // takes over the table's name, and only then can the saved CREATE INDEX texts, which mention
    // that name, run.
    m_db->execCommand(QStringLiteral("DROP TABLE %1").arg(t));
    m_db->execCommand(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(s, t));
    for (const QString &sql : indexSql)
        m_db->execCommand(sql);
    guard.commit();
}

bool SqlSchemaRunner::hasRows(const QString &table)
{
    // Stops at the first row found, so unlike rowCount() it does not have to go through a large
    // table.
    QSqlQuery q = m_db->exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(m_dialect.quote(table)));
    return q.next();
}

qint64 SqlSchemaRunner::rowCount(const QString &table)
{
    return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_dialect.quote(table))).toLongLong();
}

bool SqlSchemaRunner::tableExists(const QString &table)
{
    if (table.isEmpty())
        return false;
    if (m_db->driver() == SqlDriver::SQLite)
        return m_db->scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                            {table})
            .isValid();
    // to_regclass gives null for an unknown name instead of an error. It reads its text as an SQL
    // identifier, so the name is passed quoted; unquoted capitals would be folded to lower case.
    // Ordinary and partitioned tables count, views do not.
    return m_db->scalar(QStringLiteral("SELECT 1 FROM pg_class c WHERE c.oid = to_regclass(?) AND c.relkind IN ('r', 'p')"),
                        {m_dialect.quote(table)})
        .isValid();
}

void SqlSchemaRunner::refuseLookAlikeTable(const QString &table)
{
    // The same table (a table that is being made again) is the database's own to refuse.
    const QString key = qiv::text::lookAlikeKey(table.trimmed());
    for (const QString &other : tables())
        if (other.compare(table.trimmed(), Qt::CaseInsensitive) != 0 && qiv::text::lookAlikeKey(other) == key)
            throw EDatabaseError(
                QStringLiteral("表名“%1”看起来和已有的表“%2”一样，请换一个名称。").arg(table.trimmed(), other));
}

void SqlSchemaRunner::refuseLookAlikeColumn(const QString &column, const QStringList &others)
{
    const QString name = column.trimmed();
    const QString key = qiv::text::lookAlikeKey(name);
    for (const QString &other : others) {
        if (qiv::text::lookAlikeKey(other.trimmed()) != key)
            continue;
        // Both cases share a look-alike key and differ only in the message: groupname beside
        // GroupName is reported as a duplicate, a name that differs by more than letter case as
        // looking the same.
        if (other.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral("字段名“%1”重复").arg(name));
        throw EDatabaseError(QStringLiteral("字段名“%1”看起来和同一表中的字段“%2”一样，请换一个名称。").arg(name, other.trimmed()));
    }
}

QString SqlSchemaRunner::tableKey(const QString &table)
{
    const QString name = table.trimmed();
    if (name.isEmpty())
        return QString();
    if (m_db->driver() == SqlDriver::PostgreSQL) {
        const QVariant oid =
            m_db->scalar(QStringLiteral("SELECT c.oid::bigint FROM pg_class c WHERE c.oid = to_regclass(?) AND c.relkind IN ('r', 'p')"),
                         {m_dialect.quote(name)});
        // An empty key stands for a table that was not found, here and on SQLite.
        return oid.isValid() && !oid.isNull() ? oid.toString() : QString();
    }
    QStringList schemas{QStringLiteral("temp"), QStringLiteral("main")};
    {
        QSqlQuery q = m_db->exec(QStringLiteral("PRAGMA database_list"));
        while (q.next())
            if (!schemas.contains(q.value(1).toString(), Qt::CaseInsensitive))
                schemas << q.value(1).toString();
    }
    // Looks in one database's catalogue and returns the key or an empty string. Temporary tables
    // have a catalogue under a name of its own. Both parts are lowered, so Orders and ORDERS in
    // main both give main.orders.
    const auto held = [this](const QString &schema, const QString &bare) {
        const QString master = schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("sqlite_temp_master")
                                   : m_dialect.quote(schema) + QStringLiteral(".sqlite_master");
        const QString found =
            m_db->scalar(QStringLiteral("SELECT name FROM %1 WHERE type = 'table' AND name = ? COLLATE NOCASE").arg(master), {bare})
                .toString();
        return found.isEmpty() ? QString() : schema.toLower() + QLatin1Char('.') + found.toLower();
    };
    // SQLite reads "main.aq_setup" as the table aq_setup of the database main.
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot > 0)
        for (const QString &schema : schemas)
            if (schema.compare(name.left(dot), Qt::CaseInsensitive) == 0)
                return held(schema, name.mid(dot + 1));
    for (const QString &schema : schemas)
        if (const QString key = held(schema, name); !key.isEmpty())
            return key;
    return QString();
}

bool SqlSchemaRunner::columnExists(const QString &table, const QString &column)
{
    return m_db->tableInfo(table).column(column) != nullptr;
}

// Finds an index on exactly this one column; an index that covers it together with others does not
// count.
std::optional<SchemaIndex> SqlSchemaRunner::indexOn(const QString &table, const QString &column)
{
    if (m_db->driver() == SqlDriver::SQLite) {
        QList<SchemaIndex> candidates;
        {
            // The list is read to its end and the query closed before indexColumns() runs further
            // queries for each candidate.
            QSqlQuery q = m_db->exec(QStringLiteral("PRAGMA index_list(%1)").arg(m_dialect.quote(table)));
            while (q.next())
                candidates.append({q.value(1).toString(), q.value(2).toInt() != 0});
        }
        for (const SchemaIndex &index : candidates) {
            const QStringList columns = m_db->indexColumns(index.name);
            if (columns.size() == 1 && columns.front().compare(column, Qt::CaseInsensitive) == 0)
                return index;
        }
        return std::nullopt;
    }
    // indkey[0] is the number of the indexed table column, joined to get its name. Indexes on
    // expressions are left out, as they have no such column, and the sort by name settles which is
    // returned when several fit.
    QSqlQuery q = m_db->exec(
        QStringLiteral("SELECT c.relname, i.indisunique, a.attname FROM pg_index i "
                       "JOIN pg_class c ON c.oid = i.indexrelid "
                       "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
                       "WHERE i.indrelid = to_regclass(?) AND i.indnatts = 1 AND i.indexprs IS NULL "
                       "ORDER BY c.relname"),
        {m_dialect.quote(table)});
    while (q.next())
        if (q.value(2).toString().compare(column, Qt::CaseInsensitive) == 0)
            return SchemaIndex{q.value(0).toString(), q.value(1).toBool()};
    return std::nullopt;
}

QStringList SqlSchemaRunner::firstColumn(const QString &sql)
{
    QStringList names;
    QSqlQuery q = m_db->exec(sql);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList SqlSchemaRunner::tables()
{
    // An underscore is a wildcard in LIKE, so it is escaped: only names that really start with
    // sqlite_ are hidden, and one like sqliteNotes stays. On PostgreSQL just the current schema is
    // listed, while tableExists() follows the whole search path and may find a table that is not
    // in this list.
    return firstColumn(m_db->driver() == SqlDriver::SQLite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                         "ORDER BY name")
        : QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema() ORDER BY c.relname"));
}

QStringList SqlSchemaRunner::views()
{
    // On PostgreSQL materialized views (m) are listed along with ordinary ones (v).
    return firstColumn(m_db->driver() == SqlDriver::SQLite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name")
        : QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE c.relkind IN ('v', 'm') AND n.nspname = current_schema() ORDER BY c.relname"));
}

QStringList SqlSchemaRunner::procedures()
{
    if (m_db->driver() == SqlDriver::SQLite)
        return {};
    // Overloaded functions share one name, so DISTINCT shows it once. The kinds f and p keep
    // functions and procedures and leave out aggregates and window functions.
    return firstColumn(QStringLiteral(
        "SELECT DISTINCT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = current_schema() AND p.prokind IN ('f', 'p') ORDER BY p.proname"));
}

QList<ColumnInfo> SqlSchemaRunner::columns(const QString &table)
{
    return m_db->tableInfo(table).columns;
}

QStringList SqlSchemaRunner::indexes(const QString &table)
{
    return m_db->indexNames(table);
}

} // namespace qiv::data

/*
 * Parses a JSON description of tables into checked Table and Column values, then brings an open
 * SQLite or PostgreSQL database up to it. fromJson reads the tables in file order and afterwards
 * resolves the references that may point forward. ensure applies the result inside one
 * SchemaTransaction, with Session running the statements and choosing the dialect. Absent tables
 * are created and filled, present ones gain columns, text width and indexes, and triggers follow
 * once the tables they name exist. The version is recorded just before the commit, so structure
 * and number change together.
 */
#include "core/PlatformSchema.h"

#include "core/PinyinTable.h"
#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlDialect.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <cmath>
#include <initializer_list>

namespace qiv::core {

using data::SqlDriver;

namespace {

// Under another name the recorded version would not be found, and an existing database would read
// as version 0.
const QString kVersionTable = QStringLiteral("qiv_schema_version");
const QString kVersionColumn = QStringLiteral("version");
// The one value that rowsFrom accepts; insertRows compares with it to decide whether to load the
// pinyin list.
const QString kPinyinRows = QStringLiteral("pinyin");
const QString kNoteKey = QStringLiteral("note");

// --- reading the schema file ---

[[noreturn]] void badSchema(const QString &detail)
{
    // Being noreturn lets fieldTypeOf end in a call to this without a return value after it.
    throw EDatabaseError(QStringLiteral("平台数据库的结构定义有错误：%1").arg(detail));
}

// A misspelt key would otherwise be dropped without a word, and its column or key silently lost.
void checkKeys(const QJsonObject &object, std::initializer_list<const char *> known, const QString &where)
{
    // Keys are compared with case, so "Name" is refused where "name" is known.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (const char *k : known)
            found = found || it.key() == QLatin1String(k);
        if (!found)
            badSchema(QStringLiteral("%1 中有不认识的项“%2”").arg(where, it.key()));
    }
}

QStringList stringList(const QJsonValue &value, const QString &where)
{
    // An empty array passes and gives an empty list, while an absent value is not an array and is
    // refused.
    if (!value.isArray())
        badSchema(QStringLiteral("%1 应是名字的列表").arg(where));
    QStringList names;
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString() || v.toString().isEmpty())
            badSchema(QStringLiteral("%1 应是名字的列表").arg(where));
        names << v.toString();
    }
    return names;
}

// Only text depends on sized: with a size it is ftString, without one ftMemo. For the other types
// a size is an error. Here sized means just that the key is present; readColumn checks its value.
TFieldType fieldTypeOf(const QString &name, bool sized, const QString &where)
{
    struct Entry { const char *name; TFieldType type; };
    // No name leads to ftAutoInc: readColumn sets that type from the "generated" flag.
    static const Entry types[] = {
        {"integer", ftInteger}, {"smallint", ftSmallint}, {"double", ftFloat}, {"boolean", ftBoolean},
        {"timestamp", ftDateTime}, {"blob", ftBlob},
    };
    if (name == QLatin1String("text"))
        return sized ? ftString : ftMemo;
    if (sized)
        badSchema(QStringLiteral("%1：只有 text 类型有长度").arg(where));
    for (const Entry &e : types)
        if (name == QLatin1String(e.name))
            return e.type;
    badSchema(QStringLiteral("%1：不认识的类型“%2”").arg(where, name));
}

PlatformSchema::Column readColumn(const QJsonObject &object, const QString &table)
{
    PlatformSchema::Column c;
    c.name = object.value(QLatin1String("name")).toString();
    const QString where = QStringLiteral("表 %1 的字段 %2").arg(table, c.name);
    checkKeys(object, {"name", "type", "size", "nullable", "default", "generated", "note"}, where);
    if (c.name.isEmpty())
        badSchema(QStringLiteral("表 %1 有没有名字的字段").arg(table));
    const QString type = object.value(QLatin1String("type")).toString();
    c.type = fieldTypeOf(type, object.contains(QLatin1String("size")), where);
    // toInt gives 0 for anything but a whole number, so a size of "20" in quotes or of 2.5 fails
    // the check below just as 0 does.
    c.size = object.value(QLatin1String("size")).toInt(0);
    if (object.contains(QLatin1String("size")) && c.size <= 0)
        badSchema(QStringLiteral("%1：长度应是正整数").arg(where));
    // A column is nullable unless the file says otherwise; readTable later takes this back for the
    // columns of the primary key.
    c.nullable = object.value(QLatin1String("nullable")).toBool(true);
    if (object.value(QLatin1String("generated")).toBool(false)) {
        // Tested while the type is still the declared one, since the next step replaces it with
        // ftAutoInc.
        if (c.type != ftInteger)
            badSchema(QStringLiteral("%1：只有 integer 字段可以由数据库编号").arg(where));
        c.type = ftAutoInc;
        c.nullable = false;
    }
    if (object.contains(QLatin1String("default"))) {
        // Only numbers: a default is written into the table's definition, where nothing can be bound.
        const QJsonValue d = object.value(QLatin1String("default"));
        if (!d.isDouble())
            badSchema(QStringLiteral("%1：默认值只能是数字").arg(where));
        // An invalid defaultValue means that there is no default, so a default of 0 stays distinct
        // from none. columnDefinition relies on this.
        c.defaultValue = d.toDouble();
    }
    return c;
}

// Reports the first name that is not a column of the table. The lookup ignores case, and what
// names the role of the column in the message.
void requireColumns(const PlatformSchema::Table &t, const QStringList &names, const QString &what)
{
    for (const QString &n : names)
        if (!t.column(n))
            badSchema(QStringLiteral("表 %1 的%2 “%3” 不是它的字段").arg(t.name, what, n));
}

// Builds one table from its JSON object and checks all that can be judged from it and the tables
// before it. The targets of counter, derivedFrom and versionOf may be defined further down the
// file, so fromJson checks those once everything is read.
PlatformSchema::Table readTable(const QJsonObject &object, const QList<PlatformSchema::Table> &earlier)
{
    PlatformSchema::Table t;
    t.name = object.value(QLatin1String("name")).toString();
    if (t.name.isEmpty())
        badSchema(QStringLiteral("有没有名字的表"));
    const QString where = QStringLiteral("表 %1").arg(t.name);
    checkKeys(object, {"name", "database", "source", "note", "sameAs", "columns", "primaryKey", "indexes", "rows",
                       "rowsFrom", "counter", "derivedFrom", "versionOf"},
              where);
    // Names are compared as written in the file, with the {db} placeholder still in them.
    for (const PlatformSchema::Table &e : earlier)
        if (e.name.compare(t.name, Qt::CaseInsensitive) == 0)
            badSchema(QStringLiteral("表 %1 定义了两次").arg(t.name));

    // There is no default: an absent "database" reads as an empty string and is refused.
    const QString home = object.value(QLatin1String("database")).toString();
    if (home == QLatin1String("main"))
        t.home = PlatformSchema::Home::Main;
    else if (home == QLatin1String("local"))
        t.home = PlatformSchema::Home::Local;
    else
        badSchema(QStringLiteral("%1：database 应是 main 或 local").arg(where));

    // Takes over columns, primary key and indexes, but not rows, counter, derivation or versions.
    // The columns and indexes listed for this table are then appended to the copied ones.
    if (object.contains(QLatin1String("sameAs"))) {
        const QString source = object.value(QLatin1String("sameAs")).toString();
        const PlatformSchema::Table *model = nullptr;
        for (const PlatformSchema::Table &e : earlier)
            if (e.name == source)
                model = &e;
        if (!model)
            badSchema(QStringLiteral("%1：sameAs 所指的表“%2”没有在它前面定义").arg(where, source));
        t.columns = model->columns;
        t.primaryKey = model->primaryKey;
        t.indexes = model->indexes;
    }
    // An absent list reads as an empty array, so a table with sameAs needs no columns of its own.
    // A column that repeats a copied name is refused as a duplicate.
    for (const QJsonValue &v : object.value(QLatin1String("columns")).toArray()) {
        const PlatformSchema::Column c = readColumn(v.toObject(), t.name);
        if (t.column(c.name))
            badSchema(QStringLiteral("%1：字段 %2 定义了两次").arg(where, c.name));
        t.columns << c;
    }
    if (t.columns.isEmpty())
        badSchema(QStringLiteral("%1 没有字段").arg(where));

    // A key given here replaces a copied one, and an empty list removes it.
    if (object.contains(QLatin1String("primaryKey")))
        t.primaryKey = stringList(object.value(QLatin1String("primaryKey")), where + QStringLiteral(" 的 primaryKey"));
    requireColumns(t, t.primaryKey, QStringLiteral("主键"));
    // A generated column becomes the key without being named as such. Two of them cannot pass: the
    // first, a, sets the key to {a}, and the second, b, then finds a key that is not {b}.
    for (const PlatformSchema::Column &c : std::as_const(t.columns)) {
        if (c.type != ftAutoInc)
            continue;
        if (!t.primaryKey.isEmpty() && t.primaryKey != QStringList{c.name})
            badSchema(QStringLiteral("%1：由数据库编号的字段 %2 必须是唯一的主键").arg(where, c.name));
        t.primaryKey = QStringList{c.name};
    }
    // SQLite accepts NULL in most primary keys unless the column says NOT NULL, so the key columns
    // are made non-nullable here for both databases.
    for (PlatformSchema::Column &c : t.columns)
        if (t.primaryKey.contains(c.name))
            c.nullable = false;

    for (const QJsonValue &v : object.value(QLatin1String("indexes")).toArray()) {
        const QStringList columns = stringList(v, where + QStringLiteral(" 的索引"));
        requireColumns(t, columns, QStringLiteral("索引字段"));
        t.indexes << columns;
    }
    for (const QJsonValue &v : object.value(QLatin1String("rows")).toArray()) {
        QVariantMap row = v.toObject().toVariantMap();
        // The note is a remark for readers of the file; left in, it would be refused as an unknown
        // column.
        row.remove(kNoteKey);
        requireColumns(t, row.keys(), QStringLiteral("初始行字段"));
        t.rows << row;
    }
    if (object.contains(QLatin1String("counter"))) {
        // "t.n" gives the two parts t and n, while "t" or "a.b.c" gives another count and is
        // refused. Whether the table and the column exist is checked in fromJson.
        const QStringList parts = object.value(QLatin1String("counter")).toString().split(QLatin1Char('.'));
        if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
            badSchema(QStringLiteral("%1：counter 应写成“表.字段”").arg(where));
        t.counterTable = parts[0];
        t.counterColumn = parts[1];
    }
    if (object.contains(QLatin1String("derivedFrom"))) {
        const QJsonObject derived = object.value(QLatin1String("derivedFrom")).toObject();
        const QString derivedWhere = where + QStringLiteral(" 的 derivedFrom");
        checkKeys(derived, {"table", "key", "values"}, derivedWhere);
        t.derivedFrom = derived.value(QLatin1String("table")).toString();
        t.derivedKey = derived.value(QLatin1String("key")).toString();
        const QJsonObject values = derived.value(QLatin1String("values")).toObject();
        // QJsonObject iterates by key, so the order is that of the column names and not that of
        // the file. The column list and the value list are both built from derivedValues later,
        // which keeps them in step.
        for (auto it = values.begin(); it != values.end(); ++it)
            t.derivedValues.append({it.key(), it.value().toString()});
        if (t.derivedFrom.isEmpty() || t.derivedKey.isEmpty() || t.derivedValues.isEmpty())
            badSchema(QStringLiteral("%1 应写出 table、key 和 values").arg(derivedWhere));
        // The key column must exist here under the same name as in the source, because the
        // triggers use one name for both sides.
        QStringList columns{t.derivedKey};
        for (const auto &[column, expression] : std::as_const(t.derivedValues))
            columns << column;
        requireColumns(t, columns, QStringLiteral("派生字段"));
    }
    if (object.contains(QLatin1String("versionOf"))) {
        const QJsonObject versions = object.value(QLatin1String("versionOf")).toObject();
        const QString versionWhere = where + QStringLiteral(" 的 versionOf");
        checkKeys(versions, {"table", "key", "version"}, versionWhere);
        t.versionOf = versions.value(QLatin1String("table")).toString();
        t.versionKey = versions.value(QLatin1String("key")).toString();
        t.versionColumn = versions.value(QLatin1String("version")).toString();
        if (t.versionOf.isEmpty() || t.versionKey.isEmpty() || t.versionColumn.isEmpty())
            badSchema(QStringLiteral("%1 应写出 table、key 和 version").arg(versionWhere));
        requireColumns(t, {t.versionKey, t.versionColumn}, QStringLiteral("版本字段"));
        // The SQLite trigger overwrites a row's number with INSERT OR REPLACE, which replaces only
        // on a uniqueness conflict. Without this key each change would add another row instead.
        if (t.primaryKey != QStringList{t.versionKey})
            badSchema(QStringLiteral("%1：key 必须是表的主键").arg(versionWhere));
    }
    t.rowsFrom = object.value(QLatin1String("rowsFrom")).toString();
    if (!t.rowsFrom.isEmpty()) {
        if (t.rowsFrom != kPinyinRows)
            badSchema(QStringLiteral("%1：不认识的 rowsFrom “%2”").arg(where, t.rowsFrom));
        // insertRows writes to these two column names literally, so the table has to have them.
        requireColumns(t, {QStringLiteral("HZName"), QStringLiteral("Py1")}, QStringLiteral("拼音字段"));
    }
    return t;
}

// --- working on a database ---

struct DbColumn
{
    QString name;
    // The type as text, for instance "character varying(20)" from PostgreSQL; widenColumns parses
    // it back to compare sizes.
    QString declared;
};

QString errorText(const QSqlError &error)
{
    // The driver's text is the fallback for failures to which the database itself has added no
    // words.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

// One open database with the driver's quoting; every statement that fails raises EDatabaseError
// with the database's own text.
class Session
{
public:
    // Refuses a closed connection or another driver before any statement runs. The code below can
    // therefore treat whatever is not SQLite as PostgreSQL.
    explicit Session(const QSqlDatabase &db) : m_db(db)
    {
        if (!db.isOpen())
            throw EDatabaseError(data::msg::notConnected());
        if (db.driverName() == QLatin1String("QSQLITE"))
            m_driver = SqlDriver::SQLite;
        else if (db.driverName() == QLatin1String("QPSQL"))
            m_driver = SqlDriver::PostgreSQL;
        else
            throw EDatabaseError(data::msg::unknownDriver(db.driverName()));
    }

    SqlDriver driver() const { return m_driver; }
    bool isSQLite() const { return m_driver == SqlDriver::SQLite; }
    QString quote(const QString &name) const { return data::quoteIdentifier(name, m_driver); }
    QVariant value(const QVariant &v, TFieldType type) const { return data::toDatabase(v, type, m_driver); }

    // A statement with values is prepared and the values bound; one without is run as it stands,
    // since PostgreSQL cannot prepare definitions.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        bool ok = true;
        if (values.isEmpty()) {
            ok = query.exec(sql);
        } else {
            ok = query.prepare(sql);
            for (const QVariant &v : values)
                query.addBindValue(v);
            // When prepare has failed, the bound values do no harm and exec is skipped, so
            // lastError still describes the failed prepare.
            ok = ok && query.exec();
        }
        if (!ok)
            data::SqlConnection::raise(m_db, errorText(query.lastError()));
        return query;
    }

    // The table's columns as the catalogue has them, with their declared types; empty when there
    // is no such table.
    QList<DbColumn> columns(const QString &table) const
    {
        QSqlQuery q = isSQLite()
            ? exec(QStringLiteral("PRAGMA table_info(%1)").arg(quote(table)))
            : exec(QStringLiteral("SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute "
                                  "WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
                   {quote(table)});
        QList<DbColumn> found;
        // table_info returns a column number first, so name and type are at 1 and 2 there, against
        // 0 and 1 in the PostgreSQL query.
        while (q.next())
            found.append({q.value(isSQLite() ? 1 : 0).toString(), q.value(isSQLite() ? 2 : 1).toString()});
        return found;
    }

    bool indexExists(const QString &index) const
    {
        // SQLite treats names without regard to case, hence lower on both sides. PostgreSQL
        // resolves the quoted name along its search path, with case.
        QSqlQuery q = isSQLite()
            ? exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(?)"), {index})
            : exec(QStringLiteral("SELECT 1 WHERE to_regclass(?) IS NOT NULL"), {quote(index)});
        return q.next();
    }

    const QSqlDatabase &database() const { return m_db; }

private:
    // A reference and not a copy: the caller's database object must outlive the session, and the
    // session in turn must outlive the transaction that refers to it.
    const QSqlDatabase &m_db;
    SqlDriver m_driver = SqlDriver::SQLite;
};

// The schema's one transaction: rolled back unless committed, so a failure anywhere leaves the
// database as it was.
class SchemaTransaction
{
public:
    explicit SchemaTransaction(const Session &session) : m_session(session)
    {
        // Two programs may open a new database at once: the first takes the write lock before it
        // looks at the catalogue (SQLite IMMEDIATE, a transaction lock on PostgreSQL), so the
        // second finds the tables made and never creates one a second time.
        if (session.isSQLite()) {
            // A plain BEGIN takes no write lock in SQLite until the first write, which would leave
            // a gap between reading the catalogue and creating tables. If another writer holds the
            // lock past the connection's busy timeout, this statement fails and no transaction is
            // open.
            session.exec(QStringLiteral("BEGIN IMMEDIATE"));
            m_open = true;
        } else {
            session.exec(QStringLiteral("BEGIN"));
            m_open = true;
            // PostgreSQL releases this lock by itself at commit or rollback. It holds back only
            // those who ask for the same key, not ordinary readers and writers.
            session.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kLockKey));
        }
    }
    ~SchemaTransaction()
    {
        if (m_open) {
            // Unwinding already carries the error that matters; a failed rollback must not replace it.
            QSqlQuery(m_session.database()).exec(QStringLiteral("ROLLBACK"));
        }
    }
    SchemaTransaction(const SchemaTransaction &) = delete;
    SchemaTransaction &operator=(const SchemaTransaction &) = delete;

    void commit()
    {
        // A failed COMMIT throws before m_open is cleared, so the destructor still rolls back.
        m_session.exec(QStringLiteral("COMMIT"));
        m_open = false;
    }

private:
    // Programs sharing a database must agree on this number; with different keys they would no
    // longer wait for each other.
    static constexpr qint64 kLockKey = 0x5149565343484d41; // "QIVSCHMA"
    const Session &m_session;
    bool m_open = false;
};

// Ignoring case makes a column that the database spells differently count as present, so it is not
// added a second time.
bool hasColumn(const QList<DbColumn> &columns, const QString &name)
{
    for (const DbColumn &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString numberLiteral(const QVariant &value)
{
    const double d = value.toDouble();
    // Whole numbers are written without point or exponent, so 1.0 becomes 1. The bound keeps the
    // cast well inside qint64. Others get 17 significant digits, enough to read back the same
    // double: 0.5 stays 0.5, and 0.1 becomes 0.10000000000000001.
    return d == std::floor(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
}

// addingToRows: the column joins a table that may hold rows, which have no value for it, so it
// can be NOT NULL only with a default.
QString columnDefinition(const Session &s, const PlatformSchema::Column &c, bool addingToRows)
{
    QString sql = s.quote(c.name) + QLatin1Char(' ') + data::columnDeclaration(c.type, c.size, 0, s.driver());
    const bool hasDefault = c.defaultValue.isValid();
    // A non-null column with default 0 ends in NOT NULL DEFAULT 0 in either case. Without a
    // default it is NOT NULL in a new table but loses the constraint when added to an existing
    // one. A generated column gets no constraint here; that is left to its declaration.
    if (c.type != ftAutoInc && !c.nullable && (hasDefault || !addingToRows))
        sql += QLatin1String(" NOT NULL");
    if (hasDefault)
        sql += QLatin1String(" DEFAULT ") + numberLiteral(c.defaultValue);
    return sql;
}

QString columnList(const Session &s, const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << s.quote(n);
    return quoted.join(QLatin1String(", "));
}

void insertRows(const Session &s, const PlatformSchema::Table &t, const QString &name)
{
    // Each row builds its own statement because rows may name different columns; a column left out
    // takes its default or NULL.
    for (const QVariantMap &row : t.rows) {
        QStringList columns;
        QVariantList values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            const PlatformSchema::Column *c = t.column(it.key()); // known: the reader checked every name
            // The schema's spelling is used and not the row's: the check ignored case, but a
            // quoted name in PostgreSQL does not.
            columns << c->name;
            // JSON yields only numbers, strings and booleans, so the value is converted by the
            // column's declared type before it is bound.
            values << s.value(it.value(), c->type);
        }
        s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(s.quote(name), columnList(s, columns),
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", "))),
               values);
    }
    if (t.rowsFrom == kPinyinRows) {
        // execBatch takes one list per placeholder and pairs them by position, so both lists must
        // have the same length and order.
        QVariantList characters;
        QVariantList readings;
        for (const auto &[character, reading] : pinyinTable()) {
            characters << character;
            readings << reading;
        }
        // Without a pinyin list the table is still created and simply stays empty.
        if (characters.isEmpty())
            return;
        // Session::exec binds single values and calls exec, so the batch uses a query of its own
        // and raises its error itself.
        QSqlQuery q(s.database());
        const bool ok = q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                                      .arg(s.quote(name), s.quote(QStringLiteral("HZName")),
                                           s.quote(QStringLiteral("Py1"))));
        q.addBindValue(characters);
        q.addBindValue(readings);
        if (!ok || !q.execBatch())
            throw EDatabaseError(errorText(q.lastError()));
    }
}

// Runs only for a table the database lacks, so the initial rows are written once: rows that users
// later change or delete are not put back at the next start.
void createTable(const Session &s, const PlatformSchema::Table &t, const QString &name)
{
    QStringList parts;
    bool generatedKey = false;
    for (const PlatformSchema::Column &c : t.columns) {
        parts << columnDefinition(s, c, false);
        generatedKey = generatedKey || c.type == ftAutoInc;
    }
    // A generated column brings the key in its own declaration, and a second PRIMARY KEY clause
    // would be an error. Other keys, of one column or several, are declared here.
    if (!t.primaryKey.isEmpty() && !generatedKey)
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(s, t.primaryKey));
    s.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(s.quote(name), parts.join(QLatin1String(", "))));
    // The triggers on this table are made later in ensure, so these rows do not move its counter.
    insertRows(s, t, name);
}

void addMissingColumns(const Session &s, const PlatformSchema::Table &t, const QString &name,
                       const QList<DbColumn> &existing)
{
    for (const PlatformSchema::Column &c : t.columns) {
        // Only the name is compared: a column that exists with another type is left alone here.
        if (hasColumn(existing, c.name))
            continue;
        // Neither database can give a table a new key: such a table is not ours to repair.
        if (c.type == ftAutoInc || t.primaryKey.contains(c.name))
            throw EDatabaseError(
                QStringLiteral("表“%1”已经存在，但缺少主键字段“%2”，不能自动补上，请先修正或改名这个表").arg(name, c.name));
        // Rows already in the table get the column's default, or NULL when there is none.
        s.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(s.quote(name), columnDefinition(s, c, true)));
    }
}

// A text column the schema made wider (a larger size, or none) is widened where the database
// holds it narrower. Only PostgreSQL needs it: it refuses a longer value, where SQLite keeps text
// of any length whatever the declaration says (and could change a declaration only by building
// the table anew). The rows stay as they are; a column is never narrowed.
void widenColumns(const Session &s, const PlatformSchema::Table &t, const QString &name,
                  const QList<DbColumn> &existing)
{
    if (s.isSQLite())
        return;
    // Goes through the columns the database has, so those the schema does not know are passed over
    // untouched.
    for (const DbColumn &have : existing) {
        const PlatformSchema::Column *c = t.column(have.name);
        if (!c || (c->type != ftString && c->type != ftMemo))
            continue;
        const data::ColumnType held = data::columnTypeFromDeclaration(have.declared);
        // Anything held that is not sized text is left as it is, including text without a limit.
        // With 50 held, a schema size of 100 widens the column, 50 or 30 changes nothing, and text
        // without a size removes the limit.
        if (held.type != ftString || (c->type == ftString && c->size <= held.size))
            continue;
        s.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
                   .arg(s.quote(name), s.quote(c->name), data::columnDeclaration(c->type, c->size, 0, s.driver())));
    }
}

void createIndexes(const Session &s, const PlatformSchema::Table &t, const QString &name)
{
    // The name is made of the real table name and the columns, so an index on a and b of table t
    // is ix_t_a_b. Tables made from one definition under different prefixes thus get distinct
    // index names, which must be unique within a database or schema.
    for (const QStringList &columns : t.indexes) {
        // Asked first rather than "IF NOT EXISTS": PostgreSQL would print a notice for every index
        // at every start.
        const QString index = QStringLiteral("ix_%1_%2").arg(name, columns.join(QLatin1Char('_')));
        if (!s.indexExists(index))
            s.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(s.quote(index), s.quote(name), columnList(s, columns)));
    }
}

// Whether the database has the trigger: on SQLite by its name, on PostgreSQL on the table.
bool triggerExists(const Session &s, const QString &trigger, const QString &table)
{
    // SQLite trigger names are unique in the database, but PostgreSQL allows the same name on
    // several tables, so the table has to be part of the question there.
    QSqlQuery q = s.isSQLite()
                      ? s.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND lower(name) = lower(?)"), {trigger})
                      : s.exec(QStringLiteral("SELECT 1 FROM pg_trigger WHERE lower(tgname) = lower(?) AND tgrelid = to_regclass(?)"),
                               {trigger, s.quote(table)});
    return q.next();
}

// Every insert, update and delete of the table counts the counter up, inside the writer's own
// transaction, whoever writes: the program's views and dialogs, a script, another program.
void createCounterTriggers(const Session &s, const QString &name, const QString &counterTable,
                           const QString &counterColumn)
{
    // There is no WHERE: the statement raises each row of the counter table and has no effect
    // while that table is empty.
    const QString count = QStringLiteral("UPDATE %1 SET %2 = %2 + 1").arg(s.quote(counterTable), s.quote(counterColumn));
    if (s.isSQLite()) {
        // A SQLite trigger handles a single kind of event and runs per row, so this takes three
        // triggers, and an UPDATE of five rows adds five. Each is looked up on its own, so one
        // that is missing is added beside the others.
        for (const char *event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString trigger = QStringLiteral("qiv_count_%1_%2").arg(name, QString::fromLatin1(event).toLower());
            if (triggerExists(s, trigger, name))
                continue;
            s.exec(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN %4; END")
                       .arg(s.quote(trigger), QLatin1String(event), s.quote(name), count));
        }
        return;
    }
    // PostgreSQL counts once a statement, which is as good for a version number.
    const QString trigger = QStringLiteral("qiv_count_%1").arg(name);
    if (triggerExists(s, trigger, name))
        return;
    // Dropping a table in PostgreSQL drops its trigger but leaves the function, so a function from
    // an earlier table must be replaceable. The $qiv$ quoting lets the body hold quotes unescaped,
    // and the result of an AFTER trigger is ignored.
    s.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $qiv$ BEGIN %2; "
                          "RETURN NULL; END $qiv$")
               .arg(s.quote(trigger), count));
    // Function and trigger share one name, hence %1 twice. A statement trigger fires even when no
    // row was changed, so the counter may rise without a change but does not miss one.
    s.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %1()")
               .arg(s.quote(trigger), s.quote(name)));
}

// The source's columns that a derived value names as {Column}.
QStringList derivedSourceColumns(const PlatformSchema::Table &t)
{
    // For "{A} || {B} || {A}" this gives A and B, each once. A name in braces may hold only
    // letters, digits and underscores; other text in braces is left as plain SQL.
    static const QRegularExpression named(QStringLiteral("\\{(\\w+)\\}"));
    QStringList columns;
    for (const auto &[column, expression] : t.derivedValues)
        for (auto it = named.globalMatch(expression); it.hasNext();)
            if (const QString name = it.next().captured(1); !columns.contains(name))
                columns << name;
    return columns;
}

// The derived values as SQL over the source's row: row is "NEW." inside a trigger, empty in a
// SELECT from the source.
QString derivedValueList(const Session &s, const PlatformSchema::Table &t, const QString &row)
{
    static const QRegularExpression named(QStringLiteral("\\{(\\w+)\\}"));
    // The key comes first, then the values in the order of derivedValues. createDerivingTriggers
    // builds its column list in the same order, and the INSERT matches the two by position.
    QStringList values{row + s.quote(t.derivedKey)};
    for (const auto &[column, expression] : t.derivedValues) {
        QString sql;
        qsizetype from = 0;
        for (auto it = named.globalMatch(expression); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Copies the text since the last placeholder, then the quoted column with the row
            // prefix. With "NEW." the expression "upper({Name})" becomes upper(NEW.Name), with
            // Name quoted; with an empty prefix it reads the column of the SELECT's source.
            sql += expression.mid(from, m.capturedStart() - from) + row + s.quote(m.captured(1));
            from = m.capturedEnd();
        }
        // Adds what follows the last placeholder; an expression without placeholders is copied
        // whole.
        values << sql + expression.mid(from);
    }
    return values.join(QLatin1String(", "));
}

// The derived table follows every insert, change of the columns it derives from (or of the key)
// and delete of its source, inside the writer's own transaction, whoever writes. Made for a
// database that lacks them, they first fill the rows the source has.
void createDerivingTriggers(const Session &s, const PlatformSchema::Table &t, const QString &name, const QString &source)
{
    const QString trigger = QStringLiteral("qiv_derive_%1").arg(name);
    QStringList derivedColumns{t.derivedKey};
    for (const auto &[column, expression] : t.derivedValues)
        derivedColumns << column;
    // The SQLite form below is made by replacing the first six characters, the word INSERT, so
    // this text has to begin with it.
    const QString into = QStringLiteral("INSERT INTO %1 (%2)").arg(s.quote(name), columnList(s, derivedColumns));
    // Uses the old key, so that an update that changes the key also removes the row under its
    // former value.
    const QString removeOld = QStringLiteral("DELETE FROM %1 WHERE %2 = OLD.%2").arg(s.quote(name), s.quote(t.derivedKey));
    // A row of a key used before (a source row deleted while the triggers were not there yet) gives way.
    const QString insertNew = QStringLiteral("%1 VALUES (%2)")
                                  .arg(s.isSQLite() ? QString(into).replace(0, 6, QStringLiteral("INSERT OR REPLACE")) : into,
                                       derivedValueList(s, t, QStringLiteral("NEW.")));
    // Used by the PostgreSQL function alone: it has no INSERT OR REPLACE, so a row already under
    // the new key is deleted before the insert.
    const QString removeNew = QStringLiteral("DELETE FROM %1 WHERE %2 = NEW.%2").arg(s.quote(name), s.quote(t.derivedKey));
    // An UPDATE that sets none of these columns does not fire the trigger and leaves the derived
    // row as it is.
    const QString watched = columnList(s, derivedSourceColumns(t) << t.derivedKey);
    if (s.isSQLite()) {
        // The insert trigger stands for all three, which are created in one transaction. When it
        // is there, the refill at the end is skipped as well.
        if (triggerExists(s, trigger + QStringLiteral("_insert"), source))
            return;
        // A leftover update or delete trigger would make the CREATE below fail, so the set is
        // cleared and made anew.
        for (const char *event : {"insert", "update", "delete"})
            s.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(s.quote(trigger + QLatin1Char('_') + QLatin1String(event))));
        s.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3; END")
                   .arg(s.quote(trigger + QStringLiteral("_insert")), s.quote(source), insertNew));
        // If the key changes from 5 to 7, the row of 5 is deleted and one for 7 is written;
        // inserting alone would leave 5 behind.
        s.exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4; %5; END")
                   .arg(s.quote(trigger + QStringLiteral("_update")), watched, s.quote(source), removeOld, insertNew));
        s.exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3; END")
                   .arg(s.quote(trigger + QStringLiteral("_delete")), s.quote(source), removeOld));
    } else {
        if (triggerExists(s, trigger, source))
            return;
        // OLD has no row on INSERT and NEW has none on DELETE, so each part runs only where its
        // row exists. An INSERT clears and writes the new key, a DELETE removes the old one, and
        // an UPDATE does both in that order.
        s.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $qiv$ BEGIN "
                              "IF TG_OP <> 'INSERT' THEN %2; END IF; IF TG_OP <> 'DELETE' THEN %3; %4; END IF; "
                              "RETURN NULL; END $qiv$")
                   .arg(s.quote(trigger), removeOld, removeNew, insertNew));
        // The trigger must run for each row, since a statement trigger has no OLD and NEW to read.
        s.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE OF %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                   .arg(s.quote(trigger), watched, s.quote(source)));
    }
    // The rows written before the triggers were there, by an older program.
    s.exec(QStringLiteral("DELETE FROM %1").arg(s.quote(name)));
    // Fills the emptied table from the whole source with the same expressions as the triggers.
    // This is reached only when the triggers were just made, so an ordinary start does not rebuild
    // the table.
    s.exec(QStringLiteral("%1 SELECT %2 FROM %3").arg(into, derivedValueList(s, t, QString()), s.quote(source)));
}

// Every insert and update of the source counts its row's number up, inside the writer's own
// transaction, whoever writes; a delete leaves the number. Made for a database that lacks them,
// they first number the rows the source has.
void createVersionTriggers(const Session &s, const PlatformSchema::Table &t, const QString &name, const QString &source)
{
    const QString trigger = QStringLiteral("qiv_version_%1").arg(name);
    const QString key = s.quote(t.versionKey);
    const QString version = s.quote(t.versionColumn);
    if (s.isSQLite()) {
        // The update trigger is looked up for both, as the two are created together in one
        // transaction.
        if (triggerExists(s, trigger + QStringLiteral("_update"), source))
            return;
        // With no number stored the subquery is NULL and COALESCE makes it 0, so the first number
        // is 1; a stored 4 becomes 5. As a delete keeps the number, a key deleted at 4 and
        // inserted again continues with 5 and does not repeat an earlier version.
        const QString count = QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (NEW.%2, COALESCE((SELECT %3 FROM %1 WHERE %2 = NEW.%2), 0) + 1)")
                                  .arg(s.quote(name), key, version);
        for (const char *event : {"insert", "update"})
            s.exec(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN %4; END")
                       .arg(s.quote(trigger + QLatin1Char('_') + QLatin1String(event)), QString::fromLatin1(event).toUpper(),
                            s.quote(source), count));
    } else {
        if (triggerExists(s, trigger, source))
            return;
        // Same counting without REPLACE: the UPDATE raises an existing number, and FOUND is false
        // when it matched no row, in which case the key starts at 1.
        s.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $qiv$ BEGIN "
                              "UPDATE %2 SET %4 = %4 + 1 WHERE %3 = NEW.%3; "
                              "IF NOT FOUND THEN INSERT INTO %2 (%3, %4) VALUES (NEW.%3, 1); END IF; "
                              "RETURN NULL; END $qiv$")
                   .arg(s.quote(trigger), s.quote(name), key, version));
        // DELETE is left out on purpose of the numbering: the number must survive its row. Rows
        // that have no number yet are then given 1, and numbers already stored are kept.
        s.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                   .arg(s.quote(trigger), s.quote(source)));
    }
    // The rows written before the triggers were there, by an older program.
    s.exec(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, 1 FROM %4 WHERE %2 NOT IN (SELECT %2 FROM %1)")
               .arg(s.quote(name), key, version, s.quote(source)));
}

struct StoredVersion
{
    bool table = false;
    // Kept apart from table because an existing but empty version table needs an INSERT, where a
    // filled one needs an UPDATE.
    bool row = false;
    int value = 0; // 0 for a database made before versions were recorded
};

StoredVersion readStoredVersion(const Session &s)
{
    StoredVersion stored;
    // Asking the catalogue first matters on PostgreSQL, where a SELECT from a missing table would
    // fail and make the rest of the transaction unusable.
    stored.table = !s.columns(kVersionTable).isEmpty();
    if (!stored.table)
        return stored;
    QSqlQuery q = s.exec(QStringLiteral("SELECT %1 FROM %2").arg(s.quote(kVersionColumn), s.quote(kVersionTable)));
    if (q.next()) {
        stored.row = true;
        stored.value = q.value(0).toInt();
    }
    return stored;
}

// Uses what readStoredVersion found at the start of the same transaction, so the table is not
// looked up again. When the stored number already equals the program's, nothing is written.
void recordVersion(const Session &s, const StoredVersion &stored, int version)
{
    const QString table = s.quote(kVersionTable);
    const QString column = s.quote(kVersionColumn);
    if (!stored.table)
        s.exec(QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL)").arg(table, column));
    if (!stored.row)
        s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {version});
    else if (stored.value != version)
        s.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {version});
}

} // namespace

QString PlatformSchema::Table::nameFor(const QString &prefix) const
{
    // Works on a copy, as replace changes the string in place. "{db}_log" with prefix "a" gives
    // "a_log"; a name without the placeholder is the same for any prefix.
    return QString(name).replace(QLatin1String("{db}"), prefix);
}

// The pointer leads into the columns list and is valid only as long as that list is not changed.
const PlatformSchema::Column *PlatformSchema::Table::column(const QString &columnName) const
{
    for (const Column &c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const PlatformSchema &PlatformSchema::builtIn()
{
    // Parsed on the first call and shared afterwards. If the parsing throws, the static stays
    // uninitialized and the next call tries again.
    static const PlatformSchema schema = [] {
        QFile file(QStringLiteral(":/qiv/schema/platform-schema.json"));
        if (!file.open(QIODevice::ReadOnly))
            badSchema(QStringLiteral("程序中没有结构定义文件"));
        return fromJson(file.readAll());
    }();
    return schema;
}

PlatformSchema PlatformSchema::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        badSchema(QStringLiteral("第 %1 个字节：%2").arg(error.offset).arg(error.errorString()));
    // A document whose top level is an array gives an empty object here, which the version check
    // then refuses.
    const QJsonObject root = document.object();
    checkKeys(root, {"about", "version", "tables"}, QStringLiteral("文件"));
    PlatformSchema schema;
    schema.m_version = root.value(QLatin1String("version")).toInt(0);
    if (schema.m_version <= 0)
        badSchema(QStringLiteral("version 应是正整数"));
    // The tables read so far are passed along, which is why sameAs can refer only to a table
    // further up.
    for (const QJsonValue &v : root.value(QLatin1String("tables")).toArray())
        schema.m_tables << readTable(v.toObject(), schema.m_tables);
    // A counter names a table that may come later in the file.
    for (const Table &t : std::as_const(schema.m_tables)) {
        if (t.counterTable.isEmpty())
            continue;
        // The name must match as written, with any {db} in it. Both tables must share a home,
        // because a trigger can write only within its own database.
        const Table *counters = schema.table(t.counterTable);
        if (!counters || counters->home != t.home || !counters->column(t.counterColumn))
            badSchema(QStringLiteral("表 %1 的 counter “%2.%3” 不是同一数据库中定义的字段")
                          .arg(t.name, t.counterTable, t.counterColumn));
    }
    for (const Table &t : std::as_const(schema.m_tables)) {
        if (t.derivedFrom.isEmpty())
            continue;
        const Table *source = schema.table(t.derivedFrom);
        if (!source || source->home != t.home)
            badSchema(QStringLiteral("表 %1 的 derivedFrom “%2” 不是同一数据库中定义的表").arg(t.name, t.derivedFrom));
        // The trigger reads these columns from the source's NEW and OLD rows. Checking here turns
        // a wrong name into a schema error before a database is touched.
        requireColumns(*source, derivedSourceColumns(t) << t.derivedKey, QStringLiteral("派生来源字段"));
    }
    for (const Table &t : std::as_const(schema.m_tables)) {
        if (t.versionOf.isEmpty())
            continue;
        const Table *source = schema.table(t.versionOf);
        if (!source || source->home != t.home)
            badSchema(QStringLiteral("表 %1 的 versionOf “%2” 不是同一数据库中定义的表").arg(t.name, t.versionOf));
        requireColumns(*source, {t.versionKey}, QStringLiteral("编号来源字段"));
    }
    return schema;
}

// Unlike column, this compares with case. ensure dereferences the result for counter, derivation
// and version tables without a test, relying on fromJson having found each of them.
const PlatformSchema::Table *PlatformSchema::table(const QString &name) const
{
    for (const Table &t : m_tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

void PlatformSchema::ensure(const QSqlDatabase &db, Home home, const QString &prefix) const
{
    // The session is declared before the transaction and so destroyed after it, which the rollback
    // in the transaction's destructor needs.
    const Session session(db);
    SchemaTransaction transaction(session);
    const StoredVersion stored = readStoredVersion(session);
    // A database from a newer program is refused before anything is changed. An equal number does
    // not end the work: tables, columns, indexes and triggers are still checked, so a missing one
    // is restored.
    if (stored.value > m_version)
        throw EDatabaseError(QStringLiteral("数据库“%1”的结构版本（%2）比本程序认识的版本（%3）新，请使用新版本的程序。")
                                 .arg(db.databaseName())
                                 .arg(stored.value)
                                 .arg(m_version));
    for (const Table &t : m_tables) {
        if (t.home != home)
            continue;
        const QString name = t.nameFor(prefix);
        const QList<DbColumn> existing = session.columns(name);
        // No columns means no such table.
        if (existing.isEmpty()) {
            createTable(session, t, name);
        } else {
            addMissingColumns(session, t, name, existing);
            // The list was read before columns were added; that is enough, since the new ones
            // already have the schema's width.
            widenColumns(session, t, name, existing);
        }
        // Comes after the missing columns are added, because an index may include one of them.
        createIndexes(session, t, name);
    }
    // After every table: the counter's table must be there.
    for (const Table &t : m_tables)
        if (t.home == home && !t.counterTable.isEmpty())
            createCounterTriggers(session, t.nameFor(prefix), table(t.counterTable)->nameFor(prefix), t.counterColumn);
    // Follows the counter triggers, so that filling a derived table that has a counter of its own
    // is counted too.
    for (const Table &t : m_tables)
        if (t.home == home && !t.derivedFrom.isEmpty())
            createDerivingTriggers(session, t, t.nameFor(prefix), table(t.derivedFrom)->nameFor(prefix));
    for (const Table &t : m_tables)
        if (t.home == home && !t.versionOf.isEmpty())
            createVersionTriggers(session, t, t.nameFor(prefix), table(t.versionOf)->nameFor(prefix));
    recordVersion(session, stored, m_version);
    // Both databases undo table definitions on rollback, so an exception at any step before this
    // one takes back the tables and triggers along with the rows.
    transaction.commit();
}

void ensurePlatformSchema(const QSqlDatabase &db, const QString &prefix)
{
    // Creates or completes only the tables marked "main", with prefix put in place of {db} in
    // their names.
    PlatformSchema::builtIn().ensure(db, PlatformSchema::Home::Main, prefix);
}

void ensureLocalSchema(const QSqlDatabase &db)
{
    // The local tables get an empty prefix, so a {db} in their names simply disappears.
    PlatformSchema::builtIn().ensure(db, PlatformSchema::Home::Local, QString());
}

} // namespace qiv::core

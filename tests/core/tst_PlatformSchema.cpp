#include "core/PlatformSchema.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlDialect.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtTest/QTest>

#include <algorithm>

using qiv::core::PlatformSchema;
using qiv::core::ensureLocalSchema;
using qiv::core::ensurePlatformSchema;
using qiv::data::SqlDriver;

Q_DECLARE_METATYPE(TFieldType)

#define EXEC(db, sql)                                                                                 \
    do {                                                                                              \
        QSqlQuery q_(db);                                                                             \
        QVERIFY2(q_.exec(sql), qPrintable(q_.lastError().text() + QStringLiteral(" | ") + (sql)));    \
    } while (false)

namespace {

const QString kPrefix = QStringLiteral("aq");

// The platform's tables as the rest of the system names them (under the prefix "aq").
struct KnownTable
{
    const char *name;
    bool local;
};
const KnownTable kKnownTables[] = {
    {"aq_Cells", false}, {"aq_setup", false}, {"aq_MasterDetail", false}, {"aq_Columns", false},
    {"aq_Columns1", false}, {"aq_ExcelTemp", false}, {"aq_EventsDemo", false}, {"User_aq", false},
    {"Priv_aq", false}, {"Flow_Link", false}, {"py", false}, {"serialno", false}, {"UserGroup", false},
    {"workgroup", false}, {"bggl_mail", false}, {"MiniEMailUser", false}, {"MiniEMailData", false},
    {"MiniEMailAddrBook", false}, {"MiniEMailUserSecret", false}, {"MiniEMailReceived", false}, {"MiniEMailPreview", false},
    {"MiniEMailVersion", false},
    {"tablefield", false},
    {"zv_Cells", true}, {"zv_columns", true}, {"zv_MasterDetail", true}, {"DecideUpdate", true},
};

// A connection of its own to a new SQLite file, removed again with the fixture.
class SqliteFile
{
public:
    SqliteFile() : m_name(QStringLiteral("schema-%1").arg(++s_serial))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("aq.db")));
        db.open();
    }
    ~SqliteFile()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static inline int s_serial = 0;
    QTemporaryDir m_dir;
    QString m_name;
};

struct DbColumn
{
    QString name;
    QString declared;
    bool notNull = false;
};

SqlDriver driverOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? SqlDriver::PostgreSQL : SqlDriver::SQLite;
}

QString quoted(const QSqlDatabase &db, const QString &name) { return qiv::data::quoteIdentifier(name, driverOf(db)); }

// The table's columns in their order, as the catalogue declares them; empty when there is no table.
QList<DbColumn> columnsOf(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    if (driverOf(db) == SqlDriver::SQLite) {
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(db, table)));
    } else {
        q.prepare(QStringLiteral("SELECT attname, format_type(atttypid, atttypmod), attnotnull FROM pg_attribute "
                                 "WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT attisdropped ORDER BY attnum"));
        q.addBindValue(quoted(db, table));
        q.exec();
    }
    const bool lite = driverOf(db) == SqlDriver::SQLite;
    QList<DbColumn> columns;
    while (q.next())
        columns.append({q.value(lite ? 1 : 0).toString(), q.value(lite ? 2 : 1).toString(), q.value(lite ? 3 : 2).toBool()});
    return columns;
}

const DbColumn *findColumn(const QList<DbColumn> &columns, const QString &name)
{
    for (const DbColumn &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

int rowCount(const QSqlDatabase &db, const QString &table)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(db, table))).toInt();
}

int storedVersion(const QSqlDatabase &db) { return scalar(db, QStringLiteral("SELECT version FROM qiv_schema_version")).toInt(); }

QStringList tableNames(const QSqlDatabase &db)
{
    QStringList names = db.tables();
    for (QString &n : names)
        n = n.toLower();
    names.sort();
    return names;
}

// Everything a run could change: the definitions and every row of every table.
QStringList snapshot(const QSqlDatabase &db)
{
    QStringList lines;
    QSqlQuery defs(db);
    defs.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    while (defs.next())
        lines << defs.value(0).toString() + QLatin1Char(' ') + defs.value(1).toString() + QLatin1Char(' ')
                     + defs.value(2).toString();
    for (const QString &table : tableNames(db)) {
        QSqlQuery rows(db);
        rows.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(db, table)));
        while (rows.next()) {
            QStringList values;
            for (int i = 0; i < rows.record().count(); ++i)
                values << (rows.isNull(i) ? QStringLiteral("<null>") : rows.value(i).toString());
            lines << table + QLatin1String(": ") + values.join(QLatin1Char('|'));
        }
    }
    return lines;
}

// What a column of the schema reads back as: a generated key is an integer column of the key.
TFieldType readBackType(TFieldType type) { return type == ftAutoInc ? ftInteger : type; }

// Every table of one home exists with every column of the schema and nothing of the other home is
// there. exact: also in the schema's order, each with its declared type, size and null rule (an
// upgraded table keeps its own definitions of the columns it had).
void checkTablesOf(const QSqlDatabase &db, PlatformSchema::Home home, bool exact = true)
{
    for (const PlatformSchema::Table &t : PlatformSchema::builtIn().tables()) {
        const QString name = t.nameFor(kPrefix);
        const QList<DbColumn> columns = columnsOf(db, name);
        if (t.home != home) {
            QVERIFY2(columns.isEmpty(), qPrintable(name + QStringLiteral(" belongs to the other database")));
            continue;
        }
        QVERIFY2(columns.size() == t.columns.size(), qPrintable(name));
        for (int i = 0; i < t.columns.size(); ++i) {
            const PlatformSchema::Column &expected = t.columns[i];
            const DbColumn *actual = exact ? &columns[i] : findColumn(columns, expected.name);
            QVERIFY2(actual, qPrintable(name + QLatin1Char('.') + expected.name));
            const QString where = name + QLatin1Char('.') + expected.name + QLatin1Char(' ') + actual->declared;
            QVERIFY2(actual->name.compare(expected.name, Qt::CaseInsensitive) == 0, qPrintable(where));
            if (!exact)
                continue;
            const auto type = qiv::data::columnTypeFromDeclaration(actual->declared);
            QVERIFY2(type.type == readBackType(expected.type), qPrintable(where));
            if (expected.type == ftString)
                QVERIFY2(type.size == expected.size, qPrintable(where));
            // SQLite reports no NOT NULL on an INTEGER PRIMARY KEY: the key itself forbids nulls.
            if (!(expected.type == ftAutoInc && driverOf(db) == SqlDriver::SQLite))
                QVERIFY2(actual->notNull == !expected.nullable, qPrintable(where));
        }
    }
}

// The columns that hold text from outside the program, with the size an older program's schema
// gave them (which the databases it made still have) and how long a value the test stores: 0 for
// one of 100,000 characters, where nothing bounds what comes; else the most the source gives
// (names a database gives; ids and settings that are keys, which an index holds up to 2,700 bytes).
struct OutsideText
{
    const char *table;
    const char *column;
    int olderSize;
    int longest;
};
const OutsideText kOutsideText[] = {
    {"MiniEMailData", "Mark", 50, 0},       // a draft's sender as typed in its editable box
    {"MiniEMailData", "ReceiveMan", 255, 0}, // the message's To
    {"MiniEMailData", "Subject", 255, 0},
    {"MiniEMailData", "SendMan", 255, 0},   // the message's From
    {"MiniEMailData", "SendTime", 50, 0},   // the message's Date header as it came
    {"MiniEMailReceived", "UIDL", 255, 510}, // the server's id, on one line of at most 512 bytes
    {"MiniEMailUserSecret", "CaFile", 255, 0},
    {"User_{db}", "SkinFile", 100, 0},
    {"{db}_setup", "key_name", 100, 600},   // the company name of the settings file
    {"bggl_mail", "字段值", 255, 0},
    // Names of tables and fields as PostgreSQL gives them: at most 63 bytes.
    {"bggl_mail", "字段", 50, 63},
    {"{db}_Columns", "tablecode", 32, 63},
    {"{db}_Columns", "Code", 32, 63},
    {"{db}_Columns", "Name", 32, 63},
    {"{db}_Columns", "LKtablecode", 32, 63},
    {"{db}_Columns", "LKFieldCode", 32, 63},
    {"{db}_Columns", "LKValueFieldCode", 32, 63},
    {"{db}_Columns1", "Code", 32, 63},
    {"zv_columns", "Code", 32, 63},
};

// Text columns whose bound stays: values the program makes, and text people type in the
// program's own windows. A column added with a size must be put here or above.
const char *const kKeptBounds[] = {
    "{db}_Cells.Display", "{db}_Cells.IsToolButton", "{db}_setup.lastvalue", "{db}_MasterDetail.tblMasterName",
    "{db}_MasterDetail.tblDetailName", "{db}_MasterDetail.DetailAlias", "{db}_Columns.Required", "{db}_Columns.LKItems",
    "{db}_Columns.CANQUERY", "{db}_Columns.autorec", "{db}_Columns.descript", "{db}_Columns.lkquery",
    "User_{db}.GroupName", "User_{db}.GroupDescript", "User_{db}.Pswd", "User_{db}.PswdHash", "Priv_{db}.PrivName",
    "Flow_Link.FlowName", "Flow_Link.ControlName", "Flow_Link.LinkName", "Flow_Link.LinkDescript",
    "Flow_Link.FlowDescript", "py.HZName", "py.Py1", "UserGroup.UserName", "MiniEMailUser.MailMark",
    "MiniEMailUser.DisplayName", "MiniEMailUser.UEmail", "MiniEMailUser.AccountName", "MiniEMailUser.AccountPswd",
    "MiniEMailUser.ReceiveServ", "MiniEMailUser.SmtpServ", "MiniEMailUserSecret.MailMark", "MiniEMailData.ReceiveTime",
    "MiniEMailReceived.Mark", "MiniEMailAddrBook.Name", "MiniEMailAddrBook.EMailAddr", "MiniEMailAddrBook.Display",
    "MiniEMailAddrBook.PetName", "tablefield.字段名", "tablefield.字段类型", "tablefield.字段长度", "tablefield.允许为空",
    "tablefield.Owner",
};

// The built-in schema as an older program had it: version 8, the outside text as narrow as it was.
QByteArray olderSchemaJson()
{
    QFile file(QStringLiteral(":/qiv/schema/platform-schema.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    root.insert(QStringLiteral("version"), 8);
    QJsonArray tables = root.value(QLatin1String("tables")).toArray();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        QJsonObject table = tables[i].toObject();
        QJsonArray columns = table.value(QLatin1String("columns")).toArray();
        for (qsizetype j = 0; j < columns.size(); ++j) {
            QJsonObject column = columns[j].toObject();
            for (const OutsideText &o : kOutsideText)
                if (table.value(QLatin1String("name")).toString() == QString::fromUtf8(o.table)
                    && column.value(QLatin1String("name")).toString() == QString::fromUtf8(o.column))
                    column.insert(QStringLiteral("size"), o.olderSize);
            columns[j] = column;
        }
        table.insert(QStringLiteral("columns"), columns);
        tables[i] = table;
    }
    root.insert(QStringLiteral("tables"), tables);
    return QJsonDocument(root).toJson();
}

// A value of length characters (of up to three bytes each: an index takes 2,700 bytes) that
// mixes Chinese, Latin and punctuation, as a message to many people has it; beyond the BMP for a
// value of any length.
QString outsideValue(int length)
{
    if (length == 63)
        return QStringLiteral("字段").repeated(10) + QString(43, QLatin1Char('x'));
    const QString piece = QStringLiteral("张三 <zhang.san@qiv.test>, ");
    QString value = piece.repeated((length > 0 ? length : 100000) / piece.size() + 1);
    value.truncate(length > 0 ? length : 100000);
    if (length == 0)
        value += QStringLiteral("\U0001F600");
    return value;
}

int s_filled = 0;

// A row of the table whose column holds value and the other columns that need one something
// ordinary; the value read back from it.
QString storedAndReadBack(const QSqlDatabase &db, const PlatformSchema::Table &t, const QString &column, const QString &value,
                          QString *failure)
{
    const QString name = t.nameFor(kPrefix);
    QStringList names;
    QVariantList values;
    for (const PlatformSchema::Column &c : t.columns) {
        QVariant v;
        if (c.name == column)
            v = value;
        else if (c.nullable || c.type == ftAutoInc || c.defaultValue.isValid())
            continue;
        else if (c.type == ftString || c.type == ftMemo)
            v = QStringLiteral("k%1").arg(++s_filled); // keys of rows written one after another differ
        else
            v = 1;
        names << quoted(db, c.name);
        values << v;
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(db, name), names.join(QLatin1String(", ")),
                            QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", "))));
    for (const QVariant &v : values)
        insert.addBindValue(v);
    if (!insert.exec()) {
        *failure = insert.lastError().text();
        return {};
    }
    QSqlQuery read(db);
    read.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(quoted(db, column), quoted(db, name)));
    read.addBindValue(value);
    if (!read.exec() || !read.next()) {
        *failure = QStringLiteral("not read back: ") + read.lastError().text();
        return {};
    }
    return read.value(0).toString();
}

// A connection of its own to a new schema of the PostgreSQL test database, dropped with the
// fixture; not open when the server is not configured.
class PgScratch
{
public:
    PgScratch() : m_name(QStringLiteral("schema-pg-%1").arg(++s_serial)),
                  m_schema(QStringLiteral("qiv_scratch_%1_%2").arg(QCoreApplication::applicationPid()).arg(s_serial))
    {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(env.value(QStringLiteral("QIV_PG_HOST")));
        db.setPort(env.value(QStringLiteral("QIV_PG_PORT")).toInt());
        db.setUserName(env.value(QStringLiteral("QIV_PG_USER")));
        db.setPassword(env.value(QStringLiteral("QIV_PG_PASSWORD")));
        db.setDatabaseName(env.value(QStringLiteral("QIV_PG_DB")));
        if (db.hostName().isEmpty() || db.databaseName().isEmpty() || !db.open())
            return;
        for (const QString &sql : {QStringLiteral("SET client_min_messages TO warning"),
                                   QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema),
                                   QStringLiteral("CREATE SCHEMA %1").arg(m_schema), QStringLiteral("SET search_path TO %1").arg(m_schema)})
            QSqlQuery(db).exec(sql);
    }
    ~PgScratch()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static inline int s_serial = 0;
    QString m_name;
    QString m_schema;
};

} // namespace

class tst_PlatformSchema : public QObject
{
    Q_OBJECT
private slots:
    void schemaNamesEveryPlatformTable_data();
    void schemaNamesEveryPlatformTable();
    void schemaHoldsNoTableNobodyUses();
    void freshDatabaseHoldsEveryTableAndColumn();
    void freshLocalDatabaseHoldsTheCopies();
    void columnsHaveTheTypesTheirUsersBind_data();
    void columnsHaveTheTypesTheirUsersBind();
    void positionalInsertsFindTheirColumns_data();
    void positionalInsertsFindTheirColumns();
    void freshDatabaseHoldsItsInitialRows();
    void pinyinTableIsFilled();
    void generatedKeysNumberNewRows_data();
    void generatedKeysNumberNewRows();
    void keysRefuseDuplicates_data();
    void keysRefuseDuplicates();
    void secondRunChangesNothing();
    void everyChangeOfACountedTableCountsItsVersion_data();
    void everyChangeOfACountedTableCountsItsVersion();
    void everyChangeOfAMessageCountsItsRowVersion();
    void olderDatabaseGainsMissingColumnsAndKeepsRows_data();
    void olderDatabaseGainsMissingColumnsAndKeepsRows();
    void newerDatabaseIsRefusedUntouched();
    void failureLeavesNothingHalfMade();
    void closedOrMissingConnectionIsRefused();
    void postgreSqlGetsTheSameSchema();
    void outsideTextIsStoredWhole_data();
    void outsideTextIsStoredWhole();
    void everyBoundIsDecided();
};

void tst_PlatformSchema::schemaNamesEveryPlatformTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("local");
    for (const KnownTable &t : kKnownTables)
        QTest::newRow(t.name) << QString::fromUtf8(t.name) << t.local;
}

void tst_PlatformSchema::schemaNamesEveryPlatformTable()
{
    QFETCH(QString, name);
    QFETCH(bool, local);
    const PlatformSchema::Table *found = nullptr;
    for (const PlatformSchema::Table &t : PlatformSchema::builtIn().tables())
        if (t.nameFor(kPrefix) == name)
            found = &t;
    QVERIFY(found);
    QCOMPARE(found->home == PlatformSchema::Home::Local, local);
}

void tst_PlatformSchema::schemaHoldsNoTableNobodyUses()
{
    for (const PlatformSchema::Table &t : PlatformSchema::builtIn().tables()) {
        const QString name = t.nameFor(kPrefix);
        const bool known = std::any_of(std::begin(kKnownTables), std::end(kKnownTables),
                                       [&](const KnownTable &k) { return name == QLatin1String(k.name); });
        QVERIFY2(known, qPrintable(name));
    }
}

void tst_PlatformSchema::freshDatabaseHoldsEveryTableAndColumn()
{
    SqliteFile file;
    ensurePlatformSchema(file.db(), kPrefix);
    checkTablesOf(file.db(), PlatformSchema::Home::Main);
    QCOMPARE(storedVersion(file.db()), PlatformSchema::builtIn().version());
}

void tst_PlatformSchema::freshLocalDatabaseHoldsTheCopies()
{
    SqliteFile file;
    ensureLocalSchema(file.db());
    checkTablesOf(file.db(), PlatformSchema::Home::Local);
    // A copy has its source's shape, so the node views bind it like the node table.
    QCOMPARE(columnsOf(file.db(), QStringLiteral("zv_Cells")).size(), 7);
    QCOMPARE(rowCount(file.db(), QStringLiteral("DecideUpdate")), 1);
    // Counters no platform database has: a new local database is filled at its first start.
    QCOMPARE(scalar(file.db(), QStringLiteral("SELECT CellUpdated FROM DecideUpdate")).toInt(), -1);
    QCOMPARE(scalar(file.db(), QStringLiteral("SELECT ColumnUpdated FROM DecideUpdate")).toInt(), -1);
    QCOMPARE(scalar(file.db(), QStringLiteral("SELECT MDUpdated FROM DecideUpdate")).toInt(), -1);
    QCOMPARE(storedVersion(file.db()), PlatformSchema::builtIn().version());
}

// Types that the datasets, blobs and statements of the system rely on, independent of the schema file.
void tst_PlatformSchema::columnsHaveTheTypesTheirUsersBind_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<TFieldType>("type");
    QTest::addColumn<int>("size");
    const auto row = [](const char *table, const char *column, TFieldType type, int size = 0) {
        QTest::addRow("%s.%s", table, column) << QString::fromUtf8(table) << QString::fromUtf8(column) << type << size;
    };
    row("aq_Cells", "NodeID", ftInteger);
    row("aq_Cells", "CellData", ftBlob);
    row("aq_Cells", "IsToolButton", ftString, 255);
    row("aq_setup", "lastvalue", ftString, 255);
    row("aq_MasterDetail", "tblDetail", ftBlob);
    row("aq_MasterDetail", "tblLayout", ftBlob);
    row("aq_MasterDetail", "tblMasterID", ftInteger);
    row("aq_Columns", "tablecode", ftString, 64);
    row("aq_Columns", "Type", ftFloat);
    row("aq_Columns", "Required", ftString, 1);
    row("aq_Columns", "lkquery", ftString, 255);
    row("aq_Columns1", "IType", ftFloat);
    row("aq_ExcelTemp", "Memo1", ftBlob);
    row("aq_EventsDemo", "Memo", ftMemo);
    row("User_aq", "GroupName", ftString, 50);
    row("User_aq", "Pswd", ftString, 15);
    row("User_aq", "GType", ftSmallint);
    row("User_aq", "GroupFlag", ftFloat);
    row("User_aq", "GroupData", ftBlob);
    row("User_aq", "PrivateData", ftBlob);
    row("Priv_aq", "PrivCode", ftFloat);
    row("Flow_Link", "LinkCellID", ftInteger);
    row("Flow_Link", "LinkUser", ftMemo);
    row("py", "HZName", ftString, 1);
    row("serialno", "ColumnsUpdated", ftInteger);
    row("bggl_mail", "字段值", ftMemo);
    row("MiniEMailUser", "RememberPswd", ftBoolean);
    row("MiniEMailUser", "ReceiveType", ftSmallint);
    row("MiniEMailData", "HaveAttach", ftBoolean);
    row("MiniEMailData", "Text", ftMemo);
    row("MiniEMailData", "MailData", ftBlob);
    row("MiniEMailAddrBook", "EMailAddr", ftString, 30);
    row("MiniEMailAddrBook", "Others", ftMemo);
    row("tablefield", "允许为空", ftString, 5);
}

void tst_PlatformSchema::columnsHaveTheTypesTheirUsersBind()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(TFieldType, type);
    QFETCH(int, size);
    SqliteFile file;
    ensurePlatformSchema(file.db(), kPrefix);
    const QList<DbColumn> columns = columnsOf(file.db(), table);
    const DbColumn *c = findColumn(columns, column);
    QVERIFY(c);
    const auto read = qiv::data::columnTypeFromDeclaration(c->declared);
    QCOMPARE(read.type, type);
    if (size > 0)
        QCOMPARE(read.size, size);
}

// Statements that give values by position (the account wizard, the dictionary synchronisation,
// the workflow designer) need the columns in this order.
void tst_PlatformSchema::positionalInsertsFindTheirColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("MiniEMailUser") << QStringLiteral("MiniEMailUser")
                                   << QStringList{"UID", "MailMark", "DisplayName", "UEmail", "AccountName",
                                                  "AccountPswd", "RememberPswd", "ReceiveType", "ReceiveServ",
                                                  "SmtpServ"};
    QTest::newRow("MiniEMailData") << QStringLiteral("MiniEMailData")
                                   << QStringList{"InnerID", "UID", "Mark", "Type", "HaveAttach", "PRI", "ReceiveMan",
                                                  "Subject", "ReceiveTime", "SendMan", "SendTime", "Text", "MailData"};
    QTest::newRow("aq_Columns") << QStringLiteral("aq_Columns")
                                << QStringList{"tablecode", "colid", "Code", "Name", "Type", "DataSize", "Required",
                                               "LKtablecode", "LKFieldCode", "LKValueFieldCode", "LKItems",
                                               "CANQUERY", "flag", "IType", "autorec", "descript", "lkquery"};
    QTest::newRow("Flow_Link") << QStringLiteral("Flow_Link")
                               << QStringList{"FlowName", "ControlName", "LinkID", "LinkName", "LinkDescript",
                                              "LinkCellID", "LinkUser", "LinkAdditUser", "LinkType", "PrevLinkStr",
                                              "NextLinkStr", "FlowDescript", "LinkX", "LinkY"};
}

void tst_PlatformSchema::positionalInsertsFindTheirColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, order);
    SqliteFile file;
    ensurePlatformSchema(file.db(), kPrefix);
    QStringList actual;
    for (const DbColumn &c : columnsOf(file.db(), table))
        actual << c.name;
    QCOMPARE(actual, order);
}

void tst_PlatformSchema::freshDatabaseHoldsItsInitialRows()
{
    SqliteFile file;
    const QSqlDatabase db = file.db();
    ensurePlatformSchema(db, kPrefix);
    // The administrator's row with the empty password, an empty text rather than a null.
    QCOMPARE(rowCount(db, QStringLiteral("aq_setup")), 1);
    const QVariant password = scalar(db, QStringLiteral("SELECT lastvalue FROM aq_setup WHERE key_name = ?"),
                                     {QStringLiteral("id")});
    QVERIFY(!password.isNull());
    QCOMPARE(password.toString(), QString());
    // One row of version counters, for the main window to compare.
    QCOMPARE(rowCount(db, QStringLiteral("serialno")), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT CellUpdated + ColumnsUpdated + MDUpdated FROM serialno")).toInt(), 0);
    for (const char *empty : {"aq_Cells", "User_aq", "Flow_Link", "aq_MasterDetail", "MiniEMailData"})
        QCOMPARE(rowCount(db, QString::fromUtf8(empty)), 0);
}

void tst_PlatformSchema::pinyinTableIsFilled()
{
    SqliteFile file;
    ensurePlatformSchema(file.db(), kPrefix);
    QCOMPARE(rowCount(file.db(), QStringLiteral("py")), 6763);
    const QString sql = QStringLiteral("SELECT Py1 FROM py WHERE HZName = ?");
    QCOMPARE(scalar(file.db(), sql, {QStringLiteral("中")}).toString(), QStringLiteral("zhong"));
    QCOMPARE(scalar(file.db(), sql, {QStringLiteral("啊")}).toString(), QStringLiteral("a"));
    QCOMPARE(scalar(file.db(), sql, {QStringLiteral("齄")}).toString(), QStringLiteral("zha"));
}

void tst_PlatformSchema::generatedKeysNumberNewRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::newRow("master/detail") << QStringLiteral("aq_MasterDetail") << QStringLiteral("ID")
                                   << QStringLiteral("tblMasterID");
    QTest::newRow("mail") << QStringLiteral("MiniEMailData") << QStringLiteral("InnerID") << QStringLiteral("UID");
    QTest::newRow("schema manager") << QStringLiteral("tablefield") << QStringLiteral("ID") << QStringLiteral("字段长度");
}

void tst_PlatformSchema::generatedKeysNumberNewRows()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, column);
    SqliteFile file;
    const QSqlDatabase db = file.db();
    ensurePlatformSchema(db, kPrefix);
    const QString insert = QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (7)").arg(table, column);
    EXEC(db, insert);
    EXEC(db, insert);
    EXEC(db, QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = 2").arg(table, key));
    EXEC(db, insert);
    // Numbers are never given twice, even after the highest row went away.
    QCOMPARE(scalar(db, QStringLiteral("SELECT group_concat(\"%1\") FROM \"%2\"").arg(key, table)).toString(),
             QStringLiteral("1,3"));
}

// Rows the system identifies by these columns: a second row with the same identity is refused.
void tst_PlatformSchema::keysRefuseDuplicates_data()
{
    QTest::addColumn<QString>("insert");
    QTest::newRow("node id") << QStringLiteral("INSERT INTO aq_Cells (NodeID, Display) VALUES (5, 'x')");
    QTest::newRow("counter key") << QStringLiteral("INSERT INTO aq_setup (key_name, lastvalue) VALUES ('c', '0')");
    QTest::newRow("user id") << QStringLiteral("INSERT INTO User_aq (GID, GroupName) VALUES (3, 'Li')");
    QTest::newRow("flow step") << QStringLiteral("INSERT INTO Flow_Link (FlowName, ControlName) VALUES ('f', 'LinkControl1')");
    QTest::newRow("dictionary row") << QStringLiteral("INSERT INTO aq_Columns (tablecode, Code) VALUES ('t', 'c')");
    QTest::newRow("mail account")
        << QStringLiteral("INSERT INTO MiniEMailUser VALUES (1, 'm', 'd', 'e', 'a', '', 0, 0, 'r', 's')");
}

void tst_PlatformSchema::keysRefuseDuplicates()
{
    QFETCH(QString, insert);
    SqliteFile file;
    const QSqlDatabase db = file.db();
    ensurePlatformSchema(db, kPrefix);
    EXEC(db, insert);
    QSqlQuery again(db);
    QVERIFY(!again.exec(insert));
}

void tst_PlatformSchema::secondRunChangesNothing()
{
    SqliteFile file;
    const QSqlDatabase db = file.db();
    ensurePlatformSchema(db, kPrefix);
    ensureLocalSchema(db);
    EXEC(db, QStringLiteral("UPDATE aq_setup SET lastvalue = 'changed'"));
    const QStringList before = snapshot(db);
    ensurePlatformSchema(db, kPrefix);
    ensureLocalSchema(db);
    QCOMPARE(snapshot(db), before);
}

void tst_PlatformSchema::everyChangeOfACountedTableCountsItsVersion_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("counter");
    QTest::newRow("node table") << "aq_Cells" << "NodeID" << "Display" << "CellUpdated";
    QTest::newRow("dictionary") << "aq_Columns" << "tablecode" << "Code" << "ColumnsUpdated";
    QTest::newRow("master/detail") << "aq_MasterDetail" << "tblMasterID" << "DetailAlias" << "MDUpdated";
}

void tst_PlatformSchema::everyChangeOfACountedTableCountsItsVersion()
{
    QFETCH(QString, table);
    QFETCH(QString, row);
    QFETCH(QString, column);
    QFETCH(QString, counter);
    SqliteFile file;
    const QSqlDatabase db = file.db();
    // An older database, made before the counting: the next start gives it the counting.
    ensurePlatformSchema(db, kPrefix);
    QSqlQuery triggers(db);
    QVERIFY(triggers.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")));
    QStringList names;
    while (triggers.next())
        names << triggers.value(0).toString();
    QVERIFY(!names.isEmpty());
    for (const QString &name : std::as_const(names))
        EXEC(db, QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
    ensurePlatformSchema(db, kPrefix);
    const auto versions = [&] {
        return scalar(db, QStringLiteral("SELECT CellUpdated || ',' || ColumnsUpdated || ',' || MDUpdated FROM serialno"))
            .toString();
    };
    const QString all = QStringLiteral("CellUpdated,ColumnsUpdated,MDUpdated");
    const auto expect = [&](int count) {
        QStringList values;
        for (const QString &c : all.split(QLatin1Char(',')))
            values << QString::number(c == counter ? count : 0);
        return values.join(QLatin1Char(','));
    };
    // Whoever writes, in whatever way: rows added, changed and deleted each count.
    EXEC(db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('1', 'a')").arg(table, row, column));
    QCOMPARE(versions(), expect(1));
    EXEC(db, QStringLiteral("UPDATE %1 SET %2 = 'b'").arg(table, column));
    QCOMPARE(versions(), expect(2));
    EXEC(db, QStringLiteral("DELETE FROM %1").arg(table));
    QCOMPARE(versions(), expect(3));
    // A change undone takes its count with it.
    EXEC(db, QStringLiteral("BEGIN"));
    EXEC(db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('2', 'c')").arg(table, row, column));
    EXEC(db, QStringLiteral("ROLLBACK"));
    QCOMPARE(versions(), expect(3));
    // Other platform tables count nothing.
    EXEC(db, QStringLiteral("UPDATE aq_setup SET lastvalue = 'x'"));
    QCOMPARE(versions(), expect(3));
}

// The number of changes of each stored message: counted by the database on every insert and
// update, whoever writes, and kept when the row goes, so that a row given the same id again never
// has a number the earlier one had.
void tst_PlatformSchema::everyChangeOfAMessageCountsItsRowVersion()
{
    SqliteFile file;
    const QSqlDatabase db = file.db();
    // A message stored by an older program, before the numbering: the next start numbers it.
    ensurePlatformSchema(db, kPrefix);
    EXEC(db, QStringLiteral("DROP TRIGGER qiv_version_MiniEMailVersion_insert"));
    EXEC(db, QStringLiteral("DROP TRIGGER qiv_version_MiniEMailVersion_update"));
    EXEC(db, QStringLiteral("INSERT INTO MiniEMailData (InnerID, UID, Type, Subject) VALUES (5, 1, 4, '草稿')"));
    ensurePlatformSchema(db, kPrefix);
    const auto version = [&](int id) {
        return scalar(db, QStringLiteral("SELECT RowVersion FROM MiniEMailVersion WHERE InnerID = %1").arg(id)).toInt();
    };
    QCOMPARE(version(5), 1);
    // Each statement, whoever runs it, and the number it leaves the row named: a change undone
    // takes its count with it, and a delete leaves the number.
    const struct
    {
        const char *sql;
        int id;
        int version;
    } steps[] = {
        {"UPDATE MiniEMailData SET Subject = '改过' WHERE InnerID = 5", 5, 2},
        {"UPDATE MiniEMailData SET Type = 3", 5, 3},
        {"INSERT INTO MiniEMailData (UID, Type, Subject) VALUES (1, 2, '收到')", 6, 1},
        {"BEGIN", 5, 3},
        {"UPDATE MiniEMailData SET Subject = '又改' WHERE InnerID = 5", 5, 4},
        {"ROLLBACK", 5, 3},
        {"DELETE FROM MiniEMailData WHERE InnerID = 5", 5, 3},
        {"INSERT INTO MiniEMailData (InnerID, UID, Type, Subject) VALUES (5, 1, 4, '新草稿')", 5, 4},
    };
    for (const auto &step : steps) {
        EXEC(db, QString::fromUtf8(step.sql));
        QCOMPARE(version(step.id), step.version);
    }
}

void tst_PlatformSchema::olderDatabaseGainsMissingColumnsAndKeepsRows_data()
{
    QTest::addColumn<bool>("versionTable");
    QTest::newRow("made before versions were recorded") << false;
    QTest::newRow("version 0") << true;
}

void tst_PlatformSchema::olderDatabaseGainsMissingColumnsAndKeepsRows()
{
    QFETCH(bool, versionTable);
    SqliteFile file;
    const QSqlDatabase db = file.db();
    EXEC(db, QStringLiteral("CREATE TABLE aq_Cells (NodeID INTEGER PRIMARY KEY, ParentID INTEGER, Display TEXT, "
                            "NodeType INTEGER, NodeIndex INTEGER, CellData BLOB)"));
    EXEC(db, QStringLiteral("INSERT INTO aq_Cells VALUES (1, 0, '总账', 0, 0, NULL)"));
    EXEC(db, QStringLiteral("INSERT INTO aq_Cells VALUES (2, 1, '凭证', 1, 0, X'504D')"));
    EXEC(db, QStringLiteral("CREATE TABLE serialno (CellUpdated INTEGER)"));
    EXEC(db, QStringLiteral("INSERT INTO serialno VALUES (41)"));
    if (versionTable) {
        EXEC(db, QStringLiteral("CREATE TABLE qiv_schema_version (version INTEGER NOT NULL)"));
        EXEC(db, QStringLiteral("INSERT INTO qiv_schema_version VALUES (0)"));
    }

    ensurePlatformSchema(db, kPrefix);

    checkTablesOf(db, PlatformSchema::Home::Main, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(scalar(db, QStringLiteral("SELECT group_concat(NodeID || ':' || Display || ':' || "
                                       "CASE WHEN CellData IS NULL THEN '-' ELSE hex(CellData) END || ':' || coalesce(IsToolButton, '-'), ' ') "
                                       "FROM aq_Cells")).toString(),
             QStringLiteral("1:总账:-:- 2:凭证:504D:-"));
    // An added counter column starts at its default; the old counter stays, and no second row appears.
    QCOMPARE(rowCount(db, QStringLiteral("serialno")), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT CellUpdated || ',' || ColumnsUpdated FROM serialno")).toString(),
             QStringLiteral("41,0"));
    QCOMPARE(storedVersion(db), PlatformSchema::builtIn().version());
    QCOMPARE(rowCount(db, QStringLiteral("qiv_schema_version")), 1);
    // Indexes of a table that existed are made too.
    QVERIFY(scalar(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'aq_Cells'"))
                .isValid());
}

void tst_PlatformSchema::newerDatabaseIsRefusedUntouched()
{
    SqliteFile file;
    const QSqlDatabase db = file.db();
    EXEC(db, QStringLiteral("CREATE TABLE qiv_schema_version (version INTEGER NOT NULL)"));
    EXEC(db, QStringLiteral("INSERT INTO qiv_schema_version VALUES (99)"));
    try {
        ensurePlatformSchema(db, kPrefix);
        QFAIL("a database of a newer version was taken");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.Message.contains(QLatin1String("99")) && e.Message.contains(QStringLiteral("新版本的程序")),
                 qPrintable(e.Message));
    }
    QCOMPARE(tableNames(db), QStringList{QStringLiteral("qiv_schema_version")});
    QCOMPARE(storedVersion(db), 99);
}

void tst_PlatformSchema::failureLeavesNothingHalfMade()
{
    SqliteFile file;
    const QSqlDatabase db = file.db();
    // The node table lacks a column that the run adds before it reaches the master/detail table,
    // whose missing key no database can add afterwards.
    EXEC(db, QStringLiteral("CREATE TABLE aq_Cells (NodeID INTEGER PRIMARY KEY, ParentID INTEGER, Display TEXT, "
                            "NodeType INTEGER, NodeIndex INTEGER, CellData BLOB)"));
    EXEC(db, QStringLiteral("INSERT INTO aq_Cells (NodeID, Display) VALUES (1, 'a')"));
    EXEC(db, QStringLiteral("CREATE TABLE aq_MasterDetail (tblMasterID INTEGER, DetailAlias TEXT)"));
    EXEC(db, QStringLiteral("INSERT INTO aq_MasterDetail VALUES (1, 'b')"));
    const QStringList before = snapshot(db);
    try {
        ensurePlatformSchema(db, kPrefix);
        QFAIL("an unrepairable table was taken");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.Message.contains(QLatin1String("aq_MasterDetail")) && e.Message.contains(QStringLiteral("“ID”")),
                 qPrintable(e.Message));
    }
    QCOMPARE(snapshot(db), before);
    // The connection is usable afterwards: no transaction was left open.
    EXEC(db, QStringLiteral("BEGIN"));
    EXEC(db, QStringLiteral("ROLLBACK"));
}

void tst_PlatformSchema::closedOrMissingConnectionIsRefused()
{
    SqliteFile file;
    QSqlDatabase closed = file.db();
    closed.close();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ensurePlatformSchema(closed, kPrefix));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ensurePlatformSchema(QSqlDatabase(), kPrefix));
}

// The same schema on the office's server database, in a schema of this test's own so that tests
// running side by side on the one test database do not meet.
void tst_PlatformSchema::postgreSqlGetsTheSameSchema()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString host = env.value(QStringLiteral("QIV_PG_HOST"));
    const QString database = env.value(QStringLiteral("QIV_PG_DB"));
    if (host.isEmpty() || database.isEmpty())
        QFAIL("PostgreSQL 服务器不可用：QIV_PG_HOST/QIV_PG_PORT/QIV_PG_USER/QIV_PG_DB 未设置"
              "（先执行 eval \"$(scripts/pg-cluster.sh start)\"）");
    const QString name = QStringLiteral("schema-pg");
    const QString schema = QStringLiteral("qiv_schema_%1").arg(QCoreApplication::applicationPid());
    const QString local = schema + QStringLiteral("_local");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host);
        db.setPort(env.value(QStringLiteral("QIV_PG_PORT")).toInt());
        db.setUserName(env.value(QStringLiteral("QIV_PG_USER")));
        db.setPassword(env.value(QStringLiteral("QIV_PG_PASSWORD")));
        db.setDatabaseName(database);
        const auto cleanup = qScopeGuard([&] {
            for (const QString &s : {schema, local})
                QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(s));
            db.close();
        });
        QVERIFY2(db.open(), qPrintable(QStringLiteral("PostgreSQL 服务器不可用：") + db.lastError().text()));
        EXEC(db, QStringLiteral("SET client_min_messages TO warning"));
        for (const QString &s : {schema, local}) {
            EXEC(db, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(s));
            EXEC(db, QStringLiteral("CREATE SCHEMA %1").arg(s));
        }
        EXEC(db, QStringLiteral("SET search_path TO %1").arg(local));
        ensureLocalSchema(db);
        checkTablesOf(db, PlatformSchema::Home::Local);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(scalar(db, QStringLiteral("SELECT mdupdated FROM decideupdate")).toInt(), -1);

        EXEC(db, QStringLiteral("SET search_path TO %1").arg(schema));
        ensurePlatformSchema(db, kPrefix);
        checkTablesOf(db, PlatformSchema::Home::Main);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(rowCount(db, QStringLiteral("py")), 6763);
        QCOMPARE(scalar(db, QStringLiteral("SELECT py1 FROM py WHERE hzname = ?"), {QStringLiteral("中")}).toString(),
                 QStringLiteral("zhong"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT lastvalue FROM aq_setup WHERE key_name = 'id'")).toString(), QString());
        QVERIFY(!scalar(db, QStringLiteral("SELECT lastvalue FROM aq_setup WHERE key_name = 'id'")).isNull());
        EXEC(db, QStringLiteral("INSERT INTO aq_masterdetail (tblmasterid) VALUES (4)"));
        EXEC(db, QStringLiteral("INSERT INTO aq_masterdetail (tblmasterid) VALUES (4)"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT max(id) FROM aq_masterdetail")).toInt(), 2);
        QCOMPARE(storedVersion(db), PlatformSchema::builtIn().version());

        // A second run, and an older database that lost a column, change nothing but the column.
        EXEC(db, QStringLiteral("INSERT INTO aq_cells (nodeid, display, istoolbutton) VALUES (1, '总账', 'i')"));
        // Every writer of the counted tables counts their versions up.
        QCOMPARE(scalar(db, QStringLiteral("SELECT cellupdated || ',' || columnsupdated || ',' || mdupdated FROM serialno")).toString(),
                 QStringLiteral("1,0,2"));
        EXEC(db, QStringLiteral("ALTER TABLE aq_cells DROP COLUMN istoolbutton"));
        EXEC(db, QStringLiteral("UPDATE qiv_schema_version SET version = 0"));
        ensurePlatformSchema(db, kPrefix);
        checkTablesOf(db, PlatformSchema::Home::Main, false);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(scalar(db, QStringLiteral("SELECT display FROM aq_cells WHERE nodeid = 1")).toString(),
                 QStringLiteral("总账"));
        QCOMPARE(rowCount(db, QStringLiteral("py")), 6763);
        QCOMPARE(rowCount(db, QStringLiteral("aq_setup")), 1);
        QCOMPARE(rowCount(db, QStringLiteral("aq_masterdetail")), 2);
        QCOMPARE(storedVersion(db), PlatformSchema::builtIn().version());
        EXEC(db, QStringLiteral("UPDATE aq_cells SET display = '明细账'"));
        EXEC(db, QStringLiteral("DELETE FROM aq_columns"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT cellupdated || ',' || columnsupdated || ',' || mdupdated FROM serialno")).toString(),
                 QStringLiteral("2,1,2"));

        // A failure undoes the whole run, then a newer version is refused.
        EXEC(db, QStringLiteral("DROP TABLE aq_setup"));
        EXEC(db, QStringLiteral("DROP TABLE aq_masterdetail"));
        EXEC(db, QStringLiteral("CREATE TABLE aq_masterdetail (tblmasterid integer)"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ensurePlatformSchema(db, kPrefix));
        QVERIFY(columnsOf(db, QStringLiteral("aq_setup")).isEmpty());
        QCOMPARE(columnsOf(db, QStringLiteral("aq_masterdetail")).size(), 1);
        EXEC(db, QStringLiteral("UPDATE qiv_schema_version SET version = 99"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ensurePlatformSchema(db, kPrefix));
        QCOMPARE(storedVersion(db), 99);
    }
    QSqlDatabase::removeDatabase(name);
}

void tst_PlatformSchema::outsideTextIsStoredWhole_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<bool>("older");
    for (const bool postgres : {false, true})
        for (const bool older : {false, true})
            QTest::addRow("%s, %s", postgres ? "PostgreSQL" : "SQLite", older ? "made by an older program" : "new")
                << postgres << older;
}

// Text from outside (mail, files, servers, the settings, other databases' names) is stored as it
// came on both databases, in a database made now and in one an older program made with narrower
// columns (and rows), which the schema widens and whose rows stay.
void tst_PlatformSchema::outsideTextIsStoredWhole()
{
    QFETCH(bool, postgres);
    QFETCH(bool, older);
    SqliteFile file;
    PgScratch server;
    const QSqlDatabase db = postgres ? server.db() : file.db();
    if (!db.isOpen())
        QFAIL("PostgreSQL 服务器不可用：QIV_PG_HOST/QIV_PG_PORT/QIV_PG_USER/QIV_PG_DB 未设置"
              "（先执行 eval \"$(scripts/pg-cluster.sh start)\"）");
    if (older) {
        const PlatformSchema before = PlatformSchema::fromJson(olderSchemaJson());
        before.ensure(db, PlatformSchema::Home::Main, kPrefix);
        before.ensure(db, PlatformSchema::Home::Local, QString());
        EXEC(db, QStringLiteral("INSERT INTO MiniEMailData (UID, ReceiveMan, Subject) VALUES (1, 'li@qiv.test', '旧邮件')"));
        QCOMPARE(storedVersion(db), 8);
    }
    ensurePlatformSchema(db, kPrefix);
    ensureLocalSchema(db);
    QCOMPARE(storedVersion(db), PlatformSchema::builtIn().version());
    if (older)
        QCOMPARE(scalar(db, QStringLiteral("SELECT ReceiveMan || Subject FROM MiniEMailData WHERE UID = 1")).toString(),
                 QStringLiteral("li@qiv.test旧邮件"));

    QStringList failed;
    for (const OutsideText &o : kOutsideText) {
        const PlatformSchema::Table *t = PlatformSchema::builtIn().table(QString::fromUtf8(o.table));
        QVERIFY2(t && t->column(QString::fromUtf8(o.column)), o.column);
        const QString value = outsideValue(o.longest);
        QVERIFY(value.size() > o.olderSize);
        QString failure;
        const QString read = storedAndReadBack(db, *t, QString::fromUtf8(o.column), value, &failure);
        if (read != value)
            failed << QStringLiteral("%1.%2: %3").arg(QString::fromUtf8(o.table), QString::fromUtf8(o.column),
                                                      failure.isEmpty() ? QStringLiteral("read back %1 characters").arg(read.size()) : failure);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
    // A second run finds nothing more to widen.
    ensurePlatformSchema(db, kPrefix);
}

// Every text column with a size is decided: it holds text from outside, with room for all its
// source gives, or a value the program makes or a person types in its windows.
void tst_PlatformSchema::everyBoundIsDecided()
{
    QStringList undecided;
    for (const PlatformSchema::Table &t : PlatformSchema::builtIn().tables()) {
        for (const PlatformSchema::Column &c : t.columns) {
            if (c.type != ftString)
                continue;
            const QString name = t.name + QLatin1Char('.') + c.name;
            bool decided = false;
            for (const char *kept : kKeptBounds)
                decided = decided || name == QString::fromUtf8(kept);
            for (const OutsideText &o : kOutsideText)
                if (t.name == QString::fromUtf8(o.table) && c.name == QString::fromUtf8(o.column))
                    decided = decided || (o.longest > 0 && c.size >= o.longest);
            // A copy of an earlier table is decided with it.
            decided = decided || t.name == QLatin1String("{db}_Columns1") || t.name.startsWith(QLatin1String("zv_"))
                || t.name == QLatin1String("{db}_ExcelTemp") || t.name == QLatin1String("{db}_EventsDemo");
            if (!decided)
                undecided << name + QStringLiteral(" (%1)").arg(c.size);
        }
    }
    QVERIFY2(undecided.isEmpty(), qPrintable(undecided.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_PlatformSchema)
#include "tst_PlatformSchema.moc"

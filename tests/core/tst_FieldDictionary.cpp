/*
 * Tests the dictionary that keeps one row for each table column and from it decides which fields a
 * cell shows, under what title and with which editor. The test functions run for each driver row:
 * init puts the dictionary tables under the name "aq" and a six-column goods table under "shop",
 * and cleanup resets the shared settings. The dictionary tests open a cell or call a sync
 * function, then read the stored rows back with dictRow and dictCount. The rest check the property
 * stream, the shared search cursor and the editor choice without reading a row. SQLite files are
 * rebuilt for each test, while the PostgreSQL schema lasts for the whole run and is emptied
 * instead.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/PgDatabase_helper.h"
#include "tests/core/SqliteDatabases_helper.h"
#include "tests/data/DataFixture_helper.h"

#include "core/DatabaseObjects.h"
#include "core/DictEditors.h"
#include "core/FieldDictionary.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "core/TFieldProp.h"
#include "core/TTableCell.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TNumericField.h"
#include "platform/data/TTable.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QProcessEnvironment>
#include <QtTest/QTest>

namespace {

// Used both as a connection name and as the prefix of the dictionary tables: "aq" gives
// "aq_Columns" and "aq_Columns1".
const QString kSys = QStringLiteral("aq");
const QString kShop = QStringLiteral("shop");

// A table cell that remembers the fields the dictionary told it were deleted.
class TDictCell : public TTableCell
{
    Q_OBJECT
public:
    using TTableCell::TTableCell;
    void FieldDeleted(const QString &AName) override
    {
        // Recorded before the base class acts, so the list keeps the order of the notifications,
        // duplicates included.
        deletedFields << AName;
        TTableCell::FieldDeleted(AName);
    }
    QStringList deletedFields;
};

// Builds a short string as the stream holds it: tag byte 6, one length byte, then the characters.
// "id" becomes 06 02 69 64. The length has a single byte, so the argument must stay below 256
// bytes.
QByteArray str(const QByteArray &latin)
{
    return QByteArray(1, char(6)) + char(latin.size()) + latin;
}

// A boolean is its tag byte alone, 9 for true and 8 for false, with no value byte after it.
const QByteArray kTrue(1, char(9));
const QByteArray kFalse(1, char(8));

// Names come in dataset order, so a comparison with this list checks the order of the fields as
// well as their presence.
QStringList fieldNames(TDataSet *ds)
{
    QStringList names;
    for (int i = 0; i < ds->Fields()->Count(); ++i)
        names << ds->Fields()->Fields(i)->FieldName();
    return names;
}

} // namespace

// Qt Test runs the private slots as tests, apart from the fixture and _data functions; the helpers
// therefore sit in the plain private section, where it does not pick them up.
class tst_FieldDictionary : public QObject
{
    Q_OBJECT
private slots:
    // Global data: the whole set of test functions repeats for each row, and a function reads its
    // row with QFETCH_GLOBAL.
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void init();
    void cleanup();
    void cleanupTestCase();

    void fieldPropBlockHasGoldenBytes();
    void fieldPropReadsBothLayouts_data();
    void fieldPropReadsBothLayouts();
    void unselectedFieldIsNeitherVisibleNorEditable();
    void indexOfSearchesFromSharedCursor();

    void editorChoices_data();
    void editorChoices();
    void everyTypeHasTableEntry();

    void firstOpenCreatesRowsAndShowsEveryField();
    void dictionarySettingsShapeFieldsAndEditors();
    void renamedColumnKeepsDictionaryInStep();
    void droppedTableDeletesItsRows();
    void tableWithoutRowsOrTableRaises();
    void queryDictionaryFollowsQueryFields();
    void unreachableDatabaseLeavesRows();
    void adoNameLosesDatabasePrefix();
    void localUserReadsLocalDictionary();

private:
    QVariantList dictRow(const QString &table, const QString &code, const QString &dict = QString());
    int dictCount(const QString &key, const QString &dict = QString());
    void execDict(const QString &sql, const QVariantList &values = {});
    TDictCell *newCell(const QString &table);

    // Made anew by init under both drivers, because some tests add a file database of their own
    // even when the main ones are on the server.
    std::unique_ptr<qiv::test::SqliteDatabases> m_dbs;
    bool setUpPostgres();
    QString dictName(const QString &dict);

    // Parent of the cells. It is a separate object so that cleanup can destroy the cells before
    // the databases they use.
    std::unique_ptr<QObject> m_owner;
    // Set for the file databases and null under PostgreSQL, so code that uses it has to check the
    // driver first.
    TDatabase *m_sys = nullptr;
    // The server road: both names on one database, in a schema of this test's own.
    std::vector<std::unique_ptr<TDatabase>> m_pg;
    // Built on the first entry of m_pg, so it has to be destroyed before that vector is cleared.
    std::unique_ptr<qiv::test::PgSchema> m_pgSchema;
    // Borrowed from m_pgSchema. While null it also tells init that the server has not been set up
    // yet.
    qiv::data::SqlConnection *m_pgKeep = nullptr; // the schema's connection
};

// Returns false as soon as one database object cannot be made, which init turns into a test
// failure.
bool tst_FieldDictionary::setUpPostgres()
{
    // The order matters: init and cleanup address "aq" as m_pg[0] and "shop" as m_pg[1].
    for (const QString &name : {kSys, kShop}) {
        auto db = qiv::test::makePgDatabase(name);
        if (!db)
            return false;
        m_pg.push_back(std::move(db));
    }
    m_pgSchema = std::make_unique<qiv::test::PgSchema>(*m_pg.front(), QStringLiteral("qiv_dict"));
    m_pgKeep = &m_pgSchema->connection();
    return true;
}

// Quotes the dictionary's name through the connection, so the quoting suits the driver; PostgreSQL
// would fold an unquoted aq_Columns to lower case. An empty argument means the main dictionary.
// dictRow and dictCount call this inside their own withConnectionOf for the same name, so such
// calls must be able to nest.
QString tst_FieldDictionary::dictName(const QString &dict)
{
    QString quoted;
    qiv::core::withConnectionOf(kSys, [&](qiv::data::SqlConnection &c) {
        quoted = c.quote(dict.isEmpty() ? appDatabases().DictTableName : dict);
    });
    return quoted;
}

void tst_FieldDictionary::init()
{
    QFETCH_GLOBAL(QString, driver);
    m_dbs = std::make_unique<qiv::test::SqliteDatabases>();
    // Later tests compare against these columns by number: name must give size 20 and required
    // "T", price a float with "F", and memo must stand fourth.
    const QString goods = QStringLiteral("CREATE TABLE goods (id INTEGER, name VARCHAR(20) NOT NULL PRIMARY KEY, price REAL, "
                                         "memo TEXT, ok BOOLEAN, made DATE)");
    appDatabases().SysDatabaseName = kSys;
    appDatabases().DictTableName = kSys + QStringLiteral("_Columns");
    appDatabases().QueryDictTableName = kSys + QStringLiteral("_Columns1");
    m_owner = std::make_unique<QObject>();
    // The cursor is shared by all property lists, so a position left by an earlier test would
    // change where the next search starts.
    TFieldPropList::searchCursor() = 0;
    if (driver == QLatin1String("postgresql")) {
        // The platform tables are made once for the run: building them is what costs on a server.
        if (!m_pgKeep) {
            if (!setUpPostgres())
                QFAIL(qiv::test::kPgUnavailable);
            qiv::core::ensurePlatformSchema(m_pgKeep->database(), kSys);
        }
        // cleanup renamed both objects to idle names, so they need their real names back before a
        // test looks them up.
        m_pg[0]->SetDatabaseName(kSys);
        m_pg[1]->SetDatabaseName(kShop);
        // The schema outlives the test, so rows of the previous one would still be there and break
        // the checks that expect a count of 0.
        for (const QString &dict : {appDatabases().DictTableName, appDatabases().QueryDictTableName})
            m_pgKeep->execCommand(QStringLiteral("DELETE FROM %1").arg(m_pgKeep->quote(dict)));
        // One test renames a column of goods and another drops the table, hence the rebuild each
        // time and the IF EXISTS.
        m_pgKeep->execCommand(QStringLiteral("DROP TABLE IF EXISTS goods"));
        m_pgKeep->execCommand(goods);
    } else {
        m_sys = m_dbs->add(kSys, QStringLiteral("aq.db"));
        m_dbs->add(kShop, QStringLiteral("shop.db"), {goods});
        // The dictionary tables must exist before a test counts their rows; here the file is new
        // for every test, so they are made every time.
        qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
            qiv::core::ensurePlatformSchema(c.database(), kSys);
        });
    }
}

void tst_FieldDictionary::cleanup()
{
    // Cells go first, while the databases behind their datasets still exist.
    m_owner.reset();
    m_dbs.reset();
    // Between the server's test functions its objects give their names up for the file databases;
    // the kept connection holds the schema's search path meanwhile.
    for (std::size_t i = 0; i < m_pg.size(); ++i) {
        // Closed under its old name before the new one is set; idle0 and idle1 leave "aq" and
        // "shop" free.
        m_pg[i]->Close();
        m_pg[i]->SetDatabaseName(QStringLiteral("idle%1").arg(i));
    }
    m_sys = nullptr;
    // These settings are global, so a value left by one test, such as UseADO or IsAdmin, would
    // send the next one down another path.
    appDatabases().SysDatabaseName.clear();
    appDatabases().UseADO = false;
    appPaths().DBFilePath.clear();
    appDatabases().UsesLocalDB = false;
    appUser().IsAdmin = false;
    // These pointers refer to objects a test borrowed from m_dbs or m_pg and must not outlast it.
    appDatabases().LocalDatabase = nullptr;
    appDatabases().MainDatabase = nullptr;
    appDatabases().DictTableName = QStringLiteral("aq_Columns");
    appDatabases().QueryDictTableName = QStringLiteral("aq_Columns1");
}

// The order matters: the borrowed connection is forgotten first, the schema is released while its
// database object still exists, and the databases go last.
void tst_FieldDictionary::cleanupTestCase()
{
    m_pgKeep = nullptr;
    m_pgSchema.reset();
    m_pg.clear();
}

// Returns eight values in the order of the SELECT, and callers rely on the positions: mid(2, 2) is
// Type and DataSize, and the last value is IType. An empty list means there is no such row. Only
// the first match is read, so a duplicate row would show in dictCount but not here.
QVariantList tst_FieldDictionary::dictRow(const QString &table, const QString &code, const QString &dict)
{
    QVariantList row;
    qiv::core::withConnectionOf(kSys, [&](qiv::data::SqlConnection &c) {
        QSqlQuery q = c.exec(QStringLiteral("SELECT colid, Name, Type, DataSize, Required, CANQUERY, autorec, IType "
                                            "FROM %1 WHERE tablecode = ? AND Code = ?")
                                 .arg(dictName(dict)),
                             {table, code});
        if (q.next())
            for (int i = 0; i < 8; ++i)
                row << q.value(i);
    });
    return row;
}

// The key is the table name in the main dictionary and the cell's id as text in the query
// dictionary.
int tst_FieldDictionary::dictCount(const QString &key, const QString &dict)
{
    int n = 0;
    qiv::core::withConnectionOf(kSys, [&](qiv::data::SqlConnection &c) {
        n = c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE tablecode = ?").arg(dictName(dict)),
                     {key})
                .toInt();
    });
    return n;
}

// Runs the statement as given, so callers insert the quoted table name themselves; values are
// bound to the ? marks in order.
void tst_FieldDictionary::execDict(const QString &sql, const QVariantList &values)
{
    qiv::core::withConnectionOf(kSys, [&](qiv::data::SqlConnection &c) { c.execCommand(sql, values); });
}

// The cell belongs to m_owner and stays valid until cleanup, so tests do not delete it. It starts
// on "shop", but opening may move it to another database, as the local user test shows.
TDictCell *tst_FieldDictionary::newCell(const QString &table)
{
    auto *cell = new TDictCell(m_owner.get());
    cell->SetDatabaseName(kShop);
    cell->SetDataSetName(table);
    return cell;
}

// Pins the stored form byte by byte, then loads it again, so a change made alike in Store and Load
// would still be caught.
void tst_FieldDictionary::fieldPropBlockHasGoldenBytes()
{
    TFieldPropList list;
    auto *a = new TFieldProp(QStringLiteral("id"));
    auto *b = new TFieldProp(QStringLiteral("qty"));
    b->SetVISIBLE(false);
    b->SetEVENTNAME(QStringLiteral("OnPick"));
    b->SetEDITABLE(false);
    list.AddProp(a);
    list.AddProp(b);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer is compared, so bytes it might
        // hold back until then are included.
        TWriter writer(&buffer);
        list.Store(writer);
    }
    // A leading 1, then for each property its name, visible flag, event name and editable flag,
    // and a closing 0. An empty event name is still written, as 06 00. The second property reads
    // 06 03 "qty", 08, 06 06 "OnPick", 08.
    const QByteArray golden = QByteArray(1, char(1)) + str("id") + kTrue + str("") + kTrue + str("qty") + kFalse
                              + str("OnPick") + kFalse + QByteArray(1, char(0));
    // Compared as hex text so that a failure prints readable bytes.
    QCOMPARE(buffer.data().toHex(' '), golden.toHex(' '));

    buffer.close();
    // Reopening puts the position back to the start.
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    TFieldPropList back;
    back.Load(reader);
    QCOMPARE(back.Count(), 2);
    QCOMPARE(back.GetProp(1)->NAME(), QStringLiteral("qty"));
    QCOMPARE(back.GetProp(1)->EVENTNAME(), QStringLiteral("OnPick"));
    QVERIFY(!back.GetProp(1)->VISIBLE());
    QVERIFY(!back.GetProp(1)->EDITABLE());
    // The selected flag is not part of the stream; a loaded property counts as selected.
    QVERIFY(back.GetProp(0)->SELECTED());
    // Load must also consume the closing 0, or data stored after the list would be read from the
    // wrong place.
    QCOMPARE(reader.Position(), buffer.size());
}

void tst_FieldDictionary::fieldPropReadsBothLayouts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("eventName");
    QTest::addColumn<bool>("editable");
    // The third value tells the layouts apart: here it has the string tag 6, while in the next row
    // a boolean tag already stands for the editable flag.
    QTest::newRow("current") << str("f") + kFalse + str("Ev") + kTrue << false << "Ev" << true;
    QTest::newRow("without event name keeps the old one") << str("f") + kTrue + kFalse << true << "kept" << false;
}

void tst_FieldDictionary::fieldPropReadsBothLayouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, visible);
    QFETCH(QString, eventName);
    QFETCH(bool, editable);
    // A marker behind the property. If Load took one value too many or too few, the last check
    // would not read "after".
    const QByteArray next = str("after");
    QBuffer buffer;
    buffer.setData(bytes + next);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    TFieldProp prop(QStringLiteral("old"));
    // Set beforehand, so the layout without an event name can show that Load leaves the old one in
    // place.
    prop.SetEVENTNAME(QStringLiteral("kept"));
    prop.Load(reader);
    QCOMPARE(prop.NAME(), QStringLiteral("f"));
    QCOMPARE(prop.VISIBLE(), visible);
    QCOMPARE(prop.EVENTNAME(), eventName);
    QCOMPARE(prop.EDITABLE(), editable);
    QCOMPARE(reader.ReadString(), QStringLiteral("after"));
}

void tst_FieldDictionary::unselectedFieldIsNeitherVisibleNorEditable()
{
    TFieldProp source(QStringLiteral("f"));
    // Neither flag is set to false here, so what the two getters return comes from the selection
    // alone.
    source.SetSELECTED(false);
    QVERIFY(!source.VISIBLE());
    QVERIFY(!source.EDITABLE());
    TFieldProp copy;
    copy.Assign(source);
    // Selecting the copy lifts the mask, so the getters now show what Assign really stored.
    copy.SetSELECTED(true);
    // The copy stores what the source showed, not what it had stored.
    QVERIFY(!copy.VISIBLE());
    QVERIFY(!copy.EDITABLE());
}

// The searches form one chain: each starts where the previous hit left the shared cursor, so their
// order cannot be changed. init has set the cursor to 0.
void tst_FieldDictionary::indexOfSearchesFromSharedCursor()
{
    TFieldPropList first, second;
    for (int i = 0; i < 7; ++i)
        first.AddProp(new TFieldProp(QStringLiteral("F%1").arg(i)));
    for (int i = 0; i < 3; ++i)
        second.AddProp(new TFieldProp(QStringLiteral("S%1").arg(i)));
    // The search ignores case, and a hit leaves the cursor on its own index, here 5.
    QCOMPARE(first.IndexOf(QStringLiteral("f5")), first.GetProp(5));
    QCOMPARE(TFieldPropList::searchCursor(), 5);
    // Found by wrapping round from the cursor.
    QCOMPARE(first.IndexOf(QStringLiteral("F1")), first.GetProp(1));
    QCOMPARE(TFieldPropList::searchCursor(), 1);
    // Moves the cursor to 6, past the end of the second list with its three entries.
    QCOMPARE(first.IndexOf(QStringLiteral("F6")), first.GetProp(6));
    // A cursor beyond the other list starts it from the top.
    QCOMPARE(second.IndexOf(QStringLiteral("s2")), second.GetProp(2));
    // A miss returns null and leaves the cursor on the last hit, so it is still 2 below.
    QVERIFY(!second.IndexOf(QStringLiteral("F6")));
    QCOMPARE(TFieldPropList::searchCursor(), 2);
    // An empty list has no entry to start from and must return null whatever the cursor says.
    QVERIFY(!TFieldPropList().IndexOf(QStringLiteral("x")));
}

// Several rows fill in more than one setting to fix which wins. For an editable field a lookup
// query beats a lookup table, then come items, then remembered values, then a forced type, and
// last the field's own type.
void tst_FieldDictionary::editorChoices_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("itype");
    QTest::addColumn<QString>("lkquery");
    QTest::addColumn<QString>("lktable");
    QTest::addColumn<QString>("lkitems");
    QTest::addColumn<bool>("autorec");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("editClass");
    QTest::addColumn<QVariant>("items");
    const QVariant none;
    QTest::newRow("string") << int(ftString) << none << "" << "" << "" << false << true << "TNewDBEdit" << none;
    QTest::newRow("boolean") << int(ftBoolean) << none << "" << "" << "" << false << true << "TAdvDBCheckBox" << none;
    QTest::newRow("date") << int(ftDate) << none << "" << "" << "" << false << true << "TNewAdvDBDateTimeEdit" << none;
    // Unlike a date, a time gets the plain edit and not the date picker.
    QTest::newRow("time is typed") << int(ftTime) << none << "" << "" << "" << false << true << "TNewDBEdit" << none;
    QTest::newRow("blob") << int(ftBlob) << none << "" << "" << "" << false << true << "TAdvButton" << none;
    QTest::newRow("memo") << int(ftMemo) << none << "" << "" << "" << false << true << "TNewDBMemo" << none;
    QTest::newRow("graphic") << int(ftGraphic) << none << "" << "" << "" << false << true << "TNewDBImage" << none;
    QTest::newRow("unknown has none") << int(ftUnknown) << none << "" << "" << "" << false << true << "" << none;
    // 128 + 16 is 144; without the high bit 16 is left, the table's memo entry, which replaces the
    // edit a string would get.
    QTest::newRow("forced type, high bit ignored")
        << int(ftString) << QVariant(128 + 16) << "" << "" << "" << false << true << "TNewDBMemo" << none;
    // The table ends at index 25, so 26 is the first value without an entry and gives an empty
    // class.
    QTest::newRow("forced type beyond table") << int(ftString) << QVariant(26) << "" << "" << "" << false << true << ""
                                              << none;
    // The same 16 would force a memo, but remembering values takes precedence.
    QTest::newRow("remembered values")
        << int(ftString) << QVariant(16) << "" << "" << "" << true << true << "TWoxDBComboBox" << none;
    // The line break after the last item does not add an empty third one.
    QTest::newRow("items") << int(ftString) << none << "" << "" << "甲\r\n乙\r\n" << true << true << "TAtdbedit"
                           << QVariant(QStringList{QStringLiteral("甲"), QStringLiteral("乙")});
    QTest::newRow("blank items are none")
        << int(ftString) << none << "" << "" << "  " << false << true << "TNewDBEdit" << none;
    // The item "a" and the remember flag are both set and both lose to the lookup table.
    QTest::newRow("table lookup") << int(ftString) << none << "" << "dept" << "a" << true << true
                                  << "TAdvDBLookupCombo" << none;
    // The query is handed on with its outer spaces; trimming serves only to tell whether it is
    // blank.
    QTest::newRow("query lookup wins") << int(ftString) << none << " select 1 " << "dept" << "a" << true << true
                                       << "TDBManLookupCombo" << QVariant(QStringLiteral(" select 1 "));
    // A query of white space counts as missing, so the choice moves on to the lookup table.
    QTest::newRow("blank query lookup") << int(ftString) << none << " \n" << "dept" << "" << false << true
                                        << "TAdvDBLookupCombo" << none;
    // From here on the field is read-only. Lookups no longer count, and the class follows the
    // field's type.
    QTest::newRow("read-only boolean") << int(ftBoolean) << none << "q" << "" << "" << false << false
                                       << "TNewAdvDBCheckBox" << none;
    QTest::newRow("read-only graphic") << int(ftGraphic) << none << "" << "" << "" << false << false
                                       << "TNewAdvDBImage" << none;
    QTest::newRow("read-only blob") << int(ftBlob) << none << "" << "" << "" << false << false << "TNewAdvDBImage"
                                    << none;
    QTest::newRow("read-only memo") << int(ftFmtMemo) << none << "" << "x" << "" << false << false
                                    << "TNewAdvDBMemo" << none;
    // Neither the forced type 5, a check box in the table, nor the lookup matters when the field
    // cannot be edited.
    QTest::newRow("read-only lookup") << int(ftInteger) << QVariant(5) << "" << "dept" << "a" << true << false
                                      << "TNewAdvDBText" << none;
}

void tst_FieldDictionary::editorChoices()
{
    QFETCH(int, type);
    QFETCH(QVariant, itype);
    QFETCH(QString, lkquery);
    QFETCH(QString, lktable);
    QFETCH(QString, lkitems);
    QFETCH(bool, autorec);
    QFETCH(bool, editable);
    QFETCH(QString, editClass);
    QFETCH(QVariant, items);
    qiv::core::DictEditorRow row;
    row.type = TFieldType(type);
    row.itype = itype;
    row.lookupQuery = lkquery;
    row.lookupTable = lktable;
    row.lookupItems = lkitems;
    row.autoRemember = autorec;
    const qiv::core::EditorChoice choice = qiv::core::chooseEditor(row, editable);
    QCOMPARE(choice.editClass, editClass);
    QCOMPARE(choice.items, items);
}

void tst_FieldDictionary::everyTypeHasTableEntry()
{
    // The index is the ordinal of the field type, so the order of this list is part of the check.
    const QStringList expected = {
        "", "TNewDBEdit", "TNewDBEdit", "TNewDBEdit", "TNewDBEdit", "TAdvDBCheckBox", "TNewDBEdit", "TNewDBEdit",
        "TNewDBEdit", "TNewAdvDBDateTimeEdit", "TNewDBEdit", "TNewAdvDBDateTimeEdit", "TAdvButton", "TAdvButton",
        "TNewDBEdit", "TAdvButton", "TNewDBMemo", "TNewDBImage", "TNewDBMemo", "TAdvButton", "TAdvButton",
        "TAdvButton", "TAdvButton", "TNewDBEdit", "TNewDBEdit", "TNewDBEdit"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(qiv::core::editorClassForType(i), expected[i]);
    // Ordinals past either end give an empty name, the same answer as entry 0, and must not read
    // outside the table.
    QCOMPARE(qiv::core::editorClassForType(int(ftADT)), QString());
    QCOMPARE(qiv::core::editorClassForType(-1), QString());
}

void tst_FieldDictionary::firstOpenCreatesRowsAndShowsEveryField()
{
    TDictCell *cell = newCell(QStringLiteral("goods"));
    // No rows exist before the open, so the six counted later were made by OpenDataset itself.
    QCOMPARE(dictCount(QStringLiteral("goods")), 0);
    cell->OpenDataset();
    const QStringList all = {"id", "name", "price", "memo", "ok", "made"};
    QCOMPARE(fieldNames(cell->DATASET()), all);
    QVERIFY(cell->DATASET()->Active());
    QCOMPARE(cell->FIELDPROPS()->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        TField *f = cell->DATASET()->Fields()->Fields(i);
        QVERIFY(f->Visible());
        QCOMPARE(f->DisplayLabel(), all[i]);
        // The property must point at the dataset's own field object, not at an equal one.
        QCOMPARE(cell->FIELDPROPS()->GetProp(i)->Field(), f);
    }
    QCOMPARE(dictCount(QStringLiteral("goods")), 6);
    // Position, title = name, type ordinal, size, required, queryable, not remembered, no forced editor.
    QVariantList name = dictRow("goods", "name");
    // IType is taken off and checked for null by itself, which leaves seven plain values for the
    // comparison below.
    QVERIFY(name.takeLast().isNull());
    // Positions count from 1, so the second column has 2. Size 20 and the first "T" come from
    // VARCHAR(20) NOT NULL.
    QCOMPARE(name, (QVariantList{2, "name", int(ftString), 20, "T", "T", "F"}));
    QCOMPARE(dictRow("goods", "price").mid(2, 3), (QVariantList{int(ftFloat), 0, "F"}));
    QCOMPARE(dictRow("goods", "made").value(2), QVariant(int(ftDate)));
    QCOMPARE(cell->FIELDPROPS()->GetProp(4)->EDITCLASS(), QStringLiteral("TAdvDBCheckBox"));
    auto *price = qobject_cast<TFloatField *>(cell->DATASET()->FieldByName(QStringLiteral("price")));
    QVERIFY(price);
    QCOMPARE(price->DisplayFormat(), QStringLiteral("#0.00"));
    QCOMPARE(price->EditFormat(), QStringLiteral("#0.00"));
}

// The first open creates the rows, SQL then edits them, and the second open has to apply the edits
// to properties that already exist.
void tst_FieldDictionary::dictionarySettingsShapeFieldsAndEditors()
{
    TDictCell *cell = newCell(QStringLiteral("goods"));
    cell->OpenDataset();
    const QString t = dictName(QString());
    // The items are separated by a bare line feed here; the editor table uses carriage return and
    // line feed, and both must split.
    execDict(QStringLiteral("UPDATE %1 SET Name = ?, LKItems = ?, descript = ? WHERE Code = 'name'").arg(t),
             {QStringLiteral("品名"), QStringLiteral("甲\n乙"), QStringLiteral("货品名称")});
    execDict(QStringLiteral("UPDATE %1 SET LKtablecode = 'dept', LKFieldCode = 'dname', LKValueFieldCode = 'did' "
                            "WHERE Code = 'id'")
                 .arg(t));
    // Type 0 has no field class, so the column must vanish although the table still has it.
    execDict(QStringLiteral("UPDATE %1 SET Type = 0 WHERE Code = 'made'").arg(t));
    execDict(QStringLiteral("UPDATE %1 SET IType = 16 WHERE Code = 'price'").arg(t));
    // These two flags are set on the cell and not in the dictionary, and they have to survive the
    // second open.
    cell->FIELDPROPS()->IndexOf(QStringLiteral("memo"))->SetEDITABLE(false);
    cell->FIELDPROPS()->IndexOf(QStringLiteral("ok"))->SetVISIBLE(false);
    cell->OpenDataset();

    // The field without a field class is gone from the properties and the dataset.
    QCOMPARE(fieldNames(cell->DATASET()), (QStringList{"id", "name", "price", "memo", "ok"}));
    QCOMPARE(cell->FIELDPROPS()->Count(), 5);
    TFieldPropList *props = cell->FIELDPROPS();
    QCOMPARE(props->IndexOf(QStringLiteral("id"))->EDITCLASS(), QStringLiteral("TAdvDBLookupCombo"));
    TField *id = cell->DATASET()->FieldByName(QStringLiteral("id"));
    // The names do not line up: KeyFields receives the lookup table "dept", LookupKeyFields the
    // LKFieldCode value and LookupResultField the LKValueFieldCode value.
    QCOMPARE(id->KeyFields(), QStringLiteral("dept"));
    QCOMPARE(id->LookupKeyFields(), QStringLiteral("dname"));
    QCOMPARE(id->LookupResultField(), QStringLiteral("did"));
    TFieldProp *name = props->IndexOf(QStringLiteral("name"));
    QCOMPARE(name->EDITCLASS(), QStringLiteral("TAtdbedit"));
    QCOMPARE(name->Items(), QVariant(QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(name->Description(), QStringLiteral("货品名称"));
    QCOMPARE(cell->DATASET()->FieldByName(QStringLiteral("name"))->DisplayLabel(), QStringLiteral("品名"));
    QCOMPARE(props->IndexOf(QStringLiteral("price"))->EDITCLASS(), QStringLiteral("TNewDBMemo"));
    // Turning off EDITABLE selects the read-only memo class, as in the editor table above.
    QCOMPARE(props->IndexOf(QStringLiteral("memo"))->EDITCLASS(), QStringLiteral("TNewAdvDBMemo"));
    QVERIFY(!cell->DATASET()->FieldByName(QStringLiteral("ok"))->Visible());
}

void tst_FieldDictionary::renamedColumnKeepsDictionaryInStep()
{
    TDictCell *cell = newCell(QStringLiteral("goods"));
    cell->OpenDataset();
    // Closed so that no open dataset is reading goods while the table is altered.
    cell->DATASET()->Close();
    qiv::core::withConnectionOf(kShop, [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("ALTER TABLE goods RENAME COLUMN memo TO note"));
    });
    // With an empty name the sync takes the cell's own table, goods. True means that it changed
    // something.
    QVERIFY(SyncTableFieldDefs(QString(), cell));
    // A rename looks like one column lost and one gained, so the cell is told about "memo".
    QCOMPARE(cell->deletedFields, QStringList{QStringLiteral("memo")});
    QVERIFY(dictRow("goods", "memo").isEmpty());
    // The new row takes the column's place in the table, 4, where "memo" stood.
    QCOMPARE(dictRow("goods", "note").mid(0, 3), (QVariantList{4, "note", int(ftMemo)}));
    QCOMPARE(dictCount(QStringLiteral("goods")), 6);
    // In step now: nothing more to do.
    QVERIFY(!SyncTableFieldDefs(QStringLiteral("goods"), cell));

    // The cell's properties only take rows they know: the new field waits for a rebuild.
    cell->OpenDataset();
    QCOMPARE(fieldNames(cell->DATASET()), (QStringList{"id", "name", "price", "ok", "made"}));
    // With no properties left, the next open builds them from all the rows, and "note" appears in
    // its place.
    cell->FIELDPROPS()->Clear();
    cell->OpenDataset();
    QCOMPARE(fieldNames(cell->DATASET()), (QStringList{"id", "name", "price", "note", "ok", "made"}));
}

void tst_FieldDictionary::droppedTableDeletesItsRows()
{
    TDictCell *cell = newCell(QStringLiteral("goods"));
    cell->OpenDataset();
    cell->DATASET()->Close();
    // A changed type and size is written back.
    execDict(QStringLiteral("UPDATE %1 SET Type = 3, DataSize = 99 WHERE Code = 'name'").arg(dictName(QString())));
    // The false values 3 and 99 have to give way to what the table really says, a string of size
    // 20.
    QVERIFY(SyncTableFieldDefs(QStringLiteral("goods"), cell));
    QCOMPARE(dictRow("goods", "name").mid(2, 2), (QVariantList{int(ftString), 20}));
    qiv::core::withConnectionOf(kShop, [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("DROP TABLE goods"));
    });
    // A missing table in a reachable database means its rows are obsolete: all six go, and the
    // cell is told of each column.
    QVERIFY(SyncTableFieldDefs(QStringLiteral("goods"), cell));
    QCOMPARE(dictCount(QStringLiteral("goods")), 0);
    QCOMPARE(cell->deletedFields.size(), 6);
    // With neither rows nor table left there is nothing to change, so the result is false.
    QVERIFY(!SyncTableFieldDefs(QStringLiteral("goods"), cell));
    // Neither the argument nor the cell names a table, so the sync has nothing to work on and
    // returns false.
    TDictCell *unnamed = newCell(QString());
    QVERIFY(!SyncTableFieldDefs(QString(), unnamed));
}

void tst_FieldDictionary::tableWithoutRowsOrTableRaises()
{
    TDictCell *cell = newCell(QStringLiteral("nosuch"));
    try {
        // "nosuch" has no rows and no table to make them from, so the open must throw; reaching
        // the next line is the failure.
        cell->OpenDataset();
        QFAIL("opened without dictionary rows");
    } catch (const EDatabaseError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("“nosuch”没有字典数据"));
    }
}

void tst_FieldDictionary::queryDictionaryFollowsQueryFields()
{
    TDictCell *cell = newCell(QStringLiteral("goods"));
    // Queries have no table name to file rows under, so the cell's id serves as the key, as the
    // text "42".
    cell->SetCELLID(42);
    // A plain table plays the part of the query here, since the sync works from the fields of the
    // dataset it is given.
    TTable source;
    source.SetDatabaseName(kShop);
    source.SetTableName(QStringLiteral("goods"));
    QVERIFY(SyncQueryFieldDefs(&source, cell));
    QCOMPARE(dictCount(QStringLiteral("42"), appDatabases().QueryDictTableName), 6);
    // The main dictionary must stay untouched; the rows belong in the query dictionary alone.
    QCOMPARE(dictCount(QStringLiteral("goods")), 0);
    QCOMPARE(dictRow("42", "price", appDatabases().QueryDictTableName).mid(0, 3), (QVariantList{3, "price", int(ftFloat)}));
    // The ADO variant finds the rows just written already in step and so reports no change.
    QVERIFY(!SyncADOQueryFieldDefs(&source, cell));
}

void tst_FieldDictionary::unreachableDatabaseLeavesRows()
{
    m_dbs->addUnopenable(QStringLiteral("gone"));
    TDictCell *cell = newCell(QStringLiteral("goods"));
    // This open, still on "shop", creates the six rows that the failed sync must leave alone.
    cell->OpenDataset();
    cell->DATASET()->Close();
    auto *table = qobject_cast<TTable *>(cell->DATASET());
    // Only the dataset is pointed at the unreachable database; the cell keeps its own setting.
    table->SetDatabaseName(QStringLiteral("gone"));
    // A database that cannot be reached says nothing about its tables: the rows stay.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, SyncTableFieldDefs(QStringLiteral("goods"), cell));
    // Compare the dropped table, where the same call deletes everything: failing to connect must
    // not be taken for a missing table.
    QCOMPARE(dictCount(QStringLiteral("goods")), 6);
    QVERIFY(cell->deletedFields.isEmpty());
}

void tst_FieldDictionary::adoNameLosesDatabasePrefix()
{
    QFETCH_GLOBAL(QString, driver);
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        // init clears goods and the dictionary rows on the server but not this table, so an
        // earlier run of the test may have left it.
        c.execCommand(QStringLiteral("DROP TABLE IF EXISTS parts"));
        c.execCommand(QStringLiteral("CREATE TABLE parts (code VARCHAR(8), weight REAL)"));
    });
    appDatabases().UseADO = true;
    // The ADO road reaches the platform database where the settings put it: on a server, the file
    // of DBFilePath takes no part.
    if (driver == QLatin1String("postgresql")) {
        appDatabases().MainDatabase = m_pg[0].get();
    } else {
        appPaths().DBFilePath = m_sys->paramValue(QStringLiteral("DATABASE NAME"));
        appDatabases().MainDatabase = m_sys;
    }
    auto *cell = new TFixDBCell(m_owner.get());
    // This cell gets its dataset from the callback, which names the table without a prefix; the
    // cell's own name, set below, has one.
    cell->makeDataset = [] {
        auto *t = new TTable;
        t->SetDatabaseName(kSys);
        t->SetTableName(QStringLiteral("parts"));
        return t;
    };
    cell->SetDataSetName(QStringLiteral("main.parts"));
    cell->OpenDataset();
    // "main.parts" has become "parts", and the two dictionary rows are filed under that shorter
    // name.
    QCOMPARE(cell->GetDataSetName(), QStringLiteral("parts"));
    QCOMPARE(dictCount(QStringLiteral("parts")), 2);
    QCOMPARE(fieldNames(cell->DATASET()), (QStringList{"code", "weight"}));
}

void tst_FieldDictionary::localUserReadsLocalDictionary()
{
    // The local goods has a single column, so the field list alone shows which of the two tables
    // was opened.
    TDatabase *local = m_dbs->add(QStringLiteral("local"), QStringLiteral("local.db"),
                                  {QStringLiteral("CREATE TABLE goods (code VARCHAR(4))")});
    // The local database needs dictionary tables of its own, because this user's rows are kept
    // there.
    qiv::core::withConnectionOf(QStringLiteral("local"), [](qiv::data::SqlConnection &c) {
        qiv::core::ensurePlatformSchema(c.database(), kSys);
    });
    appDatabases().LocalDatabase = local;
    appDatabases().UsesLocalDB = true;
    TDictCell *cell = newCell(QStringLiteral("goods"));
    cell->OpenDataset();
    // The cell was set up for "shop"; opening it moved it to the local database.
    QCOMPARE(cell->GetDatabaseName(), QStringLiteral("local"));
    QCOMPARE(fieldNames(cell->DATASET()), QStringList{QStringLiteral("code")});
    // dictCount looks in "aq", so 0 shows that the local open wrote nothing there.
    QCOMPARE(dictCount(QStringLiteral("goods")), 0);

    // An administrator works on the platform database's dictionary.
    appUser().IsAdmin = true;
    // A new cell is needed, because the first one has already been switched to "local".
    TDictCell *admin = newCell(QStringLiteral("goods"));
    admin->OpenDataset();
    QCOMPARE(admin->GetDatabaseName(), kShop);
    QCOMPARE(admin->DATASET()->Fields()->Count(), 6);
    QCOMPARE(dictCount(QStringLiteral("goods")), 6);
}

// The .moc include that follows is needed because classes with Q_OBJECT are defined in this source
// file and not in a header.
QTEST_MAIN(tst_FieldDictionary)
#include "tst_FieldDictionary.moc"

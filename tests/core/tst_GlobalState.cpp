/*
 * Checks the program-wide state and the small text helpers beside it: script variables,
 * browse-only nodes, the database list, value lookup in string lists, splitting and path endings.
 * The state tests write straight into the shared objects and then ask the free functions for the
 * result. Since those objects outlive a test, cleanup finalizes them after every function. The
 * helpers are checked mostly through data tables whose rows hold the edge cases.
 */
#include "core/GlobalState.h"
#include "platform/data/TDatabase.h"

#include <QtTest/QTest>

class tst_GlobalState : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every data row too, so variables, user settings and database records do not reach
    // the next case.
    void cleanup() { FinalizeGlobalState(); }
    void variableNamesIgnoreCase();
    void variablesKeepTheirType();
    void unknownVariableIsEmptyString();
    void browseOnlyNodes_data();
    void browseOnlyNodes();
    void databaseNameOfSection();
    void databaseRecordOutlivedByItsObjectIsEmpty();
    void varInStrings_data();
    void varInStrings();
    void splitWideText_data();
    void splitWideText();
    void splitWideTextNeedsBothArguments();
    void addPathDelimiter_data();
    void addPathDelimiter();
};

void tst_GlobalState::variableNamesIgnoreCase()
{
    SetVarItem("Total", 1);
    SetVarItem("TOTAL", 2);
    // Both spellings name one entry, so the second assignment replaces the first and the size
    // stays 1.
    QCOMPARE(scriptShared().VarList.size(), 1);
    QCOMPARE(GetVarItem("total"), QVariant(2));
    // Stored out of alphabetical order, to show that a lookup does not depend on the order of
    // insertion.
    SetVarItem("b", "x");
    SetVarItem("a", "y");
    QCOMPARE(GetVarItem("b"), QVariant("x"));
    QCOMPARE(GetVarItem("A"), QVariant("y"));
}

void tst_GlobalState::variablesKeepTheirType()
{
    SetVarItem("n", 3.5);
    // The number comes back as a double and not as text; the next assignment then changes the type
    // along with the value.
    QCOMPARE(GetVarItem("n").typeId(), int(QMetaType::Double));
    SetVarItem("n", QStringLiteral("三"));
    QCOMPARE(GetVarItem("n"), QVariant(QStringLiteral("三")));
}

void tst_GlobalState::unknownVariableIsEmptyString()
{
    const QVariant v = GetVarItem("never");
    // An unknown name gives a variant that holds a string, not an invalid one, so callers can use
    // it as text without a check.
    QCOMPARE(v.typeId(), int(QMetaType::QString));
    QVERIFY(!v.isNull() || v.toString().isEmpty());
    QCOMPARE(v.toString(), QString());
}

void tst_GlobalState::browseOnlyNodes_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("node");
    QTest::addColumn<bool>("expected");
    QTest::newRow("listed") << false << 12 << true;
    QTest::newRow("not listed") << false << 13 << false;
    // Node 0 is refused although the list contains "0".
    QTest::newRow("zero even when listed") << false << 0 << false;
    // Node 12 is listed, but for an administrator the list does not count.
    QTest::newRow("administrator") << true << 12 << false;
}

void tst_GlobalState::browseOnlyNodes()
{
    QFETCH(bool, admin);
    QFETCH(int, node);
    QFETCH(bool, expected);
    appUser().BrowseOnlyNodes = QStringList{"0", "12"};
    appUser().IsAdmin = admin;
    QCOMPARE(IsBrowseOnlyNode(node), expected);
}

void tst_GlobalState::databaseNameOfSection()
{
    // These objects end with the function while their records are still listed when cleanup runs.
    TDatabase main, first, second;
    main.SetDatabaseName("aq");
    first.SetDatabaseName("sales");
    second.SetDatabaseName("stock");
    appDatabases().DatabaseList << new DBRecord{&main, "数据库"} << new DBRecord{&first, "AdditionDB1"}
                 << new DBRecord{&second, "additiondb1"};
    QCOMPARE(GetDatabaseNameOf("数据库"), QStringLiteral("aq"));
    QCOMPARE(GetDatabaseNameOf("ADDITIONDB1"), QStringLiteral("stock")); // the last match wins
    QCOMPARE(GetDatabaseNameOf("AdditionDB2"), QString());
}

void tst_GlobalState::databaseRecordOutlivedByItsObjectIsEmpty()
{
    auto *db = new TDatabase;
    db->SetDatabaseName("gone");
    appDatabases().DatabaseList << new DBRecord{db, "AdditionDB1"};
    // The record stays in the list after its database is gone, so the lookup has to notice this
    // and answer with an empty name.
    delete db;
    QCOMPARE(GetDatabaseNameOf("AdditionDB1"), QString());
}

void tst_GlobalState::varInStrings_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty list") << QVariant("a") << QStringList{} << false;
    QTest::newRow("string found") << QVariant("b") << QStringList{"a", "b"} << true;
    QTest::newRow("string case matters") << QVariant("B") << QStringList{"a", "b"} << false;
    // A number is compared by value, so 12 matches "12.0", and the non-numeric "x" before it does
    // not stop the search.
    QTest::newRow("number equals numeric line") << QVariant(12) << QStringList{"x", "12.0"} << true;
    QTest::newRow("number and text lines") << QVariant(3) << QStringList{"x", "y"} << false;
    // A null string does not even match an empty line.
    QTest::newRow("null equals nothing") << QVariant(QMetaType(QMetaType::QString)) << QStringList{""} << false;
}

void tst_GlobalState::varInStrings()
{
    QFETCH(QVariant, value);
    QFETCH(QStringList, list);
    QFETCH(bool, expected);
    QCOMPARE(IsVarInStrings(value, list), expected);
}

void tst_GlobalState::splitWideText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty middle part") << "a,,b" << "," << QStringList{"a", "", "b"};
    // The text after the last separator counts as a part even when it is empty.
    QTest::newRow("trailing separator") << "a,b," << "," << QStringList{"a", "b", ""};
    QTest::newRow("chinese") << "甲；乙" << "；" << QStringList{"甲", "乙"};
    // The two-character separator does not occur in the text, and the result is an empty list, not
    // the whole text as one part.
    QTest::newRow("long separator") << "a,b" << ", " << QStringList{};
}

void tst_GlobalState::splitWideText()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, expected);
    const auto parts = SplitWideText(text, separator);
    QVERIFY(parts.has_value());
    QCOMPARE(*parts, expected);
}

void tst_GlobalState::splitWideTextNeedsBothArguments()
{
    // Missing input gives no value at all, which callers can tell apart from the empty list above.
    QVERIFY(!SplitWideText("", ",").has_value());
    QVERIFY(!SplitWideText("a", "").has_value());
}

void tst_GlobalState::addPathDelimiter_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    // An empty folder stays empty; adding the delimiter would turn it into the root folder.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("plain") << "/data" << "/data/";
    QTest::newRow("has one") << "/data/" << "/data/";
    QTest::newRow("relative") << "C" << "C/";
}

void tst_GlobalState::addPathDelimiter()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(AddPathDelimiter(folder), expected);
}

QTEST_GUILESS_MAIN(tst_GlobalState)
#include "tst_GlobalState.moc"

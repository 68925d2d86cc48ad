// Filling workbook templates from datasets of a SQLite fixture: fields, named values, repeated
// ranges, one sheet per record, and what the fill leaves alone.
#include "tests/data/DataFixture_helper.h"
#include "tests/sheet/SheetFixture_helper.h"

#include "platform/data/TQuery.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/TemplateFiller.h"
#include "platform/sheet/Workbook.h"

#include <QtTest/QTest>

#include <memory>

using qiv::sheet::CellValue;
using qiv::sheet::TemplateFiller;
using qiv::sheet::Workbook;
using qiv::test::FixtureSheet;

// Each test builds a template with makeWorkbook, fills it through filler() and compares cells,
// sheet names or whole parts. init() provides the same three people every time, and the expected
// tables below depend on these records and their order.
class tst_TemplateFiller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fillsHeaderRepeatedRangeAndNamedValue();
    void multiRowRangeRepeatsAsABlock();
    void rangeWithoutRecordsIsRemoved();
    void oneSheetPerRecord();
    void unknownDataSetGivesNoDataAndANote();
    void templateErrorsNameTheCell_data();
    void templateErrorsNameTheCell();
    void untouchedPartsStayByteIdentical();
    void dataSetsAreLeftOpenOnTheirRecord();

private:
    TemplateFiller filler();
    QList<QStringList> columnTexts(const Workbook &book, int sheet, int columns) const;

    // Declared before m_people, so that on destruction the query goes before the database it uses.
    qiv::test::DataFixture m_db;
    std::unique_ptr<TQuery> m_people;
};

void tst_TemplateFiller::init()
{
    QString why;
    if (!m_db.setUp(QStringLiteral("sqlite"), &why))
        QFAIL(qPrintable(why));
    m_db.recreate(QStringLiteral("people"), QStringLiteral("id INTEGER PRIMARY KEY, name VARCHAR(40), salary DOUBLE PRECISION"));
    // The missing salary of the third record lets the tests see that NULL becomes an empty cell.
    m_db.exec(QStringLiteral("INSERT INTO people VALUES (1, '张三', 100.5), (2, '李四', 200), (3, '王五', NULL)"));
    m_people = std::make_unique<TQuery>();
    // filler() finds the query by this name, so it has to match the name used in the placeholders.
    m_people->setObjectName(QStringLiteral("people"));
    m_people->SetDatabaseName(m_db.databaseName());
    // The fixed order makes the expected rows predictable. The query is left closed, so apart from
    // the last test it is fill() that has to open it.
    m_people->SetSQL({QStringLiteral("select id, name, salary from people order by id")});
}

void tst_TemplateFiller::cleanup()
{
    // The query is released while its database still exists.
    m_people.reset();
    m_db.tearDown();
}

TemplateFiller tst_TemplateFiller::filler()
{
    TemplateFiller::Sources sources;
    // An unknown name is answered with nullptr, which the filler turns into a note and not an
    // error.
    sources.dataSet = [this](const QString &name) -> TDataSet * {
        return name == m_people->objectName() ? m_people.get() : nullptr;
    };
    // An unknown value is answered with nullopt, which ends in an error naming the cell. Count is
    // a fixed 3 and does not follow the query.
    sources.value = [](const QString &name) -> std::optional<QVariant> {
        if (name == QLatin1String("DsName"))
            return QVariant(QStringLiteral("DBDEMOS"));
        if (name == QLatin1String("Count"))
            return QVariant(3);
        return std::nullopt;
    };
    return TemplateFiller(sources);
}

QList<QStringList> tst_TemplateFiller::columnTexts(const Workbook &book, int sheet, int columns) const
{
    // Sheets count from 0, rows and columns from 1. Each row has exactly the requested number of
    // texts, with empty cells as empty strings, so the expected tables must be padded to the same
    // width.
    QList<QStringList> rows;
    for (int r = 1; r <= book.sheet(sheet).lastRow(); ++r) {
        QStringList row;
        for (int c = 1; c <= columns; ++c)
            row << book.sheet(sheet).cell(r, c).display();
        rows << row;
    }
    return rows;
}

void tst_TemplateFiller::fillsHeaderRepeatedRangeAndNamedValue()
{
    // The third row repeats for three records and fills rows 3 to 5, which moves the last row from
    // 4 to 6. Outside the range, #{people.name} shows the first record.
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook({FixtureSheet{
        QStringLiteral("名单"),
        {{QStringLiteral("来源：#{=DsName}"), QStringLiteral("#{=Count}")},
         {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("工资")},
         {QStringLiteral("#{each people}#{people.id}"), QStringLiteral("#{people.name}"), QStringLiteral("#{people.salary}")},
         {QStringLiteral("首位：#{people.name}"), QStringLiteral("完")}}}}));
    TemplateFiller f = filler();
    f.fill(book);
    QVERIFY(f.notes().isEmpty());
    // Saving and loading again checks the written XML, not just the workbook in memory.
    const Workbook back = Workbook::fromBytes(book.toBytes());
    QCOMPARE(columnTexts(back, 0, 3), (QList<QStringList>{{"来源：DBDEMOS", "3", ""},
                                                          {"编号", "姓名", "工资"},
                                                          {"1", "张三", "100.5"},
                                                          {"2", "李四", "200"},
                                                          {"3", "王五", ""},
                                                          {"首位：张三", "完", ""}}));
    // A cell that is one placeholder keeps the value's type.
    QCOMPARE(back.sheet(0).cell(4, 3), CellValue::ofNumber(200));
    // The same holds for a named value: the integer 3 arrives as a number, not as the text "3".
    QCOMPARE(back.sheet(0).cell(1, 2), CellValue::ofNumber(3));
}

void tst_TemplateFiller::multiRowRangeRepeatsAsABlock()
{
    // The 2 in the marker takes the following row into the range. Three records of two rows plus
    // the closing row make the seven rows expected below.
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook({FixtureSheet{
        QStringLiteral("S"),
        {{QStringLiteral("#{each people 2}姓名"), QStringLiteral("#{people.name}")},
         {QStringLiteral("工资"), QStringLiteral("#{people.salary}")},
         {QStringLiteral("尾")}}}}));
    filler().fill(book);
    QCOMPARE(columnTexts(book, 0, 2), (QList<QStringList>{{"姓名", "张三"}, {"工资", "100.5"}, {"姓名", "李四"}, {"工资", "200"},
                                                          {"姓名", "王五"}, {"工资", ""}, {"尾", ""}}));
}

void tst_TemplateFiller::rangeWithoutRecordsIsRemoved()
{
    // Replaces the query text from init() with one that finds nothing, as the ids end at 3.
    m_people->SetSQL({QStringLiteral("select id, name from people where id > 10")});
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook(
        {FixtureSheet{QStringLiteral("S"), {{QStringLiteral("头")}, {QStringLiteral("#{each people}#{people.name}")}, {QStringLiteral("尾")}}}}));
    filler().fill(book);
    // The range's own row goes as well, so the last row moves up from 3 to 2 and leaves no gap.
    QCOMPARE(columnTexts(book, 0, 1), (QList<QStringList>{{"头"}, {"尾"}}));
}

void tst_TemplateFiller::oneSheetPerRecord()
{
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook(
        {FixtureSheet{QStringLiteral("模板"), {{QStringLiteral("姓名"), QStringLiteral("#{people.name}")}}},
         FixtureSheet{QStringLiteral("说明"), {{QStringLiteral("共 #{=Count} 人")}}}}));
    TemplateFiller f = filler();
    // Asks for one sheet per record of this query, named after the field given.
    f.setPages(m_people.get(), QStringLiteral("name"));
    f.fill(book);
    const Workbook back = Workbook::fromBytes(book.toBytes());
    // The template sheet becomes the first record's sheet and the two others are added at the end:
    // 2 + 2 = 4. The second sheet is not repeated, though its named value is filled in.
    QCOMPARE(back.sheetCount(), 4);
    QStringList names;
    QStringList values;
    for (int i = 0; i < back.sheetCount(); ++i) {
        names << back.sheetName(i);
        // Reads B1, which holds the person's name on the repeated sheets and is empty on the other
        // one.
        values << back.sheet(i).cell(1, 2).display();
    }
    QCOMPARE(names, (QStringList{"张三", "说明", "李四", "王五"}));
    QCOMPARE(values, (QStringList{"张三", "", "李四", "王五"}));
    QCOMPARE(back.sheet(1).cell(1, 1).display(), QStringLiteral("共 3 人"));
}

void tst_TemplateFiller::unknownDataSetGivesNoDataAndANote()
{
    // The template uses the unknown dataset three times, in a mixed text, as a whole cell and as a
    // range. The text around the placeholder stays, the range disappears, and a single note is
    // expected.
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook({FixtureSheet{
        QStringLiteral("S"),
        {{QStringLiteral("客户：#{customers.name}"), QStringLiteral("#{customers.id}")},
         {QStringLiteral("#{each customers}#{customers.name}")},
         {QStringLiteral("尾")}}}}));
    TemplateFiller f = filler();
    f.fill(book);
    QCOMPARE(columnTexts(book, 0, 2), (QList<QStringList>{{"客户：", ""}, {"尾", ""}}));
    QCOMPARE(f.notes(), QStringList{QStringLiteral("模板引用的数据集“customers”不在数据集列表中，没有填入它的数据。")});
}

void tst_TemplateFiller::templateErrorsNameTheCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown field") << "#{people.age}" << "模板单元格 B2 引用的字段“age”不在数据集“people”中。";
    QTest::newRow("unknown value") << "#{=Nothing}" << "模板单元格 B2 引用的模板值“Nothing”不存在。";
    QTest::newRow("no field") << "#{people}" << "模板单元格 B2 的“#{people}”看不懂：应写作 #{数据集.字段}、#{=模板值} 或 #{each 数据集}。";
    QTest::newRow("bad range") << "#{each}" << "模板单元格 B2 的“#{each}”看不懂：应写作 #{each 数据集} 或 #{each 数据集 行数}。";
}

void tst_TemplateFiller::templateErrorsNameTheCell()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The empty first row and the "x" push the placeholder to row 2, column 2, which is the B2
    // that the messages name.
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("S"), {{}, {QStringLiteral("x"), text}}}}));
    try {
        filler().fill(book);
        QFAIL("the template was filled");
    } catch (const ESheetError &e) {
        QCOMPARE(e.Message, message);
    }
}

void tst_TemplateFiller::untouchedPartsStayByteIdentical()
{
    // The second sheet has no placeholder, and its "7" is stored as a number, so both kinds of
    // cell are covered.
    const QByteArray original = qiv::test::makeWorkbook(
        {FixtureSheet{QStringLiteral("S"), {{QStringLiteral("#{each people}#{people.name}")}}},
         FixtureSheet{QStringLiteral("不动"), {{QStringLiteral("固定"), QStringLiteral("7")}}}});
    Workbook book = Workbook::fromBytes(original);
    filler().fill(book);
    const auto before = qiv::test::packageParts(original);
    const auto after = qiv::test::packageParts(book.toBytes());
    // The number of parts and their order must stay the same, which is what allows the comparison
    // by index below.
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].first, before[i].first);
        if (after[i].second != before[i].second) {
            ++changed;
            // Even the shared strings must not change, so the names filled in have to be carried
            // by the worksheet part itself.
            QCOMPARE(after[i].first, QStringLiteral("xl/worksheets/sheet1.xml"));
        }
    }
    // Without this count, a fill that changed nothing at all would pass.
    QCOMPARE(changed, 1);
}

void tst_TemplateFiller::dataSetsAreLeftOpenOnTheirRecord()
{
    m_people->Open();
    // Moves from the first record to the second, 李四, which is neither the first nor the last, so a
    // reset to either end would be noticed.
    m_people->Next();
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook(
        {FixtureSheet{QStringLiteral("S"), {{QStringLiteral("#{each people}#{people.name}")}, {QStringLiteral("#{people.name}")}}}}));
    // The range still has to run through the three records, so its rows fill 1 to 3 and the single
    // placeholder ends up in row 4.
    filler().fill(book);
    QVERIFY(m_people->Active());
    QCOMPARE(m_people->RecNo(), 2);
    // Outside the range the current record is the one the dataset was on.
    QCOMPARE(book.sheet(0).cell(4, 1).display(), QStringLiteral("李四"));
}

QTEST_GUILESS_MAIN(tst_TemplateFiller)
#include "tst_TemplateFiller.moc"

// The .xlsx layer: what it reads of a workbook, what it writes back (only what changed), and how
// it refuses packages that are damaged or too large.
#include "tests/sheet/SheetFixture_helper.h"

#include "platform/sheet/CellAddress.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/ZipPackage.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

using qiv::sheet::CellAddress;
using qiv::sheet::CellValue;
using qiv::sheet::Workbook;
using qiv::test::FixtureSheet;

class tst_Workbook : public QObject
{
    Q_OBJECT

private slots:
    void cellAddresses_data();
    void cellAddresses();
    void readsSheetsInOrderWithTheirValues();
    void unchangedWorkbookWritesEveryPartAsRead();
    void changedCellRewritesOnlyItsCellTable();
    void writtenTextReadsBackWithoutSharedStrings();
    void rowsInsertedAndRemovedMoveTheRowsBelow();
    void copiedSheetIsAddedToTheWorkbook();
    void sheetNamesAreMadeValidAndUnique_data();
    void sheetNamesAreMadeValidAndUnique();
    void damagedPackagesAreRefused_data();
    void damagedPackagesAreRefused();
    void partLargerThanTheLimitIsRefusedWhateverItDeclares();
};

static QByteArray sample()
{
    return qiv::test::makeWorkbook({
        FixtureSheet{QStringLiteral("销售"), {{QStringLiteral("月份"), QStringLiteral("金额")}, {QStringLiteral("一月"), QStringLiteral("12.5")}}},
        FixtureSheet{QStringLiteral("汇总"), {{QStringLiteral("合计"), QStringLiteral("42")}}},
        FixtureSheet{QStringLiteral("备注 \"A\""), {}},
    });
}

void tst_Workbook::cellAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("A1") << "A1" << 1 << 1;
    QTest::newRow("lower case") << "b3" << 3 << 2;
    QTest::newRow("absolute") << "$AA$10" << 10 << 27;
    QTest::newRow("last cell") << "XFD1048576" << 1048576 << 16384;
    QTest::newRow("past the last column") << "XFE1" << 0 << 0;
    QTest::newRow("past the last row") << "A1048577" << 0 << 0;
    QTest::newRow("row 0") << "A0" << 0 << 0;
    QTest::newRow("no row") << "AB" << 0 << 0;
    QTest::newRow("trailing text") << "A1x" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
}

void tst_Workbook::cellAddresses()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);
    const CellAddress a = CellAddress::parse(text);
    QCOMPARE(a.row, row);
    QCOMPARE(a.column, column);
    if (row)
        QCOMPARE(a.name(), text.toUpper().remove(QLatin1Char('$')));
}

void tst_Workbook::readsSheetsInOrderWithTheirValues()
{
    const Workbook book = Workbook::fromBytes(sample());
    QCOMPARE(book.sheetCount(), 3);
    QCOMPARE(book.sheetName(0), QStringLiteral("销售"));
    QCOMPARE(book.sheetName(2), QStringLiteral("备注 \"A\""));
    QCOMPARE(book.sheet(0).cell(1, 2), CellValue::ofText(QStringLiteral("金额")));
    QCOMPARE(book.sheet(0).cell(2, 2), CellValue::ofNumber(12.5));
    QCOMPARE(book.sheet(0).cell(2, 2).display(), QStringLiteral("12.5"));
    QCOMPARE(book.sheet(1).cell(1, 2).display(), QStringLiteral("42"));
    QCOMPARE(book.sheet(0).cell(9, 9).kind, CellValue::Empty);
    QCOMPARE(book.sheet(0).columnWidth(3), 20.0);
    QCOMPARE(book.sheet(0).columnWidth(4), 0.0);
    QCOMPARE(book.sheet(0).lastRow(), 2);
    QCOMPARE(book.sheet(0).lastColumn(), 2);
}

void tst_Workbook::unchangedWorkbookWritesEveryPartAsRead()
{
    const QByteArray original = sample();
    QCOMPARE(qiv::test::packageParts(Workbook::fromBytes(original).toBytes()), qiv::test::packageParts(original));
}

void tst_Workbook::changedCellRewritesOnlyItsCellTable()
{
    const QByteArray original = sample();
    Workbook book = Workbook::fromBytes(original);
    book.sheet(0).setCell(2, 2, CellValue::ofNumber(99));
    const auto before = qiv::test::packageParts(original);
    const auto after = qiv::test::packageParts(book.toBytes());
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].first, before[i].first);
        if (before[i].first != QLatin1String("xl/worksheets/sheet1.xml")) {
            QVERIFY2(after[i].second == before[i].second, qPrintable(before[i].first));
            continue;
        }
        // Around the cell table the part is what it was, byte for byte.
        const QByteArray &old = before[i].second;
        const QByteArray &now = after[i].second;
        QCOMPARE(now.left(now.indexOf("<sheetData>")), old.left(old.indexOf("<sheetData>")));
        QCOMPARE(now.mid(now.indexOf("</sheetData>")), old.mid(old.indexOf("</sheetData>")));
        QVERIFY(now.contains("<c r=\"B2\" s=\"1\"><v>99</v></c>"));
    }
}

void tst_Workbook::writtenTextReadsBackWithoutSharedStrings()
{
    Workbook book = Workbook::fromBytes(sample());
    const QString text = QStringLiteral("张三 & <李四> \"引号\"\n第二行");
    book.sheet(0).setCell(1, 1, CellValue::ofText(text));
    book.sheet(0).setCell(5, 4, CellValue::ofBoolean(true));
    book.sheet(0).setCell(1, 2, CellValue{});
    const Workbook back = Workbook::fromBytes(book.toBytes());
    QCOMPARE(back.sheet(0).cell(1, 1), CellValue::ofText(text));
    QCOMPARE(back.sheet(0).cell(5, 4), CellValue::ofBoolean(true));
    QCOMPARE(back.sheet(0).cell(1, 2).kind, CellValue::Empty);
    QCOMPARE(back.sheet(0).cell(2, 1), CellValue::ofText(QStringLiteral("一月")));
}

void tst_Workbook::rowsInsertedAndRemovedMoveTheRowsBelow()
{
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook(
        {FixtureSheet{QStringLiteral("S"), {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}}}}));
    book.sheet(0).insertRows(2, 2);
    book.sheet(0).copyRows(1, 1, 2);
    book.sheet(0).removeRows(3, 1);
    const Workbook back = Workbook::fromBytes(book.toBytes());
    QStringList column;
    for (int r = 1; r <= back.sheet(0).lastRow(); ++r)
        column << back.sheet(0).cell(r, 1).display();
    QCOMPARE(column, (QStringList{"a", "a", "b", "c"}));
}

void tst_Workbook::copiedSheetIsAddedToTheWorkbook()
{
    Workbook book = Workbook::fromBytes(sample());
    book.sheet(0).setCell(1, 1, CellValue::ofText(QStringLiteral("已改")));
    const int copy = book.copySheet(0, QStringLiteral("销售"));
    QCOMPARE(copy, 3);
    book.sheet(copy).setCell(1, 1, CellValue::ofText(QStringLiteral("副本")));
    const QByteArray bytes = book.toBytes();
    const Workbook back = Workbook::fromBytes(bytes);
    QCOMPARE(back.sheetCount(), 4);
    QCOMPARE(back.sheetName(3), QStringLiteral("销售 (2)"));
    QCOMPARE(back.sheet(0).cell(1, 1).display(), QStringLiteral("已改"));
    QCOMPARE(back.sheet(3).cell(1, 1).display(), QStringLiteral("副本"));
    QCOMPARE(back.sheet(3).cell(2, 2).display(), QStringLiteral("12.5"));
    const auto parts = qiv::test::packageParts(bytes);
    QByteArray types;
    bool copiedRels = false;
    for (const auto &[name, content] : parts) {
        if (name == QLatin1String("[Content_Types].xml"))
            types = content;
        copiedRels = copiedRels || name == QLatin1String("xl/worksheets/_rels/sheet4.xml.rels");
    }
    QVERIFY(types.contains("PartName=\"/xl/worksheets/sheet4.xml\""));
    QVERIFY(copiedRels);
}

void tst_Workbook::sheetNamesAreMadeValidAndUnique_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("given");
    QTest::newRow("free name") << "二月" << "二月";
    QTest::newRow("taken, any case") << "ABC" << "ABC (2)";
    QTest::newRow("forbidden characters") << "a/b:c*[d]?" << "abcd";
    QTest::newRow("nothing left") << "[]" << "Sheet";
    QTest::newRow("too long") << QString(40, QChar(u'长')) << QString(31, QChar(u'长'));
}

void tst_Workbook::sheetNamesAreMadeValidAndUnique()
{
    QFETCH(QString, wanted);
    QFETCH(QString, given);
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("abc"), {}}, FixtureSheet{QStringLiteral("x"), {}}}));
    QCOMPARE(book.renameSheet(1, wanted), given);
    QCOMPARE(Workbook::fromBytes(book.toBytes()).sheetName(1), given);
}

static QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &parts)
{
    qiv::sheet::ZipPackage package;
    for (const auto &[name, content] : parts)
        package.setPart(name, content);
    return package.write();
}

static QByteArray withPart(const QByteArray &workbook, const QString &name, const QByteArray &content)
{
    auto parts = qiv::test::packageParts(workbook);
    for (auto &p : parts)
        if (p.first == name)
            p.second = content;
    return zipOf(parts);
}

void tst_Workbook::damagedPackagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = sample();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 this is not really a zip file at all");
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QByteArray flipped = good;
    flipped[60] = char(flipped[60] ^ 0x5a);
    QTest::newRow("damaged data") << flipped;
    QTest::newRow("no workbook part") << zipOf({{QStringLiteral("readme.txt"), "hello"}});
    QTest::newRow("broken sheet xml") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData><row r=\"1\"><c");
    QTest::newRow("rows out of order") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"),
                                                   "<worksheet><sheetData><row r=\"2\"/><row r=\"1\"/></sheetData></worksheet>");
    QTest::newRow("shared string that is not there") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"),
                                                                 "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c>"
                                                                 "</row></sheetData></worksheet>");
    QTest::newRow("cell outside the sheet") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"),
                                                        "<worksheet><sheetData><row r=\"1\"><c r=\"ZZZZ1\"/></row></sheetData></worksheet>");
    QTest::newRow("sheet part missing") << withPart(good, QStringLiteral("xl/_rels/workbook.xml.rels"), "<Relationships/>");
}

void tst_Workbook::damagedPackagesAreRefused()
{
    QFETCH(QByteArray, bytes);
    try {
        Workbook::fromBytes(bytes);
        QFAIL("a damaged package was read");
    } catch (const ESheetError &e) {
        QVERIFY(e.Message.startsWith(QStringLiteral("电子表格文件")) || e.Message.startsWith(QStringLiteral("工作表")));
    }
}

void tst_Workbook::partLargerThanTheLimitIsRefusedWhateverItDeclares()
{
    // A part that deflates from a few hundred kilobytes to more than the limit.
    QByteArray data;
    QBuffer buffer(&data);
    {
        QuaZip zip(&buffer);
        QVERIFY(zip.open(QuaZip::mdCreate));
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/workbook.xml"))));
        const QByteArray block(1024 * 1024, ' ');
        for (qint64 written = 0; written <= qiv::sheet::ZipPackage::MaxPartSize; written += block.size())
            file.write(block);
        file.close();
        zip.close();
    }
    QVERIFY(data.size() < 1024 * 1024);
    QVERIFY_THROWS_EXCEPTION(ESheetError, Workbook::fromBytes(data));
}

QTEST_GUILESS_MAIN(tst_Workbook)
#include "tst_Workbook.moc"

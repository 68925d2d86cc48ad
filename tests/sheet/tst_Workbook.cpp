// The .xlsx layer: what it reads of a workbook, what it writes back (only what changed), and how
// it refuses packages that are damaged or too large.
#include "tests/TestPaths.h"
#include "tests/sheet/SheetFixture_helper.h"
#include "tests/text/FifoPartner_helper.h"
#include "tests/text/FileSizeCap_helper.h"
#include "tests/text/HostileXml_helper.h"

#include "platform/sheet/CellAddress.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/ZipPackage.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <zip.h>

using qiv::sheet::CellAddress;
using qiv::sheet::CellValue;
using qiv::sheet::Workbook;
using qiv::test::FixtureSheet;

// QtTest finds the private slots through the meta-object. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row, so the two names must stay paired.
// No workbook outlives its test, so the order of the tests does not matter.
class tst_Workbook : public QObject
{
    Q_OBJECT

private slots:
    void cellAddresses_data();
    void cellAddresses();
    void readsSheetsInOrderWithTheirValues();
    void workbooksMadeElsewhereReadAndWriteBack_data();
    void workbooksMadeElsewhereReadAndWriteBack();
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
    void documentTypeDeclarationsAreRefused_data();
    void documentTypeDeclarationsAreRefused();
    void savedWorkbookReplacesOnlyItsOwnFile_data();
    void savedWorkbookReplacesOnlyItsOwnFile();
};

// Cells are given as text, yet "12.5" reads back as a number. The first sheet holds a 2 by 2
// block, the second a single row and the third no cells, with quotes in its name that the XML has
// to escape. Many tests below depend on these positions and counts.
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
    // Column letters count in base 26 with A as 1, so AA is 1 * 26 + 1 = 27. The dollar signs
    // carry no position and are dropped.
    QTest::newRow("absolute") << "$AA$10" << 10 << 27;
    // XFD is 24 * 676 + 6 * 26 + 4 = 16384, and 1048576 is 2 to the power of 20. The next two
    // cases each go one past one of these limits.
    QTest::newRow("last cell") << "XFD1048576" << 1048576 << 16384;
    QTest::newRow("past the last column") << "XFE1" << 0 << 0;
    QTest::newRow("past the last row") << "A1048577" << 0 << 0;
    QTest::newRow("row 0") << "A0" << 0 << 0;
    // A failed parse gives 0 for both numbers, never the half that was understood: AB alone would
    // be column 28.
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
    // Row 0 marks a failed parse, which has no name to compare. Otherwise the name is the plain
    // upper-case form: b3 gives B3 and $AA$10 gives AA10.
    if (row)
        QCOMPARE(a.name(), text.toUpper().remove(QLatin1Char('$')));
}

void tst_Workbook::readsSheetsInOrderWithTheirValues()
{
    const Workbook book = Workbook::fromBytes(sample());
    QCOMPARE(book.sheetCount(), 3);
    QCOMPARE(book.sheetName(0), QStringLiteral("销售"));
    QCOMPARE(book.sheetName(2), QStringLiteral("备注 \"A\""));
    // Sheets count from 0, but rows and columns from 1 with the row first: cell(1, 2) is B1.
    QCOMPARE(book.sheet(0).cell(1, 2), CellValue::ofText(QStringLiteral("金额")));
    QCOMPARE(book.sheet(0).cell(2, 2), CellValue::ofNumber(12.5));
    QCOMPARE(book.sheet(0).cell(2, 2).display(), QStringLiteral("12.5"));
    QCOMPARE(book.sheet(1).cell(1, 2).display(), QStringLiteral("42"));
    // Reading outside the filled area gives an Empty value, not an error.
    QCOMPARE(book.sheet(0).cell(9, 9).kind, CellValue::Empty);
    // Column C has a width but no cells; column D has neither and reads as 0.0. A width alone does
    // not move lastColumn(), which stays at 2.
    QCOMPARE(book.sheet(0).columnWidth(3), 20.0);
    QCOMPARE(book.sheet(0).columnWidth(4), 0.0);
    QCOMPARE(book.sheet(0).lastRow(), 2);
    QCOMPARE(book.sheet(0).lastColumn(), 2);
}

void tst_Workbook::workbooksMadeElsewhereReadAndWriteBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    // "A1=text" for each cell the sheet holds.
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("a script's: inline strings, no styles or shared strings")
        << "python-inline.xlsx" << "清单" << QStringList{"A1=品名", "B1=数量", "A2=苹果", "B2=12"};
    // Without addresses a cell's position can only come from its place in the order of rows and
    // cells.
    QTest::newRow("by hand: no cell or row addresses, no shared strings")
        << "no-addresses.xlsx" << "清单" << QStringList{"A1=1", "B1=2.5", "A2=TRUE", "B2=合计"};
    QTest::newRow("every element with a namespace prefix")
        << "prefixed.xlsx" << "清单" << QStringList{"A1=品名", "B1=数量", "A2=梨", "B2=3"};
    QTest::newRow("LibreOffice's") << "libreoffice.xlsx" << "libreoffice"
                                   << QStringList{"A1=品名", "B1=数量", "C1=单价", "A2=苹果", "B2=12", "C2=3.5", "A3=梨", "B3=7"};
}

void tst_Workbook::workbooksMadeElsewhereReadAndWriteBack()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QStringList, cells);
    Workbook book = Workbook::fromFile(qiv::test::testDataPath(QStringLiteral("sheet"), file));
    QCOMPARE(book.sheetCount(), 1);
    QCOMPARE(book.sheetName(0), sheet);
    // Comparing lists checks the order too: filledCells() has to go row by row, from left to
    // right. A QCOMPARE that fails in here returns from the lambda only, so the test goes on to
    // its next step.
    const auto check = [&](const Workbook &b) {
        QStringList read;
        for (const CellAddress &at : b.sheet(0).filledCells())
            read << at.name() + QLatin1Char('=') + b.sheet(0).cell(at.row, at.column).display();
        QCOMPARE(read, cells);
    };
    check(book);
    // A template from there is filled and written back by this program.
    book.sheet(0).setCell(10, 1, CellValue::ofText(QStringLiteral("填")));
    // Row 10 lies below every row listed for these files, so the new cell comes last in reading
    // order and can be appended.
    cells << QStringLiteral("A10=填");
    check(Workbook::fromBytes(book.toBytes()));
}

// Compares the names, order and unpacked contents of the parts rather than the zip bytes, so
// compression and zip headers are free to differ.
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
    // Checked before the loop, which uses one index for both lists: a part added or dropped would
    // otherwise pair the wrong parts or run past the end.
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].first, before[i].first);
        // The first sheet's part is the one allowed to differ; any other must match in full, and
        // its name is printed if it does not.
        if (before[i].first != QLatin1String("xl/worksheets/sheet1.xml")) {
            QVERIFY2(after[i].second == before[i].second, qPrintable(before[i].first));
            continue;
        }
        // Around the cell table the part is what it was, byte for byte.
        const QByteArray &old = before[i].second;
        const QByteArray &now = after[i].second;
        QCOMPARE(now.left(now.indexOf("<sheetData>")), old.left(old.indexOf("<sheetData>")));
        QCOMPARE(now.mid(now.indexOf("</sheetData>")), old.mid(old.indexOf("</sheetData>")));
        // setCell() was given a value and no style, so s="1" has to come from the cell that was
        // there: a new value keeps the formatting.
        QVERIFY(now.contains("<c r=\"B2\" s=\"1\"><v>99</v></c>"));
    }
}

void tst_Workbook::writtenTextReadsBackWithoutSharedStrings()
{
    Workbook book = Workbook::fromBytes(sample());
    // Holds &, angle brackets, quotes and a line break, so it comes back unchanged only if writing
    // escapes what reading will undo.
    const QString text = QStringLiteral("张三 & <李四> \"引号\"\n第二行");
    book.sheet(0).setCell(1, 1, CellValue::ofText(text));
    // D5 lies outside the sample's two rows and two columns, so both the row and the cell have to
    // be created.
    book.sheet(0).setCell(5, 4, CellValue::ofBoolean(true));
    // A default CellValue is Empty, so setting it clears B1.
    book.sheet(0).setCell(1, 2, CellValue{});
    const Workbook back = Workbook::fromBytes(book.toBytes());
    QCOMPARE(back.sheet(0).cell(1, 1), CellValue::ofText(text));
    QCOMPARE(back.sheet(0).cell(5, 4), CellValue::ofBoolean(true));
    QCOMPARE(back.sheet(0).cell(1, 2).kind, CellValue::Empty);
    // A2 was never set here; its old value has to survive the rewriting of the table around it.
    QCOMPARE(back.sheet(0).cell(2, 1), CellValue::ofText(QStringLiteral("一月")));
}

void tst_Workbook::rowsInsertedAndRemovedMoveTheRowsBelow()
{
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook(
        {FixtureSheet{QStringLiteral("S"), {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}}}}));
    // Column A starts as a, b, c. Inserting two rows at 2 gives a, -, -, b, c; copying row 1 to
    // row 2 gives a, a, -, b, c; removing row 3 gives a, a, b, c.
    book.sheet(0).insertRows(2, 2);
    book.sheet(0).copyRows(1, 1, 2);
    book.sheet(0).removeRows(3, 1);
    const Workbook back = Workbook::fromBytes(book.toBytes());
    QStringList column;
    // Goes through each row up to the last, so a blank row left behind would appear in the list as
    // an empty string.
    for (int r = 1; r <= back.sheet(0).lastRow(); ++r)
        column << back.sheet(0).cell(r, 1).display();
    QCOMPARE(column, (QStringList{"a", "a", "b", "c"}));
}

void tst_Workbook::copiedSheetIsAddedToTheWorkbook()
{
    Workbook book = Workbook::fromBytes(sample());
    book.sheet(0).setCell(1, 1, CellValue::ofText(QStringLiteral("已改")));
    // The wanted name is already the source's own, so the copy becomes 销售 (2). It goes after the
    // existing sheets 0 to 2, hence index 3.
    const int copy = book.copySheet(0, QStringLiteral("销售"));
    QCOMPARE(copy, 3);
    // Set after copying, on the copy alone. The source keeping 已改 shows that the two sheets share
    // no cells, while 12.5 in the copy's B2 shows that it began with the source's contents.
    book.sheet(copy).setCell(1, 1, CellValue::ofText(QStringLiteral("副本")));
    const QByteArray bytes = book.toBytes();
    const Workbook back = Workbook::fromBytes(bytes);
    QCOMPARE(back.sheetCount(), 4);
    QCOMPARE(back.sheetName(3), QStringLiteral("销售 (2)"));
    QCOMPARE(back.sheet(0).cell(1, 1).display(), QStringLiteral("已改"));
    QCOMPARE(back.sheet(3).cell(1, 1).display(), QStringLiteral("副本"));
    QCOMPARE(back.sheet(3).cell(2, 2).display(), QStringLiteral("12.5"));
    // A sheet is more than its own XML part: the package must also declare its content type, and
    // the relationships part of the source has to be copied under the new sheet's name.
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
    // The first sheet is named abc, and names that differ only in case count as the same, so a
    // number is added.
    QTest::newRow("taken, any case") << "ABC" << "ABC (2)";
    // The forbidden characters are dropped, not replaced by others.
    QTest::newRow("forbidden characters") << "a/b:c*[d]?" << "abcd";
    // Dropping both brackets leaves an empty name, for which Sheet steps in.
    QTest::newRow("nothing left") << "[]" << "Sheet";
    // Excel allows 31 characters in a sheet name. The limit counts characters, not bytes: each 长
    // takes three bytes in UTF-8.
    QTest::newRow("too long") << QString(40, QChar(u'长')) << QString(31, QChar(u'长'));
}

void tst_Workbook::sheetNamesAreMadeValidAndUnique()
{
    QFETCH(QString, wanted);
    QFETCH(QString, given);
    Workbook book = Workbook::fromBytes(qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("abc"), {}}, FixtureSheet{QStringLiteral("x"), {}}}));
    // Renames the second sheet, leaving abc as the name to collide with. renameSheet() returns the
    // name it settled on, and the next line shows that this is also the one written.
    QCOMPARE(book.renameSheet(1, wanted), given);
    QCOMPARE(Workbook::fromBytes(book.toBytes()).sheetName(1), given);
}

// Packs the parts in list order with the program's own zip writer, so a case built this way is a
// complete zip and differs only in what its parts hold.
static QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &parts)
{
    qiv::sheet::ZipPackage package;
    for (const auto &[name, content] : parts)
        package.setPart(name, content);
    return package.write();
}

// Replaces the content of an existing part and keeps the order. A name that is not found changes
// nothing: the workbook would stay readable and the refusal test would fail.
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
    // The first four bytes are the signature of a zip's local file header, so a check of the
    // signature alone would let this one through.
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 this is not really a zip file at all");
    // A zip keeps its central directory at the end, so the first half has lost it.
    QTest::newRow("cut short") << good.left(good.size() / 2);
    // An xor with a nonzero value changes the byte whatever it was, while the length and all other
    // bytes stay.
    QByteArray flipped = good;
    flipped[60] = char(flipped[60] ^ 0x5a);
    QTest::newRow("damaged data") << flipped;
    QTest::newRow("no workbook part") << zipOf({{QStringLiteral("readme.txt"), "hello"}});
    QTest::newRow("broken sheet xml") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData><row r=\"1\"><c");
    // Well-formed XML whose fault is the order: row 2 comes before row 1.
    QTest::newRow("rows out of order") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"),
                                                   "<worksheet><sheetData><row r=\"2\"/><row r=\"1\"/></sheetData></worksheet>");
    // Index 99 is far past the end: the sample has only six filled cells to take strings from.
    QTest::newRow("shared string that is not there") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"),
                                                                 "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c>"
                                                                 "</row></sheetData></worksheet>");
    // ZZZZ is a four-letter column, while the last one a sheet has is XFD.
    QTest::newRow("cell outside the sheet") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"),
                                                        "<worksheet><sheetData><row r=\"1\"><c r=\"ZZZZ1\"/></row></sheetData></worksheet>");
    // The sheet files stay in the package, but with the relationships emptied the workbook's sheet
    // ids no longer lead to them.
    QTest::newRow("sheet part missing") << withPart(good, QStringLiteral("xl/_rels/workbook.xml.rels"), "<Relationships/>");
}

// A case passes only with an ESheetError whose message begins with 电子表格文件 (spreadsheet file) or
// 工作表 (worksheet). Another type of exception is not caught here.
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
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("big.xlsx")));
    zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    QCOMPARE(zipOpenNewFileInZip64(zip, "xl/workbook.xml", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
             ZIP_OK);
    // Written over and over, so the test holds one block of 1 MiB in memory and not the whole
    // part.
    const QByteArray block(1024 * 1024, ' ');
    // With <= the part ends past the limit and not on it: a limit of exactly n MiB takes n + 1
    // blocks.
    for (qint64 written = 0; written <= qiv::sheet::ZipPackage::MaxPartSize; written += block.size())
        QCOMPARE(zipWriteInFileInZip(zip, block.constData(), unsigned(block.size())), ZIP_OK);
    QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
    // Closing writes the central directory; before that the file is not a complete zip, so it is
    // read only afterwards.
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
    QFile file(dir.filePath(QStringLiteral("big.xlsx")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // Repeated spaces deflate to about a thousandth, so the size of the package gives no hint of
    // what it unpacks to.
    QVERIFY(data.size() < 1024 * 1024);
    QVERIFY_THROWS_EXCEPTION(ESheetError, Workbook::fromBytes(data));
}

void tst_Workbook::documentTypeDeclarationsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = sample();
    using qiv::test::expandingEntityXml;
    QTest::newRow("worksheet") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"),
                                           expandingEntityXml("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>",
                                                              "</t></is></c></row></sheetData></worksheet>"));
    // Six entries, as many as the sample has filled cells (4 + 2), so that string indexes in the
    // sheets still find an entry.
    QTest::newRow("shared strings") << withPart(good, QStringLiteral("xl/sharedStrings.xml"),
                                                expandingEntityXml("<sst><si><t>", "</t></si><si><t>b</t></si><si><t>c</t></si>"
                                                                                    "<si><t>d</t></si><si><t>e</t></si><si><t>f</t></si></sst>"));
    // Here and in the relationships case the entity is used in an attribute value, not in element
    // text.
    QTest::newRow("workbook") << withPart(good, QStringLiteral("xl/workbook.xml"),
                                          expandingEntityXml("<workbook><fileVersion appName=\"", "\"/><sheets/></workbook>"));
    QTest::newRow("relationships") << withPart(good, QStringLiteral("_rels/.rels"),
                                               expandingEntityXml("<Relationships><Relationship Id=\"", "\"/></Relationships>"));
    // Qt's reader takes a declaration even inside the document element.
    QByteArray late = "<worksheet><sheetData><!DOCTYPE d [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]><row r=\"1\"><c r=\"A1\" "
                      "t=\"inlineStr\"><is><t>";
    // 2000 references of three bytes each to an entity of 4000 characters: about 10 KB of XML
    // would expand to 8,000,000 characters.
    for (int i = 0; i < 2000; ++i)
        late += "&e;";
    QTest::newRow("worksheet, declared late") << withPart(good, QStringLiteral("xl/worksheets/sheet1.xml"),
                                                          late + "</t></is></c></row></sheetData></worksheet>");
}

void tst_Workbook::documentTypeDeclarationsAreRefused()
{
    QFETCH(QByteArray, bytes);
    // Keeps the cases small as packages, so that their own size cannot be the reason for refusing
    // them.
    QVERIFY(bytes.size() < 64 * 1024);
    try {
        Workbook::fromBytes(bytes);
        QFAIL("a part with its own entities was read");
    } catch (const ESheetError &e) {
        // The message has to name DOCTYPE; a refusal for some other reason, such as broken XML,
        // does not count.
        QVERIFY2(e.Message.contains(QStringLiteral("DOCTYPE")), qPrintable(e.Message));
    }
}

void tst_Workbook::savedWorkbookReplacesOnlyItsOwnFile_data()
{
    // What stands at the file name before saving. The second column is a piece of the message
    // expected when saving is refused.
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("reason"); // empty: saved
    QTest::newRow("nothing") << "nothing" << QString();
    QTest::newRow("own file") << "file" << QString();
    QTest::newRow("link") << "link" << QStringLiteral("符号链接");
    QTest::newRow("hard link") << "hard link" << QStringLiteral("链接");
    QTest::newRow("FIFO") << "FIFO" << QStringLiteral("不是普通文件");
    QTest::newRow("endless device") << "/dev/zero" << QStringLiteral("不是普通文件");
    // Plants an ordinary old file, then caps the size a file may reach, so writing fails partway.
    QTest::newRow("disk full") << "disk full" << QStringLiteral("文件太大");
}

// The package is packed straight into a new file beside the name, which takes the name only once
// all of it is in.
void tst_Workbook::savedWorkbookReplacesOnlyItsOwnFile()
{
    QFETCH(QString, there);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("私人文件"));
    // Not const, because planting can change it: in the device case the name becomes the device's
    // own path, which file == there tests at the end.
    QString file = dir.filePath(QStringLiteral("报表.xlsx"));
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (there != QLatin1String("nothing")) {
        bool made = false;
        partner = qiv::test::plantInTheWay(file, there == QLatin1String("disk full") ? QStringLiteral("file") : there, other, made);
        QVERIFY(made);
    }
    Workbook book = Workbook::fromBytes(sample());
    book.sheet(0).setCell(3, 1, CellValue::ofText(QStringLiteral("二月")));
    QString said;
    {
        // Lives in this inner scope so that the cap is lifted before the checks below, and it
        // starts only after the workbook has been built.
        std::unique_ptr<qiv::test::FileSizeCap> cap;
        if (there == QLatin1String("disk full"))
            cap = std::make_unique<qiv::test::FileSizeCap>(1024);
        try {
            book.saveToFile(file);
        } catch (const ESheetError &e) {
            said = e.Message;
        }
    }
    // Without a reason there must be no message at all; with one, the message must contain it.
    QVERIFY2(reason.isEmpty() ? said.isEmpty() : said.contains(reason), qPrintable(said));
    if (reason.isEmpty()) {
        const Workbook saved = Workbook::fromFile(file);
        QCOMPARE(saved.sheet(0).cell(3, 1).display(), QStringLiteral("二月"));
        // Reading the file back gives the same parts as packing the workbook in memory.
        QCOMPARE(qiv::test::packageParts(saved.toBytes()), qiv::test::packageParts(book.toBytes()));
    } else if (there == QLatin1String("disk full")) {
        // The failed save leaves the old file with its old content, not cut short or half written.
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("旧的"));
    } else if (!partner && file != there) {
        // Left here are the link and the hard link: the file they share with the other directory
        // must keep its content.
        QFile own(other);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("私人的"));
    }
    // Not one byte may have gone into the FIFO.
    if (partner)
        QCOMPARE(partner->received(), qint64(0));
    // Just the one name may be left, so no unfinished file stays behind, even after a refusal.
    // Hidden and System make the listing include dot files and the FIFO.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             file == there ? QStringList() : QStringList{QStringLiteral("报表.xlsx")});
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_Workbook)
#include "tst_Workbook.moc"

// Reads any bytes as a workbook package: either a clear refusal (damaged zips, parts larger than
// the limits whatever they declare, broken XML, a part that declares a document type), or sheets
// whose cells can be read, changed and written back into a package that reads again with the same
// sheets. Before the inputs, a plain sheet of a million cells (larger than an input may be) is
// read and written back once, under the same limits of time and memory as every input.
#include "fuzz/FuzzSupport.h"

#include "platform/sheet/ESheetError.h"
#include "platform/sheet/Workbook.h"
#include "tests/sheet/SheetFixture_helper.h"

namespace {

void exercise(qiv::sheet::Workbook &book);

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    qiv::sheet::Workbook large = qiv::sheet::Workbook::fromBytes(qiv::test::makePlainWorkbook(100000, 10));
    if (large.sheet(0).filledCells().size() != 1000000)
        qiv::fuzz::fail("the plain sheet of a million cells did not read whole");
    exercise(large);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = qiv::fuzz::bytesOf(data, size);
    qiv::sheet::Workbook book;
    try {
        book = qiv::sheet::Workbook::fromBytes(input);
    } catch (const ESheetError &) {
        return 0;
    }
    exercise(book);
    return 0;
}

namespace {

void exercise(qiv::sheet::Workbook &book)
{
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (!book.isWorksheet(i))
            continue;
        qiv::sheet::Worksheet &sheet = book.sheet(i);
        for (const qiv::sheet::CellAddress &at : sheet.filledCells())
            sheet.cell(at.row, at.column).display();
        sheet.setCell(1, 1, qiv::sheet::CellValue::ofText(QStringLiteral("填")));
        try {
            sheet.insertRows(2, 1);
        } catch (const ESheetError &) {
            // A sheet filled to its last row takes no more.
        }
    }
    QByteArray written;
    try {
        written = book.toBytes();
    } catch (const ESheetError &) {
        // A package whose lists cannot take another entry says so.
        return;
    }
    const qiv::sheet::Workbook back = qiv::sheet::Workbook::fromBytes(written);
    if (back.sheetCount() != book.sheetCount())
        qiv::fuzz::fail("the written workbook does not hold the sheets read");
}

} // namespace

// A workbook's printed pages read back from the PDF that LibreOffice prints: the PDF module is
// mapped only once the first pages are read, a module that is not there is a Chinese error that
// names its file, and each page comes back white paper of the page's size with what was printed.
#include "tests/design-tools/sheet/PdfPagesModule_helper.h"
#include "tests/sheet/SheetFixture_helper.h"

#include "design-tools/sheet/PdfPagesModule.h"
#include "design-tools/sheet/SheetPrintedPages.h"

#include "platform/report/ReportPainter.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/OfficeProgram.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QTest>

class tst_SheetPrintedPages : public QObject
{
    Q_OBJECT

private slots:
    void theModuleLoadsOnFirstUseAndAMissingOneIsNamed();
    void everyPageIsWhitePaperOfItsSizeWithWhatWasPrinted();
    void aFileThatIsNoPdfIsAnError();
    void thePrintedTextIsKeptToFindAndCopy();
    void aWordPrintedInTwoFontsStaysOneWord();

private:
    // Two A4 pages, portrait then landscape, each with a black square 2 cm from its top left.
    QString twoPagePdf();

    QTemporaryDir m_dir;
};

namespace {

bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 64;
}

QStringList pageWords(const qiv::report::PreparedPage &page)
{
    QStringList words;
    for (const qiv::report::PreparedItem &item : page.items)
        if (item.kind == qiv::report::PreparedItem::Text)
            words << item.text;
    return words;
}

QString pdfText(const QString &file)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    return text.waitForFinished(30000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
}

} // namespace

QString tst_SheetPrintedPages::twoPagePdf()
{
    const QString file = m_dir.filePath(QStringLiteral("两页.pdf"));
    QPdfWriter writer(file);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRect(57, 57, 57, 57), Qt::black);
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.newPage();
    painter.fillRect(QRect(57, 57, 57, 57), Qt::black);
    painter.end();
    return file;
}

void tst_SheetPrintedPages::theModuleLoadsOnFirstUseAndAMissingOneIsNamed()
{
    QVERIFY(!qiv::designtools::pdfPagesLoaded());
    QVERIFY(!mapped("libQt6Pdf"));
    const QString pdf = twoPagePdf();

    qiv::designtools::setPdfPagesModule(QStringLiteral("/nonexistent/libqiv_pdfpages.so"));
    try {
        qiv::designtools::SheetPrintedPages::fromPdf(pdf, QStringLiteral("月报"));
        QFAIL("a missing module was loaded");
    } catch (const ESheetError &e) {
        QVERIFY2(e.Message.startsWith(QStringLiteral("无法加载打印页面组件“/nonexistent/libqiv_pdfpages.so”：")),
                 qPrintable(e.Message));
    }
    QVERIFY(!qiv::designtools::pdfPagesLoaded());

    qiv::test::usePdfPagesModule();
    QCOMPARE(qiv::designtools::SheetPrintedPages::fromPdf(pdf, QStringLiteral("月报")).pages.size(), 2);
    QVERIFY(qiv::designtools::pdfPagesLoaded());
    QVERIFY(mapped("libQt6Pdf"));
}

void tst_SheetPrintedPages::everyPageIsWhitePaperOfItsSizeWithWhatWasPrinted()
{
    qiv::test::usePdfPagesModule();
    const qiv::report::PreparedReport report =
        qiv::designtools::SheetPrintedPages::fromPdf(twoPagePdf(), QStringLiteral("月报"));
    QCOMPARE(report.title, QStringLiteral("月报"));
    QCOMPARE(report.pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const qiv::report::PreparedPage &page = report.pages.at(i);
        // A4 in design units (1/96 inch): 794 by 1123.
        const QSizeF a4 = i == 0 ? QSizeF(793.7, 1122.5) : QSizeF(1122.5, 793.7);
        QVERIFY2(qAbs(page.size.width() - a4.width()) < 2 && qAbs(page.size.height() - a4.height()) < 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.size.width()).arg(page.size.height())));
        QCOMPARE(page.landscape, i == 1);
        QCOMPARE(page.items.size(), 1);
        const QImage &picture = page.items.front().picture;
        QCOMPARE(page.items.front().rect, QRectF(QPointF(0, 0), page.size));
        // Twice the design resolution, white paper, the square where it was printed.
        QVERIFY(qAbs(picture.width() - 2 * page.size.width()) < 2);
        QCOMPARE(QColor(picture.pixel(20, 20)), QColor(Qt::white));
        QVERIFY(isDark(picture.pixel(2 * 100, 2 * 100)));
        QCOMPARE(QColor(picture.pixel(2 * 200, 2 * 200)), QColor(Qt::white));
    }
}

void tst_SheetPrintedPages::aFileThatIsNoPdfIsAnError()
{
    qiv::test::usePdfPagesModule();
    const QString file = m_dir.filePath(QStringLiteral("坏.pdf"));
    QFile broken(file);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("这不是 PDF 文件");
    broken.close();
    try {
        qiv::designtools::SheetPrintedPages::fromPdf(file, QStringLiteral("坏"));
        QFAIL("a broken file gave pages");
    } catch (const ESheetError &e) {
        QCOMPARE(e.Message, QStringLiteral("无法读取打印页面文件“坏.pdf”。"));
    }
}

// The pages are pictures of what was printed, with the printed words over them unseen: a PDF
// written from them holds the text, and the pages look as the pictures alone.
void tst_SheetPrintedPages::thePrintedTextIsKeptToFindAndCopy()
{
    qiv::test::usePdfPagesModule();
    const QString printed = m_dir.filePath(QStringLiteral("月报.pdf"));
    {
        QPdfWriter writer(printed);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(20);
        painter.setFont(font);
        painter.drawText(QPointF(72, 100), QStringLiteral("销售月报 12345"));
    }
    const qiv::report::PreparedReport report = qiv::designtools::SheetPrintedPages::fromPdf(printed, QStringLiteral("月报"));
    QCOMPARE(report.pages.size(), 1);
    const qiv::report::PreparedPage &page = report.pages.front();
    QStringList words;
    for (const qiv::report::PreparedItem &item : page.items) {
        if (item.kind != qiv::report::PreparedItem::Text)
            continue;
        words << item.text;
        // Where it was printed: from 72 points in (96 design units), on a line 20 points high
        // whose base is 100 points (133 design units) down.
        QVERIFY2(item.rect.left() >= 90 && item.rect.left() < 400 && item.rect.top() > 90 && item.rect.bottom() < 150,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(item.text).arg(item.rect.left()).arg(item.rect.top())));
    }
    QCOMPARE(words, (QStringList{QStringLiteral("销售月报"), QStringLiteral("12345")}));

    // Seen as the picture alone.
    qiv::report::PreparedPage pictureOnly = page;
    pictureOnly.items = {page.items.front()};
    QCOMPARE(qiv::report::ReportPainter::pageImage(page, 1), qiv::report::ReportPainter::pageImage(pictureOnly, 1));

    const QString saved = m_dir.filePath(QStringLiteral("另存.pdf"));
    qiv::report::ReportPainter::writePdf(report, saved);
    const QString found = pdfText(saved);
    QVERIFY2(found.contains(QStringLiteral("销售月报")) && found.contains(QStringLiteral("12345")), qPrintable(found));
}

// LibreOffice prints a cell's Chinese and its digits in two fonts, which the PDF's text breaks
// into lines of their own: the page keeps the cell's word whole, to be found and copied as it
// reads, while words apart stay apart.
void tst_SheetPrintedPages::aWordPrintedInTwoFontsStaysOneWord()
{
    QVERIFY2(!qiv::sheet::OfficeProgram::path().isEmpty(), "LibreOffice is missing: scripts/deps.sh installs it");
    qiv::test::usePdfPagesModule();
    const QString book = m_dir.filePath(QStringLiteral("店铺.xlsx"));
    {
        QFile file(book);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(qiv::test::makeWorkbook({qiv::test::FixtureSheet{
            QStringLiteral("店铺"), {{QStringLiteral("乙店第12号")}, {QStringLiteral("Sales list")}}}}));
    }
    const qiv::report::PreparedReport report = qiv::designtools::SheetPrintedPages::of(book, QStringLiteral("店铺"));
    QVERIFY(!report.pages.isEmpty());
    const QStringList words = pageWords(report.pages.front());
    QVERIFY2(words.contains(QStringLiteral("乙店第12号")) && words.contains(QStringLiteral("Sales"))
                 && words.contains(QStringLiteral("list")),
             qPrintable(words.join(QLatin1Char('|'))));

    const QString saved = m_dir.filePath(QStringLiteral("店铺.pdf"));
    qiv::report::ReportPainter::writePdf(report, saved);
    const QString found = pdfText(saved);
    QVERIFY2(found.contains(QStringLiteral("乙店第12号")), qPrintable(found));
}

QTEST_MAIN(tst_SheetPrintedPages)
#include "tst_SheetPrintedPages.moc"

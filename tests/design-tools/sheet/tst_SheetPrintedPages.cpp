// A workbook's printed pages read back from the PDF that LibreOffice prints: the PDF module is
// mapped only once the first pages are read, a module that is not there is a Chinese error that
// names its file, and each page comes back white paper of the page's size with what was printed.
#include "tests/design-tools/sheet/PdfPagesModule_helper.h"

#include "design-tools/sheet/PdfPagesModule.h"
#include "design-tools/sheet/SheetPrintedPages.h"

#include "platform/sheet/ESheetError.h"

#include <QtCore/QFile>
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

QTEST_MAIN(tst_SheetPrintedPages)
#include "tst_SheetPrintedPages.moc"

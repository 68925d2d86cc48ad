#include "tests/ui/PdfPages_helper.h"

#include "platform/ui/PagePrinter.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>

using qiv::ui::PagePrinter;

// Jobs written into a PDF file, read back from it: the pages, the job's title and where a picture
// went; and the error a job gets when there is nowhere to print.
class tst_PagePrinter : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void pictureScales_data();
    void pictureScales();
    void documentTakesItsPages();
    void unwritableFileIsAnError();
    void noPrinterIsAnError();
    void emptyPictureIsAnError();
};


void tst_PagePrinter::cleanup() { PagePrinter::setPdfFile(QString()); }

void tst_PagePrinter::pictureScales_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("width"); // of the picture on the page, in points
    // 1200 dots an inch: 240 pixels are 240/1200 inch (14.4 pt) as dots, 2.5 inches (180 pt) as on a
    // 96 dpi screen; fitting fills the A4 page's printable width.
    QTest::newRow("as pixels") << int(PagePrinter::AsPixels) << 14.4;
    QTest::newRow("proportional") << int(PagePrinter::Proportional) << 180.0;
    QTest::newRow("fit") << int(PagePrinter::FitToPage) << -1.0;
}

void tst_PagePrinter::pictureScales()
{
    QFETCH(int, scale);
    QFETCH(double, width);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("form.pdf"));
    PagePrinter::setPdfFile(file);
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(Qt::red);
    QCOMPARE(PagePrinter::printImage(image, PagePrinter::Scale(scale), 96, QStringLiteral("客户表单")), QString());
    const QByteArray pdf = pdfBytes(file);
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pageCount(pdf), 1);
    QVERIFY(pdf.contains("/Width 240") && pdf.contains("/Height 120"));
    const double drawn = pictureWidth(pdfStreams(pdf));
    if (width > 0)
        QVERIFY2(qAbs(drawn - width) < 0.5, qPrintable(QString::number(drawn)));
    else
        QVERIFY2(drawn > 500 && drawn <= 595, qPrintable(QString::number(drawn))); // A4 is 595 pt wide
}

void tst_PagePrinter::documentTakesItsPages()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.pdf"));
    PagePrinter::setPdfFile(file);
    QTextDocument doc;
    doc.setPlainText(QStringList(300, QStringLiteral("第一行文字")).join(QLatin1Char('\n')));
    QCOMPARE(PagePrinter::printDocument(doc, QStringLiteral("报告")), QString());
    const QByteArray pdf = pdfBytes(file);
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY2(pageCount(pdf) > 1, qPrintable(QString::number(pageCount(pdf))));
    // The job's name is the document's title (UTF-16, big-endian, with its mark).
    QByteArray title("\xFE\xFF", 2);
    for (QChar ch : QStringLiteral("报告"))
        title += char(ch.unicode() >> 8), title += char(ch.unicode() & 0xFF);
    QVERIFY(pdf.contains(title) || pdf.contains(title.toHex().toUpper()));

    // The next job takes the whole file, once the user agreed to replace it.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("print.replaceFile"), qiv::ui::IDYES);
    QTextDocument empty;
    QCOMPARE(PagePrinter::printDocument(empty, QStringLiteral("空")), QString());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("print.replaceFile")});
    QCOMPARE(pageCount(pdfBytes(file)), 1);
}

void tst_PagePrinter::unwritableFileIsAnError()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("无此目录/doc.pdf"));
    PagePrinter::setPdfFile(file);
    QTextDocument doc(QStringLiteral("文字"));
    const QString docError = PagePrinter::printDocument(doc, QStringLiteral("报告"));
    QVERIFY2(docError.contains(QStringLiteral("无法打印“报告”")) && docError.contains(file), qPrintable(docError));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QVERIFY(PagePrinter::printImage(image, PagePrinter::FitToPage, 96, QStringLiteral("表单")).contains(file));
    QVERIFY(!QFile::exists(file));
}

void tst_PagePrinter::noPrinterIsAnError()
{
    if (qiv::ui::PagePrinter::hasPrinter())
        QSKIP("this machine has a printer");
    QTextDocument doc(QStringLiteral("文字"));
    QCOMPARE(PagePrinter::printDocument(doc, QStringLiteral("报告")), QStringLiteral("没有可用的打印机，无法打印“报告”"));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QCOMPARE(PagePrinter::printImage(image, PagePrinter::Proportional, 96, QStringLiteral("表单")),
             QStringLiteral("没有可用的打印机，无法打印“表单”"));
}

void tst_PagePrinter::emptyPictureIsAnError()
{
    QTemporaryDir dir;
    PagePrinter::setPdfFile(dir.filePath(QStringLiteral("x.pdf")));
    QCOMPARE(PagePrinter::printImage(QImage(), PagePrinter::FitToPage, 96, QStringLiteral("表单")),
             QStringLiteral("无法打印“表单”：没有可打印的内容"));
}

QTEST_MAIN(tst_PagePrinter)
#include "tst_PagePrinter.moc"

/*
 * Exports prepared reports in the formats of ReportExport and checks the bytes or files that come
 * out. One sales report is prepared before the other tests and only read afterwards, so they can
 * run in whatever selection. Two tests build a single page by hand instead, because they need
 * exact item positions and texts. Output is taken in memory through toBytes where the content
 * matters, and through write where the file, its neighbours and its permissions matter. Slots
 * ending in _data feed the rows of the slot they are named after.
 */
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayoutFile.h"
#include "tests/report/ReportFixture_helper.h"
#include "tests/text/FifoPartner_helper.h"
#include "tests/text/FileSizeCap_helper.h"

#include "platform/data/TClientDataSet.h"
#include "platform/text/Codec.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <sys/stat.h>

using namespace qiv::report;

class tst_ReportExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formatsKeepRowsAndColumns_data();
    void formatsKeepRowsAndColumns();
    void csvQuotesWhatWouldSplitAField();
    void pdfFileHoldsThePages();
    void unwritableFileIsRefused();
    void exportsReplaceOnlyTheirOwnFileWhole_data();
    void exportsReplaceOnlyTheirOwnFileWhole();
    void htmlAndRtfHoldThePicturesAndBarCodes_data();
    void htmlAndRtfHoldThePicturesAndBarCodes();

private:
    // Filled once in initTestCase and then only handed to toBytes and write; a test that changed
    // it would disturb those after it.
    PreparedReport m_report;
};

void tst_ReportExport::initTestCase()
{
    // The engine is given a bare pointer, so the records are declared first and outlive it. The
    // prepared report is used long after both are gone.
    auto records = qiv::test::salesRecords(50);
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get());
    m_report = engine.prepare(qiv::test::salesLayout());
    // The page-break counts in the later tests rest on exactly two pages: one break between them
    // in the text, HTML and RTF exports, two form feeds from pdftotext.
    QCOMPARE(m_report.pages.size(), 2);
}

void tst_ReportExport::formatsKeepRowsAndColumns_data()
{
    // An empty pageBreak means that breaks are not counted for that format, as for CSV. The other
    // strings must appear in the output literally, line ends and separators included.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("aRecord");
    QTest::addColumn<QString>("pageBreak");
    QTest::newRow("text") << int(ReportExport::Text) << QStringLiteral("销售清单\r\n编号\t名称\t城市\t金额\r\n")
                          << QStringLiteral("7\t货品7\t上海\t10.5\r\n") << QStringLiteral("\f");
    QTest::newRow("csv") << int(ReportExport::Csv) << QStringLiteral("销售清单\r\n编号;名称;城市;金额\r\n")
                         << QStringLiteral("7;货品7;上海;10.5\r\n") << QString();
    QTest::newRow("html") << int(ReportExport::Html) << QStringLiteral("<tr><td>编号</td><td>名称</td><td>城市</td><td>金额</td></tr>")
                          << QStringLiteral("<tr><td>7</td><td>货品7</td><td>上海</td><td>10.5</td></tr>")
                          << QStringLiteral("page-break-after");
    QTest::newRow("rtf") << int(ReportExport::Rtf) << QStringLiteral("{\\rtf1")
                         << QStringLiteral("7\\tab \\u-29401?\\u21697?7\\tab \\u19978?\\u28023?\\tab 10.5\\par") << QStringLiteral("\\page");
}

void tst_ReportExport::formatsKeepRowsAndColumns()
{
    QFETCH(int, format);
    QFETCH(QString, firstRow);
    QFETCH(QString, aRecord);
    QFETCH(QString, pageBreak);
    const QByteArray bytes = ReportExport::toBytes(m_report, ReportExport::Format(format));
    // Text and CSV are in the system's encoding, HTML in UTF-8, RTF plain ASCII.
    const QString text = format == ReportExport::Html ? QString::fromUtf8(bytes) : qiv::text::fromAnsi(bytes);
    // The cast matters where char is signed: a byte such as 0xE8 would be negative there and pass
    // the comparison.
    if (format == ReportExport::Rtf)
        QVERIFY(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }));
    QVERIFY2(text.contains(firstRow), qPrintable(text.left(300)));
    QVERIFY2(text.contains(aRecord), qPrintable(text.left(600)));
    // Both strings are known to be present by now, so neither index is -1 and the comparison
    // really tests their order.
    QVERIFY(text.indexOf(firstRow) < text.indexOf(aRecord));
    // Exactly one break for two pages: it separates pages and does not follow the last one.
    if (!pageBreak.isEmpty())
        QCOMPARE(text.count(pageBreak), 1);
    // Record 50 is the last, so the export has gone through to the end of the report. In RTF the
    // two characters are escaped while the digits stay plain.
    QVERIFY(text.contains(QStringLiteral("货品50")) || text.contains(QStringLiteral("\\u-29401?\\u21697?50")));
}

void tst_ReportExport::csvQuotesWhatWouldSplitAField()
{
    PreparedReport report;
    PreparedPage page;
    page.size = QSizeF(794, 1123);
    PreparedItem a;
    a.rect = QRectF(10, 10, 100, 20);
    a.text = QStringLiteral("甲;乙");
    // Copying the first item keeps its top and height, and moveLeft shifts the rectangle without
    // resizing it, so all three items lie in one row at 10, 120 and 240.
    PreparedItem b = a;
    b.rect.moveLeft(120);
    b.text = QStringLiteral("说\"好\"");
    PreparedItem c = a;
    c.rect.moveLeft(240);
    c.text = QStringLiteral("平常");
    // The items are added out of order on purpose: the expected line can only come from sorting
    // them by their left edge.
    page.items = {c, a, b};
    report.pages.append(page);
    // A field holding the separator is put in quotes. One holding quotes is quoted too, with each
    // inner quote doubled, so 说"好" ends in three quotes: two for the inner one and one that closes
    // the field. The plain field stays bare.
    QCOMPARE(qiv::text::fromAnsi(ReportExport::toBytes(report, ReportExport::Csv)), QStringLiteral("\"甲;乙\";\"说\"\"好\"\"\";平常\r\n"));
}

void tst_ReportExport::pdfFileHoldsThePages()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("导出.pdf"));
    ReportExport::write(m_report, ReportExport::Pdf, file);
    QProcess text;
    // Needs pdftotext on the machine; if it can't be started, waitForFinished returns false and
    // the test fails there. The last argument sends the text to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(out.contains(QStringLiteral("货品50")));
    // pdftotext ends every page with a form feed, the last one too, hence two here against the
    // single one in the text export.
    QCOMPARE(out.count(QLatin1Char('\f')), 2);
}

void tst_ReportExport::unwritableFileIsRefused()
{
    QTemporaryDir dir;
    // The folder 无 does not exist in the fresh directory, so no file can be created in it. Unlike
    // a read-only folder, this fails for root as well.
    for (const auto &info : ReportExport::formats())
        QVERIFY_THROWS_EXCEPTION(EReportError, ReportExport::write(m_report, info.format, dir.filePath(QStringLiteral("无/文件"))));
}

void tst_ReportExport::exportsReplaceOnlyTheirOwnFileWhole_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("reason"); // empty: written
    for (const auto &info : ReportExport::formats()) {
        // The return type is spelled out because a plain lambda would deduce a value and try to
        // copy the QTestData, while the callers need the reference to stream their columns into.
        // The suffix in the row name keeps the rows of different formats apart.
        const auto newRow = [&info](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", info.suffix, name) << int(info.format);
        };
        newRow("own file") << "file" << QString();
        newRow("link") << "link" << QStringLiteral("符号链接");
        newRow("link to nowhere") << "link to nowhere" << QStringLiteral("符号链接");
        newRow("hard link") << "hard link" << QStringLiteral("链接");
        newRow("FIFO") << "FIFO" << QStringLiteral("不是普通文件");
        // Here the column holds the device's path itself, and the test recognises this row by file
        // being equal to there.
        newRow("endless device") << "/dev/zero" << QStringLiteral("不是普通文件");
        newRow("disk full") << "disk full" << QStringLiteral("文件太大");
    }
}

// Every format is written into a new file beside the name, which takes the name only once all of
// it is in: another's file behind a link or a second name is never written, a failed export
// leaves the file that was there whole, and nothing is left behind.
void tst_ReportExport::exportsReplaceOnlyTheirOwnFileWhole()
{
    QFETCH(int, format);
    QFETCH(QString, there);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The other person's file lives in a second directory, so that the listing of the first one at
    // the end shows just what the export left there.
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("私人文件"));
    QString file = dir.filePath(QStringLiteral("导出的报表"));
    bool made = false;
    // The disk-full case begins with an ordinary file in place, since its point is that this file
    // survives. The call reports through made whether the obstacle could be set up; without it the
    // row would prove nothing.
    const auto partner = qiv::test::plantInTheWay(file, there == QLatin1String("disk full") ? QStringLiteral("file") : there, other, made);
    QVERIFY(made);
    // A mode that neither a private temporary file (0600) nor a file created under the usual umask
    // (0644) would have, so the check after the export can tell that it was carried over.
    if (there == QLatin1String("file"))
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    QString said;
    {
        // The cap lives only in this block. It is lifted before the checks run, so that it limits
        // the export and nothing else.
        std::unique_ptr<qiv::test::FileSizeCap> cap;
        if (there == QLatin1String("disk full"))
            cap = std::make_unique<qiv::test::FileSizeCap>(256);
        // Only EReportError counts as a refusal; another exception type leaves the test and fails
        // it.
        try {
            ReportExport::write(m_report, ReportExport::Format(format), file);
        } catch (const EReportError &e) {
            said = e.Message;
        }
    }
    // The empty reason needs its own branch: every string contains the empty one, so contains
    // alone would accept a failed export as a written one.
    QVERIFY2(reason.isEmpty() ? said.isEmpty() : said.contains(reason), qPrintable(said));
    if (there == QLatin1String("file")) {
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // A PDF is checked by its two ends, of which a cut-off file would lack the second. The
        // other formats must equal toBytes exactly, which also shows that nothing of the former
        // content remains.
        if (format == ReportExport::Pdf)
            QVERIFY(bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF"));
        else
            QCOMPARE(bytes, ReportExport::toBytes(m_report, ReportExport::Format(format)));
        // Of the three masked bits, 0640 has only group read. 0644 would add ReadOther and 0600
        // would leave none.
        QCOMPARE(written.permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteGroup), QFile::ReadGroup);
    } else if (there == QLatin1String("disk full")) {
        // The failed export must leave the content planted beforehand, not an empty file or the
        // first 256 bytes of the new one.
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("旧的"));
    } else if (there != QLatin1String("link to nowhere") && !partner && file != there) {
        // Only the link and hard-link rows arrive here: both give a second way to this file, and
        // its content must be untouched.
        QFile own(other);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("私人的"));
    }
    // Opening a dangling link for creation would make its target, so the target's absence shows
    // that the link was not followed.
    if (there == QLatin1String("link to nowhere"))
        QVERIFY(!QFile::exists(other));
    // The partner stands at the other end of the FIFO; a single byte there would mean that the
    // export had opened and written it.
    if (partner)
        QCOMPARE(partner->received(), qint64(0));
    // Hidden entries are listed to catch a leftover temporary file, and system ones because QDir
    // otherwise leaves out FIFOs and broken links. For the device row the directory was never used
    // and stays empty.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             file == there ? QStringList() : QStringList{QStringLiteral("导出的报表")});
}

void tst_ReportExport::htmlAndRtfHoldThePicturesAndBarCodes_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("html") << int(ReportExport::Html);
    QTest::newRow("rtf") << int(ReportExport::Rtf);
}

// A row of a text, a picture and a bar code, as the PDF draws it: the export holds the text and
// both as PNG images in the row's order (HTML embedded as data: addresses, RTF as pictures).
void tst_ReportExport::htmlAndRtfHoldThePicturesAndBarCodes()
{
    QFETCH(int, format);
    PreparedReport report;
    PreparedPage page;
    page.size = QSizeF(794, 1123);
    PreparedItem text;
    text.rect = QRectF(40, 40, 100, 20);
    text.text = QStringLiteral("货品");
    PreparedItem picture;
    picture.kind = PreparedItem::Picture;
    picture.rect = QRectF(150, 40, 40, 40);
    picture.picture = QImage(8, 8, QImage::Format_RGB32);
    picture.picture.fill(Qt::red);
    PreparedItem barcode;
    barcode.kind = PreparedItem::BarCode;
    barcode.rect = QRectF(200, 40, 200, 60);
    barcode.text = QStringLiteral("12345678");
    // Again not in left-to-right order; the lefts 40, 150 and 200 at the same top decide the order
    // of text, picture and bar code.
    page.items = {barcode, text, picture};
    report.pages = {page};

    const QByteArray bytes = ReportExport::toBytes(report, ReportExport::Format(format));
    QList<QImage> images;
    // HTML carries the image as base64 in one run. RTF carries it as hex digits broken over lines,
    // beginning on the line after the \pngblip header and ending at the closing brace.
    QRegularExpression embedded(format == ReportExport::Html ? QStringLiteral("<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\"")
                                                             : QStringLiteral("\\{\\\\pict\\\\pngblip[^\\n]*\\n([0-9a-f\\n]+)\\}"));
    // Latin-1 turns each byte into one character, so the ASCII image data comes through unchanged
    // whatever the text around it is encoded in.
    const QString written = QString::fromLatin1(bytes);
    for (auto it = embedded.globalMatch(written); it.hasNext();) {
        const QByteArray data = it.next().captured(1).remove(QLatin1Char('\n')).toLatin1();
        // Data that is no PNG gives a null image, which still counts towards the size but fails
        // the pixel checks below.
        images << QImage::fromData(format == ReportExport::Html ? QByteArray::fromBase64(data) : QByteArray::fromHex(data), "PNG");
    }
    QCOMPARE(images.size(), 2);
    // The picture, red, then the bar code: dark bars on white, in the order of the row.
    QCOMPARE(images[0].pixelColor(images[0].width() / 2, images[0].height() / 2), QColor(Qt::red));
    // Counts dark pixels along one line a third of the way down. More than a fifth must be dark:
    // over 40 in an image 200 wide, where a blank one has none.
    int dark = 0;
    for (int x = 0; x < images[1].width(); ++x)
        dark += qGray(images[1].pixel(x, images[1].height() / 3)) < 128;
    QVERIFY2(dark > images[1].width() / 5, qPrintable(QString::number(dark)));
    // The text comes first in its row.
    const QString all = QString::fromUtf8(bytes);
    // The cast to short gives the signed number RTF uses, -29401 for 货.
    const QString textAt = format == ReportExport::Html ? QStringLiteral("货品")
                                                        : QStringLiteral("\\u%1?").arg(short(QChar(u'货').unicode()));
    const qsizetype firstImage = all.indexOf(format == ReportExport::Html ? QStringLiteral("<img") : QStringLiteral("{\\pict"));
    // The test for >= 0 is needed because a text that was not found has index -1, which is also
    // less than the image's position.
    QVERIFY2(all.indexOf(textAt) >= 0 && all.indexOf(textAt) < firstImage, qPrintable(all.left(400)));
}

QTEST_MAIN(tst_ReportExport)
#include "tst_ReportExport.moc"

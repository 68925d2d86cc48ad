// Rich text from a layout reaches Qt's rich-text engine only within bounds: mark-up or tables nested
// so deep that parsing or laying them out would take minutes show as their plain text, and say so;
// ordinary rich text is taken as it is.
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/RichTextBound.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtTest/QtTest>

using namespace qiv::report;

namespace {

// Whole strings are repeated, so a close made of several tags must be listed from the inside out,
// as in "</td></tr></table>". For example "<b>", 2, "x", "</b>" gives "<b><b>x</b></b>". With the
// default empty close the elements stay open to the end of the text. The default middle is the
// text that the refusal test looks for afterwards.
QString repeated(const QString &open, int times, const QString &middle = QStringLiteral("深处"), const QString &close = {})
{
    return open.repeated(times) + middle + close.repeated(times);
}

QString nestedTables(int depth) { return repeated(QStringLiteral("<table><tr><td>"), depth, QStringLiteral("深处"), QStringLiteral("</td></tr></table>")); }

} // namespace

// Qt Test pairs each slot with the _data function of the same name and runs it once per row. Two
// rows sets face each other: one must be refused, the other accepted, so a change to the limits
// has to satisfy both.
class tst_RichTextBound : public QObject
{
    Q_OBJECT

private slots:
    void tooDeepShowsAsPlainText_data();
    void tooDeepShowsAsPlainText();
    void tooDeepShowsWhatAReaderSees_data();
    void tooDeepShowsWhatAReaderSees();
    void ordinaryRichTextStays_data();
    void ordinaryRichTextStays();
    void pagesAndExportsOfDeepRichTextComeOut();
};

void tst_RichTextBound::tooDeepShowsAsPlainText_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("thirty nested tables") << nestedTables(30);
    QTest::newRow("tables never closed, in capitals, with attributes")
        << repeated(QStringLiteral("<TABLE border=\"1\" title='a>b'\n><TR ><TD\twidth=50>"), 30);
    // The row expects a refusal, so a slash at the end of these tags must not count as closing
    // them.
    QTest::newRow("tables written as closed") << repeated(QStringLiteral("<table/><tr/><td/>"), 30);
    // The middle is "x" here, so the text the test looks for is put in front. Every turn leaves
    // one more table open: the first is closed, but the cell after it opens another.
    QTest::newRow("a cell after its table was closed")
        << QStringLiteral("深处") + repeated(QStringLiteral("<table><td></td></table><td><table>"), 30, QStringLiteral("x"));
    QTest::newRow("header and body rows") << repeated(QStringLiteral("<table><thead><tr><th>"), 30);
    QTest::newRow("tables in list items") << repeated(QStringLiteral("<ul><li><table><tr><td>"), 30);
    // A count that took the closing tags inside the comment at face value would see a depth of one
    // instead of 30.
    QTest::newRow("closes hidden in a comment") << repeated(QStringLiteral("<table><tr><td><!-- </td></tr></table> -->"), 30);
    QTest::newRow("closes hidden in a quoted value") << repeated(QStringLiteral("<table><tr><td><a title=\"</table>\">"), 30);
    // Depth alone does not decide. Eight levels are fewer than the ten accepted below, but 8 x
    // 2000 makes 16000 tables, against 3 x 1000 = 3000 in the accepted row.
    QTest::newRow("many tables eight deep side by side") << nestedTables(8).repeated(2000);
    QTest::newRow("a hundred thousand divisions") << repeated(QStringLiteral("<div>"), 100000);
    // Correct closing tags do not help, because what counts is the deepest point, here 300000 open
    // spans.
    QTest::newRow("spans closed at the end") << repeated(QStringLiteral("<span>"), 300000, QStringLiteral("深处"), QStringLiteral("</span>"));
    QTest::newRow("quotes nested with spaces") << repeated(QStringLiteral("<blockquote >"), 20000);
    QTest::newRow("bold marks left open") << repeated(QStringLiteral("<b>"), 262144);
    // The slash does not stand directly before the '>', so the tag still opens an element.
    QTest::newRow("slash before the attributes") << repeated(QStringLiteral("<span/ a=1>"), 20000);
    QTest::newRow("items in spans") << repeated(QStringLiteral("<ul><li><span>"), 20000);
    QTest::newRow("paragraphs in divisions") << repeated(QStringLiteral("<p><div>"), 20000);
}

void tst_RichTextBound::tooDeepShowsAsPlainText()
{
    QFETCH(QString, html);
    // A document with a layout, as an editor's or a painter's, lays out as it takes its text.
    QTextDocument document;
    // The first call creates the layout. Without it the text would go into a document that has
    // none, and the slower path would stay untested.
    document.documentLayout();
    const QString refusal = RichTextBound::setHtml(document, html);
    QVERIFY(refusal.contains(QStringLiteral("按纯文本显示")));
    QVERIFY(document.toPlainText().contains(QStringLiteral("深处")));
    // A QTextTable is a QTextFrame, so a root frame without children proves that no table was
    // built.
    QVERIFY(document.rootFrame()->childFrames().isEmpty());
    // Laid out and painted, as the designer and the preview do.
    document.setTextWidth(400);
    QVERIFY(document.size().height() > 0);
    QVERIFY(RichTextBound::plainText(html).contains(QStringLiteral("深处")));
}

void tst_RichTextBound::tooDeepShowsWhatAReaderSees_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("a style's rules") << QStringLiteral("<style>td{color:red}</style>深处") << QStringLiteral("深处");
    QTest::newRow("a '>' in a quoted value") << QStringLiteral("<a title=\"1>2\">深处</a>") << QStringLiteral("深处");
    // The two references, one decimal and one hexadecimal, become 处 and 深, and the two spaces, the
    // line break and the tab shrink to one space. The decoded '<' and '>' are text and must not be
    // read as a tag.
    QTest::newRow("character references and white space")
        << QStringLiteral("深&#22788;  \n\t&lt;&#x6DF1;&gt;") << QStringLiteral("深处 <深>");
    // The end of one div and the start of the next give a single line break between them, not two.
    QTest::newRow("blocks") << QStringLiteral("<div>甲</div><div>乙<br>丙</div>") << QStringLiteral("甲\n乙\n丙");
}

// Mark-up too deep for Qt's parser is read as a mail body is: the text it shows, and no line after it.
void tst_RichTextBound::tooDeepShowsWhatAReaderSees()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    // One level more than the limit, so the refusal comes from the wrapping divs and does not
    // depend on the row's own mark-up. The long run of closing tags must not add line breaks after
    // the text.
    const QString deep = repeated(QStringLiteral("<div>"), RichTextBound::kMaxNesting + 1, html, QStringLiteral("</div>"));
    QCOMPARE(RichTextBound::plainText(deep), text);
    QTextDocument document;
    QVERIFY(!RichTextBound::setHtml(document, deep).isEmpty());
    QCOMPARE(document.toPlainText(), text);
}

void tst_RichTextBound::ordinaryRichTextStays_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("tables");
    QTextDocument edited;
    edited.setHtml(QStringLiteral("<b>粗体</b><i>斜体</i>") + nestedTables(3));
    QTest::newRow("what the rich-text editor writes") << edited.toHtml() << 3;
    QTest::newRow("ten nested tables") << nestedTables(10) << 10;
    QTest::newRow("a thousand tables three deep") << nestedTables(3).repeated(1000) << 3000;
    // Thousands of tags stay unclosed, yet a new <li> or <p> ends the one before it, so the
    // elements lie side by side and not inside each other. Lists are not frames, hence 0.
    QTest::newRow("paragraphs and items never closed")
        << QStringLiteral("<ul>") + repeated(QStringLiteral("<li>条目"), 2000) + QStringLiteral("</ul>") + repeated(QStringLiteral("<p><b>段落"), 2000) << 0;
    // All 2000 rows belong to the one table opened in front, so one frame is expected.
    QTest::newRow("cells and rows never closed")
        << QStringLiteral("<table>") + repeated(QStringLiteral("<tr><td><b>格<td><font color=red>格"), 2000) << 1;
    // Forty levels would be refused as mark-up, but a comment's content builds nothing.
    QTest::newRow("tables in a comment") << QStringLiteral("<!--") + nestedTables(40) + QStringLiteral("-->深处") << 0;
    QTest::newRow("empty elements and breaks") << repeated(QStringLiteral("<span/>行<br/><b/><br>"), 5000) << 0;
}

void tst_RichTextBound::ordinaryRichTextStays()
{
    QFETCH(QString, html);
    QFETCH(int, tables);
    QTextDocument document;
    QCOMPARE(RichTextBound::setHtml(document, html), QString());
    // refusal() judges the text without a document and must agree with what setHtml returned.
    QVERIFY(RichTextBound::refusal(html).isEmpty());
    int frames = 0;
    // Each frame taken from the list puts its own children back, so tables at every depth are
    // counted once. nestedTables(3) counts as 3.
    QList<QTextFrame *> pending = document.rootFrame()->childFrames();
    while (!pending.isEmpty()) {
        ++frames;
        pending += pending.takeLast()->childFrames();
    }
    QCOMPARE(frames, tables);
}

void tst_RichTextBound::pagesAndExportsOfDeepRichTextComeOut()
{
    PreparedPage page;
    page.size = QSizeF(800, 600);
    PreparedItem item;
    item.kind = PreparedItem::RichText;
    item.rect = QRectF(20, 20, 400, 200);
    item.text = nestedTables(30);
    page.items.append(item);
    const QImage image = ReportPainter::pageImage(page, 1);
    QVERIFY(!image.isNull());
    PreparedReport report;
    report.pages.append(page);
    const QList<QList<QStringList>> rows = ReportExport::rows(report);
    // The report has one page, which gives one list of rows. The cells of its first row are joined
    // because the test does not care which cell holds the text.
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows[0].size() >= 1);
    QVERIFY(rows[0][0].join(QString()).contains(QStringLiteral("深处")));
}

QTEST_MAIN(tst_RichTextBound)
#include "tst_RichTextBound.moc"

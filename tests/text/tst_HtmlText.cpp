#include "platform/text/HtmlText.h"

#include <QtTest/QTest>

using qiv::text::htmlToPlainText;

// The text a reader sees of HTML (a mail body, rich text too deep for Qt's parser).
class tst_HtmlText : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTextOfTheMarkup_data();
    void showsTheTextOfTheMarkup();
    void longRunsAreReadOnce_data();
    void longRunsAreReadOnce();
};

void tst_HtmlText::showsTheTextOfTheMarkup_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("paragraphs and breaks") << QStringLiteral("<P>第一段</P>\n<p>第二段<BR>下一行</p>")
                                           << QStringLiteral("第一段\n\n第二段\n下一行");
    QTest::newRow("white space runs as a browser runs it")
        << QStringLiteral("<div>  a \n\t b  </div><div>c</div>") << QStringLiteral("a b\nc");
    QTest::newRow("references") << QStringLiteral("&lt;b&gt; &amp;amp; &#20013;&#x6587;&nbsp;&yen;5 &copy;")
                                << QStringLiteral("<b> &amp; 中文 ¥5 ©");
    QTest::newRow("what is no reference stays") << QStringLiteral("a & b &unknown; &#xD800; &#;")
                                                << QStringLiteral("a & b &unknown; &#xD800; &#;");
    QTest::newRow("scripts, styles, head and comments are dropped")
        << QStringLiteral("<html><head><title>标题</title><style>p{}</style></head><body><!-- <p>注释</p> -->"
                          "<script type=\"text/javascript\">document.write('<p>x</p>')</script>正文"
                          "<SCRIPT>alert(1)</SCRIPT></body></html>")
        << QStringLiteral("正文");
    QTest::newRow("pre keeps its lines") << QStringLiteral("<pre>a  b\n  c</pre>后")
                                         << QStringLiteral("a  b\n  c\n\n后");
    QTest::newRow("lists and tables") << QStringLiteral("<ul><li>一<li>二</ul><table><tr><td>甲</td><td>乙</td></tr>"
                                                       "<tr><td>丙</td></tr></table>")
                                      << QStringLiteral("• 一\n• 二\n甲 乙\n丙");
    QTest::newRow("a '>' inside an attribute ends no tag")
        << QStringLiteral("<a href=\"x?a>b\" title='>'>链接</a>") << QStringLiteral("链接");
    QTest::newRow("a '<' that starts no tag is text") << QStringLiteral("1 < 2 <3") << QStringLiteral("1 < 2 <3");
    QTest::newRow("a script left open hides the rest") << QStringLiteral("前<script>var a = '</p>';")
                                                       << QStringLiteral("前");
    QTest::newRow("a tag left open ends the text") << QStringLiteral("文<img src=\"x") << QStringLiteral("文");
    QTest::newRow("nothing shown") << QStringLiteral("<html><body> </body></html>") << QString();
    QTest::newRow("blocks nested deep end no line after the text")
        << QStringLiteral("<div>").repeated(5000) + QStringLiteral("深处<p>下</p>") + QStringLiteral("</div>").repeated(5000)
        << QStringLiteral("深处\n下");
}

void tst_HtmlText::showsTheTextOfTheMarkup()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(htmlToPlainText(html), text);
}

void tst_HtmlText::longRunsAreReadOnce_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown");
    // Each unit read from its place to the end of the text would take hours at this size (the
    // test's time limit ends it long before).
    QTest::newRow("'&' without ';'") << QStringLiteral("&") << QStringLiteral("&");
    QTest::newRow("'&' with a word") << QStringLiteral("&amp") << QStringLiteral("&amp");
    QTest::newRow("references") << QStringLiteral("&lt;") << QStringLiteral("<");
}

// A body of megabytes of a shape that makes the reader look ahead (an '&' that starts no
// reference) is read in one pass: the receive of such a message never holds up the run.
void tst_HtmlText::longRunsAreReadOnce()
{
    QFETCH(QString, unit);
    QFETCH(QString, shown);
    constexpr qsizetype units = 1 << 22;
    const QString html = QStringLiteral("<p>") + unit.repeated(units) + QStringLiteral("</p>");
    const QString text = htmlToPlainText(html);
    QCOMPARE(text.size(), shown.size() * units);
    QVERIFY(text.startsWith(shown + shown));
    QVERIFY(text.endsWith(shown + shown));
}

QTEST_GUILESS_MAIN(tst_HtmlText)
#include "tst_HtmlText.moc"

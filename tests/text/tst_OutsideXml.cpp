// XML from outside: a document type declaration is refused wherever it stands (Qt's reader takes
// one even inside the document element), so that no entity of the document's own can grow it; the
// characters read are bounded.
#include "tests/text/HostileXml_helper.h"

#include "platform/text/OutsideXml.h"

#include <QtTest/QTest>

using qiv::text::outsideXmlRefusal;

// Qt Test runs a private slot that has a _data twin once for each row of that twin's table. An
// empty answer from outsideXmlRefusal means the text passes; any other is the reason for refusing
// it.
class tst_OutsideXml : public QObject
{
    Q_OBJECT

private slots:
    void declarationsAreRefused_data();
    void declarationsAreRefused();
    void plainDocumentsPass_data();
    void plainDocumentsPass();
    void charactersAreBounded();
};

void tst_OutsideXml::declarationsAreRefused_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("an entity used many times") << qiv::test::expandingEntityXml("<r>", "</r>") << true;
    QTest::newRow("no internal subset") << QByteArray("<!DOCTYPE html><html/>") << true;
    QTest::newRow("an external one") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>") << true;
    QTest::newRow("after a byte order mark, comment and instruction")
        << QByteArray("\xEF\xBB\xBF<!-- c --><?pi x?>\n<!DOCTYPE r [<!ENTITY a \"b\">]><r>&a;</r>") << true;
    // The XML grammar has no place for a declaration here, so a check that stopped at the first
    // element would miss it.
    QTest::newRow("inside the document element") << QByteArray("<r><!DOCTYPE x [<!ENTITY e \"aaa\">]>&e;&e;</r>") << true;
    QTest::newRow("after the document element") << QByteArray("<r/><!DOCTYPE x [<!ENTITY e \"aaa\">]>") << true;
    // The length is given because the text holds zero bytes, and a QByteArray made from the bare
    // pointer would end at the first: 2 bytes of order mark and 16 characters of 2 bytes make 34.
    QTest::newRow("in UTF-16") << QByteArray("\xFF\xFE<\0!\0D\0O\0C\0T\0Y\0P\0E\0 \0r\0>\0<\0r\0/\0>\0", 34) << false;
}

void tst_OutsideXml::declarationsAreRefused()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, utf8);
    QVERIFY(outsideXmlRefusal(xml).contains(QStringLiteral("DOCTYPE")));
    // UTF-16 bytes decoded as UTF-8 would be another text, so that row is checked as bytes alone.
    if (utf8)
        QVERIFY(outsideXmlRefusal(QString::fromUtf8(xml)).contains(QStringLiteral("DOCTYPE")));
}

void tst_OutsideXml::plainDocumentsPass_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("declaration and root") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"1\"/>");
    QTest::newRow("the five entities and character references")
        << QByteArray("<r>&lt;&gt;&amp;&apos;&quot;&#20013;&#x6587;</r>");
    // The word is mere text here, so a search through the raw characters would refuse too much.
    QTest::newRow("the words in a comment and a character section")
        << QByteArray("<!-- <!DOCTYPE x> --><r><![CDATA[<!DOCTYPE x>]]></r>");
    // What is broken otherwise is the caller's reader's to refuse.
    QTest::newRow("broken") << QByteArray("<r><a></r>");
    QTest::newRow("empty") << QByteArray();
}

void tst_OutsideXml::plainDocumentsPass()
{
    QFETCH(QByteArray, xml);
    QCOMPARE(outsideXmlRefusal(xml), QString());
    QCOMPARE(outsideXmlRefusal(QString::fromUtf8(xml)), QString());
}

void tst_OutsideXml::charactersAreBounded()
{
    const QByteArray xml = "<r>" + QByteArray(1000, 'x') + "</r>";
    // The limit is inclusive: 3 + 1000 + 4 makes 1007 characters, which pass at 1007 and are
    // refused at 1006. The text is ASCII, so bytes and characters count alike.
    QCOMPARE(outsideXmlRefusal(xml, xml.size()), QString());
    QVERIFY(!outsideXmlRefusal(xml, xml.size() - 1).isEmpty());
    QVERIFY(!outsideXmlRefusal(QString::fromUtf8(xml), xml.size() - 1).isEmpty());
}

QTEST_GUILESS_MAIN(tst_OutsideXml)
#include "tst_OutsideXml.moc"

/*
 * Checks how deep mimeNestingDepth counts multiparts and enclosed messages inside one another in
 * the raw text of a mail. A table of small messages goes through one comparison under a limit none
 * of them reaches, so each row tests the exact depth. A separate case uses generated messages to
 * test the answer at and beyond the limit.
 */
#include "platform/mail/MimeNesting.h"
#include "tests/mail/NestedMime_helper.h"

#include <QtTest/QTest>

using qiv::mail::mimeNestingDepth;

class tst_MimeNesting : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these two by name: the slot ending in _data fills the table, then the other
    // runs once for each row.
    void depthOfTheParts_data();
    void depthOfTheParts();
    void deepMessageStopsAtTheLimit();
};

namespace {

QByteArray nested(int levels, const QByteArray &lineBreak = "\r\n")
{
    return qiv::test::nestedMime(levels, "deep", lineBreak);
}

} // namespace

void tst_MimeNesting::depthOfTheParts_data()
{
    QTest::addColumn<QByteArray>("mime");
    QTest::addColumn<int>("depth");
    // The body has a line "--b", but no multipart is open, so it is ordinary text and the depth
    // stays 0.
    QTest::newRow("plain text") << QByteArray("Subject: a\r\nContent-Type: text/plain\r\n\r\n--b\r\nbody\r\n") << 0;
    // The header names a multipart, but no empty line ends it and no body follows, so nothing is
    // counted.
    QTest::newRow("no header end") << QByteArray("Content-Type: multipart/mixed; boundary=b") << 0;
    QTest::newRow("three levels") << nested(3) << 3;
    QTest::newRow("three levels, bare line feeds") << nested(3, "\n") << 3;
    // Siblings one after another: the closing boundary ends each before the next begins.
    QTest::newRow("siblings") << QByteArray("Content-Type: multipart/mixed; boundary=o\r\n\r\n"
                                            "--o\r\nContent-Type: multipart/alternative; boundary=a\r\n\r\n--a\r\n\r\nx\r\n--a--\r\n"
                                            "--o\r\nContent-Type: multipart/alternative; boundary=c\r\n\r\n--c\r\n\r\ny\r\n--c--\r\n"
                                            "--o--\r\n")
                              << 2;
    // An outer boundary ends the parts inside it, closed or not.
    QTest::newRow("unclosed inner part") << QByteArray("Content-Type: multipart/mixed; boundary=o\r\n\r\n"
                                                       "--o\r\nContent-Type: multipart/mixed; boundary=i\r\n\r\n--i\r\n\r\nx\r\n"
                                                       "--o\r\nContent-Type: multipart/mixed; boundary=j\r\n\r\n--j\r\n\r\ny\r\n--o--\r\n")
                                         << 2;
    // Each message/rfc822 header adds a level, whatever its case, and the multipart in the
    // innermost message adds the third: 1 + 1 + 1 = 3.
    QTest::newRow("enclosed messages") << QByteArray("Content-Type: message/rfc822\r\n\r\n"
                                                     "Subject: inner\r\nContent-Type: MESSAGE/RFC822\r\n\r\n"
                                                     "Content-Type: multipart/mixed; boundary=z\r\n\r\n--z\r\n\r\nx\r\n--z--\r\n")
                                       << 3;
    // Written the ways a parser still reads: folded, other case, spaces, the type unquoted.
    QTest::newRow("folded, case, spaces") << QByteArray("content-TYPE : Multipart/Mixed;\r\n\tBoundary = \"q r\"\r\n\r\n"
                                                        "--q r\r\ncontent-type: multipart/digest;\r\n boundary=s\r\n\r\n--s\r\n\r\nx\r\n")
                                          << 2;
    // Without a boundary a lenient parser takes the first "--" line of the body as it.
    QTest::newRow("guessed boundary") << QByteArray("Content-Type: multipart/mixed\r\n\r\npreamble\r\n--g\r\n"
                                                    "Content-Type: multipart/mixed\r\n\r\n--h\r\nContent-Type: multipart/mixed; boundary=k\r\n\r\n"
                                                    "--k\r\n\r\nx\r\n")
                                      << 3;
    // A boundary as a parser finds it: after transport padding, followed by the line's end or "-";
    // one followed by white space is none.
    QTest::newRow("padded boundary") << QByteArray("Content-Type: multipart/mixed; boundary=o\r\n\r\n--  o\r\n"
                                                   "Content-Type: multipart/mixed; boundary=i\r\n\r\n--\ti-x\r\n\r\nx\r\n")
                                     << 2;
    // "--o " does not end the part with boundary i, so the next "--i" still opens a part of it,
    // and the multipart z there is the third level: o, i, z. Were "--o " taken as the outer
    // boundary, i would be closed and the depth would stay at 2.
    QTest::newRow("trailing space is no boundary") << QByteArray("Content-Type: multipart/mixed; boundary=o\r\n\r\n--o\r\n"
                                                                 "Content-Type: multipart/mixed; boundary=i\r\n\r\n--o \r\n--i\r\n"
                                                                 "Content-Type: multipart/mixed; boundary=z\r\n\r\n--z\r\n\r\nx\r\n")
                                                   << 3;
    // The first Content-Type counts.
    QTest::newRow("second content type") << QByteArray("Content-Type: text/plain\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n")
                                         << 0;
}

void tst_MimeNesting::depthOfTheParts()
{
    QFETCH(QByteArray, mime);
    QFETCH(int, depth);
    // The limit of 100 is far above the deepest row, 3, so it never cuts a result short.
    QCOMPARE(mimeNestingDepth(mime, 100), depth);
}

void tst_MimeNesting::deepMessageStopsAtTheLimit()
{
    const QByteArray deep = nested(5000);
    // Past the limit the answer is the limit plus one, not the real 5000. A caller can thus tell a
    // message that is too deep by a result greater than the limit; the next check shows that one
    // exactly at the limit still gives its own depth.
    QCOMPARE(mimeNestingDepth(deep, qiv::mail::MaxMimeNesting), qiv::mail::MaxMimeNesting + 1);
    QCOMPARE(mimeNestingDepth(nested(qiv::mail::MaxMimeNesting), qiv::mail::MaxMimeNesting), qiv::mail::MaxMimeNesting);
}

QTEST_GUILESS_MAIN(tst_MimeNesting)
#include "tst_MimeNesting.moc"

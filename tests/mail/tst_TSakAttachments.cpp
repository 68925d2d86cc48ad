#include "platform/mail/TSakAttachments.h"

#include <QtTest/QTest>

#include <algorithm>

// The packed list gives back every attachment as it was appended, by index and in order, however
// many there are and whatever their contents hold.
class tst_TSakAttachments : public QObject
{
    Q_OBJECT

private slots:
    void everyAttachmentComesBackAsAppended_data();
    void everyAttachmentComesBackAsAppended();
    void aPartIsTheAttachmentsItNames_data();
    void aPartIsTheAttachmentsItNames();
    void aCopyKeepsWhatItHadWhenTheOtherAppends();
    void aLargeContentIsSharedNotCopied();
};

namespace {

TSakAttachment attachment(const QString &name, const QByteArray &content)
{
    return TSakAttachment{name, QString(), false, content, QString()};
}

// count attachments, each different from the one before in every field that varies: empty and
// Chinese names, a path or none, small and large contents, the flag, an encoded body.
QList<TSakAttachment> mixed(int count)
{
    QList<TSakAttachment> list;
    for (int i = 0; i < count; ++i) {
        TSakAttachment a;
        a.FileName = i % 5 == 0 ? QString() : QStringLiteral("第%1部分.txt").arg(i);
        a.UNCFileName = i % 3 == 0 ? QStringLiteral("/home/zhang/附件/%1.bin").arg(i) : QString();
        a.Base64EncodeCancel = i % 4 == 1;
        a.BodyBin = i % 7 == 3 ? QByteArray(5000 + i, char('a' + i % 26)) : QByteArray::number(i).repeated(i % 4);
        a.BodyEncoded = i % 6 == 2 ? QStringLiteral("5paH5pys") : QString();
        list.append(a);
    }
    return list;
}

} // namespace

void tst_TSakAttachments::everyAttachmentComesBackAsAppended_data()
{
    QTest::addColumn<QList<TSakAttachment>>("attachments");
    QTest::newRow("none") << QList<TSakAttachment>();
    QTest::newRow("one empty") << QList<TSakAttachment>{TSakAttachment()};
    QTest::newRow("content of every byte") << QList<TSakAttachment>{attachment(QStringLiteral("字节.bin"), [] {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        return all;
    }())};
    // A lone surrogate is kept as it came, not made into another character.
    QTest::newRow("name of a lone surrogate") << QList<TSakAttachment>{attachment(QString(QChar(0xD800)) + QStringLiteral("名"), "x")};
    QTest::newRow("content just below and at a page")
        << QList<TSakAttachment>{attachment(QStringLiteral("a"), QByteArray(4095, 'a')), attachment(QStringLiteral("b"), QByteArray(4096, 'b'))};
    // Past several of the marks an index is found by.
    QTest::newRow("hundreds, mixed") << mixed(300);
}

void tst_TSakAttachments::everyAttachmentComesBackAsAppended()
{
    QFETCH(QList<TSakAttachment>, attachments);
    TSakAttachments packed;
    for (const TSakAttachment &a : std::as_const(attachments))
        packed.append(a);
    QCOMPARE(packed.size(), attachments.size());
    QCOMPARE(packed.isEmpty(), attachments.isEmpty());
    for (qsizetype i = attachments.size() - 1; i >= 0; --i)
        QVERIFY2(packed.at(i) == attachments.at(i), qPrintable(QString::number(i)));
    QCOMPARE(packed.toList(), attachments);
    QVERIFY(std::equal(packed.begin(), packed.end(), attachments.cbegin(), attachments.cend()));
    QCOMPARE(packed.value(attachments.size()), TSakAttachment());
    packed.squeeze();
    QCOMPARE(packed.toList(), attachments);
    QVERIFY(packed == TSakAttachments(attachments));
}

void tst_TSakAttachments::aPartIsTheAttachmentsItNames_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("length");
    QTest::newRow("the first few") << 0 << 3;
    QTest::newRow("across a mark") << 60 << 10;
    QTest::newRow("from a mark to the end") << 128 << -1;
    QTest::newRow("past the end") << 150 << 20;
    QTest::newRow("nothing") << 20 << 0;
}

void tst_TSakAttachments::aPartIsTheAttachmentsItNames()
{
    QFETCH(int, pos);
    QFETCH(int, length);
    const QList<TSakAttachment> list = mixed(160);
    const TSakAttachments part = TSakAttachments(list).mid(pos, length);
    QCOMPARE(part.toList(), list.mid(pos, length));
}

void tst_TSakAttachments::aCopyKeepsWhatItHadWhenTheOtherAppends()
{
    TSakAttachments first{attachment(QStringLiteral("一"), "1"), attachment(QStringLiteral("大"), QByteArray(8000, 'x'))};
    const TSakAttachments copy = first;
    first.append(attachment(QStringLiteral("二"), "2"));
    QCOMPARE(copy.size(), 2);
    QCOMPARE(first.size(), 3);
    QVERIFY(!(copy == first));
    QCOMPARE(copy.toList(), first.mid(0, 2).toList());
    QCOMPARE(first.at(2).FileName, QStringLiteral("二"));
}

// An attachment of megabytes read out for a save or a send is the array it was appended as.
void tst_TSakAttachments::aLargeContentIsSharedNotCopied()
{
    const QByteArray content(1 << 20, 'z');
    TSakAttachments packed{attachment(QStringLiteral("小"), "s")};
    packed.append(attachment(QStringLiteral("大.bin"), content));
    QCOMPARE(packed.at(1).BodyBin.constData(), content.constData());
    QCOMPARE((*std::next(packed.begin())).BodyBin.constData(), content.constData());
}

QTEST_GUILESS_MAIN(tst_TSakAttachments)
#include "tst_TSakAttachments.moc"

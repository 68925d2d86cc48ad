#include "platform/mail/MailData.h"
#include "platform/mail/TSakMsg.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TWriter.h"

#include "tests/text/FifoPartner_helper.h"
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <QtTest/QTest>

class tst_MailData : public QObject
{
    Q_OBJECT

private slots:
    void attachedFilesArePlainFilesOnly_data();
    void attachedFilesArePlainFilesOnly();
    void newMessageIsTheMinimalStream();
    void messageWithoutAttachmentsHasAnEmptyCollection();
    void roundTripKeepsEverything();
    void defaultsAreLeftOutAndComeBack();
    void emptyStreamOrNoMessageChangesNothing();
    void damagedBlobRaisesAndLeavesTheMessage();
    void eightBitRawTextIsStoredAtItsOwnSize();
};

namespace {

QByteArray write(const TSakMsg &msg)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteMailData(buffer, msg);
    [&] { QCOMPARE(buffer.pos(), 0); }();
    return buffer.data();
}

void read(const QByteArray &blob, TSakMsg &msg)
{
    QBuffer buffer;
    buffer.setData(blob);
    buffer.open(QIODevice::ReadOnly);
    ReadMailData(buffer, &msg);
}

void fill(TSakMsg &msg)
{
    msg.Tag = 7;
    msg.Date = QStringLiteral("Mon, 14 Dec 2026 08:00:00 +0000");
    msg.MessageId = QStringLiteral("<1@qiv.test>");
    msg.SizeInBytes = 4321;
    msg.UIDL = QStringLiteral("000000016b1f9911");
    msg.From = QStringLiteral("张三 <zhang@qiv.test>");
    msg.SendTo = QStringLiteral("li@qiv.test, wang@qiv.test");
    msg.CC = QStringLiteral("zhao@qiv.test");
    msg.Subject = QStringLiteral("季度报表：请查收");
    msg.Text = {QStringLiteral("您好："), QString(), QStringLiteral("附件是本季度的报表。")};
    msg.ExtraHeaders = {QStringLiteral("X-Test: 1")};
    msg.Priority = TSakMsg::prHigh;
    msg.ClearRawMailAfterParse = false;
    msg.TextEncoding = TSakMsg::teBase64;
    msg.SendServ = QStringLiteral("smtp.qiv.test:25");
    msg.NewMailMsg = false;
    msg.AccountName = QStringLiteral("zhang@qiv.test");
    TSakAttachment binary;
    binary.FileName = QStringLiteral("报表.bin");
    binary.UNCFileName = QStringLiteral("/home/zhang/报表.bin");
    for (int i = 0; i < 300; ++i)
        binary.BodyBin.append(char(i));
    TSakAttachment encoded;
    encoded.FileName = QStringLiteral("a.txt");
    encoded.Base64EncodeCancel = true;
    encoded.BodyEncoded = QStringLiteral("YWJj");
    msg.Attachments = {binary, encoded};
    msg.HeaderLines = {QStringLiteral("From: zhang@qiv.test"), QStringLiteral("Subject: =?gb18030?B?vL62yA==?=")};
    msg.RawLines = msg.HeaderLines + QStringList{QString(), QStringLiteral("body")};
}

} // namespace

// A new message writes only the properties without a default, then an empty collection and two
// empty texts.
void tst_MailData::newMessageIsTheMinimalStream()
{
    const TSakMsg msg;
    QByteArray expected("TPF0\x07TSakMsg\x00", 13);
    expected += QByteArray("\x0BSizeInBytes\x02\x00", 14);
    expected += QByteArray("\x0ANewMailMsg\x09", 12);
    expected += QByteArray("\x00\x00", 2);       // properties end, children end
    expected += QByteArray("\x0E\x00", 2);       // the attachment collection, empty
    expected += QByteArray("\x06\x00\x06\x00", 4); // header text, raw text
    QCOMPARE(write(msg), expected);
}

void tst_MailData::messageWithoutAttachmentsHasAnEmptyCollection()
{
    TSakMsg msg;
    msg.Subject = QStringLiteral("无附件");
    msg.HeaderLines = {QStringLiteral("A: b")};
    const QByteArray blob = write(msg);
    const QByteArray tail = QByteArray("\x0E\x00\x06\x06" "A: b\r\n\x06\x00", 12);
    QVERIFY2(blob.endsWith(tail), blob.toHex().constData());
}

void tst_MailData::roundTripKeepsEverything()
{
    TSakMsg original;
    original.setObjectName(QStringLiteral("SakMsg1"));
    fill(original);
    TSakMsg copy;
    read(write(original), copy);
    QVERIFY(copy.sameContent(original));
    QCOMPARE(copy.Attachments.at(0).BodyBin.size(), 300);
    QCOMPARE(copy.objectName(), QStringLiteral("SakMsg1"));
}

// Written over a changed message, a blob of defaults gives nothing back for what it left out, as a
// fresh message object would read it.
void tst_MailData::defaultsAreLeftOutAndComeBack()
{
    TSakMsg defaults;
    defaults.Subject = QStringLiteral("x");
    const QByteArray blob = write(defaults);
    for (const char *name : {"Tag", "Priority", "ClearRawMailAfterParse", "TextEncoding", "From", "Text.Strings"})
        QVERIFY2(!blob.contains(name), name);
    TSakMsg fresh;
    read(blob, fresh);
    QVERIFY(fresh.sameContent(defaults));
    QCOMPARE(fresh.Priority, TSakMsg::prNormal);
    QVERIFY(fresh.ClearRawMailAfterParse);
}

void tst_MailData::emptyStreamOrNoMessageChangesNothing()
{
    TSakMsg msg;
    fill(msg);
    TSakMsg before;
    before.assign(msg);
    read(QByteArray(), msg);
    QVERIFY(msg.sameContent(before));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteMailData(buffer, msg);
    ReadMailData(buffer, nullptr); // must not crash
}

// Every cut of a blob is refused in words; the message read into stays as it was.
void tst_MailData::damagedBlobRaisesAndLeavesTheMessage()
{
    TSakMsg source;
    fill(source);
    const QByteArray blob = write(source);
    TSakMsg target;
    target.Subject = QStringLiteral("原样");
    TSakMsg before;
    before.assign(target);
    for (qsizetype cut = 1; cut < blob.size(); ++cut) {
        bool raised = false;
        try {
            read(blob.left(cut), target);
        } catch (const EReadError &) {
            raised = true;
        }
        QVERIFY2(raised, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        QVERIFY(target.sameContent(before));
    }
    QByteArray otherClass = blob;
    otherClass.replace("TSakMsg", "TSakMsX");
    QVERIFY_THROWS_EXCEPTION(EReadError, read(otherClass, target));
}

// The raw text holds the message's bytes, one character each. Bytes above 0x7F (a UTF-8 body sent
// as 8-bit) take one byte each in the blob, not two to four of the system's encoding; a blob
// written before, with that text as such a string, reads back the same.
void tst_MailData::eightBitRawTextIsStoredAtItsOwnSize()
{
    QByteArray raw = "From: zhang@qiv.test\r\nSubject: big\r\n\r\n";
    while (raw.size() < (1 << 20))
        raw += QStringLiteral("中文正文，一行又一行。").toUtf8() + "\r\n";
    TSakMsg msg;
    msg.Subject = QStringLiteral("big");
    msg.HeaderLines = QString::fromLatin1(raw.left(raw.indexOf("\r\n\r\n"))).split(QStringLiteral("\r\n"));
    msg.RawLines = QString::fromLatin1(raw.chopped(2)).split(QStringLiteral("\r\n"));
    const QByteArray blob = write(msg);
    QVERIFY2(blob.size() < raw.size() + 1024, qPrintable(QStringLiteral("%1 bytes for %2").arg(blob.size()).arg(raw.size())));
    TSakMsg back;
    read(blob, back);
    QVERIFY(back.sameContent(msg));

    // The same message as stored before: header and raw text as strings of the system's encoding.
    TSakMsg bare;
    bare.assign(msg);
    bare.HeaderLines.clear();
    bare.RawLines.clear();
    QByteArray old = write(bare);
    QVERIFY(old.endsWith(QByteArray("\x06\x00\x06\x00", 4)));
    old.chop(4);
    QBuffer tail(&old);
    tail.open(QIODevice::Append);
    {
        TWriter writer(&tail);
        writer.WriteString(msg.HeaderLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        writer.WriteString(msg.RawLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    tail.close();
    QVERIFY(old.size() > 2 * raw.size());
    TSakMsg fromOld;
    read(old, fromOld);
    QVERIFY(fromOld.sameContent(msg));
}

void tst_MailData::attachedFilesArePlainFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: attached
    QTest::newRow("plain file") << "file" << QString();
    QTest::newRow("FIFO") << "fifo" << QStringLiteral("不是普通文件");
    QTest::newRow("link to a FIFO") << "link to fifo" << QStringLiteral("不是普通文件");
    QTest::newRow("endless device") << "/dev/zero" << QStringLiteral("不是普通文件");
    QTest::newRow("folder") << "folder" << QStringLiteral("文件夹");
}

// A FIFO chosen as an attachment would stop the program for good, /dev/zero would be read until the
// memory runs out: the sender is told why, and nothing is attached.
void tst_MailData::attachedFilesArePlainFilesOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("附件.txt"));
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("内容");
    } else if (kind.contains(QLatin1String("fifo"))) {
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        partner = std::make_unique<qiv::test::FifoPartner>(fifo, qiv::test::FifoPartner::End::Writer);
        QVERIFY(partner->made());
        if (kind == QLatin1String("fifo"))
            path = fifo;
        else
            QVERIFY(QFile::link(fifo, path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else {
        path = kind;
    }
    TSakMsg msg;
    QString said;
    try {
        msg.addAttachmentFile(path);
    } catch (const Exception &e) {
        said = e.Message;
    }
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
    if (reason.isEmpty()) {
        QCOMPARE(said, QString());
        QCOMPARE(msg.Attachments.size(), 1);
        QCOMPARE(msg.Attachments[0].BodyBin, QByteArray("内容"));
    } else {
        QVERIFY2(said.contains(reason), qPrintable(said));
        QVERIFY(msg.Attachments.isEmpty());
    }
}

QTEST_GUILESS_MAIN(tst_MailData)
#include "tst_MailData.moc"

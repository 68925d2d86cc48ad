/*
 * Stores a mail message in a stream and reads it back. The message's own properties go first, by
 * name and found through Qt's meta-object, followed by the attachments, the header lines and the
 * raw lines. These last three parts carry no names, so WriteMailData and ReadMailData must handle
 * them in the same order. Reading fills a separate message and copies it over at the end. The size
 * of a stored message comes from running the same writer against a device that only counts.
 */
#include "platform/mail/MailData.h"

#include "platform/mail/TSakMsg.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QIODevice>
#include <QtCore/QMetaEnum>
#include <QtCore/QMetaProperty>

#include <algorithm>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Counts what is written to it and keeps none of it.
class ByteCounter : public QIODevice
{
public:
    // Unbuffered, so each write reaches writeData at once and size() is up to date when
    // WriteMailData asks for it.
    ByteCounter() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    // WriteMailData seeks in its stream, which a sequential device does not allow.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_reached; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        // QIODevice moves pos() on only after this call, so pos() + length is where the write
        // ends. Taking the maximum keeps bytes written over earlier ones from counting twice: 4
        // bytes at position 10 of 100 leave the size at 100.
        m_reached = std::max(m_reached, pos() + length);
        return length;
    }

private:
    qint64 m_reached = 0;
};

QString joinLines(const QStringList &lines)
{
    // Every line gets its line end, the last one too; splitLines counts on that to tell a closing
    // empty line from none.
    QString text;
    for (const QString &line : lines)
        text += line + crlf;
    return text;
}

// The lines of a header or raw text, whose characters each stand for one byte as the transport
// gives them. Plain ASCII is a string value as ever; a text with bytes above 0x7F goes in as those
// bytes, a binary value: as a string each of them would take two to four bytes of the system's
// encoding (a message of 52 MB was stored in 234).
void writeByteLines(TWriter &writer, const QStringList &lines)
{
    const QString text = joinLines(lines);
    const auto below = [&text](ushort limit) {
        return std::all_of(text.cbegin(), text.cend(), [limit](QChar c) { return c.unicode() < limit; });
    };
    // Text with a character above 0xFF also goes in as a string, since Latin-1 has no byte for it.
    // The reader tells the two forms apart by the kind of the stored value.
    if (!below(0x80) && below(0x100))
        writer.WriteBinary(text.toLatin1());
    else
        writer.WriteString(text);
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(crlf);
    // The line end of the last line leaves one empty piece behind it, and just that one is
    // dropped: "a" and an empty line come back as two lines, and empty text as no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Declared defaults: a property equal to its default is not written. SizeInBytes and NewMailMsg
// declare none and are always written.
bool isDeclaredDefault(const QByteArray &name, const QVariant &value)
{
    if (name == "Tag")
        return value.toInt() == 0;
    if (name == "Priority")
        return value.toInt() == TSakMsg::prNormal;
    // The default here is true, so the value itself is the answer and only false gets written.
    if (name == "ClearRawMailAfterParse")
        return value.toBool();
    if (name == "TextEncoding")
        return value.toInt() == TSakMsg::te8Bit;
    return false;
}

void writeMessageProperties(TWriter &writer, const TSakMsg &msg)
{
    const QMetaObject *meta = msg.metaObject();
    // Starts after the inherited properties; the object name is among those and WriteMailData
    // writes it itself. A property added to the message class with one of the types below is
    // stored without a change here.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QByteArray name = property.name();
        const QVariant value = property.read(&msg);
        // Enumerations are caught before the switch on types and stored by the name of their
        // value, so renumbering them does not change what stored messages mean.
        if (property.isEnumType()) {
            if (isDeclaredDefault(name, value))
                continue;
            writer.WriteStr(QString::fromLatin1(name));
            writer.WriteIdent(QString::fromLatin1(property.enumerator().valueToKey(value.toInt())));
            continue;
        }
        switch (property.metaType().id()) {
        case QMetaType::QString:
            if (value.toString().isEmpty())
                continue;
            writer.WriteStr(QString::fromLatin1(name));
            writer.WriteString(value.toString());
            break;
        case QMetaType::QStringList: {
            const QStringList lines = value.toStringList();
            if (lines.isEmpty())
                continue;
            // A list is stored under the property's name with this suffix, which
            // readMessageProperty takes off again.
            writer.WriteStr(QString::fromLatin1(name + ".Strings"));
            writer.WriteListBegin();
            for (const QString &line : lines)
                writer.WriteString(line);
            writer.WriteListEnd();
            break;
        }
        case QMetaType::Int:
            if (isDeclaredDefault(name, value))
                continue;
            writer.WriteStr(QString::fromLatin1(name));
            writer.WriteInteger(value.toInt());
            break;
        case QMetaType::Bool:
            if (isDeclaredDefault(name, value))
                continue;
            writer.WriteStr(QString::fromLatin1(name));
            writer.WriteBoolean(value.toBool());
            break;
        default:
            break;
        }
    }
}

void writeAttachments(TWriter &writer, const TSakAttachments &attachments)
{
    writer.WriteValue(vaCollection);
    // Each attachment is a list of its own holding names and values. Empty fields are left out, so
    // an attachment with nothing set is an empty list.
    for (const TSakAttachment &attachment : attachments) {
        writer.WriteListBegin();
        if (!attachment.FileName.isEmpty()) {
            writer.WriteStr(QStringLiteral("FileName"));
            writer.WriteString(attachment.FileName);
        }
        if (!attachment.UNCFileName.isEmpty()) {
            writer.WriteStr(QStringLiteral("UNCFileName"));
            writer.WriteString(attachment.UNCFileName);
        }
        if (attachment.Base64EncodeCancel) {
            writer.WriteStr(QStringLiteral("Base64EncodeCancel"));
            writer.WriteBoolean(true);
        }
        if (!attachment.BodyBin.isEmpty()) {
            writer.WriteStr(QStringLiteral("BodyBin"));
            // The length goes first and the bytes follow it directly, so the reader has to take
            // exactly that many before the next name.
            writer.WriteInteger(attachment.BodyBin.size());
            writer.Write(attachment.BodyBin.constData(), attachment.BodyBin.size());
        }
        if (!attachment.BodyEncoded.isEmpty()) {
            writer.WriteStr(QStringLiteral("BodyEncoded"));
            writer.WriteString(attachment.BodyEncoded);
        }
        writer.WriteListEnd();
    }
    writer.WriteListEnd();
}

void readMessageProperty(TReader &reader, TSakMsg &msg, const QString &name)
{
    const QMetaObject *meta = msg.metaObject();
    // The eight characters of ".Strings" are cut off to get back to the property's name.
    QByteArray key = name.toLatin1();
    if (key.endsWith(".Strings"))
        key.chop(8);
    // An unknown name gives -1 and an inherited property an index below the offset, so both take
    // the branch that skips the value.
    const int index = meta->indexOfProperty(key.constData());
    if (index < meta->propertyOffset()) {
        // A property of a later version: its value is skipped whole.
        reader.SkipValue();
        return;
    }
    const QMetaProperty property = meta->property(index);
    // Noted before the value is read, so that an error names the place where the value starts.
    const qint64 at = reader.Position();
    if (property.isEnumType()) {
        const QString ident = reader.ReadIdent();
        bool ok = false;
        const int value = property.enumerator().keyToValue(ident.toLatin1().constData(), &ok);
        // Unlike an unknown property, an unknown value of a known enumeration is an error, because
        // there is nothing to put in its place.
        if (!ok)
            reader.raiseError(QStringLiteral("%1 的值 %2 无效").arg(name, ident), at);
        property.write(&msg, value);
        return;
    }
    switch (property.metaType().id()) {
    case QMetaType::QString:
        property.write(&msg, reader.ReadString());
        break;
    case QMetaType::QStringList: {
        QStringList lines;
        reader.ReadListBegin();
        while (!reader.EndOfList())
            lines << reader.ReadString();
        reader.ReadListEnd();
        property.write(&msg, lines);
        break;
    }
    case QMetaType::Int:
        property.write(&msg, reader.ReadInteger());
        break;
    case QMetaType::Bool:
        property.write(&msg, reader.ReadBoolean());
        break;
    default:
        // The value has to be passed over even though it is not used, or the next name would be
        // read from the middle of it.
        reader.SkipValue();
        break;
    }
}

QStringList readByteLines(TReader &reader)
{
    // The counterpart of writeByteLines: a binary value becomes one character per byte again,
    // anything else is read as a string.
    return splitLines(reader.NextValue() == vaBinary ? QString::fromLatin1(reader.ReadBinary()) : reader.ReadString());
}

// end: where the stored form ends.
TSakAttachments readAttachments(TReader &reader, qint64 end)
{
    TSakAttachments attachments;
    reader.CheckValue(vaCollection);
    // The stored form holds each attachment in about as many bytes as its record takes: room for
    // what is left of it spares the records' copies while they grow.
    attachments.reserve(qsizetype(std::max<qint64>(0, end - reader.Position())));
    while (!reader.EndOfList()) {
        TSakAttachment attachment;
        reader.ReadListBegin();
        while (!reader.EndOfList()) {
            const QString name = reader.ReadStr();
            if (name == QLatin1String("FileName")) {
                attachment.FileName = reader.ReadString();
            } else if (name == QLatin1String("UNCFileName")) {
                attachment.UNCFileName = reader.ReadString();
            } else if (name == QLatin1String("Base64EncodeCancel")) {
                attachment.Base64EncodeCancel = reader.ReadBoolean();
            } else if (name == QLatin1String("BodyBin")) {
                const qint64 at = reader.Position();
                const qint32 count = reader.ReadInteger();
                // A negative length can only come from damaged data and is refused before it
                // reaches readBytes.
                if (count < 0)
                    reader.raiseError(QStringLiteral("附件长度 %1 无效").arg(count), at);
                attachment.BodyBin = reader.readBytes(count);
            } else if (name == QLatin1String("BodyEncoded")) {
                attachment.BodyEncoded = reader.ReadString();
            } else {
                // A field name not known here is passed over with its value, and the rest of the
                // attachment is still read.
                reader.SkipValue();
            }
        }
        reader.ReadListEnd();
        attachments.append(attachment);
    }
    reader.ReadListEnd();
    attachments.squeeze();
    return attachments;
}

} // namespace

void WriteMailData(QIODevice &Stream, const TSakMsg &Msg)
{
    TWriter writer(&Stream);
    writer.WriteSignature();
    writer.WriteStr(QStringLiteral("TSakMsg"));
    writer.WriteStr(Msg.objectName());
    writeMessageProperties(writer, Msg);
    writer.WriteListEnd(); // the properties
    writer.WriteListEnd(); // the children: a message has none
    // The attachments go to the end of the stream, so it has to come in empty: older bytes
    // reaching past the properties would stand between the two parts.
    Stream.seek(Stream.size());
    writeAttachments(writer, Msg.Attachments);
    writeByteLines(writer, Msg.HeaderLines);
    writeByteLines(writer, Msg.RawLines);
    // Leaves the stream at its start, ready for a caller that reads it next.
    Stream.seek(0);
}

qint64 qiv::mail::mailDataSize(const TSakMsg &msg)
{
    // The count comes from the real writer, so it follows any change of the format, and no copy of
    // the message's stored form is held in memory.
    ByteCounter counter;
    WriteMailData(counter, msg);
    return counter.size();
}

void ReadMailData(QIODevice &Stream, TSakMsg *Msg)
{
    // With no message to fill or an empty stream nothing happens, and the message keeps its
    // content.
    if (!Msg || Stream.size() == 0)
        return;
    Stream.seek(0);
    TReader reader(&Stream);
    // Read into a copy, so that a damaged blob leaves the caller's message as it was.
    TSakMsg read;
    // Starting from the caller's message means that a property left out of the stream keeps the
    // value it had there. Attachments, header lines and raw lines are replaced in any case.
    read.assign(*Msg);
    reader.ReadSignature();
    int flags = 0;
    int childPos = 0;
    // The two values of the prefix are read to get past them and are not used further.
    reader.ReadPrefix(flags, childPos);
    const qint64 classAt = reader.Position();
    const QString className = reader.ReadStr();
    if (className != QLatin1String("TSakMsg"))
        reader.raiseError(QStringLiteral("邮件数据的类名 %1 不是 TSakMsg").arg(className), classAt);
    const QString name = reader.ReadStr();
    while (!reader.EndOfList())
        readMessageProperty(reader, read, reader.ReadStr());
    reader.ReadListEnd();
    while (!reader.EndOfList())
        reader.raiseError(QStringLiteral("邮件数据不应含有子组件"), reader.Position());
    reader.ReadListEnd();
    read.Attachments = readAttachments(reader, Stream.size());
    read.HeaderLines = readByteLines(reader);
    read.RawLines = readByteLines(reader);
    // The caller's object name is saved before the copy and put back when the stream holds an
    // empty one.
    const QString keptName = Msg->objectName();
    Msg->assign(read);
    Msg->setObjectName(name.isEmpty() ? keptName : name);
}

/*
 * Copies and compares messages by walking the properties Qt knows of the class, so a newly
 * declared Q_PROPERTY is covered without a change here. Attachments, HeaderLines and RawLines are
 * no properties and are handled by name; a further member of that kind must be added to both
 * assign and sameContent. clear is an assign from a newly built message, which keeps the defaults
 * in the header alone.
 */
#include "platform/mail/TSakMsg.h"

#include "platform/mail/EMailError.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMetaProperty>

namespace {

// Far beyond what mail servers take; a file chosen by mistake (a disk image) is refused before it
// fills the memory.
constexpr qint64 kMaxAttachmentSize = 100 * 1024 * 1024;

} // namespace

TSakMsg::TSakMsg(QObject *parent) : QObject(parent) {}

void TSakMsg::clear()
{
    const TSakMsg fresh;
    assign(fresh);
}

void TSakMsg::assign(const TSakMsg &other)
{
    // Starting at propertyOffset leaves out the inherited objectName.
    const QMetaObject *meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        property.write(this, property.read(&other));
    }
    Attachments = other.Attachments;
    HeaderLines = other.HeaderLines;
    RawLines = other.RawLines;
}

bool TSakMsg::sameContent(const TSakMsg &other) const
{
    const QMetaObject *meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.read(this) != property.read(&other))
            return false;
    }
    return Attachments == other.Attachments && HeaderLines == other.HeaderLines && RawLines == other.RawLines;
}

// The error is thrown before the list is touched, so a failed read leaves the message as it was.
// For "/tmp/a.pdf" the name is "a.pdf" and UNCFileName the whole path.
void TSakMsg::addAttachmentFile(const QString &path)
{
    QString reason;
    std::optional<QByteArray> bytes = qiv::text::readRegularFile(path, kMaxAttachmentSize, &reason);
    if (!bytes)
        throw EMailError(QStringLiteral("无法读取附件文件“%1”：%2").arg(path, reason));
    TSakAttachment attachment;
    attachment.FileName = QFileInfo(path).fileName();
    attachment.UNCFileName = path;
    attachment.BodyBin = std::move(*bytes);
    Attachments.append(attachment);
}

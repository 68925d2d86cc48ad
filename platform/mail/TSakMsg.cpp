#include "platform/mail/TSakMsg.h"

#include "platform/mail/EMailError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaProperty>

TSakMsg::TSakMsg(QObject *parent) : QObject(parent) {}

void TSakMsg::clear()
{
    const TSakMsg fresh;
    assign(fresh);
}

void TSakMsg::assign(const TSakMsg &other)
{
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

void TSakMsg::addAttachmentFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EMailError(QStringLiteral("无法读取附件文件“%1”：%2").arg(path, file.errorString()));
    TSakAttachment attachment;
    attachment.FileName = QFileInfo(path).fileName();
    attachment.UNCFileName = path;
    attachment.BodyBin = file.readAll();
    Attachments.append(attachment);
}

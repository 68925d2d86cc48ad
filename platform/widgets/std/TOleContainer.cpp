/*
 * Keeps an object as plain bytes in m_data, which loading replaces, saving writes out and painting
 * reports by size. Empty bytes mean that there is no object. Loading, saving and DestroyObject
 * clear m_modified, and only SetModified can set it.
 */
#include "platform/widgets/std/TOleContainer.h"

#include "platform/vcl/FileOpenErrors.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TStream.h"

#include <QtGui/QPainter>

TOleContainer::TOleContainer(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    resize(121, 121);
}

void TOleContainer::needsOle(const char *member)
{
    throw EInvalidOperation(QStringLiteral("本系统不支持 OLE，OLE 容器不能执行 %1").arg(QString::fromLatin1(member)));
}

void TOleContainer::LoadFromFile(const QString &FileName)
{
    // If the read raises, the assignment does not happen and the old object and its flag stay.
    m_data = qiv::vcl::readFileOrRaise(FileName);
    m_modified = false;
    update();
}

void TOleContainer::LoadFromStream(TStream *Stream)
{
    if (!Stream)
        throw EInvalidOperation(QStringLiteral("Stream is nil"));
    // Takes everything from the device's current position to its end, so data stored after the
    // object would become part of it.
    m_data = Stream->device()->readAll();
    m_modified = false;
    update();
}

void TOleContainer::SaveToFile(const QString &FileName)
{
    if (m_data.isEmpty())
        throw EInvalidOperation(QStringLiteral("OLE 容器中没有对象，不能保存"));
    qiv::vcl::saveFileOrRaise(FileName, m_data);
    // Reached only when the write did not raise, so a failed save leaves the flag as it was.
    m_modified = false;
}

void TOleContainer::SaveToStream(TStream *Stream)
{
    if (!Stream)
        throw EInvalidOperation(QStringLiteral("Stream is nil"));
    if (m_data.isEmpty())
        throw EInvalidOperation(QStringLiteral("OLE 容器中没有对象，不能保存"));
    Stream->WriteBuffer(m_data.constData(), m_data.size());
    m_modified = false;
}

void TOleContainer::DestroyObject()
{
    m_data.clear();
    m_modified = false;
    update();
}

void TOleContainer::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_data.isEmpty())
        return;
    // The object cannot be shown: the container says what it holds.
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("OLE 对象（%1 字节）").arg(m_data.size()));
}

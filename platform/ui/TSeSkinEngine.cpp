/*
 * Holds a skin file's bytes in a source object that the engine creates as its own child, so the
 * source ends with the engine. Setting a file name on the engine loads the source from that file,
 * and a hue set on the engine is passed on to it. The source reads and writes the bytes whole and
 * keeps weak references to its parts.
 */
#include "platform/ui/TSeSkinEngine.h"

#include "platform/text/Exception.h"
#include "platform/vcl/FileOpenErrors.h"

#include <QtCore/QFileInfo>

TSeSkinEngine::TSeSkinEngine(QObject *parent) : QObject(parent), m_source(new TSeSkinSource(this))
{
    m_source->setObjectName(QStringLiteral("SkinSource"));
}

void TSeSkinEngine::SetSkinFile(const QString &fileName)
{
    m_skinFile = fileName;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    try {
        m_source->LoadFromFile(fileName);
    } catch (const EFOpenError &) {
        // An unreadable skin keeps the one before: a form must still open without its skin.
    }
}

void TSeSkinEngine::SetDeltaHue(int value)
{
    m_deltaHue = value;
    m_source->SetDeltaHue(value);
}

void TSeSkinEngine::Update()
{
    if (OnBeforeChange)
        OnBeforeChange(this);
    if (OnAfterChange)
        OnAfterChange(this);
}

TSeSkinSource::TSeSkinSource(QObject *parent) : QObject(parent) {}

void TSeSkinSource::LoadFromFile(const QString &fileName)
{
    // Only a plain file: a skin file named in the settings may be anything by now.
    m_data = qiv::vcl::readFileOrRaise(fileName);
    // Reached only when the read did not raise, so bytes and name change together:
    // "dir/blue.v2.skn" gives "blue.v2".
    m_skinName = QFileInfo(fileName).completeBaseName();
}

void TSeSkinSource::SaveToFile(const QString &fileName) const
{
    qiv::vcl::saveFileOrRaise(fileName, m_data);
}

void TSeSkinSource::Clear()
{
    m_objects.clear();
    m_data.clear();
    m_skinName.clear();
    m_skinVersion.clear();
    m_author.clear();
    m_authorEMail.clear();
    m_authorUrl.clear();
}

QList<QObject *> TSeSkinSource::objects() const
{
    QList<QObject *> list;
    // A part destroyed elsewhere leaves a null pointer in the list, which is skipped here.
    for (const QPointer<QObject> &o : m_objects)
        if (o)
            list << o.data();
    return list;
}

void TSeSkinSource::addObject(QObject *object)
{
    if (object && !m_objects.contains(object))
        m_objects << object;
}

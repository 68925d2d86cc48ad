#pragma once

#include "platform/vcl/TDateTime.h"
#include "platform/vcl/TValueType.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class QIODevice;
class QObject;

namespace qiv::vcl {
class ClassRegistry;
}

// Writes filer values and "TPF0" component streams at the device's current position, straight
// through (no buffer of its own), little-endian. Every value but the raw ones (Write, WriteStr,
// WriteSignature) starts with its TValueType tag. A device that takes fewer bytes than given raises
// EWriteError. The device must stay open while the writer is used; the writer never owns it.
class TWriter
{
public:
    explicit TWriter(QIODevice *Stream);
    virtual ~TWriter();
    TWriter(const TWriter &) = delete;
    TWriter &operator=(const TWriter &) = delete;

    QIODevice *Stream() const { return m_stream; }
    qint64 Position() const;
    void Write(const void *Buf, qint64 Count);

    void WriteValue(TValueType Value);
    // The smallest of vaInt8, vaInt16, vaInt32 that holds the value; vaInt64 only beyond 32 bits.
    void WriteInteger(qint64 Value);
    void WriteBoolean(bool Value);
    // A one-byte string.
    void WriteChar(char Value);
    // GB18030 bytes: vaString with a 1-byte length up to 255 bytes, else vaLString.
    void WriteString(const QString &Value);
    void WriteWideString(const QString &Value);
    void WriteUTF8Str(const QString &Value);
    void WriteFloat(double Value); // vaExtended
    void WriteSingle(float Value);
    void WriteDouble(double Value);
    // The value in units of 1/10000, rounded to nearest (ties to even); beyond the 64-bit range
    // raises EWriteError rather than storing a wrapped amount.
    void WriteCurrency(double Value);
    void WriteDate(TDateTime Value);
    // "nil", "False", "True" and "Null" (any case) become their own tags, anything else vaIdent.
    void WriteIdent(const QString &Ident);
    // Raw short string, no tag: a length byte and at most 255 bytes, cut at a character boundary.
    void WriteStr(const QString &Value);
    void WriteListBegin();
    void WriteListEnd();
    void WriteSet(const QStringList &Elements);
    void WriteBinary(const QByteArray &Data);
    // Empty -> vaNil, nullptr -> vaNull, then by type; a type no filer value holds raises EWriteError.
    void WriteVariant(const QVariant &Value);
    void WriteSignature();

    // Component streams. References to other components are written by name when the component
    // is Root or one of its descendants; children are the named QObject children of a registered
    // class. WriteComponent writes one record without the signature; with no Root set, the
    // component stands as the root while it is written.
    QObject *Root() const { return m_root; }
    void SetRoot(QObject *Value) { m_root = Value; }
    void WriteComponent(QObject *Component);
    // Signature and the root's record, with Root set to it.
    void WriteRootComponent(QObject *ARoot);
    // vaCollection, then each item's stored properties between list markers, then the list end.
    void WriteCollection(const QList<QObject *> &Items);

    // The registry that names classes and gives their defaults; the process-wide one unless set.
    const qiv::vcl::ClassRegistry &registry() const;
    void setRegistry(const qiv::vcl::ClassRegistry *registry) { m_registry = registry; }

private:
    template <typename T>
    void writeLittleEndian(T value);

    QIODevice *m_stream = nullptr;
    QPointer<QObject> m_root;
    const qiv::vcl::ClassRegistry *m_registry = nullptr;
};

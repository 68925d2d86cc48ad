#pragma once

#include "platform/vcl/TDateTime.h"
#include "platform/vcl/TValueType.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaProperty>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <vector>

class QIODevice;
class QObject;
class TWriter;

namespace qiv::vcl {
class ClassRegistry;
class ComponentReader;
} // namespace qiv::vcl

// Reads filer values and "TPF0" component streams from the device's current position. It never
// reads past the end and never allocates a length read from the stream before checking it
// against the bytes left: a truncated stream, an unknown tag or a value of the wrong kind raise
// EReadError naming what was expected and the byte offset, and, while components are read, the
// path of the component and property ("fmMain.Panel1.Caption"). A failed read leaves Position
// inside the value; callers that go on (tolerant reads) remember Position first and set it back.
// The device is any open QBuffer or QFile; the reader never owns it.
class TReader
{
public:
    // Handled = true skips the property that failed and reading goes on.
    using TReaderError = std::function<void(TReader &Reader, const QString &Message, bool &Handled)>;
    // Called for each component read, after it is made and before its properties are read; may
    // change the name it gets.
    using TSetNameEvent = std::function<void(TReader &Reader, QObject *Component, QString &Name)>;
    // Called for each component reference before it is looked up; may change the name.
    using TReferenceNameEvent = std::function<void(TReader &Reader, QString &Name)>;

    explicit TReader(QIODevice *Stream);
    virtual ~TReader();
    TReader(const TReader &) = delete;
    TReader &operator=(const TReader &) = delete;

    QIODevice *Stream() const { return m_stream; }
    qint64 Position() const;
    // Raises EReadError for a position outside the stream.
    void SetPosition(qint64 Value);
    bool atEnd() const;
    void Read(void *Buf, qint64 Count);
    QByteArray readBytes(qint64 count);

    TValueType ReadValue();
    // The next tag without consuming it.
    TValueType NextValue();
    // Whether the next byte is the list end (0); it may also be a length, so it is not checked as a tag.
    bool EndOfList();
    void CheckValue(TValueType Value);
    // Skips one whole value, lists, sets, collections and binary blocks included.
    void SkipValue();
    // Copies one whole value, byte for byte.
    void CopyValue(TWriter &Writer);
    // Raises EReadError unless the next four bytes are "TPF0".
    void ReadSignature();
    // The optional 0xF0|flags byte in front of a component record (and the child position that
    // ffChildPos adds); Flags 0 when there is none.
    void ReadPrefix(int &Flags, int &AChildPos);

    QString ReadStr();
    qint32 ReadInteger();          // vaInt8, vaInt16, vaInt32
    qint64 ReadInt64();            // those and vaInt64
    bool ReadBoolean();
    char ReadChar();               // a one-byte vaString
    double ReadFloat();            // vaExtended, vaDouble, vaSingle and integers
    float ReadSingle();            // as ReadFloat
    double ReadDouble();           // as ReadFloat
    double ReadCurrency();         // vaCurrency and integers
    TDateTime ReadDate();          // vaDate and integers
    QString ReadString();          // vaString, vaLString, vaWString, vaUTF8String
    QString ReadWideString();      // as ReadString
    QString ReadIdent();           // vaIdent; vaNil, vaFalse, vaTrue, vaNull as "nil", "False", "True", "Null"
    void ReadListBegin();
    void ReadListEnd();
    QStringList ReadSet();
    QByteArray ReadBinary();
    // vaNil -> empty QVariant, vaNull -> nullptr, otherwise the value's own type.
    QVariant ReadVariant();

    // Component streams. Components are made through the registry, owned by Owner (they must be
    // Owner's descendants: a component read with no Parent gets Owner as its QObject parent) and
    // placed in Parent. References are resolved by name among Root and its descendants when
    // FixupReferences runs (ReadRootComponent and ReadComponents do it at their end); a name
    // that matches none leaves the reference empty.
    QObject *Owner() const { return m_owner; }
    void SetOwner(QObject *Value) { m_owner = Value; }
    QObject *Parent() const { return m_parent; }
    void SetParent(QObject *Value) { m_parent = Value; }
    QObject *Root() const { return m_root; }
    void SetRoot(QObject *Value) { m_root = Value; }

    // Reads one record (no signature) into Component, or into a new component when nullptr.
    // A class that is not registered raises EClassNotFound; a name the owner already uses raises
    // EComponentError. A component made here is freed again when reading it fails.
    QObject *ReadComponent(QObject *Component);
    // Signature and one record into ARoot (made from the stream when nullptr, then the caller
    // owns it), which becomes Root and Owner; references are resolved at the end.
    QObject *ReadRootComponent(QObject *ARoot);
    // Records, each with its own signature, until the list end; AOwner is Root and Owner. Proc
    // is told of each component read. References are resolved after the last record.
    void ReadComponents(QObject *AOwner, QObject *AParent, const std::function<void(QObject *)> &Proc = {});
    // Walks what ReadComponents would read, making nothing: raises the same error for a class that
    // is not registered, a record that is damaged or a stream that ends early. Property values are
    // skipped unread, so a value a control would refuse is not found here.
    void CheckComponents();
    // vaCollection; each item's properties go into the object AddItem returns.
    void ReadCollection(const std::function<QObject *()> &AddItem);
    void BeginReferences();
    void FixupReferences();
    void EndReferences();

    TReaderError OnError;
    TSetNameEvent OnSetName;
    TReferenceNameEvent OnReferenceName;

    const qiv::vcl::ClassRegistry &registry() const;
    void setRegistry(const qiv::vcl::ClassRegistry *registry) { m_registry = registry; }

    // Raises EReadError with the current component path in front of detail and the offset after it.
    [[noreturn]] void raiseError(const QString &detail, qint64 offset) const;
    QString errorMessage(const QString &detail, qint64 offset) const;

private:
    friend class qiv::vcl::ComponentReader;

    struct Fixup
    {
        QPointer<QObject> instance;
        QMetaProperty property;
        QString name;
    };

    template <typename T>
    T readLittleEndian();
    // A value of the tag `own` stored as a T, or any integer.
    template <typename T>
    double readTaggedOrInteger(TValueType own, const char *expected);
    qint64 remaining() const;
    quint8 readByte();
    quint8 peekByte();
    // A 4-byte length that must not be negative nor exceed what is left (times unitSize).
    qint64 readLength(int unitSize);
    void skip(qint64 count);
    void skipValue(int depth);
    [[noreturn]] void wrongValue(const char *expected, TValueType found, qint64 offset) const;

    QIODevice *m_stream = nullptr;
    QPointer<QObject> m_owner;
    QPointer<QObject> m_parent;
    QPointer<QObject> m_root;
    const qiv::vcl::ClassRegistry *m_registry = nullptr;
    QStringList m_path;
    std::vector<Fixup> m_fixups;
    struct TabPlace
    {
        QPointer<QObject> control;
        int place = 0;
    };
    std::vector<TabPlace> m_tabOrders;
    int m_componentDepth = 0;
};

/*
 * Gives Pascal scripts the VCL's streams, string lists, bit sets, text parser, components, and the
 * reader and writer of component streams. CompImportClasses passes the procedure types and class
 * declarations to the compile side; ExecImportClasses passes the native functions to the run side.
 * A native function finds its object with self, takes the script's arguments from slot 1 upwards
 * and leaves its answer in the result slot or in the script's var parameters. Scripts hold readers
 * and writers as ReaderObject and WriterObject, and the functions here unwrap the TReader or
 * TWriter inside.
 */
#include "scripting/bindings/ImportClasses.h"

#include "scripting/bindings/CollectionAdapter.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/std/TRichEdit.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/Types.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/ComponentReader.h"
#include "platform/vcl/EFilerError.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/FilerObjects.h"
#include "platform/vcl/TBits.h"
#include "platform/vcl/TParser.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;
using vcl::ReaderObject;
using vcl::WriterObject;

QByteArray bytesOf(const pascal::Slot &s) { return pascal::toBytes(s); }
// Replaces the string a script's slot holds. The old reference is released first, because the
// assignment overwrites the slot's pointer to it and nothing could release it afterwards.
void putBytes(pascal::Slot &dst, const QByteArray &bytes)
{
    pascal::release(dst.r);
    dst.r = pascal::newStr(bytes);
}

// TStream. The STRING buffer of READ and READBUFFER is a value parameter: what is read goes
// nowhere the script can see, but the position moves and the count is the bytes read.
void streamRead(NativeCall &c)
{
    QIODevice *device = self<TStream>(c)->device();
    // The count is clamped to what is available: with 3 bytes left, a count of 10 reads 3 and
    // returns 3, and a negative count reads nothing. Running short raises no error here, so a
    // script has to compare the result with what it asked for.
    c.result().i = device->read(std::clamp<qint64>(c.arg(2).i, 0, device->bytesAvailable())).size();
}
// Writes no more than the string holds: 'abc' with a count of 10 writes 3 bytes, and a negative
// count writes none. The result is the number Write reports, which need not be the count the
// script gave. The descendants' WRITE rows use this function too.
void streamWrite(NativeCall &c)
{
    const QByteArray bytes = bytesOf(c.arg(1));
    const qint64 count = std::clamp<qint64>(c.arg(2).i, 0, bytes.size());
    c.result().i = self<TStream>(c)->Write(bytes.constData(), count);
}
void streamSeek(NativeCall &c) { c.result().i = self<TStream>(c)->Seek(c.arg(1).i, int(c.arg(2).i)); }
// Reads exactly the count or raises EReadError. With 3 bytes left and a count of 5 it reads the 3,
// finds that 3 is not 5 and throws, so the position has already moved when the script sees the
// error. A negative count is treated as 0 and succeeds.
void streamReadBuffer(NativeCall &c)
{
    const qint64 count = std::max<qint64>(0, c.arg(2).i);
    QIODevice *device = self<TStream>(c)->device();
    // Never more than there is: a count a script got wrong would take its size in memory first.
    if (device->read(std::min(count, device->bytesAvailable())).size() != count)
        throw EReadError(QStringLiteral("Stream read error"));
}
// Stricter than streamWrite: a count below zero or beyond the string's length raises EWriteError
// before a byte is written. 'abc' with a count of 5 fails here, where WRITE would store the 3
// bytes.
void streamWriteBuffer(NativeCall &c)
{
    const QByteArray bytes = bytesOf(c.arg(1));
    const qint64 count = c.arg(2).i;
    if (count < 0 || count > bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
    self<TStream>(c)->WriteBuffer(bytes.constData(), count);
}
void streamCopyFrom(NativeCall &c) { c.result().i = self<TStream>(c)->CopyFrom(take<TStream *>(c, c.arg(1)), c.arg(2).i); }
// Makes a reader over the stream's device for this one call and reads a root component into the
// instance in slot 1. streamReadComponentRes calls it too, which works because both declarations
// have the instance in the same slot.
void streamReadComponent(NativeCall &c)
{
    TReader reader(self<TStream>(c)->device());
    putObject(c.result(), reader.ReadRootComponent(toQObject(c.arg(1))));
}
void streamWriteComponent(NativeCall &c)
{
    TWriter writer(self<TStream>(c)->device());
    writer.WriteRootComponent(toQObject(c.arg(1)));
}
void streamWriteDescendent(NativeCall &c)
{
    // A descendant is written whole: what it shares with its ancestor reads back the same.
    TWriter writer(self<TStream>(c)->device());
    // Only the instance in slot 1 is used; the ancestor in slot 2 has no effect on what is
    // written.
    writer.WriteRootComponent(toQObject(c.arg(1)));
}

// The resource header of a component resource: $FF, type 10 (RCDATA), the name in upper case and
// a zero, the flags $1030, then the size of the data, which FixupResourceHeader fills in.
constexpr quint16 kResourceFlags = 0x1030;
// Writes the header with a size of zero and returns the position right after it, which
// fixupResourceHeader needs later. For the name 'abc' at the start of a stream, 3 bytes of mark
// and type, 'ABC' with its zero (4), the flags (2) and the size (4) make 13, so 13 is returned.
qint64 writeResourceHeader(TStream *stream, const QString &name)
{
    // The length is given explicitly because the literal holds a zero byte, where a plain C string
    // would end.
    QByteArray header("\xFF\x0A\x00", 3);
    header += text::toAnsi(name.toUpper());
    header += '\0';
    // The flags go out low byte first: 0x30, then 0x10.
    header += char(kResourceFlags & 0xFF);
    header += char(kResourceFlags >> 8);
    header += QByteArray(4, '\0');
    stream->WriteBuffer(header.constData(), header.size());
    return stream->Position();
}
// Measures the data written since the header and puts its size into the four bytes just before
// fixupInfo. With fixupInfo 13 and the stream now at 113, the size is 100 and lands in bytes 9 to
// 12. It has to run while the stream still stands at the end of the data, since the current
// position is taken as that end.
void fixupResourceHeader(TStream *stream, qint64 fixupInfo)
{
    const qint64 end = stream->Position();
    const quint32 size = quint32(end - fixupInfo);
    // The bytes are split off by hand, lowest first, so the stored order does not depend on the
    // machine. A size of 300 becomes 44, 1, 0, 0.
    const char bytes[4] = {char(size & 0xFF), char((size >> 8) & 0xFF), char((size >> 16) & 0xFF), char(size >> 24)};
    stream->SetPosition(fixupInfo - 4);
    stream->WriteBuffer(bytes, 4);
    // Returns to the end, so that whatever the script writes next follows the data instead of
    // overwriting it.
    stream->SetPosition(end);
}
// Leaves the stream at the first byte of the component: it checks the three leading bytes, skips
// the name with its zero and then passes over the two flag bytes and the four size bytes. The
// stored name and size are not handed on to the caller.
void readResourceHeader(TStream *stream)
{
    QIODevice *d = stream->device();
    const QByteArray head = d->read(3);
    if (head != QByteArray("\xFF\x0A\x00", 3))
        throw EReadError(QStringLiteral("Invalid stream format"));
    // The loop also stops when the device has no more bytes. The read of six bytes below then
    // comes up short and raises the error, so a name without its closing zero is reported as a bad
    // format.
    char ch = 0;
    while (d->getChar(&ch) && ch != 0) {
    }
    if (d->read(6).size() != 6)
        throw EReadError(QStringLiteral("Invalid stream format"));
}
void streamReadResHeader(NativeCall &c) { readResourceHeader(self<TStream>(c)); }
// The header has to be consumed first: the component reader expects to start at the component's
// own data. A wrong header raises EReadError before a component is touched.
void streamReadComponentRes(NativeCall &c)
{
    readResourceHeader(self<TStream>(c));
    streamReadComponent(c);
}
// Serves WRITEDESCENDENTRES as well, whose first two arguments are the same name and instance; the
// ancestor in slot 3 is not read. The order of header, component and fix-up matters, because the
// size is the distance from the position the header returned to the end of the component.
void streamWriteComponentRes(NativeCall &c)
{
    TStream *stream = self<TStream>(c);
    const qint64 fixup = writeResourceHeader(stream, toQString(c.arg(1)));
    TWriter writer(stream->device());
    writer.WriteRootComponent(toQObject(c.arg(2)));
    fixupResourceHeader(stream, fixup);
}
// The script's number must be the position just after a header's size field, because the four
// bytes before it are overwritten. A number taken at the start of the header would damage whatever
// lies in front of it.
void streamFixupResourceHeader(NativeCall &c) { fixupResourceHeader(self<TStream>(c), c.arg(1).i); }
void streamPosition(NativeCall &c) { c.result().i = self<TStream>(c)->Position(); }
void streamSetPosition(NativeCall &c) { self<TStream>(c)->SetPosition(c.arg(1).i); }
void streamSize(NativeCall &c) { c.result().i = self<TStream>(c)->Size(); }

// The PChar forms of the stream classes: READ fills the script's variable with what it read.
void streamReadInto(NativeCall &c)
{
    const qint64 count = std::max<qint64>(0, c.arg(2).i);
    const QByteArray bytes = self<TStream>(c)->device()->read(count);
    // These READ declarations have BUFFER as a var parameter, so varArg reaches the script's own
    // variable. Its earlier string is replaced even when nothing could be read, which leaves it
    // empty and the result 0.
    putBytes(c.varArg(1), bytes);
    c.result().i = bytes.size();
}

// THandleStream, TFileStream, TMemoryStream, TCustomMemoryStream, TResourceStream
void handleStreamCreate(NativeCall &c) { putObject(c.result(), new THandleStream(int(c.arg(1).i)), true); }
void handleRead(NativeCall &c) { c.result().i = self<THandleStream>(c)->Handle(); }
// Opens the named file in the script's mode. The true given to putObject goes with the objects
// that this area's constructors make; getters for existing objects, such as filerRoot, leave it
// out.
void fileStreamCreate(NativeCall &c)
{
    putObject(c.result(), new TFileStream(toQString(c.arg(1)), int(c.arg(2).i)), true);
}
void memoryLoadFromStream(NativeCall &c) { self<TMemoryStream>(c)->LoadFromStream(take<TStream *>(c, c.arg(1))); }
void memorySaveToStream(NativeCall &c) { self<TCustomMemoryStream>(c)->SaveToStream(take<TStream *>(c, c.arg(1))); }
// The bytes' address, as a number: scripts can compare it, not follow it.
// The buffer's address as a number: scripts compare it, nothing reads through it.
void memoryRead(NativeCall &c)
{
    c.result().r = pascal::newAddress(qint64(quintptr(self<TCustomMemoryStream>(c)->data().constData())));
}
// There are no linked-in resources to read a stream from.
void resourceCreate(NativeCall &c)
{
    // The argument count is checked before slot 2, the resource's name, is read, so a call with
    // fewer arguments still raises this error, only with an empty name in it.
    throw EReadError(QStringLiteral("Resource %1 not found").arg(c.count >= 2 ? toQString(c.arg(2)) : QString()));
}
void resourceCreateFromId(NativeCall &c) { throw EReadError(QStringLiteral("Resource %1 not found").arg(c.arg(2).i)); }
void resourceWrite(NativeCall &) { throw EStreamError(QStringLiteral("Can't write to a read-only resource stream")); }

// TStrings
void stringsAdd(NativeCall &c) { c.result().i = self<TStrings>(c)->Add(toQString(c.arg(1))); }
void stringsInsert(NativeCall &c) { self<TStrings>(c)->Insert(int(c.arg(1).i), toQString(c.arg(2))); }
// A rich edit's lines go through its converter.
TRichEdit *richEditOf(TStrings *lines)
{
    // Two casts have to succeed: the lines must be a TStringsProxy, and the proxy's parent must be
    // a rich edit. An ordinary string list fails the first and the lines of another control fail
    // the second; both give null, which sends the callers down the plain TStrings path.
    return qobject_cast<TStringsProxy *>(lines) ? qobject_cast<TRichEdit *>(lines->parent()) : nullptr;
}
// Replaces the whole text; a nil stream leaves it as it was. The plain path reads from the
// stream's current position to its end, so a script that has just filled a stream has to set its
// position back to 0 before loading, or it gets an empty text.
void stringsLoadFromStream(NativeCall &c)
{
    TStream *stream = take<TStream *>(c, c.arg(1));
    if (!stream)
        return;
    if (TRichEdit *edit = richEditOf(self<TStrings>(c)))
        edit->LoadFromStream(*stream);
    else
        self<TStrings>(c)->SetText(text::fromAnsi(stream->device()->readAll()));
}
// The counterpart of stringsLoadFromStream, with the same choice between rich edit and plain
// lines, and a nil stream writes nothing. Plain text goes out as ANSI bytes at the current
// position, with no length in front, so loading it again takes in whatever else follows in the
// stream.
void stringsSaveToStream(NativeCall &c)
{
    TStream *stream = take<TStream *>(c, c.arg(1));
    if (!stream)
        return;
    if (TRichEdit *edit = richEditOf(self<TStrings>(c)))
        return edit->SaveToStream(*stream);
    const QByteArray bytes = text::toAnsi(self<TStrings>(c)->Text());
    stream->WriteBuffer(bytes.constData(), bytes.size());
}
// Plain lines use TStrings' own file loading. For a rich edit the file is opened as a stream and
// goes through the edit's converter, so a file and a stream with the same content load alike. The
// file stream is a local object and is destroyed on leaving, also when loading throws.
void stringsLoadFromFile(NativeCall &c)
{
    TRichEdit *edit = richEditOf(self<TStrings>(c));
    if (!edit)
        return self<TStrings>(c)->LoadFromFile(toQString(c.arg(1)));
    TFileStream file(toQString(c.arg(1)), 0); // fmOpenRead
    edit->LoadFromStream(file);
}
void stringsSaveToFile(NativeCall &c)
{
    TRichEdit *edit = richEditOf(self<TStrings>(c));
    if (!edit)
        return self<TStrings>(c)->SaveToFile(toQString(c.arg(1)));
    // fmCreate starts the file anew, so text shorter than the old content leaves no remains of it
    // behind.
    TFileStream file(toQString(c.arg(1)), TFileStream::fmCreate);
    edit->SaveToStream(file);
}
void stringsGetText(NativeCall &c) { putString(c.result(), self<TStrings>(c)->Text()); }
void stringsSetText(NativeCall &c) { self<TStrings>(c)->SetText(toQString(c.arg(1))); }
void stringsAddObject(NativeCall &c) { c.result().i = self<TStrings>(c)->AddObject(toQString(c.arg(1)), toQObject(c.arg(2))); }
void stringsInsertObject(NativeCall &c)
{
    self<TStrings>(c)->InsertObject(int(c.arg(1).i), toQString(c.arg(2)), toQObject(c.arg(3)));
}
void stringsIndexOfObject(NativeCall &c) { c.result().i = self<TStrings>(c)->IndexOfObject(toQObject(c.arg(1))); }
void stringsObjects(NativeCall &c) { putObject(c.result(), self<TStrings>(c)->Objects(int(c.arg(1).i))); }
// Writing an indexed property puts the value in slot 1 and the index in slot 2, the reverse of a
// method such as INSERT, whose index comes first. Objects[2] := Item arrives as Item, 2 and has to
// become SetObjects(2, Item). The setters for STRINGS, VALUES and BITS turn their slots round for
// the same reason.
void stringsSetObjects(NativeCall &c) { self<TStrings>(c)->SetObjects(int(c.arg(2).i), toQObject(c.arg(1))); }
void stringsSetStrings(NativeCall &c) { self<TStrings>(c)->SetStrings(int(c.arg(2).i), toQString(c.arg(1))); }
// The index is a name here: Values['a'] := 'b' arrives with 'b' in slot 1 and 'a' in slot 2 and
// calls SetValues('a', 'b').
void stringsSetValues(NativeCall &c) { self<TStrings>(c)->SetValues(toQString(c.arg(2)), toQString(c.arg(1))); }
// The source is passed as a plain object, not as TStrings, because the declaration accepts any
// TPersistent; which sources work is up to Assign.
void stringsAssign(NativeCall &c) { self<TStrings>(c)->Assign(toQObject(c.arg(1))); }

// TStringList
void listFind(NativeCall &c)
{
    int index = 0;
    c.result().i = self<TStringList>(c)->Find(toQString(c.arg(1)), index);
    // The index goes back through the script's var parameter whether or not the string was found,
    // so a script must check the Boolean result before using it as the place of a match.
    c.varArg(2).i = index;
}

// TBits
void bitsSetBits(NativeCall &c) { self<TBits>(c)->SetBits(int(c.arg(2).i), c.arg(1).i != 0); }

// TFiler: a reader or a writer over a stream of the script's, by the class the script named.
void filerCreate(NativeCall &c)
{
    // Slot 0 of the constructor call carries the class the script named, as a pointer stored in an
    // integer. One constructor row on TFiler thus serves TReader and TWriter, and the class's
    // upper-case key decides which wrapper is made. A missing class or any other key raises the
    // error before an object exists.
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    auto *stream = take<TStream *>(c, c.arg(1));
    QObject *made = nullptr;
    if (cls && cls->key == "TREADER")
        made = new ReaderObject(stream);
    else if (cls && cls->key == "TWRITER")
        made = new WriterObject(stream);
    else
        throw EConvertError(QStringLiteral("Cannot create an object of the abstract class TFiler"));
    putObject(c.result(), made, true);
}
// The TReader and TWriter rows use filerDefine and filerFlush as well, so both wrapper classes
// have to remain descendants of FilerObject for the lookup to work.
vcl::FilerObject *filerOf(NativeCall &c) { return self<vcl::FilerObject>(c); }
void filerRoot(NativeCall &c) { putObject(c.result(), filerOf(c)->Root()); }
void filerSetRoot(NativeCall &c) { filerOf(c)->SetRoot(toQObject(c.arg(1))); }
void filerAncestor(NativeCall &c) { putObject(c.result(), filerOf(c)->Ancestor()); }
void filerSetAncestor(NativeCall &c) { filerOf(c)->SetAncestor(toQObject(c.arg(1))); }
void filerIgnoreChildren(NativeCall &c) { c.result().i = filerOf(c)->IgnoreChildren(); }
// A script's Boolean arrives as a number; anything other than 0 counts as True.
void filerSetIgnoreChildren(NativeCall &c) { filerOf(c)->SetIgnoreChildren(c.arg(1).i != 0); }
void filerLookupRoot(NativeCall &c) { putObject(c.result(), filerOf(c)->LookupRoot()); }
void filerFlush(NativeCall &c) { filerOf(c)->FlushBuffer(); }
// Outside a component's streaming no property is being read or written, so a definition has
// nothing to read or write, as in the VCL when the name is not the current property's.
void filerDefine(NativeCall &c) { filerOf(c)->stream(); }

// The collections a script can stream: their items and the making of a new one.
struct CollectionAccess {
    // The items as they were when the access was made. Calling add or clear changes the collection
    // itself, not this list.
    QList<QObject *> items;
    std::function<QObject *()> add;
    std::function<void()> clear;
};
// Turns a script's object into something the reader and writer can stream. A nil object or one
// that CollectionRef does not recognise raises EFilerError, so callers never have to test the
// result. Writing uses only the items; reading uses only add and clear.
CollectionAccess collectionOf(const pascal::Slot &s)
{
    QObject *o = toQObject(s);
    if (!o)
        throw EFilerError(QStringLiteral("集合为空，无法读写"));
    if (!binding::CollectionRef::isCollection(o))
        throw EFilerError(QStringLiteral("%1 不是可以读写的集合").arg(QString::fromLatin1(o->metaObject()->className())));
    const binding::CollectionRef collection = binding::CollectionRef::of(o);
    CollectionAccess a;
    for (int i = 0; i < collection.count(); ++i)
        a.items << collection.item(i);
    // Both lambdas capture the CollectionRef by value, because they run after this function has
    // returned and its local is gone.
    a.add = [collection] { return collection.add(); };
    a.clear = [collection] { collection.clear(); };
    return a;
}

// TReader
TReader &readerOf(NativeCall &c) { return self<ReaderObject>(c)->reader(); }
// The stored items replace the collection's (a stored empty collection leaves it as it is).
void readerReadCollection(NativeCall &c)
{
    TReader &reader = readerOf(c);
    // The collection is resolved before the stream is looked at, so a nil or unsuitable argument
    // raises its error without moving the reader.
    CollectionAccess collection = collectionOf(c.arg(1));
    // Clearing waits for the first stored item: std::exchange returns false once and true from
    // then on. With 3 items in the collection and 2 in the stream, the first call clears and adds,
    // the second only adds, and 2 remain. With none stored the lambda never runs and the 3 stay.
    // An error after the first item finds the old items already gone.
    bool cleared = false;
    // A script reads the vaCollection marker with ReadValue first, as the VCL expects; one that
    // did not is served as well.
    const bool marked = reader.NextValue() == vaCollection;
    // NextValue looks ahead without consuming, so a marker that is still there remains in the
    // stream; marked tells readCollection whether it has to deal with one.
    vcl::ComponentReader(reader).readCollection(
        [&] {
            if (!std::exchange(cleared, true))
                collection.clear();
            return collection.add();
        },
        marked);
}
// Binds a TReader member that takes no arguments. Fn is fixed at compile time, so each
// instantiation is a plain function that fits the binding table, and the member's return type
// selects how put stores the result. Members whose result needs special treatment, such as
// ReadChar, have functions of their own below.
template <auto Fn>
void readValue(NativeCall &c)
{
    put(c, c.result(), (readerOf(c).*Fn)());
}
// The form for members that give the script no result, such as the list and reference marks.
// Nothing here checks their order: a script has to pair ReadListBegin with ReadListEnd and
// BeginReferences with EndReferences itself.
template <auto Fn>
void readNothing(NativeCall &c)
{
    (readerOf(c).*Fn)();
}
void readerCheckValue(NativeCall &c) { readerOf(c).CheckValue(TValueType(c.arg(1).i)); }
void readerNextValue(NativeCall &c) { c.result().i = int(readerOf(c).NextValue()); }
void readerReadValue(NativeCall &c) { c.result().i = int(readerOf(c).ReadValue()); }
// The cast to uchar comes before the widening to an integer. Where char is signed, character 233
// would otherwise reach the script as -23 and match no Char value.
void readerReadChar(NativeCall &c) { c.result().i = uchar(readerOf(c).ReadChar()); }
// A date is a floating-point number of days, so it goes into the slot's d field and not into the
// integer field.
void readerReadDate(NativeCall &c) { c.result().d = readerOf(c).ReadDate(); }
void readerReadComponent(NativeCall &c) { putObject(c.result(), readerOf(c).ReadComponent(toQObject(c.arg(1)))); }
void readerReadRoot(NativeCall &c) { putObject(c.result(), readerOf(c).ReadRootComponent(toQObject(c.arg(1)))); }
// ReadPrefix answers through two var parameters: the flags return as the bits of a Pascal set, the
// child position as a number. Both locals start at 0, so a prefix without flags or position
// overwrites what the script's variables held before.
void readerReadPrefix(NativeCall &c)
{
    int flags = 0;
    int childPos = 0;
    readerOf(c).ReadPrefix(flags, childPos);
    putSetBits(c.varArg(1), std::uint32_t(flags));
    c.varArg(2).i = childPos;
}
// Copies one value from this reader to a writer. The script's argument is a WriterObject, so the
// TWriter inside it is passed on. A nil writer raises EWriteError before the reader is used, which
// leaves the value unread.
void readerCopyValue(NativeCall &c)
{
    auto *writer = take<WriterObject *>(c, c.arg(1));
    if (!writer)
        throw EWriteError(QStringLiteral("Writer is nil"));
    readerOf(c).CopyValue(writer->writer());
}
void readerOwner(NativeCall &c) { putObject(c.result(), readerOf(c).Owner()); }
void readerSetOwner(NativeCall &c) { readerOf(c).SetOwner(toQObject(c.arg(1))); }
void readerParent(NativeCall &c) { putObject(c.result(), readerOf(c).Parent()); }
void readerSetParent(NativeCall &c) { readerOf(c).SetParent(toQObject(c.arg(1))); }

// The reader's events hand the script the reader object and take back what it changed.
struct ReaderErrorHandler {
    ScriptHandler handler;
    // A QPointer turns null when the object is destroyed, so the handler can never give a script
    // the address of a reader that is gone.
    QPointer<QObject> reader;
    void operator()(TReader &, const QString &Message, bool &Handled) const
    {
        // The TReader passed by the event is ignored, because scripts know the reader only as its
        // wrapper object. The order of the values has to follow the parameters of TReaderError.
        QVariantList values{QVariant::fromValue<QObject *>(reader.data()), Message, Handled};
        handler.run(values);
        // Index 2 is the place of Handled in the list above. If the entry is missing, value()
        // gives an invalid QVariant, which reads as False.
        Handled = values.value(2).toBool();
    }
};
// Lets a script choose the name a component gets while it is read. Of the three values only the
// name is taken back; putting another component in the list has no effect. The result replaces
// Name even when the script sets it to an empty string.
struct SetNameHandler {
    ScriptHandler handler;
    QPointer<QObject> reader;
    void operator()(TReader &, QObject *Component, QString &Name) const
    {
        QVariantList values{QVariant::fromValue<QObject *>(reader.data()), QVariant::fromValue(Component), Name};
        handler.run(values);
        Name = values.value(2).toString();
    }
};
// Works like SetNameHandler but without a component, so the name is the second value and comes
// back from index 1.
struct ReferenceNameHandler {
    ScriptHandler handler;
    QPointer<QObject> reader;
    void operator()(TReader &, QString &Name) const
    {
        QVariantList values{QVariant::fromValue<QObject *>(reader.data()), Name};
        handler.run(values);
        Name = values.value(1).toString();
    }
};
// Finds the script method behind an event. target returns null when the function is empty or holds
// something other than Handler, for example a handler set from C++, and the script then reads the
// event as unassigned.
template <class Handler, class Function>
void readReaderEvent(NativeCall &c, const Function &f)
{
    pascal::ScriptMethod m;
    if (const auto *h = f.template target<Handler>())
        m = h->handler.method;
    c.setMethodResult(m);
}
// Stores a script's method in the reader's event, or empties the event when the script assigns
// nil. The wrapper is given twice: to the ScriptHandler that runs the method, and to the weak
// pointer that supplies the Reader argument. The handler type has to be the one the event's getter
// asks for, otherwise the event would read back as unassigned.
template <class Handler, class Function>
void writeReaderEvent(NativeCall &c, Function &f)
{
    const pascal::ScriptMethod m = c.methodArg(1);
    if (m.isAssigned())
        f = Handler{ScriptHandler{m, selfOf(c)}, selfOf(c)};
    else
        f = nullptr;
}
void readerOnError(NativeCall &c) { readReaderEvent<ReaderErrorHandler>(c, readerOf(c).OnError); }
void readerSetOnError(NativeCall &c) { writeReaderEvent<ReaderErrorHandler>(c, readerOf(c).OnError); }
void readerOnSetName(NativeCall &c) { readReaderEvent<SetNameHandler>(c, readerOf(c).OnSetName); }
void readerSetOnSetName(NativeCall &c) { writeReaderEvent<SetNameHandler>(c, readerOf(c).OnSetName); }
void readerOnReferenceName(NativeCall &c) { readReaderEvent<ReferenceNameHandler>(c, readerOf(c).OnReferenceName); }
void readerSetOnReferenceName(NativeCall &c) { writeReaderEvent<ReferenceNameHandler>(c, readerOf(c).OnReferenceName); }

// TWriter
TWriter &writerOf(NativeCall &c) { return self<WriterObject>(c)->writer(); }
// Converts the script's argument to T and passes it to a TWriter member. T is spelled out because
// the member's parameter type is not deduced here. In the bindings each instantiation stands in
// parentheses: the comma between its template arguments would otherwise split the macro's argument
// in two.
template <auto Fn, class T>
void writeValue(NativeCall &c)
{
    (writerOf(c).*Fn)(take<T>(c, c.arg(1)));
}
template <auto Fn>
void writeNothing(NativeCall &c)
{
    (writerOf(c).*Fn)();
}
// Writes the items the collection holds at the moment of the call. A nil or unsuitable collection
// raises its error in collectionOf, before the writer has put anything out.
void writerWriteCollection(NativeCall &c) { writerOf(c).WriteCollection(collectionOf(c.arg(1)).items); }
void writerWriteChar(NativeCall &c) { writerOf(c).WriteChar(char(c.arg(1).i)); }
void writerWriteDate(NativeCall &c) { writerOf(c).WriteDate(TDateTime(c.arg(1).d)); }
void writerWriteComponent(NativeCall &c) { writerOf(c).WriteComponent(toQObject(c.arg(1))); }
void writerWriteRoot(NativeCall &c) { writerOf(c).WriteRootComponent(toQObject(c.arg(1))); }
void writerWriteDescendent(NativeCall &c)
{
    // Written whole, as TStream.WriteDescendent does.
    writerOf(c).WriteRootComponent(toQObject(c.arg(1)));
}
void writerPosition(NativeCall &c) { c.result().i = writerOf(c).Position(); }
// Reading the position asks the writer, while setting it moves the stream underneath, which the
// wrapper gives access to.
void writerSetPosition(NativeCall &c) { self<WriterObject>(c)->stream()->SetPosition(c.arg(1).i); }
void writerRootAncestor(NativeCall &c) { putObject(c.result(), self<WriterObject>(c)->RootAncestor()); }
void writerSetRootAncestor(NativeCall &c) { self<WriterObject>(c)->SetRootAncestor(toQObject(c.arg(1))); }

// TParser: tokens are characters (toSymbol = #1, toString = #2, ...).
void parserCreate(NativeCall &c)
{
    auto *stream = take<TStream *>(c, c.arg(1));
    putObject(c.result(), new TParser(stream), true);
}
// As with ReadChar, uchar keeps the token between 0 and 255, so that a script can compare it with
// a Char.
void parserNextToken(NativeCall &c) { c.result().i = uchar(self<TParser>(c)->NextToken()); }
void parserToken(NativeCall &c) { c.result().i = uchar(self<TParser>(c)->Token()); }
void parserFloatType(NativeCall &c) { c.result().i = uchar(self<TParser>(c)->FloatType()); }
void parserCheckToken(NativeCall &c) { self<TParser>(c)->CheckToken(char(c.arg(1).i)); }
// The result has to be a wide string and not a byte string, so it is built with newWStr. What the
// result slot held is released first, as in putBytes.
void parserTokenWideString(NativeCall &c)
{
    pascal::release(c.result().r);
    c.result().r = pascal::newWStr(self<TParser>(c)->TokenWideString());
}

// The procedure types that members of TFiler, TReader and TWriter refer to below, as event
// properties or as parameters of the DefineProperty methods. A new event with its own signature
// needs an entry here before a declaration can name it. The parameter order has to match the list
// of values the native handler builds.
const AreaTypeDecl kTypes[] = {
    {"TReaderProc", "procedure(Reader: TReader) of object"},
    {"TWriterProc", "procedure(Writer: TWriter) of object"},
    {"TStreamProc", "procedure(Stream: TStream) of object"},
    {"TReaderError", "procedure(Reader: TReader; const Message: string; var Handled: Boolean) of object"},
    {"TSetNameEvent", "procedure(Reader: TReader; Component: TComponent;var Name: string)"},
    {"TReferenceNameEvent", "procedure(Reader: TReader; var Name: string) of object"},
    {"TFindAncestorEvent",
     "procedure (Writer: TWriter; Component: TComponent;const Name: string; var Ancestor, RootAncestor: TComponent) of object"},
};

// Each entry gives a class, its properties and its methods. A property's type may be followed by
// its index type, so VALUES is "String String": a string found by a string. A trailing 1 marks a
// property that scripts can only read, and its row in kBindings has no writer. A descendant may
// declare a method again with other parameters: THandleStream's Read takes a var buffer where
// TStream's takes a plain string, and therefore needs another native function.
const ClassDecls kDeclarations[] = {
    {"TStream",
     {{"POSITION", "LONGINT"}, {"SIZE", "LONGINT", 1}},
     {"function READ(BUFFER:STRING;COUNT:LONGINT):LONGINT", "function WRITE(BUFFER:STRING;COUNT:LONGINT):LONGINT", "function SEEK(OFFSET:LONGINT;ORIGIN:WORD):LONGINT", "procedure READBUFFER(BUFFER:STRING;COUNT:LONGINT)", "procedure WRITEBUFFER(BUFFER:STRING;COUNT:LONGINT)", "function COPYFROM(SOURCE:TSTREAM;COUNT:LONGINT):LONGINT", "function READCOMPONENT(Instance: TComponent): TComponent", "function READCOMPONENTRES(Instance: TComponent): TComponent", "procedure WRITECOMPONENT(Instance: TComponent)", "procedure WRITECOMPONENTRES(const ResName: string; Instance: TComponent)", "procedure WRITEDESCENDENT(Instance, Ancestor: TComponent)", "procedure WRITEDESCENDENTRES(const ResName: string; Instance, Ancestor: TComponent)", "procedure FIXUPRESOURCEHEADER(FixupInfo: Integer)", "procedure READRESHEADER"}},
    {"TStrings",
     {{"COUNT", "Integer", 1}, {"TEXT", "String"}, {"COMMATEXT", "String"}, {"NAMES", "String Integer", 1}, {"VALUES", "String String"}, {"STRINGS", "String Integer"}, {"CAPACITY", "Integer"}, {"OBJECTS", "TObject Integer"}},
     {"function Add(S: string): Integer;", "procedure Append(S: string);", "procedure AddStrings(Strings: TStrings);", "procedure Clear;", "procedure Delete(Index: Integer);", "function IndexOf(const S: string): Integer; ", "procedure Insert(Index: Integer; S: string); ", "procedure LoadFromFile(FileName: string); ", "procedure SaveToFile(FileName: string); ", "procedure BeginUpdate;", "procedure EndUpdate;", "function Equals(Strings: TStrings): Boolean;", "procedure Exchange(Index1, Index2: Integer);", "function IndexOfName(Name: string): Integer;", "procedure LoadFromStream(Stream: TStream); ", "procedure Move(CurIndex, NewIndex: Integer); ", "procedure SaveToStream(Stream: TStream); ", "procedure SetText(Text: PChar); ", "function ADDOBJECT(S:STRING;AOBJECT:TOBJECT):INTEGER", "procedure APPEND(S:STRING)", "function GETTEXT:PCHAR", "function INDEXOFOBJECT(AOBJECT:TOBJECT):INTEGER", "procedure INSERTOBJECT(INDEX:INTEGER;S:STRING;AOBJECT:TOBJECT)", "procedure Assign(Source: TPersistent)"}},
    {"TStringList",
     {{"DUPLICATES", "TDUPLICATES"}, {"SORTED", "BOOLEAN"}, {"ONCHANGE", "TNOTIFYEVENT"}, {"ONCHANGING", "TNOTIFYEVENT"}},
     {"function FIND(S:STRING;var INDEX:INTEGER):BOOLEAN", "procedure SORT", "function Add(const S: string): Integer", "procedure Clear", "procedure Delete(Index: Integer)", "procedure Exchange(Index1, Index2: Integer)", "function IndexOf(const S: string): Integer", "procedure Insert(Index: Integer; const S: string)"}},
    {"TBits",
     {{"BITS", "BOOLEAN INTEGER"}, {"SIZE", "INTEGER"}},
     {"function OPENBIT:INTEGER"}},
    {"THandleStream",
     {{"HANDLE", "INTEGER", 1}},
     {"constructor CREATE(AHANDLE:INTEGER)", "function Read(var Buffer: PChar; Count: Longint): Longint", "function Write(const Buffer: PChar; Count: Longint): Longint", "function Seek(Offset: Longint; Origin: Word): Longint"}},
    {"TMemoryStream",
     {},
     {"procedure CLEAR", "procedure LOADFROMSTREAM(STREAM:TSTREAM)", "procedure LOADFROMFILE(FILENAME:STRING)", "procedure SETSIZE(NEWSIZE:LONGINT)", "function Write(const Buffer: PChar; Count: Longint): Longint"}},
    {"TFileStream",
     {},
     {"constructor CREATE(FILENAME:STRING;MODE:WORD)"}},
    {"TCustomMemoryStream",
     {{"Memory", "Pointer", 1}},
     {"procedure SAVETOSTREAM(STREAM:TSTREAM)", "procedure SAVETOFILE(FILENAME:STRING)", "function Read(var Buffer: PChar; Count: Longint): Longint", "function Seek(Offset: Longint; Origin: Word): Longint"}},
    {"TResourceStream",
     {},
     {"constructor CREATE(INSTANCE:THANDLE;RESNAME:STRING;RESTYPE:PCHAR)", "constructor CREATEFROMID(INSTANCE:THANDLE;RESID:INTEGER;RESTYPE:PCHAR)", "function Write(const Buffer: PChar; Count: Longint): Longint"}},
    {"TParser",
     {{"SOURCELINE", "INTEGER", 1}, {"TOKEN", "CHAR", 1}, {"FloatType", "CHAR", 1}},
     {"constructor CREATE(STREAM:TSTREAM)", "procedure CHECKTOKEN(T:CHAR)", "procedure CHECKTOKENSYMBOL(S:STRING)", "procedure ERROR(IDENT:INTEGER)", "procedure ERRORSTR(MESSAGE:STRING)", "procedure HEXTOBINARY(STREAM:TSTREAM)", "function NEXTTOKEN:CHAR", "function SOURCEPOS:LONGINT", "function TOKENCOMPONENTIDENT:STRING", "function TOKENFLOAT:EXTENDED", "function TOKENINT:LONGINT", "function TOKENSTRING:STRING", "function TOKENSYMBOLIS(S:STRING):BOOLEAN", "function TokenWideString: WideString"}},
    {"TComponent",
     {{"COMPONENTCOUNT", "Integer", 1}, {"COMPONENTINDEX", "Integer"}, {"COMPONENTS", "TComponent Integer", 1}, {"DESIGNINFO", "Longint"}, {"NAME", "TComponentName"}, {"TAG", "Longint"}, {"ComponentState", "TComponentState", 1}, {"ComponentStyle", "TComponentStyle", 1}, {"Owner", "TComponent", 1}, {"VCLComObject", "Pointer"}},
     {"constructor Create(AOwner: TComponent); virtual", "procedure DestroyComponents", "procedure Destroying", "function ExecuteAction(Action: TBasicAction): Boolean", "function FindComponent(const AName: string): TComponent", "procedure FreeNotification(AComponent: TComponent)", "procedure FreeOnRelease", "function GetNamePath: string", "function GetParentComponent: TComponent", "function HasParent: Boolean", "procedure InsertComponent(AComponent: TComponent)", "procedure RemoveComponent(AComponent: TComponent)", "function UpdateAction(Action: TBasicAction): Boolean", "procedure BeforeDestruction", "procedure RemoveFreeNotification(AComponent: TComponent)"}},
    {"TFiler",
     {{"Root", "TComponent"}, {"Ancestor", "TPersistent"}, {"IgnoreChildren", "Boolean"}, {"LookupRoot", "TComponent", 1}},
     {"constructor Create(Stream: TStream; BufSize: Integer)", "procedure DefineProperty(const Name: string;ReadData: TReaderProc; WriteData: TWriterProc;HasData: Boolean); virtual; abstract", "procedure DefineBinaryProperty(const Name: string;ReadData, WriteData: TStreamProc;HasData: Boolean); virtual; abstract", "procedure FlushBuffer; virtual; abstract"}},
    {"TReader",
     {{"Owner", "TComponent"}, {"Parent", "TComponent"}, {"OnError", "TReaderError"}, {"OnSetName", "TSetNameEvent"}, {"OnReferenceName", "TReferenceNameEvent"}},
     {"procedure BeginReferences", "procedure CheckValue(Value: TValueType)", "procedure DefineProperty(const Name: string;ReadData: TReaderProc; WriteData: TWriterProc; HasData: Boolean)", "procedure DefineBinaryProperty(const Name: string; ReadData, WriteData: TStreamProc;HasData: Boolean)", "function EndOfList: Boolean", "procedure EndReferences", "procedure FixupReferences", "procedure FlushBuffer", "function NextValue: TValueType", "function ReadBoolean: Boolean", "function ReadChar: Char", "procedure ReadCollection(Collection: TCollection)", "function ReadComponent(Component: TComponent): TComponent", "function ReadFloat: Extended", "function ReadSingle: Single", "function ReadCurrency: Currency", "function ReadDate: TDateTime", "function ReadIdent: string", "function ReadInteger: Longint", "function ReadInt64: Int64", "procedure ReadListBegin", "procedure ReadListEnd", "procedure ReadPrefix(var Flags: TFilerFlags; var AChildPos: Integer); virtual", "function ReadRootComponent(Root: TComponent): TComponent", "procedure ReadSignature", "function ReadStr: string", "function ReadString: string", "function ReadWideString: WideString", "function ReadValue: TValueType", "procedure CopyValue(Writer: TWriter)"}},
    {"TWriter",
     {{"Position", "Longint"}, {"RootAncestor", "TComponent"}, {"OnFindAncestor", "TFindAncestorEvent"}},
     {"procedure DefineProperty(const Name: string;ReadData: TReaderProc; WriteData: TWriterProc;HasData: Boolean)", "procedure DefineBinaryProperty(const Name: string;ReadData, WriteData: TStreamProc;HasData: Boolean)", "procedure FlushBuffer", "procedure WriteBoolean(Value: Boolean)", "procedure WriteCollection(Value: TCollection)", "procedure WriteComponent(Component: TComponent)", "procedure WriteChar(Value: Char)", "procedure WriteDescendent(Root: TComponent; AAncestor: TComponent)", "procedure WriteFloat(const Value: Extended)", "procedure WriteSingle(const Value: Single)", "procedure WriteCurrency(const Value: Currency)", "procedure WriteDate(const Value: TDateTime)", "procedure WriteIdent(const Ident: string)", "procedure WriteInteger(Value: Longint)", "procedure WriteInteger(Value: Int64)", "procedure WriteListBegin", "procedure WriteListEnd", "procedure WriteRootComponent(Root: TComponent)", "procedure WriteSignature", "procedure WriteStr(const Value: string)", "procedure WriteString(const Value: string)", "procedure WriteWideString(const Value: WideString)"}},
};

// For rows whose TReader member takes no arguments and returns something put can store. The member
// is named without its class, which the macro adds.
#define QIV_READER(name, fn) QIV_BIND(Method, name, readValue<&TReader::fn>)

// The keys are the declared names in upper case. READ runs streamRead on TStream but
// streamReadInto on the descendants that declare a var buffer; swapping the two would write to an
// argument that is no variable, or lose the data. The abstract rows also name a concrete class,
// TMemoryStream or TStringList. TComponent is bound to QObject's own meta-object. WriteInteger is
// declared for Longint and for Int64; its two rows, one with the suffix #0, share one function
// that takes a qint64, wide enough for both.
const ClassBindings kBindings[] = {
    {"TStream",
     &TStream::staticMetaObject,
     {{BindKind::AbstractMethod, "READ", {streamRead, nullptr}, {}, "TMemoryStream"},
      {BindKind::AbstractMethod, "WRITE", {streamWrite, nullptr}, {}, "TMemoryStream"},
      {BindKind::AbstractMethod, "SEEK", {streamSeek, nullptr}, {}, "TMemoryStream"},
      QIV_BIND(Method, "READBUFFER", streamReadBuffer), QIV_BIND(Method, "WRITEBUFFER", streamWriteBuffer),
      QIV_BIND(Method, "COPYFROM", streamCopyFrom), QIV_BIND(Method, "READCOMPONENT", streamReadComponent),
      QIV_BIND(Method, "READCOMPONENTRES", streamReadComponentRes),
      QIV_BIND(Method, "WRITECOMPONENT", streamWriteComponent),
      QIV_BIND(Method, "WRITECOMPONENTRES", streamWriteComponentRes),
      QIV_BIND(Method, "WRITEDESCENDENT", streamWriteDescendent),
      QIV_BIND(Method, "WRITEDESCENDENTRES", streamWriteComponentRes),
      QIV_BIND(Method, "FIXUPRESOURCEHEADER", streamFixupResourceHeader),
      QIV_BIND(Method, "READRESHEADER", streamReadResHeader),
      QIV_HELPERS("POSITION", streamPosition, streamSetPosition), QIV_HELPERS("SIZE", streamSize, {})}},
    {"TStrings",
     &TStrings::staticMetaObject,
     {QIV_BIND(VirtualMethod, "ADD", stringsAdd), QIV_METHOD("APPEND", &TStrings::Append),
      QIV_VIRTUAL("ADDSTRINGS", &TStrings::AddStrings),
      {BindKind::AbstractMethod, "CLEAR", {call<&TStrings::Clear>, nullptr}, {}, "TStringList"},
      {BindKind::AbstractMethod, "DELETE", {call<&TStrings::Delete>, nullptr}, {}, "TStringList"},
      QIV_VIRTUAL("INDEXOF", &TStrings::IndexOf),
      {BindKind::AbstractMethod, "INSERT", {stringsInsert, nullptr}, {}, "TStringList"},
      QIV_BIND(VirtualMethod, "LOADFROMFILE", stringsLoadFromFile), QIV_BIND(VirtualMethod, "SAVETOFILE", stringsSaveToFile),
      QIV_METHOD("BEGINUPDATE", &TStrings::BeginUpdate), QIV_METHOD("ENDUPDATE", &TStrings::EndUpdate),
      QIV_METHOD("EQUALS", &TStrings::Equals), QIV_VIRTUAL("EXCHANGE", &TStrings::Exchange),
      QIV_METHOD("INDEXOFNAME", &TStrings::IndexOfName), QIV_BIND(VirtualMethod, "LOADFROMSTREAM", stringsLoadFromStream),
      QIV_VIRTUAL("MOVE", &TStrings::Move), QIV_BIND(VirtualMethod, "SAVETOSTREAM", stringsSaveToStream),
      QIV_BIND(VirtualMethod, "SETTEXT", stringsSetText), QIV_BIND(VirtualMethod, "ADDOBJECT", stringsAddObject),
      QIV_BIND(VirtualMethod, "GETTEXT", stringsGetText), QIV_BIND(Method, "INDEXOFOBJECT", stringsIndexOfObject),
      QIV_BIND(Method, "INSERTOBJECT", stringsInsertObject), QIV_BIND(Method, "ASSIGN", stringsAssign),
      QIV_READ("COUNT", &TStrings::Count), QIV_PROP("TEXT", &TStrings::Text, &TStrings::SetText),
      QIV_PROP("COMMATEXT", &TStrings::CommaText, &TStrings::SetCommaText), QIV_READ("NAMES", &TStrings::Names),
      {BindKind::Property, "VALUES", {call<&TStrings::Values>, nullptr}, {stringsSetValues, nullptr}},
      {BindKind::Property, "STRINGS", {call<&TStrings::Strings>, nullptr}, {stringsSetStrings, nullptr}},
      QIV_HELPERS("OBJECTS", stringsObjects, stringsSetObjects),
      QIV_PROP("CAPACITY", &TStrings::Capacity, &TStrings::SetCapacity)}},
    {"TStringList",
     &TStringList::staticMetaObject,
     {QIV_BIND(VirtualMethod, "FIND", listFind), QIV_VIRTUAL("SORT", &TStringList::Sort),
      QIV_BIND(VirtualMethod, "ADD", stringsAdd), QIV_VIRTUAL("CLEAR", &TStringList::Clear),
      QIV_VIRTUAL("DELETE", &TStringList::Delete), QIV_VIRTUAL("EXCHANGE", &TStringList::Exchange),
      QIV_VIRTUAL("INDEXOF", &TStringList::IndexOf), QIV_BIND(VirtualMethod, "INSERT", stringsInsert),
      QIV_PROP("DUPLICATES", &TStringList::Duplicates, &TStringList::SetDuplicates),
      QIV_PROP("SORTED", &TStringList::Sorted, &TStringList::SetSorted),
      {BindKind::EventProperty, "ONCHANGE", {readEvent<&TStringList::OnChange>, nullptr},
       {writeEvent<&TStringList::OnChange>, nullptr}},
      {BindKind::EventProperty, "ONCHANGING", {readEvent<&TStringList::OnChanging>, nullptr},
       {writeEvent<&TStringList::OnChanging>, nullptr}}}},
    {"TBits",
     &TBits::staticMetaObject,
     {QIV_METHOD("OPENBIT", &TBits::OpenBit), {BindKind::Property, "BITS", {call<&TBits::Bits>, nullptr}, {bitsSetBits, nullptr}},
      QIV_PROP("SIZE", &TBits::Size, &TBits::SetSize)}},
    {"THandleStream",
     &THandleStream::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", handleStreamCreate), QIV_BIND(Method, "READ", streamReadInto),
      QIV_BIND(Method, "WRITE", streamWrite), QIV_BIND(Method, "SEEK", streamSeek), QIV_HELPERS("HANDLE", handleRead, {})}},
    {"TMemoryStream",
     &TMemoryStream::staticMetaObject,
     {QIV_METHOD("CLEAR", &TMemoryStream::Clear), QIV_BIND(Method, "LOADFROMSTREAM", memoryLoadFromStream),
      QIV_METHOD("LOADFROMFILE", &TMemoryStream::LoadFromFile), QIV_METHOD("SETSIZE", &TMemoryStream::SetSize),
      QIV_BIND(Method, "WRITE", streamWrite)}},
    {"TFileStream", &TFileStream::staticMetaObject, {QIV_BIND(Constructor, "CREATE", fileStreamCreate)}},
    {"TCustomMemoryStream",
     &TCustomMemoryStream::staticMetaObject,
     {QIV_BIND(Method, "SAVETOSTREAM", memorySaveToStream), QIV_METHOD("SAVETOFILE", &TCustomMemoryStream::SaveToFile),
      QIV_BIND(Method, "READ", streamReadInto), QIV_BIND(Method, "SEEK", streamSeek), QIV_HELPERS("MEMORY", memoryRead, {})}},
    {"TResourceStream",
     &TCustomMemoryStream::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", resourceCreate), QIV_BIND(Constructor, "CREATEFROMID", resourceCreateFromId),
      QIV_BIND(Method, "WRITE", resourceWrite)}},
    {"TParser",
     &TParser::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", parserCreate), QIV_BIND(Method, "CHECKTOKEN", parserCheckToken),
      QIV_METHOD("CHECKTOKENSYMBOL", &TParser::CheckTokenSymbol), QIV_METHOD("ERROR", &TParser::Error),
      QIV_METHOD("ERRORSTR", &TParser::ErrorStr), QIV_METHOD("HEXTOBINARY", &TParser::HexToBinary),
      QIV_BIND(Method, "NEXTTOKEN", parserNextToken), QIV_METHOD("SOURCEPOS", &TParser::SourcePos),
      QIV_METHOD("TOKENCOMPONENTIDENT", &TParser::TokenComponentIdent), QIV_METHOD("TOKENFLOAT", &TParser::TokenFloat),
      QIV_METHOD("TOKENINT", &TParser::TokenInt), QIV_METHOD("TOKENSTRING", &TParser::TokenString),
      QIV_METHOD("TOKENSYMBOLIS", &TParser::TokenSymbolIs), QIV_BIND(Method, "TOKENWIDESTRING", parserTokenWideString),
      QIV_READ("SOURCELINE", &TParser::SourceLine), QIV_BIND(Property, "TOKEN", parserToken),
      QIV_BIND(Property, "FLOATTYPE", parserFloatType)}},
    {"TComponent", &QObject::staticMetaObject, {QIV_COMPONENT_BINDINGS}},
    {"TFiler",
     &vcl::FilerObject::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", filerCreate), QIV_HELPERS("ROOT", filerRoot, filerSetRoot),
      QIV_HELPERS("ANCESTOR", filerAncestor, filerSetAncestor),
      QIV_HELPERS("IGNORECHILDREN", filerIgnoreChildren, filerSetIgnoreChildren),
      QIV_HELPERS("LOOKUPROOT", filerLookupRoot, {}),
      // The abstract methods run as the reader's or writer's the filer is.
      QIV_BIND(AbstractMethod, "DEFINEPROPERTY", filerDefine), QIV_BIND(AbstractMethod, "DEFINEBINARYPROPERTY", filerDefine),
      QIV_BIND(AbstractMethod, "FLUSHBUFFER", filerFlush)}},
    {"TReader",
     &ReaderObject::staticMetaObject,
     {QIV_BIND(Method, "BEGINREFERENCES", readNothing<&TReader::BeginReferences>),
      QIV_BIND(Method, "CHECKVALUE", readerCheckValue), QIV_BIND(Method, "DEFINEPROPERTY", filerDefine),
      QIV_BIND(Method, "DEFINEBINARYPROPERTY", filerDefine), QIV_READER("ENDOFLIST", EndOfList),
      QIV_BIND(Method, "ENDREFERENCES", readNothing<&TReader::EndReferences>),
      QIV_BIND(Method, "FIXUPREFERENCES", readNothing<&TReader::FixupReferences>),
      QIV_BIND(Method, "FLUSHBUFFER", filerFlush), QIV_BIND(Method, "NEXTVALUE", readerNextValue),
      QIV_READER("READBOOLEAN", ReadBoolean), QIV_BIND(Method, "READCHAR", readerReadChar),
      QIV_BIND(Method, "READCOMPONENT", readerReadComponent), QIV_BIND(Method, "READCOLLECTION", readerReadCollection), QIV_READER("READFLOAT", ReadFloat),
      QIV_READER("READSINGLE", ReadSingle), QIV_READER("READCURRENCY", ReadCurrency),
      QIV_BIND(Method, "READDATE", readerReadDate), QIV_READER("READIDENT", ReadIdent),
      QIV_READER("READINTEGER", ReadInteger), QIV_READER("READINT64", ReadInt64),
      QIV_BIND(Method, "READLISTBEGIN", readNothing<&TReader::ReadListBegin>),
      QIV_BIND(Method, "READLISTEND", readNothing<&TReader::ReadListEnd>),
      QIV_BIND(Method, "READPREFIX", readerReadPrefix), QIV_BIND(Method, "READROOTCOMPONENT", readerReadRoot),
      QIV_BIND(Method, "READSIGNATURE", readNothing<&TReader::ReadSignature>), QIV_READER("READSTR", ReadStr),
      QIV_READER("READSTRING", ReadString), QIV_READER("READWIDESTRING", ReadWideString),
      QIV_BIND(Method, "READVALUE", readerReadValue), QIV_BIND(Method, "COPYVALUE", readerCopyValue),
      QIV_HELPERS("OWNER", readerOwner, readerSetOwner), QIV_HELPERS("PARENT", readerParent, readerSetParent),
      QIV_HELPERS("ONERROR", readerOnError, readerSetOnError),
      {BindKind::EventProperty, "ONSETNAME", {readerOnSetName, nullptr}, {readerSetOnSetName, nullptr}},
      {BindKind::EventProperty, "ONREFERENCENAME", {readerOnReferenceName, nullptr}, {readerSetOnReferenceName, nullptr}}}},
    {"TWriter",
     &WriterObject::staticMetaObject,
     {// Writers look for no ancestors: OnFindAncestor is kept and never raised.
      QIV_KEPT_EVENT("ONFINDANCESTOR"), QIV_BIND(Method, "DEFINEPROPERTY", filerDefine), QIV_BIND(Method, "DEFINEBINARYPROPERTY", filerDefine),
      QIV_BIND(Method, "FLUSHBUFFER", filerFlush), QIV_BIND(Method, "WRITEBOOLEAN", (writeValue<&TWriter::WriteBoolean, bool>)),
      QIV_BIND(Method, "WRITECOMPONENT", writerWriteComponent), QIV_BIND(Method, "WRITECOLLECTION", writerWriteCollection), QIV_BIND(Method, "WRITECHAR", writerWriteChar),
      QIV_BIND(Method, "WRITEDESCENDENT", writerWriteDescendent),
      QIV_BIND(Method, "WRITEFLOAT", (writeValue<&TWriter::WriteFloat, double>)),
      QIV_BIND(Method, "WRITESINGLE", (writeValue<&TWriter::WriteSingle, float>)),
      QIV_BIND(Method, "WRITECURRENCY", (writeValue<&TWriter::WriteCurrency, double>)),
      QIV_BIND(Method, "WRITEDATE", writerWriteDate),
      QIV_BIND(Method, "WRITEIDENT", (writeValue<&TWriter::WriteIdent, QString>)),
      QIV_BIND(Method, "WRITEINTEGER", (writeValue<&TWriter::WriteInteger, qint64>)),
      QIV_BIND(Method, "WRITEINTEGER#0", (writeValue<&TWriter::WriteInteger, qint64>)),
      QIV_BIND(Method, "WRITELISTBEGIN", writeNothing<&TWriter::WriteListBegin>),
      QIV_BIND(Method, "WRITELISTEND", writeNothing<&TWriter::WriteListEnd>),
      QIV_BIND(Method, "WRITEROOTCOMPONENT", writerWriteRoot),
      QIV_BIND(Method, "WRITESIGNATURE", writeNothing<&TWriter::WriteSignature>),
      QIV_BIND(Method, "WRITESTR", (writeValue<&TWriter::WriteStr, QString>)),
      QIV_BIND(Method, "WRITESTRING", (writeValue<&TWriter::WriteString, QString>)),
      QIV_BIND(Method, "WRITEWIDESTRING", (writeValue<&TWriter::WriteWideString, QString>)),
      // A number and a component: plain properties.
      QIV_HELPERS("POSITION", writerPosition, writerSetPosition),
      QIV_HELPERS("ROOTANCESTOR", writerRootAncestor, writerSetRootAncestor)}},
};

} // namespace

// The tables are constants with static lifetime, so the spans handed out here stay valid for as
// long as the program runs.
std::span<const AreaTypeDecl> classesTypes() { return kTypes; }
std::span<const ClassDecls> classesDeclarations() { return kDeclarations; }
std::span<const ClassBindings> classesBindings() { return kBindings; }

} // namespace qiv::scripting

// Unlike areas that pass an empty type list, this one has procedure types that its class
// declarations depend on, so both tables go to declareArea in one call.
void CompImportClasses(qiv::pascal::ApiBuilder &x)
{
    qiv::scripting::declareArea(x, qiv::scripting::classesTypes(), qiv::scripting::classesDeclarations());
}

// The run side gets no type table: the bindings hold only native functions, and the signatures
// matter only where scripts are compiled.
void ExecImportClasses(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::classesBindings()); }

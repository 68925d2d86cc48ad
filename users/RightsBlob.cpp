/*
 * Converts rights between string lists and the binary value format of TReader and TWriter. Node
 * rights and menu rights share the same list routines and differ only in holding two lists or one.
 * The format carries no list names, so the order of reading must match the order of writing. The
 * union functions work on the decoded lists.
 */
#include "users/RightsBlob.h"

#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>

namespace qiv::users {

namespace {

QStringList readList(TReader &reader)
{
    reader.ReadListBegin();
    QStringList items;
    while (!reader.EndOfList()) {
        // Taken before the value is looked at, so the error names the offset where the wrong value
        // starts.
        const qint64 at = reader.Position();
        // A node id or an item name is a string value; anything else is damage, not data.
        const TValueType tag = reader.NextValue();
        if (tag != vaString && tag != vaLString)
            reader.raiseError(QStringLiteral("权限列表中应是字符串"), at);
        items << reader.ReadString();
    }
    reader.ReadListEnd();
    return items;
}

void writeList(TWriter &writer, const QStringList &items)
{
    // An empty list still gets its begin and end markers, so a reader finds the list that follows
    // it.
    writer.WriteListBegin();
    for (const QString &item : items)
        writer.WriteString(item);
    writer.WriteListEnd();
}

template <class F>
QByteArray written(F &&write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    write(writer);
    return bytes;
}

} // namespace

NodeRights readNodeRights(const QByteArray &blob)
{
    // QBuffer needs a non-const array, hence the copy, which shares its data with blob.
    QByteArray bytes = blob;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    NodeRights rights;
    rights.hidden = readList(reader);
    rights.browseOnly = readList(reader);
    return rights;
}

QByteArray writeNodeRights(const NodeRights &rights)
{
    return written([&](TWriter &w) {
        writeList(w, rights.hidden);
        writeList(w, rights.browseOnly);
    });
}

QStringList readMenuRights(const QByteArray &blob)
{
    QByteArray bytes = blob;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    return readList(reader);
}

QByteArray writeMenuRights(const QStringList &deniedItems)
{
    return written([&](TWriter &w) { writeList(w, deniedItems); });
}

QStringList unitedList(const QStringList &first, const QStringList &then)
{
    QStringList out = first;
    // Checking against the growing result also drops repeats within then: "3", "7" united with
    // "7", "9", "9" gives "3", "7", "9".
    for (const QString &entry : then)
        if (!out.contains(entry))
            out << entry;
    return out;
}

NodeRights united(const NodeRights &first, const NodeRights &then)
{
    return {unitedList(first.hidden, then.hidden), unitedList(first.browseOnly, then.browseOnly)};
}

} // namespace qiv::users

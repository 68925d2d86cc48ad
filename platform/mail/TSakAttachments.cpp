/*
 * Packs attachments into one byte array and unpacks them again by value. append writes a flag byte
 * and the non-empty fields; read and skip walk the same layout, so the three must agree on fields
 * and order. Index access goes through recordOf, which starts from a stored mark and skips
 * forward, while iterators carry their byte position along. Large contents live in a second list,
 * and the record holds their number there.
 */
#include "platform/mail/TSakAttachments.h"

#include <algorithm>
#include <cstring>

namespace {

// A smaller step makes lookups by index shorter and the list of marks longer.
constexpr qsizetype kMarkEvery = 64;
// A content from this size on is an array of its own, shared rather than copied when read.
constexpr qsizetype kOwnArrayFrom = 4096;

// Tells which fields follow in a record. The first flag is itself the value of Base64EncodeCancel
// and has no bytes behind it; of rfBodyBin and rfBodyOwnArray at most one is set.
enum RecordFlag : quint8 {
    rfBase64EncodeCancel = 1,
    rfFileName = 2,
    rfUNCFileName = 4,
    rfBodyBin = 8,
    rfBodyOwnArray = 16,
    rfBodyEncoded = 32,
};

// Seven bits to a byte, lowest first, the top bit saying that more follow: 300 becomes AC 02, and
// anything below 128 takes one byte.
void appendNumber(QByteArray &out, quint64 number)
{
    while (number >= 0x80) {
        out.append(char(quint8(number) | 0x80));
        number >>= 7;
    }
    out.append(char(number));
}

// Leaves at on the first byte after the number, which is where the field's content begins. There
// is no check for a cut-off number, so at must point to one written by appendNumber.
quint64 readNumber(const QByteArray &in, qsizetype &at)
{
    quint64 number = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 byte = quint8(in.at(at++));
        number |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return number;
    }
}

void appendText(QByteArray &out, const QString &text)
{
    // The length is stored in bytes, not characters, so that skip can step over texts and contents
    // alike.
    const qsizetype bytes = text.size() * qsizetype(sizeof(QChar));
    appendNumber(out, quint64(bytes));
    out.append(reinterpret_cast<const char *>(text.constData()), bytes);
}

QString readText(const QByteArray &in, qsizetype &at)
{
    const qsizetype bytes = qsizetype(readNumber(in, at));
    QString text(bytes / qsizetype(sizeof(QChar)), Qt::Uninitialized);
    // Text may begin at an odd offset in the record, so it is copied bytewise rather than read in
    // place as QChar.
    std::memcpy(text.data(), in.constData() + at, size_t(bytes));
    at += bytes;
    return text;
}

} // namespace

TSakAttachments::const_iterator &TSakAttachments::const_iterator::operator++()
{
    // Position and index move together; equality looks at the index alone. The end iterator must
    // not be advanced, since no flag byte stands there.
    m_at = m_list->skip(m_at);
    ++m_index;
    return *this;
}

TSakAttachments::const_iterator TSakAttachments::const_iterator::operator++(int)
{
    const const_iterator before = *this;
    ++*this;
    return before;
}

TSakAttachments::TSakAttachments(std::initializer_list<TSakAttachment> attachments)
{
    for (const TSakAttachment &attachment : attachments)
        append(attachment);
}

TSakAttachments::TSakAttachments(const QList<TSakAttachment> &attachments)
{
    for (const TSakAttachment &attachment : attachments)
        append(attachment);
}

TSakAttachment TSakAttachments::at(qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < m_count);
    return read(recordOf(index), nullptr);
}

TSakAttachment TSakAttachments::value(qsizetype index) const
{
    return index >= 0 && index < m_count ? at(index) : TSakAttachment();
}

void TSakAttachments::append(const TSakAttachment &attachment)
{
    // Taken before the record is written, so the mark is the record's first byte. Marks fall on
    // attachments 0, 64, 128 and so on.
    if (m_count % kMarkEvery == 0)
        m_marks.append(m_records.size());
    quint8 flags = 0;
    if (attachment.Base64EncodeCancel)
        flags |= rfBase64EncodeCancel;
    if (!attachment.FileName.isEmpty())
        flags |= rfFileName;
    if (!attachment.UNCFileName.isEmpty())
        flags |= rfUNCFileName;
    // A content of 4095 bytes goes into the record, one of 4096 into m_contents. An empty one sets
    // no flag and reads back as the default.
    if (!attachment.BodyBin.isEmpty())
        flags |= attachment.BodyBin.size() >= kOwnArrayFrom ? rfBodyOwnArray : rfBodyBin;
    if (!attachment.BodyEncoded.isEmpty())
        flags |= rfBodyEncoded;
    m_records.append(char(flags));
    if (flags & rfFileName)
        appendText(m_records, attachment.FileName);
    if (flags & rfUNCFileName)
        appendText(m_records, attachment.UNCFileName);
    if (flags & rfBodyBin) {
        appendNumber(m_records, quint64(attachment.BodyBin.size()));
        m_records.append(attachment.BodyBin);
    }
    if (flags & rfBodyOwnArray) {
        // The size before the append is the index the content is about to get.
        appendNumber(m_records, quint64(m_contents.size()));
        m_contents.append(attachment.BodyBin);
    }
    if (flags & rfBodyEncoded)
        appendText(m_records, attachment.BodyEncoded);
    ++m_count;
}

TSakAttachments TSakAttachments::mid(qsizetype pos, qsizetype length) const
{
    TSakAttachments part;
    pos = std::clamp<qsizetype>(pos, 0, m_count);
    const qsizetype end = length < 0 ? m_count : std::min(m_count, pos + length);
    // Needed before recordOf: in a list of exactly 64, position 64 would ask for a second mark
    // that does not exist.
    if (pos == end)
        return part;
    qsizetype at = recordOf(pos);
    // Appending again, rather than copying bytes, gives the part its own marks and content
    // numbers. read moves at to the next record, so only the first needs a lookup.
    for (qsizetype i = pos; i < end; ++i)
        part.append(read(at, &at));
    return part;
}

QList<TSakAttachment> TSakAttachments::toList() const
{
    QList<TSakAttachment> list;
    list.reserve(m_count);
    for (const TSakAttachment &attachment : *this)
        list.append(attachment);
    return list;
}

void TSakAttachments::reserve(qsizetype bytes)
{
    // Contents kept as their own arrays add just their number to the records, so their size need
    // not be counted in bytes.
    m_records.reserve(bytes);
}

void TSakAttachments::squeeze()
{
    m_records.squeeze();
    m_marks.squeeze();
    m_contents.squeeze();
}

bool TSakAttachments::operator==(const TSakAttachments &other) const
{
    // The counts must be compared first: std::equal is given no end for the other list and would
    // run past a shorter one.
    return m_count == other.m_count && std::equal(begin(), end(), other.begin());
}

qsizetype TSakAttachments::recordOf(qsizetype index) const
{
    // Index 130 starts at mark 2, the record of attachment 128, and skips two records; 63 skips
    // are the most needed.
    qsizetype at = m_marks.at(index / kMarkEvery);
    for (qsizetype i = index % kMarkEvery; i > 0; --i)
        at = skip(at);
    return at;
}

TSakAttachment TSakAttachments::read(qsizetype at, qsizetype *next) const
{
    TSakAttachment attachment;
    const quint8 flags = quint8(m_records.at(at++));
    attachment.Base64EncodeCancel = flags & rfBase64EncodeCancel;
    if (flags & rfFileName)
        attachment.FileName = readText(m_records, at);
    if (flags & rfUNCFileName)
        attachment.UNCFileName = readText(m_records, at);
    if (flags & rfBodyBin) {
        const qsizetype bytes = qsizetype(readNumber(m_records, at));
        attachment.BodyBin = m_records.mid(at, bytes);
        at += bytes;
    }
    if (flags & rfBodyOwnArray)
        attachment.BodyBin = m_contents.at(qsizetype(readNumber(m_records, at)));
    if (flags & rfBodyEncoded)
        attachment.BodyEncoded = readText(m_records, at);
    if (next)
        *next = at;
    return attachment;
}

qsizetype TSakAttachments::skip(qsizetype at) const
{
    const quint8 flags = quint8(m_records.at(at++));
    // In the order append writes them.
    for (const quint8 field : {rfFileName, rfUNCFileName, rfBodyBin, rfBodyOwnArray, rfBodyEncoded}) {
        if (!(flags & field))
            continue;
        // For a content in m_contents the number is an index with no bytes after it; for the other
        // fields it is the length to jump over.
        const qsizetype number = qsizetype(readNumber(m_records, at));
        if (field != rfBodyOwnArray)
            at += number;
    }
    return at;
}

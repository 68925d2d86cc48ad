#include "mailengine/MimeReader.h"

#include "mailengine/ByteArrayOutput.h"

#include "platform/mail/EMailError.h"
#include "platform/mail/MailTransport.h"

#include <vmime/contentDispositionField.hpp>
#include <vmime/contentTypeField.hpp>
#include <vmime/encoding.hpp>
#include <vmime/utility/encoder/encoder.hpp>
#include <vmime/utility/inputStreamByteBufferAdapter.hpp>

#include <algorithm>

namespace qiv::mail::engine {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::shared_ptr<const vmime::contentTypeField> contentType(const vmime::header &header)
{
    return header.findField<vmime::contentTypeField>(vmime::fields::CONTENT_TYPE);
}

std::shared_ptr<const vmime::contentDispositionField> contentDisposition(const vmime::header &header)
{
    return header.findField<vmime::contentDispositionField>(vmime::fields::CONTENT_DISPOSITION);
}

vmime::mediaType typeOf(const vmime::header &header)
{
    const auto field = contentType(header);
    return field ? *field->getValue<vmime::mediaType>() : vmime::mediaType();
}

bool isInline(const vmime::header &header)
{
    const auto field = contentDisposition(header);
    return !field || field->getValue<vmime::contentDisposition>()->getName() == vmime::contentDispositionTypes::INLINE;
}

// Whether the part is an attachment: anything but inline text or a multipart; an inline part
// without Content-Id or Content-Location is one too, and so is a part without a type (taken for
// application/octet-stream), but for the message itself. A part that is no text and names a
// Content-Id without a name is a picture of the HTML beside it.
bool isAttachment(const vmime::header &header, bool root)
{
    if (const auto disposition = contentDisposition(header)) {
        if (disposition->getValue<vmime::contentDisposition>()->getName() != vmime::contentDispositionTypes::INLINE)
            return true;
        if (!header.hasField(vmime::fields::CONTENT_ID) && !header.hasField(vmime::fields::CONTENT_LOCATION))
            return !root;
        return false;
    }
    const auto type = contentType(header);
    if (!type)
        return !root;
    const std::string &major = type->getValue<vmime::mediaType>()->getType();
    if (major == vmime::mediaTypes::TEXT || major == vmime::mediaTypes::MULTIPART)
        return false;
    return type->hasParameter("name") || !header.hasField(vmime::fields::CONTENT_ID);
}

// The attachment's name: the filename of its Content-Disposition, else the name of its Content-Type.
vmime::word attachmentName(const vmime::header &header)
{
    if (const auto disposition = contentDisposition(header); disposition && disposition->hasFilename())
        return disposition->getFilename();
    if (const auto type = contentType(header)) {
        if (const auto name = type->findParameter("name"))
            return name->getValue();
    }
    return vmime::word();
}

} // namespace

MimeReader::MimeReader(QByteArrayView mime, AttachmentSink attachment) : m_mime(mime), m_attachment(std::move(attachment))
{
    const Part root = readPart(0, m_mime.size(), true);
    m_header = root.header;
    m_headerEnd = root.bodyStart;
    readBody(root, 0, false);
    const Candidate &shown = m_plain.order >= 0 ? m_plain : m_first;
    if (shown.order < 0)
        return;
    const QByteArray bytes = decoded(shown.part);
    m_text.found = true;
    m_text.html = shown.html;
    m_text.bytes.assign(bytes.constData(), size_t(bytes.size()));
    const auto type = contentType(*shown.part.header);
    m_text.charset = type && type->hasCharset() ? type->getCharset() : vmime::charset(vmime::charsets::US_ASCII);
}

MimeReader::Part MimeReader::readPart(qsizetype start, qsizetype end, bool root) const
{
    // The header ends at its first empty line (a bare line feed ends it too); a part without one
    // is all header.
    Part part;
    part.start = start;
    part.end = end;
    part.root = root;
    part.bodyStart = end;
    for (qsizetype at = start; at < end;) {
        if (m_mime[at] == '\n') {
            part.bodyStart = at + 1;
            break;
        }
        if (m_mime[at] == '\r' && at + 1 < end && m_mime[at + 1] == '\n') {
            part.bodyStart = at + 2;
            break;
        }
        const qsizetype lineEnd = m_mime.sliced(at, end - at).indexOf('\n');
        at = lineEnd < 0 ? end : at + lineEnd + 1;
    }
    part.header = std::make_shared<vmime::header>();
    part.header->parse(std::string(m_mime.data() + start, size_t(part.bodyStart - start)));
    return part;
}

void MimeReader::readBody(const Part &part, int depth, bool inAttachment)
{
    const bool attachment = !inAttachment && isAttachment(*part.header, part.root);
    if (attachment)
        m_attachment(attachmentName(*part.header), decoded(part));
    const vmime::mediaType type = typeOf(*part.header);
    const bool multipart = contentType(*part.header) && type.getType() == vmime::mediaTypes::MULTIPART;
    const std::string boundary = multipart ? boundaryOf(part) : std::string();
    if (boundary.empty()) {
        // A message of one part that is text, or names no type, is its own text.
        if (part.root && !attachment && (!contentType(*part.header) || type.getType() == vmime::mediaTypes::TEXT))
            offerText(part, 0, 0);
        return;
    }
    if (depth + 1 > MaxMimeNesting)
        throw EMailError(QStringLiteral("邮件的各部分嵌套超过 %1 层，无法解析。").arg(MaxMimeNesting));
    const qsizetype order = m_multiparts++;
    qsizetype lineStart = 0;
    qsizetype boundaryEnd = 0;
    qsizetype partStart = part.bodyStart;
    qsizetype at = nextBoundary(boundary, part.bodyStart, part.end, &lineStart, &boundaryEnd);
    bool last = false;
    qsizetype index = 0;
    const auto child = [&](qsizetype start, qsizetype end) {
        const Part inner = readPart(start, end, false);
        offerText(inner, order, index++);
        readBody(inner, depth + 1, inAttachment || attachment);
    };
    // As VMime reads a multipart: the text before the first boundary and after the last goes; a
    // part whose closing boundary is missing runs to the end, unless the boundary's text comes
    // again after the multipart (see nextBoundary).
    for (bool first = true; !last && at >= 0 && at < part.end; first = false) {
        qsizetype partEnd = lineStart;
        if (boundaryEnd + 1 < part.end && m_mime[boundaryEnd] == '-' && m_mime[boundaryEnd + 1] == '-') {
            last = true;
            boundaryEnd += 2;
        }
        while (boundaryEnd < part.end && (m_mime[boundaryEnd] == ' ' || m_mime[boundaryEnd] == '\t'))
            ++boundaryEnd;
        if (boundaryEnd + 1 < part.end && m_mime[boundaryEnd] == '\r' && m_mime[boundaryEnd + 1] == '\n')
            boundaryEnd += 2;
        else if (boundaryEnd < part.end && m_mime[boundaryEnd] == '\n')
            ++boundaryEnd;
        if (!first) {
            // Boundaries side by side without a line break between them.
            qsizetype start = partStart;
            if (partEnd < start)
                std::swap(start, partEnd);
            child(start, partEnd);
        }
        partStart = boundaryEnd;
        at = nextBoundary(boundary, boundaryEnd, part.end, &lineStart, &boundaryEnd);
    }
    if (!last && at < 0 && partStart < part.end)
        child(partStart, part.end);
}

void MimeReader::offerText(const Part &part, qsizetype order, qsizetype index)
{
    const vmime::mediaType type = typeOf(*part.header);
    if (!part.root && (!contentType(*part.header) || type.getType() != vmime::mediaTypes::TEXT || !isInline(*part.header)))
        return;
    const bool html = type.getSubType() == vmime::mediaTypes::TEXT_HTML;
    const bool plain = !html && (part.root || type.getSubType() == vmime::mediaTypes::TEXT_PLAIN);
    // Other text (a calendar, CSV) inside a multipart is shown as an attachment's would be: not at all.
    if (!html && !plain)
        return;
    Candidate &kept = plain ? m_plain : m_first;
    if (kept.order < 0 || !kept.before(order, index))
        kept = Candidate{part, html, order, index};
    if (plain && (m_first.order < 0 || !m_first.before(order, index)))
        m_first = Candidate{part, html, order, index};
}

QByteArray MimeReader::decoded(const Part &part) const
{
    vmime::encoding encoding(vmime::encodingTypes::SEVEN_BIT);
    if (const auto field = part.header->findField(vmime::fields::CONTENT_TRANSFER_ENCODING))
        encoding = *field->getValue<vmime::encoding>();
    const qsizetype size = part.end - part.bodyStart;
    QByteArray out;
    if (size <= 0)
        return out;
    // Base64 takes four characters for three bytes, and no encoding takes fewer than one a byte:
    // the content is held once, at its size, not in doubling steps.
    out.reserve(encoding.getName() == vmime::encodingTypes::BASE64 ? size / 4 * 3 + 3 : size);
    vmime::utility::inputStreamByteBufferAdapter in(reinterpret_cast<const vmime::byte_t *>(m_mime.data() + part.bodyStart),
                                                    size_t(size));
    ByteArrayOutput sink(out);
    encoding.getEncoder()->decode(in, sink);
    if (out.capacity() - out.size() > 4096)
        out.squeeze();
    return out;
}

std::string MimeReader::boundaryOf(const Part &part) const
{
    const auto type = contentType(*part.header);
    if (type->hasBoundary())
        return type->getBoundary();
    // None named: the first line that begins with "--" names it, as VMime guesses it.
    qsizetype at = part.bodyStart;
    if (at + 2 < part.end && m_mime[at] == '-' && m_mime[at + 1] == '-') {
        at += 2;
    } else {
        const qsizetype found = m_mime.sliced(part.bodyStart, part.end - part.bodyStart).indexOf("\n--");
        if (found < 0 || part.bodyStart + found + 3 >= part.end)
            return {};
        at = part.bodyStart + found + 3;
    }
    const qsizetype limit = std::min<qsizetype>(part.end, at + 255);
    while (at < limit && isSpace(m_mime[at]))
        ++at;
    std::string boundary;
    while (at < limit && m_mime[at] != '\r' && m_mime[at] != '\n' && boundary.size() < 100)
        boundary += m_mime[at++];
    if (boundary.size() >= 100)
        return {};
    while (!boundary.empty() && isSpace(boundary.back()))
        boundary.pop_back();
    return boundary;
}

qsizetype MimeReader::nextBoundary(const std::string &boundary, qsizetype from, qsizetype end, qsizetype *lineStart,
                                   qsizetype *boundaryEnd) const
{
    // As VMime looks for it: through the rest of the whole message, not only the part's own bytes.
    // A boundary line inside the part is the next boundary; where the text of the boundary comes
    // first at or after the part's end (the nesting is broken: an inner part closed after an outer
    // one), that place is returned and the part has no more parts (what follows its last boundary
    // is its epilogue); -1 only where the text comes nowhere after, and the part's last part runs
    // to its end.
    const QByteArrayView wanted(boundary.data(), qsizetype(boundary.size()));
    qsizetype at = from;
    while (at < end) {
        const qsizetype found = m_mime.indexOf(wanted, at);
        if (found < 0)
            return -1;
        if (found >= end)
            return found;
        // "--" at the beginning of a line, padding allowed between them; a line break or "-" after.
        qsizetype padding = 0;
        while (found - padding > 0 && (m_mime[found - padding - 1] == ' ' || m_mime[found - padding - 1] == '\t'))
            ++padding;
        const qsizetype dashes = found - padding - 3;
        if (found > 0 && dashes >= 0 && m_mime.sliced(dashes, 3) == "\n--" && found + wanted.size() < m_mime.size()) {
            const char next = m_mime[found + wanted.size()];
            if (next == '\r' || next == '\n' || next == '-') {
                *lineStart = dashes > 0 && m_mime[dashes - 1] == '\r' ? dashes - 1 : dashes;
                *boundaryEnd = found + wanted.size();
                return found;
            }
        }
        at = found + 1;
    }
    return at;
}

} // namespace qiv::mail::engine

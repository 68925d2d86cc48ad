/*
 * Produces an outgoing message as a run of pieces, so that the encoded attachments need not be in
 * memory together. The constructor fixes the header, the boundary and the encoded text; next()
 * then yields that head, each attachment and the closing boundary, and an empty array at the end.
 * lead() opens the part m_part stands at, and its callers move m_part on. size() and whole() share
 * this position and rewind it, so neither may be called in the middle of a run of next().
 */
#include "mailengine/MimeWriter.h"

#include "platform/mail/TSakMsg.h"
#include "platform/text/Codec.h"

#include <vmime/body.hpp>
#include <vmime/contentDispositionField.hpp>
#include <vmime/contentTypeField.hpp>
#include <vmime/encoding.hpp>

#include <algorithm>

namespace qiv::mail::engine {

namespace {

const vmime::charset &gbCharset()
{
    static const vmime::charset cs("gb18030");
    return cs;
}

// Base64 of 76 characters a line, as mail carries it.
constexpr qsizetype kLineBytes = 57;
// A thousand lines a piece: a content of any size goes out some 77 kilobytes at a time.
constexpr qsizetype kPieceBytes = kLineBytes * 1000;

// Must match appendBase64() to the byte, as size() is summed from it. 100 bytes take 34 groups of
// four characters and two line breaks: 136 + 4 = 140; no bytes take 0.
qsizetype base64Size(qsizetype bytes)
{
    const qsizetype lines = (bytes + kLineBytes - 1) / kLineBytes;
    return (bytes + 2) / 3 * 4 + lines * 2;
}

void appendBase64(QByteArray &out, QByteArrayView bytes)
{
    // A piece is a multiple of 57 bytes, so only the last one can end in a short line or padding;
    // content encoded piece by piece equals content encoded at once.
    for (qsizetype at = 0; at < bytes.size(); at += kPieceBytes) {
        const QByteArray encoded =
            QByteArray::fromRawData(bytes.data() + at, std::min(kPieceBytes, bytes.size() - at)).toBase64();
        for (qsizetype line = 0; line < encoded.size(); line += 76) {
            out += QByteArrayView(encoded).sliced(line, std::min<qsizetype>(76, encoded.size() - line));
            out += "\r\n";
        }
    }
}

// Plain ASCII in lines short enough for SMTP goes as it is; anything else in base64.
bool sevenBit(const QByteArray &text)
{
    qsizetype line = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar c = uchar(text.at(i));
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            ++i;
            line = 0;
            continue;
        }
        // A CR or LF that gets here is not part of a CRLF pair. The count comes last in the test:
        // 998 characters pass, the 999th fails.
        if (c == 0 || c >= 0x80 || c == '\r' || c == '\n' || ++line > 998)
            return false;
    }
    return true;
}

QByteArray headerText(const vmime::header &header)
{
    // generate() ends each field with its line break; the one added makes the empty line that
    // closes the header.
    return QByteArray::fromStdString(header.generate()) + "\r\n";
}

// The text part's header fields and its content, encoded.
void setText(vmime::header &header, const QByteArray &text, QByteArray &content)
{
    header.ContentType()->setValue(vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_PLAIN));
    std::dynamic_pointer_cast<vmime::contentTypeField>(header.ContentType())->setCharset(gbCharset());
    if (sevenBit(text)) {
        header.ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::SEVEN_BIT));
        // The line break ends the content even when text is empty, so that a separator after it
        // begins a line; appendBase64() ends its lines itself.
        content = text + "\r\n";
    } else {
        header.ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::BASE64));
        content.reserve(base64Size(text.size()));
        appendBase64(content, text);
    }
}

} // namespace

// Fills in the caller's header as well as m_head. m_next takes an iterator of m_attachments, which
// must therefore be initialized first.
MimeWriter::MimeWriter(vmime::header &header, const TSakMsg &msg) : m_attachments(msg.Attachments), m_next(m_attachments.begin())
{
    header.MimeVersion()->setValue(std::string("1.0"));
    const QByteArray text = qiv::text::toAnsi(msg.Text.join(QStringLiteral("\r\n")));
    QByteArray content;
    if (m_attachments.isEmpty()) {
        setText(header, text, content);
        // m_separator stays empty here, which tells lead() that there is no closing boundary to
        // write.
        m_head = headerText(header) + content;
        return;
    }
    const std::string boundary = vmime::body::generateRandomBoundaryString();
    m_separator = "--" + QByteArray::fromStdString(boundary);
    header.ContentType()->setValue(vmime::mediaType(vmime::mediaTypes::MULTIPART, vmime::mediaTypes::MULTIPART_MIXED));
    std::dynamic_pointer_cast<vmime::contentTypeField>(header.ContentType())->setBoundary(boundary);
    // The encoding belongs to the parts now; one left from before would wrongly describe the
    // multipart.
    header.removeAllFields(vmime::fields::CONTENT_TRANSFER_ENCODING);
    vmime::header textHeader;
    setText(textHeader, text, content);
    m_head = headerText(header) + m_separator + "\r\n" + headerText(textHeader) + content;
}

// m_head and m_separator stay, so a second run gives the same boundary and the same bytes.
void MimeWriter::rewind()
{
    m_next = m_attachments.begin();
    m_part = 0;
    m_ended = false;
    m_content = QByteArray();
    m_encoded = 0;
}

// m_part is 0 for the head, 1 to n for the attachments and n + 1 for the end. Each attachment's
// call also moves m_next on, so m_part must be raised once after every call to keep the two in
// step.
QByteArray MimeWriter::lead()
{
    m_content = QByteArray();
    m_encoded = 0;
    if (m_part == 0)
        return m_head;
    if (m_part > m_attachments.size())
        return m_separator.isEmpty() ? QByteArray() : m_separator + "--\r\n";
    const TSakAttachment a = *m_next;
    ++m_next;
    vmime::header part;
    // The type comes from the name's extension alone; no file is opened.
    part.ContentType()->setValue(
        vmime::mediaType(m_mimes.mimeTypeForFile(a.FileName, QMimeDatabase::MatchExtension).name().toStdString()));
    part.ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::BASE64));
    const auto disposition = std::dynamic_pointer_cast<vmime::contentDispositionField>(part.ContentDisposition());
    disposition->setValue(vmime::contentDisposition(vmime::contentDispositionTypes::ATTACHMENT));
    const QByteArray name = qiv::text::toAnsi(a.FileName);
    if (!name.isEmpty())
        disposition->setFilename(vmime::word(name.toStdString(), gbCharset()));
    m_content = a.BodyBin;
    return m_separator + "\r\n" + headerText(part);
}

// An attachment of 120,000 bytes takes four calls: its header, then 57,000, 57,000 and 6,000 bytes
// encoded.
QByteArray MimeWriter::next()
{
    // What is left of the part's content first, a thousand lines at a time.
    if (m_encoded < m_content.size()) {
        QByteArray piece;
        const qsizetype bytes = std::min(kPieceBytes, m_content.size() - m_encoded);
        piece.reserve(base64Size(bytes));
        appendBase64(piece, QByteArrayView(m_content).sliced(m_encoded, bytes));
        m_encoded += bytes;
        // m_encoded now lies beyond the emptied content, so the test above fails until lead()
        // loads another part.
        if (m_encoded == m_content.size())
            m_content = QByteArray();
        return piece;
    }
    if (m_ended)
        return QByteArray();
    QByteArray piece = lead();
    // Tested before m_part moves on, since it asks whether the part just opened was the end.
    m_ended = m_part > m_attachments.size();
    ++m_part;
    // A small content goes with its header.
    if (m_content.size() <= kPieceBytes) {
        piece.reserve(piece.size() + base64Size(m_content.size()));
        appendBase64(piece, m_content);
        m_content = QByteArray();
    }
    return piece;
}

// Adds up the lengths without encoding anything, and leaves the writer at its first piece.
qsizetype MimeWriter::size()
{
    rewind();
    qsizetype bytes = 0;
    while (!m_ended) {
        bytes += lead().size() + base64Size(m_content.size());
        m_ended = m_part > m_attachments.size();
        ++m_part;
    }
    rewind();
    return bytes;
}

QByteArray MimeWriter::whole()
{
    rewind();
    QByteArray out;
    // size() has rewound the writer again, so the loop starts from the head.
    out.reserve(size());
    for (QByteArray piece = next(); !piece.isEmpty(); piece = next())
        out += piece;
    return out;
}

} // namespace qiv::mail::engine

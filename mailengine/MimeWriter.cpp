#include "mailengine/MimeWriter.h"

#include "platform/mail/TSakMsg.h"
#include "platform/text/Codec.h"

#include <QtCore/QMimeDatabase>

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

qsizetype base64Size(qsizetype bytes)
{
    const qsizetype lines = (bytes + kLineBytes - 1) / kLineBytes;
    return (bytes + 2) / 3 * 4 + lines * 2;
}

void appendBase64(QByteArray &out, const QByteArray &bytes)
{
    // A thousand lines at a time: nothing of the content is held twice.
    constexpr qsizetype chunk = kLineBytes * 1000;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        const QByteArray encoded =
            QByteArray::fromRawData(bytes.constData() + at, std::min(chunk, bytes.size() - at)).toBase64();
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
        if (c == 0 || c >= 0x80 || c == '\r' || c == '\n' || ++line > 998)
            return false;
    }
    return true;
}

void appendHeader(QByteArray &out, const vmime::header &header)
{
    out += QByteArray::fromStdString(header.generate());
    out += "\r\n";
}

// The text part's header fields and its content, encoded.
void setText(vmime::header &header, const QByteArray &text, QByteArray &content)
{
    header.ContentType()->setValue(vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_PLAIN));
    std::dynamic_pointer_cast<vmime::contentTypeField>(header.ContentType())->setCharset(gbCharset());
    if (sevenBit(text)) {
        header.ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::SEVEN_BIT));
        content = text + "\r\n";
    } else {
        header.ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::BASE64));
        content.reserve(base64Size(text.size()));
        appendBase64(content, text);
    }
}

} // namespace

QByteArray MimeWriter::write(vmime::header &header, const TSakMsg &msg)
{
    header.MimeVersion()->setValue(std::string("1.0"));
    const QByteArray text = qiv::text::toAnsi(msg.Text.join(QStringLiteral("\r\n")));
    QByteArray out;
    if (msg.Attachments.isEmpty()) {
        QByteArray content;
        setText(header, text, content);
        appendHeader(out, header);
        return out + content;
    }
    const std::string boundary = vmime::body::generateRandomBoundaryString();
    const QByteArray separator = "--" + QByteArray::fromStdString(boundary);
    header.ContentType()->setValue(vmime::mediaType(vmime::mediaTypes::MULTIPART, vmime::mediaTypes::MULTIPART_MIXED));
    std::dynamic_pointer_cast<vmime::contentTypeField>(header.ContentType())->setBoundary(boundary);
    header.removeAllFields(vmime::fields::CONTENT_TRANSFER_ENCODING);
    // Room for the whole text at once: the attachments' base64 and a generous header each.
    qsizetype size = 4096 + base64Size(text.size());
    for (const TSakAttachment &a : msg.Attachments)
        size += 1024 + a.FileName.size() * 12 + base64Size(a.BodyBin.size());
    out.reserve(size);
    appendHeader(out, header);
    vmime::header textHeader;
    QByteArray content;
    setText(textHeader, text, content);
    out += separator + "\r\n";
    appendHeader(out, textHeader);
    out += content;
    content.clear();
    QMimeDatabase mimes;
    for (const TSakAttachment &a : msg.Attachments) {
        vmime::header part;
        part.ContentType()->setValue(
            vmime::mediaType(mimes.mimeTypeForFile(a.FileName, QMimeDatabase::MatchExtension).name().toStdString()));
        part.ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::BASE64));
        const auto disposition = std::dynamic_pointer_cast<vmime::contentDispositionField>(part.ContentDisposition());
        disposition->setValue(vmime::contentDisposition(vmime::contentDispositionTypes::ATTACHMENT));
        const QByteArray name = qiv::text::toAnsi(a.FileName);
        if (!name.isEmpty())
            disposition->setFilename(vmime::word(name.toStdString(), gbCharset()));
        out += separator + "\r\n";
        appendHeader(out, part);
        appendBase64(out, a.BodyBin);
    }
    out += separator + "--\r\n";
    return out;
}

} // namespace qiv::mail::engine

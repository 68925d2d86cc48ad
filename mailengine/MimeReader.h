#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <vmime/charset.hpp>
#include <vmime/header.hpp>
#include <vmime/word.hpp>

#include <functional>
#include <memory>
#include <string>

namespace qiv::mail::engine {

// Reads a received message where it lies: the message's header, the text it shows and its
// attachments, one part after the other. VMime reads each header (so fields, parameters and names
// are read as VMime reads them), but no tree of the message is kept: a part is found by its
// boundaries in the message's own bytes, and its content is decoded from there straight into what
// is kept of it. A message of a hundred thousand parts takes what its attachments take, not a tree
// of objects per part, and a large attachment is held once, decoded.
//
// Which parts are attachments and which text is shown follow VMime's own reading of a message: a
// part is an attachment unless it is inline text or a multipart (or the message itself with no
// Content-Type or an inline one); the text shown is the first plain text among the inline text
// parts, the parts of one level before those of the level below, else the first of them (HTML); a
// message of one part that is text, or names no type, is its own text. Multiparts nest at most
// MaxMimeNesting deep (EMailError beyond). Must run inside a ParseDepthGuard.
class MimeReader
{
public:
    // The text of the message as its part holds it, decoded from its transfer encoding only.
    struct Text
    {
        bool found = false;
        bool html = false;
        std::string bytes;
        vmime::charset charset;
    };

    // Called for each attachment in the message's order: its name as the part gives it and its
    // content, decoded.
    using AttachmentSink = std::function<void(const vmime::word &name, QByteArray content)>;

    // Raises EMailError for a message nested too deep, VMime's exceptions for content it cannot
    // decode (an unknown transfer encoding).
    MimeReader(QByteArrayView mime, AttachmentSink attachment);

    const vmime::header &header() const { return *m_header; }
    // The message's header as its bytes stand, the empty line that ends it included.
    QByteArrayView headerBytes() const { return m_mime.first(m_headerEnd); }
    const Text &text() const { return m_text; }

private:
    // One part: its header and where its header and body lie in the message.
    struct Part
    {
        std::shared_ptr<vmime::header> header;
        qsizetype start = 0;
        qsizetype bodyStart = 0;
        qsizetype end = 0;
        bool root = false;
    };

    Part readPart(qsizetype start, qsizetype end, bool root) const;
    // The parts of a multipart part (the one that is order-th among the multiparts read), or none
    // when it is no multipart; inAttachment: it is part of an attachment, whose own parts are no
    // attachments of the message.
    void readBody(const Part &part, int depth, bool inAttachment);
    // Keeps part as the text shown when it is inline text that comes before what was found.
    void offerText(const Part &part, qsizetype order, qsizetype index);
    QByteArray decoded(const Part &part) const;
    std::string boundaryOf(const Part &part) const;
    // The next boundary line at or after from and before end (as VMime finds it): where the line
    // begins (its line break before it included) and where the boundary ends. A place at or after
    // end when the boundary's text comes only there; -1 when it comes nowhere after from.
    qsizetype nextBoundary(const std::string &boundary, qsizetype from, qsizetype end, qsizetype *lineStart,
                           qsizetype *boundaryEnd) const;

    // A text part that may be shown, and where it comes in the order the text is chosen in: the
    // multipart it lies in (by the order the multiparts were read) and its place among its parts.
    struct Candidate
    {
        Part part;
        bool html = false;
        qsizetype order = -1;
        qsizetype index = 0;

        bool before(qsizetype otherOrder, qsizetype otherIndex) const
        {
            return order >= 0 && (order < otherOrder || (order == otherOrder && index < otherIndex));
        }
    };

    QByteArrayView m_mime;
    AttachmentSink m_attachment;
    std::shared_ptr<vmime::header> m_header;
    qsizetype m_headerEnd = 0;
    Text m_text;
    Candidate m_plain;
    Candidate m_first;
    qsizetype m_multiparts = 0;
};

} // namespace qiv::mail::engine

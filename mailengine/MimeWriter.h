#pragma once

#include "platform/mail/TSakAttachments.h"

#include <QtCore/QByteArray>
#include <QtCore/QMimeDatabase>

#include <vmime/header.hpp>

class TSakMsg;

namespace qiv::mail::engine {

// Writes a message to send as its MIME text, piece after piece, never the whole of it: the header
// given (VMime writes it, and each part's header), the text in GB18030, then each attachment in
// base64 straight from its bytes. No tree of the message is built and no part is held twice: what
// is held is a part's header or some tens of kilobytes of an attachment's base64, however large the
// text that goes out (for a message of two hundred thousand small parts, twenty times the
// message). Its size is known before it is written.
class MimeWriter
{
public:
    // Adds MIME-Version, Content-Type and Content-Transfer-Encoding to header and takes its text:
    // the text alone when the message has no attachment, else a multipart/mixed of the text and
    // the attachments (named in GB18030, typed by their extension). What the header gets later is
    // not written. msg must stay as it is while the writer is used.
    MimeWriter(vmime::header &header, const TSakMsg &msg);

    // The next piece of the text; empty after the last. Begins at the text's beginning.
    QByteArray next();
    // Starts again from the first piece.
    void rewind();
    // The bytes of the whole text, counted without writing the attachments' base64; rewinds.
    qsizetype size();
    // The whole text at once (from its beginning, as rewind()).
    QByteArray whole();

private:
    // The piece that begins the part at m_part (the message's header and text for the first):
    // its separator and header, or the end of the text after the last part; the part's content
    // then follows in base64 from m_content.
    QByteArray lead();

    QMimeDatabase m_mimes;
    QByteArray m_head;
    QByteArray m_separator;
    const TSakAttachments &m_attachments;
    TSakAttachments::const_iterator m_next;
    qsizetype m_part = 0;
    bool m_ended = false;
    QByteArray m_content;
    qsizetype m_encoded = 0;
};

} // namespace qiv::mail::engine

#pragma once

#include <QtCore/QByteArray>

#include <vmime/header.hpp>

class TSakMsg;

namespace qiv::mail::engine {

// Writes a message to send as its MIME text, part after part into the one text that goes out: the
// header given (VMime writes it, and each part's header), the text in GB18030, then each
// attachment in base64 straight from its bytes. No tree of the message is built and no part is
// held twice: the text takes what it takes to send, about four thirds of the attachments.
class MimeWriter
{
public:
    // The MIME text of msg under header, to which it adds MIME-Version, Content-Type and
    // Content-Transfer-Encoding: the text alone when the message has no attachment, else a
    // multipart/mixed of the text and the attachments (named in GB18030, typed by their extension).
    static QByteArray write(vmime::header &header, const TSakMsg &msg);
};

} // namespace qiv::mail::engine

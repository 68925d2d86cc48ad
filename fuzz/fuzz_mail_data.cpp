// Reads any bytes as a stored mail message: either a clear refusal that leaves the message as it
// was, or a message that writes back and reads again to the same content. Its raw text is then read
// as a receive reads a message from a server (parsed by the mail engine, its descent bounded).
#include "fuzz/FuzzSupport.h"

#include "platform/mail/MailData.h"
#include "platform/mail/MailEngine.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/TSakMsg.h"
#include "platform/text/Exception.h"

#include <QtCore/QBuffer>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    qiv::mail::setMailEngineModule(QStringLiteral(QIV_MAILENGINE_MODULE));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer input;
    input.setData(qiv::fuzz::bytesOf(data, size));
    input.open(QIODevice::ReadOnly);
    TSakMsg msg;
    msg.Subject = QStringLiteral("unchanged");
    TSakMsg before;
    before.assign(msg);
    try {
        ReadMailData(input, &msg);
    } catch (const Exception &) {
        if (!msg.sameContent(before))
            qiv::fuzz::fail("a refused blob changed the message");
        return 0;
    }
    QBuffer again;
    again.open(QIODevice::ReadWrite);
    WriteMailData(again, msg);
    TSakMsg copy;
    ReadMailData(again, &copy);
    if (!copy.sameContent(msg))
        qiv::fuzz::fail("a message read from a blob does not come back the same");
    if (!msg.RawLines.isEmpty()) {
        TSakMsg received;
        try {
            qiv::mail::MailTransport::fromMime(msg.RawLines.join(QStringLiteral("\r\n")).toLatin1(), received);
        } catch (const Exception &) {
            // Refused with a message of its own: what a receive keeps as raw text.
        }
    }
    return 0;
}

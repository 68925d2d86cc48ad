#include "tests/mail/NestedMime_helper.h"

namespace qiv::test {

QByteArray nestedMime(int levels, const QByteArray &subject, const QByteArray &lineBreak)
{
    QByteArray mime = "From: deep@qiv.test" + lineBreak + "Subject: " + subject + lineBreak + "MIME-Version: 1.0" + lineBreak;
    for (int i = 0; i < levels; ++i) {
        const QByteArray boundary = "b" + QByteArray::number(i);
        mime += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + lineBreak + lineBreak + "--" + boundary + lineBreak;
    }
    mime += "Content-Type: text/plain" + lineBreak + lineBreak + "innermost" + lineBreak;
    for (int i = levels - 1; i >= 0; --i)
        mime += "--b" + QByteArray::number(i) + "--" + lineBreak;
    return mime;
}

} // namespace qiv::test

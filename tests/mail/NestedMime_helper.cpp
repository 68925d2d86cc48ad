/*
 * Builds MIME messages with nested parts or nested address groups as plain bytes, for tests of how
 * deep nesting is read. nestedMime opens one multipart per level from the outside in, with
 * contentType writing that level's header in the chosen shape, and then closes them in reverse.
 */
#include "tests/mail/NestedMime_helper.h"

namespace qiv::test {

QList<NestShape> allNestShapes()
{
    // Kept by hand: a shape added to the enum is missed by callers that go through this list until
    // it is added here.
    return {NestShape::Quoted,   NestShape::InOtherValue, NestShape::Repeated, NestShape::Continued,
            NestShape::Extended, NestShape::BlankFolded,  NestShape::Guessed};
}

const char *nestShapeName(NestShape shape)
{
    switch (shape) {
    case NestShape::Quoted: return "quoted";
    case NestShape::InOtherValue: return "boundary inside another value";
    case NestShape::Repeated: return "boundary repeated";
    case NestShape::Continued: return "RFC 2231 continuation";
    case NestShape::Extended: return "RFC 2231 charset";
    case NestShape::BlankFolded: return "blank folded line";
    case NestShape::Guessed: return "guessed boundary";
    }
    return "?";
}

namespace {

QByteArray contentType(NestShape shape, const QByteArray &n, const QByteArray &lb)
{
    const QByteArray type = "Content-Type: multipart/mixed";
    switch (shape) {
    case NestShape::Quoted: return type + "; boundary=\"b" + n + "\"" + lb;
    // The first "boundary=" sits inside a quoted value, so a plain text search would find fake
    // instead of bN.
    case NestShape::InOtherValue: return type + "; x=\"y ;boundary=fake\"; boundary=\"b" + n + "\"" + lb;
    case NestShape::Repeated: return type + "; boundary=fake" + n + "; boundary=b" + n + lb;
    case NestShape::Continued: return type + "; boundary*0=\"b\"; boundary*1=\"" + n + "\"" + lb;
    case NestShape::Extended: return type + "; boundary*=us-ascii''b" + n + lb;
    // The second line holds a single space, which continues X-Note. A reader that takes it for the
    // empty line ending the header would miss the Content-Type behind it.
    case NestShape::BlankFolded: return "X-Note: level " + n + lb + " " + lb + type + "; boundary=\"b" + n + "\"" + lb;
    case NestShape::Guessed: return type + lb;
    }
    return type + lb;
}

} // namespace

QByteArray nestedMime(int levels, const QByteArray &subject, NestShape shape, const QByteArray &lineBreak)
{
    QByteArray mime = "From: deep@qiv.test" + lineBreak + "Subject: " + subject + lineBreak + "MIME-Version: 1.0" + lineBreak;
    for (int i = 0; i < levels; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The second line break is the empty line that ends the header; the delimiter then opens
        // the level's only part.
        mime += contentType(shape, n, lineBreak) + lineBreak + "--b" + n + lineBreak;
    }
    mime += "Content-Type: text/plain" + lineBreak + lineBreak + "innermost" + lineBreak;
    // Inner levels close first: two levels give --b0, --b1, the text, --b1--, --b0--.
    for (int i = levels - 1; i >= 0; --i)
        mime += "--b" + QByteArray::number(i) + "--" + lineBreak;
    return mime;
}

QByteArray groupedMime(int levels, const QByteArray &subject)
{
    QByteArray to;
    for (int i = 0; i < levels; ++i)
        to += "g" + QByteArray::number(i) + ":";
    to += "x@qiv.test" + QByteArray(levels, ';');
    return "From: deep@qiv.test\r\nTo: " + to + "\r\nSubject: " + subject + "\r\nContent-Type: text/plain\r\n\r\ninnermost\r\n";
}

} // namespace qiv::test

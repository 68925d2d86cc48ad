#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

namespace qiv::test {

// The ways a level of nesting writes its multipart header. A MIME parser (VMime) reads each as a
// multipart with the boundary "bN"; hand-written readers of the parameters have read them otherwise.
enum class NestShape {
    Quoted, // boundary="bN"
    InOtherValue, // x="y ;boundary=fake"; boundary="bN": a "boundary=" inside another parameter's value
    Repeated, // boundary=fakeN; boundary=bN: the parser takes the last
    Continued, // boundary*0="b"; boundary*1="N" (RFC 2231 continuations)
    Extended, // boundary*=us-ascii''bN (RFC 2231 with a charset)
    BlankFolded, // a field folded over a line of white space only, ahead of the Content-Type
    Guessed, // no boundary parameter: the parser takes the first "--" line of the body
};

QList<NestShape> allNestShapes();
const char *nestShapeName(NestShape shape);

// A message whose parts nest levels deep, each a multipart/mixed with a boundary of its own ("b0",
// "b1", …) written as shape says, around a text part "innermost"; its lines end with lineBreak.
QByteArray nestedMime(int levels, const QByteArray &subject, NestShape shape = NestShape::Quoted,
                      const QByteArray &lineBreak = "\r\n");

// A message whose To field nests groups levels deep ("g0:g1:…:x@qiv.test;;…"), body "innermost".
QByteArray groupedMime(int levels, const QByteArray &subject);

} // namespace qiv::test

#pragma once

#include <QtCore/QObject>

class TStream;

// Carries a rich edit's bytes between a stream and the edit: the edit reads a stream a buffer at a
// time through ConvertReadStream and writes its text through ConvertWriteStream. This class passes
// the bytes on as they stand; a converter of another format changes them on the way, and the edit
// makes its converters by their class.
class TConversion : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TConversion(QObject *parent = nullptr);

    // Up to BufSize bytes from the stream's position into Buffer; the number read, 0 at the end.
    virtual int ConvertReadStream(TStream *Stream, char *Buffer, int BufSize);
    // BufSize bytes of Buffer onto the stream; the number written.
    virtual int ConvertWriteStream(TStream *Stream, const char *Buffer, int BufSize);
};

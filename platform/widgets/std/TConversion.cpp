/*
 * Forwards each call to the stream and turns a null stream, a BufSize of zero or less and a
 * negative result into 0, so callers get no negative count.
 */
#include "platform/widgets/std/TConversion.h"

#include "platform/vcl/TStream.h"

#include <algorithm>

TConversion::TConversion(QObject *parent) : QObject(parent) {}

int TConversion::ConvertReadStream(TStream *Stream, char *Buffer, int BufSize)
{
    return Stream && BufSize > 0 ? int(std::max<qint64>(0, Stream->Read(Buffer, BufSize))) : 0;
}

int TConversion::ConvertWriteStream(TStream *Stream, const char *Buffer, int BufSize)
{
    return Stream && BufSize > 0 ? int(std::max<qint64>(0, Stream->Write(Buffer, BufSize))) : 0;
}

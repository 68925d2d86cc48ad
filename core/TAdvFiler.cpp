/*
 * Packs integers and short strings for the node stream.
 */
#include "core/TAdvFiler.h"

#include <QtCore/QtEndian>

void TAdvWriter::WriteSmallInt(int Value)
{
    uchar bytes[2];
    // The cast keeps 16 bits: 65537 is stored as 1, and -1 reads back as 65535.
    qToLittleEndian(quint16(Value), bytes);
    Write(bytes, 2);
}

void TAdvWriter::WriteShortString(const QString &Value)
{
    WriteStr(Value);
}

int TAdvReader::ReadSmallInt()
{
    uchar bytes[2];
    Read(bytes, 2);
    return qFromLittleEndian<quint16>(bytes);
}

QString TAdvReader::ReadShortString()
{
    return ReadStr();
}

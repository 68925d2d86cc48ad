#pragma once

#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QString>

// The filers of the tree view's node stream: the component writer and reader plus two compact
// forms without a tag. A short string is at most 255 bytes of GB18030 text, cut at a character
// boundary, so a long Chinese caption never ends in half a character.
class TAdvWriter : public TWriter
{
public:
    using TWriter::TWriter;

    // 2 bytes, little-endian; the low 16 bits of the value.
    void WriteSmallInt(int Value);
    void WriteShortString(const QString &Value);
};

class TAdvReader : public TReader
{
public:
    using TReader::TReader;

    // 2 bytes, little-endian, read as unsigned (0-65535), as the node stream counts children.
    int ReadSmallInt();
    QString ReadShortString();
};

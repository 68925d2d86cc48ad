#pragma once

#include "platform/data/DbTypes.h"
#include "platform/vcl/TStream.h"

#include <QtCore/QPointer>

class TBlobField;

// The bytes of a blob field as a stream. bmRead and bmReadWrite start from the field's value,
// bmWrite from nothing; what a writing stream holds goes into the field when the stream is
// freed, if it changed. A writing stream needs the field's record in edit or insert state.
class TADOBlobStream : public TMemoryStream
{
    Q_OBJECT

public:
    TADOBlobStream(TBlobField *Field, TBlobStreamMode Mode, QObject *parent = nullptr);
    ~TADOBlobStream() override;

    // Cuts the data at the position.
    void Truncate() { SetSize(Position()); }

private:
    QPointer<TBlobField> m_field;
    TBlobStreamMode m_mode;
    QByteArray m_original;
};

// The same stream on the database engine's road.
class TBlobStream : public TADOBlobStream
{
    Q_OBJECT

public:
    TBlobStream(TBlobField *Field, TBlobStreamMode Mode, QObject *parent = nullptr)
        : TADOBlobStream(Field, Mode, parent)
    {
    }
};

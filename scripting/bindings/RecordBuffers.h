#pragma once

#include "platform/data/DbTypes.h"
#include "platform/pascal/NativeCall.h"

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

#include <optional>

class TDataSet;
class TField;

// The datasets' raw record data as scripts reach it: a field's value in the layout a record
// buffer keeps it in, the current record as one buffer of its fields, a blob's bytes, and a
// parameter's value in the layout of its type. Every dataset of the program keeps its values as
// variants, so these layouts are built from the current values on each call; what a script passes
// in is filled, never more than it holds.
namespace qiv::scripting::binding {

// The layouts by data type, which fields and parameters share. size is the room a field gives
// text and bytes (characters or bytes; a parameter gives its value's own length) and a BCD's
// decimal places. The bytes a value of the type takes: in its native layout, or with nativeFormat
// false dates and times as a TDateTime and BCD as a Currency; 0 for the types no buffer holds.
int bufferDataSize(TFieldType type, int size, bool nativeFormat);
// The value in that layout, bufferDataSize bytes long (blobs and memos: their bytes); nothing for a
// null. owner names the field or parameter in the error of a value that does not fit.
std::optional<QByteArray> encodeBufferValue(TFieldType type, int size, const QVariant &value, bool nativeFormat,
                                            const QString &owner);
// A native layout read back: text up to its first zero or the bytes' end, a date of day 0 as null.
QVariant decodeBufferValue(TFieldType type, QByteArrayView bytes);

// The bytes a field's value takes in a record buffer: in its native layout (strings with their
// zero, 16-bit booleans, dates as days and times as milliseconds since 0001-01-01, BCD digits), or,
// with nativeFormat false, dates and times as TDateTime and BCD as Currency. 0 for blobs and
// the field kinds no buffer holds.
int fieldDataSize(const TField *field, bool nativeFormat);
// The current record's value of the field in that layout; nothing for a null value.
std::optional<QByteArray> fieldData(const TField *field, bool nativeFormat);
// Where the field's bytes start in that record; 0 for a field the record does not hold (blobs,
// calculated and lookup fields) and for one without a dataset.
int fieldOffset(const TField *field);
// The current record: each data field's native bytes (zeros for a null) in field-number order.
QByteArray recordData(const TDataSet *dataSet);

// The bound members, Self first. GetFieldData(Field, Buffer [, NativeFormat]): a nil Buffer only
// asks whether the value is there; otherwise Buffer must be a memory block of at least the
// field's data size. GetBlobFieldData(FieldNo, var Buffer): the byte array becomes the blob.
// GetCurrentRecord(Buffer: PChar) copies the record into the text buffer if it has the room.
// Translate(Src, Dest: PChar; ToOem): the database's characters and the program's are both
// GB18030, so Src's text is copied into Dest as it stands.
// SetAltRecBuffers(Old, New, Cur: PChar) of a client dataset: while a buffer is set (a text that
// is not empty), the fields' OldValue, NewValue and CurValue read the current record's values out
// of it, in the layout GetCurrentRecord writes, as the buffer stood when it was set; an empty
// text gives that kind back to the record. A buffer too short for the record is a script error.
void setAltRecBuffers(pascal::NativeCall &c);
// The value of the field that the alternate buffer of that kind holds, nothing while none is set
// (then the record's own value stands).
enum class AltBuffer { Old, New, Cur };
std::optional<QVariant> altBufferValue(const TField *field, AltBuffer which);

// Validate(Buffer) of a field: the field's OnValidate runs while the field presents the value the
// buffer holds in its record-buffer layout (nil: a null); the record's own value stands again
// afterwards, also when the handler raises.
void fieldValidate(pascal::NativeCall &c);
// The buffer members of a parameter: the value in the native layout of its DataType (text with its
// zero, its length + 1 bytes). GetData fills the block, writing nothing for a null; SetData reads
// the value back by the DataType; SetBlobData makes the parameter a blob of the block's first Size
// bytes. A parameter of unknown type, or of one no buffer holds, raises EDatabaseError; a block too
// small, or a Size outside it, is a script error.
void paramGetDataSize(pascal::NativeCall &c);
void paramGetData(pascal::NativeCall &c);
void paramSetData(pascal::NativeCall &c);
void paramSetBlobData(pascal::NativeCall &c);

void getFieldData(pascal::NativeCall &c);
void getBlobFieldData(pascal::NativeCall &c);
void getCurrentRecord(pascal::NativeCall &c);
void translate(pascal::NativeCall &c);

} // namespace qiv::scripting::binding

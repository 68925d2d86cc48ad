/*
 * Keeps byte, memo and graphic values in a field and moves them to and from text, files and
 * streams. Loading ends in setBytes and saving starts from AsBytes, so files and streams treat a
 * value alike. Whether contents are stored as text or as bytes depends on the field's current data
 * type. Writes pass through SetVarValue, which for the blob classes also sets the modified flag.
 */
#include "platform/data/TBlobField.h"

#include "platform/data/Values.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QIODevice>

using namespace qiv::data;

TBinaryField::TBinaryField(QObject *AOwner) : TField(AOwner)
{
    SetDataTypeInternal(ftBytes);
    SetSize(16);
}

QString TBinaryField::GetAsString() const
{
    return qiv::text::fromAnsi(AsBytes());
}

void TBinaryField::SetAsStringValue(const QString &value)
{
    SetVarValue(qiv::text::toAnsi(value));
}

TBytesField::TBytesField(QObject *AOwner) : TBinaryField(AOwner) {}

TVarBytesField::TVarBytesField(QObject *AOwner) : TBytesField(AOwner)
{
    // The base constructors run first, so this replaces the ftBytes they set.
    SetDataTypeInternal(ftVarBytes);
}

TBlobField::TBlobField(QObject *AOwner) : TField(AOwner)
{
    SetDataTypeInternal(ftBlob);
}

void TBlobField::SetBlobType(TFieldType type)
{
    // A type that is neither of the bytes class nor a memo is ignored without an error, and the
    // field keeps the type it had.
    if (classOf(type) == ValueClass::Bytes || type == ftMemo || type == ftFmtMemo)
        SetDataTypeInternal(type);
}

void TBlobField::LoadFromFile(const QString &FileName)
{
    QString reason;
    const std::optional<QByteArray> bytes = qiv::text::readRegularFile(FileName, qiv::text::kChosenFileLimit, &reason);
    // Thrown before setBytes, so a file that cannot be read leaves the field's value and modified
    // flag alone.
    if (!bytes)
        throw EFOpenError(QStringLiteral("无法打开文件“%1”：%2").arg(FileName, reason));
    setBytes(*bytes);
}

void TBlobField::SaveToFile(const QString &FileName) const
{
    // Whole or not at all, never through a link nor into a file with a second name.
    QString reason;
    if (qiv::text::saveWholeFile(FileName, AsBytes(), true, &reason) == qiv::text::NewFile::Failed)
        throw EFCreateError(QStringLiteral("无法创建文件“%1”：%2").arg(FileName, reason));
}

void TBlobField::LoadFromStream(QIODevice *Stream)
{
    // A null stream is not an error: it stores empty contents over the old value.
    setBytes(Stream ? Stream->readAll() : QByteArray());
}

void TBlobField::SaveToStream(QIODevice *Stream) const
{
    if (!Stream)
        return;
    // Held in a local so that the length compared is that of the very bytes written; a short write
    // counts as a failure just as -1 does.
    const QByteArray bytes = AsBytes();
    if (Stream->write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("写数据流出错：%1").arg(Stream->errorString()));
}

void TBlobField::setBytes(const QByteArray &bytes)
{
    // Text-class fields keep decoded text, so raw bytes must be converted before they are stored.
    if (classOf(DataType()) == ValueClass::Text)
        SetVarValue(qiv::text::fromAnsi(bytes));
    else
        SetVarValue(bytes);
}

QString TBlobField::GetAsString() const
{
    const QVariant v = GetAsVariant();
    // Goes by what the value really holds, not by DataType, so bytes are decoded whatever the
    // field's type says.
    if (v.typeId() == QMetaType::QByteArray)
        return qiv::text::fromAnsi(v.toByteArray());
    return valueToText(v);
}

void TBlobField::SetAsStringValue(const QString &value)
{
    if (classOf(DataType()) == ValueClass::Text)
        SetVarValue(value);
    else
        SetVarValue(qiv::text::toAnsi(value));
}

void TBlobField::SetVarValue(const QVariant &value)
{
    // The base call comes first: if it throws, the field is not marked as modified.
    TField::SetVarValue(value);
    m_modified = true;
}

QString TBlobField::FormatText(bool display) const
{
    Q_UNUSED(display);
    const QString description = classDescription();
    // The case of the letters tells null from filled: a null memo shows "(memo)", one with a value
    // "(MEMO)".
    return QLatin1Char('(') + (IsNull() ? description.toLower() : description) + QLatin1Char(')');
}

TMemoField::TMemoField(QObject *AOwner) : TBlobField(AOwner)
{
    SetDataTypeInternal(ftMemo);
}

TGraphicField::TGraphicField(QObject *AOwner) : TBlobField(AOwner)
{
    SetDataTypeInternal(ftGraphic);
}

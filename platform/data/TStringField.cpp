/*
 * Gives each field class its data type and, for plain text and GUIDs, a default size.
 */
#include "platform/data/TStringField.h"

TStringField::TStringField(QObject *AOwner) : TField(AOwner)
{
    SetDataTypeInternal(ftString);
    SetSize(20);
}

TWideStringField::TWideStringField(QObject *AOwner) : TStringField(AOwner)
{
    // The base constructor has already run, so the size stays 20.
    SetDataTypeInternal(ftWideString);
}

TGuidField::TGuidField(QObject *AOwner) : TStringField(AOwner)
{
    SetDataTypeInternal(ftGuid);
    SetSize(38);
}

TVariantField::TVariantField(QObject *AOwner) : TField(AOwner)
{
    SetDataTypeInternal(ftVariant);
}

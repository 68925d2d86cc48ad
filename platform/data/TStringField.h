#pragma once

#include "platform/data/TField.h"

// Text fields. Size is the column's declared length in characters; the database judges longer
// values (the field never cuts a value short, so nothing typed is silently lost).
class TStringField : public TField
{
    Q_OBJECT
    Q_PROPERTY(bool FixedChar READ FixedChar WRITE SetFixedChar)
    Q_PROPERTY(bool Transliterate READ Transliterate WRITE SetTransliterate)

public:
    Q_INVOKABLE explicit TStringField(QObject *AOwner = nullptr);

    bool FixedChar() const { return m_fixedChar; }
    void SetFixedChar(bool value) { m_fixedChar = value; }
    bool Transliterate() const { return m_transliterate; }
    void SetTransliterate(bool value) { m_transliterate = value; }

private:
    bool m_fixedChar = false;
    bool m_transliterate = true;
};

class TWideStringField : public TStringField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TWideStringField(QObject *AOwner = nullptr);
};

// A GUID kept as its text "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (38 characters).
class TGuidField : public TStringField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TGuidField(QObject *AOwner = nullptr);
};

// A field that holds whatever value it is given, unconverted.
class TVariantField : public TField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TVariantField(QObject *AOwner = nullptr);
};

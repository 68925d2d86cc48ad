#pragma once

#include "platform/data/TField.h"

class QIODevice;

// Fixed and variable byte fields; the value is a QByteArray, the text its bytes read as the
// system's byte encoding.
class TBinaryField : public TField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBinaryField(QObject *AOwner = nullptr);

protected:
    QString GetAsString() const override;
    void SetAsStringValue(const QString &value) override;
};

class TBytesField : public TBinaryField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBytesField(QObject *AOwner = nullptr);
};

class TVarBytesField : public TBytesField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TVarBytesField(QObject *AOwner = nullptr);
};

// Large values: bytes for a BLOB or graphic, text for a memo. Written like any field, or loaded
// from and saved to files and streams; file errors raise EFOpenError / EFCreateError.
class TBlobField : public TField
{
    Q_OBJECT
    Q_PROPERTY(Db::TFieldType BlobType READ BlobType WRITE SetBlobType)
    Q_PROPERTY(bool Transliterate READ Transliterate WRITE SetTransliterate)

public:
    Q_INVOKABLE explicit TBlobField(QObject *AOwner = nullptr);

    TFieldType BlobType() const { return DataType(); }
    void SetBlobType(TFieldType type);
    bool Transliterate() const { return m_transliterate; }
    void SetTransliterate(bool value) { m_transliterate = value; }
    // Whether the value was written through this field since the record was read.
    bool Modified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }
    // The size of the contents in bytes (a memo's text in the system's byte encoding).
    int BlobSize() const { return int(AsBytes().size()); }
    bool IsBlob() const override { return true; }

    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName) const;
    void LoadFromStream(QIODevice *Stream);
    void SaveToStream(QIODevice *Stream) const;

protected:
    QString GetAsString() const override;
    void SetAsStringValue(const QString &value) override;
    void SetVarValue(const QVariant &value) override;
    QString FormatText(bool display) const override;
    // "(BLOB)", "(MEMO)", "(GRAPHIC)": what a grid shows for the field.
    virtual QString classDescription() const { return QStringLiteral("BLOB"); }
    void setBytes(const QByteArray &bytes);

private:
    bool m_transliterate = true;
    bool m_modified = false;
};

class TMemoField : public TBlobField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TMemoField(QObject *AOwner = nullptr);

protected:
    QString classDescription() const override { return QStringLiteral("MEMO"); }
};

class TGraphicField : public TBlobField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TGraphicField(QObject *AOwner = nullptr);

protected:
    QString classDescription() const override { return QStringLiteral("GRAPHIC"); }
};

#pragma once

#include "platform/data/TField.h"

// Date and time fields. DisplayFormat is a date-time format string (see qiv::text::formatDateTime);
// without one a date shows as yyyy-MM-dd and a time as hh:mm:ss.
class TDateTimeField : public TField
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)

public:
    Q_INVOKABLE explicit TDateTimeField(QObject *AOwner = nullptr);

    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &format) { m_displayFormat = format; }

protected:
    QString GetAsString() const override;
    QString FormatText(bool display) const override;

private:
    QString m_displayFormat;
};

class TDateField : public TDateTimeField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDateField(QObject *AOwner = nullptr);
};

class TTimeField : public TDateTimeField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTimeField(QObject *AOwner = nullptr);
};

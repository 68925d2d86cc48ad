#pragma once

#include "platform/data/TField.h"

// A true/false field. DisplayValues gives the texts for true and false separated by ";"
// ("是;否"); text written to the field may be either text, or the start of one, in any case.
class TBooleanField : public TField
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayValues READ DisplayValues WRITE SetDisplayValues)

public:
    Q_INVOKABLE explicit TBooleanField(QObject *AOwner = nullptr);

    QString DisplayValues() const { return m_displayValues; }
    void SetDisplayValues(const QString &values);

protected:
    QString GetAsString() const override;
    QString FormatText(bool display) const override;
    void SetAsStringValue(const QString &value) override;

private:
    QString m_displayValues;
    QString m_textTrue;
    QString m_textFalse;
};

#pragma once

#include "expr/TVLObject.h"

#include <QtCore/QPointer>

class TField;

// A dataset field named in an expression. Readings go to the field's own conversions (the field
// converts or fails); every write first puts the field's dataset into edit state (an empty
// dataset gets a new record). The field is not owned; a field that is gone raises an error of the
// language instead of being touched.
class TVLDataField : public TVLElement
{
public:
    explicit TVLDataField(TField *field);

    // nullptr once the field is gone.
    TField *Field() const;
    // Element data type of a field type (0 for types the language does not know).
    static void typeOfField(int fieldType, quint8 &dataType, quint8 &numericType);

    virtual void CheckEditable();

    double GetAsFloat() override;
    QByteArray GetAsString() override;
    bool GetAsBoolean() override;
    TDateTime GetAsDateTime() override;
    void SetAsFloat(double value) override;
    void SetAsString(const QByteArray &value) override;
    void SetAsBoolean(bool value) override;
    void SetAsDateTime(TDateTime value) override;

private:
    TField *field();

    QPointer<TField> m_field;
    QByteArray m_name;
};

/*
 * Declares the number field classes, which differ mainly in data type, limits and currency
 * display. TNumericField does the shared work of formatting and range checking and asks its
 * subclasses through protected virtual methods. Integer fields have a range of their own that
 * applies until a limit is set, whereas float and decimal fields start without bounds. Changing a
 * limit or a format stores it for later calls and does not recheck the value already held.
 */
#pragma once

#include "platform/data/TField.h"

// Number fields. DisplayFormat and EditFormat are number format strings (see qiv::text::formatFloat);
// a value outside MinValue..MaxValue (when either is set) is refused with EDatabaseError.
class TNumericField : public TField
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(QString EditFormat READ EditFormat WRITE SetEditFormat)

public:
    Q_INVOKABLE explicit TNumericField(QObject *AOwner = nullptr);

    QString DisplayFormat() const { return m_displayFormat; }
    // Also used for editing while EditFormat is empty.
    void SetDisplayFormat(const QString &format) { m_displayFormat = format; }
    QString EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString &format) { m_editFormat = format; }
    // The number format the field's values are shown in: DisplayFormat, or the currency format
    // of a currency field; empty when they are shown as they are.
    QString displayNumberFormat() const;

protected:
    // With display true it gives the text to show, otherwise the text to edit; a null value gives
    // an empty string in both cases.
    QString FormatText(bool display) const override;
    // Throws before the base class stores anything, so a refused value leaves the field as it was.
    void SetVarValue(const QVariant &value) override;
    // The range check of the class: min == max means no bounds.
    virtual double minBound() const { return 0; }
    // Compared as a double together with minBound; a subclass with limits must override both.
    virtual double maxBound() const { return 0; }
    // Only matters where no format string applies: it then selects two decimals for showing and
    // editing.
    virtual bool showsAsCurrency() const { return false; }

private:
    QString m_displayFormat;
    QString m_editFormat;
};

// Base of the 32-bit and narrower integer fields. Its bounds come from the properties when either
// is nonzero, otherwise from typeMin and typeMax, which the narrower types override.
class TIntegerField : public TNumericField
{
    Q_OBJECT
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)

public:
    Q_INVOKABLE explicit TIntegerField(QObject *AOwner = nullptr);

    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value) { m_maxValue = value; }
    int MinValue() const { return m_minValue; }
    void SetMinValue(int value) { m_minValue = value; }

protected:
    // Must test the same condition as maxBound, or one bound could come from the properties and
    // the other from the type.
    double minBound() const override;
    double maxBound() const override;
    // The range the column type itself allows.
    virtual double typeMin() const { return -2147483648.0; }
    // Returned as a double, so a number too large for an int can still be compared and refused.
    virtual double typeMax() const { return 2147483647.0; }

private:
    // Zero in both limits means that none is set, so a range of exactly 0 to 0 cannot be
    // expressed.
    int m_maxValue = 0;
    int m_minValue = 0;
};

class TSmallintField : public TIntegerField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TSmallintField(QObject *AOwner = nullptr);

protected:
    // Signed 16-bit range: 32767 is accepted and 32768 refused, unless MinValue or MaxValue
    // replaces it.
    double typeMin() const override { return -32768; }
    double typeMax() const override { return 32767; }
};

class TWordField : public TIntegerField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TWordField(QObject *AOwner = nullptr);

protected:
    // Unsigned 16-bit range, so -1 is refused although the property limits are plain ints.
    double typeMin() const override { return 0; }
    double typeMax() const override { return 65535; }
};

// A number the database assigns to each new record.
class TAutoIncField : public TIntegerField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TAutoIncField(QObject *AOwner = nullptr);
};

// Keeps the inherited bounds of 0 and 0, so the range check is skipped and its conversion to
// double does not take place. A double holds every whole number only up to 2^53. A format string
// still formats the value through a double.
class TLargeintField : public TNumericField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TLargeintField(QObject *AOwner = nullptr);
    // Converts the current value to ftLargeint first and reads it as 64 bits, without passing
    // through the double used for formatting.
    qlonglong AsLargeInt() const;
    void SetAsLargeInt(qlonglong value) { SetAsVariant(value); }
};

// Floating-point field whose limits are handed to the range check unchanged. With both at 0 the
// check is off; MinValue 0 and MaxValue 1.5 accept 0 to 1.5 inclusive.
class TFloatField : public TNumericField
{
    Q_OBJECT
    Q_PROPERTY(bool Currency READ Currency WRITE SetCurrency)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)

public:
    Q_INVOKABLE explicit TFloatField(QObject *AOwner = nullptr);

    bool Currency() const { return m_currency; }
    // Changes the default text formats only: the stored number is not rounded, and a DisplayFormat
    // still takes precedence.
    void SetCurrency(bool value) { m_currency = value; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    int Precision() const { return m_precision; }
    void SetPrecision(int value) { m_precision = value; }

protected:
    double minBound() const override { return m_minValue; }
    double maxBound() const override { return m_maxValue; }
    bool showsAsCurrency() const override { return m_currency; }

private:
    bool m_currency = false;
    double m_maxValue = 0;
    double m_minValue = 0;
    int m_precision = 15;
};

// A float field that starts with Currency on and its own data type; limits and formatting are
// inherited.
class TCurrencyField : public TFloatField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCurrencyField(QObject *AOwner = nullptr);
};

// A fixed-point decimal: Precision digits in all, Size of them after the point.
class TBCDField : public TNumericField
{
    Q_OBJECT
    Q_PROPERTY(bool Currency READ Currency WRITE SetCurrency)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)

public:
    Q_INVOKABLE explicit TBCDField(QObject *AOwner = nullptr);

    bool Currency() const { return m_currency; }
    // Works as in TFloatField: two decimals are shown by default, whatever Size says.
    void SetCurrency(bool value) { m_currency = value; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    int Precision() const { return m_precision; }
    // TFieldDef::CreateField sets this from the definition, together with Size.
    void SetPrecision(int value) { m_precision = value; }

protected:
    // Equal limits, as at the start, switch the range check off; digits beyond Precision are not
    // tested by these bounds.
    double minBound() const override { return m_minValue; }
    double maxBound() const override { return m_maxValue; }
    bool showsAsCurrency() const override { return m_currency; }

private:
    bool m_currency = false;
    double m_maxValue = 0;
    double m_minValue = 0;
    int m_precision = 0;
};

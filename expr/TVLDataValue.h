#pragma once

#include "expr/TVLObject.h"

class TVLVariableList;

// An element that holds its own value: a literal or a variable. The storage follows the type
// pair: setting another pair discards the value (zero, empty text, false), setting the same pair
// keeps it. Every accessor checks the stored type and raises "类型不匹配" on any other reading,
// so a number is never read as a text nor a text as a number.
class TVLDataValue : public TVLElement
{
public:
    TVLDataValue() = default;
    ~TVLDataValue() override;

    void SetDataType(quint8 dataType, quint8 numericType) override;
    virtual void AllocValue();
    virtual void FreeValue();
    virtual QByteArray GetName();

    double GetAsFloat() override;
    QByteArray GetAsString() override;
    bool GetAsBoolean() override;
    TDateTime GetAsDateTime() override;
    int GetAsInteger() override;
    void SetAsFloat(double value) override;
    void SetAsString(const QByteArray &value) override;
    void SetAsBoolean(bool value) override;
    void SetAsDateTime(TDateTime value) override;
    void SetAsInteger(int value) override;

private:
    [[noreturn]] static void mismatch();
    void checkType(quint8 dataType);
    bool hasNumber() const;

    // One slot per storage kind; only the slot of the current type pair is used.
    struct Storage
    {
        quint8 byteValue = 0;
        qint32 intValue = 0;
        float singleValue = 0;
        double doubleValue = 0;
        bool boolValue = false;
        TDateTime dateValue = 0;
    } m_value;
    QByteArray m_text;
};

// A named variable, shared by every expression that names it; the list that created it owns it.
class TVLVariable : public TVLDataValue
{
public:
    TVLVariable(TVLVariableList *owner, quint8 dataType, quint8 numericType, const QByteArray &name);

    QByteArray GetName() override { return m_name; }
    TVLVariableList *Owner() const { return m_owner; }
    bool ownedByExpression() const override { return false; }

private:
    TVLVariableList *m_owner;
    QByteArray m_name;
};

// A literal of an expression text, owned by its expression.
class TVLConst : public TVLDataValue
{
public:
    TVLConst() = default;
};

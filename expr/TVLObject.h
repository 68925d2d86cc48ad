#pragma once

#include "platform/vcl/TDateTime.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>

class TVLExpression;
class TVLIFunction;

// Data types and numeric sub-types of the language's values, by their stored codes; 0 is "no
// fixed type" (variant-valued functions, unsupported fields, interpreters).
constexpr quint8 dtNumeric = 1;
constexpr quint8 dtString = 2;
constexpr quint8 dtBoolean = 3;
constexpr quint8 dtDateTime = 4;
constexpr quint8 ntNone = 0;
constexpr quint8 ntByte = 1;
constexpr quint8 ntInteger = 2;
constexpr quint8 ntSingle = 3;
constexpr quint8 ntDouble = 4;

namespace qiv::expr {
constexpr quint8 dtUnknown = 0;
}

// Every value of the expression language: literals, variables, fields, operators, functions,
// whole expressions and interpreters. Each reports its type and is read and written in every
// typed form; a reading or writing a class does not offer raises an ESyntaxError. Texts are byte
// strings (GB18030), so lengths and positions count bytes. Values never convert themselves
// between data types: a number is not a text.
class TVLObject
{
public:
    TVLObject() = default;
    TVLObject(const TVLObject &) = delete;
    TVLObject &operator=(const TVLObject &) = delete;
    virtual ~TVLObject();

    virtual quint8 GetDataType();
    virtual quint8 GetNumericType();
    virtual double GetAsFloat();
    virtual QByteArray GetAsString();
    virtual bool GetAsBoolean();
    virtual TDateTime GetAsDateTime();
    // The float reading rounded to the nearest integer, halves to even.
    virtual int GetAsInteger();
    // By data type: an int or double variant, a string, a boolean or a date-time variant; an
    // ntNone number gives an unassigned variant; data type 0 raises "数据类型必须确定".
    virtual QVariant GetAsVariant();
    virtual void SetAsFloat(double value);
    virtual void SetAsString(const QByteArray &value);
    virtual void SetAsBoolean(bool value);
    virtual void SetAsDateTime(TDateTime value);
    virtual void SetAsInteger(int value);
    virtual void SetAsVariant(const QVariant &value);

    // The text reading decoded for callers outside the language (grids, messages, the tool).
    QString text() { return textOf(GetAsString()); }
    static QString textOf(const QByteArray &bytes);

    // The expression a function element was parsed in (empty for every other element).
    TVLExpression *OwnerExpression = nullptr;
};

// One element of a parsed expression: its data type, numeric sub-type, the precedence group it
// binds with (128 for operands) and its operator code (0 for operands).
class TVLElement : public TVLObject
{
public:
    TVLElement() = default;

    quint8 GetDataType() override { return m_dataType; }
    quint8 GetNumericType() override { return m_numericType; }
    virtual void SetDataType(quint8 dataType, quint8 numericType);

    int Group() const { return m_group; }
    quint8 OperatorCode() const { return m_opCode; }
    bool isOperator() const { return m_opCode != 0; }
    // The function call this element is, else nullptr; and whether the expression that lists the
    // element owns it (every element but a variable, which its variable list owns). Asked of each
    // element a parse builds and frees, so a virtual call answers: a dynamic_cast across the
    // libraries compares the classes' names.
    virtual TVLIFunction *asFunction() { return nullptr; }
    virtual bool ownedByExpression() const { return true; }

protected:
    quint8 m_dataType = 0;
    quint8 m_numericType = 0;
    quint8 m_opCode = 0;
    int m_group = 128;
};

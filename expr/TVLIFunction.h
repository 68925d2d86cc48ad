#pragma once

#include "expr/TVLObject.h"

#include <initializer_list>
#include <memory>
#include <vector>

class TVLExpression;

// A function call of an expression: the base of every library function. Its arguments are whole
// expressions, parsed once with the call and owned by it. A function reads an argument through
// the argument's root element, so only that element's class converts (a numeric literal is not a
// text, a numeric function result is). Each typed base implements only the readings its result
// needs; any other reading is not supported.
class TVLIFunction : public TVLElement
{
public:
    ~TVLIFunction() override;

    virtual quint8 ResultType() const = 0;
    virtual void AfterCreate() {}
    TVLIFunction *asFunction() override { return this; }

    // The root element of argument index; nullptr when there is no such argument.
    TVLElement *GetArg(int index) const;
    int ArgCount() const { return int(m_args.size()); }
    // A bound of 0 or less is not checked. Raises "最少需要 %d 个参数" / "最多只能有 %d 个参数".
    void CheckArgCount(int minimum, int maximum) const;
    // For each argument while there are codes: a code other than 0 must equal its data type
    // ("类型不匹配"). Missing arguments are not reported here.
    void CheckArgTypes(std::initializer_list<quint8> codes) const;
    using ElementTest = bool (*)(const TVLElement *);
    // For each argument while there are tests: its root must pass ("参数类不匹配").
    void CheckArgClasses(std::initializer_list<ElementTest> tests) const;
    template <typename T>
    static bool isInstance(const TVLElement *element) { return dynamic_cast<const T *>(element) != nullptr; }

    // The root element of argument index, which the call must have: a missing argument raises
    // "最少需要 %d 个参数", an argument of blanks only "表达式为空".
    TVLElement &Arg(int index) const;

    // The parser hands over each parsed argument expression in call order.
    void addArgument(std::unique_ptr<TVLExpression> argument);
    TVLExpression *argumentExpression(int index) const { return m_args.at(size_t(index)).get(); }
    // The name the call was written with (a class may serve several registered names).
    const QByteArray &name() const { return m_name; }
    void setName(const QByteArray &name) { m_name = name; }

protected:
    TVLIFunction();

private:
    std::vector<std::unique_ptr<TVLExpression>> m_args;
    QByteArray m_name;
};

// Creates a function element of class T as the registry does: constructed, typed by its result
// type, then AfterCreate.
using TVLIFunctionClass = TVLIFunction *(*)();
template <typename T>
TVLIFunction *createFunction()
{
    T *function = new T;
    function->SetDataType(function->ResultType(), ntNone);
    function->AfterCreate();
    return function;
}

// Variant-valued functions: every reading goes through GetAsVariant (a null reads as 0, empty
// text, false), every writing through SetAsVariant.
class TVLIUnkownFunction : public TVLIFunction
{
public:
    quint8 ResultType() const override { return 0; }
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
};

class TVLIStringFunction : public TVLIFunction
{
public:
    quint8 ResultType() const override { return dtString; }
};

class TVLIDateTimeFunction : public TVLIFunction
{
public:
    quint8 ResultType() const override { return dtDateTime; }
};

class TVLINumericFunction : public TVLIFunction
{
public:
    quint8 ResultType() const override { return dtNumeric; }
    quint8 GetNumericType() override { return ntDouble; }
    QByteArray GetAsString() override;
};

class TVLIBooleanFunction : public TVLIFunction
{
public:
    quint8 ResultType() const override { return dtBoolean; }
};

// A procedure: reading it as a number runs it and gives 0.
class TVLINoReturnFunction : public TVLINumericFunction
{
public:
    virtual void Execute() = 0;
    double GetAsFloat() override
    {
        Execute();
        return 0;
    }
};

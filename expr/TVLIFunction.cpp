/*
 * Gives a function call access to its arguments and converts results to the type a reader wants.
 * The parser fills the list through addArgument; the call then reaches an argument's root element
 * through GetArg, which returns nullptr for a missing one, or Arg, which raises. The CheckArg
 * methods test count, types and classes. Variant results are converted on the way through
 * GetAsVariant and SetAsVariant.
 */
#include "expr/TVLIFunction.h"

#include "expr/Conversions.h"
#include "expr/ESyntaxError.h"
#include "expr/TVLExpression.h"

TVLIFunction::TVLIFunction() = default;
TVLIFunction::~TVLIFunction() = default;

TVLElement *TVLIFunction::GetArg(int index) const
{
    if (index < 0 || index >= ArgCount())
        return nullptr;
    return m_args[size_t(index)]->Root();
}

TVLElement &TVLIFunction::Arg(int index) const
{
    // The message counts from one: Arg(2) on a call with two arguments asks for at least 3. A
    // negative index passes this test and ends in the null root check below.
    if (index >= ArgCount())
        VLError(QStringLiteral("最少需要 %1 个参数"), index + 1);
    TVLElement *root = GetArg(index);
    if (!root)
        VLError(QStringLiteral("表达式为空"));
    return *root;
}

void TVLIFunction::CheckArgCount(int minimum, int maximum) const
{
    if (minimum > 0 && ArgCount() < minimum)
        VLError(QStringLiteral("最少需要 %1 个参数"), minimum);
    if (maximum > 0 && ArgCount() > maximum)
        VLError(QStringLiteral("最多只能有 %1 个参数"), maximum);
}

void TVLIFunction::CheckArgTypes(std::initializer_list<quint8> codes) const
{
    int i = 0;
    for (quint8 code : codes) {
        if (i >= ArgCount())
            return;
        if (code != 0) {
            // A blank argument has no root and counts as a mismatch, but only where the code is
            // not 0.
            TVLElement *arg = GetArg(i);
            if (!arg || arg->GetDataType() != code)
                VLError(QStringLiteral("类型不匹配"));
        }
        ++i;
    }
}

void TVLIFunction::CheckArgClasses(std::initializer_list<ElementTest> tests) const
{
    int i = 0;
    for (ElementTest test : tests) {
        if (i >= ArgCount())
            return;
        // A null test skips its argument. A test gets nullptr for a blank argument, which
        // isInstance answers with false.
        if (test && !test(GetArg(i)))
            VLError(QStringLiteral("参数类不匹配"));
        ++i;
    }
}

void TVLIFunction::addArgument(std::unique_ptr<TVLExpression> argument)
{
    m_args.push_back(std::move(argument));
}

double TVLIUnkownFunction::GetAsFloat() { return qiv::expr::variantToFloat(GetAsVariant()); }
QByteArray TVLIUnkownFunction::GetAsString() { return qiv::expr::variantToText(GetAsVariant()); }
bool TVLIUnkownFunction::GetAsBoolean() { return qiv::expr::variantToBoolean(GetAsVariant()); }
TDateTime TVLIUnkownFunction::GetAsDateTime() { return qiv::expr::variantToDateTime(GetAsVariant()); }
int TVLIUnkownFunction::GetAsInteger() { return qiv::expr::variantToInteger(GetAsVariant()); }
void TVLIUnkownFunction::SetAsFloat(double value) { SetAsVariant(value); }
void TVLIUnkownFunction::SetAsString(const QByteArray &value) { SetAsVariant(textOf(value)); }
void TVLIUnkownFunction::SetAsBoolean(bool value) { SetAsVariant(value); }
void TVLIUnkownFunction::SetAsDateTime(TDateTime value) { SetAsVariant(qiv::expr::dateTimeVariant(value)); }
void TVLIUnkownFunction::SetAsInteger(int value) { SetAsVariant(value); }

// The text comes from GetAsFloat, so reading a TVLINoReturnFunction as text also runs its Execute.
QByteArray TVLINumericFunction::GetAsString()
{
    return qiv::expr::floatToStr(GetAsFloat());
}

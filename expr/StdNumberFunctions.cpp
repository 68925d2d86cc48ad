// The number functions of the standard library and the choosing functions (Min, Max, iif).

#include "expr/Conversions.h"
#include "expr/StdFunctions.h"

#include <cmath>
#include <cstring>

namespace {

// Byte order decides: memcmp compares the common length as unsigned bytes, and the difference in
// length settles a tie, so a text sorts after its own prefix. "ab" against "abc" gives 2 - 3 = -1.
int compareTexts(const QByteArray &a, const QByteArray &b)
{
    const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    return c != 0 ? c : int(a.size() - b.size());
}

// The first smallest (wanted < 0) or largest (wanted > 0) argument, by the first argument's type.
QVariant extreme(const TVLIFunction &f, int wanted)
{
    f.CheckArgCount(2, 0);
    switch (f.Arg(0).GetDataType()) {
    case dtNumeric: {
        double best = f.Arg(0).GetAsFloat();
        for (int i = 1; i < f.ArgCount(); ++i) {
            const double v = f.Arg(i).GetAsFloat();
            // wanted turns the test round, so one loop serves both directions. For Min with best 5
            // and v 3, (3 - 5) * -1 = 2 is positive and 3 takes over. Equal values give 0, which
            // keeps the earlier argument.
            if ((v - best) * wanted > 0)
                best = v;
        }
        return best;
    }
    case dtString: {
        QByteArray best = f.Arg(0).GetAsString();
        for (int i = 1; i < f.ArgCount(); ++i) {
            const QByteArray v = f.Arg(i).GetAsString();
            if (compareTexts(v, best) * wanted > 0)
                best = v;
        }
        return TVLObject::textOf(best);
    }
    case dtDateTime: {
        TDateTime best = f.Arg(0).GetAsDateTime();
        for (int i = 1; i < f.ArgCount(); ++i) {
            const TDateTime v = f.Arg(i).GetAsDateTime();
            if ((v - best) * wanted > 0)
                best = v;
        }
        return qiv::expr::dateTimeVariant(best);
    }
    default:
        // A first argument of another type, a boolean for instance, ends here; the types of the
        // later arguments are not looked at, they are just read as the first one's type.
        VLStdError(QStringLiteral("不支持的数据类型"));
    }
}

} // namespace

double TFuncAbs::GetAsFloat()
{
    return std::fabs(Arg(0).GetAsFloat());
}

// A negative power of zero divides by zero; a result too large for a double overflows.
double TFuncPower::GetAsFloat()
{
    const double x = Arg(0).GetAsFloat();
    const double y = Arg(1).GetAsFloat();
    if (x == 0 && y < 0)
        qiv::expr::raiseZeroDivide();
    return qiv::expr::checkedFloat(std::pow(x, y));
}

// The exponent is read as an integer, where TFuncPower keeps its fraction. A negative exponent is
// fine for a nonzero base: 2 and -2 give 0.25.
double TFuncIntPower::GetAsFloat()
{
    const double x = Arg(0).GetAsFloat();
    const int y = Arg(1).GetAsInteger();
    if (x == 0 && y < 0)
        qiv::expr::raiseZeroDivide();
    return qiv::expr::checkedFloat(std::pow(x, y));
}

double TFuncAvg::GetAsFloat()
{
    CheckArgCount(2, 0);
    double sum = 0;
    for (int i = 0; i < ArgCount(); ++i)
        sum += Arg(i).GetAsFloat();
    // One check at the end is enough: a sum that overflowed to infinity is still infinite after
    // the division.
    return qiv::expr::checkedFloat(sum / ArgCount());
}

QVariant TFuncMin::GetAsVariant()
{
    return extreme(*this, -1);
}

QVariant TFuncMax::GetAsVariant()
{
    return extreme(*this, 1);
}

// Only the chosen branch is read. The other one is not evaluated, so its errors and side effects
// do not occur.
QVariant TFunciif::GetAsVariant()
{
    return Arg(0).GetAsBoolean() ? Arg(1).GetAsVariant() : Arg(2).GetAsVariant();
}

double TFuncStrToNumeric::GetAsFloat()
{
    return qiv::expr::strToFloat(Arg(0).GetAsString());
}

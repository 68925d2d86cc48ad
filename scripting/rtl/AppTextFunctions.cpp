// The application library's small text and number helpers: pinyin search patterns, delimited
// lists, powers, the minimum, maximum and average of values, and character tests.
#include "scripting/rtl/AppNatives_p.h"
#include "scripting/rtl/RtlNatives_p.h"
#include "scripting/bindings/NativeBinding.h"

#include "core/Pinyin.h"
#include "expr/ESyntaxError.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TStrings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qiv::scripting::app {

namespace {

using rtl::setStr;
using rtl::str;
using rtl::text;

// An element compared as a number; a value that is none stops the script.
double numberOf(const QVariant &value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("“%1”不是数值，无法比较。").arg(value.toString()));
    return d;
}

// The value kept when each element is compared with it: the first that beats the start value,
// then each that beats the one kept.
void pickExtreme(NativeCall &c, QVariant start, bool smaller)
{
    QVariant kept = std::move(start);
    for (const QVariant &element : variantElements(c, c.arg(0))) {
        const double v = numberOf(element);
        const double k = numberOf(kept);
        if (smaller ? v < k : v > k)
            kept = element;
    }
    binding::putVariant(c, c.result(), kept);
}

// The items of a text cut at a one-character delimiter, after trimming and ending it with one.
QStringList delimitedItems(const QString &text, const QString &delimiter)
{
    QString s = text.trimmed();
    if (delimiter.isEmpty())
        return {s};
    if (!s.endsWith(delimiter))
        s += delimiter;
    QStringList items = s.split(delimiter);
    items.removeLast(); // what follows the final delimiter
    return items;
}

} // namespace

QVariantList variantElements(NativeCall &c, const Slot &array)
{
    QVariantList values;
    const auto *block = static_cast<const pascal::BlockRep *>(array.r);
    for (int i = 0; i < pascal::blockCount(array); ++i)
        values.append(binding::toQVariant(c, block->s[i]));
    return values;
}

void putAnsiVariant(Slot &dst, const QByteArray &bytes)
{
    Slot value;
    value.r = pascal::newStr(bytes);
    pascal::release(dst.r);
    dst.r = pascal::newVar(pascal::VarType::String, value);
}

void FillPYStr(NativeCall &c)
{
    setStr(c.result(), MakeLikePattern(str(c.arg(0))));
}

void FillJPPYStr(NativeCall &c)
{
    setStr(c.result(), PinyinPattern(str(c.arg(0))));
}

void ValueExistInDevStr(NativeCall &c)
{
    const QString s = text(c.arg(0));
    const QString wanted = text(c.arg(1));
    c.result().i = false;
    if (s.isEmpty())
        return;
    for (const QString &item : delimitedItems(s, text(c.arg(2))))
        if (item.compare(wanted, Qt::CaseInsensitive) == 0) {
            c.result().i = true;
            return;
        }
}

void AnalyzeList(NativeCall &c)
{
    const QString s = text(c.arg(0));
    c.result().i = false;
    if (s.isEmpty())
        return;
    auto *list = qobject_cast<TStrings *>(binding::toQObject(c.varArg(2)));
    if (!list)
        throw Exception(QStringLiteral("AnalyzeList 的列表还没有创建。"));
    list->Clear();
    for (const QString &item : delimitedItems(s, text(c.arg(1))))
        list->Add(item);
    c.result().i = list->Count() > 0;
}

void GetDelimiterCount(NativeCall &c)
{
    const QString delimiter = text(c.arg(1));
    // A delimiter of more than one byte is no single character and is never counted.
    c.result().i = qiv::text::toAnsi(delimiter).size() == 1 ? text(c.arg(0)).count(delimiter) : 0;
}

void LF(NativeCall &c)
{
    putAnsiVariant(c.result(), QByteArrayLiteral("\r\n"));
}

// The powers fail as the arithmetic of the scripts does (1/0 raises): zero to a negative power is a
// division by zero, an infinite result an overflow, a result that is no number an invalid operation.
double checkedPower(double base, double exponent)
{
    if (base == 0 && exponent < 0)
        expr::raiseZeroDivide();
    return expr::checkedFloat(std::pow(base, exponent));
}

void IntPower(NativeCall &c)
{
    c.result().d = checkedPower(c.arg(0).d, double(c.arg(1).i));
}

void Power(NativeCall &c)
{
    c.result().d = checkedPower(c.arg(0).d, c.arg(1).d);
}

void Min(NativeCall &c)
{
    pickExtreme(c, std::numeric_limits<qint32>::max(), true);
}

void Max(NativeCall &c)
{
    pickExtreme(c, 0, false);
}

void Avg(NativeCall &c)
{
    const QVariantList elements = variantElements(c, c.arg(0));
    if (elements.isEmpty())
        throw Exception(QStringLiteral("Invalid floating point operation"));
    // Each element is taken as an integer first; one past the integers, or a sum past them, is an
    // error, never a wrapped or undefined value.
    qint64 sum = 0;
    for (const QVariant &element : elements) {
        const double rounded = std::nearbyint(numberOf(element));
        if (!(rounded >= -9.2233720368547758e18 && rounded < 9.2233720368547758e18))
            throw EOverflow(QStringLiteral("Overflow while converting variant of type (Double) into type (Int64)"));
        if (__builtin_add_overflow(sum, qint64(rounded), &sum))
            throw EOverflow(QStringLiteral("Integer overflow"));
    }
    binding::putVariant(c, c.result(), double(sum) / double(elements.size()));
}

void Char(NativeCall &c)
{
    putAnsiVariant(c.result(), QByteArray(1, char(c.arg(0).i & 0xFF)));
}

void IsInteger(NativeCall &c)
{
    const QByteArray s = str(c.arg(0));
    c.result().i = std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

} // namespace qiv::scripting::app

// The text functions of the standard library. Texts are GB18030 byte strings: lengths, positions
// and counts are bytes.

#include "expr/Conversions.h"
#include "expr/QivChMoney.h"
#include "expr/StdFunctions.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Codec.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/NumberFormat.h"

// The argument count is tested before Arg(0) is touched; arguments after the first are ignored.
QByteArray TFuncStr::GetAsString()
{
    if (ArgCount() == 0)
        VLStdError(QStringLiteral("参数个数不匹配"));
    return Arg(0).GetAsString();
}

QByteArray TFuncChr::GetAsString()
{
    QByteArray result;
    // Each argument adds one byte, its low eight bits: 65 and 66 give "AB", and 321 gives "A" as
    // well (321 - 256 = 65). A two-byte character therefore takes two arguments.
    for (int i = 0; i < ArgCount(); ++i)
        result += char(Arg(i).GetAsInteger() & 0xFF);
    return result;
}

QByteArray TFuncCopy::GetAsString()
{
    CheckArgTypes({dtString, dtNumeric, dtNumeric});
    const int count = Arg(2).GetAsInteger();
    // Positions count from 1. A smaller start is raised to 1 without shortening count, so "abcdef"
    // with start 0 and count 3 gives "abc".
    const int start = std::max(1, Arg(1).GetAsInteger());
    const QByteArray s = Arg(0).GetAsString();
    if (count <= 0 || start > s.size())
        return QByteArray();
    // mid stops at the end of the text, so count may reach past it.
    return s.mid(start - 1, count);
}

QByteArray TFuncLower::GetAsString()
{
    CheckArgTypes({dtString});
    return qiv::text::ansiLower(Arg(0).GetAsString());
}

QByteArray TFuncUpper::GetAsString()
{
    CheckArgTypes({dtString});
    return qiv::text::ansiUpper(Arg(0).GetAsString());
}

// The result counts from 1, and indexOf's -1 for no match becomes 0. An empty sub needs its own
// exit, because indexOf finds it at 0 and the result would be 1.
double TFuncPos::GetAsFloat()
{
    const QByteArray sub = Arg(0).GetAsString();
    const QByteArray s = Arg(1).GetAsString();
    if (sub.isEmpty())
        return 0;
    return double(s.indexOf(sub) + 1);
}

// Removes count bytes from the 1-based index: "abcdef" with 2 and 3 gives "aef". An index outside
// the text returns it unchanged rather than being moved into range as in TFuncCopy; a count past
// the end removes the rest.
QByteArray TFuncDelete::GetAsString()
{
    QByteArray s = Arg(0).GetAsString();
    const int index = Arg(1).GetAsInteger();
    const int count = Arg(2).GetAsInteger();
    if (index >= 1 && index <= s.size() && count > 0)
        s.remove(index - 1, count);
    return s;
}

double TFuncLength::GetAsFloat()
{
    return double(Arg(0).GetAsString().size());
}

// Counts the delimiters, not the pieces between them: "a,b,c" with "," gives 2. A delimiter that
// is not exactly one byte, a Chinese character for instance, gives 0.
double TFuncGetDelimiterCount::GetAsFloat()
{
    const QByteArray delimiter = Arg(0).GetAsString();
    const QByteArray s = Arg(1).GetAsString();
    if (delimiter.size() != 1)
        return 0;
    return double(s.count(delimiter[0]));
}

// s right-aligned in exactly width bytes; a longer s is cut to width bytes on a character
// boundary, and a call without a fill character fills with blanks.
QByteArray TFuncPadFormat::GetAsString()
{
    const QByteArray fillText = Arg(2).GetAsString();
    const char fill = fillText.isEmpty() ? ' ' : fillText[0];
    const int width = Arg(1).GetAsInteger();
    QByteArray s = Arg(0).GetAsString();
    if (width <= 0)
        return QByteArray();
    // Cutting on a character boundary can leave fewer than width bytes, and the fill makes up the
    // rest: two two-byte characters cut to width 3 keep one character and get one fill byte in
    // front.
    if (s.size() > width)
        s = qiv::text::cutAnsi(s, width);
    // This stands before the fill is allocated, because width comes straight from the formula.
    qiv::text::checkBuildSize(width, "字符串");
    return QByteArray(width - s.size(), fill) + s;
}

// Increments the decimal counter in a text from its last byte backwards and writes it back into
// the argument (a variable or field holding the counter advances).
QByteArray TFuncIncStr::GetAsString()
{
    TVLElement &arg = Arg(0);
    const QByteArray old = arg.GetAsString();
    QByteArray s = old;
    // A digit from 0 to 8 takes the increment and stops the loop; a 9 turns to 0 and carries to
    // the left. "A09" becomes "A10". Bytes that are not digits are passed over, so "12A" becomes
    // "13A".
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const char c = s[i];
        if (c >= '0' && c <= '8') {
            s[i] = char(c + 1);
            break;
        }
        if (c == '9') {
            s[i] = '0';
            // The carry has left the first byte, so the number grows by a digit: "99" has become
            // "00" and ends as "100".
            if (i == 0)
                s.prepend('1');
        }
    }
    // Each digit the loop meets is changed, so an unchanged text holds no digit at all and starts
    // a counter: "ABC" becomes "ABC1" and an empty text "1".
    if (s == old)
        s += '1';
    // Reading this function has a side effect: each call advances the argument once more, so a
    // caller must not read it twice for one step.
    arg.SetAsString(s);
    return s;
}

// The line break is the pair CR LF, which counts as two bytes in lengths and positions.
QByteArray TFuncLF::GetAsString()
{
    return QByteArrayLiteral("\r\n");
}

QByteArray TFuncRMB::GetAsString()
{
    return qiv::text::toAnsi(chn_moneyvalue(Arg(0).GetAsFloat()));
}

// The argument is reduced to an int before it is printed; TFuncFloatToStr reads the double
// instead.
QByteArray TFuncIntToStr::GetAsString()
{
    return QByteArray::number(Arg(0).GetAsInteger());
}

QByteArray TFuncFloatToStr::GetAsString()
{
    return qiv::expr::floatToStr(Arg(0).GetAsFloat());
}

// The format comes first and the number second. The format is decoded to Unicode for formatFloat,
// and the result is encoded back to the library's byte texts.
QByteArray TFuncFormatNumeric::GetAsString()
{
    const QString format = qiv::text::fromAnsi(Arg(0).GetAsString());
    return qiv::text::toAnsi(qiv::text::formatFloat(format, Arg(1).GetAsFloat()));
}

QByteArray TFuncFormatDateTime::GetAsString()
{
    const QString format = qiv::text::fromAnsi(Arg(0).GetAsString());
    const TDateTime value = Arg(1).GetAsDateTime();
    return qiv::text::toAnsi(qiv::text::formatDateTime(format, qiv::expr::dateOf(value), qiv::expr::timeOf(value)));
}

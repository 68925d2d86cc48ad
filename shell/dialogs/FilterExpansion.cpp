#include "shell/dialogs/FilterExpansion.h"

#include "shell/dialogs/TFilterExpression.h"

#include "core/TQueryCell.h"
#include "core/TTableCell.h"

#include "platform/data/Values.h"
#include "platform/text/Codec.h"

#include <algorithm>

namespace qiv::shell {

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Parameter names are read as the GBK bytes would be: ASCII letters, digits and "_", and every
// character whose first byte is 143 or more (a first byte of 128 to 142 ends the name).
bool isNameChar(const QString &text, qsizetype pos, qsizetype *length)
{
    const QChar c = text[pos];
    *length = 1;
    if (c.unicode() < 0x80)
        return c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
               || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
    if (c.isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        *length = 2;
    const QByteArray bytes = qiv::text::toAnsi(text.mid(pos, *length));
    return !bytes.isEmpty() && quint8(bytes[0]) >= 143;
}

bool isOperandChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')
           || c == QLatin1Char('.') || c.unicode() >= 0x80;
}

const QStringList &comparisonOperators()
{
    // Longest first, so "<=" is not read as "=".
    static const QStringList ops{QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                 QStringLiteral("!="), QStringLiteral("="),  QStringLiteral("<"),
                                 QStringLiteral(">")};
    return ops;
}

// The operand that ends at `end` (exclusive) of text: a field name, a [name] or a quoted literal.
// Its start, or -1 when there is none.
qsizetype operandStartBefore(const QString &text, qsizetype end)
{
    if (end <= 0)
        return -1;
    const QChar last = text[end - 1];
    if (last == QLatin1Char(']')) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('['), end - 1);
        return open;
    }
    if (isQuote(last)) {
        const qsizetype open = text.lastIndexOf(last, end - 2);
        return open;
    }
    qsizetype start = end;
    while (start > 0 && isOperandChar(text[start - 1]))
        --start;
    return start < end ? start : -1;
}

// The operand that starts at `pos`; its end (exclusive), or -1.
qsizetype operandEndAfter(const QString &text, qsizetype pos)
{
    if (pos >= text.size())
        return -1;
    const QChar first = text[pos];
    if (first == QLatin1Char('[')) {
        const qsizetype close = text.indexOf(QLatin1Char(']'), pos + 1);
        return close < 0 ? -1 : close + 1;
    }
    if (isQuote(first)) {
        const qsizetype close = text.indexOf(first, pos + 1);
        return close < 0 ? -1 : close + 1;
    }
    qsizetype end = pos;
    while (end < text.size() && isOperandChar(text[end]))
        ++end;
    return end > pos ? end : -1;
}

qsizetype skipBlanksBack(const QString &text, qsizetype end)
{
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return end;
}

qsizetype skipBlanks(const QString &text, qsizetype pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    return pos;
}

// A "%" parameter whose comparison was written before it ("F = :P"): the comparison is cut from
// the output and its all-rows condition appended. False when nothing before it compares.
bool replaceComparisonBefore(QString &out)
{
    const qsizetype opEnd = skipBlanksBack(out, out.size());
    for (const QString &op : comparisonOperators()) {
        if (opEnd < op.size() || QStringView(out).mid(opEnd - op.size(), op.size()) != op)
            continue;
        const qsizetype operandEnd = skipBlanksBack(out, opEnd - op.size());
        const qsizetype start = operandStartBefore(out, operandEnd);
        if (start < 0)
            return false;
        const QString field = out.mid(start, operandEnd - start);
        out.truncate(start);
        out += allRowsCondition(field);
        return true;
    }
    return false;
}

// A "%" parameter written before its comparison (":P = F"): the position after the comparison's
// other operand, or -1.
qsizetype comparisonAfter(const QString &text, qsizetype pos, QString *field)
{
    const qsizetype opStart = skipBlanks(text, pos);
    for (const QString &op : comparisonOperators()) {
        if (QStringView(text).mid(opStart, op.size()) != op)
            continue;
        const qsizetype operandStart = skipBlanks(text, opStart + op.size());
        const qsizetype end = operandEndAfter(text, operandStart);
        if (end < 0)
            return -1;
        *field = text.mid(operandStart, end - operandStart);
        return end;
    }
    return -1;
}

} // namespace

QString quotedFilterValue(const QString &value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString filterFieldName(const QString &fieldName)
{
    const bool bare = !fieldName.isEmpty() && !fieldName[0].isDigit()
                      && std::all_of(fieldName.begin(), fieldName.end(), [](QChar c) {
                             return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')
                                    || c == QLatin1Char('#');
                         });
    return bare ? fieldName : QLatin1Char('[') + fieldName + QLatin1Char(']');
}

QString allRowsCondition(const QString &field)
{
    // A field differs from this text in every row, empty ones included, so the row passes.
    return field + QStringLiteral("<>") + quotedFilterValue(QStringLiteral("...@#$%^&"));
}

QString ExpandFilterMacros(const QString &text, TFilterExpression &expression)
{
    enum class State { Outside, Quoted, Macro } state = State::Outside;
    const QString source = text.trimmed();
    QString out;
    QString macro;
    auto evaluate = [&] {
        expression.SetExpression(macro);
        QString value = qiv::text::fromAnsiKeepingBytes(expression.GetAsString());
        if (value.startsWith(QLatin1Char('\''))) {
            value.remove(0, 1);
            if (value.endsWith(QLatin1Char('\'')))
                value.chop(1);
        }
        out += value;
        macro.clear();
    };
    for (const QChar c : source) {
        switch (state) {
        case State::Outside:
            if (isQuote(c))
                state = State::Quoted;
            if (c == QLatin1Char('{')) {
                state = State::Macro;
                continue;
            }
            out += c;
            break;
        case State::Quoted:
            out += c;
            if (isQuote(c))
                state = State::Outside;
            break;
        case State::Macro:
            if (c == QLatin1Char('}')) {
                evaluate();
                state = State::Outside;
            } else {
                macro += c;
            }
            break;
        }
    }
    if (state == State::Macro)
        evaluate();
    return out;
}

QString ExpandFilterParams(const QString &text, const std::function<QString(const QString &name)> &valueOf)
{
    QString out;
    bool quoted = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (quoted) {
            out += c;
            quoted = !isQuote(c);
            ++pos;
            continue;
        }
        if (c != QLatin1Char(':')) {
            out += c;
            quoted = isQuote(c);
            ++pos;
            continue;
        }
        qsizetype end = pos + 1;
        qsizetype length = 0;
        while (end < text.size() && isNameChar(text, end, &length))
            end += length;
        const QString name = text.mid(pos + 1, end - pos - 1);
        const QString value = valueOf(name);
        pos = end;
        // The character that ends a name is copied as it is: it opens neither a quoted part nor
        // a further parameter (":a:b" is the parameter a followed by ":b").
        const auto copyEnding = [&] {
            if (pos < text.size())
                out += text[pos++];
        };
        if (value != QLatin1String("%")) {
            out += quotedFilterValue(value);
            copyEnding();
            continue;
        }
        if (replaceComparisonBefore(out)) {
            copyEnding();
            continue;
        }
        QString field;
        const qsizetype after = comparisonAfter(text, pos, &field);
        if (after >= 0) {
            out += allRowsCondition(field);
            pos = after;
        } else {
            out += QStringLiteral("1=1");
            copyEnding();
        }
    }
    return out;
}

std::optional<QString> AskFilterParams(TTableCell &cell, TFilterExpression &expression)
{
    const QString filter = ExpandFilterMacros(cell.FILTER(), expression);
    TQueryCell temp;
    temp.SetMANUALSQL(true);
    temp.SetSQLText(filter.split(QLatin1Char('\n')));
    temp.SetDataSetName(cell.GetDataSetName());
    temp.SetDatabaseName(cell.GetDatabaseName());
    if (temp.ParamCount() == 0)
        return filter;
    if (!temp.askParams())
        return std::nullopt;
    // By name: a parameter written twice takes the value the dialog gave its first occurrence.
    return ExpandFilterParams(filter, [&temp](const QString &name) {
        for (int i = 0; i < temp.ParamCount(); ++i)
            if (temp.paramName(i).compare(name, Qt::CaseInsensitive) == 0)
                return qiv::data::valueToText(temp.paramValue(i));
        return QString();
    });
}

} // namespace qiv::shell

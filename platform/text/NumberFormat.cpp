#include "platform/text/NumberFormat.h"

#include "platform/text/BuildSize.h"

#include <QtCore/QList>
#include <QtCore/QStringView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qiv::text {

namespace {

constexpr int kMaxDigits = 18;    // the most digits the platform's decimal conversion gives
constexpr int kValueDigits = 15;  // the digits a double holds; the rest is noise of the binary form

// A magnitude as decimal digits: 0.d1d2d3... * 10^point, without trailing zeros; zero has none.
struct Decimal {
    QByteArray digits;
    int point = 0;

    bool isZero() const { return digits.isEmpty(); }
    // The digit at a position counted from the first significant one; zeros outside.
    char at(int pos) const { return pos >= 0 && pos < digits.size() ? digits[pos] : '0'; }
    // The digits of positions [from, to) as text.
    QString span(int from, int to) const
    {
        QString out;
        for (int pos = from; pos < to; ++pos)
            out += QLatin1Char(at(pos));
        return out;
    }
};

void trimZeros(Decimal &d)
{
    qsizetype n = d.digits.size();
    while (n > 0 && d.digits[n - 1] == '0')
        --n;
    d.digits.truncate(n);
}

// Keeps the first `keep` digits, rounding half away from zero; keeping none or fewer leaves zero
// or one unit of the first position dropped.
void roundTo(Decimal &d, int keep)
{
    if (keep >= d.digits.size())
        return;
    if (keep < 0) {
        d = {};
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        qsizetype i = keep - 1;
        for (; i >= 0 && d.digits[i] == '9'; --i)
            d.digits[i] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.prepend('1');
            ++d.point;
        }
    }
    trimZeros(d);
}

// The magnitude's digits as the platform's decimal conversion gives them (18), rounded to
// `precision` significant digits.
Decimal toDecimal(double magnitude, int precision)
{
    Decimal d;
    if (magnitude == 0)
        return d;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", kMaxDigits - 1, magnitude);
    const char *e = std::strchr(buf, 'e');
    d.digits = QByteArray(buf, 1) + QByteArray(buf + 2, e - buf - 2);
    d.point = std::atoi(e + 1) + 1;
    trimZeros(d);
    roundTo(d, precision);
    return d;
}

QString groupThousands(const QString &intDigits, QChar separator)
{
    QString out;
    const qsizetype n = intDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += intDigits[i];
    }
    return out;
}

QString exponentText(int exponent, int minDigits, bool plusSign)
{
    const QString digits =
        QString::number(std::abs(exponent)).rightJustified(std::clamp(minDigits, 0, 4), QLatin1Char('0'));
    const QString sign = exponent < 0 ? QStringLiteral("-") : plusSign ? QStringLiteral("+") : QString();
    return QLatin1Char('E') + sign + digits;
}

// "d.ddd" of at least minDigits digits, then the exponent.
QString scientific(const Decimal &d, int minDigits, int expDigits, bool plusSign, const LocaleSettings &locale)
{
    const int n = std::max({int(d.digits.size()), minDigits, 1});
    QString out = d.span(0, 1);
    if (n > 1)
        out += locale.DecimalSeparator + d.span(1, n);
    return out + exponentText(d.isZero() ? 0 : d.point - 1, expDigits, plusSign);
}

QString fixed(const Decimal &d, int decimals, bool thousands, const LocaleSettings &locale)
{
    QString intPart = d.point > 0 ? d.span(0, d.point) : QStringLiteral("0");
    if (thousands)
        intPart = groupThousands(intPart, locale.ThousandSeparator);
    return decimals > 0 ? intPart + locale.DecimalSeparator + d.span(d.point, d.point + decimals) : intPart;
}

// The locale's currency forms: '$' stands for the symbol, '1' for the amount.
QString currency(const QString &amount, bool negative, const LocaleSettings &locale)
{
    static const char *const positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char *const negativeForms[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
                                                "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const char *form = negative ? negativeForms[std::clamp(locale.NegCurrFormat, 0, 15)]
                                : positive[std::clamp(locale.CurrencyFormat, 0, 3)];
    QString out;
    for (const char *c = form; *c; ++c) {
        if (*c == '$')
            out += locale.CurrencyString;
        else if (*c == '1')
            out += amount;
        else
            out += QLatin1Char(*c);
    }
    return out;
}

// A format string read once: placeholders, points, commas, exponents and section marks, and
// the literal text between them (quotes removed).
struct Token {
    enum Kind { Text, Hash, Zero, Point, Comma, Exponent, Section } kind;
    QString text;       // Text: the characters; Exponent: "E" or "e" as written
    bool plus = false;  // Exponent: "E+" rather than "E-"
    int expDigits = 0;  // Exponent: the "0" after the sign, up to four
};
using Tokens = QList<Token>;

Tokens tokenize(QStringView format)
{
    Tokens out;
    auto text = [&out](QStringView t) {
        if (out.isEmpty() || out.last().kind != Token::Text)
            out.append(Token{Token::Text, {}});
        out.last().text += t;
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype close = format.indexOf(c, i + 1);
            if (close < 0)
                close = format.size();
            text(format.mid(i + 1, close - i - 1));
            i = close;
        } else if (c == QLatin1Char('#')) {
            out.append(Token{Token::Hash, {}});
        } else if (c == QLatin1Char('0')) {
            out.append(Token{Token::Zero, {}});
        } else if (c == QLatin1Char('.')) {
            out.append(Token{Token::Point, {}});
        } else if (c == QLatin1Char(',')) {
            out.append(Token{Token::Comma, {}});
        } else if (c == QLatin1Char(';')) {
            out.append(Token{Token::Section, {}});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < format.size()
                   && (format[i + 1] == QLatin1Char('+') || format[i + 1] == QLatin1Char('-'))) {
            Token t{Token::Exponent, QString(c), format[i + 1] == QLatin1Char('+')};
            i += 1;
            while (i + 1 < format.size() && format[i + 1] == QLatin1Char('0') && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            out.append(t);
        } else {
            text(format.mid(i, 1));
        }
    }
    return out;
}

// The sections between ";" marks; only the first three count.
QList<Tokens> sections(const Tokens &tokens)
{
    QList<Tokens> out(1);
    for (const Token &t : tokens) {
        if (t.kind != Token::Section)
            out.last().append(t);
        else if (out.size() < 3)
            out.append(Tokens());
        else
            break;
    }
    return out;
}

bool isPlaceholder(const Token &t) { return t.kind == Token::Hash || t.kind == Token::Zero; }

// What one section asks for. Placeholders after the exponent show nothing.
struct Pattern {
    int intPlaces = 0;   // placeholders before the decimal point
    int minInt = 0;      // of them, from the leftmost "0" on
    int fracPlaces = 0;  // placeholders after the decimal point
    int minFrac = 0;     // of them, up to the rightmost "0"
    bool thousands = false;
    const Token *exponent = nullptr;
};

Pattern analyse(const Tokens &section)
{
    Pattern p;
    bool afterPoint = false;
    int firstZero = -1;
    for (const Token &t : section) {
        if (isPlaceholder(t) && !p.exponent) {
            if (afterPoint) {
                ++p.fracPlaces;
                if (t.kind == Token::Zero)
                    p.minFrac = p.fracPlaces;
            } else {
                if (t.kind == Token::Zero && firstZero < 0)
                    firstZero = p.intPlaces;
                ++p.intPlaces;
            }
        } else if (t.kind == Token::Point) {
            afterPoint = true;
        } else if (t.kind == Token::Comma) {
            p.thousands = true;
        } else if (t.kind == Token::Exponent && !p.exponent) {
            p.exponent = &t;
        }
    }
    p.minInt = firstZero < 0 ? 0 : p.intPlaces - firstZero;
    return p;
}

// The section with its placeholders filled: integer digits right-aligned to the integer
// placeholders, digits beyond them before the first one (or before the decimal point when there
// is none), fraction digits from the point on; the point shows only with fraction digits.
QString fill(const Tokens &section, const Pattern &p, const QString &intDigits, const QString &fracDigits,
             int exponent, const LocaleSettings &locale)
{
    QString out;
    const int n = int(intDigits.size());
    auto digit = [&](int idx) {
        out += intDigits[idx];
        const int rest = n - 1 - idx;
        if (p.thousands && rest > 0 && rest % 3 == 0)
            out += locale.ThousandSeparator;
    };
    bool leadShown = false;
    auto lead = [&] {
        if (!leadShown)
            for (int idx = 0; idx < n - p.intPlaces; ++idx)
                digit(idx);
        leadShown = true;
    };
    int intSeen = 0, fracSeen = 0;
    bool afterPoint = false, exponentShown = false;
    for (const Token &t : section) {
        switch (t.kind) {
        case Token::Text: out += t.text; break;
        case Token::Hash:
        case Token::Zero:
            if (exponentShown)
                break;
            lead();
            if (afterPoint) {
                if (fracSeen < fracDigits.size())
                    out += fracDigits[fracSeen];
                ++fracSeen;
            } else if (const int idx = n - p.intPlaces + intSeen++; idx >= 0) {
                digit(idx);
            }
            break;
        case Token::Point:
            if (!afterPoint) {
                lead();
                afterPoint = true;
                if (!fracDigits.isEmpty())
                    out += locale.DecimalSeparator;
            }
            break;
        case Token::Exponent:
            if (&t == p.exponent) {
                lead();
                exponentShown = true;
                out += exponentText(exponent, t.expDigits, t.plus).replace(0, 1, t.text);
            }
            break;
        case Token::Comma:
        case Token::Section: break;
        }
    }
    return out;
}

// One section applied to the magnitude; *shownZero tells whether every digit shown is zero,
// *tooLong that the integer part needs more digits than the format language shows.
QString formatSection(const Tokens &section, double magnitude, const LocaleSettings &locale, bool *shownZero,
                      bool *tooLong)
{
    const Pattern p = analyse(section);
    *shownZero = true;
    *tooLong = false;
    if (p.intPlaces + p.fracPlaces == 0)
        return fill(section, p, QString(), QString(), 0, locale);
    Decimal d = toDecimal(magnitude, kValueDigits);
    QString intDigits, fracDigits;
    int exponent = 0;
    if (p.exponent) {
        // As many significant digits before the point as there are integer placeholders.
        const int intPlaces = std::max(p.intPlaces, 1);
        roundTo(d, intPlaces + p.fracPlaces);
        intDigits = d.span(0, intPlaces);
        fracDigits = d.span(intPlaces, intPlaces + p.fracPlaces);
        exponent = d.isZero() ? 0 : d.point - intPlaces;
    } else {
        roundTo(d, d.point + p.fracPlaces);
        if (d.point > kMaxDigits) {
            *tooLong = true;
            return QString();
        }
        intDigits = (d.point > 0 ? d.span(0, d.point) : QString()).rightJustified(p.minInt, QLatin1Char('0'));
        fracDigits = d.span(d.point, d.point + p.fracPlaces);
    }
    while (fracDigits.size() > p.minFrac && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    *shownZero = d.isZero();
    return fill(section, p, intDigits, fracDigits, exponent, locale);
}

} // namespace

QString floatToText(double value, FloatFormat format, int precision, int digits, const LocaleSettings &locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    precision = std::clamp(precision, 1, kMaxDigits);
    Decimal d = toDecimal(std::fabs(value), precision);
    QString body;
    switch (format) {
    case FloatFormat::General:
        if (d.isZero())
            return QStringLiteral("0");
        if (d.point > precision || d.point < -4)
            body = scientific(d, 0, digits, false, locale);
        else
            body = fixed(d, std::max(0, int(d.digits.size()) - d.point), false, locale);
        break;
    case FloatFormat::Exponent: body = scientific(d, precision, digits, true, locale); break;
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency: {
        if (d.point > precision) {
            body = scientific(d, 0, 0, false, locale);
            break;
        }
        const int decimals = std::clamp(digits, 0, kMaxDigits);
        roundTo(d, d.point + decimals);
        body = fixed(d, decimals, format != FloatFormat::Fixed, locale);
        break;
    }
    }
    const bool negative = value < 0 && !d.isZero();
    if (format == FloatFormat::Currency)
        return currency(body, negative, locale);
    return negative ? QLatin1Char('-') + body : body;
}

QString formatFloat(const QString &format, double value, const LocaleSettings &locale)
{
    // Each character of the format may become a token of its own: their room is asked first.
    checkBuildSize(qint64(format.size()) * qint64(sizeof(Token)), "数字格式");
    const QList<Tokens> parts = sections(tokenize(format));
    if (parts[0].isEmpty() || !std::isfinite(value))
        return floatToText(value, FloatFormat::General, kValueDigits, 0, locale);
    int section = 0;
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty())
        section = 1;
    else if (value == 0 && parts.size() > 2 && !parts[2].isEmpty())
        section = 2;
    bool shownZero = true, tooLong = false;
    const QString text = formatSection(parts[section], std::fabs(value), locale, &shownZero, &tooLong);
    if (tooLong)
        return floatToText(value, FloatFormat::General, kValueDigits, 0, locale);
    // The first section shows a negative value with a minus sign, unless it shows as zero.
    return value < 0 && section == 0 && !shownZero ? QLatin1Char('-') + text : text;
}

} // namespace qiv::text

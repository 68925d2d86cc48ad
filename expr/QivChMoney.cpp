/*
 * Turns numbers into capital numerals. The integer function cuts the decimal digits into groups of
 * four from the right and builds the text backwards, putting each group in front; a 零 at the front
 * is provisional until the next group shows whether it is needed. The money function rounds,
 * splits off two decimal digits and hands the whole part to the integer function.
 */
#include "expr/QivChMoney.h"

#include "platform/text/Exception.h"

#include <cmath>
#include <limits>

namespace {

const QString kDigits[10] = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"), QStringLiteral("肆"),
    QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"), QStringLiteral("玖")};
const QString kGroups[3] = {QString(), QStringLiteral("万"), QStringLiteral("亿")};

[[noreturn]] void overflow(const QString &digits)
{
    throw EConvertError(QStringLiteral("chn_intvalue error: value(") + digits + QStringLiteral(") result in overflow."));
}

} // namespace

QString chn_intvalue(qint64 N)
{
    if (N == 0)
        return kDigits[0];
    QString sign;
    // The smallest 32-bit integer negates without overflow in 64 bits.
    quint64 magnitude = N < 0 ? quint64(0) - quint64(N) : quint64(N);
    if (N < 0)
        sign = QStringLiteral("负");
    const QString s = QString::number(magnitude);
    if (s.size() > 12)
        overflow(s);
    QString result;
    // True while result starts with a provisional 零: 10005 gives 零伍 first, then 零壹万零伍, and the
    // removal at the end leaves 壹万零伍.
    bool zeroPending = false;
    for (int g = 0, end = int(s.size()); end > 0; ++g, end -= 4) {
        const int begin = std::max(0, end - 4);
        int d[4] = {0, 0, 0, 0}; // units, tens, hundreds, thousands
        for (int k = end - 1, j = 0; k >= begin; --k, ++j)
            d[j] = s[k].digitValue();
        static const QString units[4] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
        QString t = d[0] ? kDigits[d[0]] : QString();
        bool leadZero = false;
        if (d[1]) {
            t = kDigits[d[1]] + units[1] + t;
        } else if (!t.isEmpty()) {
            t = kDigits[0] + t;
            leadZero = true;
        }
        // A run of empty places puts a single 零 in front: 1005 grows from 伍 to 零伍 to 壹仟零伍.
        // Trailing zeros add nothing, because t is still empty.
        for (int j = 2; j < 4; ++j) {
            if (d[j]) {
                t = kDigits[d[j]] + units[j] + t;
                leadZero = false;
            } else if (!t.isEmpty() && !leadZero) {
                t = kDigits[0] + t;
                leadZero = true;
            }
        }
        if (!t.isEmpty()) {
            result = t + kGroups[g] + result;
            zeroPending = leadZero;
        } else if (!result.isEmpty() && !zeroPending) {
            // A wholly empty group between others needs one 零: 100001234 becomes 壹亿零壹仟贰佰叁拾肆.
            result = kDigits[0] + result;
            zeroPending = true;
        }
    }
    if (zeroPending)
        result.remove(0, 1);
    return sign + result;
}

QString chn_moneyvalue(double X)
{
    QString sign;
    // The negated test lets NaN in as well; the limit check below then refuses it.
    if (!(X >= 0)) {
        sign = QStringLiteral("负");
        X = -X;
    }
    // The half cent makes the truncations below round: 1.239 becomes 1.244 and ends with the
    // digits 2 and 4.
    X = X + 0.005;
    // Three groups of four digits (up to 亿) are all the text can carry.
    if (!(X < 1e12))
        overflow(std::isfinite(X) ? QString::number(std::floor(X), 'f', 0) : QString::number(X));
    const double whole = std::trunc(X);
    const double f = (X - whole) * 10;
    const int jiao = int(std::trunc(f));
    const int fen = int(std::trunc((f - jiao) * 10));
    const QString w = chn_intvalue(qint64(whole));
    QString result;
    if (jiao == 0 && fen == 0)
        result = w + QStringLiteral("元整");
    else if (fen == 0)
        result = w + QStringLiteral("元") + kDigits[jiao] + QStringLiteral("角整");
    else if (jiao == 0)
        result = w + QStringLiteral("元") + kDigits[0] + kDigits[fen] + QStringLiteral("分");
    else
        result = w + QStringLiteral("元") + kDigits[jiao] + QStringLiteral("角") + kDigits[fen] + QStringLiteral("分");
    return sign + result;
}

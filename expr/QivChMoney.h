#pragma once

#include <QtCore/QString>

// Numbers in the capital numerals of Chinese financial documents. A number that needs more than
// three groups of four digits (beyond 亿) is refused with EConvertError carrying the overflow
// message.

// An integer with the capital digits and the units 拾, 佰, 仟, 万 and 亿 ("负" before a negative).
QString chn_intvalue(qint64 N);
// An amount with 元, 角 and 分, rounded half up to cents, "整" when there is no fraction.
QString chn_moneyvalue(double X);

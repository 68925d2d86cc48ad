// The date and time functions of the standard library. Date-times are day counts with the time of
// day as fraction; dates and times show in the fixed forms of Conversions.h.

#include "expr/Conversions.h"
#include "expr/StdFunctions.h"
#include "platform/text/Codec.h"
#include "platform/text/LocaleSettings.h"

#include <cmath>

namespace {

// The date of the call's optional argument: today without one; with one it must be a date-time.
QDate dateArgument(const TVLIFunction &f)
{
    if (f.ArgCount() == 0)
        return QDate::currentDate();
    f.CheckArgTypes({dtDateTime});
    return qiv::expr::dateOf(f.Arg(0).GetAsDateTime());
}

// 1 = Sunday ... 7 = Saturday.
int weekDay(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

TDateTime TFuncDate::GetAsDateTime()
{
    return std::trunc(qiv::expr::nowDateTime());
}

QByteArray TFuncDate::GetAsString()
{
    return qiv::expr::dateToStr(GetAsDateTime());
}

TDateTime TFuncTime::GetAsDateTime()
{
    const TDateTime now = qiv::expr::nowDateTime();
    return now - std::trunc(now);
}

QByteArray TFuncTime::GetAsString()
{
    return qiv::expr::timeToStr(GetAsDateTime());
}

TDateTime TFuncNow::GetAsDateTime()
{
    return qiv::expr::nowDateTime();
}

QByteArray TFuncNow::GetAsString()
{
    return qiv::expr::dateTimeToStr(GetAsDateTime());
}

double TFuncYear::GetAsFloat() { return dateArgument(*this).year(); }
double TFuncMonth::GetAsFloat() { return dateArgument(*this).month(); }
double TFuncDay::GetAsFloat() { return dateArgument(*this).day(); }
double TFuncWeek::GetAsFloat() { return weekDay(dateArgument(*this)); }

QByteArray TFuncWeekStr::GetAsString()
{
    return qiv::text::toAnsi(qiv::text::LocaleSettings::fixed().LongDayNames.value(weekDay(dateArgument(*this)) - 1));
}

double TFuncYearOf::GetAsFloat() { return qiv::expr::dateOf(Arg(0).GetAsDateTime()).year(); }
double TFuncMonthOf::GetAsFloat() { return qiv::expr::dateOf(Arg(0).GetAsDateTime()).month(); }
double TFuncDayOf::GetAsFloat() { return qiv::expr::dateOf(Arg(0).GetAsDateTime()).day(); }
double TFuncHourOf::GetAsFloat() { return qiv::expr::timeOf(Arg(0).GetAsDateTime()).hour(); }
double TFuncMinuteOf::GetAsFloat() { return qiv::expr::timeOf(Arg(0).GetAsDateTime()).minute(); }
double TFuncSecondOf::GetAsFloat() { return qiv::expr::timeOf(Arg(0).GetAsDateTime()).second(); }
double TFuncMSecondOf::GetAsFloat() { return qiv::expr::timeOf(Arg(0).GetAsDateTime()).msec(); }

TDateTime TFuncStrToDateTime::GetAsDateTime()
{
    CheckArgTypes({dtString});
    return qiv::expr::strToDateTime(Arg(0).GetAsString());
}

double TFuncGetNumberOfDays::GetAsFloat()
{
    CheckArgTypes({dtDateTime});
    const TDateTime end = Arg(1).GetAsDateTime();
    return end - Arg(0).GetAsDateTime();
}

#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::text {

// The locale every text of numbers and dates follows: the Chinese (PRC) settings, with the date
// and time forms the data layer and the expression language show ("2024-03-05", "08:05:09"), so
// a script's DateToStr reads back with StrToDate and matches what a grid shows. Nothing reads the
// machine's locale: the same data and scripts give the same text on every machine. The format
// engine takes the settings as a parameter; fixed() is the one set the program uses.
struct LocaleSettings {
    QChar DateSeparator = QLatin1Char('-');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    QString LongDateFormat = QStringLiteral("yyyy'年'm'月'd'日'");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("上午");
    QString TimePMString = QStringLiteral("下午");
    QStringList ShortMonthNames = months();
    QStringList LongMonthNames = months();
    QStringList ShortDayNames = {QStringLiteral("周日"), QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                 QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六")};
    QStringList LongDayNames = {QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                                QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                                QStringLiteral("星期六")};
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QString CurrencyString = QStringLiteral("￥");
    int CurrencyFormat = 0; // the symbol before the amount, no blank
    int NegCurrFormat = 2;  // the symbol, then the minus sign: "￥-1.00"
    int CurrencyDecimals = 2;
    // A year read with one or two digits falls within this many years before the current year
    // or fewer than 100 - window after it; 0 puts it in the current century. 50 is the
    // platform's documented default.
    int TwoDigitYearCenturyWindow = 50;

    static const LocaleSettings &fixed();

private:
    static QStringList months();
};

} // namespace qiv::text

#include "shell/masterdetail/DetailLinkFilter.h"

#include "shell/dialogs/FilterExpansion.h"

#include "platform/data/TField.h"

namespace qiv::shell {

QString noDetailRowsFilter()
{
    // A condition on no field: a sentinel value compared with the link field would show the rows
    // that happen to hold it.
    return QStringLiteral("1=0");
}

std::optional<QString> detailLinkFilter(const QString &detailField, const TField &masterField)
{
    const QString field = filterFieldName(detailField.trimmed());
    if (masterField.IsNull())
        return noDetailRowsFilter();
    switch (masterField.DataType()) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftMemo:
    case ftFmtMemo:
        return field + QLatin1Char('=') + quotedFilterValue(masterField.AsString());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return field + QLatin1Char('=') + QString::number(masterField.Value().toLongLong());
    case ftBoolean:
        // A true value is -1, as the stored booleans of the platform's tables are.
        return field + QLatin1Char('=') + QString::number(masterField.AsBoolean() ? -1 : 0);
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        // The value as it is: a rounded one would link the detail rows of another master.
        return field + QLatin1Char('=') + QString::number(masterField.AsFloat(), 'g', 17);
    case ftDate:
        return field + QLatin1Char('=') + quotedFilterValue(masterField.AsDateTime().toString(QStringLiteral("yyyy-MM-dd")));
    case ftTime:
        return field + QLatin1Char('=') + quotedFilterValue(masterField.AsDateTime().toString(QStringLiteral("HH:mm:ss")));
    case ftDateTime:
    case ftTimeStamp: {
        const QDateTime value = masterField.AsDateTime();
        const QString format = value.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return field + QLatin1Char('=') + quotedFilterValue(value.toString(format));
    }
    default:
        return std::nullopt;
    }
}

} // namespace qiv::shell

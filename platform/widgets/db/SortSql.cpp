#include "platform/widgets/db/SortSql.h"

#include <QtCore/QRegularExpression>

namespace qiv::controls {

QString quoteSqlName(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

SortedSql orderBy(const QString &sql, const QString &fieldName, const QString &collation)
{
    static const QRegularExpression orderClause(QStringLiteral("\\bORDER\\s+BY\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QString quoted = quoteSqlName(fieldName);
    qsizetype clause = -1;
    qsizetype clauseEnd = -1;
    for (auto it = orderClause.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        clause = m.capturedStart();
        clauseEnd = m.capturedEnd();
    }
    SortedSql result;
    if (clause >= 0) {
        // Ascending by this field already: "NAME ASC" or "\"NAME\" ASC", the name standing alone,
        // perhaps in a collation ("NAME COLLATE \"zh-x-icu\" ASC").
        const QString tail = sql.mid(clauseEnd);
        const QRegularExpression ascending(
            QStringLiteral("(^|[\\s,(])(%1|%2)(\\s+COLLATE\\s+(\"[^\"]*\"|\\S+))?\\s+ASC\\b")
                .arg(QRegularExpression::escape(quoted), QRegularExpression::escape(fieldName)),
            QRegularExpression::CaseInsensitiveOption);
        result.descending = ascending.match(tail).hasMatch();
        result.sql = sql.left(clauseEnd) + QLatin1Char(' ');
    } else {
        result.sql = sql;
        // A text that does not end in a blank would otherwise run into the clause.
        if (!result.sql.isEmpty() && !result.sql.back().isSpace())
            result.sql += QLatin1Char('\n');
        result.sql += QLatin1String("ORDER BY ");
    }
    result.sql += quoted + collation + (result.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
    return result;
}

} // namespace qiv::controls

/*
 * Recognises a duplicate-key failure by its code and rewrites the database's message as a Chinese
 * sentence for the user. duplicateKeyText picks the reader for the driver, and both readers fall
 * back to a general sentence when the message does not name the fields.
 */
#include "platform/data/DuplicateKeyText.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace qiv::data {

namespace {

// SQLITE_CONSTRAINT_PRIMARYKEY and SQLITE_CONSTRAINT_UNIQUE.
constexpr int kSqlitePrimaryKey = 1555;
// Extended codes hold the plain constraint code 19 in the low byte: 6 * 256 + 19 = 1555 and 8 *
// 256 + 19 = 2067.
constexpr int kSqliteUnique = 2067;
const QString kPgUniqueViolation = QStringLiteral("23505");

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << QStringLiteral("“%1”").arg(n.trimmed());
    return quoted.join(QStringLiteral("、"));
}

QString sqliteText(const QString &text)
{
    // "UNIQUE constraint failed: goods.id, goods.code"
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    QString table;
    QStringList fields;
    if (colon >= 0) {
        const QStringList columns = text.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &column : columns) {
            const QString c = column.trimmed();
            // Without a dot this is -1, and mid(0) below keeps the whole name as the field.
            const qsizetype dot = c.lastIndexOf(QLatin1Char('.'));
            if (dot > 0 && table.isEmpty())
                table = c.left(dot);
            fields << c.mid(dot + 1);
        }
    }
    if (fields.isEmpty())
        return QStringLiteral("保存失败：已有关键字相同的记录，关键字的值不能重复。");
    if (table.isEmpty())
        return QStringLiteral("保存失败：已有%1相同的记录，关键字的值不能重复。").arg(quotedList(fields));
    return QStringLiteral("保存失败：表“%1”中已有%2相同的记录，关键字的值不能重复。").arg(table, quotedList(fields));
}

QString postgresText(const QString &text)
{
    static const QRegularExpression detail(QStringLiteral("Key \\((.*)\\)=\\((.*)\\) already exists"));
    const QRegularExpressionMatch m = detail.match(text);
    if (!m.hasMatch())
        return QStringLiteral("保存失败：已有关键字相同的记录，关键字的值不能重复。");
    // Both texts go in through one arg call, so a "%1" inside the key value is not taken for a
    // place marker.
    return QStringLiteral("保存失败：已有%1为“%2”的记录，关键字的值不能重复。")
        .arg(quotedList(m.captured(1).split(QLatin1Char(','))), m.captured(2));
}

} // namespace

std::optional<QString> duplicateKeyText(SqlDriver driver, const QString &code, const QString &text)
{
    if (driver == SqlDriver::SQLite) {
        // Text that is not a number converts to 0 and so gives none.
        const int number = code.toInt();
        if (number != kSqlitePrimaryKey && number != kSqliteUnique)
            return std::nullopt;
        return sqliteText(text);
    }
    if (code.trimmed() != kPgUniqueViolation)
        return std::nullopt;
    return postgresText(text);
}

} // namespace qiv::data

/*
 * Translates between a footer cell's stored type, text and formula lines and a plain kind-and-text
 * pair. One table of formula templates serves both directions: setFooter() writes a template with
 * the field's name filled in, and footerOf() matches the stored formula against the same
 * templates. Changing a template therefore makes formulas already stored with the old wording read
 * back as kind -1.
 */
#include "controls/grid/ColumnFooterKind.h"

#include "controls/grid/TQivColumn.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace qiv::controls {

namespace {

// The formulas of the computed kinds: a field name in place of %1. Reading a column back
// recognises exactly these texts; any other formula is the column's own and is left alone.
struct FormulaShape
{
    FooterKind kind;
    TColumnFooterType type;
    const char *text;
};
const FormulaShape kShapes[] = {
    {fkSum, cfoSum, "begin Result(Str(Sum(%1))); end"},
    {fkAvg, cfoAvg, "begin Result(FloatToStr(Sum(%1) / Count(%1))); end"},
    {fkCount, cfoCount, "begin Result(Str(Count(%1))); end"},
    {fkFieldValue, cfoFormula, "begin Result(%1); end"},
};

} // namespace

void footerOf(const TQivColumn *column, int &kind, QString &text, int row)
{
    if (row < 0 || row >= column->footerCount()) {
        kind = fkNone;
        text.clear();
        return;
    }
    const TQivColumn::FooterCell &cell = column->footerCell(row);
    const QString formula = cell.formula.join(QLatin1Char('\n'));
    text = cell.text;
    switch (cell.type) {
    case cfoNone:
        kind = formula.isEmpty() ? fkNone : -1;
        return;
    case cfoStatic:
        kind = formula.isEmpty() ? fkStaticText : -1;
        return;
    default:
        break;
    }
    for (const FormulaShape &shape : kShapes) {
        if (shape.type != cell.type)
            continue;
        if (formula.isEmpty()) {
            // A computed kind without a field yet.
            kind = shape.kind;
            text.clear();
            return;
        }
        // The template is split at its placeholder before escaping, because escape() would also
        // put a backslash before the percent sign. With the sum template, "begin
        // Result(Str(Sum(Qty))); end" yields fkSum and "Qty".
        QStringList parts = QString::fromLatin1(shape.text).split(QStringLiteral("%1"));
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        const QRegularExpression re(QStringLiteral("^") + parts.join(QStringLiteral("([^()';]+)")) + QStringLiteral("$"));
        const QRegularExpressionMatch m = re.match(formula);
        bool same = m.hasMatch();
        // The average template names its field twice, giving two captures. Sum(A) / Count(B) fits
        // the pattern but not this test, so it is reported as a formula of its own.
        for (int i = 2; same && i <= m.lastCapturedIndex(); ++i)
            same = m.captured(i) == m.captured(1);
        if (same) {
            kind = shape.kind;
            text = m.captured(1);
            return;
        }
    }
    kind = -1;
    text = formula;
}

void setFooter(TQivColumn *column, int kind, const QString &text, int row)
{
    if (row < 0)
        return;
    if (row >= column->footerCount())
        column->setFooterCount(row + 1);
    // Changing a copy of the whole cell keeps its colour, font and alignment.
    TQivColumn::FooterCell cell = column->footerCell(row);
    switch (kind) {
    case fkNone:
    case fkStaticText:
        cell.formula.clear();
        cell.text = text;
        cell.type = kind == fkNone ? cfoNone : cfoStatic;
        column->setFooterCell(row, cell);
        return;
    default:
        break;
    }
    // A kind without a template, such as the -1 from footerOf(), matches nothing here, so a
    // column's own formula is not overwritten.
    for (const FormulaShape &shape : kShapes) {
        if (shape.kind != kind)
            continue;
        // Without a field named the footer is taken of its column's field.
        const QString field = text.trimmed().isEmpty() ? column->FieldName().trimmed() : text.trimmed();
        cell.type = shape.type;
        cell.text.clear();
        // With no field name at all the formula stays empty, which footerOf() reads back as the
        // same kind with an empty text.
        cell.formula = field.isEmpty() ? QStringList() : QStringList{QString::fromLatin1(shape.text).arg(field)};
        column->setFooterCell(row, cell);
        return;
    }
}

} // namespace qiv::controls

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

void footerOf(const TQivColumn *column, int &kind, QString &text)
{
    const QString formula = column->FooterFormula().join(QLatin1Char('\n'));
    text = column->storedFooterString();
    switch (column->FooterType()) {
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
        if (shape.type != column->FooterType())
            continue;
        if (formula.isEmpty()) {
            // A computed kind without a field yet.
            kind = shape.kind;
            text.clear();
            return;
        }
        QStringList parts = QString::fromLatin1(shape.text).split(QStringLiteral("%1"));
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        const QRegularExpression re(QStringLiteral("^") + parts.join(QStringLiteral("([^()';]+)")) + QStringLiteral("$"));
        const QRegularExpressionMatch m = re.match(formula);
        bool same = m.hasMatch();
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

void setFooter(TQivColumn *column, int kind, const QString &text)
{
    switch (kind) {
    case fkNone:
    case fkStaticText:
        column->SetFooterFormula({});
        column->SetFooterString(text);
        column->SetFooterType(kind == fkNone ? cfoNone : cfoStatic);
        return;
    default:
        break;
    }
    for (const FormulaShape &shape : kShapes) {
        if (shape.kind != kind)
            continue;
        column->SetFooterType(shape.type);
        column->setStoredFooterString(QString());
        column->SetFooterFormula(text.trimmed().isEmpty() ? QStringList()
                                                          : QStringList{QString::fromLatin1(shape.text).arg(text.trimmed())});
        return;
    }
}

} // namespace qiv::controls

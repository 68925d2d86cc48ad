// The footer formulas of TQivDBGrid: compiled afresh at each read, run with the dataset held still.
#include "controls/grid/TQivDBGrid.h"

#include "controls/grid/ColumnFooterKind.h"

#include "expr/StdFunctions.h"
#include "expr/TVLInterpreter.h"
#include "platform/data/ControlsGuard.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TNumericField.h"
#include "platform/text/Codec.h"
#include "platform/text/NumberFormat.h"

#include <QtCore/QLocale>
#include <QtCore/QScopedValueRollback>


template <class F>
void TQivDBGrid::holdingCursor(F &&f)
{
    TDataSet *ds = dataSet();
    if (!ds || !ds->Active() || m_holding) {
        f();
        return;
    }
    const QScopedValueRollback holding(m_holding, true);
    const TDataSet::CursorPlace place = ds->cursorPlace();
    // The controls catch up however the formula and the way back end: a failed way back (an
    // event of the dataset that raises) must not leave the form deaf to every later change.
    // They catch up with the ends as they were, so the record buttons do not come alive at the
    // last record because a pass walked the records.
    const qiv::data::ControlsGuard quiet(*ds);
    const auto goBack = [&] {
        if (ds->Active() && ds->BookmarkValid(place.bookmark))
            ds->returnTo(place);
    };
    try {
        f();
    } catch (...) {
        try {
            goBack();
        } catch (...) {
            // The formula's error is the one to report.
        }
        throw;
    }
    goBack();
}

QString TQivDBGrid::footerText(const TQivColumn *column, int row)
{
    if (row < 0 || row >= column->footerCount())
        return QString();
    const QString text = column->footerCell(row).formula.join(QLatin1Char('\n'));
    if (text.isEmpty())
        return column->footerCell(row).text;
    if (loading() || m_designing)
        return QString();
    // Each read is a run of its own: the variables start from their initial values every time.
    TVLInterpreter program;
    if (TDataSet *ds = dataSet(); ds && DataLink()->Active())
        program.AddDataset(ds);
    program.Compile(text);
    const QString result = qiv::text::fromAnsi(
        qiv::expr::stdLibraryState().runForResult([&] { holdingCursor([&] { program.Run(); }); }));
    const_cast<TQivColumn *>(column)->storeFooterText(row, result);
    return result;
}

namespace {

// The kind of the footer cell when it is one of the computed kinds (a sum, average, count or
// field value of the forms the footer editor writes); fkNone otherwise.
int computedKind(const TQivColumn *column, int row)
{
    int kind = qiv::controls::fkNone;
    QString text;
    qiv::controls::footerOf(column, kind, text, row);
    return kind >= qiv::controls::fkSum && kind <= qiv::controls::fkFieldValue ? kind : qiv::controls::fkNone;
}

} // namespace

QString TQivDBGrid::footerShownText(const TQivColumn *column, int row)
{
    const QString text = footerText(column, row);
    const int kind = computedKind(column, row);
    if (kind != qiv::controls::fkSum && kind != qiv::controls::fkAvg)
        return text;
    const auto *field = qobject_cast<const TNumericField *>(column->Field());
    const QString format = field ? field->displayNumberFormat() : QString();
    bool isNumber = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &isNumber);
    return format.isEmpty() || !isNumber ? text : qiv::text::formatFloat(format, value);
}

TAlignment TQivDBGrid::footerAlignment(const TQivColumn *column, int row) const
{
    if (row < 0 || row >= column->footerCount())
        return taLeftJustify;
    // Left is what a footer has until it is given an alignment of its own.
    const TAlignment own = column->footerCell(row).alignment;
    return own == taLeftJustify && computedKind(column, row) != qiv::controls::fkNone ? column->Alignment() : own;
}

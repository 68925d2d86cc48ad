// The footer formulas of TQivDBGrid: compiled once per text, run with the dataset held still.
#include "controls/grid/TQivDBGrid.h"

#include "expr/StdFunctions.h"
#include "expr/TVLInterpreter.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/text/Codec.h"

#include <QtCore/QScopedValueRollback>

#include <exception>

struct TQivDBGrid::Formula
{
    std::unique_ptr<TVLInterpreter> program;
    // A text that does not compile keeps its error: it is raised again at each run, never compiled again.
    std::exception_ptr error;
};

TQivDBGrid::Formula &TQivDBGrid::formulaFor(const QString &text)
{
    auto it = m_formulas.find(text);
    if (it != m_formulas.end())
        return **it;
    auto formula = std::make_shared<Formula>();
    formula->program = std::make_unique<TVLInterpreter>();
    if (TDataSet *ds = dataSet(); ds && DataLink()->Active())
        formula->program->AddDataset(ds);
    try {
        formula->program->Compile(text);
    } catch (...) {
        formula->error = std::current_exception();
    }
    return **m_formulas.insert(text, formula);
}

template <class F>
void TQivDBGrid::holdingCursor(F &&f)
{
    TDataSet *ds = dataSet();
    if (!ds || !ds->Active() || m_holding) {
        f();
        return;
    }
    const QScopedValueRollback holding(m_holding, true);
    const int recNo = ds->RecNo();
    const TBookmark mark = ds->GetBookmark();
    const auto restore = [&] {
        if (ds->Active() && ds->RecNo() != recNo && !mark.isEmpty() && ds->BookmarkValid(mark))
            ds->GotoBookmark(mark);
        ds->EnableControls();
    };
    ds->DisableControls();
    try {
        f();
    } catch (...) {
        try {
            restore();
        } catch (...) {
            // The formula's error is the one to report.
        }
        throw;
    }
    restore();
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
    Formula &formula = formulaFor(text);
    if (formula.error)
        std::rethrow_exception(formula.error);
    const QString result = qiv::text::fromAnsi(
        qiv::expr::stdLibraryState().runForResult([&] { holdingCursor([&] { formula.program->Run(); }); }));
    const_cast<TQivColumn *>(column)->storeFooterText(row, result);
    return result;
}

/*
 * Computes a grid's footer sums and recomputes them when the dataset underneath changes. A dataset
 * event reaches dataSetChanged, which calls RecalcAll if the list is active and not left to the
 * program; RecalcAll runs the virtual computeSums and then tells the listeners. The grid version
 * supplies the dataset and does the computing and clearing through the columns' footer cells.
 * Record numbers come from the dataset itself or, with virtual records, from walking it.
 */
#include "controls/grid/TDBGridEhSumList.h"

#include "controls/grid/TDBGridEh.h"
#include "platform/data/TDataSet.h"

// ---------------------------------------------------------------- TDBSumListProducer

TDBSumListProducer::TDBSumListProducer(QObject *owner) : QObject(owner) {}

void TDBSumListProducer::SetActive(bool value)
{
    if (value)
        Activate(true);
    else
        Deactivate(true);
}

void TDBSumListProducer::SetDataSet(TDataSet *value) { m_dataSet = value; }

namespace {

// Walks the dataset from its first record, calling step with each record's number from 1 until it
// returns false; the dataset shows nothing of the walk and stands where step stopped it (or where
// it stood, when keep is set).
template <class F>
void walkRecords(TDataSet *data, bool keep, F &&step)
{
    // Taken before First moves the cursor, so that returnTo can lead back to it.
    const TDataSet::CursorPlace here = data->cursorPlace();
    data->DisableControls();
    try {
        int number = 0;
        for (data->First(); !data->Eof(); data->Next())
            if (!step(++number))
                break;
        if (keep)
            data->returnTo(here);
    } catch (...) {
        // Controls are enabled again on this path too, since an exception from the dataset or from
        // step would otherwise leave them disabled.
        data->EnableControls();
        throw;
    }
    data->EnableControls();
}

} // namespace

// With virtual records the numbers are the records' places in the dataset as the list counts them
// walking it, for datasets that number their records in no order of their own.
int TDBSumListProducer::RecNo() const
{
    TDataSet *data = DataSet();
    if (!data || !data->Active())
        return -1;
    if (!m_virtualRecords)
        return data->RecNo();
    if (data->IsEmpty())
        return 0;
    // The walk moves the cursor, so the current record is remembered as a bookmark and looked for
    // from the top. On the third record of five, step sees 1 and 2 without a match, then stores 3
    // and stops. The result is -1 if no record matches.
    const TBookmark here = data->GetBookmark();
    int found = -1;
    walkRecords(data, true, [&](int number) {
        if (data->CompareBookmarks(data->GetBookmark(), here) != 0)
            return true;
        found = number;
        return false;
    });
    return found;
}

void TDBSumListProducer::SetRecNo(int value)
{
    TDataSet *data = DataSet();
    if (!data || !data->Active())
        return;
    if (!m_virtualRecords) {
        data->SetRecNo(value);
        return;
    }
    // With virtual records a number outside 1 to RecordCount leaves the cursor alone. RecordCount
    // makes a full walk of its own here, so a jump can cost two walks.
    if (value < 1 || value > RecordCount())
        return;
    // The walk is left where it stops: for value 3, step returns true for 1 and 2 and false for 3,
    // and the break comes before another Next.
    walkRecords(data, false, [value](int number) { return number < value; });
}

int TDBSumListProducer::RecordCount() const
{
    TDataSet *data = DataSet();
    if (!data || !data->Active())
        return 0;
    if (!m_virtualRecords)
        return data->RecordCount();
    int count = 0;
    walkRecords(data, true, [&count](int number) {
        count = number;
        return true;
    });
    return count;
}

bool TDBSumListProducer::IsSequenced() const
{
    const TDataSet *data = DataSet();
    return data && data->IsSequenced();
}

void TDBSumListProducer::Activate(bool ARecalcAll)
{
    // Set before the recalculation, so handlers called from RecalcAll already see the list as
    // active.
    m_active = true;
    if (ARecalcAll)
        RecalcAll();
}

void TDBSumListProducer::Deactivate(bool AClearSumValues)
{
    // The dataset's handlers stay chained; dataSetChanged tests this flag and does nothing while
    // it is off.
    m_active = false;
    if (AClearSumValues)
        ClearSumValues();
}

void TDBSumListProducer::Assign(const TDBSumListProducer *source)
{
    if (!source)
        return;
    m_externalRecalc = source->m_externalRecalc;
    m_virtualRecords = source->m_virtualRecords;
    // Comes after the two flags because it acts at once, either recomputing or clearing. The
    // source's dataset and handlers are not taken over.
    SetActive(source->m_active);
}

// Runs whether or not the list is active; the test for that is in dataSetChanged. The listeners
// are told after computeSums, so they find the new sums.
void TDBSumListProducer::RecalcAll()
{
    computeSums();
    ++m_recalcs;
    if (SumListChanged)
        SumListChanged(this);
    if (OnRecalcAll)
        OnRecalcAll(this);
}

void TDBSumListProducer::dataSetChanged()
{
    if (m_active && !m_externalRecalc)
        RecalcAll();
}

void TDBSumListProducer::SetDataSetEvents()
{
    TDataSet *data = DataSet();
    // Hooking the same dataset again would wrap the handlers a second time and recompute twice for
    // one change.
    if (!data || data == m_hooked)
        return;
    m_hooked = data;
    // The handlers live in the dataset and may outlast this list, so they hold a guarded pointer.
    // It is tested after the earlier handler has run, as that handler might free the list.
    QPointer<TDBSumListProducer> self(this);
    const auto chain = [self, data](TDataSetNotifyEvent &event) {
        event = [self, before = event](TDataSet *d) {
            if (before)
                before(d);
            if (self && self->m_hooked == d)
                self->dataSetChanged();
        };
    };
    chain(data->AfterPost);
    chain(data->AfterDelete);
    chain(data->AfterOpen);
}

// ---------------------------------------------------------------- TDBGridEhSumList

TDBGridEhSumList::TDBGridEhSumList(TDBGridEh *grid) : TDBSumListProducer(grid), m_grid(grid) {}

TDataSet *TDBGridEhSumList::DataSet() const { return m_grid ? m_grid->dataSet() : nullptr; }

void TDBGridEhSumList::computeSums()
{
    TDBGridEh *g = grid();
    if (!g)
        return;
    // The text returned by footerText is dropped, and cells of type cfoNone are passed over.
    for (TColumn *item : g->Columns()->items())
        if (auto *column = qobject_cast<TQivColumn *>(item))
            for (int row = 0; row < column->footerCount(); ++row)
                if (column->footerCell(row).type != cfoNone)
                    g->footerText(column, row);
    g->InvalidateFooter();
    if (g->OnSumListRecalcAll)
        g->OnSumListRecalcAll(g);
}

void TDBGridEhSumList::ClearSumValues()
{
    TDBGridEh *g = grid();
    if (!g)
        return;
    // Cells with a formula lose their stored text, while text set on a cell without one stays.
    // storeFooterText does not redraw, hence the single InvalidateFooter after the loop.
    for (TColumn *item : g->Columns()->items())
        if (auto *column = qobject_cast<TQivColumn *>(item))
            for (int row = 0; row < column->footerCount(); ++row)
                if (!column->footerCell(row).formula.isEmpty())
                    column->storeFooterText(row, QString());
    g->InvalidateFooter();
}

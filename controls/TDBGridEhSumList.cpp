/*
 * Decides when a grid's footer sums are worked out again and tells listeners afterwards. The base
 * producer holds the active flag and wraps the dataset's events, so a post, delete or open leads
 * through dataSetChanged to RecalcAll, while the grid's subclass supplies the dataset, the
 * computation and the clearing. SetDataSetEvents has to run when the grid already has its dataset,
 * as without one it hooks nothing.
 */
#include "controls/TDBGridEhSumList.h"

#include "controls/TDBGridEh.h"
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

int TDBSumListProducer::RecNo() const
{
    const TDataSet *data = DataSet();
    return data && data->Active() ? data->RecNo() : -1;
}

void TDBSumListProducer::SetRecNo(int value)
{
    if (TDataSet *data = DataSet(); data && data->Active())
        data->SetRecNo(value);
}

int TDBSumListProducer::RecordCount() const
{
    const TDataSet *data = DataSet();
    return data && data->Active() ? data->RecordCount() : 0;
}

bool TDBSumListProducer::IsSequenced() const
{
    const TDataSet *data = DataSet();
    return data && data->IsSequenced();
}

void TDBSumListProducer::Activate(bool ARecalcAll)
{
    m_active = true;
    if (ARecalcAll)
        RecalcAll();
}

void TDBSumListProducer::Deactivate(bool AClearSumValues)
{
    m_active = false;
    if (AClearSumValues)
        ClearSumValues();
}

// The dataset and the handlers are not copied. The flags go first and activation last, because
// SetActive(true) recalculates at once, over this producer's own dataset.
void TDBSumListProducer::Assign(const TDBSumListProducer *source)
{
    if (!source)
        return;
    m_externalRecalc = source->m_externalRecalc;
    m_virtualRecords = source->m_virtualRecords;
    SetActive(source->m_active);
}

void TDBSumListProducer::RecalcAll()
{
    computeSums();
    ++m_recalcs;
    if (SumListChanged)
        SumListChanged(this);
    if (OnRecalcAll)
        OnRecalcAll(this);
}

// While inactive, or with external recalculation set, data changes leave the sums as they are
// until something else calls RecalcAll.
void TDBSumListProducer::dataSetChanged()
{
    if (m_active && !m_externalRecalc)
        RecalcAll();
}

void TDBSumListProducer::SetDataSetEvents()
{
    TDataSet *data = DataSet();
    if (!data || data == m_hooked)
        return;
    m_hooked = data;
    QPointer<TDBSumListProducer> self(this);
    // Each wrapper runs the handler it found first, then recalculates only while its dataset is
    // still the hooked one, so wrappers left on a former dataset just pass the event on. The
    // QPointer covers a producer destroyed before the dataset.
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
    for (TColumn *item : g->Columns()->items())
        if (auto *column = qobject_cast<TQivColumn *>(item); column && column->FooterType() != cfoNone)
            g->footerText(column);
    g->InvalidateFooter();
    // Runs inside RecalcAll, so the grid's handler fires before SumListChanged and OnRecalcAll.
    if (g->OnSumListRecalcAll)
        g->OnSumListRecalcAll(g);
}

void TDBGridEhSumList::ClearSumValues()
{
    TDBGridEh *g = grid();
    if (!g)
        return;
    for (TColumn *item : g->Columns()->items())
        if (auto *column = qobject_cast<TQivColumn *>(item); column && !column->FooterFormula().isEmpty())
            column->setStoredFooterString(QString());
    g->InvalidateFooter();
}

/*
 * Takes a dataset out of use while its fields are changed and restores it afterwards. The dataset
 * and its designer point at each other, and m_depth makes nested BeginDesign and EndDesign calls
 * act as one outer pair. What BeginDesign finds in Active() decides whether EndDesign reopens the
 * cursor.
 */
#include "platform/data/TDataSetDesigner.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/text/HeldPart.h"

TDataSetDesigner::TDataSetDesigner(TDataSet *DataSet) : m_dataSet(DataSet)
{
    if (!DataSet)
        throw EDatabaseError(QStringLiteral("没有给出要设计的数据集"));
    if (DataSet->Designer())
        throw EDatabaseError(QStringLiteral("数据集已经有设计器"));
    setParent(DataSet);
    DataSet->m_designer = this;
    qiv::text::markLeavesHolder(this);
}

TDataSetDesigner::~TDataSetDesigner()
{
    // QObject clears QPointers before it deletes children, so when that cleanup destroys the
    // designer, m_dataSet is already null and the dying dataset is left alone.
    if (m_dataSet && m_dataSet->m_designer == this)
        m_dataSet->m_designer = nullptr;
}

TDataSet *TDataSetDesigner::DataSet() const
{
    return m_dataSet;
}

void TDataSetDesigner::BeginDesign()
{
    // Two nested calls take m_depth to 2; only the EndDesign that brings it back to 0 reopens.
    if (!m_dataSet || m_depth++ > 0)
        return;
    m_saveActive = m_dataSet->Active();
    if (m_saveActive) {
        // What is being typed into the record is kept, as moving away from it would keep it.
        try {
            m_dataSet->CheckBrowseMode();
        } catch (...) {
            // Nothing is closed or disabled yet, so resetting the count undoes the call.
            m_depth = 0;
            throw;
        }
        m_dataSet->SetState(dsInactive);
        // Records that nothing could read again stay with the dataset until it opens.
        if (m_dataSet->recordsOnlyInStore())
            m_dataSet->m_designStore = std::move(m_dataSet->m_store);
        m_dataSet->closeCursor();
    }
    m_dataSet->DisableControls();
}

void TDataSetDesigner::EndDesign()
{
    if (!m_dataSet || m_depth == 0 || --m_depth > 0)
        return;
    // Comes before the open, so a failing open cannot leave the controls disabled.
    m_dataSet->EnableControls();
    if (!m_saveActive)
        return;
    m_saveActive = false;
    try {
        m_dataSet->openCursor();
    } catch (...) {
        m_dataSet->closeCursor();
        throw;
    }
    m_dataSet->SetState(dsBrowse);
}

void TDataSetDesigner::DataEvent(TDataEvent Event, qintptr Info)
{
    Q_UNUSED(Event);
    Q_UNUSED(Info);
}

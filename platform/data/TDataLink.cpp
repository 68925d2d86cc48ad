/*
 * Turns the events of a data source into calls a control or a detail dataset can override, and
 * keeps a window of display rows around the current record. dataEvent is the entry: a state event
 * settles whether the link is active and editing, and the other events reach an active link only.
 * Events that can move records slide the window first, so the overrides see a matching m_first.
 * The master link narrows these calls to changes of its master fields and passes them on to its
 * detail.
 */
#include "platform/data/TDataLink.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"

#include <QtCore/QScopedValueRollback>

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    if (m_dataSource)
        m_dataSource->removeLink(this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == m_dataSource)
        return;
    if (m_dataSourceFixed)
        throw EDatabaseError(QStringLiteral("不能改变数据源"));
    if (m_dataSource)
        m_dataSource->removeLink(this);
    m_dataSource = source;
    if (source)
        source->addLink(this);
    // The source may already be open, so the link catches up at once instead of waiting for the
    // next state event.
    setActive(source && source->State() != dsInactive);
    updateEditing();
}

TDataSet *TDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool value)
{
    if (m_readOnly == value)
        return;
    m_readOnly = value;
    updateEditing();
}

void TDataLink::SetBufferCount(int value)
{
    m_bufferCount = qMax(1, value);
    if (m_active)
        syncWindow();
}

int TDataLink::RecordCount() const
{
    TDataSet *ds = DataSet();
    if (!m_active || !ds)
        return 0;
    // Reads far enough to fill the window: with m_first 20 and 10 rows, up to position 29.
    if (ds->store())
        ds->store()->fetchTo(m_first + m_bufferCount - 1);
    return qBound(0, ds->displayRowCount() - m_first, m_bufferCount);
}

int TDataLink::ActiveRecord() const
{
    TDataSet *ds = DataSet();
    if (!m_active || !ds)
        return 0;
    if (ds->m_rowView)
        return ds->m_rowView->row - m_first;
    const int row = ds->State() == dsInsert ? ds->m_insertAt : ds->m_pos;
    return row < 0 ? 0 : row - m_first;
}

void TDataLink::SetActiveRecord(int value)
{
    if (TDataSet *ds = DataSet(); m_active && ds)
        ds->presentDisplayRow(m_first + value);
}

bool TDataLink::Edit()
{
    if (!m_readOnly && m_dataSource)
        m_dataSource->Edit();
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    // Fields written by UpdateData report their change back to this link; m_updating keeps
    // dataEvent from passing that on to RecordChanged. The rollback restores the flag on an
    // exception too.
    const QScopedValueRollback updating(m_updating, true);
    UpdateData();
}

void TDataLink::DataSetScrolled(int Distance)
{
    Q_UNUSED(Distance);
    DataSetChanged();
}

void TDataLink::setActive(bool value)
{
    if (m_active == value)
        return;
    m_active = value;
    if (value)
        syncWindow();
    else
        m_first = 0;
    ActiveChanged();
}

void TDataLink::updateEditing()
{
    const bool editing = m_dataSource && !m_readOnly
                         && (m_dataSource->State() == dsEdit || m_dataSource->State() == dsInsert);
    if (editing == m_editing)
        return;
    m_editing = editing;
    EditingChanged();
}

int TDataLink::syncWindow()
{
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return 0;
    const int old = m_first;
    const int current = ds->State() == dsInsert ? ds->m_insertAt : ds->m_pos;
    if (current < 0) {
        m_first = 0;
    } else if (current < m_first) {
        m_first = current;
    } else if (current >= m_first + m_bufferCount) {
        // Puts the current record on the window's last row: with 10 rows, record 25 gives m_first
        // 16.
        m_first = current - m_bufferCount + 1;
    }
    // Keep the window full when the dataset has shrunk below it.
    const int rows = ds->displayRowCount();
    // Applies once the store knows its end, since before that more rows may follow. With 12 rows,
    // a window of 10 and m_first 5, the window slides back to 2.
    if (ds->store() && ds->store()->complete() && m_first + m_bufferCount > rows)
        m_first = qMax(0, qMin(m_first, rows - m_bufferCount));
    return m_first - old;
}

void TDataLink::dataEvent(TDataEvent event, qintptr info)
{
    // Handled before the test of m_active, because this is the event that makes an inactive link
    // active.
    if (event == deUpdateState) {
        setActive(m_dataSource && m_dataSource->State() != dsInactive);
        updateEditing();
        return;
    }
    if (!m_active)
        return;
    switch (event) {
    case deFieldChange: case deRecordChange:
        if (!m_updating)
            RecordChanged(reinterpret_cast<TField *>(info));
        break;
    case deDataSetChange: case deDataSetScroll: case deLayoutChange: {
        int moved = 0;
        // In key mode the fields present a key being typed and not a record, so the window stays
        // where it is.
        if (m_dataSource->State() != dsSetKey)
            moved = syncWindow();
        if (event == deDataSetChange)
            DataSetChanged();
        else if (event == deDataSetScroll)
            DataSetScrolled(moved);
        else
            LayoutChanged();
        break;
    }
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(reinterpret_cast<TField **>(info));
        break;
    default:
        break;
    }
}

TMasterDataLink::TMasterDataLink(TDataSet *DataSet) : m_detail(DataSet) {}

void TMasterDataLink::SetFieldNames(const QString &names)
{
    if (names == m_fieldNames)
        return;
    m_fieldNames = names;
    resolveFields();
}

void TMasterDataLink::resolveFields()
{
    m_fields.clear();
    TDataSet *master = DataSet();
    if (Active() && master && !m_fieldNames.trimmed().isEmpty())
        m_fields = master->GetFieldList(m_fieldNames);
}

void TMasterDataLink::ActiveChanged()
{
    m_fields.clear();
    if (Active()) {
        // An exception here would break off the opening of the master, so only the detail's own
        // reading reports it.
        try {
            resolveFields();
        } catch (const EDatabaseError &) {
            // The detail reports the missing master field when it next reads its records.
            m_fields.clear();
        }
    }
    if (Active()) {
        if (OnMasterChange)
            OnMasterChange();
    } else if (OnMasterDisable) {
        OnMasterDisable();
    }
}

void TMasterDataLink::CheckBrowseMode()
{
    if (m_detail && m_detail->Active())
        m_detail->CheckBrowseMode();
}

void TMasterDataLink::LayoutChanged()
{
    ActiveChanged();
}

void TMasterDataLink::RecordChanged(TField *Field)
{
    if (DataSource() && DataSource()->State() == dsSetKey)
        return;
    // A null Field means that the whole record changed. A named field counts only when it is a
    // master field, so other edits in the master do not make the detail read again.
    if (Field && !m_fields.contains(Field))
        return;
    if (OnMasterChange)
        OnMasterChange();
}

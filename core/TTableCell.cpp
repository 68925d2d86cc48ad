/*
 * Keeps the settings of a table entry cell and moves them between its dataset, its design dialog
 * and the stream. CreateDataset picks an ADO or an engine table, and the accessors below find out
 * by cast which one they have, so another kind of dataset needs a branch in each of them. Table
 * name and index order are held by the dataset; filter, template, layout and component properties
 * are held by the cell. Store and Load must stay in step value by value, and a detail cell has to
 * be marked as such before Load, because the mark is not among the values written here.
 */
#include "core/TTableCell.h"

#include "core/EntryFormLayout.h"
#include "core/GlobalState.h"
#include "core/HasLayout.h"
#include "core/TADOCellTable.h"
#include "core/TCellTable.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"
#include "core/TableCellHost.h"

#include "platform/text/Exception.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

namespace {

// What follows the layout in the stream; streams written before it end after the layout.
constexpr int kTemplatePropsMark = 10;

} // namespace

TTableCell::TTableCell(QObject *parent) : TCustomDBCell(parent) {}

TTableCell::~TTableCell() = default;

TDataSet *TTableCell::CreateDataset()
{
    TDataSet *dataSet = nullptr;
    if (appDatabases().UseADO) {
        auto *table = new TADOCellTable(this);
        table->SetOwnerCell(this);
        table->SetConnectionString(qiv::core::platformConnectionString());
        dataSet = table;
    } else {
        auto *table = new TCellTable(this);
        table->SetOwnerCell(this);
        dataSet = table;
    }
    dataSet->setObjectName(QLatin1String(kDatasetName));
    return dataSet;
}

TTable *TTableCell::Table()
{
    return qobject_cast<TTable *>(DATASET());
}

bool TTableCell::DefaultFields() const
{
    return FIELDPROPS()->Count() == 0;
}

void TTableCell::SetDataSetName(const QString &AName)
{
    // The same name leaves the dataset as it is, open or not. A new one closes it before the table
    // changes, and it is not opened again here.
    if (AName == GetDataSetName())
        return;
    TCustomDBCell::SetDataSetName(AName);
    TDataSet *dataSet = DATASET();
    if (!dataSet)
        return;
    dataSet->Close();
    if (auto *ado = qobject_cast<TADOTable *>(dataSet))
        ado->SetTableName(AName);
    else if (auto *table = qobject_cast<TTable *>(dataSet))
        table->SetTableName(AName);
}

bool TTableCell::hasTable()
{
    TDataSet *dataSet = DATASET();
    if (auto *ado = qobject_cast<TADOTable *>(dataSet))
        return !ado->TableName().isEmpty();
    if (auto *table = qobject_cast<TTable *>(dataSet))
        return !table->TableName().isEmpty();
    return false;
}

// Nothing is cached in the cell: without a table dataset the order reads as empty, and
// SetINDEXFIELDS drops its value.
QString TTableCell::INDEXFIELDS()
{
    TDataSet *dataSet = DATASET();
    if (auto *ado = qobject_cast<TADOTable *>(dataSet))
        return ado->IndexFieldNames();
    if (auto *table = qobject_cast<TTable *>(dataSet))
        return table->IndexFieldNames();
    return QString();
}

void TTableCell::SetINDEXFIELDS(const QString &Value)
{
    TDataSet *dataSet = DATASET();
    if (auto *ado = qobject_cast<TADOTable *>(dataSet))
        ado->SetIndexFieldNames(Value);
    else if (auto *table = qobject_cast<TTable *>(dataSet))
        table->SetIndexFieldNames(Value);
}

void TTableCell::SetTEMPLATE(const QString &Value)
{
    if (Value != m_template)
        m_template = Value;
}

TDBTemplateClass TTableCell::GetFormClass()
{
    return FindTableTemplate(m_template);
}

bool TTableCell::Design(TSeSkinEngine *ASkinEngine)
{
    const qiv::core::TableCellHost &host = qiv::core::tableCellHost();
    const auto &dialog = m_isMasterDetail ? host.executeDetailCellDesignDlg : host.executeCellDesignDlg;
    // A host that has not supplied the dialog counts as not confirmed, so the cell is not marked
    // as changed.
    const bool designed = dialog && dialog(*this, true, ASkinEngine);
    if (designed)
        Changed();
    return designed;
}

void TTableCell::ClearFieldProps()
{
    FIELDPROPS()->Clear();
}

void TTableCell::CreateControlsAt(QWidget *AParent)
{
    // Set before the base class generates the controls, as their names depend on it.
    if (AParent)
        EntryFormLayout::of(*this)->SetDetail(ISMASTERDETAIL());
    TCustomDBCell::CreateControlsAt(AParent);
}

void TTableCell::FieldDeleted(const QString &AName)
{
    FIELDPROPS()->RemoveNamed(AName);
}

void TTableCell::Store(TWriter &AWriter)
{
    TCustomDBCell::Store(AWriter);
    AWriter.WriteBoolean(m_isMail);
    AWriter.WriteString(m_filter);
    AWriter.WriteString(INDEXFIELDS());
    AWriter.WriteString(m_template);
    FIELDPROPS()->Store(AWriter);
    TEventList::StoreBlock(AWriter, EVENTS());
    // A size is written only together with the bytes it counts: a size without its bytes would be
    // taken for a layout by any reader that does not know the cell is a detail, which then reads
    // the rest of the stream as layout.
    const bool withLayout = qiv::core::hasLayout(m_designStream) && !m_isMasterDetail;
    // A detail cell holding a 500-byte layout writes 0 here and no bytes after it, just like a
    // cell without a layout.
    AWriter.WriteInteger(withLayout ? m_designStream.size() : 0);
    if (withLayout)
        AWriter.Write(m_designStream.constData(), m_designStream.size());
    // Load reads this value but does not check it; it still has to be written to keep the
    // following values in place.
    AWriter.WriteInteger(kTemplatePropsMark);
    AWriter.WriteBoolean(!m_templateProps.isEmpty());
    if (!m_templateProps.isEmpty()) {
        AWriter.WriteInteger(m_templateProps.size());
        AWriter.Write(m_templateProps.constData(), m_templateProps.size());
    }
}

void TTableCell::Load(TReader &AReader)
{
    TCustomDBCell::Load(AReader);
    m_isMail = AReader.ReadBoolean();
    SetFILTER(AReader.ReadString());
    SetINDEXFIELDS(AReader.ReadString());
    SetTEMPLATE(AReader.ReadString());
    FIELDPROPS()->Load(AReader);
    if (TEventList *events = TEventList::LoadBlock(AReader, this))
        setEvents(events);
    // A detail cell's layout lives with its master: older streams of detail cells hold its size
    // without its bytes.
    const qint64 designSize = AReader.ReadInteger();
    if (qiv::core::hasLayout(designSize) && !m_isMasterDetail)
        m_designStream = AReader.readBytes(designSize);
    const qint64 beforeProps = AReader.Position();
    try {
        AReader.ReadInteger();
        // Collected in a local and assigned only after every read succeeded, so a stream that
        // breaks off midway leaves m_templateProps untouched.
        QByteArray props;
        if (AReader.ReadBoolean())
            props = AReader.readBytes(AReader.ReadInteger());
        m_templateProps = props;
    } catch (const EReadError &) {
        // Back to where the layout ended: a subclass such as TUserDefinedCell goes on reading its
        // own values from this position.
        AReader.SetPosition(beforeProps);
    }
}

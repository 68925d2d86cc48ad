/*
 * Gives a cell a query dataset that knows its owner, and surrounds the query part inherited from
 * TQueryCell with field properties, events, a form template and a layout. Design changes these
 * settings, OpenDataset runs the query, and the field properties decide whether default fields are
 * used. Store and Load are two halves of one format: items are recognised by their position, so a
 * change of order or type in one must be made in the other.
 */
#include "core/TQueryTableCell.h"

#include "core/FieldDictionary.h"
#include "core/GlobalState.h"
#include "core/HasLayout.h"
#include "core/QueryDialogHost.h"
#include "core/RequiredHook.h"
#include "core/SqlDesignHost.h"
#include "core/TADOCellQuery.h"
#include "core/TADOCellTable.h"
#include "core/TCellQuery.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"

#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

TQueryTableCell::TQueryTableCell(QObject *parent) : TQueryCell(parent) {}

TQueryTableCell::~TQueryTableCell() = default;

TDataSet *TQueryTableCell::CreateDataset()
{
    TDataSet *dataSet = nullptr;
    if (appDatabases().UseADO) {
        auto *query = new TADOCellQuery(this);
        query->SetOwnerCell(this);
        query->SetConnectionString(qiv::core::platformConnectionString());
        dataSet = query;
    } else {
        auto *query = new TCellQuery(this);
        query->SetOwnerCell(this);
        // Edits go back to the query's base table; a query the engine cannot write stays read-only.
        query->SetRequestLive(true);
        dataSet = query;
    }
    dataSet->setObjectName(QLatin1String(kDatasetName));
    return dataSet;
}

bool TQueryTableCell::DefaultFields() const
{
    // Removing the last property, through FieldDeleted or ClearFieldProps, therefore switches the
    // cell back to default fields.
    return FIELDPROPS()->Count() == 0;
}

TDBTemplateClass TQueryTableCell::GetFormClass()
{
    return FindQueryTableTemplate(m_template);
}

void TQueryTableCell::OpenDict(TDataSet *ADict)
{
    // Rows are keyed by the cell's ID, so cell 42 uses "42"; unlike in TQueryCell, an empty
    // dataset name is not tested here.
    openDictRows(ADict, appDatabases().QueryDictTableName, QString::number(GetCellID()),
                 [this] { SyncQueryFieldDefs(DATASET(), this); });
}

void TQueryTableCell::OpenDataset()
{
    // This bypasses TQueryCell::OpenDataset and its handling of refused queries: an exception from
    // the base leaves this method at once, and the find dialog is not shown.
    TCustomDBCell::OpenDataset();
    if (DATAFILTERED())
        if (const auto &find = qiv::core::queryDialogHost().showFindDialog)
            find(DATASET(), 2, nullptr);
}

bool TQueryTableCell::Design(TSeSkinEngine *ASkinEngine)
{
    const auto &designer = qiv::core::required(qiv::core::sqlDesignHost().executeQueryTableDesigner,
                                               "SqlDesignHost::executeQueryTableDesigner");
    if (designer(*this, ASkinEngine, m_isMasterDetail) != 1)
        return false;
    Changed();
    return true;
}

void TQueryTableCell::FieldDeleted(const QString &AName)
{
    FIELDPROPS()->RemoveNamed(AName);
}

void TQueryTableCell::ClearFieldProps()
{
    FIELDPROPS()->Clear();
}

void TQueryTableCell::Store(TWriter &AWriter)
{
    // TQueryCell::Store is not used because it writes the query part directly after the base
    // items, while here the template, field properties, events and layout come between them.
    TCustomDBCell::Store(AWriter);
    AWriter.WriteBoolean(m_isMail);
    AWriter.WriteString(m_template);
    FIELDPROPS()->Store(AWriter);
    TEventList::StoreBlock(AWriter, EVENTS());
    // A size goes only with the bytes it counts: a reader that does not know the cell is a detail
    // would otherwise take the query part that follows for the layout.
    const bool withLayout = qiv::core::hasLayout(m_designStream) && !m_isMasterDetail;
    AWriter.WriteInteger(withLayout ? int(m_designStream.size()) : 0);
    if (withLayout)
        AWriter.Write(m_designStream.constData(), int(m_designStream.size()));
    storeQueryPart(AWriter);
    AWriter.WriteString(INDEXFIELDS);
    AWriter.WriteString(MASTERFIELDS);
    // The flag tells Load whether a size follows: 120 bytes of properties give true, 120 and the
    // bytes, while none give just false.
    AWriter.WriteBoolean(!m_templateProps.isEmpty());
    if (!m_templateProps.isEmpty()) {
        AWriter.WriteInteger(int(m_templateProps.size()));
        AWriter.Write(m_templateProps.constData(), int(m_templateProps.size()));
    }
}

void TQueryTableCell::Load(TReader &AReader)
{
    TCustomDBCell::Load(AReader);
    m_isMail = AReader.ReadBoolean();
    SetTEMPLATE(AReader.ReadString());
    FIELDPROPS()->Load(AReader);
    if (TEventList *events = TEventList::LoadBlock(AReader, this))
        setEvents(events);
    const int designSize = AReader.ReadInteger();
    // Store writes size 0 for a detail cell, so no bytes are left unread here; m_isMasterDetail
    // must already be set.
    if (qiv::core::hasLayout(designSize) && !m_isMasterDetail)
        m_designStream = AReader.readBytes(designSize);
    loadQueryPart(AReader);
    INDEXFIELDS = AReader.ReadString();
    MASTERFIELDS = AReader.ReadString();
    // Streams written before forms kept their components' properties end here.
    const qint64 beforeProps = AReader.Position();
    try {
        if (AReader.ReadBoolean())
            m_templateProps = AReader.readBytes(AReader.ReadInteger());
    } catch (const std::exception &) {
        m_templateProps.clear();
        AReader.SetPosition(beforeProps);
    }
}

/*
 * Runs a dataset whose records live in a memory store, filled from a data packet or started empty
 * from field definitions. Opening asks CreateStore for the store, and applyView then gives it the
 * index order and the record conditions. Changes of range, master link or status filter come back
 * through RestrictionChanged to the same applyView. Index columns are worked out afresh from the
 * index properties at each use, so ordering, key fields and detail links agree.
 */
#include "platform/data/TClientDataSet.h"

#include "platform/data/ControlsGuard.h"

#include "platform/data/CreateDataSet.h"
#include "platform/data/DataMessages.h"
#include "platform/data/DataPacket.h"
#include "platform/data/TAggregates.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/MemoryRecordStore.h"
#include "platform/data/NameList.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TParams.h"

#include <QtCore/QIODevice>
#include <QtCore/QScopedValueRollback>

#include <algorithm>

using namespace qiv::data;

TClientDataSet::TClientDataSet(QObject *AOwner)
    : TDataSet(AOwner), m_indexDefs(new TIndexDefs(this)), m_aggregates(new TAggregates(this)), m_params(new TParams(this))
{
}

void TClientDataSet::CreateDataSet()
{
    // CreateStore accepts an opening without a packet only while m_creating is true, which is why
    // the flag is handed to the helper.
    createDataSet(*this, m_creating);
}

void TClientDataSet::LoadFromStream(QIODevice &Stream)
{
    // Parsed before Close and before the definitions are cleared, so an exception here comes while
    // the old table is still whole.
    const SavedRecordset packet = parseDataPacket(Stream.readAll());
    Close();
    FieldDefs()->Clear();
    for (const StoreColumn &c : packet.columns)
        FieldDefs()->Add(c.name, c.type, c.size, c.required);
    // m_packet points at a local, so it must not outlive this call. The guard puts the old value
    // back even when Open throws, and being declared after the packet it is destroyed before it.
    const QScopedValueRollback loading(m_packet, &packet);
    Open();
}

std::unique_ptr<RecordStore> TClientDataSet::CreateStore()
{
    // A packet being loaded takes precedence over the field definitions, since its records have to
    // match its own columns.
    if (m_packet) {
        auto store = std::make_unique<MemoryRecordStore>(m_packet->columns);
        store->preload(m_packet->records);
        store->setReadOnly(m_readOnly);
        return store;
    }
    // A plain Open ends here: with neither a packet nor CreateDataSet under way there is nothing
    // to build a table from.
    if (!m_creating)
        throw EDatabaseError(msg::missingDataPacket());
    auto store = std::make_unique<MemoryRecordStore>(storeColumns(*FieldDefs()));
    store->setReadOnly(m_readOnly);
    return store;
}

void TClientDataSet::EmptyDataSet()
{
    CheckActive();
    CheckBrowseMode();
    // The cast relies on CreateStore making nothing but a MemoryRecordStore; an override that
    // returns another kind would break this and the other casts in the class.
    static_cast<MemoryRecordStore *>(store())->clear();
    First();
}

QList<TClientDataSet::IndexColumn> TClientDataSet::indexColumns() const
{
    QList<IndexColumn> columns;
    // IndexFieldNames is looked at before IndexName, and its columns are all ascending and
    // case-sensitive.
    if (!m_indexFieldNames.trimmed().isEmpty()) {
        for (const QString &n : splitNames(m_indexFieldNames))
            columns << IndexColumn{n, false, false};
        return columns;
    }
    if (m_indexName.trimmed().isEmpty())
        return columns;
    const TIndexDef *def = m_indexDefs->Find(m_indexName);
    const QStringList desc = splitNames(def->DescFields());
    const QStringList caseIns = splitNames(def->CaseInsFields());
    const auto listed = [](const QStringList &list, const QString &name) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    };
    // An index-wide option covers every column, otherwise the per-field lists decide: Fields "A;B"
    // with DescFields "B" sorts A ascending and B descending, while ixDescending turns both.
    for (const QString &n : splitNames(def->Fields()))
        columns << IndexColumn{n, def->Options().contains(ixDescending) || listed(desc, n),
                               def->Options().contains(ixCaseInsensitive) || listed(caseIns, n)};
    return columns;
}

QStringList TClientDataSet::indexColumnNames() const
{
    QStringList names;
    for (const IndexColumn &c : indexColumns())
        names << c.name;
    return names;
}

QList<TField *> TClientDataSet::keyFields() const
{
    return indexFieldsNamed(indexColumnNames());
}

QStringList TClientDataSet::detailLinkFields() const
{
    const QStringList names = indexColumnNames();
    // Without an index the base class chooses the link fields.
    return names.isEmpty() ? TDataSet::detailLinkFields() : names;
}

int TClientDataSet::IndexFieldCount() const
{
    return int(indexColumns().size());
}

TField *TClientDataSet::IndexFields(int Index) const
{
    const QList<TField *> fields = keyFields();
    if (Index < 0 || Index >= fields.size())
        throw EDatabaseError(QStringLiteral("索引字段序号 %1 超出范围").arg(Index));
    return fields[Index];
}

void TClientDataSet::GetIndexNames(QStringList &List) const
{
    m_indexDefs->GetItemNames(List);
}

void TClientDataSet::DeleteIndex(const QString &Name)
{
    const int i = m_indexDefs->IndexOf(Name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("索引“%1”没有找到").arg(Name));
    m_indexDefs->Delete(i);
    // The active index must not stay named once its definition is gone, because indexColumns looks
    // the name up at each use.
    if (m_indexName.compare(Name, Qt::CaseInsensitive) == 0)
        SetIndexName(QString());
}

void TClientDataSet::applyView()
{
    auto *memory = static_cast<MemoryRecordStore *>(store());
    QList<MemoryRecordStore::OrderColumn> order;
    for (const IndexColumn &c : indexColumns()) {
        const TField *f = FieldByName(c.name);
        // Field numbers count from one and store columns from zero, so FieldNo 3 orders by column
        // 2.
        order << MemoryRecordStore::OrderColumn{f->FieldNo() - 1, c.descending, c.caseInsensitive};
    }
    memory->setOrder(order);
    QList<RecordCondition> conditions = restrictions();
    // Zero means no status filter. Any other value without the usUnmodified bit adds a condition
    // that no record meets, as no record here has another state.
    if (m_statusFilter && !(m_statusFilter & (1u << usUnmodified)))
        conditions << RecordCondition{RecordCondition::Nothing, {}, {}, false};
    memory->setConditions(conditions);
    memory->reset();
}

void TClientDataSet::RestrictionChanged()
{
    CheckBrowseMode();
    applyView();
    First();
}

void TClientDataSet::SetIndexFieldNames(const QString &names)
{
    refuseRestructure("IndexFieldNames");
    if (setExclusiveName(m_indexFieldNames, m_indexName, names))
        orderChanged();
}

void TClientDataSet::SetIndexName(const QString &name)
{
    refuseRestructure("IndexName");
    if (setExclusiveName(m_indexName, m_indexFieldNames, name))
        orderChanged();
}

void TClientDataSet::SetReadOnly(bool value)
{
    // While closed only the flag changes, and CreateStore passes it to the next store; an open
    // store has to be told at once.
    m_readOnly = value;
    if (Active())
        static_cast<MemoryRecordStore *>(store())->setReadOnly(value);
}

bool TClientDataSet::CanModify() const
{
    return !m_readOnly && TDataSet::CanModify();
}

int TClientDataSet::ApplyUpdates(int MaxErrors)
{
    Q_UNUSED(MaxErrors);
    throw EDatabaseError(msg::missingDataPacket());
}

void TClientDataSet::SetLogChanges(bool value)
{
    // Switching the log off is accepted and changes nothing, as it is already off.
    if (value)
        throw EDatabaseError(QStringLiteral("客户数据集不保留更改日志"));
}

void TClientDataSet::SetSavePoint(int value)
{
    if (value != 0)
        throw EDatabaseError(QStringLiteral("客户数据集不保留更改日志"));
}

void TClientDataSet::SetStatusFilter(unsigned value)
{
    refuseRestructure("StatusFilter");
    if (value == m_statusFilter)
        return;
    m_statusFilter = value;
    // On a closed dataset the value just waits: StoreOpened runs applyView at the next opening.
    if (Active())
        RestrictionChanged();
}

void TClientDataSet::Execute() { throw EDatabaseError(msg::missingDataPacket()); }
void TClientDataSet::FetchBlobs() { throw EDatabaseError(msg::missingDataPacket()); }
void TClientDataSet::FetchDetails() { throw EDatabaseError(msg::missingDataPacket()); }
void TClientDataSet::FetchParams() { throw EDatabaseError(msg::missingDataPacket()); }
int TClientDataSet::GetNextPacket() { throw EDatabaseError(msg::missingDataPacket()); }
void TClientDataSet::RefreshRecord() { throw EDatabaseError(msg::missingDataPacket()); }

void TClientDataSet::SetProvider(QObject *Provider)
{
    // Null passes, so code that detaches a provider keeps working.
    if (Provider)
        throw EDatabaseError(msg::missingDataPacket());
}

unsigned TClientDataSet::GetGroupState(int Level)
{
    CheckActive();
    // A Level beyond the index is cut down: 5 with two index fields compares two. No index, a
    // Level of zero or less, or an empty dataset gives 0.
    const int n = std::min(Level, IndexFieldCount());
    if (n <= 0 || IsEmpty())
        return 0;
    // The values are copied before moving, because IndexFields reads from whichever record is
    // current.
    QVariantList here;
    for (int i = 0; i < n; ++i)
        here << IndexFields(i)->Value();
    const auto sameGroup = [&] {
        for (int i = 0; i < n; ++i)
            if (IndexFields(i)->Value() != here.at(i))
                return false;
        return true;
    };
    const TBookmark mark = GetBookmark();
    bool first = false;
    bool last = false;
    {
        // Keeps the controls quiet during the moves; the block ends only after the bookmark has
        // brought the cursor back to where it was.
        const qiv::data::ControlsGuard quiet(*this);
        Prior();
        // Bof is tested first: Prior on the first record stays there, and comparing that record
        // with itself would wrongly find the same group. Eof does the same job for Next.
        first = Bof() || !sameGroup();
        GotoBookmark(mark);
        Next();
        last = Eof() || !sameGroup();
        GotoBookmark(mark);
    }
    // First and last can both hold: a group of one record gives 1 + 4 = 5. The middle bit is set
    // only when neither does.
    unsigned state = 0;
    if (first)
        state |= 1;
    if (last)
        state |= 4;
    if (!first && !last)
        state |= 2;
    return state;
}

void TClientDataSet::GotoCurrent(TDataSet *DataSet)
{
    if (!DataSet || DataSet == this)
        return;
    CheckActive();
    QStringList names;
    QVariantList values;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TField *f = DataSet->Fields()->Fields(i);
        // Only fields found under the same name in both datasets take part, and blobs are left out
        // of the search.
        if (FindField(f->FieldName()) && !f->IsBlob()) {
            names << f->FieldName();
            values << f->Value();
        }
    }
    // One field is searched by its bare value, several by a list in the order of the names. Having
    // no field in common raises the same error as finding no record, before Locate is called.
    if (names.isEmpty() || !Locate(names.join(QLatin1Char(';')), names.size() == 1 ? values.first() : QVariant(values), {}))
        throw EDatabaseError(QStringLiteral("找不到记录"));
}

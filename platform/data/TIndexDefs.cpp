/*
 * Keeps the index descriptions of a dataset and finds one by name or by the fields it covers. The
 * list creates each definition with itself as QObject parent. Add refuses a name already present
 * in any case, while AddIndexDef appends an unnamed definition for the caller to fill, without
 * that check. Searches run in list order, so Move can change which index is chosen when several
 * cover the same fields.
 */
#include "platform/data/TIndexDefs.h"
#include "platform/text/ObjectHold.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/NameList.h"
#include "platform/data/TDataSet.h"

TIndexDef::TIndexDef(TIndexDefs *Owner, const QString &Name, const QString &Fields, TIndexOptions Options)
    : QObject(Owner), m_name(Name), m_fields(Fields), m_options(Options)
{
}

// The name is copied without a duplicate check, and a null source leaves the definition unchanged.
void TIndexDef::Assign(const TIndexDef *Source)
{
    if (!Source)
        return;
    m_options = Source->m_options;
    m_name = Source->m_name;
    m_source = Source->m_source;
    m_expression = Source->m_expression;
    m_fields = Source->m_fields;
    m_caseInsFields = Source->m_caseInsFields;
    m_descFields = Source->m_descFields;
    m_groupingLevel = Source->m_groupingLevel;
}

TIndexDefs::TIndexDefs(TDataSet *ADataSet) : QObject(ADataSet), m_dataSet(ADataSet) {}

TIndexDef *TIndexDefs::Items(int Index) const
{
    if (Index < 0 || Index >= m_items.size())
        throw EDatabaseError(QStringLiteral("索引序号 %1 超出范围").arg(Index));
    return m_items[Index];
}

void TIndexDefs::Add(const QString &Name, const QString &Fields, TIndexOptions Options)
{
    if (IndexOf(Name) >= 0)
        throw EDatabaseError(QStringLiteral("索引名“%1”重复").arg(Name));
    m_items.append(new TIndexDef(this, Name, Fields, Options));
}

TIndexDef *TIndexDefs::AddIndexDef()
{
    auto *def = new TIndexDef(this, QString(), QString(), {});
    m_items.append(def);
    return def;
}

TIndexDef *TIndexDefs::Find(const QString &Name) const
{
    const int i = IndexOf(Name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("索引“%1”没有找到").arg(Name));
    return m_items[i];
}

int TIndexDefs::IndexOf(const QString &Name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TIndexDef *TIndexDefs::FindIndexForFields(const QString &Fields) const
{
    // Passes false, so indexes are accepted whether or not they ignore case.
    TIndexDef *def = GetIndexForFields(Fields, false);
    if (!def)
        throw EDatabaseError(QStringLiteral("没有字段“%1”上的索引").arg(Fields));
    return def;
}

TIndexDef *TIndexDefs::GetIndexForFields(const QString &Fields, bool CaseInsensitive) const
{
    // Lower-casing both lists makes the comparison of field names ignore case; this is separate
    // from CaseInsensitive, which concerns the index's own option.
    const auto names = [](const QString &list) { return qiv::data::splitNames(list.toLower()); };
    const QStringList wanted = names(Fields);
    for (TIndexDef *def : m_items) {
        if (CaseInsensitive && !def->Options().contains(ixCaseInsensitive))
            continue;
        const QStringList have = names(def->Fields());
        // The wanted fields must be the leading ones, in the same order. An index on
        // "Dept;Name;Day" serves "dept;NAME" but neither "Name" nor "Name;Dept". The first match
        // wins, even if a later index fits exactly.
        if (have.size() >= wanted.size() && have.mid(0, wanted.size()) == wanted)
            return def;
    }
    return nullptr;
}

void TIndexDefs::GetItemNames(QStringList &List) const
{
    List.clear();
    for (const TIndexDef *d : m_items)
        List << d->Name();
}

void TIndexDefs::Delete(int Index)
{
    // Fetched first, so a bad index raises while the list is still intact; the pointer then leaves
    // the list before the object is released.
    TIndexDef *item = Items(Index);
    m_items.removeAt(Index);
    qiv::text::ObjectHold::free(item);
}

void TIndexDefs::Move(int From, int To)
{
    Items(From);
    Items(To);
    m_items.move(From, To);
}

void TIndexDefs::Clear()
{
    // Swaps in an empty list before releasing the definitions, so the list never holds freed
    // pointers.
    qiv::text::ObjectHold::freeAll(std::exchange(m_items, {}));
}

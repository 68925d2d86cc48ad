/*
 * Holds the ordered list of a dataset's fields and looks them up by name, number or position. Name
 * searches go through FindField, which ignores case and returns nullptr on a miss; FieldByName and
 * the two checks turn its answer into an exception.
 */
#include "platform/data/TFields.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/NameList.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

TFields::TFields(TDataSet *ADataSet) : QObject(ADataSet), m_dataSet(ADataSet) {}

TField *TFields::Fields(int Index) const
{
    if (Index < 0 || Index >= m_list.size())
        throw EDatabaseError(QStringLiteral("字段序号 %1 超出范围").arg(Index));
    return m_list[Index];
}

void TFields::Add(TField *Field)
{
    // A null or already listed field is silently skipped, so a field appears once at most and
    // adding it again does not change its place.
    if (Field && !m_list.contains(Field))
        m_list.append(Field);
}

void TFields::Remove(TField *Field)
{
    m_list.removeAll(Field);
}

void TFields::Clear()
{
    // Drops the pointers only; the field objects live on.
    m_list.clear();
}

TField *TFields::FindField(const QString &FieldName) const
{
    for (TField *f : m_list)
        if (f->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField *TFields::FieldByName(const QString &FieldName) const
{
    TField *f = FindField(FieldName);
    if (!f)
        throw EDatabaseError(qiv::data::msg::fieldNotFound(FieldName));
    return f;
}

TField *TFields::FieldByNumber(int FieldNo) const
{
    for (TField *f : m_list)
        if (f->FieldNo() == FieldNo)
            return f;
    return nullptr;
}

void TFields::GetFieldNames(QStringList &List) const
{
    List.clear();
    for (const TField *f : m_list)
        List << f->FieldName();
}

void TFields::CheckFieldName(const QString &FieldName) const
{
    if (FindField(FieldName))
        throw EDatabaseError(qiv::data::msg::duplicateFieldName(FieldName));
}

void TFields::CheckFieldNames(const QString &FieldNames) const
{
    // Stops at the first unknown name, so the error mentions that one alone.
    for (const QString &name : qiv::data::splitNames(FieldNames))
        if (!FindField(name))
            throw EDatabaseError(qiv::data::msg::fieldNotFound(name));
}

void TFields::move(TField *field, int index)
{
    const qsizetype from = m_list.indexOf(field);
    if (from < 0)
        return;
    // Positions outside the list are clamped to its ends: with three fields, 7 becomes 2 and -1
    // becomes 0. The list cannot be empty here, since the field was found in it.
    index = qBound(0, index, int(m_list.size()) - 1);
    m_list.move(from, index);
}

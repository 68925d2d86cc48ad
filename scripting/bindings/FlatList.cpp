/*
 * Copies the names and objects of a dataset's fields or field definitions into a string list and
 * finds objects in it by name. Update makes the copy, and both the constructor and fieldListOf run
 * it. Find and ByName search only that copy, so later changes to the dataset don't show until the
 * next Update.
 */
#include "scripting/bindings/FlatList.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"

FlatList::FlatList(TDataSet *dataSet, Kind kind, QObject *parent)
    : TStringList(parent), m_dataSet(dataSet), m_kind(kind)
{
    Update();
}

FlatList *FlatList::fieldListOf(TDataSet *dataSet)
{
    // The list is a direct child of the dataset under this name, which lets later calls find it
    // and frees it with the dataset.
    static const QString name = QStringLiteral("qivFieldList");
    auto *list = dataSet->findChild<FlatList *>(name, Qt::FindDirectChildrenOnly);
    if (!list) {
        // The constructor has already filled the new list, so only a list found again needs
        // Update.
        list = new FlatList(dataSet, Fields, dataSet);
        list->setObjectName(name);
    } else {
        list->Update();
    }
    return list;
}

TDataSet *FlatList::DataSet() const { return m_dataSet; }

void FlatList::Update()
{
    Clear();
    if (!m_dataSet)
        return;
    if (m_kind == Fields) {
        const TFields *fields = m_dataSet->Fields();
        for (int i = 0; i < fields->Count(); ++i)
            AddObject(fields->Fields(i)->FullName(), fields->Fields(i));
    } else {
        const TFieldDefs *defs = m_dataSet->FieldDefs();
        for (int i = 0; i < defs->Count(); ++i)
            AddObject(defs->Items(i)->Name(), defs->Items(i));
    }
}

QObject *FlatList::Find(const QString &Name) const
{
    // With duplicate names the first in the dataset's order wins.
    for (int i = 0; i < Count(); ++i)
        if (Get(i).compare(Name, Qt::CaseInsensitive) == 0)
            return Objects(i);
    return nullptr;
}

QObject *FlatList::ByName(const QString &Name) const
{
    if (QObject *found = Find(Name))
        return found;
    throw EDatabaseError(m_kind == Fields ? qiv::data::msg::fieldNotFound(Name)
                                          : QStringLiteral("字段定义“%1”没有找到").arg(Name));
}

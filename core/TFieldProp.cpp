/*
 * Keeps the display settings of a cell's fields, in a list that owns them, and moves both to and
 * from a stream. AddProp makes the list the parent of a property and watches for its destruction;
 * the removing methods undo that link in their own ways. Searches by name share one cursor across
 * every list, so a hit in one list changes where a search in another begins.
 */
#include "core/TFieldProp.h"
#include "platform/text/ObjectHold.h"

#include "platform/data/TField.h"
#include "platform/vcl/EFilerError.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <memory>
#include <utility>

TFieldProp::TFieldProp(const QString &AName, QObject *parent) : QObject(parent), m_name(AName) {}

void TFieldProp::Store(TWriter &AWriter) const
{
    AWriter.WriteString(m_name);
    AWriter.WriteBoolean(m_visible);
    AWriter.WriteString(m_eventName);
    AWriter.WriteBoolean(m_editable);
}

void TFieldProp::Load(TReader &AReader)
{
    const QString name = AReader.ReadString();
    if (name != m_name)
        m_name = name;
    m_visible = AReader.ReadBoolean();
    const qint64 beforeEvent = AReader.Position();
    try {
        m_eventName = AReader.ReadString();
    } catch (const EReadError &) {
        // Streams written before editor buttons existed go straight on to the editable flag.
        AReader.SetPosition(beforeEvent);
    }
    m_editable = AReader.ReadBoolean();
}

void TFieldProp::Assign(const TFieldProp &Source)
{
    m_name = Source.m_name;
    m_selected = Source.m_selected;
    // The getters mask with the selection: an unselected source with m_visible true gives the copy
    // false, and selecting the copy later does not restore it.
    m_visible = Source.VISIBLE();
    m_editable = Source.EDITABLE();
    m_eventName = Source.m_eventName;
}

TFieldPropList::TFieldPropList(QObject *parent) : QObject(parent) {}

TFieldPropList::~TFieldPropList()
{
    Clear();
}

int &TFieldPropList::searchCursor()
{
    static int cursor = 0;
    return cursor;
}

void TFieldPropList::AddProp(TFieldProp *AProp)
{
    if (!AProp)
        return;
    AProp->setParent(this);
    m_items.append(AProp);
    // A property freed by someone else (a script) leaves the list instead of dangling in it.
    connect(AProp, &QObject::destroyed, this, [this, AProp] { m_items.removeAll(AProp); });
}

TFieldProp *TFieldPropList::GetProp(int AIndex) const
{
    return AIndex >= 0 && AIndex < m_items.size() ? m_items[AIndex] : nullptr;
}

TFieldProp *TFieldPropList::IndexOf(const QString &AName) const
{
    const int count = Count();
    if (count == 0)
        return nullptr;
    int &cursor = searchCursor();
    // A hit in a longer list may have left the cursor at 7; a list of 3 then starts at 0.
    if (cursor >= count || cursor < 0)
        cursor = 0;
    const int start = cursor;
    int i = start;
    // With five items and the cursor at 3 the order is 3, 4, 0, 1, 2; coming back to 3 means no
    // match.
    do {
        if (m_items[i]->NAME().compare(AName, Qt::CaseInsensitive) == 0) {
            cursor = i;
            return m_items[i];
        }
        i = (i + 1) % count;
    } while (i != start);
    return nullptr;
}

void TFieldPropList::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= m_items.size())
        return;
    qiv::text::ObjectHold::free(m_items.takeAt(AIndex));
}

void TFieldPropList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= m_items.size() || NewIndex < 0 || NewIndex >= m_items.size())
        return;
    m_items.move(CurIndex, NewIndex);
}

TFieldProp *TFieldPropList::Extract(int AIndex)
{
    if (AIndex < 0 || AIndex >= m_items.size())
        return nullptr;
    TFieldProp *prop = m_items.takeAt(AIndex);
    // The caller may free the property after this list is gone or changed, so the list stops
    // watching it.
    disconnect(prop, &QObject::destroyed, this, nullptr);
    prop->setParent(nullptr);
    return prop;
}

void TFieldPropList::RemoveNamed(const QString &AName)
{
    // Counting down matters because Delete shifts the items behind the index, which have already
    // been checked.
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[i]->NAME().compare(AName, Qt::CaseInsensitive) == 0)
            Delete(i);
}

void TFieldPropList::Clear()
{
    // Emptying m_items first means that destroyed handlers run by the freeing cannot alter the
    // list being walked.
    qiv::text::ObjectHold::freeAll(std::exchange(m_items, {}));
}

void TFieldPropList::Store(TWriter &AWriter) const
{
    AWriter.WriteListBegin();
    for (const TFieldProp *prop : m_items)
        prop->Store(AWriter);
    AWriter.WriteListEnd();
}

void TFieldPropList::Load(TReader &AReader)
{
    AReader.ReadListBegin();
    while (!AReader.EndOfList()) {
        // If reading throws, the half-read property is freed here; entries added before it stay in
        // the list.
        auto prop = std::make_unique<TFieldProp>();
        prop->Load(AReader);
        AddProp(prop.release());
    }
    AReader.ReadListEnd();
}

TField *TFieldProp::Field() const
{
    return m_field;
}

void TFieldProp::SetField(TField *Value)
{
    m_field = Value;
}

#include "core/TEvent.h"
#include "platform/text/ObjectHold.h"

#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>

#include <algorithm>

TEvent::TEvent(const QString &AName, QObject *parent) : QObject(parent), m_name(AName) {}

void TEvent::SetName(const QString &Value)
{
    if (m_name != Value)
        m_name = Value;
}

void TEvent::SetBreakPoints(const QString &Value)
{
    if (m_breakPoints != Value)
        m_breakPoints = Value;
}

void TEvent::Assign(const TEvent &AProp)
{
    m_name = AProp.m_name;
    m_text = AProp.m_text;
    m_breakPoints = AProp.m_breakPoints;
}

void TEvent::Store(TWriter &AWriter) const
{
    AWriter.WriteString(m_name);
    AWriter.WriteString(m_text);
    AWriter.WriteString(m_breakPoints);
}

void TEvent::Load(TReader &AReader)
{
    m_name = AReader.ReadString();
    m_text = AReader.ReadString();
}

void TEvent::LoadWithBreakPoints(TReader &AReader)
{
    Load(AReader);
    m_breakPoints = AReader.ReadString();
}

TEventList::TEventList(QObject *parent) : QObject(parent) {}

// Quietly: nobody is told of a list that goes away.
TEventList::~TEventList() { qDeleteAll(m_events); }

QStringList TEventList::Names() const
{
    QStringList names;
    for (const TEvent *event : m_events)
        names << event->GetName();
    return names;
}

namespace {
bool sameName(const TEvent *event, const QString &name)
{
    return QString::compare(event->GetName(), name, Qt::CaseInsensitive) == 0;
}
} // namespace

int TEventList::lowerBound(const QString &AName) const
{
    const auto it = std::lower_bound(m_events.cbegin(), m_events.cend(), AName, [](const TEvent *e, const QString &name) {
        return QString::compare(e->GetName(), name, Qt::CaseInsensitive) < 0;
    });
    return int(it - m_events.cbegin());
}

int TEventList::placeFor(const QString &AName, int Index) const
{
    if (m_sorted)
        return lowerBound(AName);
    return Index < 0 || Index > Count() ? Count() : Index;
}

int TEventList::IndexOf(const QString &AName) const
{
    if (!m_sorted) {
        const auto it = std::find_if(m_events.cbegin(), m_events.cend(), [&](const TEvent *e) { return sameName(e, AName); });
        return it == m_events.cend() ? -1 : int(it - m_events.cbegin());
    }
    const int at = lowerBound(AName);
    return at < m_events.size() && sameName(m_events[at], AName) ? at : -1;
}

TEvent *TEventList::FindEvent(const QString &AName) const
{
    const int at = IndexOf(AName);
    return at < 0 ? nullptr : m_events[at];
}

bool TEventList::AddEvent(TEvent *AEvent) { return InsertEvent(Count(), AEvent); }

// Places are found after the watchers were told, since a watcher may change the list itself.
bool TEventList::InsertEvent(int Index, TEvent *AEvent)
{
    if (IndexOf(AEvent->GetName()) >= 0) {
        delete AEvent;
        return false;
    }
    emit changing();
    const bool added = IndexOf(AEvent->GetName()) < 0;
    if (added) {
        AEvent->setParent(this);
        m_events.insert(placeFor(AEvent->GetName(), Index), AEvent);
    } else {
        delete AEvent;
    }
    emit changed();
    return added;
}

TEvent *TEventList::UpdateEvent(const QString &AName, const QString &AText, const QString &AOldName,
                                const QString &ABreakPoints)
{
    const QString key = AOldName.isEmpty() ? AName : AOldName;
    // Only adding or refiling changes the names listed; a new text alone does not.
    const bool refiling = !AOldName.isEmpty() || !FindEvent(key);
    if (refiling)
        emit changing();
    TEvent *event = FindEvent(key);
    // An old name that is not listed falls back to the event already filed under the new name:
    // adding a second one would give two events of one name, and a reload keeps only one.
    if (!event && !AOldName.isEmpty())
        event = FindEvent(AName);
    if (!event) {
        event = new TEvent(AName, this);
        m_events.insert(placeFor(AName, Count()), event);
    } else if (!AOldName.isEmpty()) {
        // Renamed, and refiled when sorted (an unsorted list keeps its place); a second event
        // already listed under the new name is dropped, so each name stays once in the list.
        if (TEvent *other = FindEvent(AName); other && other != event) {
            m_events.removeOne(other);
            qiv::text::ObjectHold::free(other);
        }
        event->SetName(AName);
        if (m_sorted) {
            m_events.removeOne(event);
            m_events.insert(lowerBound(AName), event);
        }
    }
    event->SetText(AText);
    event->SetBreakPoints(ABreakPoints);
    // A watcher told of the change may remove the event again.
    const QPointer<TEvent> updated(event);
    if (refiling)
        emit changed();
    return updated.data();
}

void TEventList::RemoveEvent(const QString &AName)
{
    if (IndexOf(AName) < 0)
        return;
    emit changing();
    if (const int at = IndexOf(AName); at >= 0)
        qiv::text::ObjectHold::free(m_events.takeAt(at));
    emit changed();
}

void TEventList::Clear()
{
    if (m_events.isEmpty())
        return;
    emit changing();
    qiv::text::ObjectHold::freeAll(std::exchange(m_events, {}));
    emit changed();
}

void TEventList::Sort()
{
    if (m_sorted || Count() < 2)
        return;
    emit changing();
    std::stable_sort(m_events.begin(), m_events.end(), [](const TEvent *a, const TEvent *b) {
        return QString::compare(a->GetName(), b->GetName(), Qt::CaseInsensitive) < 0;
    });
    emit changed();
}

void TEventList::SetSorted(bool Value)
{
    if (Value == m_sorted)
        return;
    if (Value)
        Sort();
    m_sorted = Value;
}

bool TEventList::RenameEvent(int Index, const QString &AName)
{
    if (const int other = IndexOf(AName); other >= 0 && other != Index)
        return false;
    emit changing();
    if (Index >= 0 && Index < Count()) {
        TEvent *event = m_events[Index];
        event->SetName(AName);
        if (m_sorted) {
            m_events.removeAt(Index);
            m_events.insert(lowerBound(AName), event);
        }
    }
    emit changed();
    return true;
}

void TEventList::MoveEvent(int CurIndex, int NewIndex) { reorder(CurIndex, NewIndex, false); }

void TEventList::ExchangeEvents(int Index1, int Index2) { reorder(Index1, Index2, true); }

void TEventList::reorder(int Index1, int Index2, bool exchange)
{
    if (Index1 == Index2)
        return;
    emit changing();
    if (Index1 >= 0 && Index1 < Count() && Index2 >= 0 && Index2 < Count()) {
        if (exchange)
            m_events.swapItemsAt(Index1, Index2);
        else
            m_events.move(Index1, Index2);
    }
    emit changed();
}

void TEventList::StoreBlock(TWriter &AWriter, const TEventList *AList)
{
    const bool any = AList && AList->Count() > 0;
    AWriter.WriteBoolean(any);
    if (!any)
        return;
    AWriter.WriteListBegin();
    for (const TEvent *event : AList->m_events)
        event->Store(AWriter);
    AWriter.WriteListEnd();
}

namespace {

// Whether the strings of a list are name, text and breakpoint triples: every third string holds
// only bar-prefixed line numbers and every name is given. A list of name and text pairs never
// passes, since its third string is the second event's name.
bool isTripleLayout(const QStringList &strings)
{
    static const QRegularExpression breakPoints(QStringLiteral("^[|0-9]*$"));
    if (strings.size() % 3 != 0)
        return false;
    for (int i = 0; i < strings.size(); i += 3) {
        if (strings[i].isEmpty() || !breakPoints.match(strings[i + 2]).hasMatch())
            return false;
    }
    return true;
}

} // namespace

TEventList *TEventList::LoadBlock(TReader &AReader, QObject *AParent)
{
    if (!AReader.ReadBoolean())
        return nullptr;
    AReader.ReadListBegin();
    const qint64 start = AReader.Position();
    QStringList strings;
    while (!AReader.EndOfList())
        strings << AReader.ReadString();
    const bool triples = isTripleLayout(strings);
    if (!triples && strings.size() % 2 != 0)
        AReader.raiseError(QStringLiteral("event list of %1 strings is neither pairs nor triples").arg(strings.size()),
                           start);
    AReader.SetPosition(start);
    auto *list = new TEventList(AParent);
    while (!AReader.EndOfList()) {
        auto *event = new TEvent;
        if (triples)
            event->LoadWithBreakPoints(AReader);
        else
            event->Load(AReader);
        list->AddEvent(event);
    }
    AReader.ReadListEnd();
    return list;
}

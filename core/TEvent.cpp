#include "core/TEvent.h"

#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QRegularExpression>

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

TEventList::~TEventList()
{
    Clear();
}

QStringList TEventList::Names() const
{
    QStringList names;
    for (const TEvent *event : m_events)
        names << event->GetName();
    return names;
}

int TEventList::lowerBound(const QString &AName) const
{
    const auto it = std::lower_bound(m_events.cbegin(), m_events.cend(), AName, [](const TEvent *e, const QString &name) {
        return QString::compare(e->GetName(), name, Qt::CaseInsensitive) < 0;
    });
    return int(it - m_events.cbegin());
}

int TEventList::IndexOf(const QString &AName) const
{
    const int at = lowerBound(AName);
    if (at < m_events.size() && QString::compare(m_events[at]->GetName(), AName, Qt::CaseInsensitive) == 0)
        return at;
    return -1;
}

TEvent *TEventList::FindEvent(const QString &AName) const
{
    const int at = IndexOf(AName);
    return at < 0 ? nullptr : m_events[at];
}

bool TEventList::AddEvent(TEvent *AEvent)
{
    if (IndexOf(AEvent->GetName()) >= 0) {
        delete AEvent;
        return false;
    }
    AEvent->setParent(this);
    m_events.insert(lowerBound(AEvent->GetName()), AEvent);
    return true;
}

TEvent *TEventList::UpdateEvent(const QString &AName, const QString &AText, const QString &AOldName,
                                const QString &ABreakPoints)
{
    const QString key = AOldName.isEmpty() ? AName : AOldName;
    TEvent *event = FindEvent(key);
    // An old name that is not listed falls back to the event already filed under the new name:
    // adding a second one would give two events of one name, and a reload keeps only one.
    if (!event && !AOldName.isEmpty())
        event = FindEvent(AName);
    if (!event) {
        event = new TEvent(AName, this);
        m_events.insert(lowerBound(AName), event);
    } else if (!AOldName.isEmpty()) {
        // Refiled under the new name; a second event already filed there is dropped, so each
        // name stays once in the list.
        m_events.removeOne(event);
        if (TEvent *other = FindEvent(AName)) {
            m_events.removeOne(other);
            delete other;
        }
        event->SetName(AName);
        m_events.insert(lowerBound(AName), event);
    }
    event->SetText(AText);
    event->SetBreakPoints(ABreakPoints);
    return event;
}

void TEventList::RemoveEvent(const QString &AName)
{
    const int at = IndexOf(AName);
    if (at >= 0)
        delete m_events.takeAt(at);
}

void TEventList::Clear()
{
    qDeleteAll(m_events);
    m_events.clear();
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

/*
 * Keeps the ordered selection and relays its changes to the attached receivers. The list is
 * altered first and the receivers told afterwards, so one that reads it back sees the new state.
 * Each relay walks a copy of the peer list, as a receiver may attach or detach peers while it is
 * told.
 */
#include "designer/stage/TTargetList.h"

TReceiveTargets::~TReceiveTargets()
{
    const QList<TReceiveTargets *> peers = m_peers;
    m_peers.clear();
    for (TReceiveTargets *peer : peers)
        peer->RemoveReceiver(this);
}

void TReceiveTargets::RemoveReceiver(TReceiveTargets *Receiver)
{
    m_peers.removeAll(Receiver);
}

void TReceiveTargets::AddReceiver(TReceiveTargets *Receiver)
{
    if (!Receiver || Receiver == this || m_peers.contains(Receiver))
        return;
    m_peers.append(Receiver);
    // The append above has to come first: the peer's call back here then finds it listed and
    // returns, where otherwise the two would call each other without end.
    Receiver->AddReceiver(this);
}

QWidget *TTargetList::Items(int Index) const
{
    return Index >= 0 && Index < m_targets.size() ? m_targets.at(Index).data() : nullptr;
}

int TTargetList::IndexOf(const QWidget *Target) const
{
    for (int i = 0; i < m_targets.size(); ++i) {
        // A null Target matches the first entry whose control has died.
        if (m_targets.at(i) == Target)
            return i;
    }
    return -1;
}

QList<QWidget *> TTargetList::targets() const
{
    QList<QWidget *> result;
    for (const QPointer<QWidget> &target : m_targets) {
        if (target)
            result << target.data();
    }
    return result;
}

void TTargetList::TargetDestroyed(int Index)
{
    if (Index < 0 || Index >= m_targets.size())
        return;
    // Later entries keep their indexes, which receivers rely on.
    m_targets[Index] = nullptr;
    const QList<TReceiveTargets *> told = receivers();
    for (TReceiveTargets *receiver : told)
        receiver->TargetDestroyed(Index);
}

void TTargetList::AddTarget(QWidget *Target)
{
    m_targets.append(Target);
    const QList<TReceiveTargets *> told = receivers();
    for (TReceiveTargets *receiver : told)
        receiver->AddTarget(Target);
}

void TTargetList::ClearTargets()
{
    m_targets.clear();
    const QList<TReceiveTargets *> told = receivers();
    for (TReceiveTargets *receiver : told)
        receiver->ClearTargets();
}

void TTargetList::DeleteTarget(int Index)
{
    if (Index < 0 || Index >= m_targets.size())
        return;
    m_targets.removeAt(Index);
    const QList<TReceiveTargets *> told = receivers();
    for (TReceiveTargets *receiver : told)
        receiver->DeleteTarget(Index);
}

void TTargetList::UpdateTargets()
{
    const QList<TReceiveTargets *> told = receivers();
    for (TReceiveTargets *receiver : told)
        receiver->UpdateTargets();
}

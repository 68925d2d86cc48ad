#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// One party of the selection's notifications. Peers know each other both ways: attaching a peer
// attaches this object to it, and an object going away detaches itself from every peer, so no
// peer keeps a dangling pointer. A receiver acts on what it is told and passes nothing on.
class TReceiveTargets
{
public:
    TReceiveTargets() = default;
    TReceiveTargets(const TReceiveTargets &) = delete;
    TReceiveTargets &operator=(const TReceiveTargets &) = delete;
    virtual ~TReceiveTargets();

    // The target at the index is going away; it stays in place, empty, until DeleteTarget.
    virtual void TargetDestroyed(int Index) = 0;
    virtual void AddTarget(QWidget *Target) = 0;
    virtual void ClearTargets() = 0;
    virtual void DeleteTarget(int Index) = 0;
    // Positions, sizes or properties of the targets changed.
    virtual void UpdateTargets() = 0;
    virtual void RemoveReceiver(TReceiveTargets *Receiver);
    virtual void AddReceiver(TReceiveTargets *Receiver);

    const QList<TReceiveTargets *> &receivers() const { return m_peers; }

private:
    QList<TReceiveTargets *> m_peers;
};

// The designer's selection: the selected controls in the order they were added, reported to the
// receivers in the order they were attached (the handles first, so they are placed before the
// inspector refreshes). A control that dies leaves an empty entry until it is deleted.
class TTargetList : public TReceiveTargets
{
public:
    int Count() const { return int(m_targets.size()); }
    // nullptr at or beyond the count.
    QWidget *Items(int Index) const;
    int IndexOf(const QWidget *Target) const;
    // The live targets, in order.
    QList<QWidget *> targets() const;

    void TargetDestroyed(int Index) override;
    // Appends without looking for doubles: callers check.
    void AddTarget(QWidget *Target) override;
    void ClearTargets() override;
    void DeleteTarget(int Index) override;
    void UpdateTargets() override;

private:
    QList<QPointer<QWidget>> m_targets;
};

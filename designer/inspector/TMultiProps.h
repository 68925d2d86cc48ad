#pragma once

#include "designer/stage/TTargetList.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

class TCustomInspector;

// The property set of a selection: which of the inspector's allowed properties every selected
// control publishes, and the value each shows, kept up to date as the selection changes. It
// lives with its selection list and tells the linked inspector after every update.
class TMultiProps : public TReceiveTargets
{
public:
    TMultiProps() = default;
    ~TMultiProps() override;

    void TargetDestroyed(int Index) override;
    // Nothing for a control that is already a target.
    void AddTarget(QWidget *Target) override;
    void ClearTargets() override;
    void DeleteTarget(int Index) override;
    // RecomputeValues, then the inspector's UpdateProps.
    void UpdateTargets() override;

    // The values again from the targets' current properties; the names stay.
    void RecomputeValues();
    void SetAllowed(const QStringList &Names) { m_allowed = Names; }
    void SetCaptions(const QStringList &Captions) { m_captions = Captions; }
    void SetOutProps(const QStringList &Names) { m_leftOut = Names; }
    // Links both ways; nullptr unlinks.
    void SetInspector(TCustomInspector *Inspector);

    TCustomInspector *inspector() const { return m_inspector; }
    QStringList allowedNames() const { return m_allowed; }
    QStringList captions() const { return m_captions; }
    QStringList CommonNames() const { return m_commonNames; }
    QStringList CommonValues() const { return m_commonValues; }
    // The live targets, in selection order.
    QList<QObject *> targets() const;
    int targetCount() const { return int(m_targets.size()); }

private:
    void rebuild();

    QStringList m_allowed;
    QStringList m_captions;
    QStringList m_leftOut;
    QStringList m_commonNames;
    QStringList m_commonValues;
    QList<QPointer<QWidget>> m_targets;
    TCustomInspector *m_inspector = nullptr;
};

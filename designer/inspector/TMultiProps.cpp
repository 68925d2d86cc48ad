#include "designer/inspector/TMultiProps.h"

#include "designer/inspector/MultiPropRules.h"
#include "designer/inspector/TCustomInspector.h"

TMultiProps::~TMultiProps()
{
    SetInspector(nullptr);
}

QList<QObject *> TMultiProps::targets() const
{
    QList<QObject *> result;
    for (const QPointer<QWidget> &target : m_targets) {
        if (target)
            result << target.data();
    }
    return result;
}

// The common names and values follow from the targets alone, so every change works them out
// afresh: one rule for adding, removing and refreshing.
void TMultiProps::rebuild()
{
    CommonPropsOfList(targets(), m_allowed, m_leftOut, m_commonValues, m_commonNames);
}

void TMultiProps::TargetDestroyed(int Index)
{
    if (Index >= 0 && Index < m_targets.size())
        m_targets[Index] = nullptr;
}

void TMultiProps::AddTarget(QWidget *Target)
{
    if (!Target)
        return;
    for (const QPointer<QWidget> &target : m_targets) {
        if (target == Target)
            return;
    }
    m_targets.append(Target);
    rebuild();
}

void TMultiProps::ClearTargets()
{
    m_targets.clear();
    m_commonNames.clear();
    m_commonValues.clear();
}

void TMultiProps::DeleteTarget(int Index)
{
    if (Index < 0 || Index >= m_targets.size())
        return;
    m_targets.removeAt(Index);
    if (m_targets.isEmpty())
        ClearTargets();
    else
        rebuild();
}

void TMultiProps::RecomputeValues()
{
    QStringList names;
    QStringList values;
    CommonPropsOfList(targets(), m_commonNames, {}, values, names);
    // A target may have lost a property meanwhile (it cannot, classes do not change), so the
    // values are matched by name.
    QStringList ordered;
    for (const QString &name : std::as_const(m_commonNames)) {
        const qsizetype at = names.indexOf(name);
        ordered << (at < 0 ? QString() : values.at(at));
    }
    m_commonValues = ordered;
}

void TMultiProps::UpdateTargets()
{
    RecomputeValues();
    if (m_inspector)
        m_inspector->UpdateProps();
}

void TMultiProps::SetInspector(TCustomInspector *Inspector)
{
    if (m_inspector == Inspector)
        return;
    TCustomInspector *old = m_inspector;
    m_inspector = Inspector;
    if (old && old->propertySet() == this)
        old->setPropertySet(nullptr);
    if (Inspector)
        Inspector->setPropertySet(this);
}

/*
 * Links an inspector with the selection's property set, the controller and the stage, and carries
 * value changes between them. SetPropValue writes to the selected objects, queues a stage refresh
 * and recomputes the shown values at once. The link to the property set runs both ways, so
 * setPropertySet and the destructor keep both ends in step.
 */
#include "designer/inspector/TCustomInspector.h"

#include "designer/inspector/MultiPropRules.h"
#include "designer/stage/TDsnRegister.h"
#include "designer/stage/TDsnStage.h"
#include "designer/inspector/TMultiProps.h"

#include <QtCore/QMetaObject>

TCustomInspector::TCustomInspector(QObject *parent) : QObject(parent) {}

TCustomInspector::~TCustomInspector()
{
    // The set points back to this inspector and must not keep that pointer after its end.
    if (m_propertySet)
        m_propertySet->SetInspector(nullptr);
}

void TCustomInspector::SetActive(bool Value)
{
    if (m_active == Value)
        return;
    m_active = Value;
    ActiveChanged();
}

void TCustomInspector::SetPropValue(const QString &PropName, const QString &Value)
{
    if (!m_propertySet)
        return;
    SetPropOnSelection(m_propertySet->targets(), PropName, Value);
    if (m_stage) {
        // Later, as a posted message: the change may have come from inside the handles' own paint
        // or mouse handling.
        QMetaObject::invokeMethod(
            m_stage,
            [stage = m_stage] {
                // The lambda holds a guarded pointer: a stage destroyed before the queued call
                // runs reads as null, and the cast then yields null.
                if (auto *dsnStage = qobject_cast<TDsnStage *>(stage.data()))
                    dsnStage->UpdateControl();
            },
            Qt::QueuedConnection);
    }
    m_propertySet->RecomputeValues();
}

void TCustomInspector::SelectComponent(QWidget *Control)
{
    if (TDsnRegister *register_ = controller(); register_ && Control)
        register_->SelectOnly(Control);
}

void TCustomInspector::setPropertySet(TMultiProps *set)
{
    if (m_propertySet == set)
        return;
    TMultiProps *old = m_propertySet;
    // Stored before either SetInspector call, so a call back into this method with the same set
    // ends at the first check.
    m_propertySet = set;
    if (old && old->inspector() == this)
        old->SetInspector(nullptr);
    if (set && set->inspector() != this)
        set->SetInspector(this);
}

TDsnRegister *TCustomInspector::controller() const
{
    return qobject_cast<TDsnRegister *>(m_controller.data());
}

void TCustomInspector::setController(TDsnRegister *controller)
{
    m_controller = controller;
}

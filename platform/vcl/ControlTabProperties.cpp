/*
 * Reads and sets a control's tab place and tab stop without knowing its widget class: the place
 * goes through two installed function pointers, the stop through the focusPolicy property by name.
 * While a policy is held, a dynamic property on the control stands in for focusPolicy, and the tab
 * stop's getter and setter both use it. holdFocusPolicy starts that state; releaseFocusPolicy ends
 * it and returns the policy for the caller to apply.
 */
#include "platform/vcl/ControlTabProperties.h"

#include "platform/vcl/Component.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QVariant>

namespace qiv::vcl {

namespace {

ControlTabOrderAccess tabOrderAccess;

constexpr char givenPlaceProperty[] = "qivTabOrderGiven";
constexpr char heldPolicyProperty[] = "qivHeldFocusPolicy";

int focusPolicyOf(const QObject *control)
{
    const QVariant held = control->property(heldPolicyProperty);
    return held.isValid() ? held.toInt() : control->property("focusPolicy").toInt();
}

// Controls drawn on their parent, which never take the focus, and windows of their own: neither
// has a place in a tab order.
bool isGraphicOrWindow(const QMetaObject *metaObject)
{
    static constexpr const char *names[] = {"TForm",  "TLabel",    "TAdvLabel",   "TDBText",  "TImage", "TShape",
                                            "TBevel", "TPaintBox", "TSpeedButton", "TSplitter", "QDialog"};
    // Walks up the superclasses, so a class derived from a listed one is left out too.
    for (const QMetaObject *m = metaObject; m; m = m->superClass())
        for (const char *name : names)
            if (qstrcmp(m->className(), name) == 0)
                return true;
    return false;
}

} // namespace

void setControlTabOrderAccess(const ControlTabOrderAccess &access)
{
    tabOrderAccess = access;
}

bool hasControlTabProperties(const QMetaObject *metaObject)
{
    return tabOrderAccess.read && tabOrderAccess.write && isControlClass(metaObject) && !isGraphicOrWindow(metaObject);
}

int controlTabOrder(const QObject *control)
{
    return tabOrderAccess.read ? tabOrderAccess.read(control) : -1;
}

void setControlTabOrder(QObject *control, int place)
{
    if (!tabOrderAccess.write)
        return;
    tabOrderAccess.write(control, place);
    // Reached only when a write accessor is installed, so without one the control does not count
    // as placed.
    control->setProperty(givenPlaceProperty, true);
}

bool controlTabOrderGiven(const QObject *control)
{
    return control->property(givenPlaceProperty).toBool();
}

bool controlTabStop(const QObject *control)
{
    return (focusPolicyOf(control) & Qt::TabFocus) != 0;
}

void setControlTabStop(QObject *control, bool stop)
{
    // From Qt::StrongFocus (11), clearing the stop gives 10, which keeps the click bit (2).
    const int policy = focusPolicyOf(control);
    // A control that Tab leaves out can still be clicked into, as the VCL's can.
    const int wanted = stop ? policy | Qt::TabFocus : policy & ~Qt::TabFocus;
    if (wanted == policy)
        return;
    if (control->property(heldPolicyProperty).isValid())
        control->setProperty(heldPolicyProperty, wanted);
    else
        control->setProperty("focusPolicy", QVariant::fromValue(Qt::FocusPolicy(wanted)));
}

int holdFocusPolicy(QObject *control, int policy)
{
    const QVariant held = control->property(heldPolicyProperty);
    // The first policy held wins, so a repeated hold cannot replace it with whatever the caller
    // passes by then.
    if (held.isValid())
        return held.toInt();
    control->setProperty(heldPolicyProperty, policy);
    return policy;
}

int releaseFocusPolicy(QObject *control, int fallback)
{
    const QVariant held = control->property(heldPolicyProperty);
    // Setting an invalid QVariant removes the dynamic property, so later calls go back to
    // focusPolicy.
    control->setProperty(heldPolicyProperty, QVariant());
    return held.isValid() ? held.toInt() : fallback;
}

} // namespace qiv::vcl

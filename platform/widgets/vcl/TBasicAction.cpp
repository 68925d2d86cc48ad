#include "platform/widgets/vcl/TBasicAction.h"

#include "platform/widgets/vcl/TApplicationEvents.h"

#include <QtCore/QHash>
#include <QtWidgets/QAbstractButton>

namespace {
// Which action each control runs, and the connection that runs it.
struct ControlAction {
    QPointer<TBasicAction> action;
    QMetaObject::Connection clicked;
};
QHash<QWidget *, ControlAction> &controlActions()
{
    static QHash<QWidget *, ControlAction> all;
    return all;
}
} // namespace

TBasicAction::~TBasicAction()
{
    const QList<QPointer<TBasicActionLink>> links = m_links;
    for (const QPointer<TBasicActionLink> &link : links)
        if (link)
            link->SetAction(nullptr);
}

// The application-events components may handle an action before it runs its own code.
static bool handledByApplication(TBasicAction *action, bool update)
{
    bool handled = false;
    TCustomApplicationEvents::dispatch([&](TCustomApplicationEvents *e) {
        const auto &handler = update ? e->OnActionUpdate : e->OnActionExecute;
        if (handler && !handled)
            handler(action, handled);
    });
    return handled;
}

bool TBasicAction::Execute()
{
    if (handledByApplication(this, false))
        return true;
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (handledByApplication(this, true))
        return true;
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink *Value)
{
    if (Value && !m_links.contains(Value))
        m_links << Value;
}

void TBasicAction::UnRegisterChanges(TBasicActionLink *Value) { m_links.removeAll(Value); }

void TBasicAction::change()
{
    const QList<QPointer<TBasicActionLink>> links = m_links;
    for (const QPointer<TBasicActionLink> &link : links)
        if (link && link->OnChange)
            link->OnChange(link);
}

TBasicAction *TBasicAction::actionOf(QWidget *control)
{
    const auto it = controlActions().constFind(control);
    return it == controlActions().cend() ? nullptr : it->action.data();
}

void TBasicAction::setActionOf(QWidget *control, TBasicAction *action)
{
    ControlAction &entry = controlActions()[control];
    QObject::disconnect(entry.clicked);
    entry.action = action;
    if (!action) {
        controlActions().remove(control);
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        entry.clicked = QObject::connect(button, &QAbstractButton::clicked, action, [action] {
            // From the event loop: an action that fails stops only itself.
            try {
                action->Execute();
            } catch (const std::exception &) {
            }
        });
    QObject::connect(control, &QObject::destroyed, [control] { controlActions().remove(control); });
}

TBasicActionLink::~TBasicActionLink()
{
    if (m_action)
        m_action->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction *Value)
{
    if (Value == m_action)
        return;
    if (m_action)
        m_action->UnRegisterChanges(this);
    m_action = Value;
    if (Value)
        Value->RegisterChanges(this);
}

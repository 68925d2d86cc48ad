/*
 * Runs a command that several controls share and keeps those controls in step with it. One table
 * maps a control to its action and to the Qt connections made for it; setActionOf fills it, and a
 * button's click then goes through the action's Qt action or straight to Execute. Execute and
 * Update offer the action to the application object first. Links are a second route: they register
 * with an action and hear change().
 */
#include "platform/widgets/vcl/TBasicAction.h"

#include "platform/widgets/vcl/TApplication.h"

#include <QtCore/QHash>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>

namespace {
// Which action each control runs, the connection that runs it and the one that shows its changes.
struct ControlAction {
    // Weak, so an entry whose action was freed reads as no action.
    QPointer<TBasicAction> action;
    QMetaObject::Connection clicked;
    QMetaObject::Connection changed;
    QMetaObject::Connection destroyed;
};
QHash<QWidget *, ControlAction> &controlActions()
{
    static QHash<QWidget *, ControlAction> all;
    return all;
}

// A button shows the action's caption, hint and enabled state, as the action link of the
// platform's buttons does.
void showAction(QAbstractButton *button, const QAction *shown)
{
    button->setText(shown->text());
    button->setEnabled(shown->isEnabled());
    // setProperty with an undeclared name would only add a dynamic property, so the class is asked
    // first.
    if (button->metaObject()->indexOfProperty("Hint") >= 0)
        button->setProperty("Hint", shown->toolTip());
}
} // namespace

TBasicAction::~TBasicAction()
{
    // A copy, because SetAction(nullptr) calls back into UnRegisterChanges, which edits m_links
    // during the loop.
    const QList<QPointer<TBasicActionLink>> links = m_links;
    for (const QPointer<TBasicActionLink> &link : links)
        if (link)
            link->SetAction(nullptr);
}

bool TBasicAction::Execute()
{
    // When the application handles the action, OnExecute does not run and the result is still
    // true.
    if (TApplication::instance()->ExecuteAction(this))
        return true;
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (TApplication::instance()->UpdateAction(this))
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
    // A copy, so that an OnChange handler may register or unregister links.
    const QList<QPointer<TBasicActionLink>> links = m_links;
    for (const QPointer<TBasicActionLink> &link : links)
        if (link && link->OnChange)
            link->OnChange(link);
}

TBasicAction *TBasicAction::actionOf(QWidget *control)
{
    // A find, not operator[], which would add an entry for each control asked about.
    const auto it = controlActions().constFind(control);
    return it == controlActions().cend() ? nullptr : it->action.data();
}

void TBasicAction::setActionOf(QWidget *control, TBasicAction *action)
{
    if (!control)
        return;
    if (!action) {
        const auto it = controlActions().find(control);
        if (it != controlActions().end()) {
            QObject::disconnect(it->clicked);
            QObject::disconnect(it->changed);
            QObject::disconnect(it->destroyed);
            controlActions().erase(it);
        }
        return;
    }
    ControlAction &entry = controlActions()[control];
    // The old click must go first, or one click would run both the former and the new action.
    QObject::disconnect(entry.clicked);
    QObject::disconnect(entry.changed);
    entry.action = action;
    // Made once per control and kept when the action is replaced. It removes the entry, so a later
    // widget at the same address does not inherit the action.
    if (!entry.destroyed)
        entry.destroyed = QObject::connect(control, &QObject::destroyed, [control] { controlActions().remove(control); });
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (!button)
        return;
    if (QAction *shown = action->qaction()) {
        // The Qt action runs the command and shows its errors above the action's window.
        entry.clicked = QObject::connect(button, &QAbstractButton::clicked, shown, [shown] { shown->trigger(); });
        showAction(button, shown);
        // The button is the context object, so the connection ends with whichever of the two goes
        // first.
        entry.changed = QObject::connect(shown, &QAction::changed, button, [button, shown] { showAction(button, shown); });
        return;
    }
    // With the action as context, Qt drops the connection when the action is destroyed and the
    // captured pointer is not used after that.
    entry.clicked = QObject::connect(button, &QAbstractButton::clicked, action, [action] {
        // From the event loop: an action that fails stops only itself.
        try {
            action->Execute();
        } catch (const std::exception &) {
        }
    });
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
    // Leaving the old action before joining the new one keeps the link in one action's list at a
    // time.
    if (m_action)
        m_action->UnRegisterChanges(this);
    m_action = Value;
    if (Value)
        Value->RegisterChanges(this);
}

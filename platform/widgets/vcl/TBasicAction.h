#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QAction;
class QWidget;
class TBasicActionLink;

// A command that several controls share: Execute runs OnExecute, Update runs OnUpdate. A control
// whose Action is set runs the action when it is clicked; a button also shows the caption, hint
// and enabled state of the action's Qt action, where it has one, and follows their changes. Links
// registered with the action hear of its changes (OnChange).
class TBasicAction : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBasicAction(QObject *AOwner = nullptr) : QObject(AOwner) {}
    ~TBasicAction() override;

    // True when OnExecute is assigned (and has run).
    virtual bool Execute();
    virtual bool Update();
    virtual bool HandlesTarget(QObject *) { return false; }
    virtual void UpdateTarget(QObject *) {}
    virtual void ExecuteTarget(QObject *) {}
    // What buttons and menus show of the action (caption, hint, enabled); none for a bare action.
    virtual QAction *qaction() const { return nullptr; }
    void RegisterChanges(TBasicActionLink *Value);
    void UnRegisterChanges(TBasicActionLink *Value);
    // Tells the links that the action changed.
    void change();

    // The action a control runs when clicked (none: nil).
    static TBasicAction *actionOf(QWidget *control);
    static void setActionOf(QWidget *control, TBasicAction *action);

    std::function<void(QObject *Sender)> OnExecute;
    std::function<void(QObject *Sender)> OnUpdate;

private:
    QList<QPointer<TBasicActionLink>> m_links;
};

namespace qiv::controls {

// The published Action of a control that runs one when clicked: written in the class body after
// Q_OBJECT, for a class deriving from ActionControl.
#define QIV_VCL_ACTION_PROPERTY Q_PROPERTY(TBasicAction *Action READ Action WRITE SetAction)

template <class Self>
class ActionControl
{
public:
    TBasicAction *Action() const
    {
        return TBasicAction::actionOf(const_cast<Self *>(static_cast<const Self *>(this)));
    }
    void SetAction(TBasicAction *value) { TBasicAction::setActionOf(static_cast<Self *>(this), value); }
};

} // namespace qiv::controls

// The tie between a client (a control) and its action.
class TBasicActionLink : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBasicActionLink(QObject *AClient = nullptr) : QObject(nullptr), m_client(AClient) {}
    ~TBasicActionLink() override;

    QObject *client() const { return m_client; }
    TBasicAction *Action() const { return m_action; }
    void SetAction(TBasicAction *Value);
    bool Execute() { return m_action && m_action->Execute(); }
    bool Update() { return m_action && m_action->Update(); }

    std::function<void(QObject *Sender)> OnChange;

private:
    QPointer<QObject> m_client;
    QPointer<TBasicAction> m_action;
};

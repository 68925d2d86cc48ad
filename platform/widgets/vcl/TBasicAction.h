#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QWidget;
class TBasicActionLink;

// A command that several controls share: Execute runs OnExecute, Update runs OnUpdate. A control
// whose Action is set runs the action when it is clicked. Links registered with the action hear
// of its changes (OnChange).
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

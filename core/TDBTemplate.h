#pragma once

#include "platform/ui/TSeSkinEngine.h"
#include "platform/widgets/vcl/WindowShowing.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class TCustomDBCell;
class TDBTemplate;
class TReader;
class TWriter;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(QObject *Sender, TCloseAction &Action)>;

// A class of run forms. Every form class declares
// `Q_INVOKABLE TX(QWidget *Owner, TCustomDBCell *ACell)` (the virtual constructor). A default-made
// class is nil.
class TDBTemplateClass
{
public:
    TDBTemplateClass() = default;
    template <class T>
    static TDBTemplateClass of()
    {
        return TDBTemplateClass(&T::staticMetaObject);
    }

    // A new form of this class, or nullptr for nil.
    TDBTemplate *CreateFormInstance(QWidget *Owner, TCustomDBCell *ACell) const;
    const QMetaObject *metaObject() const { return m_metaObject; }
    explicit operator bool() const { return m_metaObject != nullptr; }
    friend bool operator==(const TDBTemplateClass &, const TDBTemplateClass &) = default;

private:
    explicit TDBTemplateClass(const QMetaObject *metaObject) : m_metaObject(metaObject) {}

    const QMetaObject *m_metaObject = nullptr;
};

// The base of every node's run-time form: it is made for a cell, prepares the cell's data,
// keeps its state in the cell between runs and ends through Stop, which hands the form back to
// its cell. Closing the form runs ONCLOSE and then Stop (MustClose when the action frees it).
class TDBTemplate : public QWidget
{
    Q_OBJECT

public:
    TDBTemplate(QWidget *Owner, TCustomDBCell *ACell);
    ~TDBTemplate() override;

    TCustomDBCell *CELL() const;
    void SetCELL(TCustomDBCell *Value);
    TSeSkinEngine *SKINENGINE() const { return m_skinEngine; }
    void SetSKINENGINE(TSeSkinEngine *Value) { m_skinEngine = Value; }
    TCloseEvent ONCLOSE;

    virtual void LoadFormState(TCustomDBCell *ACell, TReader &AReader);
    virtual void SaveFormState(TCustomDBCell *ACell, TWriter &AWriter);
    // 1 goes on, 3 cancels the run.
    virtual int PrepareData();
    virtual void Stop(bool MustClose);
    // Shows the form; the run forms show it modally.
    virtual void Execute() = 0;
    // Prepares the form for being shown embedded.
    virtual void RefreshFilter();
    // Marks the parts the form's own code holds, once it is prepared and before its scripts run on
    // it: scripts cannot free them. The base marks none.
    virtual void MarkFormParts() {}

    void DoFormClose(QObject *Sender, TCloseAction &Action);
    // Shows the form as a modal window and returns when it is closed, hidden or gone.
    void ShowModal();
    // A hide asked while the form is being shown (a close in its OnFormShow) is made once it has
    // shown.
    void setVisible(bool visible) override;

signals:
    void formClosed();

protected:
    // For a form that makes its controls when it is shown: the cell's plain dataset events wait
    // from the form's making (its "OnFormCreate" included) until controlsMade().
    TDBTemplate(QWidget *Owner, TCustomDBCell *ACell, bool AControlsWhenShown);
    // The form's controls are there: the dataset events that waited for them run now.
    void controlsMade();

    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<TCustomDBCell> m_cell;
    QPointer<TSeSkinEngine> m_skinEngine;
    qiv::controls::HideAfterShowing m_hideAfterShowing;
};

// Unit-wide switches of the query dialogs, both initially true.
extern bool ShowQueryResult;
extern bool AskQueryParams;

// The two form-template registries: a template name (matched without regard to case) to a form
// class, in registration order. Registering a known name replaces its class in place.
void RegisterTableTemplate(const QString &AName, TDBTemplateClass AClass);
void RegisterQueryTableTemplate(const QString &AName, TDBTemplateClass AClass);
QList<QPair<QString, TDBTemplateClass>> GetTableTemplateNames();
QList<QPair<QString, TDBTemplateClass>> GetQueryTableTemplateNames();
void GetTableTemplateNames(QStringList &AList);
void GetQueryTableTemplateNames(QStringList &AList);
TDBTemplateClass FindTableTemplate(const QString &AName);
TDBTemplateClass FindQueryTableTemplate(const QString &AName);

// The run forms that a cell kind always uses (the query-result form of query cells), found by
// their class name; the library that has the form registers it at start-up. Not a template a
// user chooses, so it is kept apart from the two lists above.
void RegisterFormClass(const QString &AClassName, TDBTemplateClass AClass);
TDBTemplateClass FindFormClass(const QString &AClassName);

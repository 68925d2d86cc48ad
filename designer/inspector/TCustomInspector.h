#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class TDsnRegister;
class TMultiProps;

// All the designer controller knows of the inspector: which properties it shows, whether it is
// active, and the selection's property set it views. Changing a value goes through
// SetPropValue, which applies it to every selected control and has the stage refresh.
class TCustomInspector : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList SelfProps READ SelfProps WRITE SetSelfProps)
    Q_PROPERTY(QStringList BtnProps READ BtnProps WRITE SetBtnProps)
    Q_PROPERTY(QStringList OutProps READ OutProps WRITE SetOutProps)

public:
    explicit TCustomInspector(QObject *parent = nullptr);
    ~TCustomInspector() override;

    QStringList SelfProps() const { return m_selfProps; }
    void SetSelfProps(const QStringList &Value) { m_selfProps = Value; }
    QStringList BtnProps() const { return m_btnProps; }
    void SetBtnProps(const QStringList &Value) { m_btnProps = Value; }
    QStringList OutProps() const { return m_outProps; }
    void SetOutProps(const QStringList &Value) { m_outProps = Value; }

    bool Active() const { return m_active; }
    // Calls ActiveChanged when the value changes.
    virtual void SetActive(bool Value);
    // Applies the text to every selected control (EPropertyError when it does not fit), has the
    // stage refresh its handles and receivers, and recomputes the shown values.
    virtual void SetPropValue(const QString &PropName, const QString &Value);
    // The form's action for the property's "..." button; it may change the value text.
    virtual void CallPropEditor(const QString &PropName, QString &Value) = 0;
    virtual void UpdateProps() = 0;
    virtual void ShowWindow() = 0;
    virtual void ActiveChanged() = 0;
    // Makes the control the only selected one.
    virtual void SelectComponent(QWidget *Control);
    virtual void GetPropNames(QStringList &Names, QStringList &Captions) = 0;

    TMultiProps *propertySet() const { return m_propertySet; }
    void setPropertySet(TMultiProps *set);
    TDsnRegister *controller() const;
    void setController(TDsnRegister *controller);
    // The stage refreshed after a change; unset until design mode starts.
    QWidget *StageHandle() const { return m_stage; }
    void setStageHandle(QWidget *stage) { m_stage = stage; }

    // Set while a palette control is being placed and after a paste: the inspector's list of
    // controls must be read again.
    bool TreeStale = false;
    // Set while a delete is reported.
    bool Deleting = false;

private:
    QStringList m_selfProps;
    QStringList m_btnProps;
    QStringList m_outProps;
    bool m_active = false;
    TMultiProps *m_propertySet = nullptr;
    QPointer<QObject> m_controller;
    QPointer<QWidget> m_stage;
};

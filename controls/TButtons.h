#pragma once

#include "controls/VclControl.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

// The bitmap button, the speed button and the explorer-style button of designed forms.

class TBitBtn : public QPushButton, public qiv::controls::VclControl<TBitBtn>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(TBitBtnKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)

public:
    enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
    Q_ENUM(TBitBtnKind)

    Q_INVOKABLE explicit TBitBtn(QWidget *parent = nullptr);

    TBitBtnKind Kind() const { return m_kind; }
    void SetKind(TBitBtnKind value) { m_kind = value; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value) { m_modalResult = value; }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { m_spacing = value; }
    void Click() { click(); }

private:
    TBitBtnKind m_kind = bkCustom;
    int m_modalResult = 0;
    int m_spacing = 4;
};

// A flat button that can stay down. Buttons of one parent with the same non-zero GroupIndex are
// exclusive: pressing one lets the others up; unless AllowAllUp, a down button stays down when
// clicked again.
class TSpeedButton : public QToolButton, public qiv::controls::VclControl<TSpeedButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)

public:
    Q_INVOKABLE explicit TSpeedButton(QWidget *parent = nullptr);

    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value) { m_groupIndex = value; }
    bool Down() const { return m_down; }
    // Going down lets the other buttons of the group up.
    void SetDown(bool value);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool value) { m_allowAllUp = value; }
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool value) { setAutoRaise(value); }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { m_spacing = value; }
    // A press as by the user: the down state follows the group rules, then Click runs.
    void Click();

protected:
    // Runs after a click changed the down state; nothing here.
    virtual void afterClick() {}
    void nextCheckState() override {}

private:
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    int m_spacing = 4;
};


#pragma once

#include "designer/TCustomCmpPlt.h"

#include "controls/TButtons.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class TArrowButton;
class TDsnButton;

// The group the palette's buttons and its arrow share: exactly one of them is down.
inline constexpr int kPaletteGroupIndex = 2301;

// A palette page: speed buttons that each name a prototype component of the palette's owner,
// and an arrow that stands for placing nothing. Inactive (every button disabled, no prototype)
// until the designer controller activates it for design mode.
class TDsnPanel : public TCustomCmpPlt
{
    Q_OBJECT
    Q_PROPERTY(int BtnWidth READ BtnWidth WRITE SetBtnWidth)
    Q_PROPERTY(int BtnHeight READ BtnHeight WRITE SetBtnHeight)
    Q_PROPERTY(bool BtnCaption READ BtnCaption WRITE SetBtnCaption)

public:
    Q_INVOKABLE explicit TDsnPanel(QWidget *parent = nullptr);

    int BtnWidth() const { return m_btnWidth; }
    void SetBtnWidth(int value) { m_btnWidth = value; }
    int BtnHeight() const { return m_btnHeight; }
    void SetBtnHeight(int value) { m_btnHeight = value; }
    bool BtnCaption() const { return m_btnCaption; }
    void SetBtnCaption(bool value) { m_btnCaption = value; }

    // On: the arrow goes down and every button finds its prototype by its GeneName among the
    // owner's components and is enabled. Off: every button is disabled.
    void SetActive(bool Value) override;
    bool active() const { return m_active; }
    QObject *SelectedPrototype() const override { return m_selected; }
    // nullptr or the arrow button select no prototype.
    void SelectPrototype(QObject *Prototype) override;
    void SetArrowButton(QWidget *Button) override;
    void PressArrow() override;

    TArrowButton *arrowButton() const { return m_arrow; }
    QList<TDsnButton *> buttons() const;
    // The component whose descendants the prototypes are: the palette's window unless set.
    QObject *owner() const;
    void setOwner(QObject *owner) { m_owner = owner; }
    // A button joins the palette (when it is made on it or read onto it).
    void addButton(TDsnButton *button);

private:
    QList<QPointer<TDsnButton>> m_buttons;
    QPointer<TArrowButton> m_arrow;
    QPointer<QObject> m_selected;
    QPointer<QObject> m_owner;
    int m_btnWidth = 90;
    int m_btnHeight = 50;
    bool m_btnCaption = true;
    bool m_active = false;
};

// A palette button: names its prototype by component name. Pressed with a prototype, the palette
// selects it; without one, the arrow goes down instead.
class TDsnButton : public TSpeedButton
{
    Q_OBJECT
    Q_PROPERTY(QString GeneName READ GeneName WRITE SetGeneName)

public:
    Q_INVOKABLE explicit TDsnButton(QWidget *parent = nullptr);

    QString GeneName() const { return m_geneName; }
    // At most 255 characters are kept.
    void SetGeneName(const QString &value) { m_geneName = value.left(255); }
    QObject *prototype() const { return m_prototype; }
    void setPrototype(QObject *prototype) { m_prototype = prototype; }
    TDsnPanel *panel() const { return m_palette; }
    void setPanel(TDsnPanel *panel) { m_palette = panel; }

protected:
    void afterClick() override;

private:
    QString m_geneName;
    QPointer<QObject> m_prototype;
    QPointer<TDsnPanel> m_palette;
};

// The palette's selection tool: while it is down, clicks on the stage select and move.
class TArrowButton : public TSpeedButton
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TArrowButton(QWidget *parent = nullptr);

    TDsnPanel *panel() const { return m_palette; }
    // nullptr leaves the palette as it was.
    void SetPalette(TDsnPanel *palette);

protected:
    void afterClick() override;

private:
    QPointer<TDsnPanel> m_palette;
};

#pragma once

#include "designer/palette/TCustomCmpPlt.h"

#include "platform/widgets/std/TButtons.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>

class TArrowButton;
class TDsnButton;
class TDsnStage;

// The group the palette's buttons and its arrow share: exactly one of them is down.
inline constexpr int kPaletteGroupIndex = 2301;

// A palette page: speed buttons that each name a prototype component of the palette's owner,
// and an arrow that stands for placing nothing. Inactive (every button disabled, no prototype)
// until the designer controller activates it for design mode.
// A palette standing on a form in design mode is itself being designed: a control dropped onto
// it becomes a prototype on the hidden panel "DsnDpstPanel" and gets a palette button of its own.
class TDsnPanel : public TCustomCmpPlt
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    Q_PROPERTY(int BtnWidth READ BtnWidth WRITE SetBtnWidth)
    Q_PROPERTY(int BtnHeight READ BtnHeight WRITE SetBtnHeight)
    Q_PROPERTY(bool BtnCaption READ BtnCaption WRITE SetBtnCaption)

public:
    Q_INVOKABLE explicit TDsnPanel(QWidget *parent = nullptr);
    ~TDsnPanel() override;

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
    // The component whose descendants the prototypes are: unless set, the form of the design stage
    // the palette stands on, else the palette's window.
    QObject *owner() const;
    void setOwner(QObject *owner) { m_owner = owner; }
    // A button joins the palette (when it is made on it or read onto it).
    void addButton(TDsnButton *button);
    // A button leaves the palette (taken out or freed); while the palette is being designed its
    // prototype goes with it.
    void buttonTakenOut(TDsnButton *button, const QString &geneName);

    // True while the palette stands on a design stage whose form is in design mode.
    bool beingDesigned() const;
    // The palette notice (message 1594), set when made: every second notice is skipped, which is
    // the one the palette causes itself when it moves a dropped control away.
    bool noticeToggle() const { return m_noticeToggle; }
    void PaletteNotice(QWidget *Control);

protected:
    void childEvent(QChildEvent *event) override;

private:
    TDsnStage *designStage() const;
    // A control that arrived on the palette, now fully made: the notice when it is one.
    void childArrived(QWidget *control);
    void postNotice(QWidget *control);
    // The steps that turn a control dropped onto the palette into a prototype and its button.
    void authorPrototype(QWidget *control);
    TArrowButton *ownArrowButton() const;
    QString freeName(const QString &base, bool numbered) const;
    void placeButton(TSpeedButton *button, int position);

    // Controls other than the palette's buttons that stand on it now; taking one out is a notice.
    QSet<const QObject *> m_others;
    bool m_noticeToggle = true;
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
    ~TDsnButton() override;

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

#pragma once

#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/VclControl.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

Q_MOC_INCLUDE("platform/widgets/vcl/TBitmap.h")

class QAbstractButton;
class TBitmap;

namespace qiv::controls {
// A glyph button's picture: Glyph holds NumGlyphs pictures side by side (up, disabled, clicked,
// down) and the button shows the first; Layout puts it left, right, above or below the caption
// (blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom).
class ButtonGlyph
{
public:
    explicit ButtonGlyph(QAbstractButton *button);
    TBitmap *bitmap() const { return m_bitmap; }
    int numGlyphs = 1;
    int layout = 0;
    int margin = -1;
    // Shows the bitmap's current picture on the button when it changed.
    void sync();
    // For a plain button of another control: syncs before each paint of the button.
    void followPaints();

private:
    QAbstractButton *m_button;
    TBitmap *m_bitmap;
    qint64 m_shown = 0;
};
} // namespace qiv::controls

// The bitmap button, the speed button and the explorer-style button of designed forms.

class TBitBtn : public QPushButton, public qiv::controls::VclControl<TBitBtn>,
                       public qiv::controls::ActionControl<TBitBtn>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    QIV_VCL_ACTION_PROPERTY
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(TBitBtnKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(TBitmap *Glyph READ Glyph)
    Q_PROPERTY(int Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)

public:
    enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
    Q_ENUM(TBitBtnKind)

    Q_INVOKABLE explicit TBitBtn(QWidget *parent = nullptr);

    TBitBtnKind Kind() const { return m_kind; }
    // A kind other than bkCustom gives the button its caption and modal result (as the message
    // boxes word them), and makes an OK or Yes button the default, a Cancel or No button the
    // cancel button.
    void SetKind(TBitBtnKind value);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value) { m_cancel = value; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value) { m_modalResult = value; }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { m_spacing = value; }
    TBitmap *Glyph() const { return m_glyph.bitmap(); }
    int Layout() const { return m_glyph.layout; }
    void SetLayout(int value);
    int Margin() const { return m_glyph.margin; }
    void SetMargin(int value) { m_glyph.margin = value; }
    int NumGlyphs() const { return m_glyph.numGlyphs; }
    void SetNumGlyphs(int value);
    // bsAutoDetect, bsWin31, bsNew: the look is the program's own either way.
    int Style() const { return m_style; }
    void SetStyle(int value) { m_style = value; }
    void Click() { click(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qiv::controls::ButtonGlyph m_glyph{this};
    int m_style = 0;
    TBitBtnKind m_kind = bkCustom;
    bool m_cancel = false;
    int m_modalResult = 0;
    int m_spacing = 4;
};

// A flat button that can stay down. Buttons of one parent with the same non-zero GroupIndex are
// exclusive: pressing one lets the others up; unless AllowAllUp, a down button stays down when
// clicked again.
class TSpeedButton : public QToolButton, public qiv::controls::VclControl<TSpeedButton>,
                            public qiv::controls::ActionControl<TSpeedButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    QIV_VCL_ACTION_PROPERTY
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(TBitmap *Glyph READ Glyph)
    Q_PROPERTY(int Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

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
    TBitmap *Glyph() const { return m_glyph.bitmap(); }
    int Layout() const { return m_glyph.layout; }
    void SetLayout(int value);
    int Margin() const { return m_glyph.margin; }
    void SetMargin(int value) { m_glyph.margin = value; }
    int NumGlyphs() const { return m_glyph.numGlyphs; }
    void SetNumGlyphs(int value);
    // A transparent button lets its parent show through where it draws nothing.
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool value) { setAutoFillBackground(!value); }
    // A press as by the user: the down state follows the group rules, then Click runs.
    void Click();

protected:
    // Runs after a click changed the down state; nothing here.
    virtual void afterClick() {}
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override;

private:
    qiv::controls::ButtonGlyph m_glyph{this};
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    int m_spacing = 4;
};


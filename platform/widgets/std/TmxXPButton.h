/*
 * Declares a button whose look is held in plain fields that paintEvent reads afresh each time.
 * Setters that affect the look store the value and call update(), so several changes in a row can
 * end in one repaint. The normal face colour is not among the fields: it comes from the control's
 * Color(). Image lists are shared objects that the button refers to without owning.
 */
#pragma once

#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/VclControl.h"

#include "platform/widgets/vcl/TImageList.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>

// A flat button drawn in the colours of its state (normal, focused, pressed) with a border and an
// optional shadow; a click runs its OnClick.
class TmxXPButton : public QAbstractButton, public qiv::controls::VclControl<TmxXPButton>,
                           public qiv::controls::ActionControl<TmxXPButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    QIV_VCL_ACTION_PROPERTY
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int FocusedColor READ FocusedColor WRITE SetFocusedColor)
    Q_PROPERTY(int PressedColor READ PressedColor WRITE SetPressedColor)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(bool UseShadow READ UseShadow WRITE SetUseShadow)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int Distance READ Distance WRITE SetDistance)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(TImageList *Normal READ Normal WRITE SetNormal)
    Q_PROPERTY(TImageList *Disabled READ Disabled WRITE SetDisabled)
    Q_PROPERTY(TImageList *Hot READ Hot WRITE SetHot)

public:
    Q_INVOKABLE explicit TmxXPButton(QWidget *parent = nullptr);

    int FocusedColor() const { return m_focusedColor; }
    void SetFocusedColor(int value) { m_focusedColor = value; update(); }
    int PressedColor() const { return m_pressedColor; }
    void SetPressedColor(int value) { m_pressedColor = value; update(); }
    int BorderColor() const { return m_borderColor; }
    void SetBorderColor(int value) { m_borderColor = value; update(); }
    int ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(int value) { m_shadowColor = value; update(); }
    bool UseShadow() const { return m_useShadow; }
    void SetUseShadow(bool value) { m_useShadow = value; update(); }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value) { m_transparent = value; update(); }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; update(); }
    int Distance() const { return m_distance; }
    // A negative distance is stored as 0, so the image and the size hint never get a negative
    // margin.
    void SetDistance(int value) { m_distance = std::max(0, value); update(); }
    bool ParentFont() const { return m_parentFont; }
    // Only records the flag; the font itself is not touched here.
    void SetParentFont(bool value) { m_parentFont = value; }

    // The images of the normal, disabled and hot button, at ImageIndex.
    TImageList *Normal() const { return m_normal; }
    // The list may be null, in which case no normal image is drawn.
    void SetNormal(TImageList *value) { m_normal = value; update(); }
    TImageList *Disabled() const { return m_disabled; }
    void SetDisabled(TImageList *value) { m_disabled = value; update(); }
    TImageList *Hot() const { return m_hot; }
    void SetHot(TImageList *value) { m_hot = value; update(); }

    // Depends on the caption, the font and Distance.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The colours are TColor values, blue in the high byte and red in the low one: 0xF7E4D0 is
    // blue F7, green E4, red D0. They go through colorFromTColor before painting.
    int m_focusedColor = 0xF7E4D0;
    int m_pressedColor = 0xE0C8B0;
    int m_borderColor = 0x733800;
    int m_shadowColor = 0x808080;
    bool m_useShadow = true;
    bool m_transparent = false;
    // Any negative number, or one past the end of the chosen list, draws no image and leaves the
    // whole face to the text.
    int m_imageIndex = -1;
    // Pixels left of the image and again between image and text; the size hint adds it on all four
    // sides.
    int m_distance = 4;
    bool m_parentFont = true;
    // QPointer turns null when a list is destroyed elsewhere, so the button never paints from a
    // dead list. A null hot or disabled list lets painting fall back to another one.
    QPointer<TImageList> m_normal;
    QPointer<TImageList> m_disabled;
    QPointer<TImageList> m_hot;
};

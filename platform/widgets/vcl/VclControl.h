#pragma once

#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/widgets/vcl/VclGeometry.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// The published Visible, Enabled, Hint, ShowHint, Color, Cursor and Font of a standard control,
// after its geometry; written in the class body after Q_OBJECT, for a class deriving from
// VclControl.
#define QIV_VCL_CONTROL_PROPERTIES                                                                   \
    QIV_VCL_GEOMETRY_PROPERTIES                                                                      \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)                                           \
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)                                           \
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)                                                 \
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)                                        \
    Q_PROPERTY(int Color READ Color WRITE SetColor)                                                  \
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)                                               \
    Q_PROPERTY(TFont *Font READ Font)

namespace qiv::controls {

// The Color a standard control starts with: clBtnFace, the face it shares with its form, unless its
// class declares another (an edit box or a list starts with clWindow, the paper it is drawn on):
//     static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
inline constexpr int clBtnFaceColor = int(0x80000000u | 15);
inline constexpr int clWindowColor = int(0x80000000u | 5);

// What every standard control offers scripts and streams over its widget. Visible is the
// control's own flag (a control on a hidden form is still Visible); a hint shows as the tool tip
// only while ShowHint is on. Color is a TColor; a system colour leaves the palette's own.
template <class Self>
class VclControl : public VclGeometry<Self>
{
public:
    bool Visible() const { return !self().isHidden(); }
    void SetVisible(bool value) { self().setVisible(value); }
    bool Enabled() const { return self().isEnabled(); }
    void SetEnabled(bool value) { self().setEnabled(value); }
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value)
    {
        m_hint = value;
        self().setToolTip(m_showHint ? value : QString());
    }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value)
    {
        m_showHint = value;
        self().setToolTip(value ? m_hint : QString());
    }
    int Color() const { return m_color; }
    void SetColor(int value)
    {
        m_color = value;
        QPalette p = self().palette();
        const QColor c = colorFromTColor(value);
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Base, c);
        p.setColor(QPalette::Button, c);
        self().setPalette(p);
        self().setAutoFillBackground(true);
    }
    // crDefault (0) and the arrow, hand and I-beam the forms use; others keep the arrow.
    int Cursor() const { return m_cursor; }
    void SetCursor(int value)
    {
        m_cursor = value;
        self().setCursor(value == -21 ? Qt::PointingHandCursor : value == -4 ? Qt::IBeamCursor : Qt::ArrowCursor);
    }
    TFont *Font()
    {
        if (!m_font)
            m_font = new TFont(&self());
        return m_font;
    }

private:
    const Self &self() const { return static_cast<const Self &>(*this); }
    Self &self() { return static_cast<Self &>(*this); }

    static constexpr int initialColor()
    {
        if constexpr (requires { Self::vclDefaultColor; })
            return Self::vclDefaultColor;
        else
            return clBtnFaceColor;
    }

    QString m_hint;
    bool m_showHint = false;
    int m_color = initialColor();
    int m_cursor = 0;
    QPointer<TFont> m_font;
};

} // namespace qiv::controls

#pragma once

#include "controls/ControlDrag.h"
#include "controls/TFont.h"
#include "controls/VclColor.h"
#include "controls/VclGeometry.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QWidget>

#include <type_traits>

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

// The look a control takes from its parent (ParentColor, ParentFont, ParentShowHint, Ctl3D and
// ParentCtl3D) and how it is dragged (DragMode, DragCursor); written after
// QIV_VCL_CONTROL_PROPERTIES by the controls that publish them.
#define QIV_VCL_PARENT_LOOK_PROPERTIES                                                               \
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)                               \
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)                                  \
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)                      \
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)                                                 \
    Q_PROPERTY(bool ParentCtl3D READ ParentCtl3D WRITE SetParentCtl3D)                              \
    Q_PROPERTY(int DragMode READ DragMode WRITE SetDragMode)                                         \
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)

namespace qiv::controls {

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
        m_parentShowHint = false;
        applyShowHint(value);
    }
    // While ParentColor is on (for a control that publishes it) the control shows its parent's
    // colour (Qt hands the parent's palette down); setting another colour turns it off. Setting the
    // parent's own colour keeps it on, so that a stored form reads back as it was.
    int Color() const
    {
        const QVariant inherited = parentColor();
        return inherited.isValid() ? inherited.toInt() : m_color;
    }
    void SetColor(int value)
    {
        const QVariant inherited = parentColor();
        if (inherited.isValid() && inherited.toInt() == value)
            return;
        m_parentColor = false;
        applyColor(value);
    }
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value)
    {
        if (value == m_parentColor)
            return;
        if (!value) {
            const int shown = Color(); // kept as its own
            m_parentColor = false;
            applyColor(shown);
            return;
        }
        m_parentColor = true;
        // Only the font's colours stay the control's own.
        self().setPalette(QPalette());
        if (m_font && !self().testAttribute(Qt::WA_SetFont))
            m_font->applyTo(&self());
        self().setAutoFillBackground(false);
    }
    // While ParentFont is on the control's font is its parent's; changing Font turns it off.
    bool ParentFont() const { return !self().testAttribute(Qt::WA_SetFont); }
    void SetParentFont(bool value)
    {
        if (value == ParentFont())
            return;
        QFont own;
        if (!value) {
            own = self().font();
            own.setResolveMask(QFont::AllPropertiesResolved);
        }
        self().setFont(own); // a font resolving nothing is the parent's
    }
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool value)
    {
        m_parentShowHint = value;
        const QWidget *parent = self().parentWidget();
        const QVariant shows = value && parent ? parent->property("ShowHint") : QVariant();
        if (shows.isValid())
            applyShowHint(shows.toBool());
    }
    // Ctl3D draws the control's frame sunken, off it is flat; the children whose ParentCtl3D is on
    // follow.
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value)
    {
        m_parentCtl3D = false;
        applyCtl3D(value);
    }
    bool ParentCtl3D() const { return m_parentCtl3D; }
    void SetParentCtl3D(bool value)
    {
        m_parentCtl3D = value;
        const QWidget *parent = self().parentWidget();
        const QVariant ctl3D = value && parent ? parent->property("Ctl3D") : QVariant();
        if (ctl3D.isValid())
            applyCtl3D(ctl3D.toBool());
    }
    // TDragMode: dmManual (0) or dmAutomatic (1), which drags the control with the mouse.
    int DragMode() const { return m_dragMode; }
    void SetDragMode(int value)
    {
        m_dragMode = value == 1 ? 1 : 0;
        if (m_dragMode == 1)
            ControlDrag::of(&self());
    }
    int DragCursor() const { return m_dragCursor; }
    void SetDragCursor(int value) { m_dragCursor = value; }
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
    void applyColor(int value)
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
    QVariant parentColor() const
    {
        const QWidget *parent = self().parentWidget();
        if (!m_parentColor || !parent || self().isWindow() || self().metaObject()->indexOfProperty("ParentColor") < 0)
            return QVariant();
        return parent->property("Color");
    }
    void applyShowHint(bool value)
    {
        m_showHint = value;
        self().setToolTip(value ? m_hint : QString());
        followParent("ParentShowHint");
    }
    void applyCtl3D(bool value)
    {
        m_ctl3D = value;
        if constexpr (std::is_base_of_v<QFrame, Self>) {
            if (self().frameShape() != QFrame::NoFrame)
                self().setFrameShadow(value ? QFrame::Sunken : QFrame::Plain);
        }
        followParent("ParentCtl3D");
    }
    // The children whose switch is on take the look again from this control.
    void followParent(const char *parentSwitch)
    {
        for (QWidget *child : self().template findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child->property(parentSwitch).toBool())
                child->setProperty(parentSwitch, true);
    }

    const Self &self() const { return static_cast<const Self &>(*this); }
    Self &self() { return static_cast<Self &>(*this); }

    QString m_hint;
    bool m_showHint = false;
    int m_color = int(0x80000000u | 15); // clBtnFace
    int m_cursor = 0;
    bool m_parentColor = true;
    bool m_parentShowHint = true;
    bool m_ctl3D = true;
    bool m_parentCtl3D = true;
    int m_dragMode = 0;
    int m_dragCursor = -12; // crDrag
    QPointer<TFont> m_font;
};

} // namespace qiv::controls

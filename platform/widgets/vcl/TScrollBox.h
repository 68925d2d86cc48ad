#pragma once

#include "platform/widgets/vcl/TControlScrollBar.h"
#include "platform/widgets/vcl/VclControl.h"

#include <QtWidgets/QFrame>

namespace qiv::controls {
class ControlScroller;
}

// A container whose controls scroll: scrolling moves the controls themselves, so their Left and
// Top follow the scrolled position, as in the VCL. With AutoScroll the ranges follow the controls.
class TScrollBox : public QFrame, public qiv::controls::VclControl<TScrollBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(TControlScrollBar *HorzScrollBar READ HorzScrollBar)
    Q_PROPERTY(TControlScrollBar *VertScrollBar READ VertScrollBar)

public:
    Q_INVOKABLE explicit TScrollBox(QWidget *parent = nullptr);

    bool AutoScroll() const;
    void SetAutoScroll(bool value);
    // bsNone (0) or bsSingle (1).
    int BorderStyle() const { return frameShape() == QFrame::NoFrame ? 0 : 1; }
    void SetBorderStyle(int value);
    TControlScrollBar *HorzScrollBar() const;
    TControlScrollBar *VertScrollBar() const;

    void DisableAutoRange();
    void EnableAutoRange();
    // Scrolls so that the control is inside the visible area.
    void ScrollInView(QWidget *control);

private:
    qiv::controls::ControlScroller *m_scroller;
};

/*
 * A framed container that leaves its scrolling to a ControlScroller, made in the constructor
 * because the scrolling methods here forward to it without a null test.
 */
#include "platform/widgets/vcl/TScrollBox.h"

#include "platform/widgets/vcl/ControlScroller.h"

using qiv::controls::ControlScroller;

TScrollBox::TScrollBox(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    m_scroller = new ControlScroller(this);
    resize(185, 41);
}

bool TScrollBox::AutoScroll() const { return m_scroller->autoScroll(); }

void TScrollBox::SetAutoScroll(bool value) { m_scroller->setAutoScroll(value); }

void TScrollBox::SetBorderStyle(int value)
{
    // Any value but 0 gives the frame, so 5 reads back as 1. The frame takes room from the
    // contents, hence the new ranges.
    setFrameShape(value == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
    m_scroller->updateRanges();
}

TControlScrollBar *TScrollBox::HorzScrollBar() const { return m_scroller->horz(); }

TControlScrollBar *TScrollBox::VertScrollBar() const { return m_scroller->vert(); }

void TScrollBox::DisableAutoRange() { m_scroller->disableAutoRange(); }

void TScrollBox::EnableAutoRange() { m_scroller->enableAutoRange(); }

void TScrollBox::ScrollInView(QWidget *control) { m_scroller->scrollInView(control); }

#pragma once

#include "platform/text/BuildSize.h"

#include <QtWidgets/QWidget>

// The published Left, Top, Width and Height of a control deriving from VclGeometry; written in the
// class body after Q_OBJECT (moc expands it).
#define QIV_VCL_GEOMETRY_PROPERTIES                                                                  \
    Q_PROPERTY(int Left READ Left WRITE SetLeft)                                                     \
    Q_PROPERTY(int Top READ Top WRITE SetTop)                                                        \
    Q_PROPERTY(int Width READ Width WRITE SetWidth)                                                  \
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

namespace qiv::controls {

// A size the program works out for a control (from its text, its picture, its parent's growth),
// held to the control bound.
inline QSize heldControlSize(QSize size)
{
    return size.boundedTo(QSize(int(text::kMaxControlExtent), int(text::kMaxControlExtent)));
}

// The VCL's position and size properties of a control, over the widget's geometry. A control
// class derives from it (after its Qt base) and publishes them with QIV_VCL_GEOMETRY_PROPERTIES.
// A position or a size past the control bound is refused in words (text::checkControlExtent).
template <class Self>
class VclGeometry
{
public:
    int Left() const { return self().x(); }
    void SetLeft(int value)
    {
        text::checkControlPosition(value, "左边");
        self().move(value, self().y());
    }
    int Top() const { return self().y(); }
    void SetTop(int value)
    {
        text::checkControlPosition(value, "顶边");
        self().move(self().x(), value);
    }
    int Width() const { return self().width(); }
    void SetWidth(int value)
    {
        text::checkControlExtent(value, "宽度");
        self().resize(value, self().height());
    }
    int Height() const { return self().height(); }
    void SetHeight(int value)
    {
        text::checkControlExtent(value, "高度");
        self().resize(self().width(), value);
    }

private:
    const QWidget &self() const { return static_cast<const Self &>(*this); }
    QWidget &self() { return static_cast<Self &>(*this); }
};

} // namespace qiv::controls

#pragma once

#include <QtWidgets/QWidget>

// The published Left, Top, Width and Height of a control deriving from VclGeometry; written in the
// class body after Q_OBJECT (moc expands it).
#define QIV_VCL_GEOMETRY_PROPERTIES                                                                  \
    Q_PROPERTY(int Left READ Left WRITE SetLeft)                                                     \
    Q_PROPERTY(int Top READ Top WRITE SetTop)                                                        \
    Q_PROPERTY(int Width READ Width WRITE SetWidth)                                                  \
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

namespace qiv::controls {

// The VCL's position and size properties of a control, over the widget's geometry. A control
// class derives from it (after its Qt base) and publishes them with QIV_VCL_GEOMETRY_PROPERTIES.
template <class Self>
class VclGeometry
{
public:
    int Left() const { return self().x(); }
    void SetLeft(int value) { self().move(value, self().y()); }
    int Top() const { return self().y(); }
    void SetTop(int value) { self().move(self().x(), value); }
    int Width() const { return self().width(); }
    void SetWidth(int value) { self().resize(value, self().height()); }
    int Height() const { return self().height(); }
    void SetHeight(int value) { self().resize(self().width(), value); }

private:
    const QWidget &self() const { return static_cast<const Self &>(*this); }
    QWidget &self() { return static_cast<Self &>(*this); }
};

} // namespace qiv::controls

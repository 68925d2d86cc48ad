#pragma once

// The accessors of the published bounds (Left, Top, Width, Height) of a control, over its
// QWidget geometry. Put in the public part of a QWidget subclass that declares
//   Q_PROPERTY(int Left READ Left WRITE SetLeft)   and likewise Top, Width, Height
// (moc needs the property lines written out; only the accessors come from here).
#define QIV_CONTROL_BOUNDS                                         \
    int Left() const { return x(); }                               \
    void SetLeft(int value) { move(value, y()); }                  \
    int Top() const { return y(); }                                \
    void SetTop(int value) { move(x(), value); }                   \
    int Width() const { return width(); }                          \
    void SetWidth(int value) { resize(value, height()); }          \
    int Height() const { return height(); }                        \
    void SetHeight(int value) { resize(width(), value); }

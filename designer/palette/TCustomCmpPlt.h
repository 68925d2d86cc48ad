#pragma once

#include <QtWidgets/QWidget>

// The component palette as the designer controller knows it: which prototype, if any, the next
// button-down on the stage places, and the arrow that stands for placing nothing.
class TCustomCmpPlt : public QWidget
{
    Q_OBJECT

public:
    explicit TCustomCmpPlt(QWidget *parent = nullptr) : QWidget(parent) {}

    virtual void SetActive(bool Value) = 0;
    // nullptr while the arrow is down.
    virtual QObject *SelectedPrototype() const = 0;
    virtual void SelectPrototype(QObject *Prototype) = 0;
    virtual void PressArrow() = 0;
    // The button that stands for placing nothing; a palette without one ignores it.
    virtual void SetArrowButton(QWidget *) {}
};

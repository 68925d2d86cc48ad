#pragma once

#include "designer/stage/TDsnRegister.h"

// The controller with Shift-click toggling and band selection: Shift+click adds or removes a
// control, and a drag with Ctrl held or starting on the bare stage draws a band that selects
// every control it touches, even partly.
class TDsnMlRegister : public TDsnRegister
{
    Q_OBJECT

public:
    explicit TDsnMlRegister(QObject *parent = nullptr);
    ~TDsnMlRegister() override;

    void MouseDown(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers Shift, QPoint P) override;
    void MouseMove(QWidget *Covered, QPoint P, Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons) override;
    void MouseUp(QWidget *Covered, QPoint P, Qt::KeyboardModifiers Shift) override;
    // The band as drawn now, in stage coordinates; empty while no band is drawn.
    QList<QRect> bandRects() const;

protected:
    void BeginMove(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers Shift, QPoint P) override;
    void DragMove(QPoint P, Qt::KeyboardModifiers Shift) override;
    void EndMove(QPoint P, Qt::KeyboardModifiers Shift) override;
    void SelectForPopup(QWidget *Covered, QWidget *Hit) override;
    virtual void BeginBand(QWidget *Covered, Qt::KeyboardModifiers Shift, QPoint P);
    virtual void DragBand(QWidget *Covered, QPoint P);
    virtual void EndBand(QWidget *Covered, QPoint P);
    virtual std::unique_ptr<TMultiShape> CreateBandShape();

private:
    std::unique_ptr<TMultiShape> m_band;
};

#pragma once

#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>

// A pair of arrow buttons, up over down. Only the direction of a click is reported: the steppers
// of the date/time panel never read a position.
class TUpDown : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool Wrap READ Wrap WRITE SetWrap)

public:
    enum TUDBtnType { btNext, btPrev };
    Q_ENUM(TUDBtnType)

    Q_INVOKABLE explicit TUpDown(QWidget *AOwner = nullptr);

    int Min() const { return m_min; }
    void SetMin(int value) { m_min = value; }
    int Max() const { return m_max; }
    void SetMax(int value) { m_max = value; }
    int Position() const { return m_position; }
    // A stream may set Min above Max; the position then stays at Min.
    void SetPosition(int value) { m_position = std::max(m_min, std::min(value, m_max)); }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool value) { m_wrap = value; }

    // The up half (btNext) or the down half (btPrev), in widget coordinates.
    QRect buttonRect(TUDBtnType button) const;

    std::function<void(QObject *Sender, TUDBtnType Button)> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    bool m_wrap = false;
    int m_pressed = -1;
};

#pragma once

#include <QtCore/QObject>

// The outline and grid settings of a design stage: the colour and pen width of drag outlines and
// of the handles' resize outline, and the grid steps of placing, moving and sizing. A controller
// copies them when it is linked to the stage; later changes count from the next link.
class TRubberband : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int PenWidth READ PenWidth WRITE SetPenWidth)
    Q_PROPERTY(int MoveWidth READ MoveWidth WRITE SetMoveWidth)
    Q_PROPERTY(int MoveHeight READ MoveHeight WRITE SetMoveHeight)

public:
    // clGray
    static constexpr int kDefaultColor = 0x808080;

    Q_INVOKABLE explicit TRubberband(QObject *parent = nullptr) : QObject(parent) {}

    int Color() const { return m_color; }
    void SetColor(int Value) { m_color = Value; }
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int Value) { m_penWidth = Value; }
    int MoveWidth() const { return m_moveWidth; }
    void SetMoveWidth(int Value) { m_moveWidth = Value; }
    int MoveHeight() const { return m_moveHeight; }
    void SetMoveHeight(int Value) { m_moveHeight = Value; }

private:
    int m_color = kDefaultColor;
    int m_penWidth = 2;
    int m_moveWidth = 8;
    int m_moveHeight = 8;
};

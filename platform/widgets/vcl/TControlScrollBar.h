#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QScrollBar>

#include <algorithm>

// One scroll bar of a scrolling window (a scroll box, a form). Range is the extent of the content along the bar (0: as far as
// the controls reach, while the box scrolls automatically); Position is how far the content is
// scrolled. The bar shows only while the range exceeds the box.
class TControlScrollBar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ButtonSize READ ButtonSize WRITE SetButtonSize)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Range READ Range WRITE SetRange)
    Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(int ThumbSize READ ThumbSize WRITE SetThumbSize)
    Q_PROPERTY(bool Tracking READ Tracking WRITE SetTracking)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    enum TScrollBarKind { sbHorizontal, sbVertical };

    TControlScrollBar(QScrollBar *bar, TScrollBarKind kind, QObject *parent);

    TScrollBarKind Kind() const { return m_kind; }
    int ButtonSize() const { return m_buttonSize; }
    void SetButtonSize(int value) { m_buttonSize = std::max(0, value); }
    int Color() const { return m_color; }
    void SetColor(int value) { m_color = value; }
    int Increment() const { return m_increment; }
    void SetIncrement(int value);
    int Margin() const { return m_margin; }
    void SetMargin(int value) { m_margin = std::max(0, value); }
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value) { m_parentColor = value; }
    int Position() const;
    void SetPosition(int value);
    int Range() const { return m_range; }
    void SetRange(int value);
    bool Smooth() const { return m_smooth; }
    void SetSmooth(bool value) { m_smooth = value; }
    int Size() const { return m_size; }
    void SetSize(int value) { m_size = std::max(0, value); }
    int Style() const { return m_style; }
    void SetStyle(int value) { m_style = value; }
    int ThumbSize() const { return m_thumbSize; }
    void SetThumbSize(int value) { m_thumbSize = std::max(0, value); }
    bool Tracking() const;
    void SetTracking(bool value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    // The position the content is scrolled to, as the bar shows it.
    int ScrollPos() const { return Position(); }
    bool IsScrollBarVisible() const;
    Q_INVOKABLE void Assign(const TControlScrollBar *Source);
    void ChangeBiDiPosition() {}

    QScrollBar *bar() const { return m_bar; }

signals:
    void changed();

private:
    QPointer<QScrollBar> m_bar;
    TScrollBarKind m_kind;
    int m_buttonSize = 0;
    int m_color = int(0x80000000u | 15);
    int m_increment = 8;
    int m_margin = 0;
    bool m_parentColor = true;
    int m_range = 0;
    bool m_smooth = false;
    int m_size = 0;
    int m_style = 0;
    int m_thumbSize = 0;
    bool m_visible = true;
};

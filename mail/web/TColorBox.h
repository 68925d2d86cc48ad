#pragma once

#include "mail/web/AppComm.h"

#include <QtWidgets/QWidget>

#include <array>
#include <functional>

// The colour palette: an "Auto" row (index -1) above 56 colours in seven rows of eight, the last two
// rows set off by a separator. ActiveIndex is the chosen cell; its colour is "none" for Auto.
class TColorBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool ShowAuto READ ShowAuto WRITE SetShowAuto)
    Q_PROPERTY(bool Global READ Global WRITE SetGlobal)
    Q_PROPERTY(int ActiveIndex READ ActiveIndex WRITE SetActiveIndex)

public:
    static constexpr int ColorCount = 56;
    using Palette = std::array<TColor, ColorCount>;
    // The process-wide palette.
    static const Palette &globalPalette();

    explicit TColorBox(QWidget *parent = nullptr);

    bool ShowAuto() const { return m_showAuto; }
    void SetShowAuto(bool Value);
    bool Global() const { return m_global; }
    void SetGlobal(bool Value);
    int ActiveIndex() const { return m_activeIndex; }
    // Below -1 is ignored, above 55 becomes -1 (Auto); a change fires OnChange.
    void SetActiveIndex(int Value);
    // "none" outside 0 to 55.
    TColor colorOf(int index) const;
    TColor selectedColor() const { return colorOf(m_activeIndex); }
    // -1 in the Auto row, the cell's index, or -2 between cells and outside them.
    int hitTest(const QPoint &point) const;
    int autoRowHeight() const;

    std::function<void(QObject *Sender)> OnChange;
    std::function<void(QObject *Sender)> OnClick;
    std::function<void(QObject *Sender)> OnDblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The cell's rectangle; cellHeight differs between painting and hit testing.
    QRect cellRect(int index, int cellHeight) const;
    int cellTop() const;

    Palette m_own{};
    bool m_showAuto = true;
    bool m_global = true;
    int m_activeIndex = -1;
};

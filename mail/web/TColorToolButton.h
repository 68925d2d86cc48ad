#pragma once

#include "mail/web/AppComm.h"

#include <QtCore/QPointer>
#include <QtWidgets/QToolButton>

#include <functional>

class TColorToolButton;

// The drop-down "menu" of a colour button: it never shows; popping it up fires the button's
// OnDropDown instead.
class TFakePopupMenu : public QObject
{
    Q_OBJECT

public:
    explicit TFakePopupMenu(TColorToolButton *button);
    void Popup();

private:
    QPointer<TColorToolButton> m_button;
};

// A tool button with a drop-down arrow and a bar in its colour under the face; the arrow fires
// OnDropDown (the editor opens its palette there), the face runs the button's action.
class TColorToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    explicit TColorToolButton(QWidget *parent = nullptr);

    TColor Color() const { return m_color; }
    void SetColor(TColor Value);
    int Tag = 0;

    std::function<void(QObject *Sender)> OnDropDown;

    // Where the drop-down arrow is, in the button's coordinates.
    QRect arrowRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void styleOption(class QStyleOptionToolButton &option) const;

    TFakePopupMenu *m_menu;
    TColor m_color = 0;
};

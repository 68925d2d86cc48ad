#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QEventLoop;

namespace qiv::controls {

// A window's own modal loop ends whenever the window leaves the screen, by whatever road: hidden
// (also by Qt, without the window's setVisible), or made a control inside another window, where
// nobody could close it.
class ModalLoopWatch : public QObject
{
public:
    ModalLoopWatch(QWidget *window, QEventLoop *loop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QEventLoop *m_loop;
};

// What a window's handlers ask while Qt shows it. Qt puts the window on the screen after its show
// event, so a hide asked from there (a close, a Hide, a ModalResult in its OnShow) would leave it
// on the screen, and a modal one would keep every other window from the mouse and the keys for
// good: the hide is kept and made once the showing has returned.
class HideAfterShowing
{
public:
    // True while a showing is under way: the wish is kept for after it, and nothing is done now.
    bool keep(bool visible)
    {
        if (!m_showing)
            return false;
        m_visibleAfter = visible;
        return true;
    }

    // Whether a showing is under way (the window's handlers run inside it).
    bool showing() const { return m_showing; }

    // Shows the window through `show` (its base class's setVisible(true)), then hides it through
    // `hide` when its handlers asked for that. Nothing is touched once the window is gone.
    template <class Show, class Hide>
    void show(QWidget *window, Show show, Hide hide)
    {
        const QPointer<QWidget> alive(window);
        m_showing = true;
        m_visibleAfter = true;
        show();
        if (!alive)
            return;
        m_showing = false;
        if (!m_visibleAfter)
            hide();
    }

private:
    bool m_showing = false;
    bool m_visibleAfter = true;
};

} // namespace qiv::controls

#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QMenu;
class QToolButton;

// The title bar of a window that carries no border icons. Window managers such as openbox put
// minimise, maximise and close on every title bar they draw, whatever the window's hints ask, so such
// a window asks the window manager for no frame at all and draws its own: this bar along its top,
// with the window's title, which moves the window when dragged, and a one-pixel border around it.
// The window grows by the bar's height and border, so that its client area keeps its size; a window
// whose size is not fixed gets a size grip in its lower right corner, as the frame is no longer there
// to be dragged. A window whose frame would offer a close button and a system menu gets both on the
// bar: a close button at its right end, and the menu behind the icon at its left end or a right
// click on the bar.
namespace qiv::controls {

class CaptionBar : public QWidget
{
    Q_OBJECT
public:
    // Takes the window manager's frame away from the window and puts the bar on it; a second call
    // does nothing. The window's type and stay-on-top flag are kept. Call it once the window's
    // contents and size are set.
    enum Control { NoControls = 0, CloseAndSystemMenu = 1 };
    static CaptionBar *install(QWidget *window, Control controls = NoControls);
    static CaptionBar *of(const QWidget *window);
    // Input boxes asked with an empty caption draw their own, empty, with close and the system
    // menu: the window manager would show the program's name there. Called once at start-up.
    static void drawUntitledInputBoxes();

    // Pixels the window's own frame adds above its client area, and on the other three sides.
    int topExtent() const { return m_height + kBorder; }
    static constexpr int kBorder = 1;
    // The window's client area in its own coordinates: below the bar and inside the border, or the
    // whole window where it has no bar.
    static QRect clientRect(const QWidget *window);
    // What the bar and border add to the client area's size (nothing where there is no bar).
    static QSize frameExtra(const QWidget *window);

    // The close button and the system menu's button, where the bar has them.
    QToolButton *closeButton() const { return m_close; }
    QToolButton *menuButton() const { return m_menuButton; }
    // The system menu, as the bar's icon or a right click opens it.
    QMenu *systemMenu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CaptionBar(QWidget *window);
    void place();
    void addControls();
    // Where the title is drawn: between the menu icon and the close button.
    QRect titleRect() const;

    QWidget *m_window;
    // Siblings of the bar, which whoever frees the window's children may free first.
    QPointer<QWidget> m_border;
    QPointer<QWidget> m_grip;
    QToolButton *m_close = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
    int m_height = 0;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace qiv::controls

#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// The title bar of a window that carries no border icons. Window managers such as openbox put
// minimise, maximise and close on every title bar they draw, whatever the window's hints ask, so such
// a window asks the window manager for no frame at all and draws its own: this bar along its top,
// with the window's title, which moves the window when dragged, and a one-pixel border around it.
// The window grows by the bar's height and border, so that its client area keeps its size; a window
// whose size is not fixed gets a size grip in its lower right corner, as the frame is no longer there
// to be dragged.
namespace qiv::controls {

class CaptionBar : public QWidget
{
    Q_OBJECT
public:
    // Takes the window manager's frame away from the window and puts the bar on it; a second call
    // does nothing. The window's type and stay-on-top flag are kept. Call it once the window's
    // contents and size are set.
    static CaptionBar *install(QWidget *window);
    static CaptionBar *of(const QWidget *window);

    // Pixels the window's own frame adds above its client area, and on the other three sides.
    int topExtent() const { return m_height + kBorder; }
    static constexpr int kBorder = 1;
    // The window's client area in its own coordinates: below the bar and inside the border, or the
    // whole window where it has no bar.
    static QRect clientRect(const QWidget *window);
    // What the bar and border add to the client area's size (nothing where there is no bar).
    static QSize frameExtra(const QWidget *window);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CaptionBar(QWidget *window);
    void place();

    QWidget *m_window;
    // Siblings of the bar, which whoever frees the window's children may free first.
    QPointer<QWidget> m_border;
    QPointer<QWidget> m_grip;
    int m_height = 0;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace qiv::controls

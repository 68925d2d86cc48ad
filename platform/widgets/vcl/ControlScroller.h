#pragma once

#include "platform/widgets/vcl/TControlScrollBar.h"

#include <QtCore/QHash>
#include <QtCore/QMargins>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QPoint>

class QWidget;

namespace qiv::controls {

// The scrolling of a window whose controls lie beyond it (a scroll box, a form), done the VCL's
// way: scrolling moves the controls themselves, so their Left and Top follow the scrolled
// position. With AutoScroll the ranges follow how far the controls reach; a bar shows only while
// its range exceeds the window. The window's own helper widgets (its Qt parts, the bars, other
// windows) are no controls and do not scroll.
class ControlScroller : public QObject
{
    Q_OBJECT

public:
    explicit ControlScroller(QWidget *host, bool autoScroll = true);

    // The scroller a window has, or null.
    static ControlScroller *of(const QWidget *host);

    bool autoScroll() const { return m_autoScroll; }
    void setAutoScroll(bool value);
    TControlScrollBar *horz() const { return m_horz; }
    TControlScrollBar *vert() const { return m_vert; }
    void disableAutoRange() { ++m_autoRangeOff; }
    void enableAutoRange();
    // Scrolls so that the control is inside the visible area.
    void scrollInView(QWidget *control);
    void updateRanges();
    // One control moved, resized, showed, hid or changed its alignment: the ranges follow what
    // it reaches now, without going over every other control unless it was the farthest.
    void controlChanged(QObject *control);
    // The room the shown bars take at the right and the bottom of the window: controls aligned to
    // the window's sides stay clear of them.
    QMargins barMargins() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> controls() const;
    bool isControl(const QObject *object) const;
    void scrollTo(Qt::Orientation orientation, int value);
    // How far a control reaches in content coordinates; (0, 0) for a hidden or aligned one.
    QPoint reachOf(const QObject *control) const;
    void recount(const QObject *control, QPoint now, bool gone);
    void showRanges();
    bool barsThere() const;

    QWidget *m_host;
    // The bars are the host's children: a host whose children go one by one (a form freed from a
    // script while a child's removal is reported) may have lost them before this is told.
    QPointer<QScrollBar> m_hbar;
    QPointer<QScrollBar> m_vbar;
    TControlScrollBar *m_horz;
    TControlScrollBar *m_vert;
    QPoint m_offset; // how far the controls are scrolled
    // What each control reached when last counted, and the farthest of them: a window of
    // thousands of controls is laid out with one event per control.
    QHash<const QObject *, QPoint> m_reach;
    QPoint m_farthest;
    bool m_autoScroll;
    int m_autoRangeOff = 0;
    bool m_updating = false;
};

} // namespace qiv::controls

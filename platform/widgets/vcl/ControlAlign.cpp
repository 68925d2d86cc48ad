#include "platform/widgets/vcl/ControlAlign.h"

#include "platform/widgets/vcl/ControlScroller.h"
#include "platform/text/BuildSize.h"
#include "platform/text/DestructorState.h"

#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qiv::controls {

namespace {

constexpr char kAlign[] = "_qiv_align";
constexpr char kAnchors[] = "_qiv_anchors";

// Watches one parent: its resizes move anchored controls and rearrange aligned ones, and a
// resize or move of an aligned child rearranges them too. A control anchored on both sides grows
// with its parent as far as a control may reach (text::kMaxControlExtent).
class AlignWatch : public QObject
{
public:
    explicit AlignWatch(QWidget *parent) : m_parent(parent), m_size(parent->size())
    {
        parent->installEventFilter(this);
    }

    // A watch goes with its parent, from the parent's destroyed signal. Nil for a parent inside
    // QObject's destructor: it has told the world it goes, so a watch made now would never hear of
    // it.
    static AlignWatch *of(QWidget *parent)
    {
        if (text::inQObjectDestructor(parent))
            return nullptr;
        // Never destroyed: a watch of a window still shown when the program ends stays reachable.
        static auto &all = *new QHash<QWidget *, QPointer<AlignWatch>>;
        QPointer<AlignWatch> &w = all[parent];
        if (!w) {
            w = new AlignWatch(parent);
            connect(parent, &QObject::destroyed, [parent] { delete all.take(parent).data(); });
        }
        return w;
    }

    void watchChild(QWidget *child)
    {
        if (!m_children.contains(child)) {
            m_children << child;
            child->installEventFilter(this);
        }
    }

    void arrange();
    int disabled = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent && event->type() == QEvent::Resize) {
            const QSize now = m_parent->size();
            anchor(now.width() - m_size.width(), now.height() - m_size.height());
            m_size = now;
            arrange();
        } else if (watched != m_parent && (event->type() == QEvent::Resize || event->type() == QEvent::Move
                                           || event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            auto *child = static_cast<QWidget *>(watched);
            if (child->parentWidget() == m_parent && alignOf(child) != alNone)
                arrange();
        }
        return false;
    }

private:
    void anchor(int dw, int dh);

    QPointer<QWidget> m_parent;
    QList<QPointer<QWidget>> m_children;
    QSize m_size;
    bool m_arranging = false;
};

void AlignWatch::anchor(int dw, int dh)
{
    if (dw == 0 && dh == 0)
        return;
    for (const QPointer<QWidget> &c : m_children) {
        if (!c || c->parentWidget() != m_parent || alignOf(c) != alNone)
            continue;
        const int a = anchorsOf(c);
        QRect r = c->geometry();
        if (a & akRight) {
            if (a & akLeft)
                r.setWidth(std::clamp(r.width() + qint64(dw), qint64(0), text::kMaxControlExtent));
            else
                r.moveLeft(r.left() + dw);
        }
        if (a & akBottom) {
            if (a & akTop)
                r.setHeight(std::clamp(r.height() + qint64(dh), qint64(0), text::kMaxControlExtent));
            else
                r.moveTop(r.top() + dh);
        }
        c->setGeometry(r);
    }
}

void AlignWatch::arrange()
{
    if (m_arranging || disabled > 0 || !m_parent)
        return;
    m_arranging = true;
    QRect room = m_parent->contentsRect();
    if (const ControlScroller *scroller = ControlScroller::of(m_parent))
        room = room.marginsRemoved(scroller->barMargins());
    for (int side : {alTop, alBottom, alLeft, alRight, alClient}) {
        QList<QWidget *> list;
        for (const QPointer<QWidget> &c : m_children)
            if (c && c->parentWidget() == m_parent && !c->isHidden() && alignOf(c) == side)
                list << c;
        std::stable_sort(list.begin(), list.end(), [side](QWidget *a, QWidget *b) {
            switch (side) {
            case alBottom: return a->geometry().bottom() > b->geometry().bottom();
            case alLeft: return a->x() < b->x();
            case alRight: return a->geometry().right() > b->geometry().right();
            default: return a->y() < b->y();
            }
        });
        for (QWidget *c : list) {
            switch (side) {
            case alTop:
                c->setGeometry(room.left(), room.top(), room.width(), c->height());
                room.setTop(room.top() + c->height());
                break;
            case alBottom:
                c->setGeometry(room.left(), room.bottom() + 1 - c->height(), room.width(), c->height());
                room.setBottom(room.bottom() - c->height());
                break;
            case alLeft:
                c->setGeometry(room.left(), room.top(), c->width(), room.height());
                room.setLeft(room.left() + c->width());
                break;
            case alRight:
                c->setGeometry(room.right() + 1 - c->width(), room.top(), c->width(), room.height());
                room.setRight(room.right() - c->width());
                break;
            default: c->setGeometry(room.left(), room.top(), std::max(0, room.width()), std::max(0, room.height())); break;
            }
        }
    }
    m_arranging = false;
}

void watch(QWidget *control);

// A control with an alignment or anchors made before it had its parent (a script creates it with
// an owner and sets Parent afterwards) takes its place when it gets the parent, and again when it
// moves to another.
class ParentWatch : public QObject
{
public:
    static void follow(QWidget *control)
    {
        static ParentWatch *one = new ParentWatch;
        if (!control->property(kFollowed).toBool()) {
            control->setProperty(kFollowed, true);
            control->installEventFilter(one);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange && watched->isWidgetType()) {
            auto *control = static_cast<QWidget *>(watched);
            watch(control);
            if (alignOf(control) != alNone && control->parentWidget())
                if (AlignWatch *w = AlignWatch::of(control->parentWidget()))
                    w->arrange();
        }
        return false;
    }

private:
    static constexpr char kFollowed[] = "_qiv_align_followed";
};

void watch(QWidget *control)
{
    ParentWatch::follow(control);
    if (QWidget *parent = control->parentWidget())
        if (AlignWatch *w = AlignWatch::of(parent))
            w->watchChild(control);
}

} // namespace

int alignOf(const QWidget *control) { return control->property(kAlign).toInt(); }

void setAlignOf(QWidget *control, int align)
{
    control->setProperty(kAlign, std::clamp(align, int(alNone), int(alCustom)));
    watch(control);
    if (QWidget *parent = control->parentWidget()) {
        if (AlignWatch *w = AlignWatch::of(parent))
            w->arrange();
        // An aligned control reaches nowhere beyond the window; one no longer aligned may.
        if (ControlScroller *scroller = ControlScroller::of(parent))
            scroller->controlChanged(control);
    }
}

int anchorsOf(const QWidget *control)
{
    const QVariant v = control->property(kAnchors);
    return v.isValid() ? v.toInt() : (akLeft | akTop);
}

void setAnchorsOf(QWidget *control, int anchors)
{
    control->setProperty(kAnchors, anchors & 0xF);
    watch(control);
}

void realign(QWidget *parent)
{
    if (AlignWatch *w = AlignWatch::of(parent))
        w->arrange();
}

void disableAlign(QWidget *parent)
{
    if (AlignWatch *w = AlignWatch::of(parent))
        ++w->disabled;
}

void enableAlign(QWidget *parent)
{
    AlignWatch *w = AlignWatch::of(parent);
    if (w && w->disabled > 0 && --w->disabled == 0)
        w->arrange();
}

} // namespace qiv::controls

#include "scripting/bindings/ControlLook.h"

#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/ControlDrag.h"
#include "platform/widgets/vcl/TFont.h"

#include <QtCore/QEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QWidget>

namespace qiv::scripting::look {

namespace {

using pascal::NativeCall;
using namespace binding;

constexpr char kParentColor[] = "qivParentColor";
constexpr char kParentShowHint[] = "qivParentShowHint";
constexpr char kCtl3D[] = "qivCtl3D";
constexpr char kParentCtl3D[] = "qivParentCtl3D";
constexpr char kFollowed[] = "qivFontFollowed";

QWidget *widget(NativeCall &c) { return self<QWidget>(c); }

// A control keeps the font object scripts see in step with its widget's font: while it keeps its
// parent's font, a change of the parent's font makes the object anew from the font shown.
class FontFollower : public QObject
{
public:
    // Marked on the widget: the follower has no meta-object of its own, so a search for it among
    // the children would take any plain helper object for it.
    static void watch(QWidget *w)
    {
        if (w->property(kFollowed).toBool())
            return;
        w->setProperty(kFollowed, true);
        new FontFollower(w);
    }
    static void renew(QWidget *w)
    {
        for (TFont *font : w->findChildren<TFont *>(QString(), Qt::FindDirectChildrenOnly))
            delete font; // the control makes a new one from its font when it is next asked
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = static_cast<QWidget *>(parent());
        if (watched == w && event->type() == QEvent::FontChange && !w->testAttribute(Qt::WA_SetFont))
            renew(w);
        return false;
    }

private:
    explicit FontFollower(QWidget *w) : QObject(w) { w->installEventFilter(this); }
};

bool switchOn(const QWidget *w, const char *name, bool unset)
{
    const QVariant v = w->property(name);
    return v.isValid() ? v.toBool() : unset;
}

bool followsParentColor(const QWidget *w)
{
    return !w->isWindow() && switchOn(w, kParentColor, !w->testAttribute(Qt::WA_SetPalette));
}
QVariant colorOf(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (parent && followsParentColor(w)) {
        const QVariant inherited = colorOf(parent);
        if (inherited.isValid())
            return inherited;
    }
    return w->property("Color");
}

void followShowHint(QWidget *w)
{
    const QVariant shows = w->property("ShowHint");
    for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->property("ShowHint").isValid() && switchOn(child, kParentShowHint, true)) {
            child->setProperty("ShowHint", shows);
            followShowHint(child);
        }
}

bool ctl3DOf(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (parent && switchOn(w, kParentCtl3D, true))
        return ctl3DOf(parent);
    return switchOn(w, kCtl3D, true);
}
// A 3D control's frame is sunken, a flat one's plain; children that follow show it too.
void showCtl3D(QWidget *w)
{
    auto *frame = qobject_cast<QFrame *>(w);
    if (frame && frame->frameShape() != QFrame::NoFrame)
        frame->setFrameShadow(ctl3DOf(w) ? QFrame::Sunken : QFrame::Plain);
    for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (switchOn(child, kParentCtl3D, true))
            showCtl3D(child);
}

} // namespace

void color(NativeCall &c) { c.result().i = colorOf(widget(c)).toLongLong(); }
void setColor(NativeCall &c)
{
    QWidget *w = widget(c);
    w->setProperty(kParentColor, false);
    w->setProperty("Color", int(c.arg(1).i));
}
void parentColor(NativeCall &c) { c.result().i = followsParentColor(widget(c)); }
void setParentColor(NativeCall &c)
{
    QWidget *w = widget(c);
    if (c.arg(1).i == 0) {
        const QVariant shown = colorOf(w); // kept as its own
        w->setProperty(kParentColor, false);
        if (shown.isValid())
            w->setProperty("Color", shown);
        return;
    }
    // The palette goes back to the parent's but for the text colours the control's font set.
    const QPalette own = w->palette();
    const QPalette inherited = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    QPalette kept;
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        if (own.color(role) != inherited.color(role))
            kept.setColor(role, own.color(role));
    w->setPalette(kept);
    w->setAutoFillBackground(false);
    w->setProperty(kParentColor, true);
}

void parentFont(NativeCall &c)
{
    QWidget *w = widget(c);
    FontFollower::watch(w);
    c.result().i = !w->testAttribute(Qt::WA_SetFont);
}
void setParentFont(NativeCall &c)
{
    QWidget *w = widget(c);
    FontFollower::watch(w);
    if (c.arg(1).i != 0) {
        w->setFont(QFont()); // a font that sets nothing is the parent's
        FontFollower::renew(w);
    } else if (!w->testAttribute(Qt::WA_SetFont)) {
        QFont own = w->font();
        own.setResolveMask(QFont::AllPropertiesResolved);
        w->setFont(own);
    }
}

void showHint(NativeCall &c) { c.result().i = widget(c)->property("ShowHint").toBool(); }
void setShowHint(NativeCall &c)
{
    QWidget *w = widget(c);
    w->setProperty(kParentShowHint, false);
    w->setProperty("ShowHint", c.arg(1).i != 0);
    followShowHint(w);
}
void parentShowHint(NativeCall &c) { c.result().i = switchOn(widget(c), kParentShowHint, true); }
void setParentShowHint(NativeCall &c)
{
    QWidget *w = widget(c);
    w->setProperty(kParentShowHint, c.arg(1).i != 0);
    const QVariant shows = w->parentWidget() ? w->parentWidget()->property("ShowHint") : QVariant();
    if (c.arg(1).i != 0 && shows.isValid()) {
        w->setProperty("ShowHint", shows);
        followShowHint(w);
    }
}

void ctl3D(NativeCall &c) { c.result().i = ctl3DOf(widget(c)); }
void setCtl3D(NativeCall &c)
{
    QWidget *w = widget(c);
    w->setProperty(kParentCtl3D, false);
    w->setProperty(kCtl3D, c.arg(1).i != 0);
    showCtl3D(w);
}
void parentCtl3D(NativeCall &c) { c.result().i = switchOn(widget(c), kParentCtl3D, true); }
void setParentCtl3D(NativeCall &c)
{
    QWidget *w = widget(c);
    if (c.arg(1).i == 0)
        w->setProperty(kCtl3D, ctl3DOf(w)); // keeps the look it shows now as its own
    w->setProperty(kParentCtl3D, c.arg(1).i != 0);
    showCtl3D(w);
}

// TDragMode: dmManual (0) or dmAutomatic (1), which drags the control with the mouse.
void dragMode(NativeCall &c) { c.result().i = widget(c)->property("DragMode").toInt(); }
void setDragMode(NativeCall &c)
{
    QWidget *w = widget(c);
    const int mode = c.arg(1).i == 1 ? 1 : 0;
    w->setProperty("DragMode", mode);
    if (mode == 1)
        controls::ControlDrag::of(w);
}
void dragCursor(NativeCall &c)
{
    const QVariant v = widget(c)->property("DragCursor");
    c.result().i = v.isValid() ? v.toInt() : -12; // crDrag
}
void setDragCursor(NativeCall &c) { widget(c)->setProperty("DragCursor", int(c.arg(1).i)); }

} // namespace qiv::scripting::look

/*
 * Serves script calls on visual controls, drag objects, actions and size constraints by turning
 * them into operations on Qt widgets and on the program's own control helpers. A call arrives as a
 * NativeCall: the function takes the receiver from it, reads the parameters from arg(1) on and
 * puts any answer in result(). Two tables join these functions to the script: kDeclarations gives
 * names and signatures, kBindings the function behind a name, and CompImportControls and
 * ExecImportControls hand them over. Docking, floating and kept flags live on the widget as
 * dynamic properties named _qiv_..., while brushes sit in a map keyed by widget. Positions and
 * sizes given by a script go through controlPosition, controlExtent, controlGeometry or
 * controlRect before they reach a widget.
 */
#include "scripting/bindings/ImportControls.h"

#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ControlLook.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/TList.h"

#include "platform/widgets/vcl/ControlAlign.h"
#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/ControlTabOrder.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/ControlDrag.h"
#include "platform/widgets/vcl/TDragImageList.h"
#include "platform/widgets/vcl/TDragObject.h"
#include "platform/widgets/vcl/TGraphicsObject.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/vcl/TSizeConstraints.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/vcl/EListError.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/Component.h"

#include <algorithm>
#include <limits>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// The receiver of the call, seen as a plain QWidget. The helpers below rely on nothing more
// specific, so one function can serve widgets of different classes; those that need a page, a
// button or a scroll area cast again.
QWidget *widget(NativeCall &c) { return self<QWidget>(c); }

// The text a control shows: its published Caption, else its Text.
QString controlText(QWidget *w)
{
    // Caption is tried before Text, so a control with both answers with its Caption. An empty
    // Caption still counts as an answer, because the test is whether the property exists and not
    // whether it holds text.
    for (const char *name : {"Caption", "Text"}) {
        const QVariant v = w->property(name);
        if (v.isValid())
            return v.toString();
    }
    return w->windowTitle();
}
void setControlText(QWidget *w, const QString &text)
{
    // Only a property the class declares is accepted. Calling setProperty with an undeclared name
    // would quietly create a dynamic property, and the text would be stored without the control
    // showing it.
    for (const char *name : {"Caption", "Text"})
        if (w->metaObject()->indexOfProperty(name) >= 0) {
            // The return matters: a control that declares both names gets its Caption changed and
            // its Text left alone, in step with the order controlText reads them.
            w->setProperty(name, text);
            return;
        }
    w->setWindowTitle(text);
}

// Showing a page of a page control makes it the current page.
void showControl(QWidget *w)
{
    // The control is made visible first and only then, if it is a page, made current. Both Show
    // and setting Visible to True come through here, so they have the same effect on a page.
    controls::setControlVisible(w, true);
    if (auto *sheet = qobject_cast<TTabSheetes *>(w))
        sheet->activate();
}

// TControl
void controlBringToFront(NativeCall &c)
{
    QWidget *w = widget(c);
    w->raise();
    // Raising a page only changes its place among its siblings, so it is also activated to become
    // the one in view.
    if (auto *sheet = qobject_cast<TTabSheetes *>(w))
        sheet->activate();
}
void controlSendToBack(NativeCall &c) { widget(c)->lower(); }
void controlHide(NativeCall &c) { controls::setControlVisible(widget(c), false); }
void controlShow(NativeCall &c) { showControl(widget(c)); }
// update() queues a paint event and merges repeated requests, whereas repaint() paints before it
// returns. In the tables below Invalidate, Update and UpdateControlState use the queued form,
// Refresh and Repaint the immediate one.
void controlInvalidate(NativeCall &c) { widget(c)->update(); }
void controlRepaint(NativeCall &c) { widget(c)->repaint(); }
void controlSetBounds(NativeCall &c)
{
    // The four parameters are left, top, width and height in that order, and they become one
    // rectangle so that the control moves and resizes in a single step.
    widget(c)->setGeometry(controlGeometry(c.arg(1).i, c.arg(2).i, c.arg(3).i, c.arg(4).i));
}
void controlDragging(NativeCall &c) { c.result().i = controls::ControlDrag::isDragging(widget(c)); }
// Drop: the drag ends on the control under the mouse if it accepts; otherwise it is cancelled.
void controlEndDrag(NativeCall &c)
{
    QWidget *w = widget(c);
    // EndDrag on a control that is not being dragged does nothing. A nonzero parameter asks for a
    // drop, zero for a cancel.
    if (controls::ControlDrag::isDragging(w))
        controls::ControlDrag::of(w)->end(c.arg(1).i != 0);
}
// The length is that of the encoded ANSI text, not of the QString, so a character that takes two
// bytes in that encoding counts as two.
void controlGetTextLen(NativeCall &c) { c.result().i = text::toAnsi(controlText(widget(c))).size(); }
// The buffer is passed by value: the count is what would fit, without the closing zero.
void controlGetTextBuf(NativeCall &c)
{
    const qint64 len = text::toAnsi(controlText(widget(c))).size();
    // One byte is set aside for the closing zero and the rest is limited to the text. For a text
    // of 10 bytes, a buffer size of 5 gives 4 and a size of 20 gives 10; a size of 0 would give -1
    // and is raised to 0.
    c.result().i = std::clamp<qint64>(c.arg(2).i - 1, 0, len);
}
void controlSetTextBuf(NativeCall &c) { setControlText(widget(c), toQString(c.arg(1))); }
void controlRightToLeft(NativeCall &c) { c.result().i = widget(c)->layoutDirection() == Qt::RightToLeft; }
void controlDrawTextFlags(NativeCall &c)
{
    const bool rtl = widget(c)->layoutDirection() == Qt::RightToLeft;
    constexpr qint64 DT_RTLREADING = 0x20000;
    // The reading flag is added to the caller's flags without touching the others: 0x10 comes back
    // as 0x20010 on a right-to-left control and as 0x10 on a left-to-right one.
    c.result().i = rtl ? (c.arg(1).i | DT_RTLREADING) : c.arg(1).i;
}
void controlDrawTextFlagsReadingOnly(NativeCall &c)
{
    // The same bit as DT_RTLREADING above, given alone instead of merged into flags from the
    // caller.
    c.result().i = widget(c)->layoutDirection() == Qt::RightToLeft ? 0x20000 : 0;
}
// Bound to calls that have no work to do here, InitiateAction and HandleNeeded. The receiver is
// still resolved, as in the other helpers.
void controlNothing(NativeCall &c) { widget(c); }

// Reads the control's own hidden flag, not whether it can be seen: a control on a hidden form
// still answers True here. winShowing uses isVisible(), which also needs the ancestors to be
// shown.
void controlVisible(NativeCall &c) { c.result().i = !widget(c)->isHidden(); }
void controlSetVisible(NativeCall &c)
{
    // Turning visibility on goes through showControl so that a page also becomes current; turning
    // it off needs no such step.
    if (c.arg(1).i)
        showControl(widget(c));
    else
        controls::setControlVisible(widget(c), false);
}
void controlEnabled(NativeCall &c) { c.result().i = widget(c)->isEnabled(); }
void controlSetEnabled(NativeCall &c) { widget(c)->setEnabled(c.arg(1).i != 0); }
void controlParent(NativeCall &c) { putObject(c.result(), widget(c)->parentWidget()); }
// A sheet given a page control as its parent becomes its last page; any other control moves into
// the new parent at its current position and keeps its visibility.
void controlSetParent(NativeCall &c)
{
    QWidget *w = widget(c);
    auto *parent = take<QWidget *>(c, c.arg(1));
    // Both checks come before the first change, so a refused parent leaves the control where it
    // was.
    controls::refuseParentLoop(w, parent);
    component::refuseGoing(parent);
    if (auto *pages = qobject_cast<TPageControles *>(parent))
        if (auto *sheet = qobject_cast<TTabSheetes *>(w)) {
            // The page control takes the sheet in through its own addSheet, so the general
            // reparenting and showing below are skipped. This path needs both casts to succeed; a
            // sheet given some other parent is moved like an ordinary control.
            pages->addSheet(sheet);
            return;
        }
    // A control the script never hid shows on its new parent, as a control made on a form that is
    // already shown does (Qt leaves such a child hidden until it is shown).
    const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // The hidden state had to be read before this call, because Qt hides a widget when its parent
    // changes. Read afterwards, it could no longer tell a control the script hid from one hidden
    // only by the move.
    controls::setParentControl(w, parent);
    if (!hidden)
        w->show();
}
// A widget without a ShowHint property yields an invalid variant, which reads as False.
void controlShowHint(NativeCall &c) { c.result().i = widget(c)->property("ShowHint").toBool(); }
void controlClientWidth(NativeCall &c) { c.result().i = widget(c)->contentsRect().width(); }
// The client area's size is checked as given, and the control's whole size with its frame.
void controlSetClientWidth(NativeCall &c)
{
    QWidget *w = widget(c);
    // The frame is whatever lies between the outer width and the contents rectangle. With a width
    // of 200 and contents of 196 the frame is 4, so a client width of 300 resizes the control to
    // 304: the inner check sees 300 and the outer one 304.
    const qint64 frame = w->width() - w->contentsRect().width();
    w->resize(controlExtent(controlExtent(c.arg(1).i, "客户区宽度") + frame, "宽度"), w->height());
}
void controlClientHeight(NativeCall &c) { c.result().i = widget(c)->contentsRect().height(); }
void controlSetClientHeight(NativeCall &c)
{
    QWidget *w = widget(c);
    // The same calculation as for the client width, taken from the heights; the width is passed
    // back unchanged.
    const qint64 frame = w->height() - w->contentsRect().height();
    w->resize(w->width(), controlExtent(controlExtent(c.arg(1).i, "客户区高度") + frame, "高度"));
}
// TBiDiMode: bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly.
void controlBiDiMode(NativeCall &c) { c.result().i = widget(c)->layoutDirection() == Qt::RightToLeft ? 1 : 0; }
// Qt's layout direction has just two states, so modes 1, 2 and 3 all become right-to-left and read
// back as 1.
void controlSetBiDiMode(NativeCall &c) { widget(c)->setLayoutDirection(c.arg(1).i == 0 ? Qt::LeftToRight : Qt::RightToLeft); }
// Width also answers for LRDockWidth and UndockWidth, and Height for TBDockHeight and
// UndockHeight, in the table below. No separate docking sizes are stored, so setting one of those
// resizes the control at once.
void controlWidth(NativeCall &c) { c.result().i = widget(c)->width(); }
void controlSetWidth(NativeCall &c) { widget(c)->resize(controlExtent(c.arg(1).i, "宽度"), widget(c)->height()); }
void controlHeight(NativeCall &c) { c.result().i = widget(c)->height(); }
void controlSetHeight(NativeCall &c) { widget(c)->resize(widget(c)->width(), controlExtent(c.arg(1).i, "高度")); }
// For a control inside a parent this is the offset within that parent. For a top-level window Qt's
// x() and y() include the window frame, while BoundsRect uses geometry(), which leaves the frame
// out.
void controlLeft(NativeCall &c) { c.result().i = widget(c)->x(); }
void controlSetLeft(NativeCall &c) { widget(c)->move(controlPosition(c.arg(1).i, "左边"), widget(c)->y()); }
void controlTop(NativeCall &c) { c.result().i = widget(c)->y(); }
void controlSetTop(NativeCall &c) { widget(c)->move(widget(c)->x(), controlPosition(c.arg(1).i, "顶边")); }
void controlHint(NativeCall &c)
{
    QWidget *w = widget(c);
    // A Hint property takes precedence over the Qt tool tip, and it does so even when it is empty.
    // The tool tip is the source only for widgets that have no Hint at all.
    const QVariant v = w->property("Hint");
    putString(c.result(), v.isValid() ? v.toString() : w->toolTip());
}
void controlSetHint(NativeCall &c)
{
    QWidget *w = widget(c);
    // As with the caption, only a declared Hint is written; otherwise the text goes to the tool
    // tip, where controlHint will find it.
    if (w->metaObject()->indexOfProperty("Hint") >= 0)
        w->setProperty("Hint", toQString(c.arg(1)));
    else
        w->setToolTip(toQString(c.arg(1)));
}
// A widget that has no Cursor property reads as 0. Setting one on such a widget creates a dynamic
// property, so the number can be read back even though the class does not declare it.
void controlCursor(NativeCall &c) { c.result().i = widget(c)->property("Cursor").toInt(); }
void controlSetCursor(NativeCall &c) { widget(c)->setProperty("Cursor", int(c.arg(1).i)); }

// TWinControl
void winSetFocus(NativeCall &c)
{
    QWidget *w = widget(c);
    if (auto *sheet = qobject_cast<TTabSheetes *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
        sheet->activate();
    // Focus is requested after the page has been activated, because Qt gives the keyboard to a
    // widget only while it is visible, and a page that is not current is not.
    w->setFocus(Qt::OtherFocusReason);
}
void winCanFocus(NativeCall &c)
{
    QWidget *w = widget(c);
    // All three conditions take the surroundings into account where Qt does: isEnabled() is false
    // under a disabled parent and isVisible() is false under a hidden one.
    c.result().i = w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisible();
}
void winFocused(NativeCall &c) { c.result().i = widget(c)->hasFocus(); }
// Asks whether Qt has already created the window, without causing it to be created.
void winHandleAllocated(NativeCall &c) { c.result().i = widget(c)->testAttribute(Qt::WA_WState_Created); }
void winRemoveControl(NativeCall &c)
{
    auto *child = take<QWidget *>(c, c.arg(1));
    // Only a direct child is taken out; nil, or a control that sits elsewhere, is ignored. The
    // child is left without a parent and is not deleted here.
    if (child && child->parentWidget() == widget(c))
        controls::setParentControl(child, nullptr);
}
void winInsertControl(NativeCall &c)
{
    auto *child = take<QWidget *>(c, c.arg(1));
    if (!child)
        return;
    // Checks the receiver, since here it is the receiver that becomes the parent. A nil child has
    // already returned above, before the check.
    component::refuseGoing(widget(c));
    controls::setParentControl(child, widget(c));
    // The inserted control is shown in every case, unlike in controlSetParent, where a control the
    // script has hidden stays hidden.
    child->show();
}
// Scales the control and everything inside it by M/D, as a form does for another screen density.
// Every new place is worked out first, so a scale that takes one control past the control bound
// is refused before any moves.
void scaledPlaces(QWidget *w, qint64 m, qint64 d, QList<QPair<QPointer<QWidget>, QRect>> &places)
{
    const QRect r = w->geometry();
    // Each of the four numbers is multiplied first and divided afterwards, in whole numbers that
    // drop the fraction. With M=3 and D=2, a control at 10,20 sized 101 by 50 goes to 15,30 sized
    // 151 by 75. Dividing first would lose far more: 3/2 is 1, and nothing would change.
    places.append({w, controlGeometry(r.x() * m / d, r.y() * m / d, r.width() * m / d, r.height() * m / d)});
    // Child positions are relative to their parent, so the same ratio is applied once per level.
    // Widgets that isQtClass recognises are passed over together with everything inside them.
    for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!vcl::isQtClass(child->metaObject()))
            scaledPlaces(child, m, d, places);
}
void winScaleBy(NativeCall &c)
{
    // Both factors are cut to int here but passed on as qint64, so multiplying one by a coordinate
    // cannot overflow. Zero has to be caught before scaledPlaces divides by it.
    const int d = int(c.arg(2).i);
    if (d == 0)
        throw EConvertError(QStringLiteral("Division by zero"));
    // The list holds QPointers because setGeometry can run resize handlers, and one of those may
    // delete a control that comes later in the list; such an entry turns null and is skipped.
    QList<QPair<QPointer<QWidget>, QRect>> places;
    scaledPlaces(widget(c), int(c.arg(1).i), d, places);
    for (const auto &[w, place] : places)
        if (w)
            w->setGeometry(place);
}
// QWidget::scroll with two offsets moves the child widgets along with the contents.
void winScrollBy(NativeCall &c) { widget(c)->scroll(toPixels(c.arg(1).i), toPixels(c.arg(2).i)); }
void winContainsControl(NativeCall &c)
{
    auto *other = take<QWidget *>(c, c.arg(1));
    // A control contains itself, and nil is contained in nothing. Qt's isAncestorOf also requires
    // both widgets to be in the same window, so a child that floats as its own window is not
    // counted.
    c.result().i = other && (other == widget(c) || widget(c)->isAncestorOf(other));
}
// The direct children that are not Qt's own helper widgets, in Qt's child order. Controls,
// ControlCount, FindChildControl and FlipChildren share this list, so their views of a parent
// agree. Qt moves a raised child to the end of that order and a lowered one to the start, so an
// index may mean another control after BringToFront or SendToBack.
QList<QWidget *> childControls(QWidget *w)
{
    QList<QWidget *> list;
    for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!vcl::isQtClass(child->metaObject()))
            list << child;
    return list;
}
void winFindChildControl(NativeCall &c)
{
    // Names are compared without regard to case, as Pascal identifiers are. Only direct children
    // are searched, and the first match wins; without one the answer is nil.
    const QString name = toQString(c.arg(1));
    for (QWidget *child : childControls(widget(c)))
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            putObject(c.result(), child);
            return;
        }
    putObject(c.result(), nullptr);
}
void flip(QWidget *w, bool allLevels)
{
    for (QWidget *child : childControls(w)) {
        // Mirrors the child about the parent's vertical centre line. In a parent 200 wide, a child
        // at 10 with width 50 moves to 200 - 10 - 50 = 140, and a second flip brings it back to
        // 10.
        child->move(w->width() - child->x() - child->width(), child->y());
        if (allLevels)
            flip(child, true);
    }
}
void winFlipChildren(NativeCall &c) { flip(widget(c), c.arg(1).i != 0); }
void winTabStop(NativeCall &c) { c.result().i = (widget(c)->focusPolicy() & Qt::TabFocus) != 0; }
// StrongFocus accepts both Tab and a click. Turning the tab stop off selects ClickFocus, so the
// control drops out of the Tab order but can still be focused with the mouse.
void winSetTabStop(NativeCall &c) { widget(c)->setFocusPolicy(c.arg(1).i ? Qt::StrongFocus : Qt::ClickFocus); }
// internalWinId() returns the present handle without making one, so the answer can be 0. Calling
// winId() instead would force a native window into being merely because a script read a property.
void winHandle(NativeCall &c) { c.result().i = qint64(widget(c)->internalWinId()); }
void winControls(NativeCall &c)
{
    const QList<QWidget *> list = childControls(widget(c));
    // Valid indexes run from 0 to ControlCount - 1. The list is built anew for each call, so a
    // loop that moves children out of the parent should expect the later ones to shift down.
    const int i = int(c.arg(1).i);
    if (i < 0 || i >= list.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    putObject(c.result(), list.at(i));
}
void winControlCount(NativeCall &c) { c.result().i = childControls(widget(c)).size(); }
void winShowing(NativeCall &c) { c.result().i = widget(c)->isVisible(); }
void winTabOrder(NativeCall &c) { c.result().i = controls::tabOrderOf(widget(c)); }
void winSetTabOrder(NativeCall &c) { controls::setTabOrderOf(widget(c), int(c.arg(1).i)); }

// Align and anchors.
void controlAlign(NativeCall &c) { c.result().i = controls::alignOf(widget(c)); }
void controlSetAlign(NativeCall &c) { controls::setAlignOf(widget(c), int(c.arg(1).i)); }
// Sets travel between script and control as bit masks: putSetBits and toSetBits convert at the
// script side, and the anchor helpers work with the plain number.
void controlAnchors(NativeCall &c) { putSetBits(c.result(), std::uint32_t(controls::anchorsOf(widget(c)))); }
void controlSetAnchors(NativeCall &c) { controls::setAnchorsOf(widget(c), int(toSetBits(c.arg(1)))); }
void controlBoundsRect(NativeCall &c) { putRect(c, c.result(), widget(c)->geometry()); }
void controlSetBoundsRect(NativeCall &c) { widget(c)->setGeometry(controlRect(c.arg(1))); }
void winDisableAlign(NativeCall &c) { controls::disableAlign(widget(c)); }
void winEnableAlign(NativeCall &c) { controls::enableAlign(widget(c)); }
void winRealign(NativeCall &c) { controls::realign(widget(c)); }

// Actions and size constraints.
void controlAction(NativeCall &c) { putObject(c.result(), TBasicAction::actionOf(widget(c))); }
void controlSetAction(NativeCall &c) { TBasicAction::setActionOf(widget(c), take<TBasicAction *>(c, c.arg(1))); }
void controlConstraints(NativeCall &c) { putObject(c.result(), TSizeConstraints::of(widget(c))); }
// The control keeps its own constraints object. Setting the property calls Assign on that object
// instead of putting the script's object in its place.
void controlSetConstraints(NativeCall &c) { TSizeConstraints::of(widget(c))->Assign(take<TSizeConstraints *>(c, c.arg(1))); }
void constraintsCreate(NativeCall &c) { putObject(c.result(), new TSizeConstraints(take<QWidget *>(c, c.arg(1))), true); }
void actionLinkCreate(NativeCall &c) { putObject(c.result(), new TBasicActionLink(toQObject(c.arg(1))), true); }

// Flags a control keeps for scripts: its state and style sets, docking orientation, double
// buffering (Qt always paints through a buffer) and help context.
template <const char *Name>
void keptInt(NativeCall &c)
{
    // A flag that was never set has no property behind it, and the invalid variant converts to 0;
    // the set version below reads as an empty set for the same reason.
    c.result().i = widget(c)->property(Name).toLongLong();
}
template <const char *Name>
void setKeptInt(NativeCall &c)
{
    widget(c)->setProperty(Name, qlonglong(c.arg(1).i));
}
template <const char *Name>
void keptSet(NativeCall &c)
{
    putSetBits(c.result(), std::uint32_t(widget(c)->property(Name).toUInt()));
}
template <const char *Name>
void setKeptSet(NativeCall &c)
{
    widget(c)->setProperty(Name, toSetBits(c.arg(1)));
}
// These are named arrays because a string literal cannot be a template argument. Each name selects
// its own instance of the getter and setter templates above, and two flags sharing a name would
// overwrite each other.
constexpr char kControlState[] = "_qiv_controlState";
constexpr char kControlStyle[] = "_qiv_controlStyle";
constexpr char kDockOrientation[] = "_qiv_dockOrientation";
constexpr char kDoubleBuffered[] = "_qiv_doubleBuffered";
constexpr char kHelpContext[] = "_qiv_helpContext";
// Each macro builds one table entry whose getter and setter take the same key, so a flag cannot be
// written under one name and read under another.
#define QIV_KEPT_INT(name, key) QIV_HELPERS(name, keptInt<key>, setKeptInt<key>)
#define QIV_KEPT_SET(name, key) QIV_HELPERS(name, keptSet<key>, setKeptSet<key>)

// Docking: a control docks by moving into the site (which then counts it among its dock
// clients) and floats as a window of its own.
constexpr char kHostDockSite[] = "_qiv_hostDockSite";
constexpr char kFloatingClass[] = "_qiv_floatingDockSiteClass";
QWidget *hostDockSite(QWidget *w)
{
    QObject *site = w->property(kHostDockSite).value<QPointer<QObject>>().data();
    // The remembered site counts only while it is still the parent. A control that was later moved
    // elsewhere by Parent or RemoveControl therefore stops being docked without anyone clearing
    // the property, and a site that has been destroyed reads as null through the QPointer.
    return site && site == w->parentWidget() ? w->parentWidget() : nullptr;
}
void dockInto(QWidget *w, QWidget *site, const QRect &r)
{
    // Read before the move, since Qt hides a widget whose parent changes; a control that was
    // visible is shown again at the end and a hidden one stays hidden.
    const bool hidden = w->isHidden();
    // Passing Qt::Widget drops the tool window flag that ManualFloat sets, so that a floating
    // control becomes an ordinary child again.
    controls::setParentControl(w, site, Qt::Widget);
    w->setProperty(kHostDockSite, QVariant::fromValue(QPointer<QObject>(site)));
    // A rectangle without a positive width and height is not valid in Qt's sense, and then the
    // control keeps the geometry it has.
    if (r.isValid())
        w->setGeometry(r);
    if (!hidden)
        w->show();
}
void controlDock(NativeCall &c)
{
    auto *site = take<QWidget *>(c, c.arg(1));
    QWidget *w = widget(c);
    // Dock needs a real site, so nil is refused before anything changes; a control is set floating
    // through ManualFloat instead.
    if (!site)
        throw EInvalidOperation(QStringLiteral("A control cannot dock to itself"));
    dockInto(w, site, controlRect(c.arg(2)));
}
void controlManualFloat(NativeCall &c)
{
    QWidget *w = widget(c);
    const QRect r = controlRect(c.arg(1));
    // The dock site is forgotten before the control leaves its parent, so the floating control no
    // longer names a host.
    w->setProperty(kHostDockSite, QVariant());
    controls::setParentControl(w, nullptr, Qt::Tool);
    w->setProperty("_qiv_floating", true);
    if (r.isValid())
        w->setGeometry(r);
    // Shown in every case, even if the control was hidden while docked, and the answer below is
    // then True.
    w->show();
    c.result().i = 1;
}
void controlFloatingNow(NativeCall &c)
{
    QWidget *w = widget(c);
    // Both tests are needed. The flag stays set after the control is docked again, when isWindow()
    // turns the answer to False; and an ordinary form is a window but was never given the flag.
    c.result().i = w->isWindow() && w->property("_qiv_floating").toBool();
}
void controlHostDockSite(NativeCall &c) { putObject(c.result(), hostDockSite(widget(c))); }
void controlSetHostDockSite(NativeCall &c)
{
    auto *site = take<QWidget *>(c, c.arg(1));
    // Assigning a site docks the control there at its present geometry. Assigning nil only forgets
    // the site: the control stays in its parent but is no longer one of its dock clients.
    if (site)
        dockInto(widget(c), site, widget(c)->geometry());
    else
        widget(c)->setProperty(kHostDockSite, QVariant());
}
// Control takes this control's place, and this control docks into NewDockSite beside DropControl,
// on ControlSide of it.
void controlReplaceDocked(NativeCall &c)
{
    QWidget *w = widget(c);
    auto *control = take<QWidget *>(c, c.arg(1));
    auto *site = take<QWidget *>(c, c.arg(2));
    auto *drop = take<QWidget *>(c, c.arg(3));
    // Without a replacement, or with the control itself as its own replacement, nothing moves and
    // the answer is False.
    if (!control || control == w) {
        c.result().i = 0;
        return;
    }
    // Refused before anything moves: a loop on either side leaves both controls where they were.
    controls::refuseParentLoop(control, w->parentWidget());
    controls::refuseParentLoop(w, site);
    // The place is saved before either control moves, because it is where the replacement goes. If
    // this control has no parent there is no place to hand over, and the replacement stays where
    // it is.
    const QRect place = w->geometry();
    if (QWidget *parent = w->parentWidget())
        dockInto(control, parent, place);
    if (site) {
        // Without a usable DropControl in the site, the control keeps its size and goes to the top
        // left corner.
        QRect r(QPoint(0, 0), w->size());
        if (drop && drop->parentWidget() == site) {
            const QRect d = drop->geometry();
            // Take a drop control at 100,50 sized 80 by 30 and a docked one sized 40 by 20: top
            // gives 100,30, bottom 100,80, left 60,50 and right 180,50. The + 1 is there because
            // QRect's bottom() and right() name the last pixel inside, here 79 and 179. Any other
            // side takes over the drop control's whole rectangle, size included.
            switch (int(c.arg(4).i)) {
            case controls::alTop: r.moveTo(d.left(), d.top() - r.height()); break;
            case controls::alBottom: r.moveTo(d.left(), d.bottom() + 1); break;
            case controls::alLeft: r.moveTo(d.left() - r.width(), d.top()); break;
            case controls::alRight: r.moveTo(d.right() + 1, d.top()); break;
            default: r = d; break;
            }
        }
        dockInto(w, site, r);
    }
    c.result().i = 1;
}
void controlFloatingClass(NativeCall &c) { putObject(c.result(), widget(c)->property(kFloatingClass).value<QPointer<QObject>>().data()); }
void controlSetFloatingClass(NativeCall &c)
{
    // Kept through a QPointer, so once the object is destroyed the property reads as nil and not
    // as a dangling pointer.
    widget(c)->setProperty(kFloatingClass, QVariant::fromValue(QPointer<QObject>(toQObject(c.arg(1)))));
}
QList<QWidget *> dockClients(QWidget *site)
{
    QList<QWidget *> list;
    // A child counts when hostDockSite confirms it, so controls merely placed in the site are left
    // out. DockClientCount, DockClients and VisibleDockClientCount all start from this list.
    for (QWidget *child : site->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (hostDockSite(child) == site)
            list << child;
    return list;
}
void winDockClientCount(NativeCall &c) { c.result().i = dockClients(widget(c)).size(); }
void winVisibleDockClientCount(NativeCall &c)
{
    const QList<QWidget *> list = dockClients(widget(c));
    // Counts clients by their own hidden flag, so those on a site that is itself hidden still
    // count as visible.
    c.result().i = std::count_if(list.begin(), list.end(), [](QWidget *w) { return !w->isHidden(); });
}
void winDockClients(NativeCall &c)
{
    const QList<QWidget *> list = dockClients(widget(c));
    const int i = int(c.arg(1).i);
    if (i < 0 || i >= list.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    putObject(c.result(), list.at(i));
}

// A drop the script makes runs the control's OnDragDrop.
void controlDragDrop(NativeCall &c)
{
    QWidget *w = widget(c);
    // The handler is looked up under its upper-case name. Without one assigned, the call does
    // nothing.
    const pascal::ScriptMethod m = ControlEvents::of(w)->handler("ONDRAGDROP");
    // The arguments follow the event's order: sender, source, X, Y. The widget is stored as a
    // QObject pointer, so that the sender has the same variant type as the source.
    QVariantList args{QVariant::fromValue<QObject *>(w), QVariant::fromValue(toQObject(c.arg(1))), qlonglong(c.arg(2).i),
                      qlonglong(c.arg(3).i)};
    // The call is made only if the handler is assigned, and a false return is passed on to the
    // script as EAbort.
    if (m.isAssigned() && !m.call(args))
        throw EAbort(QString());
}

// The messages a script sends to controls: closing, text length, button clicks, scrolling and
// redrawing. Any other message is not handled and answers 0, as an unhandled message does.
void controlPerform(NativeCall &c)
{
    QWidget *w = widget(c);
    const qint64 msg = c.arg(1).i;
    const qint64 wParam = c.arg(2).i;
    qint64 result = 0;
    switch (msg) {
    // close() sends a close event that the widget may refuse, so the widget can still be open
    // afterwards; the answer is 0 either way.
    case 0x0010: w->close(); break;                        // WM_CLOSE
    case 0x000B: w->setUpdatesEnabled(wParam != 0); break; // WM_SETREDRAW
    // The same count as controlGetTextLen, so the message and the method agree.
    case 0x000E: result = text::toAnsi(controlText(w)).size(); break; // WM_GETTEXTLENGTH
    case 0x00F5:                                                      // BM_CLICK
        // Widgets that are not buttons ignore the click, and Qt's click() does nothing on a
        // disabled button.
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->click();
        break;
    case 0x0114:   // WM_HSCROLL
    case 0x0115: { // WM_VSCROLL
        // Only scroll areas have bars to drive, and the message number picks the horizontal or the
        // vertical one. Other widgets leave the switch with the answer 0.
        auto *area = qobject_cast<QAbstractScrollArea *>(w);
        QScrollBar *bar = area ? (msg == 0x0114 ? area->horizontalScrollBar() : area->verticalScrollBar()) : nullptr;
        if (!bar)
            break;
        // wParam is the index into this table: 1 steps forward by a line, 3 by a page, and 7 jumps
        // to the end. The entries at 4 and 5 do nothing but must stay, since they keep 6 and 7 in
        // their places.
        static const QAbstractSlider::SliderAction kActions[] = {
            QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepSub,
            QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderNoAction,      QAbstractSlider::SliderNoAction,
            QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
        // The range test guards the array access; a wParam of 8 or more, or a negative one, is
        // ignored.
        if (wParam >= 0 && wParam < qint64(std::size(kActions)))
            bar->triggerAction(kActions[wParam]);
        break;
    }
    default: break;
    }
    c.result().i = result;
}

// TWinControl
void winBrush(NativeCall &c)
{
    QWidget *w = widget(c);
    // One brush per widget, made on the first request and returned again later. The map is keyed
    // by address, so the entry has to go when the widget does; otherwise a new widget at the same
    // address would inherit an old brush.
    static QHash<QWidget *, QPointer<TBrush>> brushes;
    QPointer<TBrush> &b = brushes[w];
    if (!b) {
        b = new TBrush;
        // The starting colour is the control's Color if it has one, else the window colour of its
        // palette. It is set before OnChange is attached, so that making the brush does not write
        // the colour back to the control.
        b->SetColor(w->property("Color").isValid() ? w->property("Color").toInt() : controls::tColorFromColor(w->palette().window().color()));
        // The brush is the control's background: its colour is the control's Color.
        b->OnChange = [w = QPointer<QWidget>(w), brush = b.data()](QObject *) {
            // The control may be gone by the time the brush changes, hence the QPointer, and the
            // colour is written only to a class that declares Color.
            if (w && w->metaObject()->indexOfProperty("Color") >= 0)
                w->setProperty("Color", brush->Color());
        };
        // The brush is the context object of this connection, so if it is destroyed first the
        // connection ends with it and the lambda never touches a dead brush. The widget pointer
        // serves here only as the key to remove.
        QObject::connect(w, &QObject::destroyed, b, [w, brush = b.data()] {
            brushes.remove(w);
            brush->deleteLater();
        });
    }
    putObject(c.result(), b.data());
}
void winCreateParented(NativeCall &c)
{
    // QWidget::find knows only the Qt widgets of this process, so a handle from any other window
    // gives a null parent.
    QWidget *parent = QWidget::find(WId(c.arg(1).i));
    QObject *made = component::makeObject(c, parent);
    // Shown in the window it names, owned by nobody.
    vcl::setComponentOwner(made, nullptr);
    putObject(c.result(), made, parent == nullptr);
}
void winGetTabOrderList(NativeCall &c)
{
    auto *list = take<TList *>(c, c.arg(1));
    if (!list)
        return;
    QWidget *w = widget(c);
    // The focus chain is a ring, so the walk starts after the control and ends on returning to it.
    // It passes through the whole window, which is why widgets outside this control have to be
    // filtered out, along with Qt's own helpers and those that take no focus.
    for (QWidget *next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        if (!w->isAncestorOf(next) || vcl::isQtClass(next->metaObject()) || next->focusPolicy() == Qt::NoFocus)
            continue;
        pascal::Slot s;
        s.r = pascal::newObj(next);
        list->Add(s);
        // newObj made a reference for the slot; it is given up once the list has been handed the
        // slot, so the loop leaves none behind.
        pascal::release(s.r);
    }
}
void winPaintTo(NativeCall &c)
{
    // The number is looked up as a canvas handle, and one that matches no canvas is refused before
    // any drawing. The two remaining parameters are the X and Y passed on to the canvas.
    TCanvas *canvas = TCanvas::fromHandle(c.arg(1).i);
    if (!canvas)
        throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
    canvas->PaintWidget(widget(c), int(c.arg(2).i), int(c.arg(3).i));
}
void winParentWindow(NativeCall &c)
{
    QWidget *p = widget(c)->parentWidget();
    // 0 stands for no parent, and also appears when the parent has no native window yet, since
    // internalWinId() does not create one.
    c.result().i = p ? qint64(p->internalWinId()) : 0;
}
void winSetParentWindow(NativeCall &c)
{
    // A handle that matches no Qt widget, 0 included, leaves the control where it is. A match goes
    // through dockInto, so the control keeps its geometry and also counts as a dock client of that
    // window.
    if (QWidget *parent = QWidget::find(WId(c.arg(1).i)))
        dockInto(widget(c), parent, widget(c)->geometry());
}

// TDragObject, TDragImageList
void dragObjectAssign(NativeCall &c) { self<TDragObject>(c)->Assign(take<TDragObject *>(c, c.arg(1))); }
// The member is a template argument, so one getter serves the handle and both mouse deltas; put
// chooses the conversion from the field's type.
template <auto Field>
void dragField(NativeCall &c)
{
    put(c, c.result(), self<TDragObject>(c)->*Field);
}
// The handle is the one field of the three with a setter; the deltas are bound below for reading
// only.
void dragSetHandle(NativeCall &c) { self<TDragObject>(c)->DragHandle = c.arg(1).i; }

// Declares the class reference type that FloatingDockSiteClass uses below.
const AreaTypeDecl kTypes[] = {{"TWinControlClass", "TWinControl"}};

// Per class, the properties come first and then the method headings in Pascal syntax. A property
// type of two words gives the value and then the index: DockClients is "TControl Integer", and
// winDockClients reads that index from arg(1). Each declared member is served by the entry in
// kBindings with the same class and the same name in upper case, so adding or renaming one means
// changing both tables.
const ClassDecls kDeclarations[] = {
    {"TControl",
     {{"DragKind", "TDragKind"}, {"ACTION", "TBasicAction"}, {"ALIGN", "TAlign"}, {"ANCHORS", "TAnchors"}, {"BIDIMODE", "TBiDiMode"}, {"BOUNDSRECT", "TRect", 1}, {"CLIENTHEIGHT", "Integer"}, {"CLIENTWIDTH", "Integer"}, {"CONSTRAINTS", "TSizeConstraints"}, {"CONTROLSTATE", "TControlState"}, {"CONTROLSTYLE", "TControlStyle"}, {"DOCKORIENTATION", "TDockOrientation"}, {"FLOATING", "Boolean", 1}, {"FLOATINGDOCKSITECLASS", "TWinControlClass"}, {"HOSTDOCKSITE", "TWinControl"}, {"LRDOCKWIDTH", "Integer"}, {"PARENT", "TWinControl"}, {"SHOWHINT", "Boolean"}, {"TBDOCKHEIGHT", "Integer"}, {"UNDOCKHEIGHT", "Integer"}, {"UNDOCKWIDTH", "Integer"}, {"VISIBLE", "Boolean"}, {"LEFT", "Integer"}, {"TOP", "Integer"}, {"WIDTH", "Integer"}, {"HEIGHT", "Integer"}, {"CURSOR", "TCursor"}, {"HINT", "string"}, {"ENABLED", "Boolean"}},
     {"constructor Create(AOwner: TComponent)", "procedure BringToFront", "procedure Dock(NewDockSite: TWinControl; ARect: TRect)", "function Dragging: Boolean", "procedure DragDrop(Source: TObject; X, Y: Integer)", "function DrawTextBiDiModeFlags(Flags: Longint): Longint", "function DrawTextBiDiModeFlagsReadingOnly: Longint", "procedure EndDrag(Drop: Boolean)", "function GetParentComponent: TComponent", "function GetTextBuf(Buffer: PChar; BufSize: Integer): Integer", "function GetTextLen: Integer", "function HasParent: Boolean", "procedure Hide", "procedure InitiateAction; virtual", "procedure Invalidate; virtual", "function IsRightToLeft: Boolean", "function ManualFloat(ScreenPos: TRect): Boolean", "function Perform(Msg: Cardinal; WParam, LParam: Longint): Longint", "procedure Refresh", "procedure Repaint; virtual", "function ReplaceDockedControl(Control: TControl; NewDockSite: TWinControl;DropControl: TControl; ControlSide: TAlign): Boolean", "procedure SendToBack", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer); virtual", "procedure SetTextBuf(Buffer: PChar)", "procedure Show", "procedure Update; virtual", "function UseRightToLeftAlignment: Boolean", "function UseRightToLeftReading: Boolean", "function UseRightToLeftScrollBar: Boolean", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer); virtual"}},
    {"TWinControl",
     {{"DOUBLEBUFFERED", "Boolean"}, {"PARENTWINDOW", "HWnd"}, {"TABORDER", "Integer"}, {"TABSTOP", "Boolean"}, {"HELPCONTEXT", "THelpContext"}, {"HANDLE", "HWnd", 1}, {"DockClientCount", "Integer", 1}, {"DockClients", "TControl Integer", 1}, {"VisibleDockClientCount", "Integer", 1}, {"Brush", "TBrush", 1}, {"Controls", "TControl Integer", 1}, {"ControlCount", "Integer", 1}, {"Showing", "Boolean", 1}},
     {"function HandleAllocated: Boolean;", "procedure HandleNeeded;", "procedure EnableAlign;", "procedure RemoveControl(AControl: TControl);", "procedure InsertControl(AControl: TControl);", "procedure Realign;", "procedure ScaleBy(M, D: Integer);", "procedure ScrollBy(DeltaX, DeltaY: Integer);", "procedure SetFocus; virtual;", "procedure PAINTTO(DC:Longint;X,Y:INTEGER)", "function CANFOCUS:BOOLEAN", "function CONTAINSCONTROL(CONTROL:TCONTROL):BOOLEAN", "procedure DISABLEALIGN", "function FOCUSED:BOOLEAN", "procedure UPDATECONTROLSTATE", "constructor Create(AOwner: TComponent)", "constructor CreateParented(ParentWindow: HWnd)", "function FindChildControl(const ControlName: string): TControl", "procedure FlipChildren(AllLevels: Boolean)", "procedure GetTabOrderList(List: TList)", "procedure Invalidate", "procedure PaintTo(DC: HDC; X, Y: Integer)", "procedure Repaint", "procedure Update"}},
    {"TGraphicControl",
     {},
     {"constructor Create(AOwner: TComponent)"}},
    {"TCustomControl",
     {},
     {"constructor Create(AOwner: TComponent)"}},
    {"TImageList", {}, {}},
    {"TDragImageList",
     {{"DRAGCURSOR", "TCursor"}, {"Dragging", "Boolean", 1}},
     {"function BeginDrag(Window: HWND; X, Y: Integer): Boolean", "function DragLock(Window: HWND; XPos, YPos: Integer): Boolean", "function DragMove(X, Y: Integer): Boolean", "procedure DragUnlock", "function EndDrag: Boolean", "procedure HideDragImage", "function SetDragImage(Index, HotSpotX, HotSpotY: Integer): Boolean", "procedure ShowDragImage"}},
    {"TBasicAction",
     {{"ONEXECUTE", "TNotifyEvent"}, {"ONUPDATE", "TNotifyEvent"}},
     {"constructor Create(AOwner: TComponent)", "function HandlesTarget(Target: TObject): Boolean; virtual", "procedure UpdateTarget(Target: TObject); virtual", "procedure ExecuteTarget(Target: TObject); virtual", "function Execute: Boolean", "procedure RegisterChanges(Value: TBasicActionLink)", "procedure UnRegisterChanges(Value: TBasicActionLink)", "function Update: Boolean; virtual"}},
    {"TBasicActionLink",
     {{"ACTION", "TBasicAction"}, {"ONCHANGE", "TNotifyEvent"}},
     {"constructor Create(AClient: TObject); virtual", "function Execute: Boolean; virtual", "function Update: Boolean; virtual"}},
    {"TSizeConstraints",
     {{"ONCHANGE", "TNotifyEvent"}},
     {"constructor Create(Control: TControl); virtual"}},
    {"TDragObject",
     {{"Cancelling", "Boolean"}, {"DragHandle", "HWND"}, {"MouseDeltaX", "Double", 1}, {"MouseDeltaY", "Double", 1}},
     {"procedure Assign(Source: TDragObject); virtual", "function GetName: string; virtual", "procedure HideDragImage; virtual", "function Instance: THandle; virtual", "procedure ShowDragImage; virtual"}},
};

// The four control classes all name QWidget's meta-object, which is why their helpers take any
// widget. Entries with {} in place of a setter are read-only. Create is bound with TPaintBox for
// TControl and TGraphicControl, and with TPanel for TWinControl and TCustomControl. PaintTo is
// declared twice, with a Longint and with an HDC, so it has two entries, PAINTTO and PAINTTO#0,
// that lead to the same function. TImageList has no members here and no meta-object.
const ClassBindings kBindings[] = {
    {"TControl",
     &QWidget::staticMetaObject,
     {QIV_BIND(VirtualConstructor, "CREATE", component::createControlOr<TPaintBox>), QIV_BIND(Method, "BRINGTOFRONT", controlBringToFront),
      QIV_BIND(Method, "DRAGGING", controlDragging),
      // A control here is docked by the docking calls; the kind of its mouse drag is kept.
      QIV_KEPT("DRAGKIND"),
      QIV_BIND(Method, "DRAWTEXTBIDIMODEFLAGS", controlDrawTextFlags),
      QIV_BIND(Method, "DRAWTEXTBIDIMODEFLAGSREADINGONLY", controlDrawTextFlagsReadingOnly),
      QIV_BIND(Method, "GETPARENTCOMPONENT", component::parentComponent),
      QIV_BIND(Method, "GETTEXTBUF", controlGetTextBuf), QIV_BIND(Method, "GETTEXTLEN", controlGetTextLen),
      QIV_BIND(Method, "HASPARENT", component::hasParent), QIV_BIND(Method, "HIDE", controlHide),
      // There are no actions to update before a control is shown.
      QIV_BIND(VirtualMethod, "INITIATEACTION", controlNothing),
      QIV_BIND(VirtualMethod, "INVALIDATE", controlInvalidate), QIV_BIND(Method, "ISRIGHTTOLEFT", controlRightToLeft),
      QIV_BIND(Method, "REFRESH", controlRepaint), QIV_BIND(VirtualMethod, "REPAINT", controlRepaint),
      QIV_BIND(Method, "SENDTOBACK", controlSendToBack), QIV_BIND(VirtualMethod, "SETBOUNDS", controlSetBounds),
      QIV_BIND(Method, "SETTEXTBUF", controlSetTextBuf), QIV_BIND(Method, "SHOW", controlShow),
      QIV_BIND(VirtualMethod, "UPDATE", controlInvalidate),
      QIV_BIND(Method, "USERIGHTTOLEFTALIGNMENT", controlRightToLeft),
      QIV_BIND(Method, "USERIGHTTOLEFTREADING", controlRightToLeft),
      QIV_BIND(Method, "USERIGHTTOLEFTSCROLLBAR", controlRightToLeft),
      QIV_HELPERS("BIDIMODE", controlBiDiMode, controlSetBiDiMode),
      QIV_HELPERS("CLIENTHEIGHT", controlClientHeight, controlSetClientHeight),
      QIV_HELPERS("CLIENTWIDTH", controlClientWidth, controlSetClientWidth), QIV_HELPERS("FLOATING", controlFloatingNow, {}),
      QIV_HELPERS("LRDOCKWIDTH", controlWidth, controlSetWidth), QIV_HELPERS("TBDOCKHEIGHT", controlHeight, controlSetHeight),
      QIV_HELPERS("UNDOCKHEIGHT", controlHeight, controlSetHeight), QIV_HELPERS("UNDOCKWIDTH", controlWidth, controlSetWidth),
      QIV_HELPERS("PARENT", controlParent, controlSetParent), QIV_HELPERS("SHOWHINT", controlShowHint, look::setShowHint),
      QIV_HELPERS("VISIBLE", controlVisible, controlSetVisible), QIV_HELPERS("ENABLED", controlEnabled, controlSetEnabled),
      // Position, size, hint and cursor are served for every widget of a form, whatever its class
      // publishes.
      QIV_HELPERS("LEFT", controlLeft, controlSetLeft), QIV_HELPERS("TOP", controlTop, controlSetTop),
      QIV_HELPERS("WIDTH", controlWidth, controlSetWidth), QIV_HELPERS("HEIGHT", controlHeight, controlSetHeight),
      QIV_HELPERS("HINT", controlHint, controlSetHint), QIV_HELPERS("CURSOR", controlCursor, controlSetCursor),
      QIV_BIND(Method, "DOCK", controlDock), QIV_BIND(Method, "DRAGDROP", controlDragDrop),
      QIV_BIND(Method, "ENDDRAG", controlEndDrag), QIV_BIND(Method, "MANUALFLOAT", controlManualFloat),
      QIV_BIND(Method, "PERFORM", controlPerform), QIV_BIND(Method, "REPLACEDOCKEDCONTROL", controlReplaceDocked),
      QIV_HELPERS("ACTION", controlAction, controlSetAction), QIV_HELPERS("ALIGN", controlAlign, controlSetAlign),
      QIV_HELPERS("ANCHORS", controlAnchors, controlSetAnchors),
      QIV_HELPERS("BOUNDSRECT", controlBoundsRect, controlSetBoundsRect),
      QIV_HELPERS("CONSTRAINTS", controlConstraints, controlSetConstraints),
      QIV_KEPT_SET("CONTROLSTATE", kControlState), QIV_KEPT_SET("CONTROLSTYLE", kControlStyle),
      QIV_KEPT_INT("DOCKORIENTATION", kDockOrientation),
      QIV_HELPERS("FLOATINGDOCKSITECLASS", controlFloatingClass, controlSetFloatingClass),
      QIV_HELPERS("HOSTDOCKSITE", controlHostDockSite, controlSetHostDockSite)}},
    {"TWinControl",
     &QWidget::staticMetaObject,
     {QIV_BIND(Method, "HANDLEALLOCATED", winHandleAllocated), QIV_BIND(Method, "HANDLENEEDED", controlNothing),
      QIV_BIND(Method, "REMOVECONTROL", winRemoveControl), QIV_BIND(Method, "INSERTCONTROL", winInsertControl),
      QIV_BIND(Method, "SCALEBY", winScaleBy), QIV_BIND(Method, "SCROLLBY", winScrollBy),
      QIV_BIND(VirtualMethod, "SETFOCUS", winSetFocus), QIV_BIND(Method, "CANFOCUS", winCanFocus),
      QIV_BIND(Method, "CONTAINSCONTROL", winContainsControl), QIV_BIND(Method, "FOCUSED", winFocused),
      QIV_BIND(Method, "UPDATECONTROLSTATE", controlInvalidate), QIV_BIND(Constructor, "CREATE", component::createControlOr<TPanel>),
      QIV_BIND(Method, "FINDCHILDCONTROL", winFindChildControl), QIV_BIND(Method, "FLIPCHILDREN", winFlipChildren),
      QIV_BIND(Method, "INVALIDATE", controlInvalidate), QIV_BIND(Method, "REPAINT", controlRepaint),
      QIV_BIND(Method, "UPDATE", controlInvalidate), QIV_HELPERS("TABORDER", winTabOrder, winSetTabOrder),
      QIV_HELPERS("TABSTOP", winTabStop, winSetTabStop), QIV_HELPERS("HANDLE", winHandle, {}),
      QIV_HELPERS("DOCKCLIENTCOUNT", winDockClientCount, {}),
      QIV_HELPERS("VISIBLEDOCKCLIENTCOUNT", winVisibleDockClientCount, {}), QIV_HELPERS("DOCKCLIENTS", winDockClients, {}),
      QIV_BIND(Method, "ENABLEALIGN", winEnableAlign), QIV_BIND(Method, "DISABLEALIGN", winDisableAlign),
      QIV_BIND(Method, "REALIGN", winRealign), QIV_BIND(Method, "PAINTTO", winPaintTo),
      QIV_BIND(Method, "PAINTTO#0", winPaintTo),
      QIV_BIND(Constructor, "CREATEPARENTED", winCreateParented), QIV_BIND(Method, "GETTABORDERLIST", winGetTabOrderList),
      QIV_HELPERS("BRUSH", winBrush, {}), QIV_KEPT_INT("DOUBLEBUFFERED", kDoubleBuffered),
      QIV_KEPT_INT("HELPCONTEXT", kHelpContext), QIV_HELPERS("PARENTWINDOW", winParentWindow, winSetParentWindow),
      QIV_HELPERS("CONTROLS", winControls, {}), QIV_HELPERS("CONTROLCOUNT", winControlCount, {}),
      QIV_HELPERS("SHOWING", winShowing, {})}},
    {"TGraphicControl", &QWidget::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::createControlOr<TPaintBox>)}},
    {"TCustomControl", &QWidget::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::createControlOr<TPanel>)}},
    {"TImageList", nullptr, {}},
    {"TDragImageList",
     &TDragImageList::staticMetaObject,
     {QIV_METHOD("BEGINDRAG", &TDragImageList::BeginDrag), QIV_METHOD("DRAGLOCK", &TDragImageList::DragLock),
      QIV_METHOD("DRAGMOVE", &TDragImageList::DragMove), QIV_METHOD("DRAGUNLOCK", &TDragImageList::DragUnlock),
      QIV_METHOD("ENDDRAG", &TDragImageList::EndDrag), QIV_METHOD("HIDEDRAGIMAGE", &TDragImageList::HideDragImage),
      QIV_METHOD("SETDRAGIMAGE", &TDragImageList::SetDragImage), QIV_METHOD("SHOWDRAGIMAGE", &TDragImageList::ShowDragImage),
      QIV_PROP("DRAGCURSOR", &TDragImageList::DragCursor, &TDragImageList::SetDragCursor),
      QIV_READ("DRAGGING", &TDragImageList::Dragging)}},
    {"TBasicAction",
     &TBasicAction::staticMetaObject,
     {QIV_CREATE(TBasicAction), QIV_VIRTUAL("HANDLESTARGET", &TBasicAction::HandlesTarget),
      QIV_VIRTUAL("UPDATETARGET", &TBasicAction::UpdateTarget), QIV_VIRTUAL("EXECUTETARGET", &TBasicAction::ExecuteTarget),
      QIV_METHOD("EXECUTE", &TBasicAction::Execute), QIV_METHOD("REGISTERCHANGES", &TBasicAction::RegisterChanges),
      QIV_METHOD("UNREGISTERCHANGES", &TBasicAction::UnRegisterChanges), QIV_VIRTUAL("UPDATE", &TBasicAction::Update),
      {BindKind::EventProperty, "ONEXECUTE", {readEvent<&TBasicAction::OnExecute>, nullptr},
       {writeEvent<&TBasicAction::OnExecute>, nullptr}},
      {BindKind::EventProperty, "ONUPDATE", {readEvent<&TBasicAction::OnUpdate>, nullptr},
       {writeEvent<&TBasicAction::OnUpdate>, nullptr}}}},
    {"TBasicActionLink",
     &TBasicActionLink::staticMetaObject,
     {QIV_BIND(VirtualConstructor, "CREATE", actionLinkCreate), QIV_VIRTUAL("EXECUTE", &TBasicActionLink::Execute),
      QIV_VIRTUAL("UPDATE", &TBasicActionLink::Update),
      QIV_PROP("ACTION", &TBasicActionLink::Action, &TBasicActionLink::SetAction),
      {BindKind::EventProperty, "ONCHANGE", {readEvent<&TBasicActionLink::OnChange>, nullptr},
       {writeEvent<&TBasicActionLink::OnChange>, nullptr}}}},
    {"TSizeConstraints",
     &TSizeConstraints::staticMetaObject,
     {QIV_BIND(VirtualConstructor, "CREATE", constraintsCreate),
      {BindKind::EventProperty, "ONCHANGE", {readEvent<&TSizeConstraints::OnChange>, nullptr},
       {writeEvent<&TSizeConstraints::OnChange>, nullptr}}}},
    // Cancelling is the drag object's own flag, which its owner sets while it cancels a drag.
    {"TDragObject",
     &TDragObject::staticMetaObject,
     {QIV_KEPT("CANCELLING"), QIV_BIND(VirtualMethod, "ASSIGN", dragObjectAssign), QIV_VIRTUAL("GETNAME", &TDragObject::GetName),
      QIV_VIRTUAL("HIDEDRAGIMAGE", &TDragObject::HideDragImage), QIV_VIRTUAL("INSTANCE", &TDragObject::Instance),
      QIV_VIRTUAL("SHOWDRAGIMAGE", &TDragObject::ShowDragImage),
      QIV_HELPERS("DRAGHANDLE", dragField<&TDragObject::DragHandle>, dragSetHandle),
      QIV_HELPERS("MOUSEDELTAX", dragField<&TDragObject::MouseDeltaX>, {}),
      QIV_HELPERS("MOUSEDELTAY", dragField<&TDragObject::MouseDeltaY>, {})}},
};

} // namespace

namespace control {
// The helpers sit in an unnamed namespace and cannot be named from another source file. These
// forwarders let other binding code reuse align, anchors, constraints, action and dock with
// exactly the behaviour scripts get here.
void align(NativeCall &c) { controlAlign(c); }
void setAlign(NativeCall &c) { controlSetAlign(c); }
void anchors(NativeCall &c) { controlAnchors(c); }
void setAnchors(NativeCall &c) { controlSetAnchors(c); }
void constraints(NativeCall &c) { controlConstraints(c); }
void setConstraints(NativeCall &c) { controlSetConstraints(c); }
void action(NativeCall &c) { controlAction(c); }
void setAction(NativeCall &c) { controlSetAction(c); }
void dock(NativeCall &c) { controlDock(c); }
} // namespace control

// The spans only view the tables, which have static storage, so they remain valid for as long as
// the program runs and nothing is copied.
std::span<const AreaTypeDecl> controlsTypes() { return kTypes; }
std::span<const ClassDecls> controlsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> controlsBindings() { return kBindings; }

} // namespace qiv::scripting

// Hands over types and declarations only, which is what a script needs in order to name these
// members; the functions behind them come from ExecImportControls.
void CompImportControls(qiv::pascal::ApiBuilder &x)
{
    qiv::scripting::declareArea(x, qiv::scripting::controlsTypes(), qiv::scripting::controlsDeclarations());
}

// The counterpart of CompImportControls: it supplies the functions for the declared names, and has
// no use for the type list.
void ExecImportControls(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::controlsBindings()); }

#include "scripting/bindings/ImportControls.h"

#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "controls/TPageControles.h"
#include "platform/vcl/EListError.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/Component.h"

#include <QtWidgets/QWidget>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

QWidget *widget(NativeCall &c) { return self<QWidget>(c); }

// The text a control shows: its published Caption, else its Text.
QString controlText(QWidget *w)
{
    for (const char *name : {"Caption", "Text"}) {
        const QVariant v = w->property(name);
        if (v.isValid())
            return v.toString();
    }
    return w->windowTitle();
}
void setControlText(QWidget *w, const QString &text)
{
    for (const char *name : {"Caption", "Text"})
        if (w->metaObject()->indexOfProperty(name) >= 0) {
            w->setProperty(name, text);
            return;
        }
    w->setWindowTitle(text);
}

// Showing a page of a page control makes it the current page.
void showControl(QWidget *w)
{
    w->show();
    if (auto *sheet = qobject_cast<TTabSheetes *>(w))
        sheet->activate();
}

// TControl
void controlBringToFront(NativeCall &c)
{
    QWidget *w = widget(c);
    w->raise();
    if (auto *sheet = qobject_cast<TTabSheetes *>(w))
        sheet->activate();
}
void controlSendToBack(NativeCall &c) { widget(c)->lower(); }
void controlHide(NativeCall &c) { widget(c)->hide(); }
void controlShow(NativeCall &c) { showControl(widget(c)); }
void controlInvalidate(NativeCall &c) { widget(c)->update(); }
void controlRepaint(NativeCall &c) { widget(c)->repaint(); }
void controlSetBounds(NativeCall &c)
{
    widget(c)->setGeometry(int(c.arg(1).i), int(c.arg(2).i), std::max(0, int(c.arg(3).i)), std::max(0, int(c.arg(4).i)));
}
void controlDragging(NativeCall &c)
{
    widget(c);
    c.result().i = 0; // no control is ever being dragged: drag and drop is not built
}
void controlGetTextLen(NativeCall &c) { c.result().i = text::toAnsi(controlText(widget(c))).size(); }
// The buffer is passed by value: the count is what would fit, without the closing zero.
void controlGetTextBuf(NativeCall &c)
{
    const qint64 len = text::toAnsi(controlText(widget(c))).size();
    c.result().i = std::clamp<qint64>(c.arg(2).i - 1, 0, len);
}
void controlSetTextBuf(NativeCall &c) { setControlText(widget(c), toQString(c.arg(1))); }
void controlRightToLeft(NativeCall &c) { c.result().i = widget(c)->layoutDirection() == Qt::RightToLeft; }
void controlDrawTextFlags(NativeCall &c)
{
    const bool rtl = widget(c)->layoutDirection() == Qt::RightToLeft;
    constexpr qint64 DT_RTLREADING = 0x20000;
    c.result().i = rtl ? (c.arg(1).i | DT_RTLREADING) : c.arg(1).i;
}
void controlDrawTextFlagsReadingOnly(NativeCall &c)
{
    c.result().i = widget(c)->layoutDirection() == Qt::RightToLeft ? 0x20000 : 0;
}
void controlNothing(NativeCall &c) { widget(c); }

void controlVisible(NativeCall &c) { c.result().i = !widget(c)->isHidden(); }
void controlSetVisible(NativeCall &c)
{
    if (c.arg(1).i)
        showControl(widget(c));
    else
        widget(c)->hide();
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
    if (auto *pages = qobject_cast<TPageControles *>(parent))
        if (auto *sheet = qobject_cast<TTabSheetes *>(w)) {
            pages->addSheet(sheet);
            return;
        }
    const bool hidden = w->isHidden();
    w->setParent(parent);
    if (!hidden)
        w->show();
}
void controlShowHint(NativeCall &c) { c.result().i = widget(c)->property("ShowHint").toBool(); }
void controlSetShowHint(NativeCall &c) { widget(c)->setProperty("ShowHint", c.arg(1).i != 0); }
void controlClientWidth(NativeCall &c) { c.result().i = widget(c)->contentsRect().width(); }
void controlSetClientWidth(NativeCall &c)
{
    QWidget *w = widget(c);
    w->resize(int(c.arg(1).i) + w->width() - w->contentsRect().width(), w->height());
}
void controlClientHeight(NativeCall &c) { c.result().i = widget(c)->contentsRect().height(); }
void controlSetClientHeight(NativeCall &c)
{
    QWidget *w = widget(c);
    w->resize(w->width(), int(c.arg(1).i) + w->height() - w->contentsRect().height());
}
// TBiDiMode: bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly.
void controlBiDiMode(NativeCall &c) { c.result().i = widget(c)->layoutDirection() == Qt::RightToLeft ? 1 : 0; }
void controlSetBiDiMode(NativeCall &c) { widget(c)->setLayoutDirection(c.arg(1).i == 0 ? Qt::LeftToRight : Qt::RightToLeft); }
void controlFloating(NativeCall &c)
{
    widget(c);
    c.result().i = 0; // controls here are never undocked into floating windows
}
void controlWidth(NativeCall &c) { c.result().i = widget(c)->width(); }
void controlSetWidth(NativeCall &c) { widget(c)->resize(std::max(0, int(c.arg(1).i)), widget(c)->height()); }
void controlHeight(NativeCall &c) { c.result().i = widget(c)->height(); }
void controlSetHeight(NativeCall &c) { widget(c)->resize(widget(c)->width(), std::max(0, int(c.arg(1).i))); }
void controlLeft(NativeCall &c) { c.result().i = widget(c)->x(); }
void controlSetLeft(NativeCall &c) { widget(c)->move(int(c.arg(1).i), widget(c)->y()); }
void controlTop(NativeCall &c) { c.result().i = widget(c)->y(); }
void controlSetTop(NativeCall &c) { widget(c)->move(widget(c)->x(), int(c.arg(1).i)); }
void controlHint(NativeCall &c)
{
    QWidget *w = widget(c);
    const QVariant v = w->property("Hint");
    putString(c.result(), v.isValid() ? v.toString() : w->toolTip());
}
void controlSetHint(NativeCall &c)
{
    QWidget *w = widget(c);
    if (w->metaObject()->indexOfProperty("Hint") >= 0)
        w->setProperty("Hint", toQString(c.arg(1)));
    else
        w->setToolTip(toQString(c.arg(1)));
}
void controlCursor(NativeCall &c) { c.result().i = widget(c)->property("Cursor").toInt(); }
void controlSetCursor(NativeCall &c) { widget(c)->setProperty("Cursor", int(c.arg(1).i)); }

// TWinControl
void winSetFocus(NativeCall &c)
{
    QWidget *w = widget(c);
    if (auto *sheet = qobject_cast<TTabSheetes *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
        sheet->activate();
    w->setFocus(Qt::OtherFocusReason);
}
void winCanFocus(NativeCall &c)
{
    QWidget *w = widget(c);
    c.result().i = w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisible();
}
void winFocused(NativeCall &c) { c.result().i = widget(c)->hasFocus(); }
void winHandleAllocated(NativeCall &c) { c.result().i = widget(c)->testAttribute(Qt::WA_WState_Created); }
void winRemoveControl(NativeCall &c)
{
    auto *child = take<QWidget *>(c, c.arg(1));
    if (child && child->parentWidget() == widget(c))
        child->setParent(nullptr);
}
void winInsertControl(NativeCall &c)
{
    auto *child = take<QWidget *>(c, c.arg(1));
    if (!child)
        return;
    child->setParent(widget(c));
    child->show();
}
// Scales the control and everything inside it by M/D, as a form does for another screen density.
void scaleWidget(QWidget *w, int m, int d)
{
    const QRect r = w->geometry();
    w->setGeometry(r.x() * m / d, r.y() * m / d, r.width() * m / d, r.height() * m / d);
    for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!vcl::isQtClass(child->metaObject()))
            scaleWidget(child, m, d);
}
void winScaleBy(NativeCall &c)
{
    const int d = int(c.arg(2).i);
    if (d == 0)
        throw EConvertError(QStringLiteral("Division by zero"));
    scaleWidget(widget(c), int(c.arg(1).i), d);
}
void winScrollBy(NativeCall &c) { widget(c)->scroll(int(c.arg(1).i), int(c.arg(2).i)); }
void winContainsControl(NativeCall &c)
{
    auto *other = take<QWidget *>(c, c.arg(1));
    c.result().i = other && (other == widget(c) || widget(c)->isAncestorOf(other));
}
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
        child->move(w->width() - child->x() - child->width(), child->y());
        if (allLevels)
            flip(child, true);
    }
}
void winFlipChildren(NativeCall &c) { flip(widget(c), c.arg(1).i != 0); }
void winTabStop(NativeCall &c) { c.result().i = (widget(c)->focusPolicy() & Qt::TabFocus) != 0; }
void winSetTabStop(NativeCall &c) { widget(c)->setFocusPolicy(c.arg(1).i ? Qt::StrongFocus : Qt::ClickFocus); }
void winHandle(NativeCall &c) { c.result().i = qint64(widget(c)->internalWinId()); }
void winZero(NativeCall &c)
{
    widget(c);
    c.result().i = 0;
}
void winControls(NativeCall &c)
{
    const QList<QWidget *> list = childControls(widget(c));
    const int i = int(c.arg(1).i);
    if (i < 0 || i >= list.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    putObject(c.result(), list.at(i));
}
void winControlCount(NativeCall &c) { c.result().i = childControls(widget(c)).size(); }
void winShowing(NativeCall &c) { c.result().i = widget(c)->isVisible(); }
void winTabOrder(NativeCall &c)
{
    QWidget *w = widget(c);
    QWidget *parent = w->parentWidget();
    c.result().i = parent ? childControls(parent).indexOf(w) : -1;
}
// Moves the control in its parent's tab chain: it follows the sibling now at that place.
void winSetTabOrder(NativeCall &c)
{
    QWidget *w = widget(c);
    QWidget *parent = w->parentWidget();
    if (!parent)
        return;
    const QList<QWidget *> siblings = childControls(parent);
    const int to = std::clamp(int(c.arg(1).i), 0, int(siblings.size()) - 1);
    if (to > 0)
        QWidget::setTabOrder(siblings.at(to == siblings.indexOf(w) ? to : to - 1), w);
}

const AreaTypeDecl kTypes[] = {{"TWinControlClass", "TWinControl"}};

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

const ClassBindings kBindings[] = {
    {"TControl",
     &QWidget::staticMetaObject,
     {QIV_BIND(VirtualConstructor, "CREATE", component::create), QIV_BIND(Method, "BRINGTOFRONT", controlBringToFront),
      QIV_BIND(Method, "DRAGGING", controlDragging),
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
      QIV_HELPERS("CLIENTWIDTH", controlClientWidth, controlSetClientWidth), QIV_HELPERS("FLOATING", controlFloating, {}),
      QIV_HELPERS("LRDOCKWIDTH", controlWidth, controlSetWidth), QIV_HELPERS("TBDOCKHEIGHT", controlHeight, controlSetHeight),
      QIV_HELPERS("UNDOCKHEIGHT", controlHeight, controlSetHeight), QIV_HELPERS("UNDOCKWIDTH", controlWidth, controlSetWidth),
      QIV_HELPERS("PARENT", controlParent, controlSetParent), QIV_HELPERS("SHOWHINT", controlShowHint, controlSetShowHint),
      QIV_HELPERS("VISIBLE", controlVisible, controlSetVisible), QIV_HELPERS("ENABLED", controlEnabled, controlSetEnabled),
      // Position, size, hint and cursor are served for every widget of a form, whatever its class
      // publishes.
      QIV_HELPERS("LEFT", controlLeft, controlSetLeft), QIV_HELPERS("TOP", controlTop, controlSetTop),
      QIV_HELPERS("WIDTH", controlWidth, controlSetWidth), QIV_HELPERS("HEIGHT", controlHeight, controlSetHeight),
      QIV_HELPERS("HINT", controlHint, controlSetHint), QIV_HELPERS("CURSOR", controlCursor, controlSetCursor)}},
    {"TWinControl",
     &QWidget::staticMetaObject,
     {QIV_BIND(Method, "HANDLEALLOCATED", winHandleAllocated), QIV_BIND(Method, "HANDLENEEDED", controlNothing),
      QIV_BIND(Method, "REMOVECONTROL", winRemoveControl), QIV_BIND(Method, "INSERTCONTROL", winInsertControl),
      QIV_BIND(Method, "SCALEBY", winScaleBy), QIV_BIND(Method, "SCROLLBY", winScrollBy),
      QIV_BIND(VirtualMethod, "SETFOCUS", winSetFocus), QIV_BIND(Method, "CANFOCUS", winCanFocus),
      QIV_BIND(Method, "CONTAINSCONTROL", winContainsControl), QIV_BIND(Method, "FOCUSED", winFocused),
      QIV_BIND(Method, "UPDATECONTROLSTATE", controlInvalidate), QIV_BIND(Constructor, "CREATE", component::create),
      QIV_BIND(Method, "FINDCHILDCONTROL", winFindChildControl), QIV_BIND(Method, "FLIPCHILDREN", winFlipChildren),
      QIV_BIND(Method, "INVALIDATE", controlInvalidate), QIV_BIND(Method, "REPAINT", controlRepaint),
      QIV_BIND(Method, "UPDATE", controlInvalidate), QIV_HELPERS("TABORDER", winTabOrder, winSetTabOrder),
      QIV_HELPERS("TABSTOP", winTabStop, winSetTabStop), QIV_HELPERS("HANDLE", winHandle, {}),
      QIV_HELPERS("DOCKCLIENTCOUNT", winZero, {}), QIV_HELPERS("VISIBLEDOCKCLIENTCOUNT", winZero, {}),
      QIV_HELPERS("CONTROLS", winControls, {}), QIV_HELPERS("CONTROLCOUNT", winControlCount, {}),
      QIV_HELPERS("SHOWING", winShowing, {})}},
    {"TGraphicControl", &QWidget::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::create)}},
    {"TCustomControl", &QWidget::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::create)}},
    {"TImageList", nullptr, {}},
    // Drag images, actions, action links, size constraints and drag objects have no natives yet.
    {"TDragImageList", nullptr, {}},
    {"TBasicAction", nullptr, {}},
    {"TBasicActionLink", nullptr, {}},
    {"TSizeConstraints", nullptr, {}},
    {"TDragObject", nullptr, {}},
};

} // namespace

std::span<const AreaTypeDecl> controlsTypes() { return kTypes; }
std::span<const ClassDecls> controlsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> controlsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportControls(qiv::pascal::ApiBuilder &x)
{
    qiv::scripting::declareArea(x, qiv::scripting::controlsTypes(), qiv::scripting::controlsDeclarations());
}

void ExecImportControls(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::controlsBindings()); }

/*
 * Makes the common controls (list and tree views, tab and page controls, status bars, rich edits,
 * date pickers and their helper objects) usable from Pascal scripts. One set of tables gives the
 * compile side types and members as Pascal text; another ties member names to native code, either
 * a widget's own method or a small wrapper taking a NativeCall. A wrapper finds its widget through
 * self or selfOf, reads the script's arguments from c.arg(1) on, calls Qt or the platform class
 * and fills c.result(). State lives in the widgets and their row, node and panel objects, not
 * here.
 */
#include "scripting/bindings/ImportComCtrls.h"

#include "scripting/rtl/RtlNatives_p.h"
#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ControlLook.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/ListViewBinding.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/OwnerDrawHandlers.h"

#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TDateTimePicker.h"
#include "platform/widgets/std/TListItems.h"
#include "platform/widgets/std/TRichEdit.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/widgets/std/TWorkAreas.h"
#include "platform/widgets/std/TUpDown.h"
#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptMethod.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/Value.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/text/ObjectHold.h"
#include "platform/ui/PagePrinter.h"
#include "platform/vcl/FileOpenErrors.h"
#include "platform/vcl/PersistentAssign.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

#include <QtCore/QHash>
#include <QtCore/QTextStream>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <limits>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// TConversionClass is a plain alias of TConversion, so a script holds a converter object where the
// name suggests a class reference; reDefaultConverter and its setter depend on that. In the event
// types a var parameter needs a handler type with a reference in the same place: var AllowChange:
// Boolean goes with the bool & that ends TreeAllowHandler, and var Compare: Integer with the int &
// that ends TreeCompareHandler.
const AreaTypeDecl kTypes[] = {
    {"TConversionClass", "TConversion"},
    {"TCustomDrawStage", "(cdPrePaint, cdPostPaint, cdPreErase, cdPostErase)"},
    {"TTVAdvancedCustomDrawItemEvent", "procedure (Sender: TCustomTreeView; const ARect: TRect; Stage: TCustomDrawStage; var DefaultDraw: Boolean )"},
    {"TTVChangedEvent", "procedure(Sender: TObject ; Node: TTreeNode)"},
    {"TTVChangingEvent", "procedure(Sender: TObject; Node: TTreeNode; var AllowChange: Boolean)"},
    {"TTVExpandedEvent", "procedure(Sender: TObject ; Node: TTreeNode)"},
    {"TTVCollapsingEvent", "procedure(Sender: TObject ; Node: TTreeNode; var AllowCollapse: Boolean)"},
    {"TTVCompareEvent", "procedure(Sender: TObject; Node1, Node2: TTreeNode; Data: Integer; var Compare: Integer)"},
    {"TLVColumnRClickEvent", "procedure(Sender: TObject ; Column: TListColumn)"},
    {"LVOwnerDataEvent", "procedure(Sender: TObject; Item: TListItem)"},
    {"TLVOwnerDataHintEvent", "procedure(Sender: TObject; StartIndex, EndIndex: Integer)"},
    {"TLVOwnerDataStateChangeEvent", "procedure (Sender: TObject; StartIndex, EndIndex: Integer; OldState, NewState: TItemStates)"},
    {"TLVDrawItemEvent", "procedure(Sender: TCustomListView; Item: TListItem; Rect: TRect; State: TOwnerDrawState)"},
};

// The list views' OnChange, OnChanging and OnCompare are not offered: the tree view's event types
// they would be declared with do not match what a list view passes.
const ClassDecls kDeclarations[] = {
    {"TCustomListView",
     {{"CHECKBOXES", "Boolean"}, {"DROPTARGET", "TListItem"}, {"FLATSCROLLBARS", "Boolean"}, {"FULLDRAG", "Boolean"}, {"GRIDLINES", "Boolean"}, {"HOTTRACK", "Boolean"}, {"HOTTRACKSTYLES", "TListHotTrackStyles"}, {"ITEMFOCUSED", "TListItem"}, {"ROWSELECT", "Boolean"}, {"SELECTED", "TListItem"}, {"Column", "TListColumn Integer", 1}, {"Canvas", "TCanvas", 1}, {"SelCount", "Integer", 1}, {"TopItem", "TListItem", 1}, {"VisibleRowCount", "Integer", 1}, {"BoundingRect", "TRect", 1}, {"WorkAreas", "TWorkAreas", 1}},
     {"constructor CREATE(AOwner: TComponent)", "function AlphaSort: Boolean", "procedure Arrange(Code: TListArrangement)", "function FindCaption(StartIndex: Integer; Value: string; Partial, Inclusive, Wrap: Boolean): TListItem", "function FindData(StartIndex: Integer; Value: Pointer; Inclusive, Wrap: Boolean): TListItem", "function GetHitTestInfoAt(X, Y: Integer): THitTests", "function GetItemAt(X, Y: Integer): TListItem", "function GetNextItem(StartItem: TListItem; Direction: TSearchDirection; States: TItemStates): TListItem", "function GetSearchString: string", "function IsEditing: Boolean", "procedure Scroll(DX, DY: Integer)", "function StringWidth(S: string): Integer", "procedure UpdateItems(FirstIndex, LastIndex: Integer)"}},
    {"TCustomRichEdit",
     {{"DEFATTRIBUTES", "TTextAttributes"}, {"DEFAULTCONVERTER", "TConversionClass"}, {"PAGERECT", "TRect"}, {"SELATTRIBUTES", "TTextAttributes"}, {"Paragraph", "TParaAttributes", 1}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Clear", "function FindText(const SearchStr: string; StartPos, Length: Integer; Options: TSearchTypes): Integer", "function GetSelTextBuf(Buffer: PChar; BufSize: Integer): Integer", "procedure Print(const Caption: string)"}},
    {"TCustomTabControl",
     {{"Canvas", "TCanvas", 1}},
     {"constructor CREATE(AOwner: TComponent)", "function GetHitTestInfoAt(X, Y: Integer): THitTests", "function IndexOfTabAt(X, Y: Integer): Integer", "function RowCount: Integer", "procedure ScrollTabs(Delta: Integer)", "function TabRect(Index: Integer): TRect"}},
    {"TCustomTreeView",
     {{"DROPTARGET", "TTreeNode"}, {"SELECTED", "TTreeNode"}, {"TOPITEM", "TTreeNode"}, {"Canvas", "TCanvas", 1}},
     {"constructor Create(AOwner: TComponent)", "function AlphaSort: Boolean", "function CustomSort(SortProc: TTVCompare; Data: Longint): Boolean", "procedure FullCollapse", "procedure FullExpand", "function GetHitTestInfoAt(X, Y: Integer): THitTests", "function GetNodeAt(X, Y: Integer): TTreeNode", "function IsEditing: Boolean", "procedure LoadFromFile(const FileName: string)", "procedure LoadFromStream(Stream: TStream)", "procedure SaveToFile(const FileName: string)", "procedure SaveToStream(Stream: TStream)"}},
    {"TCustomUpDown",
     {},
     {"constructor CREATE(AOwner: TComponent)"}},
    {"TDateTimePicker",
     {{"CALALIGNMENT", "TDTCalAlignment"}, {"CHECKED", "Boolean"}, {"DATEFORMAT", "TDTDateFormat"}, {"DATEMODE", "TDTDateMode"}, {"KIND", "TDateTimeKind"}, {"PARSEINPUT", "Boolean"}, {"SHOWCHECKBOX", "Boolean"}, {"TIME", "TTime"}, {"OnCloseUp", "TNotifyEvent"}, {"OnChange", "TNotifyEvent"}, {"OnDropDown", "TNotifyEvent"}, {"OnUserInput", "TDTParseInputEvent"}, {"DROPPEDDOWN", "Boolean", 1}},
     {"constructor CREATE(AOwner: TComponent)"}},
    {"TListView",
     {{"Align", "TAlign"}, {"Anchors", "TAnchors"}, {"AllocBy", "Integer"}, {"BiDiMode", "TBiDiMode"}, {"BorderWidth", "TBorderWidth"}, {"Color", "TColor"}, {"Ctl3D", "Boolean"}, {"ColumnClick", "Boolean"}, {"Constraints", "TSizeConstraints"}, {"DragKind", "TDragKind"}, {"DragCursor", "TCursor"}, {"Enabled", "Boolean"}, {"Font", "TFont"}, {"FlatScrollBars", "Boolean"}, {"FullDrag", "Boolean"}, {"GridLines", "Boolean"}, {"HotTrack", "Boolean"}, {"HotTrackStyles", "TListHotTrackStyles"}, {"HoverTime", "Integer"}, {"LargeImages", "TCustomImageList"}, {"MultiSelect", "Boolean"}, {"OwnerData", "Boolean"}, {"RowSelect", "Boolean"}, {"ShowColumnHeaders", "Boolean"}, {"ShowWorkAreas", "Boolean"}, {"SmallImages", "TCustomImageList"}, {"SortType", "TSortType"}, {"StateImages", "TCustomImageList"}, {"ViewStyle", "TViewStyle"}, {"Visible", "Boolean"}, {"HideSelection", "Boolean"}, {"ParentBiDiMode", "Boolean"}, {"ParentColor", "Boolean"}, {"ParentFont", "Boolean"}, {"ParentShowHint", "Boolean"}, {"PopupMenu", "TPopupMenu"}, {"TabStop", "Boolean"}, {"OnClick", "TNotifyEvent"}, {"OnColumnDragged", "TNotifyEvent"}, {"OnDblClick", "TNotifyEvent"}, {"OnDragDrop", "TDragDropEvent"}, {"OnDragOver", "TDragOverEvent"}, {"OnEndDock", "TEndDragEvent"}, {"OnEndDrag", "TEndDragEvent"}, {"OnEnter", "TNotifyEvent"}, {"OnExit", "TNotifyEvent"}, {"OnKeyDown", "TKeyEvent"}, {"OnKeyPress", "TKeyPressEvent"}, {"OnKeyUp", "TKeyEvent"}, {"OnMouseDown", "TMouseEvent"}, {"OnMouseMove", "TMouseMoveEvent"}, {"OnMouseUp", "TMouseEvent"}, {"OnStartDrag", "TStartDragEvent"}, {"ReadOnly", "Boolean"}, {"ParentCtl3D", "Boolean"}},
     {}},
    {"TPageControl",
     {{"ACTIVEPAGE", "TTabSheet"}, {"ActivePageIndex", "Integer"}, {"PageCount", "Integer", 1}, {"Pages", "TTabSheet Integer", 1}},
     {"constructor CREATE(AOwner: TComponent)", "function FindNextPage(CurPage: TTabSheet; GoForward, CheckTabVisible: Boolean): TTabSheet", "procedure SelectNextPage(GoForward: Boolean)"}},
    {"TProgressBar",
     {{"MAX", "Integer"}, {"MIN", "Integer"}, {"POSITION", "Integer"}, {"SMOOTH", "Boolean"}, {"STEP", "Integer"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure StepBy(Delta: Integer)", "procedure StepIt"}},
    {"TRichEdit",
     {},
     {}},
    {"TStatusBar",
     {{"AUTOHINT", "Boolean"}, {"USESYSTEMFONT", "Boolean"}, {"PANELS", "TStatusPanels"}, {"SIMPLEPANEL", "Boolean"}, {"SIMPLETEXT", "string"}, {"SIZEGRIP", "Boolean"}, {"ONHINT", "TNotifyEvent"}, {"ONDRAWPANEL", "TDrawPanelEvent"}, {"Canvas", "TCanvas", 1}},
     {"constructor CREATE(AOwner: TComponent)", "function ExecuteAction(Action: TBasicAction): Boolean", "procedure FlipChildren(AllLevels: Boolean)"}},
    {"TTabControl",
     {{"HotTrack", "Boolean", 1}, {"Images", "TCustomImageList", 1}, {"MultiLine", "Boolean", 1}, {"MultiSelect", "Boolean", 1}, {"OwnerDraw", "Boolean", 1}, {"RaggedRight", "Boolean", 1}, {"ScrollOpposite", "Boolean", 1}, {"Style", "tTabStyle", 1}, {"TabHeight", "Smallint", 1}, {"TabIndex", "Integer", 1}, {"TabPosition", "TTabPosition", 1}, {"Tabs", "TStrings", 1}, {"TabWidth", "Smallint", 1}, {"Canvas", "TCanvas", 1}, {"DisplayRect", "TRect", 1}},
     {}},
    {"TTabSheet",
     {{"HIGHLIGHTED", "Boolean"}, {"IMAGEINDEX", "TImageIndex"}, {"PAGECONTROL", "TPageControl"}, {"PAGEINDEX", "Integer"}, {"TABVISIBLE", "Boolean"}, {"ONHIDE", "TNotifyEvent"}, {"ONSHOW", "TNotifyEvent"}, {"TABINDEX", "Integer", 1}},
     {"constructor CREATE(AOwner: TComponent)"}},
    {"TTreeNode",
     {{"CUT", "Boolean"}, {"DATA", "Pointer"}, {"DROPTARGET", "Boolean"}, {"EXPANDED", "Boolean"}, {"FOCUSED", "Boolean"}, {"HASCHILDREN", "Boolean"}, {"IMAGEINDEX", "TImageIndex"}, {"ITEM", "TTreeNode Integer"}, {"OVERLAYINDEX", "Integer"}, {"SELECTED", "Boolean"}, {"SELECTEDINDEX", "Integer"}, {"STATEINDEX", "Integer"}, {"TEXT", "string"}, {"ABSOLUTEINDEX", "Integer", 1}, {"COUNT", "Integer", 1}, {"DELETING", "Boolean", 1}, {"HANDLE", "HWND", 1}, {"ISVISIBLE", "Boolean", 1}, {"LEVEL", "Integer", 1}, {"OWNER", "TTreeNodes", 1}, {"PARENT", "TTreeNode", 1}, {"TREEVIEW", "TCustomTreeView", 1}, {"INDEX", "Longint", 1}},
     {"constructor Create(AOwner: TTreeNodes)", "function AlphaSort: Boolean", "procedure Collapse(Recurse: Boolean)", "function CustomSort(SortProc: TTVCompare; Data: Longint): Boolean", "procedure DeleteChildren", "procedure Delete", "function DisplayRect(TextOnly: Boolean): TRect", "function EditText: Boolean", "procedure EndEdit(Cancel: Boolean)", "procedure Expand(Recurse: Boolean)", "function GetFirstChild: TTreeNode", "function GetHandle: HWND", "function GetLastChild: TTreeNode", "function GetNext: TTreeNode", "function GetNextChild(Value: TTreeNode): TTreeNode", "function GetNextSibling: TTreeNode", "function GetNextVisible: TTreeNode", "function HasAsParent(Value: TTreeNode): Boolean", "function IndexOf(Value: TTreeNode): Integer", "procedure MakeVisible", "procedure MoveTo(Destination: TTreeNode; Mode: TNodeAttachMode);virtual", "function GetPrev: TTreeNode", "function GetPrevChild(Value: TTreeNode): TTreeNode", "function getPrevSibling: TTreeNode", "function GetPrevVisible: TTreeNode", "procedure Assign(Source: TPersistent)"}},
    {"TTreeNodes",
     {{"Item", "TTreeNode Integer", 1}, {"Count", "Integer", 1}, {"Handle", "HWND", 1}, {"Owner", "TCustomTreeView", 1}},
     {"constructor Create(AOwner: TCustomTreeView)", "function Add(Node: TTreeNode; const S: string): TTreeNode", "function AddChild(Node: TTreeNode; const S: string): TTreeNode", "function AddChildFirst(Node: TTreeNode; const S: string): TTreeNode", "function AddChildObject(Node: TTreeNode; const S: string; Ptr: Pointer): TTreeNode", "function AddChildObjectFirst(Node: TTreeNode; const S: string; Ptr: Pointer): TTreeNode", "function AddFirst(Node: TTreeNode; const S: string): TTreeNode", "function AddObject(Node: TTreeNode; const S: string; Ptr: Pointer): TTreeNode", "function AddObjectFirst(Node: TTreeNode; const S: string; Ptr: Pointer): TTreeNode", "procedure Assign(Source: TPersistent)", "procedure BeginUpdate", "procedure Clear", "procedure Delete(Node: TTreeNode)", "procedure EndUpdate", "function GetFirstNode: TTreeNode", "function Insert(Node: TTreeNode; const S: string): TTreeNode", "function InsertObject(Node: TTreeNode; const S: string; Ptr: Pointer):TTreeNode"}},
    {"TTreeView",
     {{"Align", "TAlign"}, {"Anchors", "TAnchors"}, {"BiDiMode", "TBiDiMode"}, {"AutoExpand", "Boolean"}, {"BorderWidth", "TBorderWidth"}, {"Color", "TColor"}, {"Ctl3D", "Boolean"}, {"Constraints", "TSizeConstraints"}, {"DragKind", "TDragKind"}, {"DragCursor", "TCursor"}, {"Enabled", "Boolean"}, {"Font", "TFont"}, {"HideSelection", "Boolean"}, {"ParentBiDiMode", "Boolean"}, {"ParentColor", "Boolean"}, {"ParentCtl3D", "Boolean"}, {"ParentFont", "Boolean"}, {"ParentShowHint", "Boolean"}, {"PopupMenu", "TPopupMenu"}, {"TabStop", "Boolean"}, {"Visible", "Boolean"}, {"OnChange", "TTVChangedEvent"}, {"OnChanging", "TTVChangingEvent"}, {"OnClick", "TNotifyEvent"}, {"OnCollapsed", "TTVExpandedEvent"}, {"OnCollapsing", "TTVCollapsingEvent"}, {"OnCompare", "TTVCompareEvent"}, {"OnDblClick", "TNotifyEvent"}, {"OnDeletion", "TTVExpandedEvent"}, {"OnDragDrop", "TDragDropEvent"}, {"OnDragOver", "TDragOverEvent"}, {"OnEdited", "TTVEditedEvent"}, {"OnEditing", "TTVEditingEvent"}, {"OnEndDock", "TEndDragEvent"}, {"OnEndDrag", "TEndDragEvent"}, {"OnEnter", "TNotifyEvent"}, {"OnExit", "TNotifyEvent"}, {"OnExpanded", "TTVExpandedEvent"}, {"OnGetImageIndex", "TTVExpandedEvent"}, {"OnGetSelectedIndex", "TTVExpandedEvent"}, {"OnKeyDown", "TKeyEvent"}, {"OnKeyPress", "TKeyPressEvent"}, {"OnKeyUp", "TKeyEvent"}, {"OnMouseDown", "TMouseEvent"}, {"OnMouseMove", "TMouseMoveEvent"}, {"OnMouseUp", "TMouseEvent"}, {"OnStartDrag", "TStartDragEvent"}, {"BorderStyle", "TBorderStyle"}, {"ChangeDelay", "Integer"}, {"DragMode", "TDragMode"}, {"HotTrack", "Boolean"}, {"Images", "TCustomImageList"}, {"Indent", "Integer"}, {"Items", "TTreeNodes"}, {"ReadOnly", "Boolean"}, {"RightClickSelect", "Boolean"}, {"RowSelect", "Boolean"}, {"ShowButtons", "Boolean"}, {"ShowLines", "Boolean"}, {"ShowRoot", "Boolean"}, {"SortType", "TSortType"}, {"StateImages", "TCustomImageList"}, {"ToolTips", "Boolean"}},
     {}},
    {"TCommonCalendar",
     {},
     {"constructor Create(AOwner: TComponent)", "procedure BoldDays(Days: array of LongWord; var MonthBoldInfo: LongWord)"}},
    {"TWorkAreas",
     {},
     {"procedure Delete(Index: Integer)"}},
    {"TOwnedCollection",
     {},
     {}},
    {"TConversion",
     {},
     {"function ConvertReadStream(Stream: TStream; Buffer: PChar; BufSize: Integer): Integer; virtual", "function ConvertWriteStream(Stream: TStream; Buffer: PChar; BufSize: Integer): Integer; virtual"}},
    {"TParaAttributes",
     {{"FirstIndent", "Longint"}, {"LeftIndent", "Longint"}, {"Numbering", "TNumberingStyle"}, {"RightIndent", "Longint"}, {"Tab", "Longint Byte"}, {"TabCount", "Integer"}},
     {"constructor Create(AOwner: TCustomRichEdit)", "procedure Assign(Source: TPersistent)"}},
    {"TTextAttributes",
     {{"Charset", "TFontCharset"}, {"Color", "TColor"}, {"Name", "TFontName"}, {"Pitch", "TFontPitch"}, {"Protected", "Boolean"}, {"Size", "Integer"}, {"Style", "TFontStyles"}, {"Height", "Integer"}, {"ConsistentAttributes", "TConsistentAttributes", 1}},
     {"constructor Create(AOwner: TCustomRichEdit; AttributeType: TAttributeType)", "procedure Assign(Source: TPersistent)"}},
    {"TStatusPanels",
     {{"Items", "TStatusPanel Integer"}},
     {"constructor Create(StatusBar: TStatusBar)", "function Add: TStatusPanel"}},
    {"TStatusPanel",
     {{"BiDiMode", "TBiDiMode"}, {"ParentBiDiMode", "Boolean"}, {"Style", "TStatusPanelStyle"}, {"Text", "string"}, {"Width", "Integer"}},
     {"constructor Create(Collection: TCollection)", "procedure Assign(Source: TPersistent)", "procedure ParentBiDiModeChanged", "function UseRightToLeftAlignment: Boolean", "function UseRightToLeftReading: Boolean"}},
    {"TListColumn",
     {{"AutoSize", "Boolean"}, {"Caption", "string"}, {"ImageIndex", "TImageIndex"}, {"MaxWidth", "Integer"}, {"MinWidth", "Integer"}, {"Width", "Integer"}, {"Tag", "Integer"}},
     {"constructor Create(Collection: TCollection)", "procedure Assign(Source: TPersistent)"}},
    {"TListItem",
     {{"Caption", "string"}, {"Checked", "Boolean"}, {"Cut", "Boolean"}, {"DropTarget", "Boolean"}, {"Focused", "Boolean"}, {"ImageIndex", "TImageIndex"}, {"Indent", "Integer"}, {"Left", "Integer"}, {"OverlayIndex", "TImageIndex"}, {"Selected", "Boolean"}, {"SubItems", "TStrings"}, {"StateIndex", "TImageIndex"}, {"SubItemImages", "Integer Integer"}, {"Top", "Integer"}, {"Handle", "HWND", 1}, {"Index", "Integer", 1}, {"ListView", "TCustomListView", 1}, {"Owner", "TListItems", 1}},
     {"constructor Create(AOwner: TListItems)", "procedure Assign(Source: TPersistent)", "procedure CancelEdit", "procedure Delete", "function DisplayRect(Code: TDisplayCode): TRect", "function EditCaption: Boolean", "procedure MakeVisible(PartialOK: Boolean)", "procedure Update", "function WorkArea: Integer"}},
    {"TListItems",
     {{"Count", "Integer"}, {"Item", "TListItem Integer"}, {"Handle", "HWND", 1}, {"Owner", "TCustomListView", 1}},
     {"constructor Create(AOwner: TCustomListView)", "function Add: TListItem", "procedure Assign(Source: TPersistent)", "procedure BeginUpdate", "procedure Clear", "procedure Delete(Index: Integer)", "procedure EndUpdate", "function IndexOf(Value: TListItem): Integer", "function Insert(Index: Integer): TListItem"}},
};

// List views: any tree widget that shows rows (the list view and the system's own).
QTreeWidget *listView(NativeCall &c) { return self<QTreeWidget>(c); }
// Scripts never get a bare QTreeWidgetItem: the view's TListItems turns one into the TListItem
// handed out, through itemOf, and TListItem::item() leads back to the Qt item.
TListItems *rowsOf(NativeCall &c) { return TListItems::of(listView(c)); }
// Column is an indexed property, so its index arrives as the first argument, just as a method's
// first parameter would.
void lvColumn(NativeCall &c) { putObject(c.result(), TListColumn::of(listView(c), int(c.arg(1).i))); }
// With several rows selected, this gives the one Qt lists first, which need not be the topmost.
void lvSelected(NativeCall &c)
{
    // The list is tested before first() is called, because QList::first() must not be used on an
    // empty list; no selection gives the script nil.
    const QList<QTreeWidgetItem *> rows = listView(c)->selectedItems();
    putObject(c.result(), rows.isEmpty() ? nullptr : rowsOf(c)->itemOf(rows.first()));
}
void lvSetSelected(NativeCall &c)
{
    // The old selection goes first, so assigning nil leaves no row selected, and assigning a row
    // does not add it to those a multi-select view already had. The row then becomes the current
    // one, which also selects it under Qt's usual selection rules.
    QTreeWidget *view = listView(c);
    view->clearSelection();
    if (auto *item = take<TListItem *>(c, c.arg(1)))
        view->setCurrentItem(item->item());
}
// The focused row is Qt's current item, which is kept apart from the selection: a row can have the
// focus without being selected.
void lvItemFocused(NativeCall &c) { putObject(c.result(), rowsOf(c)->itemOf(listView(c)->currentItem())); }
void lvSetItemFocused(NativeCall &c)
{
    // NoUpdate moves the current item and leaves the selection as it is; the plain
    // setCurrentItem(item) used by lvSetSelected would select the row as well. Nil leaves the view
    // without a current item.
    auto *item = take<TListItem *>(c, c.arg(1));
    listView(c)->setCurrentItem(item ? item->item() : nullptr, 0, QItemSelectionModel::NoUpdate);
}
void lvDropTarget(NativeCall &c)
{
    // State(1) is the drop-target flag, the same slot that the item's own DROPTARGET property is
    // bound to. The rows are searched from the top and the first flagged one wins; if none is
    // flagged the script gets nil.
    TListItems *rows = rowsOf(c);
    for (int i = 0; i < rows->Count(); ++i)
        if (rows->Item(i)->State(1))
            return putObject(c.result(), rows->Item(i));
    putObject(c.result(), nullptr);
}
void lvSetDropTarget(NativeCall &c)
{
    // Every row is written, not just the new target, so that at most one row carries the flag
    // afterwards. Nil equals no row and therefore clears the flag everywhere.
    TListItems *rows = rowsOf(c);
    auto *target = take<TListItem *>(c, c.arg(1));
    for (int i = 0; i < rows->Count(); ++i)
        rows->Item(i)->SetState(1, rows->Item(i) == target);
}
void lvSelCount(NativeCall &c) { c.result().i = listView(c)->selectedItems().size(); }
// itemAt takes viewport coordinates, so (0, 0) is the corner just below the header and the row
// found there is the topmost one in sight.
void lvTopItem(NativeCall &c) { putObject(c.result(), rowsOf(c)->itemOf(listView(c)->itemAt(0, 0))); }
void lvVisibleRowCount(NativeCall &c)
{
    // The first row's height stands for all rows, and the division drops a row that is cut off: a
    // viewport 200 pixels high with rows of 18 gives 11. An empty view, or a first row without
    // height, gives 0 instead of dividing by zero.
    QTreeWidget *view = listView(c);
    const int row = view->topLevelItemCount() ? view->visualItemRect(view->topLevelItem(0)).height() : 0;
    c.result().i = row > 0 ? view->viewport()->height() / row : 0;
}
void lvBoundingRect(NativeCall &c)
{
    // Joins the rectangles of the top-level rows, in viewport coordinates. Joining with a null
    // QRect gives the other rectangle unchanged, so the first row needs no special case, and a
    // view without rows yields an empty rectangle.
    QTreeWidget *view = listView(c);
    QRect all;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        all |= view->visualItemRect(view->topLevelItem(i));
    putRect(c, c.result(), all);
}
void lvAlphaSort(NativeCall &c)
{
    // Sorts by the first column, ascending. The script function is declared as Boolean and reports
    // True whatever the outcome, since sortItems gives no result.
    listView(c)->sortItems(0, Qt::AscendingOrder);
    c.result().i = 1;
}
// FindCaption: from StartIndex (itself only when Inclusive), the first caption equal to Value or,
// with Partial, beginning with it; with Wrap the search goes on from the top.
void lvGetItemAt(NativeCall &c)
{
    // Scripts count X and Y from the control's own corner while itemAt counts from the viewport,
    // which starts inside the frame and below the header. With a frame of 1 and a header of 24
    // pixels, the point (10, 40) becomes (9, 15). Without the mapping, rows would be found too far
    // down.
    QTreeWidget *view = listView(c);
    const QPoint at = view->viewport()->mapFrom(view, toPoint(c.arg(1).i, c.arg(2).i));
    putObject(c.result(), rowsOf(c)->itemOf(view->itemAt(at)));
}
// GetNextItem: the next row after StartItem (from the top for nil) in the direction (sdAll and
// sdBelow go down, sdAbove up) that has every state asked for (isFocused, isSelected).
void lvGetNextItem(NativeCall &c)
{
    TListItems *rows = rowsOf(c);
    auto *start = take<TListItem *>(c, c.arg(1));
    const int direction = int(c.arg(2).i); // sdLeft, sdRight, sdAbove, sdBelow, sdAll
    // The set arrives as one bit per state, in the order listed here. isNone (bit 0) and
    // isActivating (bit 5) are not looked at below, so a set holding just those, like an empty
    // set, accepts the very next row.
    const std::uint32_t states = toSetBits(c.arg(3)); // isNone, isCut, isDropHilited, isFocused, isSelected, isActivating
    // Only sdAbove (2) goes up; sdLeft and sdRight go down like sdBelow and sdAll, as a list has
    // one row per line here.
    const int step = direction == 2 ? -1 : 1;
    // The search begins one step beyond StartItem, so that row itself is never returned. For nil
    // the imagined start lies just outside the list: going down, -1 + 1 = 0 is the first row;
    // going up in a list of 5, 5 - 1 = 4 is the last. Each end of the list stops the search
    // without wrapping.
    for (int i = (start ? rows->IndexOf(start) : (step > 0 ? -1 : rows->Count())) + step; i >= 0 && i < rows->Count(); i += step) {
        TListItem *item = rows->Item(i);
        // Each requested bit must be matched by the row's flag one index lower, because the
        // script's set begins with isNone and State does not: bit 1 (isCut) is State(0), bit 4
        // (isSelected) is State(3). A bit that was not asked for passes whatever the row's flag
        // is. For states = 24, bits 3 and 4, the row must be both focused and selected.
        const bool ok = (!(states & (1u << 1)) || item->State(0)) && (!(states & (1u << 2)) || item->State(1))
                        && (!(states & (1u << 3)) || item->State(2)) && (!(states & (1u << 4)) || item->State(3));
        if (ok)
            return putObject(c.result(), item);
    }
    putObject(c.result(), nullptr);
}
// A view counts as being edited while it has an item editor open; tvIsEditing asks the same
// question of a tree.
void lvIsEditing(NativeCall &c) { c.result().i = controls::openItemEditor(listView(c)) != nullptr; }
void lvScroll(NativeCall &c)
{
    // Both distances are added to the bars' values, so they are in whatever units the bars use at
    // the time, and setValue stops at the ends of each bar's range.
    QTreeWidget *view = listView(c);
    // A bar's value is bounded by its range: the sum in 64 bits, held to int, is what it takes.
    const auto by = [](QScrollBar *bar, qint64 delta) {
        // Example: a bar at 10 moved by 3000000000 gives 3000000010, held to 2147483647, which the
        // bar then cuts to its maximum. A bare cast to int would wrap that sum to a negative
        // number and send the bar to its start instead.
        bar->setValue(int(std::clamp<qint64>(bar->value() + delta, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    };
    by(view->horizontalScrollBar(), c.arg(1).i);
    by(view->verticalScrollBar(), c.arg(2).i);
}
// The width is in pixels in the view's current font and covers the text alone, without cell
// margins.
void lvStringWidth(NativeCall &c) { c.result().i = listView(c)->fontMetrics().horizontalAdvance(toQString(c.arg(1))); }
// The whole viewport is repainted; the first and last index the script passes are not used to
// narrow it.
void lvUpdateItems(NativeCall &c) { listView(c)->viewport()->update(); }

// TListItem: the state flags and image slots by their shared index.
template <int Index>
void itemState(NativeCall &c) { c.result().i = self<TListItem>(c)->State(Index); }
// The index is fixed by the table below: 0 is CUT, 1 DROPTARGET, 2 FOCUSED and 3 SELECTED. The
// same numbers are used directly by lvDropTarget, lvSetDropTarget and lvGetNextItem, so
// renumbering the states means changing those too.
template <int Index>
void itemSetState(NativeCall &c) { self<TListItem>(c)->SetState(Index, c.arg(1).i != 0); }
// The image slots have a numbering of their own, separate from the states: 0 is IMAGEINDEX, 1
// OVERLAYINDEX and 2 STATEINDEX.
template <int Index>
void itemImage(NativeCall &c) { c.result().i = self<TListItem>(c)->Image(Index); }
template <int Index>
void itemSetImage(NativeCall &c) { self<TListItem>(c)->SetImage(Index, int(c.arg(1).i)); }
// SubItems is handed out as a strings object that keeps no lines itself: reading calls SubItems()
// on the row, and a change goes back through SetSubItems with the full list.
void itemSubItems(NativeCall &c)
{
    // A script can keep the strings object longer than the row exists, so both functions hold a
    // QPointer, which turns null when the TListItem is destroyed, and also ask isAliveRow() in
    // case the object is still there but its row is not. For a row that is gone, reading gives an
    // empty list.
    QPointer<TListItem> item(self<TListItem>(c));
    putObject(c.result(), TStringsProxy::of(
                              item.data(), &TListItem::staticMetaObject,
                              [item] { return item && item->isAliveRow() ? item->SubItems() : QStringList(); },
                              [item](const QStringList &lines) {
                                  // Lines written for a row that no longer exists are dropped
                                  // silently; no script error is raised.
                                  if (item && item->isAliveRow())
                                      item->SetSubItems(lines);
                              }));
}
void itemSetSubItems(NativeCall &c)
{
    // The lines are copied out of the given strings, so later changes to that object do not reach
    // the row. Assigning nil empties the sub-items.
    auto *from = take<TStrings *>(c, c.arg(1));
    self<TListItem>(c)->SetSubItems(from ? from->toStringList() : QStringList());
}
void itemDisplayRect(NativeCall &c) { putRect(c, c.result(), self<TListItem>(c)->DisplayRect(int(c.arg(1).i))); }
// A row has no window of its own; the handle is that of the list view it belongs to. Asking for
// winId() makes Qt give the widget a native window if it had none.
void itemHandle(NativeCall &c) { c.result().i = qint64(self<TListItem>(c)->ListView()->winId()); }
void itemsHandle(NativeCall &c) { c.result().i = qint64(self<TListItems>(c)->Owner()->winId()); }
void itemCreate(NativeCall &c)
{
    // Create does not make a loose item: it adds a new row to the given set and returns it, just
    // as calling Add would. Without a set there is nowhere to put the row, so nil is refused with
    // a script error.
    auto *rows = take<TListItems *>(c, c.arg(1));
    if (!rows)
        throw Exception(QStringLiteral("列表项必须属于一个列表视图"));
    putObject(c.result(), rows->Add());
}
void itemsCreate(NativeCall &c)
{
    // The set returned is the one TListItems::of gives for this view, the same call through which
    // rowsOf reaches the rows; creating a set therefore works on the rows already in the view.
    auto *view = qobject_cast<QTreeWidget *>(toQObject(c.arg(1)));
    if (!view)
        throw Exception(QStringLiteral("项目集必须属于一个列表视图"));
    putObject(c.result(), TListItems::of(view));
}

// Tree views: any tree widget (the tree view and the system's own data-bound trees).
QTreeWidget *treeView(NativeCall &c) { return self<QTreeWidget>(c); }
// The counterpart of rowsOf for trees: nodeOf turns a Qt item into the TTreeNode scripts see, and
// node->item() leads back.
TTreeNodes *nodesOf(NativeCall &c) { return TTreeNodes::of(treeView(c)); }
// Selected is taken from Qt's current item, not from the list of selected items as lvSelected does
// for list views.
void tvSelected(NativeCall &c) { putObject(c.result(), nodesOf(c)->nodeOf(treeView(c)->currentItem())); }
void tvSetSelected(NativeCall &c)
{
    // A TTreeView has its own selectItem and is driven through that; another tree widget goes
    // through plain Qt. Nil is passed on as a null item, which for plain Qt means no current item.
    auto *node = take<TTreeNode *>(c, c.arg(1));
    QTreeWidgetItem *item = node ? node->item() : nullptr;
    if (auto *tree = qobject_cast<TTreeView *>(treeView(c)))
        tree->selectItem(item);
    else
        treeView(c)->setCurrentItem(item);
}
void tvTopItem(NativeCall &c) { putObject(c.result(), nodesOf(c)->nodeOf(treeView(c)->itemAt(0, 0))); }
void tvSetTopItem(NativeCall &c)
{
    // Nil is ignored and the tree stays where it is. How near the top the node gets depends on the
    // scroll range: nodes close to the end cannot be brought all the way up.
    if (auto *node = take<TTreeNode *>(c, c.arg(1)))
        treeView(c)->scrollToItem(node->item(), QAbstractItemView::PositionAtTop);
}
void tvDropTarget(NativeCall &c)
{
    // Looks through the nodes at every level and returns the first one that carries the
    // drop-target flag, or nil.
    TTreeNodes *nodes = nodesOf(c);
    for (QTreeWidgetItem *item : nodes->allItems())
        if (nodes->nodeOf(item)->DropTarget())
            return putObject(c.result(), nodes->nodeOf(item));
    putObject(c.result(), nullptr);
}
void tvSetDropTarget(NativeCall &c)
{
    // As with the list view, every node is written so that at most one keeps the flag, and nil
    // clears it on all of them.
    TTreeNodes *nodes = nodesOf(c);
    auto *target = take<TTreeNode *>(c, c.arg(1));
    for (QTreeWidgetItem *item : nodes->allItems())
        nodes->nodeOf(item)->SetDropTarget(nodes->nodeOf(item) == target);
}
void tvAlphaSort(NativeCall &c)
{
    // For a TTreeView, the null parent with recursion set means the whole tree, sorted by the
    // control's own order. Other trees are sorted by Qt on their first column. Either way the
    // script function returns True.
    if (auto *view = qobject_cast<TTreeView *>(treeView(c)))
        view->sortNodes(nullptr, true);
    else
        treeView(c)->sortItems(0, Qt::AscendingOrder);
    c.result().i = 1;
}

// The tree view's events with var parameters.
using TreeAllowHandler = EventHandler<QObject *, TTreeNode *, bool &>;
using TreeEditedHandler = EventHandler<QObject *, TTreeNode *, QString &>;
using TreeCompareHandler = EventHandler<QObject *, TTreeNode *, TTreeNode *, int, int &>;
// Qt tells of each node it opens while it lays the whole tree out, its list of rows half built: a
// handler told there (OnExpanded) takes no node out of the tree until it is over.
void tvFullExpand(NativeCall &c)
{
    QTreeWidget *view = treeView(c);
    // Both objects act through their lifetime and must span expandAll, during which the handlers
    // run. They are destroyed in reverse order at the end of the method, so the handling mark ends
    // before the hold is let go, and this also happens when an exception passes through.
    const text::ObjectHold held(view, false);
    const text::ObjectHold::Handling handling(view, "OnExpanded");
    view->expandAll();
}
void tvFullCollapse(NativeCall &c) { treeView(c)->collapseAll(); }
void tvGetNodeAt(NativeCall &c)
{
    // The point is given relative to the control and needs the same shift into the viewport as in
    // lvGetItemAt.
    QTreeWidget *view = treeView(c);
    const QPoint at = view->viewport()->mapFrom(view, toPoint(c.arg(1).i, c.arg(2).i));
    putObject(c.result(), nodesOf(c)->nodeOf(view->itemAt(at)));
}
void tvIsEditing(NativeCall &c) { c.result().i = controls::openItemEditor(treeView(c)) != nullptr; }
// The tree's text form: one node a line, indented one tab per level, in the program's code page.
QByteArray treeText(TTreeNodes *nodes)
{
    // A root "A" with one child "B" becomes "A", CR LF, a tab, "B", CR LF. readTreeText reads this
    // form back, so the two must change together. It relies on allItems() listing a parent before
    // its children.
    QByteArray out;
    for (QTreeWidgetItem *item : nodes->allItems()) {
        TTreeNode *node = nodes->nodeOf(item);
        const QByteArray line = text::toAnsi(node->Text());
        // The check is given the size the text would have with this line added, the 2 being the CR
        // LF, and it comes before the append, so the text is not grown first and measured
        // afterwards.
        text::checkBuildSize(out.size() + node->Level() + line.size() + 2, "字符串");
        out += QByteArray(node->Level(), '\t') + line + "\r\n";
    }
    return out;
}
// Replaces the nodes by those of the text form; a line indented deeper than one level below the
// line before it goes one level below it.
void readTreeText(TTreeNodes *nodes, const QByteArray &text)
{
    // The existing nodes go before the first line is read. The callers therefore get hold of the
    // whole text first: a file that cannot be read is reported before this method is entered and
    // leaves the tree untouched.
    nodes->Clear();
    // The path holds the chain from the root to the node added last, so its size is the deepest
    // level the next line can take.
    QList<TTreeNode *> path; // the last node of each level
    for (QByteArray line : text.split('\n')) {
        // A line of nothing but white space becomes empty here and is skipped below; otherwise its
        // indentation would create a node without text. Splitting at the line feed leaves the CR
        // of a CR LF pair at the end of the line, which is cut off next, and the empty piece after
        // the last line feed is skipped as well.
        line = line.trimmed().isEmpty() ? QByteArray() : line;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Each leading tab or space counts as one level, so text indented by four spaces asks for
        // level 4, not level 1.
        int level = 0;
        while (level < line.size() && (line[level] == '\t' || line[level] == ' '))
            ++level;
        // Example: after a root "A", a line with three tabs asks for level 3, but the path has
        // size 1, so depth becomes 1 and the node goes under "A". At depth 0 there is no parent
        // and the node becomes a root.
        const int depth = std::min<int>(level, int(path.size()));
        TTreeNode *parent = depth > 0 ? path[depth - 1] : nullptr;
        TTreeNode *node = nodes->AddChild(parent, text::fromAnsi(line.mid(level)));
        // Cutting the path to depth drops the siblings and deeper nodes of the previous branch
        // before the new node is put on its level. With A, B, C on levels 0 to 2, a next line at
        // level 1 leaves just A and then adds the new node, so a following level 2 line goes under
        // it and not under B.
        path.resize(depth);
        path << node;
    }
}
void tvSaveToFile(NativeCall &c)
{
    // The text is complete before saveFileOrRaise is called, so a failure while building it, such
    // as one over its size, happens before the file is touched.
    const QString name = toQString(c.arg(1));
    qiv::vcl::saveFileOrRaise(name, treeText(nodesOf(c)));
}
void tvLoadFromFile(NativeCall &c)
{
    const QString name = toQString(c.arg(1));
    readTreeText(nodesOf(c), qiv::vcl::readFileOrRaise(name));
}
// The streams take the same text from their position on.
void tvSaveToStream(NativeCall &c)
{
    // A nil stream is refused before the tree is turned into text, and the text is written as bare
    // bytes, with no length in front of it.
    auto *stream = take<TStream *>(c, c.arg(1));
    if (!stream)
        throw Exception(QStringLiteral("保存树节点需要一个流"));
    const QByteArray bytes = treeText(nodesOf(c));
    stream->WriteBuffer(bytes.constData(), bytes.size());
}
void tvLoadFromStream(NativeCall &c)
{
    auto *stream = take<TStream *>(c, c.arg(1));
    if (!stream)
        throw Exception(QStringLiteral("读入树节点需要一个流"));
    // readAll takes everything from the stream's position to its end. Data placed after the tree's
    // text in the same stream would therefore be read as further nodes.
    readTreeText(nodesOf(c), stream->device()->readAll());
}

// CustomSort: the script's comparison gets the two nodes' absolute indexes in the tree as it stands
// (T.Items.Item[lParam1] reaches a node) and the sort's datum; a negative result puts the first
// before the second. Without a comparison the tree's own order (OnCompare, else the texts) is
// used. A comparison that fails stops the sort with its error and every node where it was.
bool customSort(NativeCall &c, QTreeWidget *tree, QTreeWidgetItem *parent, bool recurse)
{
    // Asked before anything else, so that a tree whose structure is being held is left alone and
    // no script comparison is run for it.
    text::ObjectHold::refuseRestructure(tree, "CustomSort");
    const pascal::ScriptMethod compare = c.methodArg(1);
    // The datum is kept in 64 bits and handed unchanged to each comparison; nothing here looks
    // into it.
    const qint64 datum = c.arg(2).i;
    TTreeNodes *nodes = TTreeNodes::of(tree);
    auto *view = qobject_cast<TTreeView *>(tree);
    // This branch returns True without running any script code for the sort procedure. A null
    // parent means the top level, and recurse extends the sort to the levels below.
    if (!compare.isAssigned()) {
        if (view)
            view->sortNodes(parent, recurse);
        else
            nodes->sortChildren(parent, recurse, [](QTreeWidgetItem *a, QTreeWidgetItem *b) {
                return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
            });
        return true;
    }
    // Nothing moves before every comparison is made, so the indexes stay right throughout.
    QHash<QTreeWidgetItem *, int> index;
    // The positions are gathered once into a hash, so that the comparison finds a node's index
    // directly instead of searching the tree for it each time. It covers all nodes, even when just
    // one parent's children are sorted, because the script expects indexes into the whole tree.
    const QList<QTreeWidgetItem *> all = nodes->allItems();
    for (int i = 0; i < all.size(); ++i)
        index.insert(all[i], i);
    nodes->sortChildren(parent, recurse, [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        // The order is fixed by the script's comparison procedure: first node, second node, datum.
        // If the third and seventh nodes of the tree are compared, the script receives 2, 6 and
        // the datum.
        QVariantList args{index.value(a), index.value(b), datum};
        QVariant result;
        // The mark is set for one comparison at a time and ends when this function returns or
        // throws, so it is not left standing on the tree after a failed call.
        const text::ObjectHold::Handling handling(tree, "SortProc");
        // Throwing is the way out of the middle of the sort, since the comparison function can
        // only answer yes or no. The exception carries no text of its own.
        if (!compare.call(args, &result))
            throw EAbort(QString());
        // A result of zero or above answers no, so equal nodes are not placed before one another
        // in either direction, as a sort needs from its comparison.
        return result.toInt() < 0;
    });
    return true;
}
// The tree sorts from its top level down through every level. The node's version below sorts that
// node's direct children alone and does not descend.
void tvCustomSort(NativeCall &c) { c.result().i = customSort(c, treeView(c), nullptr, true); }
void nodeCustomSort(NativeCall &c)
{
    TTreeNode *node = self<TTreeNode>(c);
    c.result().i = customSort(c, node->TreeView(), node->item(), false);
}

// TTreeNode.Data and the nodes added with one: an object, or a number a native routine gave.
void nodeData(NativeCall &c)
{
    // An object wins over a number; a node that was given neither reads as the number DataNumber
    // holds.
    TTreeNode *node = self<TTreeNode>(c);
    // The result slot owns the value it points to, so the old one must be released before the
    // pointer is overwritten; without this the old value would leak.
    pascal::release(c.result().r);
    c.result().r = node->DataObject() ? static_cast<pascal::Rep *>(pascal::newObj(node->DataObject()))
                                      : static_cast<pascal::Rep *>(pascal::newAddress(node->DataNumber()));
}
void setNodeData(TTreeNode *node, const pascal::Slot &value)
{
    // Object and number exclude each other: with an object the number is stored as 0, and with
    // anything else the object is stored as null, so nodeData never sees a stale object next to a
    // new number. A nil object reference also takes the number path.
    QObject *object = pascal::isObjectRep(value) ? toQObject(value) : nullptr;
    node->SetData(object, object ? 0 : pascal::pointerValue(value));
}
void nodeSetData(NativeCall &c) { setNodeData(self<TTreeNode>(c), c.arg(1)); }
template <TTreeNode *(TTreeNodes::*Add)(TTreeNode *, const QString &)>
void nodesAddObject(NativeCall &c)
{
    // One template serves the five methods that add a node with data: the table picks the plain
    // adding method, which places the node, and the data is attached afterwards. Code that runs
    // while the node is being added therefore does not see its data yet.
    TTreeNode *node = (self<TTreeNodes>(c)->*Add)(take<TTreeNode *>(c, c.arg(1)), toQString(c.arg(2)));
    setNodeData(node, c.arg(3));
    putObject(c.result(), node);
}
void tvItems(NativeCall &c) { putObject(c.result(), nodesOf(c)); }
// Assigning Items fills the tree's own set from the given one through Assign; the tree does not
// take over the other set object.
void tvSetItems(NativeCall &c) { nodesOf(c)->Assign(take<TTreeNodes *>(c, c.arg(1))); }

// The script's TextOnly flag chooses between the text's rectangle and that of the node; any
// non-zero value counts as True.
void nodeDisplayRect(NativeCall &c) { putRect(c, c.result(), self<TTreeNode>(c)->DisplayRect(c.arg(1).i != 0)); }
// A node has no window, so it reports its tree's. The same wrapper serves both the Handle property
// and the GetHandle function.
void nodeHandle(NativeCall &c) { c.result().i = qint64(self<TTreeNode>(c)->TreeView()->winId()); }
void nodesHandle(NativeCall &c) { c.result().i = qint64(self<TTreeNodes>(c)->tree()->winId()); }
void nodeCreate(NativeCall &c)
{
    // Like itemCreate, this adds a real node: a root with an empty text in the given set. A node
    // outside a tree is not offered, hence the error for nil.
    auto *nodes = take<TTreeNodes *>(c, c.arg(1));
    if (!nodes)
        throw Exception(QStringLiteral("树节点必须属于一个树视图"));
    putObject(c.result(), nodes->Add(nullptr, QString()));
}
void nodesCreate(NativeCall &c)
{
    // Returns the set that TTreeNodes::of gives for the tree, the one nodesOf uses throughout, so
    // nodes added through it appear in that tree.
    auto *view = qobject_cast<QTreeWidget *>(toQObject(c.arg(1)));
    if (!view)
        throw Exception(QStringLiteral("节点集必须属于一个树视图"));
    putObject(c.result(), TTreeNodes::of(view));
}
void nodeAssign(NativeCall &c) { vcl::assignPersistent(self<TTreeNode>(c), toQObject(c.arg(1))); }
// Here and in the four wrappers below, an argument of another class, or nil, reaches Assign as a
// null pointer, because qobject_cast does not raise an error. nodeAssign above goes through
// assignPersistent instead and passes the object on whatever its class.
void nodesAssign(NativeCall &c) { self<TTreeNodes>(c)->Assign(qobject_cast<TTreeNodes *>(toQObject(c.arg(1)))); }
void itemsAssign(NativeCall &c) { self<TListItems>(c)->Assign(qobject_cast<TListItems *>(toQObject(c.arg(1)))); }
void itemAssign(NativeCall &c) { self<TListItem>(c)->Assign(qobject_cast<TListItem *>(toQObject(c.arg(1)))); }
void columnAssign(NativeCall &c) { self<TListColumn>(c)->Assign(qobject_cast<TListColumn *>(toQObject(c.arg(1)))); }
void panelAssign(NativeCall &c) { self<TStatusPanel>(c)->Assign(qobject_cast<TStatusPanel *>(toQObject(c.arg(1)))); }

// Tab controls: the page control's and the tab control's row of tabs.
QTabBar *tabsOf(NativeCall &c)
{
    // A page control is a QTabWidget and owns its bar, while a TTabControl has a bar of its own,
    // so the two are asked in turn. For other objects badTypecast has to throw, since there is no
    // bar to return after it.
    QObject *o = selfOf(c);
    if (auto *pages = qobject_cast<QTabWidget *>(o))
        return pages->tabBar();
    if (auto *tabs = qobject_cast<TTabControl *>(o))
        return tabs->tabBar();
    badTypecast();
}
void tabIndexAt(NativeCall &c)
{
    // tabsOf comes first because it also checks the class of the object; the unchecked cast to
    // QWidget on the next line relies on that. The tab methods below follow the same order.
    QTabBar *bar = tabsOf(c);
    auto *control = static_cast<QWidget *>(selfOf(c));
    // The point is moved from the control's coordinates into the bar's before the tab is looked
    // up. Where there is no tab, tabAt gives -1, which goes to the script as it is.
    c.result().i = bar->tabAt(bar->mapFrom(control, toPoint(c.arg(1).i, c.arg(2).i)));
}
// The area inside the tabs that the pages' controls take: the control less the tabs' side.
void tabDisplayRect(NativeCall &c)
{
    QTabBar *bar = tabsOf(c);
    auto *control = static_cast<QWidget *>(selfOf(c));
    QRect r = control->rect();
    // The bar's rectangle in the control's own coordinates, so that the two can be compared. A bar
    // without tabs takes nothing away and the whole control area is returned.
    const QRect tabs(bar->mapTo(control, QPoint(0, 0)), bar->size());
    if (bar->count() > 0) {
        // QRect's bottom() and right() are the last pixels inside, hence the steps of one. In a
        // control 200 pixels high, a bar of 30 at the top covers rows 0 to 29, so the area starts
        // at 30; the same bar at the bottom covers 170 to 199, so the area ends at 169. The min
        // and max keep the area from growing beyond the control.
        switch (bar->shape()) {
        case QTabBar::RoundedSouth:
        case QTabBar::TriangularSouth: r.setBottom(std::min(r.bottom(), tabs.top() - 1)); break;
        case QTabBar::RoundedWest:
        case QTabBar::TriangularWest: r.setLeft(std::max(r.left(), tabs.right() + 1)); break;
        case QTabBar::RoundedEast:
        case QTabBar::TriangularEast: r.setRight(std::min(r.right(), tabs.left() - 1)); break;
        default: r.setTop(std::max(r.top(), tabs.bottom() + 1)); break;
        }
    }
    putRect(c, c.result(), r);
}
void tabRowCount(NativeCall &c) { c.result().i = tabsOf(c)->count() > 0 ? 1 : 0; } // one row: tabs never wrap here
void tabRect(NativeCall &c)
{
    QTabBar *bar = tabsOf(c);
    auto *control = static_cast<QWidget *>(selfOf(c));
    // An index without a tab gives an invalid rectangle, which must not be mapped: moving it would
    // give an empty rectangle at the bar's offset instead of a null one at the origin. A valid one
    // is shifted from the bar's coordinates to the control's, its size unchanged.
    const QRect r = bar->tabRect(int(c.arg(1).i));
    putRect(c, c.result(), r.isValid() ? QRect(bar->mapTo(control, r.topLeft()), r.size()) : QRect());
}
// ScrollTabs: the row of tabs moves by Delta tabs (forward for positive), as its scroll buttons
// move it; a row that fits has nothing to scroll.
void tabScrollTabs(NativeCall &c)
{
    QTabBar *bar = tabsOf(c);
    const qint64 delta = c.arg(1).i;
    // These are the object names Qt gives the two scroll buttons inside a QTabBar, so this line
    // depends on Qt's own naming. If no such button is found, the method does nothing.
    auto *button = bar->findChild<QToolButton *>(delta > 0 ? QStringLiteral("ScrollRightButton") : QStringLiteral("ScrollLeftButton"));
    // The number of clicks is limited to the number of tabs, so a huge Delta cannot keep the
    // program busy: 1000 on a bar of 5 tabs clicks five times, -3 clicks the left button three
    // times, and 0 not at all.
    for (qint64 i = 0; button && i < std::min<qint64>(std::abs(delta), bar->count()); ++i)
        button->click();
}
void tabTabs(NativeCall &c)
{
    // Tabs is bound without a setter, yet the strings object handed out writes through: changing
    // its lines calls SetTabs on the control. The QPointer covers a script that keeps the object
    // after the control is gone; it then reads as empty.
    QPointer<TTabControl> tabs(self<TTabControl>(c));
    putObject(c.result(), TStringsProxy::of(
                              tabs.data(), &TTabControl::staticMetaObject, [tabs] { return tabs ? tabs->Tabs() : QStringList(); },
                              [tabs](const QStringList &lines) {
                                  // Changes made after the control is gone are dropped without an
                                  // error.
                                  if (tabs)
                                      tabs->SetTabs(lines);
                              }));
}

// TPageControl, TTabSheet
void pcActivePage(NativeCall &c) { putObject(c.result(), self<TPageControl>(c)->ActivePage()); }
// ActivePage is exchanged as a sheet object; scripts that want a number use ActivePageIndex, which
// is a separate property.
void pcSetActivePage(NativeCall &c) { self<TPageControl>(c)->SetActivePage(take<TTabSheet *>(c, c.arg(1))); }
void sheetPageControl(NativeCall &c) { putObject(c.result(), self<TTabSheet>(c)->PageControl()); }
void sheetSetPageControl(NativeCall &c)
{
    auto *sheet = self<TTabSheet>(c);
    auto *pages = take<TPageControl *>(c, c.arg(1));
    // The move between page controls is left to the sheet itself; this wrapper does not touch the
    // old or the new page control.
    sheet->SetPageControl(pages);
}

// TStatusBar, TStatusPanels
void sbPanels(NativeCall &c) { putObject(c.result(), self<TStatusBar>(c)->Panels()); }
void sbSetPanels(NativeCall &c)
{
    // The bar keeps its own set and copies the panels one by one. Nil changes nothing, and
    // assigning the bar's own set must stop here as well, because Clear would empty the very
    // panels that are about to be copied.
    TStatusPanels *own = self<TStatusBar>(c)->Panels();
    auto *from = take<TStatusPanels *>(c, c.arg(1));
    if (!from || from == own)
        return;
    own->Clear();
    for (int i = 0; i < from->Count(); ++i)
        own->Add()->Assign(from->Items(i));
}
void sbFlipChildren(NativeCall &c)
{
    // Mirrors the panels by moving their texts and widths; the panel objects stay in place, so a
    // script's reference to the first panel still means the first one. Panels A (50), B (80), C
    // (20) become C (20), B (80), A (50). Other panel settings are not moved, and the AllLevels
    // argument is not read.
    auto *bar = self<TStatusBar>(c);
    QList<TStatusPanel *> panels;
    for (int i = 0; i < bar->Panels()->Count(); ++i)
        panels.prepend(bar->Panels()->Items(i));
    // The texts and widths are copied out before anything is written. Writing straight from panel
    // to panel would overwrite the first half before the second half had read it, so A, B, C would
    // come out as C, B, C.
    QList<std::pair<QString, int>> values;
    for (TStatusPanel *p : panels)
        values << std::pair{p->Text(), p->Width()};
    for (int i = 0; i < values.size(); ++i) {
        bar->Panels()->Items(i)->SetText(values[i].first);
        bar->Panels()->Items(i)->SetWidth(values[i].second);
    }
}
void panelsCreate(NativeCall &c)
{
    // A status bar has its set already; Create returns that one and does not make a second.
    auto *bar = take<TStatusBar *>(c, c.arg(1));
    if (!bar)
        throw Exception(QStringLiteral("面板集必须属于一个状态栏"));
    putObject(c.result(), bar->Panels());
}
void panelCreate(NativeCall &c)
{
    // Adds a panel at the place Add chooses in the given set and returns it, so creating a panel
    // changes the status bar at once.
    auto *panels = take<TStatusPanels *>(c, c.arg(1));
    if (!panels)
        throw Exception(QStringLiteral("面板必须属于一个状态栏的面板集"));
    putObject(c.result(), panels->Add());
}

// BoldDays: the month's bold days (bit 0 for the 1st) with the given days added; numbers that are
// no day of a month are passed over.
void calBoldDays(NativeCall &c)
{
    // Called for its check alone: the days are worked out from the arguments, but the routine is
    // meant to be used on a calendar control.
    self<QDateTimeEdit>(c);
    const auto *days = static_cast<const pascal::BlockRep *>(c.arg(1).r);
    // The var parameter is read, extended and written back, so days marked by an earlier call or
    // by the script stay marked.
    quint32 bits = quint32(c.varArg(2).i);
    // Starting from 0, the days 1, 15, 31 and 40 set bits 0, 14 and 30, which gives hexadecimal
    // 40004001, while 40 is skipped. The range test also keeps the shift between 0 and 30;
    // shifting by a negative count or beyond the width of the type is undefined in C++.
    for (int i = 0; i < pascal::blockCount(c.arg(1)); ++i)
        if (days->s[i].i >= 1 && days->s[i].i <= 31)
            bits |= 1u << (days->s[i].i - 1);
    c.varArg(2).i = bits;
}

// TDateTimePicker
using UserInputHandler = EventHandler<QObject *, const QString &, double &, bool &>;
// A time travels in the slot's floating-point field d, while Booleans and integers use i; reading
// the other field would give a meaningless value.
void dtpTime(NativeCall &c) { c.result().d = self<TDateTimePicker>(c)->Time(); }
void dtpSetTime(NativeCall &c) { self<TDateTimePicker>(c)->SetTime(c.arg(1).d); }
void dtpDropped(NativeCall &c) { c.result().i = self<TDateTimePicker>(c)->DroppedDown(); }

// TCustomRichEdit and its attributes
void reDefAttributes(NativeCall &c) { putObject(c.result(), self<TRichEdit>(c)->DefAttributes()); }
// Assigning copies the values into the edit's own attributes object, so the script's source object
// stays independent of the edit. SelAttributes works the same way.
void reSetDefAttributes(NativeCall &c) { self<TRichEdit>(c)->DefAttributes()->Assign(take<TTextAttributes *>(c, c.arg(1))); }
void reSelAttributes(NativeCall &c) { putObject(c.result(), self<TRichEdit>(c)->SelAttributes()); }
void reSetSelAttributes(NativeCall &c) { self<TRichEdit>(c)->SelAttributes()->Assign(take<TTextAttributes *>(c, c.arg(1))); }
void rePageRect(NativeCall &c) { putRect(c, c.result(), self<TRichEdit>(c)->PageRect()); }
void reSetPageRect(NativeCall &c) { self<TRichEdit>(c)->SetPageRect(toRect(c.arg(1))); }
void reClear(NativeCall &c) { self<TRichEdit>(c)->clear(); }
// The whole text with its fonts and paragraphs, over as many pages as it takes; the caption names
// the job.
void rePrint(NativeCall &c)
{
    // printDocument reports failure by returning a text instead of throwing, so an empty string
    // means success and anything else is turned into a script error here.
    const QString error = ui::PagePrinter::printDocument(*self<TRichEdit>(c)->document(), toQString(c.arg(1)));
    if (!error.isEmpty())
        throw Exception(error);
}
void reFindText(NativeCall &c)
{
    // The search options come in as a set and are passed on as its bits; start and length are cut
    // to int.
    c.result().i = self<TRichEdit>(c)->FindText(toQString(c.arg(1)), int(c.arg(2).i), int(c.arg(3).i), toSetBits(c.arg(4)));
}
// The length the selection would take in a buffer of BufSize bytes (its last byte ends the text).
void reGetSelTextBuf(NativeCall &c)
{
    // Counted in bytes of the program's code page, not in characters, as a character can take more
    // than one byte there. With a selection of 10 bytes, BufSize 8 gives 7, BufSize 100 gives 10,
    // and BufSize 0 would give -1 but is held at 0.
    const qint64 len = text::toAnsi(self<TRichEdit>(c)->textCursor().selectedText()).size();
    c.result().i = std::clamp<qint64>(c.arg(2).i - 1, 0, len);
}
// The class scripts hold as DefaultConverter is that of a converter object: reading gives the
// edit's own converter of the class, writing takes the class of the one given (nil: TConversion).
void reDefaultConverter(NativeCall &c) { putObject(c.result(), self<TRichEdit>(c)->defaultConverterObject()); }
void reSetDefaultConverter(NativeCall &c)
{
    // The edit is given the converter's class, not the object, so the script's converter is not
    // kept by this call.
    auto *converter = take<TConversion *>(c, c.arg(1));
    self<TRichEdit>(c)->SetDefaultConverter(converter ? converter->metaObject() : nullptr);
}

// TConversion: BufSize bytes of the script's PChar buffer, never more than it holds; a buffer that
// is too short, or one of the program's constant texts to be written, is a script error.
TStream *conversionStream(NativeCall &c)
{
    // Shared by the reading and the writing wrapper, so both refuse a nil stream with the same
    // message before any size is checked.
    auto *stream = take<TStream *>(c, c.arg(1));
    if (!stream)
        throw Exception(QStringLiteral("转换文字需要一个流"));
    return stream;
}
int conversionSize(NativeCall &c, const char *routine)
{
    // The size asked for is compared with the length of the script's string, which is all the room
    // there is: 20 bytes into a string of length 10 is an error that names the routine. Negative
    // sizes pass that test and are raised to 0, which both callers treat as nothing to do.
    const qint64 size = c.arg(3).i;
    if (size > pascal::strLen(c.arg(2)))
        rtl::outOfBuffer(routine);
    return int(std::max<qint64>(0, size));
}
void conversionRead(NativeCall &c)
{
    auto *converter = self<TConversion>(c);
    TStream *stream = conversionStream(c);
    const int size = conversionSize(c, "ConvertReadStream");
    if (size > 0) {
        // The program's constant texts are shared by every place that uses them, so writing into
        // one would change it for the rest of the run. The comparison is by identity of the string
        // value, not by its content: a variable that merely holds equal text in a string of its
        // own is accepted. A size of zero writes nothing and skips the check.
        const std::vector<pascal::Rep *> &constants = c.exec->program()->strings;
        if (std::find(constants.begin(), constants.end(), c.arg(2).r) != constants.end())
            TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("ConvertReadStream: a constant text is not a buffer"));
    }
    // The converter fills a buffer made for this call, and only the bytes it reports are copied
    // over, so the rest of the script's string keeps its old content.
    QByteArray bytes(size, '\0');
    // The converter's answer is held between 0 and size before it is used as a copy length: an
    // answer of 50 for a buffer of 10 copies 10, and a negative one copies nothing. With size 0
    // the converter is not called at all.
    const int n = size > 0 ? std::clamp(converter->ConvertReadStream(stream, bytes.data(), size), 0, size) : 0;
    if (n > 0)
        std::copy_n(bytes.constData(), n, static_cast<pascal::StrRep *>(c.arg(2).r)->data);
    c.result().i = n;
}
void conversionWrite(NativeCall &c)
{
    auto *converter = self<TConversion>(c);
    TStream *stream = conversionStream(c);
    // The buffer is just read here, so unlike in conversionRead a constant text is welcome; the
    // limit to the string's length still holds, as reading past its end would be just as wrong.
    const int size = conversionSize(c, "ConvertWriteStream");
    c.result().i = size > 0 ? converter->ConvertWriteStream(stream, pascal::strData(c.arg(2)), size) : 0;
}

// Font styles pass between script and widget as set bits through putSetBits and toSetBits, not as
// plain integers, which is why Style has wrappers of its own.
void taStyle(NativeCall &c) { putSetBits(c.result(), self<TTextAttributes>(c)->Style()); }
void taSetStyle(NativeCall &c) { self<TTextAttributes>(c)->SetStyle(toSetBits(c.arg(1))); }
void taConsistent(NativeCall &c) { putSetBits(c.result(), self<TTextAttributes>(c)->ConsistentAttributes()); }
void taCreate(NativeCall &c)
{
    // Unlike the Create wrappers for rows, nodes and panels, this one makes a new object on every
    // call. It is bound to the given edit and to the attribute type the script passes as an
    // ordinal, which is cast without a range check, so the declared enumeration must list its
    // values in the same order.
    auto *edit = take<TRichEdit *>(c, c.arg(1));
    if (!edit)
        throw Exception(QStringLiteral("文字属性必须属于一个多格式文本框"));
    putObject(c.result(), new TTextAttributes(edit, TTextAttributes::TAttributeType(c.arg(2).i)));
}
void taAssign(NativeCall &c) { self<TTextAttributes>(c)->Assign(qobject_cast<TTextAttributes *>(toQObject(c.arg(1)))); }
void paCreate(NativeCall &c)
{
    // As with taCreate, each call makes another object working on the same edit, apart from the
    // one the edit's Paragraph property returns.
    auto *edit = take<TRichEdit *>(c, c.arg(1));
    if (!edit)
        throw Exception(QStringLiteral("段落属性必须属于一个多格式文本框"));
    putObject(c.result(), new TParaAttributes(edit));
}
void paAssign(NativeCall &c) { self<TParaAttributes>(c)->Assign(qobject_cast<TParaAttributes *>(toQObject(c.arg(1)))); }

// Reading order and tab stops, for the classes that declare them again.
void bidiMode(NativeCall &c) { c.result().i = static_cast<QWidget *>(selfOf(c))->layoutDirection() == Qt::RightToLeft ? 1 : 0; }
void setBidiMode(NativeCall &c)
{
    static_cast<QWidget *>(selfOf(c))->setLayoutDirection(c.arg(1).i == 0 ? Qt::LeftToRight : Qt::RightToLeft);
}
// A tree view's ParentBiDiMode: it takes its parent's reading order until given one of its own.
void treeParentBiDiMode(NativeCall &c) { c.result().i = !treeView(c)->testAttribute(Qt::WA_SetLayoutDirection); }
void treeSetParentBiDiMode(NativeCall &c)
{
    QTreeWidget *view = treeView(c);
    // Turning the property off must not change what is seen: the direction in force is set again
    // as the tree's own, which sets the attribute the getter reads. Turning it on drops the tree's
    // own direction and lets Qt take the parent's again.
    if (c.arg(1).i)
        view->unsetLayoutDirection();
    else
        view->setLayoutDirection(view->layoutDirection());
}
// Only the tab bit of the focus policy is tested, so a control that takes the focus by mouse alone
// reads as False.
void tabStop(NativeCall &c) { c.result().i = (static_cast<QWidget *>(selfOf(c))->focusPolicy() & Qt::TabFocus) != 0; }
void setTabStop(NativeCall &c)
{
    auto *w = static_cast<QWidget *>(selfOf(c));
    // Without a tab stop the control can still be focused by clicking; NoFocus would shut out the
    // mouse too. A control that also took the focus from the mouse wheel loses that part of its
    // policy either way.
    w->setFocusPolicy(c.arg(1).i ? Qt::StrongFocus : Qt::ClickFocus);
}

#define QIV_CREATES QIV_BIND(Constructor, "CREATE", component::create)
// For the two view classes that declare BiDiMode and TabStop again. The cast in the helpers is
// unchecked, so this list belongs to classes whose objects are widgets.
#define QIV_COMMON_LOOK                                                                              \
    QIV_CONTROL_LAYOUT_HELPERS, QIV_HELPERS("BIDIMODE", bidiMode, setBidiMode), QIV_HELPERS("TABSTOP", tabStop, setTabStop)

// The native half of the class table, with member names in capitals whatever their spelling in the
// declarations. When a declared signature changes, its wrapper must follow, since it reads
// arguments by position. A {} in place of the setter goes with a declaration flagged 1, as for
// SelCount. Not every declared property has an entry: TProgressBar's MAX and MIN, for example,
// appear only in the declarations. The pointer after the name is the Qt metaobject of the native
// class; TOwnedCollection has none.
const ClassBindings kBindings[] = {
    {"TCustomListView",
     &TListView::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("DROPTARGET", lvDropTarget, lvSetDropTarget), QIV_HELPERS("ITEMFOCUSED", lvItemFocused, lvSetItemFocused),
      QIV_HELPERS("SELECTED", lvSelected, lvSetSelected), QIV_HELPERS("COLUMN", lvColumn, {}),
      QIV_HELPERS("CANVAS", readControlCanvas, {}), QIV_HELPERS("SELCOUNT", lvSelCount, {}), QIV_HELPERS("TOPITEM", lvTopItem, {}),
      QIV_HELPERS("VISIBLEROWCOUNT", lvVisibleRowCount, {}), QIV_HELPERS("BOUNDINGRECT", lvBoundingRect, {}),
      QIV_BIND(Method, "ALPHASORT", lvAlphaSort), QIV_BIND(Method, "FINDCAPTION", listview::findCaption),
      QIV_BIND(Method, "GETITEMAT", lvGetItemAt), QIV_BIND(Method, "GETNEXTITEM", lvGetNextItem),
      QIV_BIND(Method, "ISEDITING", lvIsEditing), QIV_BIND(Method, "SCROLL", lvScroll),
      QIV_BIND(Method, "STRINGWIDTH", lvStringWidth), QIV_BIND(Method, "UPDATEITEMS", lvUpdateItems),
      QIV_BIND(Method, "GETHITTESTINFOAT", listview::hitTests), QIV_BIND(Method, "ARRANGE", listview::arrange),
      QIV_BIND(Method, "FINDDATA", listview::findData), QIV_BIND(Method, "GETSEARCHSTRING", listview::searchString),
      QIV_HELPERS("HOTTRACKSTYLES", listview::hotTrackStyles, listview::setHotTrackStyles),
      QIV_HELPERS("WORKAREAS", listview::workAreas, {})}},
    {"TCustomRichEdit",
     &TRichEdit::staticMetaObject,
     {QIV_HELPERS("DEFATTRIBUTES", reDefAttributes, reSetDefAttributes), QIV_HELPERS("PAGERECT", rePageRect, reSetPageRect),
      QIV_HELPERS("DEFAULTCONVERTER", reDefaultConverter, reSetDefaultConverter),
      QIV_HELPERS("SELATTRIBUTES", reSelAttributes, reSetSelAttributes), QIV_READ("PARAGRAPH", &TRichEdit::Paragraph), QIV_CREATES,
      QIV_BIND(Method, "CLEAR", reClear), QIV_BIND(Method, "FINDTEXT", reFindText), QIV_BIND(Method, "GETSELTEXTBUF", reGetSelTextBuf),
      QIV_BIND(Method, "PRINT", rePrint)}},
    {"TCustomTabControl",
     &TTabControl::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("CANVAS", readControlCanvas, {}), QIV_BIND(Method, "INDEXOFTABAT", tabIndexAt),
      QIV_BIND(Method, "ROWCOUNT", tabRowCount), QIV_BIND(Method, "TABRECT", tabRect),
      QIV_BIND(Method, "GETHITTESTINFOAT", listview::tabHitTests), QIV_BIND(Method, "SCROLLTABS", tabScrollTabs)}},
    {"TCustomTreeView",
     &TTreeView::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("DROPTARGET", tvDropTarget, tvSetDropTarget), QIV_HELPERS("SELECTED", tvSelected, tvSetSelected),
      QIV_HELPERS("TOPITEM", tvTopItem, tvSetTopItem), QIV_HELPERS("CANVAS", readControlCanvas, {}),
      QIV_BIND(Method, "ALPHASORT", tvAlphaSort), QIV_BIND(Method, "FULLCOLLAPSE", tvFullCollapse),
      QIV_BIND(Method, "FULLEXPAND", tvFullExpand), QIV_BIND(Method, "GETNODEAT", tvGetNodeAt),
      QIV_BIND(Method, "ISEDITING", tvIsEditing), QIV_BIND(Method, "LOADFROMFILE", tvLoadFromFile),
      QIV_BIND(Method, "SAVETOFILE", tvSaveToFile), QIV_BIND(Method, "GETHITTESTINFOAT", listview::treeHitTests),
      QIV_BIND(Method, "CUSTOMSORT", tvCustomSort),
      QIV_BIND(Method, "LOADFROMSTREAM", tvLoadFromStream), QIV_BIND(Method, "SAVETOSTREAM", tvSaveToStream)}},
    {"TCustomUpDown", &TUpDown::staticMetaObject, {QIV_CREATES}},
    {"TDateTimePicker",
     &TDateTimePicker::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("TIME", dtpTime, dtpSetTime), QIV_HELPERS("DROPPEDDOWN", dtpDropped, {}), QIV_CONTROL_EVENT("ONCHANGE"),
      QIV_EVENT_OF("ONDROPDOWN", &TDateTimePicker::OnDropDown), QIV_EVENT_OF("ONCLOSEUP", &TDateTimePicker::OnCloseUp),
      QIV_TYPED_EVENT("ONUSERINPUT", UserInputHandler, &TDateTimePicker::OnUserInput)}},
    {"TListView",
     &TListView::staticMetaObject,
     {QIV_COMMON_LOOK, QIV_CLICK_EVENTS, QIV_KEY_EVENTS, QIV_MOUSE_EVENTS, QIV_FOCUS_EVENTS, QIV_DRAG_EVENTS,
      QIV_PARENT_LOOK_HELPERS, QIV_HELPERS("HOTTRACKSTYLES", listview::hotTrackStyles, listview::setHotTrackStyles),
      QIV_HELPERS("PARENTBIDIMODE", listview::parentBiDiMode, listview::setParentBiDiMode),
      QIV_EVENT_OF("ONCOLUMNDRAGGED", &TListView::OnColumnDragged)}},
    {"TPageControl",
     &TPageControl::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("ACTIVEPAGE", pcActivePage, pcSetActivePage), QIV_READ("PAGECOUNT", &TPageControl::PageCount),
      QIV_READ("PAGES", &TPageControl::Pages), QIV_METHOD("FINDNEXTPAGE", &TPageControl::FindNextPage),
      QIV_METHOD("SELECTNEXTPAGE", &TPageControl::SelectNextPage)}},
    {"TProgressBar",
     &TProgressBar::staticMetaObject,
     {QIV_CREATES, QIV_METHOD("STEPBY", &TProgressBar::StepBy), QIV_METHOD("STEPIT", &TProgressBar::StepIt)}},
    {"TRichEdit", &TRichEdit::staticMetaObject, {}},
    {"TStatusBar",
     &TStatusBar::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("PANELS", sbPanels, sbSetPanels), QIV_HELPERS("CANVAS", readControlCanvas, {}),
      QIV_BIND(Method, "EXECUTEACTION", component::noAction), QIV_BIND(Method, "FLIPCHILDREN", sbFlipChildren),
      QIV_EVENT_OF("ONHINT", &TStatusBar::OnHint), QIV_TYPED_EVENT("ONDRAWPANEL", DrawPanelHandler, &TStatusBar::OnDrawPanel)}},
    {"TTabControl",
     &TTabControl::staticMetaObject,
     {QIV_HELPERS("TABS", tabTabs, {}), QIV_HELPERS("CANVAS", readControlCanvas, {}),
      QIV_HELPERS("DISPLAYRECT", tabDisplayRect, {})}},
    {"TTabSheet",
     &TTabSheet::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("PAGECONTROL", sheetPageControl, sheetSetPageControl),
      QIV_PROP("PAGEINDEX", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex), QIV_READ("TABINDEX", &TTabSheet::TabIndex),
      QIV_CONTROL_EVENT("ONSHOW"), QIV_CONTROL_EVENT("ONHIDE")}},
    {"TTreeNode",
     &TTreeNode::staticMetaObject,
     {QIV_PROP("CUT", &TTreeNode::Cut, &TTreeNode::SetCut), QIV_PROP("DROPTARGET", &TTreeNode::DropTarget, &TTreeNode::SetDropTarget),
      QIV_PROP("EXPANDED", &TTreeNode::Expanded, &TTreeNode::SetExpanded), QIV_PROP("FOCUSED", &TTreeNode::Focused, &TTreeNode::SetFocused),
      QIV_PROP("HASCHILDREN", &TTreeNode::HasChildren, &TTreeNode::SetHasChildren),
      QIV_PROP("IMAGEINDEX", &TTreeNode::ImageIndex, &TTreeNode::SetImageIndex), QIV_PROP("ITEM", &TTreeNode::Item, &TTreeNode::SetItem),
      QIV_PROP("OVERLAYINDEX", &TTreeNode::OverlayIndex, &TTreeNode::SetOverlayIndex),
      QIV_PROP("SELECTED", &TTreeNode::Selected, &TTreeNode::SetSelected),
      QIV_PROP("SELECTEDINDEX", &TTreeNode::SelectedIndex, &TTreeNode::SetSelectedIndex),
      QIV_PROP("STATEINDEX", &TTreeNode::StateIndex, &TTreeNode::SetStateIndex), QIV_PROP("TEXT", &TTreeNode::Text, &TTreeNode::SetText),
      QIV_READ("ABSOLUTEINDEX", &TTreeNode::AbsoluteIndex), QIV_READ("COUNT", &TTreeNode::Count), QIV_READ("DELETING", &TTreeNode::Deleting),
      QIV_HELPERS("HANDLE", nodeHandle, {}), QIV_READ("ISVISIBLE", &TTreeNode::IsVisible), QIV_READ("LEVEL", &TTreeNode::Level),
      QIV_READ("OWNER", &TTreeNode::Owner), QIV_READ("PARENT", &TTreeNode::Parent), QIV_READ("TREEVIEW", &TTreeNode::TreeView),
      QIV_READ("INDEX", &TTreeNode::Index), QIV_BIND(Constructor, "CREATE", nodeCreate), QIV_METHOD("ALPHASORT", &TTreeNode::AlphaSort),
      QIV_HELPERS("DATA", nodeData, nodeSetData), QIV_BIND(Method, "CUSTOMSORT", nodeCustomSort),
      QIV_BIND(Method, "ASSIGN", nodeAssign),
      QIV_METHOD("COLLAPSE", &TTreeNode::Collapse), QIV_METHOD("DELETECHILDREN", &TTreeNode::DeleteChildren),
      QIV_METHOD("DELETE", &TTreeNode::Delete), QIV_BIND(Method, "DISPLAYRECT", nodeDisplayRect),
      QIV_METHOD("EDITTEXT", &TTreeNode::EditText), QIV_METHOD("ENDEDIT", &TTreeNode::EndEdit), QIV_METHOD("EXPAND", &TTreeNode::Expand),
      QIV_METHOD("GETFIRSTCHILD", &TTreeNode::GetFirstChild), QIV_BIND(Method, "GETHANDLE", nodeHandle),
      QIV_METHOD("GETLASTCHILD", &TTreeNode::GetLastChild), QIV_METHOD("GETNEXT", &TTreeNode::GetNext),
      QIV_METHOD("GETNEXTCHILD", &TTreeNode::GetNextChild), QIV_METHOD("GETNEXTSIBLING", &TTreeNode::GetNextSibling),
      QIV_METHOD("GETNEXTVISIBLE", &TTreeNode::GetNextVisible), QIV_METHOD("HASASPARENT", &TTreeNode::HasAsParent),
      QIV_METHOD("INDEXOF", &TTreeNode::IndexOf), QIV_METHOD("MAKEVISIBLE", &TTreeNode::MakeVisible),
      QIV_VIRTUAL("MOVETO", &TTreeNode::MoveTo), QIV_METHOD("GETPREV", &TTreeNode::GetPrev),
      QIV_METHOD("GETPREVCHILD", &TTreeNode::GetPrevChild), QIV_METHOD("GETPREVSIBLING", &TTreeNode::GetPrevSibling),
      QIV_METHOD("GETPREVVISIBLE", &TTreeNode::GetPrevVisible)}},
    {"TTreeNodes",
     &TTreeNodes::staticMetaObject,
     {QIV_READ("ITEM", &TTreeNodes::Item), QIV_READ("COUNT", &TTreeNodes::Count), QIV_HELPERS("HANDLE", nodesHandle, {}),
      QIV_READ("OWNER", &TTreeNodes::Owner), QIV_BIND(Constructor, "CREATE", nodesCreate), QIV_METHOD("ADD", &TTreeNodes::Add),
      QIV_METHOD("ADDCHILD", &TTreeNodes::AddChild), QIV_METHOD("ADDCHILDFIRST", &TTreeNodes::AddChildFirst),
      QIV_METHOD("ADDFIRST", &TTreeNodes::AddFirst), QIV_BIND(Method, "ASSIGN", nodesAssign),
      QIV_METHOD("BEGINUPDATE", &TTreeNodes::BeginUpdate), QIV_METHOD("CLEAR", &TTreeNodes::Clear),
      QIV_METHOD("DELETE", &TTreeNodes::Delete), QIV_METHOD("ENDUPDATE", &TTreeNodes::EndUpdate),
      QIV_METHOD("GETFIRSTNODE", &TTreeNodes::GetFirstNode), QIV_METHOD("INSERT", &TTreeNodes::Insert),
      QIV_BIND(Method, "ADDOBJECT", nodesAddObject<&TTreeNodes::Add>),
      QIV_BIND(Method, "ADDOBJECTFIRST", nodesAddObject<&TTreeNodes::AddFirst>),
      QIV_BIND(Method, "ADDCHILDOBJECT", nodesAddObject<&TTreeNodes::AddChild>),
      QIV_BIND(Method, "ADDCHILDOBJECTFIRST", nodesAddObject<&TTreeNodes::AddChildFirst>),
      QIV_BIND(Method, "INSERTOBJECT", nodesAddObject<&TTreeNodes::Insert>)}},
    {"TTreeView",
     &TTreeView::staticMetaObject,
     {QIV_COMMON_LOOK, QIV_HELPERS("ITEMS", tvItems, tvSetItems),
      QIV_HELPERS("PARENTBIDIMODE", treeParentBiDiMode, treeSetParentBiDiMode), QIV_CLICK_EVENTS, QIV_KEY_EVENTS, QIV_MOUSE_EVENTS, QIV_FOCUS_EVENTS,
      QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS,
      QIV_EVENT_OF("ONCHANGE", &TTreeView::OnChange), QIV_EVENT_OF("ONEXPANDED", &TTreeView::OnExpanded),
      QIV_TYPED_EVENT("ONCHANGING", TreeAllowHandler, &TTreeView::OnChanging),
      QIV_TYPED_EVENT("ONCOLLAPSING", TreeAllowHandler, &TTreeView::OnCollapsing),
      QIV_TYPED_EVENT("ONEDITING", TreeAllowHandler, &TTreeView::OnEditing),
      QIV_TYPED_EVENT("ONEDITED", TreeEditedHandler, &TTreeView::OnEdited),
      QIV_TYPED_EVENT("ONCOMPARE", TreeCompareHandler, &TTreeView::OnCompare),
      QIV_EVENT_OF("ONDELETION", &TTreeView::OnDeletion), QIV_EVENT_OF("ONGETIMAGEINDEX", &TTreeView::OnGetImageIndex),
      QIV_EVENT_OF("ONGETSELECTEDINDEX", &TTreeView::OnGetSelectedIndex),
      QIV_EVENT_OF("ONCOLLAPSED", &TTreeView::OnCollapsed)}},
    {"TCommonCalendar", &QDateTimeEdit::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::createControlOr<TDateTimePicker>), QIV_BIND(Method, "BOLDDAYS", calBoldDays)}},
    {"TWorkAreas", &TWorkAreas::staticMetaObject, {QIV_BIND(Method, "DELETE", listview::workAreasDelete)}},
    {"TOwnedCollection", nullptr, {}},
    {"TConversion",
     &TConversion::staticMetaObject,
     {QIV_BIND(VirtualMethod, "CONVERTREADSTREAM", conversionRead), QIV_BIND(VirtualMethod, "CONVERTWRITESTREAM", conversionWrite)}},
    {"TParaAttributes",
     &TParaAttributes::staticMetaObject,
     {{BindKind::Property, "TAB", {call<&TParaAttributes::Tab>, nullptr}, {call<&TParaAttributes::SetTab>, nullptr}},
      QIV_PROP("TABCOUNT", &TParaAttributes::TabCount, &TParaAttributes::SetTabCount), QIV_BIND(Constructor, "CREATE", paCreate),
      QIV_BIND(Method, "ASSIGN", paAssign)}},
    {"TTextAttributes",
     &TTextAttributes::staticMetaObject,
     {QIV_HELPERS("STYLE", taStyle, taSetStyle), QIV_HELPERS("CONSISTENTATTRIBUTES", taConsistent, {}),
      QIV_BIND(Constructor, "CREATE", taCreate), QIV_BIND(Method, "ASSIGN", taAssign)}},
    {"TStatusPanels",
     &TStatusPanels::staticMetaObject,
     {QIV_PROP("ITEMS", &TStatusPanels::Items, &TStatusPanels::SetItems), QIV_BIND(Constructor, "CREATE", panelsCreate),
      QIV_METHOD("ADD", &TStatusPanels::Add)}},
    {"TStatusPanel",
     &TStatusPanel::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", panelCreate), QIV_BIND(Method, "ASSIGN", panelAssign),
      QIV_METHOD("PARENTBIDIMODECHANGED", &TStatusPanel::ParentBiDiModeChanged),
      QIV_METHOD("USERIGHTTOLEFTALIGNMENT", &TStatusPanel::UseRightToLeftAlignment),
      QIV_METHOD("USERIGHTTOLEFTREADING", &TStatusPanel::UseRightToLeftReading)}},
    {"TListColumn",
     &TListColumn::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", listview::columnCreate), QIV_BIND(Method, "ASSIGN", columnAssign)}},
    {"TListItem",
     &TListItem::staticMetaObject,
     {QIV_PROP("CAPTION", &TListItem::Caption, &TListItem::SetCaption), QIV_PROP("CHECKED", &TListItem::Checked, &TListItem::SetChecked),
      QIV_HELPERS("CUT", itemState<0>, itemSetState<0>), QIV_HELPERS("DROPTARGET", itemState<1>, itemSetState<1>),
      QIV_HELPERS("FOCUSED", itemState<2>, itemSetState<2>), QIV_HELPERS("SELECTED", itemState<3>, itemSetState<3>),
      QIV_HELPERS("IMAGEINDEX", itemImage<0>, itemSetImage<0>), QIV_HELPERS("OVERLAYINDEX", itemImage<1>, itemSetImage<1>),
      QIV_HELPERS("STATEINDEX", itemImage<2>, itemSetImage<2>), QIV_PROP("INDENT", &TListItem::Indent, &TListItem::SetIndent),
      QIV_HELPERS("SUBITEMS", itemSubItems, itemSetSubItems),
      QIV_PROP("SUBITEMIMAGES", &TListItem::SubItemImage, &TListItem::SetSubItemImage), QIV_HELPERS("HANDLE", itemHandle, {}),
      QIV_HELPERS("LEFT", listview::itemLeft, listview::itemSetLeft), QIV_HELPERS("TOP", listview::itemTop, listview::itemSetTop),
      QIV_READ("INDEX", &TListItem::Index), QIV_READ("LISTVIEW", &TListItem::ListView), QIV_READ("OWNER", &TListItem::Owner),
      QIV_BIND(Constructor, "CREATE", itemCreate), QIV_BIND(Method, "ASSIGN", itemAssign), QIV_METHOD("CANCELEDIT", &TListItem::CancelEdit),
      QIV_METHOD("DELETE", &TListItem::Delete), QIV_BIND(Method, "DISPLAYRECT", itemDisplayRect),
      QIV_METHOD("EDITCAPTION", &TListItem::EditCaption), QIV_METHOD("MAKEVISIBLE", &TListItem::MakeVisible),
      QIV_METHOD("UPDATE", &TListItem::Update), QIV_METHOD("WORKAREA", &TListItem::WorkArea)}},
    {"TListItems",
     &TListItems::staticMetaObject,
     {QIV_PROP("COUNT", &TListItems::Count, &TListItems::SetCount), QIV_PROP("ITEM", &TListItems::Item, &TListItems::SetItem),
      QIV_HELPERS("HANDLE", itemsHandle, {}), QIV_READ("OWNER", &TListItems::Owner), QIV_BIND(Constructor, "CREATE", itemsCreate),
      QIV_METHOD("ADD", &TListItems::Add), QIV_BIND(Method, "ASSIGN", itemsAssign), QIV_METHOD("BEGINUPDATE", &TListItems::BeginUpdate),
      QIV_METHOD("CLEAR", &TListItems::Clear), QIV_METHOD("DELETE", &TListItems::Delete), QIV_METHOD("ENDUPDATE", &TListItems::EndUpdate),
      QIV_METHOD("INDEXOF", &TListItems::IndexOf), QIV_METHOD("INSERT", &TListItems::Insert)}},
};

} // namespace

// The spans refer to the constant tables above, which exist for the whole run, so a caller may
// keep them without copying.
std::span<const AreaTypeDecl> comCtrlsTypes() { return kTypes; }
std::span<const ClassDecls> comCtrlsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> comCtrlsBindings() { return kBindings; }

} // namespace qiv::scripting

// Compile side: makes the names and signatures known, so that a script using them compiles. It
// passes no native code.
void CompImportComCtrls(qiv::pascal::ApiBuilder &x)
{
    qiv::scripting::declareArea(x, qiv::scripting::comCtrlsTypes(), qiv::scripting::comCtrlsDeclarations());
}

// Run side: attaches the native code to the same class names. A script that uses these controls
// needs both halves, so a class added to one table belongs in the other too.
void ExecImportComCtrls(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::comCtrlsBindings()); }

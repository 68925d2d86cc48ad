/*
 * Lets scripts create and drive the skinned controls, menus, form frame, message boxes and skin
 * bitmaps, with Qt widgets doing the work underneath. kDeclarations gives the headings as text,
 * kBindings pairs upper-case member names with native functions, and the two entry points at the
 * end hand them over. A bound function receives a NativeCall, finds its object with self or
 * selfOf, reads arguments from slot 1 up and writes result() or a var argument. Many settings
 * without a native counterpart live in dynamic properties named qiv..., so each reader has to use
 * the same name as its writer.
 */
#include "scripting/bindings/ImportSkinCtrls.h"

#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ControlLook.h"
#include "scripting/bindings/ControlPicture.h"
#include "scripting/bindings/GridBinding.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/OwnerDrawHandlers.h"
#include "scripting/bindings/TList.h"
#include "scripting/bindings/WidgetLines.h"
#include "scripting/rtl/RtlNatives_p.h"

#include "platform/pascal/ObjectLife.h"
#include "platform/widgets/vcl/ControlAlign.h"
#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/DrawUtils.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/vcl/TSizeConstraints.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/skin/TKsBitmap.h"
#include "platform/widgets/std/LineEdits.h"
#include "platform/widgets/std/TCustomGrid.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinDBRadioGroup.h"
#include "platform/widgets/skin/TSeSkinForm.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/skin/TSeSkinMessage.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/skin/TSeSkinObject.h"
#include "platform/widgets/skin/TSeSkinTabControl.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"
#include "platform/data/TField.h"
#include "platform/pascal/Value.h"
#include "platform/text/Exception.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

#include <QtCore/QMetaProperty>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWhatsThis>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QTabBar>

#include <bit>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// The image list's members are those of the image-list area, which comes later and wins; this
// area adds only the resource-instance loader. The draw grid's Options are not offered: the type
// the area would declare them with is the scroll-bar style, not a set of grid options.
const ClassDecls kDeclarations[] = {
    {"TseSkinGroupBox",
     {{"CAPTION", "String"}, {"FONT", "TFont"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"COLOR", "Longint"}, {"CTL3D", "Boolean"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinEdit",
     {{"AUTOSELECT", "Boolean"}, {"AUTOSIZE", "Boolean"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"HIDESELECTION", "Boolean"}, {"MAXLENGTH", "Integer"}, {"PASSWORDCHAR", "Char"}, {"READONLY", "Boolean"}, {"TEXT", "string"}, {"ONCHANGE", "TNotifyEvent"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"CHARCASE", "TEditCharCase"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"VERSION", "TSeSkinVersion"}, {"CTL3D", "Boolean"}, {"OEMCONVERT", "Boolean"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"POPUPMENU", "TPopupMenu"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinComboBox",
     {{"COLOR", "Longint"}, {"DROPDOWNCOUNT", "Integer"}, {"FONT", "TFont"}, {"MAXLENGTH", "Integer"}, {"SORTED", "Boolean"}, {"TEXT", "string"}, {"ONCHANGE", "TNotifyEvent"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"DRAGMODE", "TDragMode"}, {"DRAGCURSOR", "Longint"}, {"ITEMHEIGHT", "Integer"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONDRAWITEM", "TDrawItemEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMEASUREITEM", "TMeasureItemEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"VERSION", "TSeSkinVersion"}, {"STYLE", "TComboBoxStyle"}, {"CTL3D", "Boolean"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONDROPDOWN", "TNotifyEvent"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinButton",
     {{"CAPTION", "String"}, {"DEFAULT", "BOOLEAN"}, {"FONT", "TFont"}, {"MODALRESULT", "LONGINT"}, {"ONCLICK", "TNotifyEvent"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"SHOWCAPTION", "boolean"}, {"SHOWGLYPH", "boolean"}, {"VERSION", "TSeSkinVersion"}, {"CANCEL", "BOOLEAN"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinCheckBox",
     {{"CAPTION", "String"}, {"CHECKED", "Boolean"}, {"STATE", "TCheckBoxState"}, {"ONCLICK", "TNotifyEvent"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}, {"VERSION", "TSeSkinVersion"}, {"ALLOWGRAYED", "Boolean"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"CTL3D", "Boolean"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinRadioButton",
     {{"CAPTION", "String"}, {"CHECKED", "BOOLEAN"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"VERSION", "TSeSkinVersion"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"CTL3D", "Boolean"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinListBox",
     {{"COLOR", "Longint"}, {"FONT", "TFont"}, {"MULTISELECT", "Boolean"}, {"SORTED", "Boolean"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"COLUMNS", "Integer"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"ITEMHEIGHT", "Integer"}, {"PARENTCOLOR", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONDRAWITEM", "TDrawItemEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMEASUREITEM", "TMeasureItemEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"VERSION", "TSeSkinVersion"}, {"BORDERSTYLE", "TFormBorderStyle"}, {"STYLE", "TListBoxStyle"}, {"CTL3D", "Boolean"}, {"EXTENDEDSELECT", "Boolean"}, {"INTEGRALHEIGHT", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"TABWIDTH", "Integer"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TSeSkinDBRadioGroup",
     {{"DATAFIELD", "String"}, {"DATASOURCE", "TDataSource"}, {"READONLY", "Boolean"}, {"VALUE", "String"}, {"VALUES", "TStrings"}, {"ONCHANGE", "TNotifyEvent"}, {"Field", "TField", 1}},
     {"constructor CREATE(AOwner: TComponent)", "function ExecuteAction(Action: TBasicAction): Boolean", "function UpdateAction(Action: TBasicAction): Boolean", "function UseRightToLeftAlignment: Boolean"}},
    {"TSeSkinDBComboBox",
     {{"DATAFIELD", "String"}, {"DATASOURCE", "TDataSource"}, {"READONLY", "Boolean"}, {"FIELD", "TField", 1}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Loaded", "function ExecuteAction(Action: TBasicAction): Boolean", "function UpdateAction(Action: TBasicAction): Boolean", "function UseRightToLeftAlignment: Boolean"}},
    {"TSeSkinStringGrid",
     {{"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"CELLS", "string Integer Integer"}, {"COLS", "TStrings Integer"}, {"OBJECTS", "TObject Integer Integer"}, {"ROWS", "TStrings Integer"}},
     {"constructor CREATE(AOwner: TComponent)"}},
    {"TSeSkinDrawGrid",
     {{"BORDERSTYLE", "TFormBorderStyle"}, {"COLCOUNT", "Longint"}, {"COLWIDTHS", "Integer Longint"}, {"DEFAULTCOLWIDTH", "Integer"}, {"DEFAULTDRAWING", "Boolean"}, {"DEFAULTROWHEIGHT", "Integer"}, {"FIXEDCOLOR", "TColor"}, {"FIXEDCOLS", "Integer"}, {"FIXEDROWS", "Integer"}, {"GRIDLINEWIDTH", "Integer"}, {"ROWCOUNT", "Longint"}, {"ROWHEIGHTS", "Integer Longint"}, {"TABSTOPS", "Boolean Longint"}, {"SCROLLBARS", "TScrollStyle"}, {"VISIBLECOLCOUNT", "Integer"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"COL", "Longint"}, {"EDITORMODE", "Boolean"}, {"GRIDHEIGHT", "Integer"}, {"GRIDWIDTH", "Integer"}, {"LEFTCOL", "Integer"}, {"ROW", "Longint"}, {"TOPROW", "Longint"}, {"SELECTION", "Integer"}},
     {"constructor CREATE(AOwner: TComponent)"}},
    {"TSeSkinSpeedButton",
     {{"ALLOWALLUP", "BOOLEAN"}, {"GROUPINDEX", "INTEGER"}, {"DOWN", "BOOLEAN"}, {"CAPTION", "String"}, {"FONT", "TFont"}, {"GLYPH", "TBITMAP"}, {"LAYOUT", "TBUTTONLAYOUT"}, {"MARGIN", "INTEGER"}, {"NUMGLYPHS", "BYTE"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"SPACING", "INTEGER"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"ALLOWTIMER", "boolean"}, {"BLACKANDWHITEGLYPH", "boolean"}, {"CHEVRONMENU", "TPopupMenu"}, {"FLAT", "boolean"}, {"MENUPOSITION", "TKsChevronPos"}, {"SHOWCAPTION", "boolean"}, {"SHOWGLYPH", "boolean"}, {"SHOWCHEVRON", "boolean"}, {"ONCHEVRONCLICK", "TNotifyEvent"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinDBListBox",
     {{"DATAFIELD", "String"}, {"DATASOURCE", "TDataSource"}, {"ITEMS", "TStrings"}, {"READONLY", "Boolean"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"FIELD", "TField", 1}},
     {"constructor CREATE(AOwner: TComponent)", "function UseRightToLeftAlignment: Boolean", "function ExecuteAction(Action: TBasicAction): Boolean", "function UpdateAction(Action: TBasicAction): Boolean"}},
    {"TSeSkinDBEdit",
     {{"DATAFIELD", "String"}, {"DATASOURCE", "TDataSource"}, {"READONLY", "Boolean"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"FIELD", "TField", 1}},
     {"constructor CREATE(AOwner: TComponent)", "function ExecuteAction(Action: TBasicAction): Boolean", "function UseRightToLeftAlignment: Boolean", "function UpdateAction(Action: TBasicAction): Boolean", "procedure Loaded"}},
    {"TSeSkinProgressBar",
     {{"MAX", "Integer"}, {"MIN", "Integer"}, {"POSITION", "Integer"}, {"ORIENTATION", "TProgressBarOrientation"}, {"SMOOTH", "Boolean"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"BORDERWIDTH", "integer"}, {"SHOWBORDER", "boolean"}, {"STEP", "Integer"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinTabControl",
     {{"HOTTRACK", "Boolean"}, {"MULTILINE", "Boolean"}, {"OWNERDRAW", "Boolean"}, {"RAGGEDRIGHT", "Boolean"}, {"SCROLLOPPOSITE", "Boolean"}, {"TABHEIGHT", "Smallint"}, {"TABINDEX", "Integer"}, {"TABPOSITION", "TTabPosition"}, {"TABS", "TStrings"}, {"TABWIDTH", "Smallint"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"USEPAGES", "boolean"}, {"CANVAS", "TCanvas"}, {"DISPLAYRECT", "TRect"}, {"IMAGES", "TCustomImageList"}, {"MULTISELECT", "Boolean"}, {"STYLE", "TTabStyle"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinPanel",
     {{"BEVELWIDTH", "TBevelWidth"}, {"BORDERWIDTH", "TBorderWidth"}, {"CAPTION", "String"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}, {"VERSION", "TSeSkinVersion"}, {"BEVELINNER", "TPanelBevel"}, {"BEVELOUTER", "TPanelBevel"}, {"BORDERSTYLE", "TFormBorderStyle"}, {"CTL3D", "Boolean"}, {"LOCKED", "Boolean"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONRESIZE", "TNotifyEvent"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinEngine",
     {{"SKINFILE", "string"}, {"DELTAHUE", "integer"}, {"SKINSTORE", "string"}, {"VERSION", "TSeSkinVersion"}, {"ONBEFORECHANGE", "TNotifyEvent"}, {"ONAFTERCHANGE", "TNotifyEvent"}, {"SkinSource", "TSeSkinSource", 1}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Loaded", "procedure Update"}},
    {"TSeSkinForm",
     {{"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"ACTIVE", "BOOLEAN"}, {"CANMOVE", "BOOLEAN"}, {"BORDERICONS", "TKsBorderIcons"}, {"BORDERSTYLE", "TKsBorderStyle"}, {"VERSION", "TSeSkinVersion"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Loaded", "procedure UpdateForm", "procedure UpdateControls"}},
    {"TSeSkinMenuBar",
     {{"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}, {"ALIGN", "TAlign"}, {"IMAGES", "TCustomImageList"}, {"ITEMS", "TKsCustomItem"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinPopupMenu",
     {{"SKINENGINE", "TSeSkinEngine"}, {"IMAGES", "TCustomImageList"}, {"ITEMS", "TKsCustomItem"}, {"Version", "TSeSkinVersion"}, {"SKINOBJECT", "string"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Loaded"}},
    {"TSeSkinItem",
     {{"SKINENGINE", "TSeSkinEngine"}, {"CHECKED", "boolean"}, {"ENABLED", "boolean"}, {"CAPTION", "string"}, {"IMAGEINDEX", "integer"}, {"IMAGES", "TCustomImageList"}, {"ONCLICK", "TNotifyEvent"}, {"SKINOBJECT", "string"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure CalcSize(Buffer: TKsBitmap; View: TKsItemView; var AWidth, AHeight: integer)", "procedure DrawItem(Buffer: TKsBitmap; View: TKsItemView; Rect: TRect;Active, Hover: boolean)"}},
    {"TKSCustomItem",
     {{"COUNT", "Integer"}, {"PARENT", "TKsCustomItem"}, {"CHECKED", "Boolean"}, {"ENABLED", "Boolean"}, {"CAPTION", "string"}, {"IMAGEINDEX", "Integer"}, {"IMAGES", "TCustomImageList"}, {"VISIBLE", "Boolean"}, {"ONCLICK", "TNotifyEvent"}, {"HINT", "string"}, {"FIRST", "boolean"}, {"ONLYFIRST", "boolean"}, {"DROPSHADOW", "boolean"}, {"SHADOWWIDTH", "integer"}, {"SHOWANIMATION", "TKsAnimation"}, {"SHOWANIMATIONTIME", "integer"}, {"ACTIVEMDIFORM", "TComponent"}, {"BIDIMODE", "TBiDiMode"}, {"ISTOOLBAR", "boolean"}, {"MDIITEMKIND", "TKsMDIItemKind"}, {"OWNERFORM", "TWinControl"}, {"TRAY", "boolean"}, {"ONINTERNALCHANGE", "TNotifyEvent"}, {"ACTION", "TBasicAction"}, {"HELPCONTEXT", "THelpContext"}, {"PARENTCOMPONENT", "TComponent"}, {"POPUPBLEND", "boolean"}, {"POPUPBLENDVALUE", "integer"}, {"SHORTCUT", "TShortCut"}, {"IMGLIST", "TCustomImageList", 1}, {"ITEMS", "TKsCustomItem Integer", 1}, {"SKINENGINE", "TSeSkinEngine"}, {"SKINOBJECT", "string"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Loaded", "function HasParent: Boolean", "procedure GetChildren(Proc: TGetChildProc; Root: TComponent)", "function GetParentComponent: TComponent", "function IsShortCut(var Msg: TWMKey): boolean", "procedure Change; virtual", "procedure CalcSize(Buffer: TKsBitmap; View: TKsItemView; var AWidth, AHeight: integer); virtual", "procedure DrawItem(Buffer: TKsBitmap; View: TKsItemView; Rect: TRect;Active, Hover: boolean); virtual", "procedure InitiateAction; virtual", "function FindItem(Value: Integer; Kind: TFindItemKind): TKsCustomItem", "function FindItemByChar(C: Char): TKsCustomItem", "procedure Popup(View: TKsItemView; X, Y: integer; Rect: TRect)", "procedure Clear", "procedure Add(AItem: TKsCustomItem)", "procedure Delete(Index: Integer)", "function IndexOf(AItem: TComponent): Integer", "procedure Insert(NewIndex: Integer; AItem: TKsCustomItem)", "procedure Remove(Item: TKsCustomItem)"}},
    {"TCustomImageList",
     {},
     {"function ResInstLoad(Instance: THandle; ResType: TResType; Name: string;MaskColor: TColor): Boolean"}},
    {"TKsCustomGroupBox",
     {{"CAPTIONMARGIN", "integer"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TKsCustomControl",
     {{"BLEND", "boolean"}, {"BLENDVALUE", "integer"}, {"TRANSPARENT", "boolean"}, {"ONMOUSEENTER", "TNotifyEvent"}, {"ONMOUSELEAVE", "TNotifyEvent"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure Invalidate", "procedure Repaint", "procedure Resize", "procedure ImmediatelyUpdate", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", "function GetScrollPos(ScrollBar: integer): integer", "procedure GetScrollRange(ScrollBar: integer; var Min, Max: integer)", "procedure SetScrollPos(ScrollBar, Pos: integer; Redraw: boolean)", "procedure SetScrollRange(ScrollBar, Min, Max: integer; Redraw: boolean)"}},
    {"TKsCustomEdit",
     {{"SELSTART", "integer"}, {"SELLENGTH", "integer"}, {"AUTOSELECT", "boolean"}, {"BORDERSTYLE", "TFormBorderStyle"}, {"CHARCASE", "TEditCharCase"}, {"HIDESELECTION", "Boolean"}, {"MAXLENGTH", "Integer"}, {"PASSWORDKIND", "TPasswordKind"}, {"PASSWORDCHAR", "Char"}, {"POPUPMENUBLEND", "boolean"}, {"POPUPMENUBLENDVALUE", "integer"}, {"POPUPMENUDROPSHADOW", "boolean"}, {"POPUPMENUSHADOWWIDTH", "integer"}, {"POPUPMENUSHOWANIMATION", "TKsAnimation"}, {"POPUPMENUSHOWANIMATIONTIME", "integer"}, {"READONLY", "Boolean"}, {"ONCHANGE", "TNotifyEvent"}, {"SelText", "string", 1}, {"SKINOBJECT", "string"}, {"SKINENGINE", "TSeSkinEngine"}, {"VERSION", "TSeSkinVersion"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure ShowCaret; virtual", "procedure HideCaret; virtual", "procedure CopyToClipboard", "procedure PasteFromClipboard", "procedure CutToClipboard", "procedure ClearSelection", "procedure SelectAll", "procedure UnDo", "procedure InsertAfter(Position: integer; S: string; Selected: boolean)", "procedure DeleteFrom(Position, Length : integer; MoveCaret : boolean)"}},
    {"TKsCustomComboBox",
     {{"AUTOCOMPLETE", "boolean"}, {"BUTTONALIGN", "TKsComboButtonAlign"}, {"COMBOSTYLE", "TKsComboStyle"}, {"DROPDOWNCOUNT", "integer"}, {"ITEMHEIGHT", "integer"}, {"ITEMS", "TStrings"}, {"FLAT", "boolean"}, {"FONTDEVICE", "TFontDialogDevice"}, {"FONTTYPE", "TKsFontType"}, {"ITEMINDEX", "integer"}, {"LISTSTYLE", "TListBoxStyle"}, {"SHOWCHECKBOXES", "boolean"}, {"SORTED", "Boolean"}, {"TEXT", "string"}, {"WORDWRAP", "boolean"}, {"ONDRAWITEM", "TDrawItemEvent"}, {"ONMEASUREITEM", "TMeasureItemEvent"}, {"FontValue", "TFont", 1}, {"ColorValue", "TColor", 1}, {"BUTTONPRESSED", "boolean"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure Change"}},
    {"TKsCustomButton",
     {{"BLACKANDWHITEGLYPH", "boolean"}, {"DEFAULT", "boolean"}, {"GLYPH", "TBitmap"}, {"KIND", "TBitBtnKind"}, {"LAYOUT", "TButtonLayout"}, {"MODALRESULT", "TModalResult"}, {"NUMGLYPHS", "TNumGlyphs"}, {"SPACING", "Integer"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure Click"}},
    {"TKsCustomCheckBox",
     {{"CHECKED", "boolean"}, {"SPACING", "integer"}, {"STATE", "TCheckBoxState"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TKsCustomRadioButton",
     {{"GROUPINDEX", "byte"}, {"CHECKED", "boolean"}, {"SPACING", "integer"}, {"ITEMTABSTOP", "Boolean"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TKsCustomListBox",
     {{"ITEMENABLED", "boolean Integer"}, {"ITEMINDEX", "integer"}, {"KEYBOARDCLICK", "boolean"}, {"SELECTED", "boolean Integer"}, {"ALLOWGRAYED", "boolean"}, {"ALWAYSSHOWSCRLBAR", "boolean"}, {"COLUMNS", "integer"}, {"FLAT", "boolean"}, {"FONTDEVICE", "TFontDialogDevice"}, {"FONTTYPE", "TKsFontType"}, {"ITEMS", "TStrings"}, {"ITEMHEIGHT", "integer"}, {"MULTISELECT", "boolean"}, {"SHOWCHECKBOXES", "boolean"}, {"SORTED", "Boolean"}, {"LISTSTYLE", "TListBoxStyle"}, {"WORDWRAP", "boolean"}, {"ONDRAWITEM", "TDrawItemEvent"}, {"ONMEASUREITEM", "TMeasureItemEvent"}, {"FontValue", "TFont", 1}, {"ColorValue", "TColor", 1}, {"TopIndex", "integer", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", "procedure BuildFontList", "procedure BuildColorList"}},
    {"TSeSkinRadioGroup",
     {{"COLUMNS", "Integer"}, {"ITEMINDEX", "Integer"}, {"ITEMS", "TStrings"}},
     {"constructor Create(AOwner: TComponent)", "procedure FlipChildren(AllLevels: Boolean)"}},
    {"TKsCustomSpeedButton",
     {{"ALLOWALLUP", "boolean"}, {"ALLOWTIMER", "boolean"}, {"BLACKANDWHITEGLYPH", "boolean"}, {"DOWN", "boolean"}, {"CHEVRONMENU", "TPopupMenu"}, {"FLAT", "boolean"}, {"GLYPH", "TBitmap"}, {"GROUPINDEX", "Integer"}, {"LAYOUT", "TButtonLayout"}, {"MARGIN", "integer"}, {"MENUPOSITION", "TKsChevronPos"}, {"NUMGLYPHS", "TNumGlyphs"}, {"SPACING", "Integer"}, {"SHOWCAPTION", "boolean"}, {"SHOWGLYPH", "boolean"}, {"SHOWCHEVRON", "boolean"}, {"ONCHEVRONCLICK", "TNotifyEvent"}, {"ChevronWidth", "integer", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure Click"}},
    {"TKsGraphicControl",
     {{"BLEND", "boolean"}, {"BLENDVALUE", "integer"}, {"TRANSPARENT", "boolean"}, {"ONMOUSEENTER", "TNotifyEvent"}, {"ONMOUSELEAVE", "TNotifyEvent"}, {"Buffer", "TKsBitmap", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Paint", "procedure Invalidate", "procedure Loaded", "procedure Resize", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"}},
    {"TKsCustomDrawGrid",
     {{"ONCOLUMNMOVED", "TMovedEvent"}, {"ONDRAWCELL", "TDrawCellEvent"}, {"ONGETEDITMASK", "TGetEditEvent"}, {"ONGETEDITTEXT", "TGetEditEvent"}, {"ONROWMOVED", "TMovedEvent"}, {"ONSELECTCELL", "TSelectCellEvent"}, {"ONSETEDITTEXT", "TSetEditEvent"}, {"ONTOPLEFTCHANGED", "TNotifyEvent"}},
     {"function CellRect(ACol, ARow: Longint): TRect", "procedure MouseToCell(X, Y: Integer; var ACol, ARow: Longint)"}},
    {"TKsCustomGrid",
     {{"Canvas", "TCanvas", 1}},
     {"constructor Create(AOwner: TComponent)", "function MouseCoord(X, Y: Integer): TGridCoord"}},
    {"TKsCustomStringGrid",
     {{"CELLS", "string Integer Integer"}, {"COLS", "TStrings Integer"}, {"OBJECTS", "TObject Integer Integer"}, {"ROWS", "TStrings Integer"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TKsCustomTabControl",
     {{"HOTTRACK", "Boolean"}, {"MULTILINE", "Boolean"}, {"OWNERDRAW", "Boolean"}, {"TABS", "TStrings"}, {"TABPOSITION", "TTabPosition"}, {"TABINDEX", "integer"}, {"RAGGEDRIGHT", "Boolean"}, {"SCROLLOPPOSITE", "Boolean"}, {"TABHEIGHT", "integer"}, {"TABWIDTH", "integer"}, {"USEPAGES", "Boolean"}, {"ONCHANGE", "TNotifyEvent"}, {"ONCHANGING", "TTabChangingEvent"}, {"ONDRAWTAB", "TDrawTabEvent"}, {"ActivePageIndex", "integer", 1}, {"PageCount", "Integer", 1}, {"Pages", "TKsCustomTabSheet Integer", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded"}},
    {"TKsCustomPanel",
     {{"BEVELWIDTH", "integer"}, {"BORDERWIDTH", "integer"}, {"BUTTONKIND", "TKsPanelButtonKind"}, {"ROLLED", "boolean"}, {"SHOWBEVEL", "Boolean"}, {"SHOWBUTTON", "Boolean"}, {"SHOWCAPTION", "Boolean"}, {"ONBUTTONCLICK", "TNotifyEvent"}, {"ONROLLUP", "TNotifyEvent"}, {"ONHIDE", "TNotifyEvent"}, {"CAPTIONHEIGHT", "integer"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"}},
    {"TKsCustomForm",
     {{"WINDOWSTATE", "TKsWindowState"}, {"USE2KFEATURES", "boolean"}, {"USEXPFEATURES", "boolean"}, {"BLEND", "boolean"}, {"BLENDVALUE", "integer"}, {"BORDERICONS", "TKsBorderIcons"}, {"BORDERSTYLE", "TKsBorderStyle"}, {"CANRESIZE", "boolean"}, {"CANMOVE", "boolean"}, {"DROPSHADOW", "boolean"}, {"SHADOWWIDTH", "integer"}, {"MAGNETIC", "boolean"}, {"MAGNETICVALUE", "integer"}, {"CONSTRAINTS", "TSizeConstraints"}, {"MENUBAR", "TKsCustomMenuBar"}, {"MINIMIZEAPPLICATION", "boolean"}, {"SIMPLEDRAG", "boolean"}, {"SHOWANIMATION", "TKsAnimation"}, {"SHOWANIMATIONTIME", "integer"}, {"STAYONTOP", "boolean"}, {"SYSMENUBLEND", "boolean"}, {"SYSMENUBLENDVALUE", "integer"}, {"SYSMENUDROPSHADOW", "boolean"}, {"SYSMENUSHADOWWIDTH", "integer"}, {"SYSMENUSHOWANIMATION", "TKsAnimation"}, {"SYSMENUSHOWANIMATIONTIME", "integer"}, {"TRAYMENU", "TPopupMenu"}, {"ONPAINT", "TPaintEvent"}, {"Width", "integer", 1}, {"Height", "integer", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure Update", "procedure DisableDrawing", "procedure EnableDrawing", "procedure Tile", "procedure Cascade", "procedure Close", "procedure Maximize", "procedure Minimize", "procedure Restore", "procedure Help", "procedure Rollup", "procedure MinToTray", "procedure SysMenu"}},
    {"TKsHookComponent",
     {{"ACTIVE", "boolean"}, {"CONTROL", "TWinControl"}, {"Handle", "HWnd", 1}, {"Form", "TForm", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure HookForm", "procedure UnHookForm"}},
    {"TKsCustomMenuBar",
     {{"AUTOSIZE", "boolean"}, {"IMAGES", "TCustomImageList"}, {"POPUPBLEND", "boolean"}, {"POPUPBLENDVALUE", "integer"}, {"DROPSHADOW", "boolean"}, {"SHADOWWIDTH", "integer"}, {"SHOWANIMATION", "TKsAnimation"}, {"SHOWANIMATIONTIME", "integer"}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", "procedure EnterLoop", "function IsShortCut(var Msg: TWMKey): boolean", "procedure ShowMDIItems(AMDIForm: TComponent)", "procedure HideMDIItems"}},
    {"TKsCustomPopupMenu",
     {{"IMAGES", "TCustomImageList"}, {"POPUPBLEND", "boolean"}, {"POPUPBLENDVALUE", "integer"}, {"DROPSHADOW", "boolean"}, {"SHADOWWIDTH", "integer"}, {"SHOWANIMATION", "TKsAnimation"}, {"SHOWANIMATIONTIME", "integer"}, {"Items", "TKsCustomItem", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Loaded", "procedure GetChildren(Proc: TGetChildProc; Root: TComponent)", "procedure Popup(X, Y: integer)", "procedure Close; virtual"}},
    {"TSeSkinNavigator",
     {{"DATASOURCE", "TDataSource"}, {"VISIBLEBUTTONS", "TSeSkinButtonSet"}, {"FLAT", "Boolean"}, {"HINTS", "TStrings"}, {"CONFIRMDELETE", "Boolean"}, {"BEFOREACTION", "ESeSkinNavClick"}, {"ONCLICK", "ESeSkinNavClick"}},
     {"constructor Create(AOwner: TComponent)", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", "procedure BtnClick(Index: TSeSkinNavigateBtn); virtual"}},
    {"TKSCUSTOMMESSAGE",
     {{"BLEND", "boolean"}, {"BLENDVALUE", "integer"}, {"CANMOVE", "boolean"}, {"DROPSHADOW", "boolean"}, {"POSITION", "TPosition"}, {"SHADOWWIDTH", "integer"}, {"SHOWBUTTONGLYPH", "boolean"}, {"SHOWICONIMAGE", "boolean"}, {"SHOWANIMATION", "TKsAnimation"}, {"SHOWANIMATIONTIME", "integer"}, {"SIMPLEDRAG", "boolean"}},
     {"constructor Create(AOwner: TComponent)", "function InputBox(const ACaption, APrompt, ADefault: string): string", "function InputQuery(const ACaption, APrompt: string; var Value: string): Boolean", "function MessageDlg(const Msg: string; DlgType: TMsgDlgType;Buttons: TMsgDlgButtons; HelpCtx: Integer): Integer", "function MessageDlgPos(const Msg: string; DlgType: TMsgDlgType;Buttons: TMsgDlgButtons; HelpCtx, X, Y: Integer): Integer", "function MessageDlgPosHelp(const Msg: string; DlgType: TMsgDlgType;Buttons: TMsgDlgButtons; HelpCtx, X, Y: Integer;const HelpFileName: string): Integer", "procedure ShowMessage(const Msg: string)", "procedure ShowMessageFmt(const Msg: string; Params: array of const)", "procedure ShowMessagePos(const Msg: string; X, Y: Integer)"}},
    {"TSeSkinMessage",
     {{"SKINENGINE", "TSeSkinEngine"}, {"VERSION", "TSeSkinVersion"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TSeSkinSource",
     {{"DeltaHue", "integer"}, {"IsChanging", "boolean"}, {"SkinName", "string"}, {"SkinVersion", "string"}, {"Author", "string"}, {"AuthorEMail", "string"}, {"AuthorURL", "string"}, {"Count", "integer", 1}, {"Objects", "TSeSkinObject integer", 1}, {"Bitmaps", "TKsBitmapList", 1}, {"Sounds", "TList", 1}, {"Form", "TSeSkinObject", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure LoadFromStream(Stream: TStream)", "procedure SaveToStream(Stream: TStream)", "procedure LoadFromFile(FileName: string)", "procedure SaveToFile(FileName: string)", "procedure Clear", "procedure Add(SkinObject: TSeSkinObject)", "procedure Remove(SkinObject: TSeSkinObject)", "function GetObjectByKind(Kind: TSeKind): TSeSkinObject", "function GetObjectByName(Name: string): TSeSkinObject", "procedure ReplaceBitmap(Source, Dest: TKsBitmap)"}},
    {"TChangeLink",
     {},
     {}},
    {"TKsBitmap",
     {{"Pixels", "TKColor Integer Integer"}, {"Font", "TFont"}, {"Width", "integer"}, {"Height", "integer"}, {"Name", "string"}, {"Blend", "boolean"}, {"Tag", "integer"}, {"OnChanged", "TNotifyEvent"}, {"Handle", "HBITMAP", 1}, {"DC", "HDC", 1}},
     {"constructor Create; virtual", "procedure Assign(Source: TPersistent)", "procedure SetSize(AWidth, AHeight: Integer)", "function  Empty: Boolean", "procedure Changed", "procedure Clear(Color: TKColor)", "procedure PerformTransparent(Color: TKColor)", "procedure FillRect(R: TRect; Color: TKColor)", "procedure FillRoundRect(R: TRect; Radius: integer; Color: TKColor)", "procedure FillHalftoneRect(R: TRect; Color, HalfColor: TKColor)", "procedure FillGradientRect(Rect: TRect; BeginColor, EndColor: TKColor;Vertical: boolean)", "procedure FillEllipse(R: TRect; Color: TKColor)", "procedure DrawEdge(R: TRect; RaisedColor, SunkenColor: TKColor)", "procedure DrawBevel(R: TRect; Color: TKColor; Width: integer; Down: boolean)", "procedure DrawRect(R: TRect; Color: TKColor)", "procedure DrawFocusRect(R: TRect; Color: TKColor)", "procedure DrawRoundRect(R: TRect; Radius: integer; Color: TKColor)", "procedure DrawLine(R: TRect; Color: TKColor)", "procedure DrawEllipse(R: TRect; Color: TKColor)", "procedure MoveTo(X, Y: integer)", "procedure LineTo(X, Y: integer; Color: TKColor)", "procedure DrawVerticalText(AText: string; Bounds: TRect; Flag: cardinal;FromTop: boolean)", "function TextHeight(AText: string): integer", "procedure DrawTile(Bitmap: TKsBitmap; DstRect, SrcRect: TRect)", "procedure DrawStretch(Bitmap: TKsBitmap; DstRect, SrcRect: TRect)", "procedure DrawMargin(Bitmap: TKsBitmap; DstRect, SrcRect: TRect;MarginLeft, MarginTop, MarginRight, MarginBottom: integer; Stretch: boolean)", "procedure MergeDraw(Bitmap: TKsBitmap; X, Y: integer; SrcRect: TRect)", "procedure ChangeHue(DeltaHue: integer)", "procedure ChangeBrightness(DeltaBrightness: integer)", "procedure LoadFromStream(Stream: TStream)", "procedure SaveToStream(Stream: TStream)", "procedure LoadFromFile(const FileName: string)", "procedure SaveToFile(const FileName: string)", "procedure LoadFromBmpFile(const FileName: string)", "procedure SaveToBmpFile(const FileName: string)", "procedure LoadFromBmpStream(Stream: TStream)", "function DrawText(AText: string; var Bounds: TRect; Flag: cardinal): integer", "function DrawText(AText: string; X, Y: integer): integer", "procedure Draw(DC: HDC; X, Y: integer)", "procedure Draw(DC: HDC; X, Y: integer; SrcRect: TRect)", "procedure Draw(DC: HDC; DstRect, SrcRect: TRect)", "procedure Draw(Canvas: TCanvas; X, Y: integer)", "procedure Draw(Canvas: TCanvas; X, Y: integer; SrcRect: TRect)", "procedure Draw(Canvas: TCanvas; DstRect, SrcRect: TRect)", "procedure Draw(Bitmap: TKsBitmap; X, Y: integer)", "procedure Draw(Bitmap: TKsBitmap; X, Y: integer; SrcRect: TRect)", "procedure Draw(Bitmap: TKsBitmap; DstRect, SrcRect: TRect)", "procedure SetAlpha(Alpha: byte)", "procedure SetAlpha(Alpha: byte; Rect: TRect)", "function GetBitmapLink(Rect: TRect): TKsBitmapLink", "function GetBitmapLink(Rect: string): TKsBitmapLink"}},
    {"TKsCustomTabSheet",
     {{"OnHide", "TNotifyEvent"}, {"OnShow", "TNotifyEvent"}, {"TabControl", "TKsCustomTabControl", 1}, {"TabIndex", "Integer", 1}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TKsBitmapList",
     {{"Bitmaps", "TKsBitmap integer", 1}, {"BitmapByName", "TKsBitmap string", 1}},
     {"constructor Create; virtual", "procedure Clear", "function GetBitmapLink(Bitmap: TKsBitmap; Rect: TRect): TKsBitmapLink", "function GetBitmapLink(Name: string; Rect: TRect): TKsBitmapLink", "function GetBitmapLink(Name, Rect: string): TKsBitmapLink"}},
    {"TSeSkinObject",
     {{"BiDiMode", "TBiDiMode"}, {"Bitmaps", "TKsBitmapList"}, {"Enabled", "boolean"}, {"ParentControl", "TWinControl"}, {"State", "TSeState"}, {"Text", "string"}, {"RightText", "string"}, {"Visible", "boolean"}, {"Align", "TSeAlign"}, {"Color", "TColor"}, {"DrawIfOwner", "boolean"}, {"Font", "TFont"}, {"Kind", "TSeKind"}, {"Left", "integer"}, {"Top", "integer"}, {"Height", "integer"}, {"Width", "integer"}, {"MarginLeft", "integer"}, {"MarginRight", "integer"}, {"MarginTop", "integer"}, {"MarginBottom", "integer"}, {"TextAlign", "TSeTextAlign"}, {"TextEffect", "TSeTextEffect"}, {"TextMarginLeft", "integer"}, {"TextMarginRight", "integer"}, {"TextMarginTop", "integer"}, {"BoundsRect", "TRect", 1}, {"Objects", "TSeSkinObject integer", 1}, {"Active", "boolean"}, {"Count", "integer", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure AfterLoad; virtual", "procedure Assign(Source: TPersistent)", "function CreateCopy(AOwner: TSeSkinObject): TSeSkinObject", "procedure Aligning", "procedure Invalidate", "procedure Draw(Buffer: TKsBitmap); virtual", "procedure DrawChild(Buffer: TKsBitmap)", "procedure ChangeHue(DeltaHue: integer); virtual", "procedure MouseHover; virtual", "procedure MouseLeave; virtual", "procedure MouseDown(Button: TMouseButton; X, Y: integer); virtual", "procedure MouseMove(Shift: TShiftState; X, Y: integer); virtual", "procedure MouseUp(Button: TMouseButton; X, Y: integer); virtual", "procedure MouseDouble(Button: TMouseButton; X, Y: integer); virtual", "procedure Add(SkinObject: TSeSkinObject)", "procedure Remove(SkinObject: TSeSkinObject)", "function FindObjectByKind(AKind: TSeKind): TSeSkinObject", "function FindObjectByName(AName: string): TSeSkinObject", "procedure SetCharset(CharSet: TFontCharset); virtual"}},
    {"TKsBitmapLink",
     {{"Bitmap", "TKsBitmap"}, {"Rect", "TRect"}, {"Name", "string"}, {"Left", "integer"}, {"Top", "integer"}, {"Right", "integer"}, {"Bottom", "integer"}, {"Assigned", "boolean", 1}},
     {"constructor Create", "procedure Assign(Source: TPersistent)", "procedure Draw(Canvas: TCanvas; X, Y: integer)", "procedure Draw(Bitmap: TKsBitmap; X, Y: integer)"}},
    {"TKsItemView",
     {{"Buffer", "TKsBitmap"}, {"Items", "TKsCustomItem"}, {"ParentComponent", "TComponent"}, {"ParentView", "TKsItemView"}, {"Window", "TWinControl"}, {"Left", "integer"}, {"Top", "integer"}, {"IsMenuBar", "boolean", 1}},
     {"constructor CreateView(AOwner: TComponent; AIsMenuBar: boolean;AOrientation: TKsViewOrientation)", "procedure CalcSize", "function MessageLoop: Boolean", "procedure Paint(Buffer: TKsBitmap); virtual", "function GetItemRect(Item: TKsCustomItem): TRect"}},
};

// What every skinned control keeps of its skin; a control that is not skinned raises as a failed
// typecast would.
controls::SkinLook &skinLook(NativeCall &c)
{
    // skinOf returns null for an object that has no skin look. badTypecast does not come back, so
    // the reference returned below refers to a real look and callers use it without a check.
    controls::SkinLook *look = controls::skinOf(selfOf(c));
    if (!look)
        badTypecast();
    return *look;
}
// A menu item or an engine is no control: the engine it is given is kept on it.
constexpr char kKeptEngine[] = "qivSkinEngine";
// The engine has three homes, tried in this order: a form frame has its own SkinEngine, an object
// that is no widget keeps it in a dynamic property, and a widget has it in its skin look. The form
// test has to come first, or a frame would be handled by one of the general branches.
void skinEngineRead(NativeCall &c)
{
    QObject *o = selfOf(c);
    if (auto *form = qobject_cast<TSeSkinForm *>(o))
        return putObject(c.result(), form->SkinEngine());
    // The property holds a QPointer, so an engine destroyed in the meantime reads back as nil
    // instead of a dangling pointer. An object that was given no engine yields an empty QPointer,
    // which is nil as well.
    if (!o->isWidgetType())
        return putObject(c.result(), o->property(kKeptEngine).value<QPointer<QObject>>().data());
    putObject(c.result(), skinLook(c).skinEngine());
}
// The branches are those of skinEngineRead in the same order, so an engine that was written is
// looked for in the place where it was put.
void skinEngineWrite(NativeCall &c)
{
    auto *engine = take<TSeSkinEngine *>(c, c.arg(1));
    QObject *o = selfOf(c);
    if (auto *form = qobject_cast<TSeSkinForm *>(o))
        return form->SetSkinEngine(engine);
    // The pointer is stored as QPointer<QObject>, the very type skinEngineRead asks the variant
    // for; with another stored type the value would not be found again.
    if (!o->isWidgetType())
        return void(o->setProperty(kKeptEngine, QVariant::fromValue(QPointer<QObject>(engine))));
    skinLook(c).setSkinEngine(engine);
}
// The name of the skin part an object is drawn as: its published SkinObject, else kept on it
// under that name.
void skinObjectRead(NativeCall &c) { putString(c.result(), selfOf(c)->property("SkinObject").toString()); }
// setProperty writes the declared SkinObject where the class has one, and otherwise makes a
// dynamic property of that name. property() covers both cases on reading, and an object with
// neither gives an empty string.
void skinObjectWrite(NativeCall &c) { selfOf(c)->setProperty("SkinObject", toQString(c.arg(1))); }
// A form frame and an engine answer with their own version text. Other objects go through their
// skin look, so one without a look, such as a menu item, ends in badTypecast.
void versionRead(NativeCall &c)
{
    QObject *o = selfOf(c);
    if (auto *form = qobject_cast<TSeSkinForm *>(o))
        return putString(c.result(), form->Version());
    if (auto *engine = qobject_cast<TSeSkinEngine *>(o))
        return putString(c.result(), engine->Version());
    putString(c.result(), skinLook(c).skinVersion());
}
void versionWrite(NativeCall &c)
{
    const QString v = toQString(c.arg(1));
    QObject *o = selfOf(c);
    if (auto *form = qobject_cast<TSeSkinForm *>(o))
        return form->SetVersion(v);
    if (auto *engine = qobject_cast<TSeSkinEngine *>(o))
        return engine->SetVersion(v);
    skinLook(c).setSkinVersion(v);
}
// These six keep their values in the skin look. A Boolean travels as the integer in the slot: it
// is read as 0 or 1, and on writing a non-zero number counts as true.
void blendRead(NativeCall &c) { c.result().i = skinLook(c).blend(); }
void blendWrite(NativeCall &c) { skinLook(c).setBlend(c.arg(1).i != 0); }
void blendValueRead(NativeCall &c) { c.result().i = skinLook(c).blendValue(); }
void blendValueWrite(NativeCall &c) { skinLook(c).setBlendValue(int(c.arg(1).i)); }
void transparentRead(NativeCall &c) { c.result().i = skinLook(c).transparent(); }
void transparentWrite(NativeCall &c) { skinLook(c).setTransparent(c.arg(1).i != 0); }

// The control bases.
QWidget *widget(NativeCall &c) { return self<QWidget>(c); }
// TFormBorderStyle of a panel: bsNone (0) or bsSingle (1), a line round it.
void panelBorderStyle(NativeCall &c) { c.result().i = self<QFrame>(c)->frameShape() == QFrame::Box ? 1 : 0; }
// A non-zero style draws a box one pixel wide. Style 0 takes the frame away just when it is that
// box, so another frame shape, such as a bevel the panel already shows, is left alone.
void panelSetBorderStyle(NativeCall &c)
{
    auto *panel = self<QFrame>(c);
    if (c.arg(1).i != 0) {
        panel->setFrameShape(QFrame::Box);
        panel->setLineWidth(1);
    } else if (panel->frameShape() == QFrame::Box) {
        panel->setFrameShape(QFrame::NoFrame);
    }
}
// The grid's width as its columns and lines take it.
void gridWidth(NativeCall &c)
{
    // A column counts with its own width plus one grid line: three columns of 64 with a line width
    // of 1 give 3 * 65 = 195. A grid without columns gives 0.
    const TCustomGrid *grid = self<TCustomGrid>(c);
    int width = 0;
    for (int col = 0; col < grid->ColCount(); ++col)
        width += grid->ColWidths(col) + grid->GridLineWidth();
    c.result().i = width;
}
// The selection of a grid that selects one cell is that cell; as the number the area declares,
// its row.
void gridSelection(NativeCall &c) { c.result().i = self<TCustomGrid>(c)->Row(); }
// The number written is taken as a row, the same meaning gridSelection gives it on reading; the
// column is not part of it.
void gridSetSelection(NativeCall &c) { self<TCustomGrid>(c)->SetRow(int(c.arg(1).i)); }
// OnDropDown of a skinned combo box, also of a data combo box reached as one.
void comboOnDropDown(NativeCall &c)
{
    // The data-aware box has its own OnDropDown member in another class, so the object's class
    // decides which member is read. The test has to match the one in comboSetOnDropDown, or a
    // handler would be looked for where it was not put.
    if (qobject_cast<TAdvDBComboBox *>(selfOf(c)))
        return readEvent<&TAdvDBComboBox::OnDropDown>(c);
    readEvent<&TComboBox::OnDropDown>(c);
}
void comboSetOnDropDown(NativeCall &c)
{
    // The data-aware box is tested first here too, and the handler goes into the member that
    // comboOnDropDown reads.
    if (qobject_cast<TAdvDBComboBox *>(selfOf(c)))
        return writeEvent<&TAdvDBComboBox::OnDropDown>(c);
    writeEvent<&TComboBox::OnDropDown>(c);
}
// The drop button is down while the list is dropped down.
void comboButtonPressed(NativeCall &c)
{
    auto *combo = self<QComboBox>(c);
    c.result().i = combo->view() && combo->view()->isVisible();
}
// Nothing is stored: writing opens or closes the list, and comboButtonPressed then answers from
// the list's visibility. If the user closes the list, the property turns false by itself.
void comboSetButtonPressed(NativeCall &c)
{
    auto *combo = self<QComboBox>(c);
    if (c.arg(1).i != 0)
        combo->showPopup();
    else
        combo->hidePopup();
}
// update() queues a paint event, which Qt may merge with others, while repaint() paints before it
// returns. IMMEDIATELYUPDATE is bound to the repaint() variant for that reason.
void ctlInvalidate(NativeCall &c) { widget(c)->update(); }
void ctlRepaint(NativeCall &c) { widget(c)->repaint(); }
// Resize sets no size. updateGeometry() tells the layout around the control that its size hint may
// have changed, and the layout decides what follows.
void ctlResize(NativeCall &c) { widget(c)->updateGeometry(); }
void ctlSetBounds(NativeCall &c)
{
    // The arguments are Left, Top, Width and Height in that order. setGeometry takes the position
    // relative to the parent widget, as the script means it.
    widget(c)->setGeometry(controlGeometry(c.arg(1).i, c.arg(2).i, c.arg(3).i, c.arg(4).i));
}
// ScrollBar 0 is the horizontal bar, 1 the vertical one; a control without bars reports 0.
QScrollBar *scrollBar(NativeCall &c)
{
    // Null stands for a control that is no scroll area, and the callers test for it: reads then
    // give 0 and writes do nothing. On the argument side, 0 picks the horizontal bar and every
    // other number, not just 1, the vertical one.
    auto *area = qobject_cast<QAbstractScrollArea *>(selfOf(c));
    if (!area)
        return nullptr;
    return c.arg(1).i == 0 ? area->horizontalScrollBar() : area->verticalScrollBar();
}
void ctlGetScrollPos(NativeCall &c)
{
    QScrollBar *bar = scrollBar(c);
    c.result().i = bar ? bar->value() : 0;
}
// Min and Max are var parameters, so the answers go into slots 2 and 3 and not into result(). Both
// are written even without a bar, so the script's variables do not keep old values.
void ctlGetScrollRange(NativeCall &c)
{
    QScrollBar *bar = scrollBar(c);
    c.varArg(2).i = bar ? bar->minimum() : 0;
    c.varArg(3).i = bar ? bar->maximum() : 0;
}
void ctlSetScrollPos(NativeCall &c)
{
    // Qt keeps the value between the bar's minimum and maximum, so position 150 on a bar from 0 to
    // 100 ends at 100. The Redraw argument is not read, because the bar repaints itself.
    if (QScrollBar *bar = scrollBar(c))
        bar->setValue(int(c.arg(2).i));
}
void ctlSetScrollRange(NativeCall &c)
{
    // Qt moves the current value into the new range, so a script that sets both should set the
    // range before the position. When Max is smaller than Min, Min becomes the one value the bar
    // can take.
    if (QScrollBar *bar = scrollBar(c))
        bar->setRange(int(c.arg(2).i), int(c.arg(3).i));
}
// The answer comes from the widget's layout direction, which is also what flipChildren turns
// round.
void ctlRightToLeft(NativeCall &c) { c.result().i = widget(c)->layoutDirection() == Qt::RightToLeft; }

// Edits: the line edit itself, or the edit of a combo box.
QLineEdit *lineOf(NativeCall &c)
{
    // A combo box counts just when it is editable, since lineEdit() is null otherwise. For a
    // pick-list combo box or an unrelated object badTypecast ends the call, so the pointer
    // returned is not null and the edit functions use it without a check.
    QObject *o = selfOf(c);
    if (auto *line = qobject_cast<QLineEdit *>(o))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(o); combo && combo->lineEdit())
        return combo->lineEdit();
    badTypecast();
}
void editSelStart(NativeCall &c)
{
    // Without a selection selectionStart() is -1, so the caret position stands in for it. With
    // "cd" selected in "abcdef" the answer is 2; with nothing selected and the caret after the c
    // it is 3.
    QLineEdit *e = lineOf(c);
    c.result().i = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}
// A negative start becomes 0. Moving the caret drops an existing selection, so a script has to set
// SELSTART first and SELLENGTH after it.
void editSetSelStart(NativeCall &c) { lineOf(c)->setCursorPosition(std::max(0, int(c.arg(1).i))); }
void editSelLength(NativeCall &c) { c.result().i = lineOf(c)->selectionLength(); }
void editSetSelLength(NativeCall &c)
{
    // The start is worked out as in editSelStart. After a selection the caret stands at its end,
    // so using the caret alone would make the selection wander when SELLENGTH is set twice. With
    // SELSTART 2, a length of 3 selects characters 2 to 4.
    QLineEdit *e = lineOf(c);
    const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    e->setSelection(start, std::max(0, int(c.arg(1).i)));
}
void editSelText(NativeCall &c) { putString(c.result(), lineOf(c)->selectedText()); }
void editCopy(NativeCall &c) { lineOf(c)->copy(); }
void editPaste(NativeCall &c)
{
    // The check comes before paste(), which changes the text at once.
    QLineEdit *line = lineOf(c);
    controls::checkPaste(line);
    line->paste();
}
void editCut(NativeCall &c) { lineOf(c)->cut(); }
void editClearSelection(NativeCall &c) { lineOf(c)->del(); }
void editSelectAll(NativeCall &c) { lineOf(c)->selectAll(); }
void editUndo(NativeCall &c) { lineOf(c)->undo(); }
// In Qt the caret follows the keyboard focus. Showing it therefore moves the focus to this edit
// and hiding it takes the focus away, with the focus events that go with that.
void editShowCaret(NativeCall &c) { lineOf(c)->setFocus(); }
void editHideCaret(NativeCall &c) { lineOf(c)->clearFocus(); }
// InsertAfter: S goes in after the first Position characters, selected when asked.
void editInsertAfter(NativeCall &c)
{
    QLineEdit *e = lineOf(c);
    const QString s = toQString(c.arg(2));
    // Position is held within the text, so Position 10 in "abc" appends at 3. Putting "XY" after 1
    // gives "aXYbc", and without Selected the caret ends at 1 + 2 = 3, right behind the new part.
    const int at = std::clamp(int(c.arg(1).i), 0, int(e->text().size()));
    QString text = e->text();
    text.insert(at, s);
    // setText clears the selection and the undo history and puts the caret at the end, so the
    // selection or the caret is set after it and not before.
    e->setText(text);
    if (c.arg(3).i)
        e->setSelection(at, int(s.size()));
    else
        e->setCursorPosition(at + int(s.size()));
}
void editDeleteFrom(NativeCall &c)
{
    QLineEdit *e = lineOf(c);
    // Position counts from 0 and is held within the text; the length is then cut to what is left
    // behind it. For "abcdef" with Position 4 and Length 10, n becomes 2 and "abcd" remains.
    const int at = std::clamp(int(c.arg(1).i), 0, int(e->text().size()));
    const int n = std::clamp(int(c.arg(2).i), 0, int(e->text().size()) - at);
    // Read before setText, which moves the caret to the end of the new text.
    const int caret = e->cursorPosition();
    e->setText(QString(e->text()).remove(at, n));
    // With MoveCaret the caret goes to the cut. Otherwise it keeps its old index as far as the
    // shorter text allows: a caret at 5 in a text that is now 4 long ends at 4.
    e->setCursorPosition(c.arg(3).i ? at : std::min(caret, int(e->text().size())));
}

// Combo boxes and list boxes: their lines.
QStringList comboItems(const QComboBox *box)
{
    QStringList lines;
    for (int i = 0; i < box->count(); ++i)
        lines << box->itemText(i);
    return lines;
}
void setComboItems(QComboBox *box, const QStringList &lines)
{
    // clear() loses the current line, so its text is remembered and looked up among the new lines.
    // If it is not there, findText gives -1 and the box is left without a current line.
    const QString text = box->currentText();
    box->clear();
    box->addItems(lines);
    box->setCurrentIndex(box->findText(text));
}
QStringList listItems(const QListWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}
void setListItems(QListWidget *list, const QStringList &lines)
{
    // clear() deletes the row objects, and with them their selection, enabled flags and check
    // states. Whatever a script has set on single rows has to be set again after ITEMS is
    // assigned.
    list->clear();
    list->addItems(lines);
}
// Plain functions over the group's members, because QIV_ITEMS takes its getter and setter as
// functions that get the widget as their first argument.
QStringList radioItems(const TRadioGroup *group) { return group->Items(); }
void setRadioItems(TRadioGroup *group, const QStringList &lines) { group->SetItems(lines); }
// W is the widget class, get returns its lines and set replaces them. The reader is given both
// functions, the writer just set. The inner parentheses keep the commas between template arguments
// from splitting the outer macro's arguments.
#define QIV_ITEMS(W, get, set) QIV_HELPERS("ITEMS", (readWidgetLines<W, get, set>), (writeWidgetLines<W, set>))

void comboChange(NativeCall &c)
{
    auto *box = self<QComboBox>(c);
    // Nothing the box shows moved, so its OnChange is run by name; others listening are told too.
    emit box->currentIndexChanged(box->currentIndex());
    // A listener of the signal above may have freed the box, so this is checked before the box is
    // touched again.
    if (!pascal::ObjectLife::isFreed(box))
        ControlEvents::of(box)->runChange();
}
void comboAutoComplete(NativeCall &c) { c.result().i = self<QComboBox>(c)->completer() != nullptr; }
void comboSetAutoComplete(NativeCall &c)
{
    // A completer works on the line edit, so a box without one is left as it is and AUTOCOMPLETE
    // still reads false. The new completer draws on the box's own model and is a child of the box;
    // null switches completion off.
    auto *box = self<QComboBox>(c);
    if (box->isEditable())
        box->setCompleter(c.arg(1).i ? new QCompleter(box->model(), box) : nullptr);
}

QListWidget *listBox(NativeCall &c) { return self<QListWidget>(c); }
QListWidgetItem *listRow(NativeCall &c, int argument)
{
    // The argument tells which slot holds the row: 1 when a member is read, 2 when it is written,
    // because the new value then comes first. item() gives null for a negative or too large index,
    // and that becomes an EListError.
    QListWidgetItem *row = listBox(c)->item(int(c.arg(argument).i));
    if (!row)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(c.arg(argument).i));
    return row;
}
void listSelected(NativeCall &c) { c.result().i = listRow(c, 1)->isSelected(); }
void listSetSelected(NativeCall &c) { listRow(c, 2)->setSelected(c.arg(1).i != 0); }
void listItemEnabled(NativeCall &c) { c.result().i = (listRow(c, 1)->flags() & Qt::ItemIsEnabled) != 0; }
void listSetItemEnabled(NativeCall &c)
{
    QListWidgetItem *row = listRow(c, 2);
    // Just the enabled bit changes. The row's other flags, such as those applyCheckBoxes sets, are
    // carried over.
    row->setFlags(c.arg(1).i ? row->flags() | Qt::ItemIsEnabled : row->flags() & ~Qt::ItemIsEnabled);
}
void listTopIndex(NativeCall &c)
{
    // The top row is the one under the upper left pixel of the viewport, so the answer follows the
    // scrolling. An empty list gives -1 without asking for that row.
    QListWidget *list = listBox(c);
    c.result().i = list->count() ? list->row(list->itemAt(0, 0)) : -1;
}
// The font and colour lists a list box can fill itself with: the font families of this machine,
// and the standard colours by their names.
void listBuildFontList(NativeCall &c) { setListItems(listBox(c), QFontDatabase::families()); }
void listBuildColorList(NativeCall &c)
{
    // These names have to stay the ones in colorValue's table: that function turns the current
    // line back into a number by its name, and a name it does not know reads as 0.
    setListItems(listBox(c), {QStringLiteral("clBlack"), QStringLiteral("clMaroon"), QStringLiteral("clGreen"),
                              QStringLiteral("clOlive"), QStringLiteral("clNavy"), QStringLiteral("clPurple"),
                              QStringLiteral("clTeal"), QStringLiteral("clGray"), QStringLiteral("clSilver"),
                              QStringLiteral("clRed"), QStringLiteral("clLime"), QStringLiteral("clYellow"),
                              QStringLiteral("clBlue"), QStringLiteral("clFuchsia"), QStringLiteral("clAqua"),
                              QStringLiteral("clWhite")});
}

// Data-aware skinned controls: the field of their data link.
template <class W>
void fieldOf(NativeCall &c) { putObject(c.result(), self<W>(c)->Field()); }

// Grids
template <auto Get, auto Set>
void readGridLine(NativeCall &c)
{
    auto *grid = self<TStringGrid>(c);
    // The script may hold the lines object longer than the grid lives. The two functions below
    // capture this guard instead of the bare pointer, so after the grid is gone reading gives no
    // lines and writing does nothing.
    QPointer<TStringGrid> guard(grid);
    const int index = int(c.arg(1).i);
    // The array holds no data; the addresses of its elements serve as keys that tell one column or
    // row from another. Columns use the first half and rows the second, so column 3 has
    // &keys[0][3] and row 3 has &keys[1][3]. The index is bounded so that the address stays inside
    // the array.
    static char keys[2][4096];
    const void *key = &keys[Set == &TStringGrid::SetRows ? 1 : 0][qBound(0, index, 4095)];
    // The proxy gets a function that fetches the lines and one that writes them back, not a copy
    // of the lines. What a script reads through it is therefore the grid's content at that moment.
    putObject(c.result(), TStringsProxy::of(
                              grid, key, [guard, index] { return guard ? (guard.data()->*Get)(index) : QStringList(); },
                              [guard, index](const QStringList &lines) {
                                  if (guard)
                                      (guard.data()->*Set)(index, lines);
                              }));
}
template <auto Set>
void writeGridLine(NativeCall &c)
{
    // In a write the new value is argument 1 and the column or row number follows as argument 2. A
    // nil list empties the line.
    auto *from = take<TStrings *>(c, c.arg(1));
    (self<TStringGrid>(c)->*Set)(int(c.arg(2).i), from ? from->toStringList() : QStringList());
}
void gridCells(NativeCall &c) { putString(c.result(), self<TStringGrid>(c)->Cells(int(c.arg(1).i), int(c.arg(2).i))); }
// On reading, the two cell indexes are arguments 1 and 2. On writing, the new text takes slot 1
// and the indexes move to 2 and 3; gridSetObjects follows the same order.
void gridSetCells(NativeCall &c) { self<TStringGrid>(c)->SetCells(int(c.arg(2).i), int(c.arg(3).i), toQString(c.arg(1))); }
void gridObjects(NativeCall &c) { putObject(c.result(), self<TStringGrid>(c)->Objects(int(c.arg(1).i), int(c.arg(2).i))); }
void gridSetObjects(NativeCall &c) { self<TStringGrid>(c)->SetObjects(int(c.arg(2).i), int(c.arg(3).i), toQObject(c.arg(1))); }
void gridCellRect(NativeCall &c) { putRect(c, c.result(), self<TCustomGrid>(c)->CellRect(int(c.arg(1).i), int(c.arg(2).i))); }
// Shared by TSeSkinStringGrid and TKsCustomStringGrid, so both names offer the same four members.
// The getter for COLS and ROWS needs the setter as well, since the lines it hands out can be
// changed.
#define QIV_GRID_LINES                                                                               \
    QIV_HELPERS("CELLS", gridCells, gridSetCells),                                                   \
        QIV_HELPERS("COLS", (readGridLine<&TStringGrid::Cols, &TStringGrid::SetCols>), writeGridLine<&TStringGrid::SetCols>), \
        QIV_HELPERS("ROWS", (readGridLine<&TStringGrid::Rows, &TStringGrid::SetRows>), writeGridLine<&TStringGrid::SetRows>), \
        QIV_HELPERS("OBJECTS", gridObjects, gridSetObjects)

// The skinned form frame
void formBorderIcons(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TSeSkinForm>(c)->BorderIcons())); }
// A Pascal set crosses as a bit mask in which element n is bit n: a set of elements 0 and 2 is 1 +
// 4 = 5.
void formSetBorderIcons(NativeCall &c) { self<TSeSkinForm>(c)->SetBorderIcons(int(toSetBits(c.arg(1)))); }
void formControl(NativeCall &c) { putObject(c.result(), self<TSeSkinForm>(c)->Control()); }
void formSetControl(NativeCall &c) { self<TSeSkinForm>(c)->SetControl(take<QWidget *>(c, c.arg(1))); }
void formForm(NativeCall &c) { putObject(c.result(), self<TSeSkinForm>(c)->Form()); }
void formHandle(NativeCall &c)
{
    // winId() makes Qt create the native window if the form has none yet, so reading HANDLE can
    // have that effect. A frame that is on no form gives 0.
    QWidget *form = self<TSeSkinForm>(c)->Form();
    c.result().i = form ? qint64(form->winId()) : 0;
}
void formUpdateControls(NativeCall &c)
{
    // findChildren searches the whole tree below the form, so controls inside panels are refreshed
    // too, while the form itself is not part of the list. Without a form nothing happens.
    if (QWidget *form = self<TSeSkinForm>(c)->Form())
        for (QWidget *child : form->findChildren<QWidget *>())
            child->update();
}

// The skinned message boxes
void msgInputBox(NativeCall &c)
{
    putString(c.result(), self<TSeSkinMessage>(c)->InputBox(toQString(c.arg(1)), toQString(c.arg(2)), toQString(c.arg(3))));
}
void msgInputQuery(NativeCall &c)
{
    // The script's variable supplies the text the box starts with. The local string is passed to
    // InputQuery and written back whatever the answer was, so the variable holds what InputQuery
    // left there.
    QString value = toQString(c.varArg(3));
    c.result().i = self<TSeSkinMessage>(c)->InputQuery(toQString(c.arg(1)), toQString(c.arg(2)), value);
    putString(c.varArg(3), value);
}
// The position and the help context of a box are not used: boxes stand where the message
// service puts them.
void msgMessageDlg(NativeCall &c)
{
    // Called for its check of the object alone; the box itself comes from the runtime library's
    // askMessageDlg. MESSAGEDLG, MESSAGEDLGPOS and MESSAGEDLGPOSHELP can share this function
    // because text, kind and buttons are the first three arguments of each heading, and the rest
    // is not read.
    self<TSeSkinMessage>(c);
    c.result().i = rtl::askMessageDlg(toQString(c.arg(1)), c.arg(2).i, c.arg(3));
}
// Also bound to SHOWMESSAGEPOS, whose X and Y arguments are not read.
void msgShowMessage(NativeCall &c) { self<TSeSkinMessage>(c)->ShowMessage(toQString(c.arg(1))); }
// The format string and its open array are merged into one text first, so the box receives a
// finished message.
void msgShowMessageFmt(NativeCall &c) { self<TSeSkinMessage>(c)->ShowMessage(rtl::formatted(c.arg(1), c.arg(2))); }
void msgSkinEngine(NativeCall &c) { putObject(c.result(), self<TSeSkinMessage>(c)->SkinEngine()); }
void msgSetSkinEngine(NativeCall &c) { self<TSeSkinMessage>(c)->SetSkinEngine(take<TSeSkinEngine *>(c, c.arg(1))); }
void msgVersion(NativeCall &c) { putString(c.result(), self<TSeSkinMessage>(c)->Version()); }
void msgSetVersion(NativeCall &c) { self<TSeSkinMessage>(c)->SetVersion(toQString(c.arg(1))); }

// The skin engine and its source
void engineSkinSource(NativeCall &c) { putObject(c.result(), self<TSeSkinEngine>(c)->SkinSource()); }
void sourceLoad(NativeCall &c) { self<TSeSkinSource>(c)->LoadFromFile(toQString(c.arg(1))); }
void sourceSave(NativeCall &c) { self<TSeSkinSource>(c)->SaveToFile(toQString(c.arg(1))); }

// The skinned menus and their items
TKsCustomItem *itemOf(NativeCall &c) { return self<TKsCustomItem>(c); }
void itemParent(NativeCall &c) { putObject(c.result(), itemOf(c)->Parent()); }
void itemSetParent(NativeCall &c) { itemOf(c)->SetParent(take<TKsCustomItem *>(c, c.arg(1))); }
void itemImgList(NativeCall &c) { putObject(c.result(), itemOf(c)->ImgList()); }
void itemItems(NativeCall &c) { putObject(c.result(), itemOf(c)->Items(int(c.arg(1).i))); }
void itemParentComponent(NativeCall &c) { putObject(c.result(), itemOf(c)->GetParentComponent()); }
void itemHasParent(NativeCall &c) { c.result().i = itemOf(c)->HasParent(); }
// GetChildren: Proc runs once for each item of the submenu.
void itemGetChildren(NativeCall &c)
{
    // Proc is a method reference, not a plain value, so it is fetched with methodArg and wrapped
    // in a handler that can be called like a function.
    const ScriptHandler proc{c.methodArg(1)};
    // The items are collected before Proc runs, since Proc may add, move or free items. Each is
    // held by a QPointer, so one that was freed meanwhile is skipped.
    QList<QPointer<TKsCustomItem>> items;
    for (int i = 0; i < itemOf(c)->Count(); ++i)
        items << itemOf(c)->Items(i);
    for (const QPointer<TKsCustomItem> &item : items)
        if (item)
            proc(item.data());
}
void popupGetChildren(NativeCall &c)
{
    // A popup menu's children are the items of its root item, SkinItems(), and Proc receives them
    // in menu order.
    const ScriptHandler proc{c.methodArg(1)};
    TKsCustomItem *root = self<TSeSkinPopupMenu>(c)->SkinItems();
    for (int i = 0; i < root->Count(); ++i)
        proc(root->Items(i));
}
// A TWMKey message's key (CharCode) with the keys held down now, as a VCL shortcut.
int shortCutOf(NativeCall &c)
{
    // The message record arrives as a block of slots, and slot 1 is read as the key code, so a
    // block needs at least two. A missing or shorter record gives 0, which runShortCut treats as
    // no shortcut.
    const auto *b = static_cast<const pascal::BlockRep *>(c.varArg(1).r);
    if (!b || b->count < 2)
        return 0;
    // The low byte is the key. The modifiers come on top of it as single bits and are taken from
    // the keyboard state now, not from the message. Ctrl+S is 0x53 with 0x4000 added, 0x4053; with
    // Shift as well it is 0x6053.
    int shortCut = int(b->s[1].i) & 0xFF;
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    shortCut |= (mods & Qt::ShiftModifier ? 0x2000 : 0) | (mods & Qt::ControlModifier ? 0x4000 : 0) | (mods & Qt::AltModifier ? 0x8000 : 0);
    return shortCut;
}
// IsShortCut: the enabled item of that shortcut runs; true when there was one.
bool runShortCut(TKsCustomItem *root, int shortCut)
{
    // The second argument asks FindItem for a search by shortcut. A missing root or a shortcut of
    // 0 skips the search, so a message without a usable key cannot match an item that has no
    // shortcut.
    TKsCustomItem *item = root && shortCut ? root->FindItem(shortCut, 2) : nullptr;
    // A disabled or hidden item counts as no match: it is not clicked and the script gets false.
    if (!item || !item->Enabled() || !item->Visible())
        return false;
    item->Click();
    return true;
}
// A single item looks for the shortcut from itself down, while the menu bar below starts from the
// root item that holds its menus.
void itemIsShortCut(NativeCall &c) { c.result().i = runShortCut(itemOf(c), shortCutOf(c)); }
void barIsShortCut(NativeCall &c) { c.result().i = runShortCut(self<TSeSkinMenuBar>(c)->Items(), shortCutOf(c)); }
void itemFindItem(NativeCall &c) { putObject(c.result(), itemOf(c)->FindItem(int(c.arg(1).i), int(c.arg(2).i))); }
void itemFindItemByChar(NativeCall &c)
{
    // A script Char is one byte, so the slot is cut to 0 to 255 and taken as the code point of
    // that number: 0xE9 becomes "é". Larger values lose their upper bits.
    putObject(c.result(), itemOf(c)->FindItemByChar(QString(QChar(char16_t(quint8(c.arg(1).i))))));
}
// Popup(View, X, Y, Rect): the submenu pops up at (X, Y).
void itemPopup(NativeCall &c) { itemOf(c)->Popup(int(c.arg(2).i), int(c.arg(3).i)); }
void itemAdd(NativeCall &c) { itemOf(c)->Add(take<TKsCustomItem *>(c, c.arg(1))); }
void itemInsert(NativeCall &c) { itemOf(c)->Insert(int(c.arg(1).i), take<TKsCustomItem *>(c, c.arg(2))); }
void itemRemove(NativeCall &c) { itemOf(c)->Remove(take<TKsCustomItem *>(c, c.arg(1))); }
// The heading declares a TComponent, so the argument is passed on as a plain object and not
// required to be a menu item.
void itemIndexOf(NativeCall &c) { c.result().i = itemOf(c)->IndexOf(toQObject(c.arg(1))); }
void barItems(NativeCall &c) { putObject(c.result(), self<TSeSkinMenuBar>(c)->Items()); }
void barSetItems(NativeCall &c) { self<TSeSkinMenuBar>(c)->SetItems(take<TKsCustomItem *>(c, c.arg(1))); }
// The alignment is kept by the shared alignment functions and not by the menu bar class.
// formSetMenuBar goes through the same setter, so ALIGN reads as top after a form has taken the
// bar.
void barAlign(NativeCall &c) { c.result().i = controls::alignOf(widget(c)); }
void barSetAlign(NativeCall &c) { controls::setAlignOf(widget(c), int(c.arg(1).i)); }
void popupItems(NativeCall &c) { putObject(c.result(), self<TSeSkinPopupMenu>(c)->SkinItems()); }
void popupSetItems(NativeCall &c) { self<TSeSkinPopupMenu>(c)->SetSkinItems(take<TKsCustomItem *>(c, c.arg(1))); }

// The skinned tab control and its sheets
TSeSkinTabControl *tabsOf(NativeCall &c) { return self<TSeSkinTabControl>(c); }
// Free functions over Tabs() and SetTabs(), because the templates bound to TABS take functions
// that receive the widget.
QStringList tabLines(const TSeSkinTabControl *tabs) { return tabs->Tabs(); }
void setTabLines(TSeSkinTabControl *tabs, const QStringList &lines) { tabs->SetTabs(lines); }
void tabsPages(NativeCall &c) { putObject(c.result(), tabsOf(c)->Pages(int(c.arg(1).i))); }
// The area the pages take: the control less the row of tabs on its side (shown or not yet).
void tabsDisplayRect(NativeCall &c)
{
    TSeSkinTabControl *tabs = tabsOf(c);
    QRect r = tabs->rect();
    // With no tabs there is no row to subtract, and the whole control is reported.
    if (tabs->count() > 0) {
        // The size hint and not the bar's present size, which is not settled before the control
        // has been laid out.
        const QSize bar = tabs->tabBar()->sizeHint();
        // The bar's height is taken off at the top or bottom, its width at the left or right. A
        // control of 300 by 200 with a bar 24 high at the top gives a top of 24 and a height of
        // 176.
        switch (tabs->tabPosition()) {
        case QTabWidget::South: r.setBottom(r.bottom() - bar.height()); break;
        case QTabWidget::West: r.setLeft(r.left() + bar.width()); break;
        case QTabWidget::East: r.setRight(r.right() - bar.width()); break;
        default: r.setTop(r.top() + bar.height()); break;
        }
    }
    putRect(c, c.result(), r);
}
// TTabStyle: tabs (0) or buttons (1, 2), which show as document-mode tabs.
void tabsStyle(NativeCall &c) { c.result().i = tabsOf(c)->property("qivTabStyle").toInt(); }
void tabsSetStyle(NativeCall &c)
{
    TSeSkinTabControl *tabs = tabsOf(c);
    // Numbers outside 0 to 2 go to the nearer end. The style is kept in a property because
    // document mode is just on or off: 1 and 2 look the same but read back as they were set.
    const int style = std::clamp(int(c.arg(1).i), 0, 2);
    tabs->setProperty("qivTabStyle", style);
    tabs->setDocumentMode(style != 0);
}
void sheetTabControl(NativeCall &c) { putObject(c.result(), self<TKsCustomTabSheet>(c)->TabControl()); }
using TabChangingHandler = EventHandler<QObject *, bool &>;

// The skinned data-aware radio group
void dbRadioValues(NativeCall &c)
{
    // As with the grid lines, the script may keep the list longer than the group lives, so both
    // functions below go through a guarded pointer.
    QPointer<TSeSkinDBRadioGroup> guard(self<TSeSkinDBRadioGroup>(c));
    // The key tells the proxies of one object apart. A radio group has a single list of this sort,
    // so one fixed address, here that of its meta-object, is enough.
    putObject(c.result(), TStringsProxy::of(
                              guard.data(), &TSeSkinDBRadioGroup::staticMetaObject,
                              [guard] { return guard ? guard->Values() : QStringList(); },
                              [guard](const QStringList &lines) {
                                  if (guard)
                                      guard->SetValues(lines);
                              }));
}
void dbRadioSetValues(NativeCall &c)
{
    // A nil list is taken as an empty one, so it clears the values.
    auto *from = take<TStrings *>(c, c.arg(1));
    self<TSeSkinDBRadioGroup>(c)->SetValues(from ? from->toStringList() : QStringList());
}
void flipChildren(NativeCall &c)
{
    // The radio buttons read right to left: the first column stands at the right.
    QWidget *w = widget(c);
    // Each call turns the direction round, so a second call restores the first state. AllLevels is
    // not read: Qt passes the direction on to child widgets that have none set for themselves.
    w->setLayoutDirection(w->layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
}

// Item sizes and drawing in a view
void itemCalcSize(NativeCall &c)
{
    // The buffer in argument 1 is not needed for measuring, just the view in argument 2. The size
    // goes back through the var parameters in slots 3 and 4.
    const QSize size = itemOf(c)->CalcSize(take<TKsItemView *>(c, c.arg(2)));
    c.varArg(3).i = size.width();
    c.varArg(4).i = size.height();
}
void itemDrawItem(NativeCall &c)
{
    itemOf(c)->DrawItem(take<TKsBitmap *>(c, c.arg(1)), take<TKsItemView *>(c, c.arg(2)), toRect(c.arg(3)), c.arg(4).i != 0,
                        c.arg(5).i != 0);
}
TKsItemView *viewOf(NativeCall &c) { return self<TKsItemView>(c); }
void viewCreate(NativeCall &c)
{
    QObject *owner = toQObject(c.arg(1));
    // The last argument is true just when no owner was given. Objects made here without an owner
    // are handed over with that mark, as in bitmapCreate and linkCreate, while a view with an
    // owner goes without it.
    putObject(c.result(), new TKsItemView(owner, c.arg(2).i != 0, int(c.arg(3).i)), owner == nullptr);
}
void viewBuffer(NativeCall &c) { putObject(c.result(), viewOf(c)->Buffer()); }
void viewSetBuffer(NativeCall &c) { viewOf(c)->SetBuffer(take<TKsBitmap *>(c, c.arg(1))); }
void viewItems(NativeCall &c) { putObject(c.result(), viewOf(c)->Items()); }
void viewSetItems(NativeCall &c) { viewOf(c)->SetItems(take<TKsCustomItem *>(c, c.arg(1))); }
void viewParentComponent(NativeCall &c) { putObject(c.result(), viewOf(c)->ParentComponent()); }
void viewSetParentComponent(NativeCall &c) { viewOf(c)->SetParentComponent(toQObject(c.arg(1))); }
void viewParentView(NativeCall &c) { putObject(c.result(), viewOf(c)->ParentView()); }
void viewSetParentView(NativeCall &c) { viewOf(c)->SetParentView(take<TKsItemView *>(c, c.arg(1))); }
void viewWindow(NativeCall &c) { putObject(c.result(), viewOf(c)->Window()); }
void viewSetWindow(NativeCall &c) { viewOf(c)->SetWindow(take<QWidget *>(c, c.arg(1))); }
// Left and Top are plain public fields of the view, so they are read and set directly, with no
// setter that could react to the change.
void viewLeft(NativeCall &c) { c.result().i = viewOf(c)->Left; }
void viewSetLeft(NativeCall &c) { viewOf(c)->Left = int(c.arg(1).i); }
void viewTop(NativeCall &c) { c.result().i = viewOf(c)->Top; }
void viewSetTop(NativeCall &c) { viewOf(c)->Top = int(c.arg(1).i); }
void viewIsMenuBar(NativeCall &c) { c.result().i = viewOf(c)->IsMenuBar(); }
void viewItemRect(NativeCall &c) { putRect(c, c.result(), viewOf(c)->GetItemRect(take<TKsCustomItem *>(c, c.arg(1)))); }

// The skin's bitmaps
TKsBitmap *bitmapOf(NativeCall &c) { return self<TKsBitmap>(c); }
// Colours are 32 bits wide, so the upper half of the 64-bit slot is dropped. A colour that a
// script holds as a negative Integer keeps its bit pattern this way: -1 becomes 0xFFFFFFFF.
quint32 kColorArg(NativeCall &c, int i) { return quint32(c.arg(i).i); }
// Made without a parent, hence the true at the end.
void bitmapCreate(NativeCall &c) { putObject(c.result(), new TKsBitmap, true); }
void bitmapPixels(NativeCall &c) { c.result().i = bitmapOf(c)->Pixels(int(c.arg(1).i), int(c.arg(2).i)); }
// The colour is the value written and takes slot 1, so X and Y follow in slots 2 and 3; on reading
// they are in 1 and 2.
void bitmapSetPixels(NativeCall &c) { bitmapOf(c)->SetPixels(int(c.arg(2).i), int(c.arg(3).i), kColorArg(c, 1)); }
void bitmapBlend(NativeCall &c) { c.result().i = bitmapOf(c)->Blend; }
void bitmapSetBlend(NativeCall &c) { bitmapOf(c)->Blend = c.arg(1).i != 0; }
void bitmapTag(NativeCall &c) { c.result().i = bitmapOf(c)->Tag; }
void bitmapSetTag(NativeCall &c) { bitmapOf(c)->Tag = int(c.arg(1).i); }
void bitmapAssign(NativeCall &c) { bitmapOf(c)->Assign(take<TKsBitmap *>(c, c.arg(1))); }
void bitmapClear(NativeCall &c) { bitmapOf(c)->Clear(kColorArg(c, 1)); }
void bitmapTransparent(NativeCall &c) { bitmapOf(c)->PerformTransparent(kColorArg(c, 1)); }
// The shapes: a rectangle, then colours (and a radius or a width where the heading has one).
void bitmapFillRect(NativeCall &c) { bitmapOf(c)->FillRect(toRect(c.arg(1)), kColorArg(c, 2)); }
void bitmapFillRoundRect(NativeCall &c) { bitmapOf(c)->FillRoundRect(toRect(c.arg(1)), int(c.arg(2).i), kColorArg(c, 3)); }
void bitmapFillHalftone(NativeCall &c) { bitmapOf(c)->FillHalftoneRect(toRect(c.arg(1)), kColorArg(c, 2), kColorArg(c, 3)); }
void bitmapFillGradient(NativeCall &c)
{
    bitmapOf(c)->FillGradientRect(toRect(c.arg(1)), kColorArg(c, 2), kColorArg(c, 3), c.arg(4).i != 0);
}
void bitmapFillEllipse(NativeCall &c) { bitmapOf(c)->FillEllipse(toRect(c.arg(1)), kColorArg(c, 2)); }
void bitmapDrawEdge(NativeCall &c) { bitmapOf(c)->DrawEdge(toRect(c.arg(1)), kColorArg(c, 2), kColorArg(c, 3)); }
void bitmapDrawBevel(NativeCall &c) { bitmapOf(c)->DrawBevel(toRect(c.arg(1)), kColorArg(c, 2), int(c.arg(3).i), c.arg(4).i != 0); }
void bitmapDrawRect(NativeCall &c) { bitmapOf(c)->DrawRect(toRect(c.arg(1)), kColorArg(c, 2)); }
void bitmapDrawFocusRect(NativeCall &c) { bitmapOf(c)->DrawFocusRect(toRect(c.arg(1)), kColorArg(c, 2)); }
void bitmapDrawRoundRect(NativeCall &c) { bitmapOf(c)->DrawRoundRect(toRect(c.arg(1)), int(c.arg(2).i), kColorArg(c, 3)); }
void bitmapDrawLine(NativeCall &c) { bitmapOf(c)->DrawLine(toRect(c.arg(1)), kColorArg(c, 2)); }
void bitmapDrawEllipse(NativeCall &c) { bitmapOf(c)->DrawEllipse(toRect(c.arg(1)), kColorArg(c, 2)); }
void bitmapLineTo(NativeCall &c) { bitmapOf(c)->LineTo(int(c.arg(1).i), int(c.arg(2).i), kColorArg(c, 3)); }
// Flag, argument 3, is not read. FromTop is argument 4.
void bitmapVerticalText(NativeCall &c) { bitmapOf(c)->DrawVerticalText(toQString(c.arg(1)), toRect(c.arg(2)), c.arg(4).i != 0); }
// The pictures drawn from another bitmap: the bitmap, then the rectangles.
void bitmapDrawTile(NativeCall &c) { bitmapOf(c)->DrawTile(take<TKsBitmap *>(c, c.arg(1)), toRect(c.arg(2)), toRect(c.arg(3))); }
void bitmapDrawStretch(NativeCall &c)
{
    // The destination comes before the source, as in the heading; exchanging them would still
    // compile, since both are rectangles.
    bitmapOf(c)->DrawStretch(take<TKsBitmap *>(c, c.arg(1)), toRect(c.arg(2)), toRect(c.arg(3)));
}
void bitmapDrawMargin(NativeCall &c)
{
    // Arguments 4 to 7 are the margins in the order left, top, right and bottom, and argument 8 is
    // Stretch.
    bitmapOf(c)->DrawMargin(take<TKsBitmap *>(c, c.arg(1)), toRect(c.arg(2)), toRect(c.arg(3)), int(c.arg(4).i), int(c.arg(5).i),
                            int(c.arg(6).i), int(c.arg(7).i), c.arg(8).i != 0);
}
void bitmapMergeDraw(NativeCall &c)
{
    bitmapOf(c)->MergeDraw(take<TKsBitmap *>(c, c.arg(1)), int(c.arg(2).i), int(c.arg(3).i), toRect(c.arg(4)));
}
// The names the area declares with several headings: Draw into a device context, a canvas or a
// bitmap, at a point (the whole picture or its SrcRect) or from SrcRect into DstRect.
void bitmapDraw(NativeCall &c) { bitmapOf(c)->Draw(take<TKsBitmap *>(c, c.arg(1)), toRect(c.arg(2)), toRect(c.arg(3))); }
// Argument x holds the X coordinate and the next one Y. The rectangle takes its size from the
// source, so the picture is drawn at its own scale: the point (5, 7) with a 16 by 16 source gives
// a rectangle at (5, 7) of 16 by 16.
QRect atPoint(NativeCall &c, int x, const QRect &source) { return QRect(QPoint(int(c.arg(x).i), int(c.arg(x + 1).i)), source.size()); }
void drawPicture(TCanvas *canvas, const TKsBitmap *bitmap, const QRect &dst, const QRect &src)
{
    // A canvas can be missing whether it was named by a handle or passed as an object. The test
    // stands here, where the canvas variants of Draw and linkDrawOnCanvas meet, so each of them
    // raises the same error.
    if (!canvas)
        throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
    // The painter is valid inside the function passed to drawWith. drawImage scales when the two
    // rectangles differ in size, which is how the DstRect and SrcRect headings stretch.
    canvas->drawWith([&](QPainter &p) { p.drawImage(dst, bitmap->image(), src); });
}
// Target turns argument 1 into a canvas, either by handle or by object, so one body serves both
// the HDC and the TCanvas heading. This one draws the whole picture at the point in arguments 2
// and 3.
template <TCanvas *(*Target)(NativeCall &)>
void bitmapDrawAt(NativeCall &c)
{
    const QRect src = bitmapOf(c)->image().rect();
    drawPicture(Target(c), bitmapOf(c), atPoint(c, 2, src), src);
}
template <TCanvas *(*Target)(NativeCall &)>
void bitmapDrawPart(NativeCall &c)
{
    // The source part is the last argument, behind the target and the point, and its size decides
    // the size drawn.
    const QRect src = toRect(c.arg(4));
    drawPicture(Target(c), bitmapOf(c), atPoint(c, 2, src), src);
}
template <TCanvas *(*Target)(NativeCall &)>
void bitmapDrawRects(NativeCall &c)
{
    // Here both rectangles come from the script, so unlike the variants at a point this one can
    // scale the picture.
    drawPicture(Target(c), bitmapOf(c), toRect(c.arg(2)), toRect(c.arg(3)));
}
// This and canvasGiven are the two values for Target. Both read argument 1, so the templates find
// the point and the rectangles in the same slots either way.
TCanvas *canvasOfHandle(NativeCall &c) { return TCanvas::fromHandle(c.arg(1).i); }
TCanvas *canvasGiven(NativeCall &c) { return take<TCanvas *>(c, c.arg(1)); }
void bitmapDrawOnBitmapAt(NativeCall &c)
{
    // Drawing onto another skin bitmap goes through the bitmap's own Draw and needs no canvas.
    // atPoint gives the destination the size of the whole picture, so it is copied unscaled.
    const QRect src = bitmapOf(c)->image().rect();
    bitmapOf(c)->Draw(take<TKsBitmap *>(c, c.arg(1)), atPoint(c, 2, src), src);
}
void bitmapDrawOnBitmapPart(NativeCall &c)
{
    // As bitmapDrawOnBitmapAt, with the part named by SrcRect in argument 4 in place of the whole
    // picture.
    const QRect src = toRect(c.arg(4));
    bitmapOf(c)->Draw(take<TKsBitmap *>(c, c.arg(1)), atPoint(c, 2, src), src);
}
// DrawText into Bounds with the text-drawing flags; DT_CALCRECT only measures, and Bounds comes
// back as the rectangle the text takes. Returns the height of the text.
void bitmapDrawTextIn(NativeCall &c)
{
    TKsBitmap *bitmap = bitmapOf(c);
    const QString text = toQString(c.arg(1));
    // A reference to the script's variable and not a copy, because the measuring branch writes the
    // new rectangle into it.
    pascal::Slot &bounds = c.varArg(2);
    const int flags = int(c.arg(3).i);
    const QFont font = bitmap->Font()->toQFont(QFont());
    QRect rect = toRect(bounds);
    const int qtFlags = controls::qtTextFlags(flags);
    // Measured in both branches, since the text height is the result either way. Font and flags
    // are the ones used for drawing below, so the figure fits what is painted.
    const QRect taken = QFontMetrics(font).boundingRect(rect, qtFlags, text);
    // Measuring leaves the picture untouched and keeps the upper left corner of Bounds: a
    // rectangle at (10, 10) for a text of 80 by 16 stays at (10, 10) and becomes 80 wide and 16
    // high.
    if (flags & controls::DT_CALCRECT) {
        rect.setSize(taken.size());
        putRect(c, bounds, rect);
    } else {
        // The painter works on a separate QImage, which then replaces the bitmap's picture.
        // p.end() has to come before setImage, so that the painting is complete and the painter
        // has let go of the image.
        QImage image = bitmap->image();
        QPainter p(&image);
        p.setFont(font);
        p.setPen(controls::colorFromTColor(bitmap->Font()->Color()));
        p.drawText(rect, qtFlags, text);
        p.end();
        bitmap->setImage(image);
    }
    c.result().i = taken.height();
}
// The heading without a rectangle: the alpha goes over the whole picture.
void bitmapSetAlphaAll(NativeCall &c) { bitmapOf(c)->SetAlpha(int(c.arg(1).i), bitmapOf(c)->image().rect()); }
void bitmapSetAlpha(NativeCall &c) { bitmapOf(c)->SetAlpha(int(c.arg(1).i), toRect(c.arg(2))); }
// A rectangle as a link names it: "Left,Top,Right,Bottom".
QString rectText(const QRect &r)
{
    // Right and Bottom are built from the position and the size, because QRect::right() is one
    // less than the far edge. A rectangle at (0, 0) of 16 by 16 gives "0,0,16,16"; right() and
    // bottom() would have given 15.
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height());
}
// Both headings of GetBitmapLink end in the text form of the rectangle, so they share one native
// method.
void bitmapLinkOfRect(NativeCall &c) { putObject(c.result(), bitmapOf(c)->GetBitmapLink(rectText(toRect(c.arg(1)))), true); }
void bitmapLink(NativeCall &c) { putObject(c.result(), bitmapOf(c)->GetBitmapLink(toQString(c.arg(1))), true); }
void bitmapLoadFile(NativeCall &c) { bitmapOf(c)->LoadFromFile(toQString(c.arg(1))); }
void bitmapSaveFile(NativeCall &c) { bitmapOf(c)->SaveToFile(toQString(c.arg(1))); }
// A stream holds a picture file from its position to its end; saving writes a BMP file there.
QByteArray restOf(TStream *stream)
{
    // A nil stream counts as one with nothing left in it.
    if (!stream)
        return {};
    // The length is what lies between the position and the end: size 100 at position 40 gives 60
    // bytes. A position behind the end would make it negative, so 0 is the least. The array is
    // left uninitialised because ReadBuffer fills it next.
    QByteArray bytes(qsizetype(std::max<qint64>(0, stream->Size() - stream->Position())), Qt::Uninitialized);
    stream->ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}
void bitmapLoadStream(NativeCall &c)
{
    // Bytes that loadData refuses become an EReadError, so the script learns that no picture was
    // read.
    if (!bitmapOf(c)->loadData(restOf(take<TStream *>(c, c.arg(1)))))
        throw EReadError(QStringLiteral("Bitmap image is not valid"));
}
void bitmapSaveStream(NativeCall &c)
{
    // The file is built in memory first and then written at the stream's current position. With a
    // nil stream nothing is written.
    const QByteArray bytes = bitmapOf(c)->saveData();
    if (auto *stream = take<TStream *>(c, c.arg(1)))
        stream->WriteBuffer(bytes.constData(), bytes.size());
}
TKsBitmapList *bitmapListOf(NativeCall &c) { return self<TKsBitmapList>(c); }
void bitmapListCreate(NativeCall &c) { putObject(c.result(), new TKsBitmapList, true); }
void bitmapListBitmaps(NativeCall &c) { putObject(c.result(), bitmapListOf(c)->Bitmaps(int(c.arg(1).i))); }
void bitmapListByName(NativeCall &c) { putObject(c.result(), bitmapListOf(c)->BitmapByName(toQString(c.arg(1)))); }
void bitmapListLink(NativeCall &c)
{
    putObject(c.result(), bitmapListOf(c)->GetBitmapLink(toQString(c.arg(1)), toQString(c.arg(2))), true);
}
void bitmapListLinkOfRect(NativeCall &c)
{
    // The rectangle is turned into the text form, so this heading and the one that takes the
    // rectangle as a string use the same native method.
    putObject(c.result(), bitmapListOf(c)->GetBitmapLink(toQString(c.arg(1)), rectText(toRect(c.arg(2)))), true);
}
// A link to a rectangle of a bitmap the list need not hold.
void bitmapListLinkOfBitmap(NativeCall &c)
{
    // Called for its check of the list object; the list takes no further part, because the bitmap
    // comes straight from the script.
    bitmapListOf(c);
    auto *link = new TKsBitmapLink;
    link->SetBitmap(take<TKsBitmap *>(c, c.arg(1)));
    link->SetRect(toRect(c.arg(2)));
    putObject(c.result(), link, true);
}
TKsBitmapLink *linkOf(NativeCall &c) { return self<TKsBitmapLink>(c); }
void linkCreate(NativeCall &c) { putObject(c.result(), new TKsBitmapLink, true); }
void linkBitmap(NativeCall &c) { putObject(c.result(), linkOf(c)->Bitmap()); }
void linkSetBitmap(NativeCall &c) { linkOf(c)->SetBitmap(take<TKsBitmap *>(c, c.arg(1))); }
void linkRect(NativeCall &c) { putRect(c, c.result(), linkOf(c)->Rect()); }
void linkSetRect(NativeCall &c) { linkOf(c)->SetRect(toRect(c.arg(1))); }
void linkAssign(NativeCall &c) { linkOf(c)->Assign(take<TKsBitmapLink *>(c, c.arg(1))); }
void linkDraw(NativeCall &c) { linkOf(c)->Draw(take<TKsBitmap *>(c, c.arg(1)), int(c.arg(2).i), int(c.arg(3).i)); }
void linkDrawOnCanvas(NativeCall &c)
{
    const TKsBitmapLink *link = linkOf(c);
    // An unassigned link draws nothing and does not look at the canvas. With an assigned one a nil
    // canvas raises in drawPicture. The point is in arguments 2 and 3, and the size is that of the
    // link's rectangle.
    if (link->Assigned())
        drawPicture(canvasGiven(c), link->Bitmap(), atPoint(c, 2, link->Rect()), link->Rect());
}

// The skin's parts
TSeSkinObject *partOf(NativeCall &c) { return self<TSeSkinObject>(c); }
void partObjects(NativeCall &c) { putObject(c.result(), partOf(c)->Objects(int(c.arg(1).i))); }
void partBounds(NativeCall &c) { putRect(c, c.result(), partOf(c)->BoundsRect()); }
void partVisible(NativeCall &c) { c.result().i = partOf(c)->Visible(); }
void partSetVisible(NativeCall &c) { partOf(c)->SetVisible(c.arg(1).i != 0); }
void partEnabled(NativeCall &c) { c.result().i = partOf(c)->Enabled(); }
void partSetEnabled(NativeCall &c) { partOf(c)->SetEnabled(c.arg(1).i != 0); }
void partState(NativeCall &c) { c.result().i = partOf(c)->state(); }
void partSetState(NativeCall &c) { partOf(c)->SetState(int(c.arg(1).i)); }
void partAssign(NativeCall &c) { partOf(c)->Assign(take<TSeSkinObject *>(c, c.arg(1))); }
void partCreateCopy(NativeCall &c)
{
    // With a nil owner the copy belongs to no other part, so it is handed to the script with the
    // same mark as a view made without an owner.
    auto *owner = take<TSeSkinObject *>(c, c.arg(1));
    putObject(c.result(), partOf(c)->CreateCopy(owner), owner == nullptr);
}
void partMouseDown(NativeCall &c) { partOf(c)->MouseDown(int(c.arg(1).i), toPixels(c.arg(2).i), toPixels(c.arg(3).i)); }
// The shift state is a set and arrives as a bit mask, while the button in the other mouse methods
// is a plain number. The coordinates go through toPixels in all four of them.
void partMouseMove(NativeCall &c) { partOf(c)->MouseMove(int(toSetBits(c.arg(1))), toPixels(c.arg(2).i), toPixels(c.arg(3).i)); }
void partMouseUp(NativeCall &c) { partOf(c)->MouseUp(int(c.arg(1).i), toPixels(c.arg(2).i), toPixels(c.arg(3).i)); }
void partMouseDouble(NativeCall &c) { partOf(c)->MouseDouble(int(c.arg(1).i), toPixels(c.arg(2).i), toPixels(c.arg(3).i)); }
void partDraw(NativeCall &c) { partOf(c)->Draw(take<TKsBitmap *>(c, c.arg(1))); }
void partDrawChild(NativeCall &c) { partOf(c)->DrawChild(take<TKsBitmap *>(c, c.arg(1))); }
void partAdd(NativeCall &c) { partOf(c)->Add(take<TSeSkinObject *>(c, c.arg(1))); }
void partRemove(NativeCall &c) { partOf(c)->Remove(take<TSeSkinObject *>(c, c.arg(1))); }
void partByKind(NativeCall &c) { putObject(c.result(), partOf(c)->FindObjectByKind(int(c.arg(1).i))); }
void partByName(NativeCall &c) { putObject(c.result(), partOf(c)->FindObjectByName(toQString(c.arg(1)))); }

// The skin source's parts and bitmaps
TSeSkinSource *sourceOf(NativeCall &c) { return self<TSeSkinSource>(c); }
// Count and Objects go by the same list of parts, so the indexes from 0 to Count - 1 are the valid
// ones.
void sourceCount(NativeCall &c) { c.result().i = controls::skinObjectsOf(sourceOf(c)).size(); }
void sourceObjects(NativeCall &c)
{
    const QList<TSeSkinObject *> parts = controls::skinObjectsOf(sourceOf(c));
    const qint64 i = c.arg(1).i;
    // The index is tested as the 64-bit number the script passed, before it is narrowed, so a very
    // large value cannot wrap round into the valid range.
    if (i < 0 || i >= parts.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    putObject(c.result(), parts.at(qsizetype(i)));
}
void sourceBitmaps(NativeCall &c) { putObject(c.result(), controls::skinBitmapsOf(sourceOf(c))); }
// Sounds are not played here: an empty list stands for them.
void sourceSounds(NativeCall &c)
{
    TSeSkinSource *source = sourceOf(c);
    // The list is made at the first read and named, so later reads find the same object among the
    // source's direct children. As a child it is destroyed together with the source.
    auto *sounds = source->findChild<TList *>(QStringLiteral("Sounds"), Qt::FindDirectChildrenOnly);
    if (!sounds) {
        sounds = new TList(source);
        sounds->setObjectName(QStringLiteral("Sounds"));
    }
    putObject(c.result(), sounds);
}
// The form's part: the first part of the kind the skin gives the form frame, else the first.
void sourceForm(NativeCall &c)
{
    // The match goes by object name, "Form" in upper or lower case, and not by the Kind number.
    // Without a match value(0) gives the first part, or null when the skin has no parts, which the
    // script sees as nil.
    const QList<TSeSkinObject *> parts = controls::skinObjectsOf(sourceOf(c));
    for (TSeSkinObject *part : parts)
        if (part->objectName().compare(QLatin1String("Form"), Qt::CaseInsensitive) == 0)
            return putObject(c.result(), part);
    putObject(c.result(), parts.value(0));
}
void sourceAdd(NativeCall &c) { sourceOf(c)->addObject(take<TSeSkinObject *>(c, c.arg(1))); }
void sourceRemove(NativeCall &c) { sourceOf(c)->removeObject(take<TSeSkinObject *>(c, c.arg(1))); }
void sourceByKind(NativeCall &c)
{
    // The top-level parts are taken in order, and for each one the part itself is tested before
    // FindObjectByKind searches it. A match inside the first part therefore wins over the second
    // part itself. When nothing fits the answer is nil.
    for (TSeSkinObject *part : controls::skinObjectsOf(sourceOf(c))) {
        if (part->Kind() == c.arg(1).i)
            return putObject(c.result(), part);
        if (TSeSkinObject *found = part->FindObjectByKind(int(c.arg(1).i)))
            return putObject(c.result(), found);
    }
    putObject(c.result(), nullptr);
}
void sourceByName(NativeCall &c)
{
    // Same walk as sourceByKind, by object name. On the top level upper and lower case make no
    // difference; inside a part FindObjectByName decides.
    const QString name = toQString(c.arg(1));
    for (TSeSkinObject *part : controls::skinObjectsOf(sourceOf(c))) {
        if (part->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return putObject(c.result(), part);
        if (TSeSkinObject *found = part->FindObjectByName(name))
            return putObject(c.result(), found);
    }
    putObject(c.result(), nullptr);
}
void sourceReplaceBitmap(NativeCall &c)
{
    // replace() is tried first and reports whether the list held the bitmap. When it did not,
    // Assign keeps the old object and gives it the new picture, so pointers to that object stay
    // valid. That step needs both bitmaps and is left out when either is nil.
    TKsBitmapList *bitmaps = controls::skinBitmapsOf(sourceOf(c));
    auto *from = take<TKsBitmap *>(c, c.arg(1));
    auto *to = take<TKsBitmap *>(c, c.arg(2));
    // A bitmap the skin does not hold is painted over with the new one instead.
    if (!bitmaps->replace(from, to) && from && to)
        from->Assign(to);
}
void sourceLoadStream(NativeCall &c) { sourceOf(c)->loadData(restOf(take<TStream *>(c, c.arg(1)))); }
void sourceSaveStream(NativeCall &c)
{
    // The skin is turned into bytes first; with a nil stream they are dropped and nothing is
    // written.
    const QByteArray bytes = sourceOf(c)->data();
    if (auto *stream = take<TStream *>(c, c.arg(1)))
        stream->WriteBuffer(bytes.constData(), bytes.size());
}

// The look settings a skin would draw with and the one Qt style does not: kept on the object, under
// the member's name, and given back as they were set. The datum is the member's name.
int lookDefault(const QByteArray &name)
{
    // These answers stand until a script writes the setting. Matching by the end of the name lets
    // prefixed names share a default: BLENDVALUE, POPUPMENUBLENDVALUE and SYSMENUBLENDVALUE each
    // give 255. POPUPMENUSHOWANIMATIONTIME gives 150, while POPUPMENUSHOWANIMATION matches no rule
    // and falls through to 0.
    if (name.endsWith("BLENDVALUE"))
        return 255;
    if (name.endsWith("SHADOWWIDTH"))
        return 4;
    if (name.endsWith("ANIMATIONTIME"))
        return 150;
    if (name == "MAGNETICVALUE")
        return 10;
    // The switches that are on by default. DROPSHADOW is matched as a whole name and in its
    // prefixed forms by the MENU before it, as in SYSMENUDROPSHADOW.
    if (name == "DROPSHADOW" || name.endsWith("MENUDROPSHADOW") || name == "ITEMTABSTOP")
        return 1;
    return 0;
}
// The datum comes from the binding entry, so one reader and one writer serve the whole family of
// settings. MARGIN is kept as qivLook_MARGIN; the prefix keeps it apart from properties the class
// has itself.
QByteArray lookKey(NativeCall &c) { return QByteArray("qivLook_") + static_cast<const char *>(c.data); }
void readLook(NativeCall &c)
{
    // A property that was not set yet gives an invalid variant. That tells "not written" from a
    // written 0, so a script that sets BLENDVALUE to 0 reads 0 back and not 255.
    const QVariant v = selfOf(c)->property(lookKey(c).constData());
    c.result().i = v.isValid() ? v.toLongLong() : lookDefault(static_cast<const char *>(c.data));
}
void writeLook(NativeCall &c) { selfOf(c)->setProperty(lookKey(c).constData(), qint64(c.arg(1).i)); }
// The name serves as the member's name and as the datum of both functions; lookKey and lookDefault
// work from that datum.
#define QIV_LOOK(name) {BindKind::Property, name, {readLook, name}, {writeLook, name}}
// The compiler joins neighbouring string literals, so "SYSMENU" makes SYSMENUBLEND,
// SYSMENUBLENDVALUE and so on. The prefix therefore has to be a literal and not a variable.
#define QIV_POPUP_LOOK(prefix)                                                                       \
    QIV_LOOK(prefix "BLEND"), QIV_LOOK(prefix "BLENDVALUE"), QIV_LOOK(prefix "DROPSHADOW"),          \
        QIV_LOOK(prefix "SHADOWWIDTH"), QIV_LOOK(prefix "SHOWANIMATION"), QIV_LOOK(prefix "SHOWANIMATIONTIME")

// Edits: the rest of their settings, on the line edit itself or a combo box's.
void editReadOnly(NativeCall &c) { c.result().i = lineOf(c)->isReadOnly(); }
void editSetReadOnly(NativeCall &c) { lineOf(c)->setReadOnly(c.arg(1).i != 0); }
// For a script 0 means no limit, while QLineEdit expresses that by its default limit of 32767. The
// two are translated into each other: writing 0 sets 32767, and 32767 reads as 0.
void editMaxLength(NativeCall &c) { c.result().i = lineOf(c)->maxLength() >= 32767 ? 0 : lineOf(c)->maxLength(); }
void editSetMaxLength(NativeCall &c) { lineOf(c)->setMaxLength(c.arg(1).i > 0 ? int(c.arg(1).i) : 32767); }
// PasswordChar #0 shows the text; any other character, or a PasswordKind other than pkNone, hides it.
void showPassword(QLineEdit *e)
{
    // Both settings are looked at together, so clearing one leaves the text hidden while the other
    // is still set: with a kind of 1, setting the character to #0 shows nothing yet. The character
    // itself is kept for reading back; in Password mode Qt draws its own mask.
    const bool hidden = e->property("qivPasswordChar").toInt() != 0 || e->property("qivPasswordKind").toInt() != 0;
    e->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
}
void editPasswordChar(NativeCall &c) { c.result().i = lineOf(c)->property("qivPasswordChar").toInt(); }
void editSetPasswordChar(NativeCall &c)
{
    // The character is kept as one byte. It has to be stored before showPassword runs, because
    // that function works from the property.
    lineOf(c)->setProperty("qivPasswordChar", int(quint8(c.arg(1).i)));
    showPassword(lineOf(c));
}
void editPasswordKind(NativeCall &c) { c.result().i = lineOf(c)->property("qivPasswordKind").toInt(); }
void editSetPasswordKind(NativeCall &c)
{
    // As with the character, the property comes first and showPassword then decides from both.
    lineOf(c)->setProperty("qivPasswordKind", int(c.arg(1).i));
    showPassword(lineOf(c));
}
// bsNone leaves the frame out.
void editBorderStyle(NativeCall &c) { c.result().i = lineOf(c)->hasFrame() ? 1 : 0; }
void editSetBorderStyle(NativeCall &c) { lineOf(c)->setFrame(c.arg(1).i != 0); }
// A selection that shows only while the edit has the focus: the inactive highlight is the base.
void editHideSelection(NativeCall &c) { c.result().i = lineOf(c)->property("qivHideSelection").toBool(); }
void editSetHideSelection(NativeCall &c)
{
    QLineEdit *e = lineOf(c);
    const bool hide = c.arg(1).i != 0;
    e->setProperty("qivHideSelection", hide);
    // Hiding gives the inactive selection the base colour as background and the normal text
    // colour, so it looks like unselected text while the selection itself stays. Showing copies
    // the active group's colours, so the selection then looks the same with and without focus.
    QPalette p = e->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, hide ? p.color(QPalette::Inactive, QPalette::Base)
                                                             : p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, hide ? p.color(QPalette::Inactive, QPalette::Text)
                                                                   : p.color(QPalette::Active, QPalette::HighlightedText));
    e->setPalette(p);
}
// AutoSelect and CharCase act on the edit as the user types and enters it.
class EditHabits : public QObject
{
public:
    // One helper per edit. It is looked for among the edit's direct children and made when there
    // is none, so the settings of one edit stay together in one object.
    static EditHabits *of(QLineEdit *e)
    {
        // The class has no meta-object of its own: it is found by its name.
        if (auto *h = dynamic_cast<EditHabits *>(e->findChild<QObject *>(QStringLiteral("qivEditHabits"), Qt::FindDirectChildrenOnly)))
            return h;
        return new EditHabits(e);
    }
    // Looked at when the focus comes in, so a change takes effect the next time the edit is
    // entered.
    bool autoSelect = false;
    int charCase = 0; // ecNormal, ecUpperCase, ecLowerCase
    // Runs at each change of the text and once when CHARCASE is set, so text typed, pasted or set
    // by a script is converted alike. Case 0 leaves the text as it is.
    void applyCase()
    {
        if (charCase == 0)
            return;
        const QString t = charCase == 1 ? m_edit->text().toUpper() : m_edit->text().toLower();
        // setText raises textChanged, which calls this function again. The second time the text is
        // already converted and this comparison ends it; without it the calls would not stop.
        if (t != m_edit->text()) {
            // setText puts the caret at the end. Without saving its position, typing in the middle
            // of the text would throw the caret to the end after a letter had been converted.
            const int at = m_edit->cursorPosition();
            m_edit->setText(t);
            m_edit->setCursorPosition(at);
        }
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The selection is queued and made once the current event has been dealt with. A mouse
        // click that brings the focus goes on to place the caret, which would drop a selection
        // made right here.
        if (event->type() == QEvent::FocusIn && autoSelect)
            QMetaObject::invokeMethod(m_edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        // False passes the event on, so the edit still handles its focus as usual.
        return false;
    }

private:
    // Private, so of() is the one way to get a helper. The edit is its parent, so the helper goes
    // when the edit goes and m_edit does not outlive its target.
    explicit EditHabits(QLineEdit *e) : QObject(e), m_edit(e)
    {
        setObjectName(QStringLiteral("qivEditHabits"));
        e->installEventFilter(this);
        // The helper is the context object of the connection, so Qt cuts it when the helper is
        // destroyed.
        connect(e, &QLineEdit::textChanged, this, [this] { applyCase(); });
    }
    QLineEdit *m_edit;
};
// Reading also makes the helper if there is none yet; it then answers with the starting values,
// off here and 0 for CHARCASE.
void editAutoSelect(NativeCall &c) { c.result().i = EditHabits::of(lineOf(c))->autoSelect; }
void editSetAutoSelect(NativeCall &c) { EditHabits::of(lineOf(c))->autoSelect = c.arg(1).i != 0; }
void editCharCase(NativeCall &c) { c.result().i = EditHabits::of(lineOf(c))->charCase; }
void editSetCharCase(NativeCall &c)
{
    // The number is held within 0 to 2, and the text already in the edit is converted at once
    // rather than at the next key. Going back to 0 does not bring back the earlier spelling.
    EditHabits *h = EditHabits::of(lineOf(c));
    h->charCase = std::clamp(int(c.arg(1).i), 0, 2);
    h->applyCase();
}
// An edit sized to its font: one line of text and the frame.
void editAutoSize(NativeCall &c) { c.result().i = lineOf(c)->property("qivAutoSize").toBool(); }
void editSetAutoSize(NativeCall &c)
{
    // The height is taken from the size hint at the moment the property is switched on, and the
    // width stays. Switching it off records the new value and leaves the size alone.
    QLineEdit *e = lineOf(c);
    e->setProperty("qivAutoSize", c.arg(1).i != 0);
    if (c.arg(1).i)
        e->resize(e->width(), e->sizeHint().height());
}
// The settings of TKsCustomEdit in one list. Because the functions behind them go through lineOf,
// they serve a plain line edit and the edit of a combo box alike.
#define QIV_EDIT_SETTINGS                                                                            \
    QIV_HELPERS("READONLY", editReadOnly, editSetReadOnly), QIV_HELPERS("MAXLENGTH", editMaxLength, editSetMaxLength), \
        QIV_HELPERS("PASSWORDCHAR", editPasswordChar, editSetPasswordChar),                          \
        QIV_HELPERS("PASSWORDKIND", editPasswordKind, editSetPasswordKind),                          \
        QIV_HELPERS("BORDERSTYLE", editBorderStyle, editSetBorderStyle),                             \
        QIV_HELPERS("HIDESELECTION", editHideSelection, editSetHideSelection),                       \
        QIV_HELPERS("AUTOSELECT", editAutoSelect, editSetAutoSelect), QIV_HELPERS("CHARCASE", editCharCase, editSetCharCase)

// Lists of combo boxes and list boxes: the item views' settings.
QAbstractItemView *itemViewOf(NativeCall &c)
{
    // A combo box answers with the view in its drop-down list, a list box with itself. The list
    // settings below are stored on that view, so one set of functions and property names serves
    // both kinds of control.
    QObject *o = selfOf(c);
    if (auto *combo = qobject_cast<QComboBox *>(o))
        return combo->view();
    if (auto *list = qobject_cast<QAbstractItemView *>(o))
        return list;
    badTypecast();
}
QAbstractItemModel *itemModelOf(NativeCall &c) { return itemViewOf(c)->model(); }
void listItemHeight(NativeCall &c) { c.result().i = itemViewOf(c)->property("qivItemHeight").toInt(); }
void listSetItemHeight(NativeCall &c)
{
    // The height is kept on the view for reading back, with negative values taken as 0, and is
    // then passed on in two ways: to the control that draws its own items and to the view's style
    // sheet.
    QAbstractItemView *view = itemViewOf(c);
    const int h = std::max(0, int(c.arg(1).i));
    view->setProperty("qivItemHeight", h);
    // Owner-drawn items are as high as the list's own ItemHeight.
    if (auto *list = qobject_cast<TListBox *>(selfOf(c)))
        list->SetItemHeight(h);
    else if (auto *box = qobject_cast<TComboBox *>(selfOf(c)))
        box->SetItemHeight(h);
    // Rows that the style draws get their height from the style sheet. A height of 0 removes the
    // sheet, so the style decides again. setStyleSheet replaces the whole sheet of the view, so
    // other rules put there would be lost.
    view->setStyleSheet(h > 0 ? QStringLiteral("QAbstractItemView::item { height: %1px; }").arg(h) : QString());
}
// Check boxes before the lines; with AllowGrayed a box can also stand grey.
void listShowCheckBoxes(NativeCall &c) { c.result().i = itemViewOf(c)->property("qivCheckBoxes").toBool(); }
// Both setters end here because the two settings act together. It can run again on the same view:
// rows that already have a box keep their state, and rows added since the last run get one.
void applyCheckBoxes(QAbstractItemView *view)
{
    const bool on = view->property("qivCheckBoxes").toBool();
    const bool grey = view->property("qivAllowGrayed").toBool();
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex i = model->index(row, 0);
        // Qt draws a box when the check-state role holds a value, so an unchecked state makes one
        // appear and an invalid variant removes it. The test for an existing value keeps boxes
        // that are already ticked from being cleared.
        if (on && !i.data(Qt::CheckStateRole).isValid())
            model->setData(i, Qt::Unchecked, Qt::CheckStateRole);
        else if (!on)
            model->setData(i, QVariant(), Qt::CheckStateRole);
    }
    // Item flags can be set this way on a list widget. Another view, such as the usual drop-down
    // list of a combo box, gets the check states above and no flags.
    if (auto *list = qobject_cast<QListWidget *>(view))
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            Qt::ItemFlags f = item->flags();
            f.setFlag(Qt::ItemIsUserCheckable, on);
            f.setFlag(Qt::ItemIsAutoTristate, false);
            // With the user tristate flag a click also passes through the grey state. The
            // automatic tristate flag is cleared above because it would derive the state from
            // child items, which is not what AllowGrayed means.
            item->setFlags(grey ? f | Qt::ItemIsUserTristate : f & ~Qt::ItemIsUserTristate);
        }
}
void listSetShowCheckBoxes(NativeCall &c)
{
    // Stored first, since applyCheckBoxes reads the property from the view.
    itemViewOf(c)->setProperty("qivCheckBoxes", c.arg(1).i != 0);
    applyCheckBoxes(itemViewOf(c));
}
void listAllowGrayed(NativeCall &c) { c.result().i = itemViewOf(c)->property("qivAllowGrayed").toBool(); }
void listSetAllowGrayed(NativeCall &c)
{
    // Stored first for the same reason; the call then refreshes the flags of the rows that are
    // there.
    itemViewOf(c)->setProperty("qivAllowGrayed", c.arg(1).i != 0);
    applyCheckBoxes(itemViewOf(c));
}
void listWordWrap(NativeCall &c)
{
    // Word wrap belongs to QListView. A view of another class reads as not wrapping, and a write
    // to it is ignored.
    auto *list = qobject_cast<QListView *>(itemViewOf(c));
    c.result().i = list && list->wordWrap();
}
void listSetWordWrap(NativeCall &c)
{
    if (auto *list = qobject_cast<QListView *>(itemViewOf(c)))
        list->setWordWrap(c.arg(1).i != 0);
}
void listSorted(NativeCall &c) { c.result().i = itemViewOf(c)->property("qivSorted").toBool(); }
void listSetSorted(NativeCall &c)
{
    itemViewOf(c)->setProperty("qivSorted", c.arg(1).i != 0);
    // A list widget is told to keep its rows in order as they come in. For a combo box the model
    // is sorted once, at this call, by its first column. Switching the setting off does not bring
    // back the earlier order in either case.
    if (auto *list = qobject_cast<QListWidget *>(selfOf(c)))
        list->setSortingEnabled(c.arg(1).i != 0);
    else if (c.arg(1).i)
        itemModelOf(c)->sort(0);
}
// Frames: a flat list or combo box has none.
void flatRead(NativeCall &c)
{
    // A combo box has a frame that is on or off, while a list is a QFrame with a shape, so each is
    // asked in its own way.
    QObject *o = selfOf(c);
    if (auto *combo = qobject_cast<QComboBox *>(o))
        return void(c.result().i = !combo->hasFrame());
    c.result().i = self<QFrame>(c)->frameShape() == QFrame::NoFrame;
}
void flatWrite(NativeCall &c)
{
    QObject *o = selfOf(c);
    if (auto *combo = qobject_cast<QComboBox *>(o))
        return combo->setFrame(c.arg(1).i == 0);
    // Switching Flat off gives the list the style's normal panel frame, whatever frame it had
    // before.
    self<QFrame>(c)->setFrameShape(c.arg(1).i ? QFrame::NoFrame : QFrame::StyledPanel);
}
// The current line as a colour (a standard colour's name) or as a font (a font family).
QString currentLine(NativeCall &c)
{
    QObject *o = selfOf(c);
    if (auto *combo = qobject_cast<QComboBox *>(o))
        return combo->currentText();
    // A list without a current row gives an empty string, which matches no colour name in
    // colorValue.
    QListWidgetItem *item = self<QListWidget>(c)->currentItem();
    return item ? item->text() : QString();
}
void colorValue(NativeCall &c)
{
    // These are TColor numbers, with red in the lowest byte and blue in the highest of the three:
    // clMaroon, a dark red, is 0x000080, and clBlue is 0xFF0000. Written as Qt's RGB values, red
    // and blue would come out exchanged.
    static const std::pair<const char *, int> kColors[] = {
        {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF}};
    const QString line = currentLine(c);
    // A line that names none of the colours leaves this 0, the same number as clBlack.
    c.result().i = 0;
    for (const auto &[name, color] : kColors)
        if (line.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            c.result().i = color;
}
void fontValue(NativeCall &c)
{
    QObject *o = selfOf(c);
    // One font object per control, found again by its name and owned by the control. Each read
    // gives it the name of the current line, so a reference a script kept from an earlier read
    // changes along with it.
    auto *font = o->findChild<TFont *>(QStringLiteral("qivFontValue"), Qt::FindDirectChildrenOnly);
    if (!font) {
        font = new TFont(o);
        font->setObjectName(QStringLiteral("qivFontValue"));
    }
    font->SetName(currentLine(c));
    putObject(c.result(), font);
}
// The style is not stored but derived from whether the box has an edit. Writing 0 gives it one;
// other numbers take it away and read back as 1.
void comboStyle(NativeCall &c) { c.result().i = self<QComboBox>(c)->isEditable() ? 0 : 1; }
void comboSetStyle(NativeCall &c) { self<QComboBox>(c)->setEditable(c.arg(1).i == 0); }
void listColumns(NativeCall &c) { c.result().i = listBox(c)->property("qivColumns").toInt(); }
// Several columns: the lines run down one column and on into the next.
void listSetColumns(NativeCall &c)
{
    QListWidget *list = listBox(c);
    // A negative number becomes 0. The number is kept as given, though 0 and 1 both mean a single
    // column further down.
    const int columns = std::max(0, int(c.arg(1).i));
    list->setProperty("qivColumns", columns);
    // The list box underneath lays its columns out again whenever its rows change height.
    if (auto *standard = qobject_cast<TListBox *>(list))
        return standard->SetColumns(columns > 1 ? columns : 0);
    // The rows run downwards and start a new column where they reach the bottom; Adjust lays them
    // out again when the list changes size. The number just switches wrapping on from 2 upwards;
    // how many columns appear follows from the height and width of the list.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(columns > 1);
    list->setResizeMode(QListView::Adjust);
}
// The setting concerns the vertical bar alone. Off means that Qt shows the bar when the rows need
// it.
void listAlwaysBars(NativeCall &c) { c.result().i = listBox(c)->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }
void listSetAlwaysBars(NativeCall &c)
{
    listBox(c)->setVerticalScrollBarPolicy(c.arg(1).i ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}
void keyboardClick(NativeCall &c) { c.result().i = listBox(c)->property("qivKeyboardClick").toBool(); }
void setKeyboardClick(NativeCall &c) { listBox(c)->setProperty("qivKeyboardClick", c.arg(1).i != 0); }
// ListStyle (TListBoxStyle) is the list's own style; a combo box's list is owner-drawn in the
// combo box's owner-draw styles, which leave it without an edit, as the platform's do.
void listStyle(NativeCall &c)
{
    // There are three cases: a TListBox has the style itself, a TComboBox has its own style
    // translated, and another combo box answers with the number that was written to it, or 0.
    if (auto *list = qobject_cast<TListBox *>(selfOf(c)))
        return void(c.result().i = list->Style());
    auto *box = qobject_cast<TComboBox *>(selfOf(c));
    if (!box)
        return void(c.result().i = self<QComboBox>(c)->property("qivListStyle").toInt());
    const auto style = box->Style();
    // Just the two owner-draw styles have a list counterpart; the other combo box styles read as a
    // standard list.
    c.result().i = style == TComboBox::csOwnerDrawFixed      ? TListBox::lbOwnerDrawFixed
                   : style == TComboBox::csOwnerDrawVariable ? TListBox::lbOwnerDrawVariable
                                                              : TListBox::lbStandard;
}
void listSetStyle(NativeCall &c)
{
    const int value = int(c.arg(1).i);
    if (auto *list = qobject_cast<TListBox *>(selfOf(c)))
        return list->SetStyle(value);
    auto *box = qobject_cast<TComboBox *>(selfOf(c));
    if (!box)
        return void(self<QComboBox>(c)->setProperty("qivListStyle", value));
    // The virtual owner-draw style has no combo box counterpart and becomes csOwnerDrawFixed, so
    // it reads back as lbOwnerDrawFixed. A style without owner drawing keeps the box as it is,
    // with or without an edit; a box that was owner-drawn has no edit and so becomes
    // csDropDownList.
    box->SetStyle(value == TListBox::lbOwnerDrawFixed || value == TListBox::lbVirtualOwnerDraw ? TComboBox::csOwnerDrawFixed
                  : value == TListBox::lbOwnerDrawVariable                                  ? TComboBox::csOwnerDrawVariable
                  : box->isEditable()                                                       ? TComboBox::csDropDown
                                                                                            : TComboBox::csDropDownList);
}
// The members the skinned edit and combo box publish, served over the Qt edit and combo box
// underneath: the data-aware skinned controls, which the class tree puts below them, are made
// from the data-aware edit and combo box, whose native classes publish none of these.
void shownText(NativeCall &c)
{
    // The combo box is tested first because lineOf raises for one without an edit, while
    // currentText() answers for both kinds.
    if (auto *combo = qobject_cast<QComboBox *>(selfOf(c)))
        return putString(c.result(), combo->currentText());
    putString(c.result(), lineOf(c)->text());
}
void setShownText(NativeCall &c)
{
    const QString value = toQString(c.arg(1));
    // A standard combo box has a SetText of its own. A combo box without an edit can just show one
    // of its lines, so the text is looked up and an unknown one gives index -1, which shows
    // nothing. What is left has a line edit and takes the text as it is.
    if (auto *box = qobject_cast<TComboBox *>(selfOf(c)))
        return box->SetText(value);
    if (auto *combo = qobject_cast<QComboBox *>(selfOf(c)); combo && !combo->isEditable())
        return combo->setCurrentIndex(combo->findText(value));
    lineOf(c)->setText(value);
}
void comboIndex(NativeCall &c) { c.result().i = self<QComboBox>(c)->currentIndex(); }
void comboSetIndex(NativeCall &c)
{
    auto *combo = self<QComboBox>(c);
    const int index = int(c.arg(1).i);
    // -1 is allowed and means no current line. With three lines the valid numbers are -1 to 2;
    // others raise, so the current line stays as it was.
    if (index < -1 || index >= combo->count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    combo->setCurrentIndex(index);
}
void comboDropDownCount(NativeCall &c) { c.result().i = self<QComboBox>(c)->maxVisibleItems(); }
// At least one line stays visible, so 0 and negative numbers become 1.
void comboSetDropDownCount(NativeCall &c) { self<QComboBox>(c)->setMaxVisibleItems(std::max(1, int(c.arg(1).i))); }
// A control whose class keeps no Color of its own keeps the one a script gives it and shows it.
bool keepsOwnColor(const QWidget *w) { return w->metaObject()->indexOfProperty("Color") >= 0; }
void shownColor(NativeCall &c)
{
    QWidget *w = widget(c);
    // A class without a Color of its own, to which no script has given one, answers with a system
    // colour: the top bit marks it as one and 5 is its number. As a signed int this is
    // -2147483643, so a script sees a negative number.
    if (!keepsOwnColor(w) && !w->property("Color").isValid())
        return void(c.result().i = int(0x80000000u | 5)); // clWindow, the paper of an edit
    look::color(c);
}
void setShownColor(NativeCall &c)
{
    // The shared setter runs first in both cases. A class that publishes Color needs no more than
    // that; for the others the palette below makes the colour visible.
    look::setColor(c);
    QWidget *w = widget(c);
    if (keepsOwnColor(w))
        return;
    // Three roles are set because controls paint their background from different ones: edits and
    // lists use Base, plain widgets Window, and buttons and combo boxes Button.
    QPalette p = w->palette();
    const QColor color = controls::colorFromTColor(int(c.arg(1).i));
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Button, color);
    w->setPalette(p);
}
// The control's font object: its class's own, or one made for it that changes its widget's font.
TFont *shownFontOf(QWidget *w)
{
    // A published Font is used when it holds a TFont. If the property is missing, null or of
    // another type, the code goes on to the font object kept as a child.
    if (const int i = w->metaObject()->indexOfProperty("Font"); i >= 0)
        if (auto *font = w->metaObject()->property(i).read(w).value<TFont *>())
            return font;
    auto *font = w->findChild<TFont *>(QStringLiteral("qivFont"), Qt::FindDirectChildrenOnly);
    // Made at the first request and named, so later calls find the same object. The widget owns it
    // and destroys it with itself.
    if (!font) {
        font = new TFont(w);
        font->setObjectName(QStringLiteral("qivFont"));
    }
    return font;
}
void shownFont(NativeCall &c) { putObject(c.result(), shownFontOf(widget(c))); }
// The settings are copied into the control's own font object, so a reference to FONT that a script
// already holds stays good.
void setShownFont(NativeCall &c) { shownFontOf(widget(c))->Assign(take<TFont *>(c, c.arg(1))); }
// A combo box that is no standard one has no owner drawing: the owner-draw events a script gives
// it are kept and read back as given.
template <class Handler, auto Event>
void comboEvent(NativeCall &c)
{
    // This test has to be the same as in comboSetEvent, so that a handler is read from where it
    // was written: the native event of a standard box, or the kept value of another.
    if (qobject_cast<TComboBox *>(selfOf(c)))
        return readAdaptedEvent<Handler, Event>(c);
    readKeptEvent(c);
}
template <class Handler, auto Event>
void comboSetEvent(NativeCall &c)
{
    // A standard box gets a native handler made from the script's method by the Handler adapter.
    // Another one has no such event to fill, so the method is just kept.
    if (qobject_cast<TComboBox *>(selfOf(c)))
        return writeAdaptedEvent<Handler, Event>(c);
    writeKeptEvent(c);
}
// The combo box's TComboBoxStyle: a combo box that is no standard one has an edit or none; an
// owner-draw style given to it is kept and read back, as its items are drawn as they are.
void comboBoxStyle(NativeCall &c)
{
    if (auto *box = qobject_cast<TComboBox *>(selfOf(c)))
        return void(c.result().i = box->Style());
    auto *combo = self<QComboBox>(c);
    // The written number has priority over what can be seen of the box, because an owner-draw
    // style cannot be told from a plain pick list by looking at a Qt combo box. Before the first
    // write the edit decides.
    const QVariant kept = combo->property("qivComboStyle");
    c.result().i = kept.isValid() ? kept.toInt() : combo->isEditable() ? TComboBox::csDropDown : TComboBox::csDropDownList;
}
void comboSetBoxStyle(NativeCall &c)
{
    const int value = int(c.arg(1).i);
    // The range is tested between the first and the last style, before either branch, so an
    // unknown number raises and leaves the box unchanged.
    if (value < TComboBox::csDropDown || value > TComboBox::csOwnerDrawVariable)
        throw EInvalidOperation(QStringLiteral("组合框样式 %1 不存在").arg(value));
    if (auto *box = qobject_cast<TComboBox *>(selfOf(c)))
        return box->SetStyle(TComboBox::TComboBoxStyle(value));
    auto *combo = self<QComboBox>(c);
    // csDropDown and csSimple are the styles with an edit, so the remaining three make the box a
    // pick list. The exact number is stored afterwards, since csDropDown and csSimple would look
    // the same when read back from the box.
    combo->setEditable(value == TComboBox::csDropDown || value == TComboBox::csSimple);
    combo->setProperty("qivComboStyle", value);
}
// Check boxes: Checked and State (cbUnchecked, cbChecked, cbGrayed) over the Qt check box.
void boxChecked(NativeCall &c) { c.result().i = self<QCheckBox>(c)->isChecked(); }
void boxSetChecked(NativeCall &c) { self<QCheckBox>(c)->setChecked(c.arg(1).i != 0); }
void boxState(NativeCall &c)
{
    // A script sees 0 for unchecked, 1 for checked and 2 for grey, while Qt numbers partially
    // checked 1 and checked 2, so the values are translated and not cast.
    const Qt::CheckState state = self<QCheckBox>(c)->checkState();
    c.result().i = state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}
void boxSetState(NativeCall &c)
{
    const qint64 value = c.arg(1).i;
    // Numbers other than 1 and 2 count as unchecked. Setting the grey state also turns on the
    // check box's tristate mode in Qt.
    self<QCheckBox>(c)->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}
// The entries are written out in full because each function needs the member's name as its datum,
// which the entries made with QIV_HELPERS do not show. Both TSeSkinComboBox and TKsCustomComboBox
// use them.
#define QIV_COMBO_OWNER_DRAW_EVENTS                                                                  \
    {BindKind::EventProperty, "ONDRAWITEM", {comboEvent<DrawItemHandler, &TComboBox::OnDrawItem>, "ONDRAWITEM"},       \
     {comboSetEvent<DrawItemHandler, &TComboBox::OnDrawItem>, "ONDRAWITEM"}},                                         \
        {BindKind::EventProperty, "ONMEASUREITEM", {comboEvent<MeasureItemHandler, &TComboBox::OnMeasureItem>, "ONMEASUREITEM"}, \
         {comboSetEvent<MeasureItemHandler, &TComboBox::OnMeasureItem>, "ONMEASUREITEM"}}
// The members that TSeSkinEdit and TSeSkinComboBox have in common; the functions look at the
// actual widget and so serve either one.
#define QIV_SHOWN_LOOK                                                                               \
    QIV_HELPERS("TEXT", shownText, setShownText), QIV_HELPERS("COLOR", shownColor, setShownColor),   \
        QIV_HELPERS("FONT", shownFont, setShownFont)

// Shared by TKsCustomComboBox and TKsCustomListBox. Members with {} in place of a setter can be
// read but have no write function. FONTDEVICE and FONTTYPE are kept as look settings and read 0
// until they are written.
#define QIV_LIST_SETTINGS                                                                            \
    QIV_HELPERS("ITEMHEIGHT", listItemHeight, listSetItemHeight), QIV_HELPERS("SHOWCHECKBOXES", listShowCheckBoxes, listSetShowCheckBoxes), \
        QIV_HELPERS("WORDWRAP", listWordWrap, listSetWordWrap), QIV_HELPERS("SORTED", listSorted, listSetSorted), \
        QIV_HELPERS("FLAT", flatRead, flatWrite), QIV_HELPERS("COLORVALUE", colorValue, {}), QIV_HELPERS("FONTVALUE", fontValue, {}), \
        QIV_LOOK("FONTDEVICE"), QIV_LOOK("FONTTYPE"), QIV_HELPERS("LISTSTYLE", listStyle, listSetStyle)

// Group boxes: the room before the caption.
void captionMargin(NativeCall &c) { c.result().i = self<QGroupBox>(c)->property("qivCaptionMargin").toInt(); }
void setCaptionMargin(NativeCall &c)
{
    auto *box = self<QGroupBox>(c);
    // A negative margin becomes 0. The room is made with a style sheet rule for the title; it
    // replaces the sheet the group box had, so setting the margin twice leaves one rule.
    const int margin = std::max(0, int(c.arg(1).i));
    box->setProperty("qivCaptionMargin", margin);
    box->setStyleSheet(QStringLiteral("QGroupBox::title { padding-left: %1px; }").arg(margin));
}
// Radio buttons: those of one parent with the same GroupIndex are exclusive among themselves.
void radioGroupIndex(NativeCall &c) { c.result().i = self<QRadioButton>(c)->property("qivGroupIndex").toInt(); }
void radioSetGroupIndex(NativeCall &c)
{
    auto *button = self<QRadioButton>(c);
    const int index = std::clamp(int(c.arg(1).i), 0, 255);
    // The button leaves its old group first, so that group no longer reacts to it when the new
    // index means another group or none.
    if (QButtonGroup *old = button->group())
        old->removeButton(button);
    button->setProperty("qivGroupIndex", index);
    QWidget *parent = button->parentWidget();
    // Index 0, or a button without a parent, falls back on Qt's own rule, by which auto-exclusive
    // radio buttons of one parent exclude each other.
    if (index == 0 || !parent) {
        button->setAutoExclusive(true);
        return;
    }
    // The group is found by its name among the direct children of the button's parent, and the
    // first button with that index makes it. Buttons with index 3 meet in qivRadioGroup3; under
    // another parent the same index gives another group.
    const QString name = QStringLiteral("qivRadioGroup%1").arg(index);
    auto *group = parent->findChild<QButtonGroup *>(name, Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QButtonGroup(parent);
        group->setObjectName(name);
    }
    // From here on the button group decides which buttons exclude each other, so the rule for
    // siblings is switched off.
    button->setAutoExclusive(false);
    group->addButton(button);
}
// Whether Tab reaches the button; a click focuses it either way.
void radioItemTabStop(NativeCall &c) { c.result().i = (widget(c)->focusPolicy() & Qt::TabFocus) != 0; }
void radioSetItemTabStop(NativeCall &c) { widget(c)->setFocusPolicy(c.arg(1).i ? Qt::StrongFocus : Qt::ClickFocus); }
// 4 is the answer until a spacing is written. Testing for a valid property keeps a written 0 apart
// from none.
void spacingRead(NativeCall &c) { c.result().i = widget(c)->property("qivSpacing").isValid() ? widget(c)->property("qivSpacing").toInt() : 4; }
void spacingWrite(NativeCall &c)
{
    QWidget *w = widget(c);
    w->setProperty("qivSpacing", int(c.arg(1).i));
    // The rule has to name the widget's class, so the base class is looked up: a radio button gets
    // "QRadioButton::indicator { margin-right: 6px; }" for 6. A negative number is kept for
    // reading back, but the style gets 0.
    w->setStyleSheet(QStringLiteral("%1::indicator { margin-right: %2px; }")
                         .arg(QString::fromLatin1(w->inherits("QRadioButton") ? "QRadioButton" : "QCheckBox"))
                         .arg(std::max(0, int(c.arg(1).i))));
}

// The skinned form frame's window.
QWidget *frameForm(NativeCall &c)
{
    // For the members that need a window. A frame on no form raises here, so the callers use the
    // result without a test; formHandle and formUpdateControls ask for the form themselves and
    // accept that there is none.
    QWidget *form = self<TSeSkinForm>(c)->Form();
    if (!form)
        throw EInvalidOperation(QStringLiteral("The skinned form is on no form"));
    return form;
}
// Qt does not count these calls: one EnableDrawing ends the effect of several DisableDrawing
// calls. Changes made in between are not painted until then.
void formDisableDrawing(NativeCall &c) { frameForm(c)->setUpdatesEnabled(false); }
void formEnableDrawing(NativeCall &c)
{
    QWidget *form = frameForm(c);
    form->setUpdatesEnabled(true);
    // Asks for a full repaint, so that what changed while drawing was off comes into view.
    form->update();
}
void formHelp(NativeCall &c)
{
    // Called for its check alone. The help mode belongs to the application and not to this form,
    // but a frame without a form should still raise.
    frameForm(c);
    QWhatsThis::enterWhatsThisMode();
}
void formConstraints(NativeCall &c) { putObject(c.result(), TSizeConstraints::of(frameForm(c))); }
// The limits are those of the window and not of the frame. Assigning copies the values into the
// object that CONSTRAINTS hands out, so a reference a script holds stays good.
void formSetConstraints(NativeCall &c) { TSizeConstraints::of(frameForm(c))->Assign(take<TSizeConstraints *>(c, c.arg(1))); }
// The form's skinned menu bar stands at its top.
void formMenuBar(NativeCall &c) { putObject(c.result(), self<TSeSkinForm>(c)->property("qivMenuBar").value<QPointer<QObject>>().data()); }
void formSetMenuBar(NativeCall &c)
{
    auto *bar = take<TSeSkinMenuBar *>(c, c.arg(1));
    QWidget *form = frameForm(c);
    // A bar that already stands on the form is not moved to it again.
    if (bar && bar->parentWidget() != form)
        controls::setParentControl(bar, form);
    // Stored before the nil test, so that assigning nil clears the property. The guarded pointer
    // makes a bar that was destroyed later read as nil in formMenuBar.
    self<TSeSkinForm>(c)->setProperty("qivMenuBar", QVariant::fromValue(QPointer<QObject>(bar)));
    if (!bar)
        return;
    controls::setAlignOf(bar, controls::alTop);
    // Qt hides a widget when it is given a new parent, so the bar has to be shown explicitly after
    // it has moved.
    bar->show();
}
void formTrayMenu(NativeCall &c) { putObject(c.result(), self<TSeSkinForm>(c)->TrayMenu()); }
void formSetTrayMenu(NativeCall &c) { self<TSeSkinForm>(c)->SetTrayMenu(take<TPopupMenu *>(c, c.arg(1))); }

// Graphic controls: what the control shows, as a bitmap.
void graphicBuffer(NativeCall &c)
{
    QWidget *w = widget(c);
    // One bitmap per control, found by its name and owned by the control, so reading BUFFER many
    // times does not pile up bitmaps.
    auto *buffer = w->findChild<TKsBitmap *>(QStringLiteral("qivBuffer"), Qt::FindDirectChildrenOnly);
    if (!buffer) {
        buffer = new TKsBitmap(w);
        buffer->setObjectName(QStringLiteral("qivBuffer"));
    }
    // The picture is taken anew at each read and shows the control as it is then. Drawing on the
    // buffer does not reach the control, and the next read replaces what was drawn.
    buffer->setImage(controlPicture(w));
    putObject(c.result(), buffer);
}

// Grids
void gridMouseCoord(NativeCall &c) { putCoord(c.result(), self<TCustomGrid>(c)->MouseCoord(toPixels(c.arg(1).i), toPixels(c.arg(2).i))); }
void gridMouseToCell(NativeCall &c)
{
    // The cell comes back as a point, with the column in x and the row in y. Both are written to
    // the var parameters in slots 3 and 4.
    const QPoint cell = self<TCustomGrid>(c)->MouseCoord(toPixels(c.arg(1).i), toPixels(c.arg(2).i));
    c.varArg(3).i = cell.x();
    c.varArg(4).i = cell.y();
}
using SelectCellHandler = EventHandler<QObject *, int, int, bool &>;
using GetEditHandler = EventHandler<QObject *, int, int, QString &>;
using MovedHandler = EventHandler<QObject *, int, int>;
using SetEditHandler = EventHandler<QObject *, int, int, const QString &>;

// The drag members of the skinned controls in one list; mode and cursor go through the shared look
// functions.
#define QIV_SKIN_DRAG                                                                                \
    QIV_HELPERS("DRAGMODE", look::dragMode, look::setDragMode), QIV_HELPERS("DRAGCURSOR", look::dragCursor, look::setDragCursor), \
        QIV_DRAG_EVENTS
// Kept apart from the drag members and the colour members because not every class that lists this
// one declares those: the speed button has neither.
#define QIV_SKIN_PARENT_LOOK                                                                         \
    QIV_HELPERS("PARENTFONT", look::parentFont, look::setParentFont),                               \
        QIV_HELPERS("PARENTSHOWHINT", look::parentShowHint, look::setParentShowHint)

// The skinned speed buttons: the caption and the glyph can each be left out; buttons of one parent
// with the same GroupIndex stay down one at a time (all may be up with AllowAllUp); AllowTimer
// repeats the click while the button is held down.
TSeSkinSpeedButton *speedOf(NativeCall &c) { return self<TSeSkinSpeedButton>(c); }
void showSpeedFace(TSeSkinSpeedButton *b)
{
    // The properties record what is hidden and not what is shown. A button on which nothing was
    // set has neither property, which reads as false, so both parts are visible from the start.
    const bool caption = !b->property("qivHideCaption").toBool();
    const bool glyph = !b->property("qivHideGlyph").toBool();
    // With both parts visible the button's own layout is applied again, which undoes an earlier
    // switch to text or icon alone. Without the caption the button becomes icon only, whatever the
    // other setting is.
    if (caption && glyph)
        b->SetLayout(b->Layout());
    else
        b->setToolButtonStyle(caption ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}
void speedShowCaption(NativeCall &c) { c.result().i = !speedOf(c)->property("qivHideCaption").toBool(); }
void speedSetShowCaption(NativeCall &c)
{
    // The value is turned round, since the property stands for hiding. It has to be stored before
    // showSpeedFace, which works from the properties.
    speedOf(c)->setProperty("qivHideCaption", c.arg(1).i == 0);
    showSpeedFace(speedOf(c));
}
void speedShowGlyph(NativeCall &c) { c.result().i = !speedOf(c)->property("qivHideGlyph").toBool(); }
void speedSetShowGlyph(NativeCall &c)
{
    speedOf(c)->setProperty("qivHideGlyph", c.arg(1).i == 0);
    showSpeedFace(speedOf(c));
}
void speedAllowTimer(NativeCall &c) { c.result().i = speedOf(c)->autoRepeat(); }
void speedSetAllowTimer(NativeCall &c) { speedOf(c)->setAutoRepeat(c.arg(1).i != 0); }
QButtonGroup *speedGroup(TSeSkinSpeedButton *b, int index)
{
    QWidget *parent = b->parentWidget();
    // Null means no group: index 0, a negative index or a button without a parent. The caller
    // tests for it.
    if (!parent || index <= 0)
        return nullptr;
    // Buttons of one parent with the same index share one group, found by its name; index 2 gives
    // qivSpeedGroup2. The name differs from that of the radio buttons, so a speed button and a
    // radio button with equal indexes do not affect each other.
    const QString name = QStringLiteral("qivSpeedGroup%1").arg(index);
    auto *group = parent->findChild<QButtonGroup *>(name, Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QButtonGroup(parent);
        group->setObjectName(name);
        // An exclusive group in Qt would not let the button that is down go up again by a click,
        // so AllowAllUp would be impossible. The group is left open and the handler below keeps
        // the rule.
        group->setExclusive(false);
        // One button of the group down at a time; with AllowAllUp the one down may go up too.
        QObject::connect(group, &QButtonGroup::buttonToggled, group, [group](QAbstractButton *button, bool down) {
            // Releasing another button raises this signal again for it. By then the group has a
            // checked button, so the second branch does nothing. With A down, pressing B puts B
            // down and takes A up.
            if (down) {
                for (QAbstractButton *other : group->buttons())
                    if (other != button && other->isChecked())
                        other->setChecked(false);
            } else if (!button->property("qivAllowAllUp").toBool() && !group->checkedButton()) {
                // The last button that is down was clicked and may not go up, so it is put down
                // again. Its own signals are blocked meanwhile, so its toggled signal is not sent
                // for being put back.
                QSignalBlocker block(button);
                button->setChecked(true);
            }
        });
    }
    return group;
}
void speedGroupIndex(NativeCall &c) { c.result().i = speedOf(c)->property("qivGroupIndex").toInt(); }
void speedSetGroupIndex(NativeCall &c)
{
    TSeSkinSpeedButton *b = speedOf(c);
    // Taken out of the old group first, so the handler of that group no longer applies to this
    // button.
    if (QButtonGroup *old = b->group())
        old->removeButton(b);
    const int index = std::max(0, int(c.arg(1).i));
    b->setProperty("qivGroupIndex", index);
    // Just a button in a group can stay down. With index 0 it is an ordinary push button again,
    // and making it not checkable also ends a down state it had.
    b->setCheckable(index > 0);
    if (QButtonGroup *group = speedGroup(b, index))
        group->addButton(b);
}
void speedAllowAllUp(NativeCall &c) { c.result().i = speedOf(c)->property("qivAllowAllUp").toBool(); }
// The group's handler reads this from the button that is going up, at the moment it happens, so a
// change takes effect at once without forming the group again.
void speedSetAllowAllUp(NativeCall &c) { speedOf(c)->setProperty("qivAllowAllUp", c.arg(1).i != 0); }
// This class has an engine accessor of its own, so the speed button does not go through skinLook
// for it. Its skin part name is likewise kept under a name of its own, qivSkinObject.
void speedSkinEngine(NativeCall &c) { putObject(c.result(), speedOf(c)->skinEngine()); }
void speedSetSkinEngine(NativeCall &c) { speedOf(c)->setSkinEngine(take<TSeSkinEngine *>(c, c.arg(1))); }
void speedSkinObject(NativeCall &c) { putString(c.result(), speedOf(c)->property("qivSkinObject").toString()); }
void speedSetSkinObject(NativeCall &c) { speedOf(c)->setProperty("qivSkinObject", toQString(c.arg(1))); }
// The glyph is read as a bitmap; what is written is copied into it (nil empties it).
void speedGlyph(NativeCall &c) { putObject(c.result(), speedOf(c)->Glyph()->bitmap()); }
// Passed on as a plain object, without asking for a bitmap, so the glyph's Assign decides what it
// accepts.
void speedSetGlyph(NativeCall &c) { speedOf(c)->Glyph()->Assign(toQObject(c.arg(1))); }
void speedChevronMenu(NativeCall &c) { putObject(c.result(), speedOf(c)->ChevronMenu()); }
void speedSetChevronMenu(NativeCall &c) { speedOf(c)->SetChevronMenu(take<TPopupMenu *>(c, c.arg(1))); }
// The chevron members are used by both TSeSkinSpeedButton and TKsCustomSpeedButton; they are bound
// to the native button class directly.
#define QIV_SPEED_CHEVRON                                                                            \
    QIV_HELPERS("CHEVRONMENU", speedChevronMenu, speedSetChevronMenu),                               \
        QIV_PROP("SHOWCHEVRON", &TSeSkinSpeedButton::ShowChevron, &TSeSkinSpeedButton::SetShowChevron), \
        QIV_PROP("MENUPOSITION", &TSeSkinSpeedButton::MenuPosition, &TSeSkinSpeedButton::SetMenuPosition), \
        QIV_EVENT_OF("ONCHEVRONCLICK", &TSeSkinSpeedButton::OnChevronClick)
// Used for both speed button classes. The first six members act on the button; BLACKANDWHITEGLYPH,
// MARGIN, NUMGLYPHS and SPACING are kept and read back as look settings.
#define QIV_SPEED_SETTINGS                                                                           \
    QIV_HELPERS("ALLOWALLUP", speedAllowAllUp, speedSetAllowAllUp), QIV_HELPERS("ALLOWTIMER", speedAllowTimer, speedSetAllowTimer), \
        QIV_HELPERS("GROUPINDEX", speedGroupIndex, speedSetGroupIndex),                              \
        QIV_HELPERS("SHOWCAPTION", speedShowCaption, speedSetShowCaption),                           \
        QIV_HELPERS("GLYPH", speedGlyph, speedSetGlyph),                                             \
        QIV_HELPERS("SHOWGLYPH", speedShowGlyph, speedSetShowGlyph), QIV_LOOK("BLACKANDWHITEGLYPH"),  \
        QIV_LOOK("MARGIN"), QIV_LOOK("NUMGLYPHS"), QIV_LOOK("SPACING")

// The skinned navigator's button type is a set of buttons for scripts: a click names its button as
// the set of that one button, and BtnClick takes the set of the one button to click.
struct NavClickHandler {
    // The script method to call; the operator below gives this struct the shape of a native click
    // handler.
    ScriptHandler handler;
    void operator()(QObject *Sender, TSeSkinNavigator::TSeSkinNavigateBtn Button) const
    {
        // The button is wrapped in a list of its own, the form in which a set travels to a script:
        // button 3 arrives as a set holding just 3. The outer list holds the two arguments, Sender
        // and Button.
        QVariantList values{QVariant::fromValue(Sender), QVariantList{int(Button)}};
        handler.run(values);
    }
};
void navBtnClick(NativeCall &c)
{
    const std::uint32_t bits = toSetBits(c.arg(1));
    // Exactly one bit has to be set, and its position is the button's number: bits 1000 in binary
    // pass the test and give 3. An empty set, a set of two buttons or a bit above nbRefresh raises
    // before the navigator is touched.
    if (!std::has_single_bit(bits) || std::countr_zero(bits) > TSeSkinNavigator::nbRefresh)
        throw EInvalidOperation(QStringLiteral("BtnClick 一次按一个按钮：集合里要有且只有一个导航按钮"));
    self<TSeSkinNavigator>(c)->BtnClick(TSeSkinNavigator::TSeSkinNavigateBtn(std::countr_zero(bits)));
}

// Scripts create these controls through one shared constructor helper. Classes that need a
// particular native class made name it instead, with createControlOr or createOr in the table
// below.
#define QIV_CREATES QIV_BIND(Constructor, "CREATE", component::create)
#define QIV_HOVER_EVENTS QIV_CONTROL_EVENT("ONMOUSEENTER"), QIV_CONTROL_EVENT("ONMOUSELEAVE")
#define QIV_LOADED QIV_BIND(Method, "LOADED", component::nothing)
// The functions behind this find out at run time where the object keeps its engine, so the same
// entry fits controls, menu items, the engine and the form frame.
#define QIV_SKIN_HELPERS QIV_HELPERS("SKINENGINE", skinEngineRead, skinEngineWrite)
#define QIV_SKIN_OBJECT QIV_HELPERS("SKINOBJECT", skinObjectRead, skinObjectWrite)
#define QIV_CTL3D_LOOK                                                                               \
    QIV_HELPERS("CTL3D", look::ctl3D, look::setCtl3D), QIV_HELPERS("PARENTCOLOR", look::parentColor, look::setParentColor), \
        QIV_PARENTCTL3D_HELPERS
#define QIV_VERSION QIV_HELPERS("VERSION", versionRead, versionWrite)
// Used by the four data-aware controls. Actions are not carried out, so both action methods are
// bound to one shared function.
#define QIV_ACTIONS                                                                                  \
    QIV_BIND(Method, "EXECUTEACTION", component::noAction), QIV_BIND(Method, "UPDATEACTION", component::noAction), \
        QIV_BIND(Method, "USERIGHTTOLEFTALIGNMENT", ctlRightToLeft)

// The TKsCustom names are backed by the nearest native class: TKsCustomControl by the skinned
// panel, TKsGraphicControl by the speed button, TKsHookComponent by the form frame. A null
// meta-object with no members, as for TChangeLink, leaves the class to what is said elsewhere
// about it. Where a name has several headings, "#n" is the place of the heading in kDeclarations
// counted from 0, and the last one goes without a number: DRAW#0 is the first Draw, plain DRAW the
// ninth. Reordering those headings means renumbering here.
const ClassBindings kBindings[] = {
    {"TSeSkinGroupBox",
     &TSeSkinGroupBox::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_CLICK_EVENTS, QIV_MOUSE_EVENTS, QIV_FOCUS_EVENTS, QIV_SKIN_DRAG,
      QIV_SKIN_PARENT_LOOK, QIV_CTL3D_LOOK}},
    {"TSeSkinEdit",
     &TSeSkinEdit::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_VERSION, QIV_CONTROL_EVENT("ONCHANGE"), QIV_CLICK_EVENTS, QIV_KEY_EVENTS,
      QIV_FOCUS_EVENTS, QIV_MOUSE_EVENTS, QIV_SKIN_DRAG, QIV_SKIN_PARENT_LOOK, QIV_HELPERS("AUTOSELECT", editAutoSelect, editSetAutoSelect),
      QIV_HELPERS("AUTOSIZE", editAutoSize, editSetAutoSize), QIV_HELPERS("CHARCASE", editCharCase, editSetCharCase),
      QIV_HELPERS("HIDESELECTION", editHideSelection, editSetHideSelection), QIV_SHOWN_LOOK,
      QIV_HELPERS("PASSWORDCHAR", editPasswordChar, editSetPasswordChar), QIV_CTL3D_LOOK, QIV_KEPT("OEMCONVERT")}},
    {"TSeSkinComboBox",
     &TSeSkinComboBox::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_VERSION, QIV_CONTROL_EVENT("ONCHANGE"), QIV_CLICK_EVENTS, QIV_KEY_EVENTS,
      QIV_FOCUS_EVENTS, QIV_SKIN_DRAG, QIV_SKIN_PARENT_LOOK, QIV_HELPERS("ITEMHEIGHT", listItemHeight, listSetItemHeight),
      QIV_HELPERS("MAXLENGTH", editMaxLength, editSetMaxLength), QIV_HELPERS("SORTED", listSorted, listSetSorted),
      QIV_COMBO_OWNER_DRAW_EVENTS, QIV_SHOWN_LOOK, QIV_HELPERS("DROPDOWNCOUNT", comboDropDownCount, comboSetDropDownCount),
      QIV_HELPERS("STYLE", comboBoxStyle, comboSetBoxStyle), QIV_CTL3D_LOOK,
      {BindKind::EventProperty, "ONDROPDOWN", {comboOnDropDown, nullptr}, {comboSetOnDropDown, nullptr}}}},
    {"TSeSkinButton",
     &TSeSkinButton::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_VERSION, QIV_CONTROL_EVENT("ONCLICK"), QIV_FOCUS_EVENTS, QIV_KEY_EVENTS,
      QIV_MOUSE_EVENTS, QIV_SKIN_DRAG, QIV_SKIN_PARENT_LOOK}},
    {"TSeSkinCheckBox",
     &TSeSkinCheckBox::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_VERSION, QIV_CONTROL_EVENT("ONCLICK"), QIV_FOCUS_EVENTS, QIV_KEY_EVENTS,
      QIV_MOUSE_EVENTS, QIV_SKIN_DRAG, QIV_HELPERS("CHECKED", boxChecked, boxSetChecked), QIV_HELPERS("STATE", boxState, boxSetState),
      QIV_HELPERS("COLOR", shownColor, setShownColor), QIV_HELPERS("FONT", shownFont, setShownFont), QIV_SKIN_PARENT_LOOK,
      QIV_CTL3D_LOOK}},
    {"TSeSkinRadioButton",
     &TSeSkinRadioButton::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_VERSION, QIV_CLICK_EVENTS, QIV_FOCUS_EVENTS, QIV_KEY_EVENTS, QIV_MOUSE_EVENTS,
      QIV_SKIN_DRAG, QIV_SKIN_PARENT_LOOK, QIV_CTL3D_LOOK}},
    {"TSeSkinListBox",
     &TSeSkinListBox::staticMetaObject,
     {QIV_CREATES, QIV_SKIN_HELPERS, QIV_VERSION, QIV_CLICK_EVENTS, QIV_KEY_EVENTS, QIV_FOCUS_EVENTS, QIV_MOUSE_EVENTS, QIV_SKIN_DRAG,
      QIV_SKIN_PARENT_LOOK, QIV_HELPERS("PARENTCOLOR", look::parentColor, look::setParentColor),
      QIV_HELPERS("COLUMNS", listColumns, listSetColumns), QIV_HELPERS("ITEMHEIGHT", listItemHeight, listSetItemHeight),
      QIV_OWNER_DRAW_EVENTS(TListBox),
      // The border, selection, height, style and tab stops are the standard list box's underneath.
      QIV_HELPERS("CTL3D", look::ctl3D, look::setCtl3D), QIV_PARENTCTL3D_HELPERS}},
    {"TSeSkinDBRadioGroup",
     &TSeSkinDBRadioGroup::staticMetaObject,
     {QIV_HELPERS("VALUE", call<&TSeSkinDBRadioGroup::Value>, call<&TSeSkinDBRadioGroup::SetValue>),
      QIV_HELPERS("VALUES", dbRadioValues, dbRadioSetValues), QIV_EVENT_OF("ONCHANGE", &TSeSkinDBRadioGroup::OnChange),
      QIV_HELPERS("FIELD", fieldOf<TSeSkinDBRadioGroup>, {}), QIV_CREATES, QIV_ACTIONS}},
    {"TSeSkinDBComboBox",
     &TSeSkinDBComboBox::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_HELPERS("FIELD", fieldOf<TSeSkinDBComboBox>, {}), QIV_ACTIONS}},
    {"TSeSkinDrawGrid",
     &TSeSkinDrawGrid::staticMetaObject,
     {QIV_CREATES, QIV_SKIN_HELPERS,
      {BindKind::Property, "COLWIDTHS", {call<&TCustomGrid::ColWidths>, nullptr}, {callIndexFirst<&TCustomGrid::SetColWidths>, nullptr}},
      {BindKind::Property, "ROWHEIGHTS", {call<&TCustomGrid::RowHeights>, nullptr}, {callIndexFirst<&TCustomGrid::SetRowHeights>, nullptr}},
      {BindKind::Property, "TABSTOPS", {call<&TCustomGrid::TabStops>, nullptr}, {callIndexFirst<&TCustomGrid::SetTabStops>, nullptr}},
      QIV_PROP("GRIDLINEWIDTH", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth),
      // VisibleColCount follows the grid's size and scrolling: read only.
      QIV_READ("VISIBLECOLCOUNT", &TCustomGrid::VisibleColCount),
      QIV_PROP("COL", &TCustomGrid::Col, &TCustomGrid::SetCol), QIV_PROP("ROW", &TCustomGrid::Row, &TCustomGrid::SetRow),
      QIV_PROP("LEFTCOL", &TCustomGrid::LeftCol, &TCustomGrid::SetLeftCol),
      QIV_PROP("TOPROW", &TCustomGrid::TopRow, &TCustomGrid::SetTopRow),
      QIV_PROP("EDITORMODE", &TCustomGrid::EditorMode, &TCustomGrid::SetEditorMode),
      QIV_READ("GRIDHEIGHT", &TCustomGrid::GridHeight), QIV_HELPERS("GRIDWIDTH", gridWidth, {}),
      QIV_HELPERS("SELECTION", gridSelection, gridSetSelection)}},
    {"TSeSkinStringGrid", &TSeSkinStringGrid::staticMetaObject, {QIV_CREATES, QIV_SKIN_HELPERS, QIV_GRID_LINES}},
    {"TSeSkinSpeedButton",
     &TSeSkinSpeedButton::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_CLICK_EVENTS, QIV_MOUSE_EVENTS, QIV_SPEED_SETTINGS, QIV_SKIN_PARENT_LOOK,
      QIV_HELPERS("SKINENGINE", speedSkinEngine, speedSetSkinEngine), QIV_HELPERS("SKINOBJECT", speedSkinObject, speedSetSkinObject),
      QIV_SPEED_CHEVRON}},
    {"TSeSkinDBListBox",
     &TSeSkinDBListBox::staticMetaObject,
     {QIV_CREATES, QIV_SKIN_HELPERS, QIV_ITEMS(QListWidget, listItems, setListItems),
      QIV_HELPERS("FIELD", fieldOf<TSeSkinDBListBox>, {}), QIV_ACTIONS}},
    {"TSeSkinDBEdit",
     &TSeSkinDBEdit::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_HELPERS("FIELD", fieldOf<TSeSkinDBEdit>, {}), QIV_ACTIONS}},
    {"TSeSkinProgressBar", &TSeSkinProgressBar::staticMetaObject, {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS}},
    // The skinned panel is the standard panel underneath, with the skin's bevel width.
    {"TSeSkinPanel",
     &TSeSkinPanel::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_VERSION, QIV_CLICK_EVENTS, QIV_FOCUS_EVENTS, QIV_MOUSE_EVENTS,
      QIV_CONTROL_EVENT("ONRESIZE"), QIV_SKIN_DRAG, QIV_PARENT_LOOK_HELPERS, QIV_HELPERS("BORDERSTYLE", panelBorderStyle, panelSetBorderStyle),
      QIV_KEPT("LOCKED")}},
    {"TSeSkinTabControl",
     &TSeSkinTabControl::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::createControlOr<TSeSkinTabControl>), QIV_LOADED, QIV_SKIN_HELPERS,
      QIV_HELPERS("TABS", (readWidgetLines<TSeSkinTabControl, tabLines, setTabLines>), (writeWidgetLines<TSeSkinTabControl, setTabLines>)),
      QIV_HELPERS("CANVAS", readControlCanvas, {}), QIV_HELPERS("DISPLAYRECT", tabsDisplayRect, {}),
      QIV_KEPT_OBJECT("IMAGES"), QIV_KEPT("MULTISELECT"), QIV_HELPERS("STYLE", tabsStyle, tabsSetStyle)}},
    {"TSeSkinEngine",
     &TSeSkinEngine::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_VERSION, QIV_HELPERS("SKINSOURCE", engineSkinSource, {}),
      QIV_EVENT_OF("ONBEFORECHANGE", &TSeSkinEngine::OnBeforeChange), QIV_EVENT_OF("ONAFTERCHANGE", &TSeSkinEngine::OnAfterChange),
      QIV_METHOD("UPDATE", &TSeSkinEngine::Update), QIV_SKIN_HELPERS, QIV_SKIN_OBJECT}},
    {"TSeSkinForm",
     &TSeSkinForm::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_VERSION, QIV_HELPERS("BORDERICONS", formBorderIcons, formSetBorderIcons),
      QIV_METHOD("UPDATEFORM", &TSeSkinForm::UpdateForm), QIV_BIND(Method, "UPDATECONTROLS", formUpdateControls)}},
    {"TSeSkinMenuBar",
     &TSeSkinMenuBar::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_SKIN_HELPERS, QIV_HELPERS("ALIGN", barAlign, barSetAlign), QIV_HELPERS("ITEMS", barItems, barSetItems)}},
    {"TSeSkinPopupMenu",
     &TSeSkinPopupMenu::staticMetaObject,
     {QIV_CREATES, QIV_LOADED, QIV_HELPERS("ITEMS", popupItems, popupSetItems), QIV_SKIN_OBJECT}},
    {"TSeSkinItem",
     &TSeSkinItem::staticMetaObject,
     {QIV_CREATES, QIV_SKIN_OBJECT, QIV_EVENT_OF("ONCLICK", &TKsCustomItem::OnClick), QIV_BIND(Method, "CALCSIZE", itemCalcSize),
      QIV_BIND(Method, "DRAWITEM", itemDrawItem)}},
    {"TKsCustomItem",
     &TKsCustomItem::staticMetaObject,
     {QIV_HELPERS("PARENT", itemParent, itemSetParent), QIV_EVENT_OF("ONCLICK", &TKsCustomItem::OnClick), QIV_SKIN_HELPERS,
      QIV_SKIN_OBJECT,
      QIV_EVENT_OF("ONINTERNALCHANGE", &TKsCustomItem::OnInternalChange), QIV_HELPERS("IMGLIST", itemImgList, {}),
      QIV_READ("COUNT", &TKsCustomItem::Count),
      QIV_HELPERS("ITEMS", itemItems, {}), QIV_BIND(Constructor, "CREATE", component::createOr<TSeSkinItem>), QIV_LOADED,
      QIV_BIND(Method, "HASPARENT", itemHasParent), QIV_BIND(Method, "GETCHILDREN", itemGetChildren),
      QIV_BIND(Method, "GETPARENTCOMPONENT", itemParentComponent), QIV_BIND(Method, "ISSHORTCUT", itemIsShortCut),
      QIV_VIRTUAL("CHANGE", &TKsCustomItem::Change), QIV_BIND(VirtualMethod, "CALCSIZE", itemCalcSize),
      QIV_BIND(VirtualMethod, "DRAWITEM", itemDrawItem), QIV_VIRTUAL("INITIATEACTION", &TKsCustomItem::InitiateAction),
      QIV_BIND(Method, "FINDITEM", itemFindItem), QIV_BIND(Method, "FINDITEMBYCHAR", itemFindItemByChar),
      QIV_BIND(Method, "POPUP", itemPopup), QIV_METHOD("CLEAR", &TKsCustomItem::Clear), QIV_BIND(Method, "ADD", itemAdd),
      QIV_METHOD("DELETE", &TKsCustomItem::Delete), QIV_BIND(Method, "INDEXOF", itemIndexOf),
      QIV_BIND(Method, "INSERT", itemInsert), QIV_BIND(Method, "REMOVE", itemRemove)}},
    {"TCustomImageList", nullptr, {}},
    {"TKsCustomGroupBox",
     &TSeSkinGroupBox::staticMetaObject,
     {QIV_HELPERS("CAPTIONMARGIN", captionMargin, setCaptionMargin), QIV_CREATES, QIV_LOADED}},
    {"TKsCustomControl",
     &TSeSkinPanel::staticMetaObject,
     {QIV_HELPERS("BLEND", blendRead, blendWrite), QIV_HELPERS("BLENDVALUE", blendValueRead, blendValueWrite),
      QIV_HELPERS("TRANSPARENT", transparentRead, transparentWrite), QIV_CREATES, QIV_LOADED, QIV_HOVER_EVENTS,
      QIV_BIND(Method, "INVALIDATE", ctlInvalidate), QIV_BIND(Method, "REPAINT", ctlRepaint), QIV_BIND(Method, "RESIZE", ctlResize),
      QIV_BIND(Method, "IMMEDIATELYUPDATE", ctlRepaint), QIV_BIND(Method, "SETBOUNDS", ctlSetBounds),
      QIV_BIND(Method, "GETSCROLLPOS", ctlGetScrollPos), QIV_BIND(Method, "GETSCROLLRANGE", ctlGetScrollRange),
      QIV_BIND(Method, "SETSCROLLPOS", ctlSetScrollPos), QIV_BIND(Method, "SETSCROLLRANGE", ctlSetScrollRange)}},
    {"TKsCustomEdit",
     &QLineEdit::staticMetaObject,
     {QIV_HELPERS("SELSTART", editSelStart, editSetSelStart), QIV_HELPERS("SELLENGTH", editSelLength, editSetSelLength),
      QIV_HELPERS("SELTEXT", editSelText, {}), QIV_EDIT_SETTINGS, QIV_POPUP_LOOK("POPUPMENU"), QIV_CONTROL_EVENT("ONCHANGE"),
      // Made as a skinned edit, which keeps its skin.
      QIV_BIND(Constructor, "CREATE", component::createControlOr<TSeSkinEdit>), QIV_LOADED, QIV_SKIN_HELPERS, QIV_SKIN_OBJECT,
      QIV_VERSION,
      QIV_BIND(VirtualMethod, "SHOWCARET", editShowCaret), QIV_BIND(VirtualMethod, "HIDECARET", editHideCaret),
      QIV_BIND(Method, "COPYTOCLIPBOARD", editCopy), QIV_BIND(Method, "PASTEFROMCLIPBOARD", editPaste),
      QIV_BIND(Method, "CUTTOCLIPBOARD", editCut), QIV_BIND(Method, "CLEARSELECTION", editClearSelection),
      QIV_BIND(Method, "SELECTALL", editSelectAll), QIV_BIND(Method, "UNDO", editUndo),
      QIV_BIND(Method, "INSERTAFTER", editInsertAfter), QIV_BIND(Method, "DELETEFROM", editDeleteFrom)}},
    {"TKsCustomComboBox",
     &TSeSkinComboBox::staticMetaObject,
     {QIV_HELPERS("AUTOCOMPLETE", comboAutoComplete, comboSetAutoComplete), QIV_ITEMS(QComboBox, comboItems, setComboItems),
      QIV_LIST_SETTINGS, QIV_HELPERS("COMBOSTYLE", comboStyle, comboSetStyle), QIV_LOOK("BUTTONALIGN"), QIV_CREATES, QIV_LOADED,
      QIV_BIND(Method, "CHANGE", comboChange), QIV_COMBO_OWNER_DRAW_EVENTS, QIV_HELPERS("TEXT", shownText, setShownText),
      QIV_HELPERS("ITEMINDEX", comboIndex, comboSetIndex), QIV_HELPERS("DROPDOWNCOUNT", comboDropDownCount, comboSetDropDownCount),
      QIV_HELPERS("BUTTONPRESSED", comboButtonPressed, comboSetButtonPressed)}},
    {"TKsCustomButton", &TSeSkinButton::staticMetaObject, {QIV_CREATES, QIV_LOADED, QIV_METHOD("CLICK", &QAbstractButton::click)}},
    {"TKsCustomCheckBox", &TSeSkinCheckBox::staticMetaObject, {QIV_CREATES, QIV_LOADED}},
    {"TKsCustomRadioButton",
     &TSeSkinRadioButton::staticMetaObject,
     {QIV_HELPERS("GROUPINDEX", radioGroupIndex, radioSetGroupIndex), QIV_HELPERS("ITEMTABSTOP", radioItemTabStop, radioSetItemTabStop),
      QIV_HELPERS("SPACING", spacingRead, spacingWrite), QIV_CREATES, QIV_LOADED}},
    {"TKsCustomListBox",
     &TSeSkinListBox::staticMetaObject,
     {QIV_HELPERS("ITEMENABLED", listItemEnabled, listSetItemEnabled), QIV_HELPERS("SELECTED", listSelected, listSetSelected),
      QIV_ITEMS(QListWidget, listItems, setListItems), QIV_HELPERS("TOPINDEX", listTopIndex, {}), QIV_LIST_SETTINGS,
      QIV_HELPERS("ALLOWGRAYED", listAllowGrayed, listSetAllowGrayed), QIV_HELPERS("ALWAYSSHOWSCRLBAR", listAlwaysBars, listSetAlwaysBars),
      QIV_HELPERS("COLUMNS", listColumns, listSetColumns), QIV_HELPERS("KEYBOARDCLICK", keyboardClick, setKeyboardClick), QIV_CREATES,
      QIV_BIND(Method, "SETBOUNDS", ctlSetBounds), QIV_BIND(Method, "BUILDFONTLIST", listBuildFontList),
      QIV_BIND(Method, "BUILDCOLORLIST", listBuildColorList), QIV_OWNER_DRAW_EVENTS(TListBox)}},
    {"TSeSkinRadioGroup",
     &TSeSkinRadioGroup::staticMetaObject,
     {QIV_ITEMS(TRadioGroup, radioItems, setRadioItems), QIV_CREATES, QIV_BIND(Method, "FLIPCHILDREN", flipChildren)}},
    {"TKsCustomSpeedButton",
     &TSeSkinSpeedButton::staticMetaObject,
     {QIV_SPEED_SETTINGS, QIV_SPEED_CHEVRON, QIV_READ("CHEVRONWIDTH", &TSeSkinSpeedButton::ChevronWidth), QIV_CREATES,
      QIV_LOADED, QIV_METHOD("CLICK", &QAbstractButton::click)}},
    {"TKsGraphicControl",
     &TSeSkinSpeedButton::staticMetaObject,
     {QIV_HELPERS("BLEND", blendRead, blendWrite), QIV_HELPERS("BLENDVALUE", blendValueRead, blendValueWrite),
      QIV_HELPERS("TRANSPARENT", transparentRead, transparentWrite), QIV_HELPERS("BUFFER", graphicBuffer, {}), QIV_CREATES,
      QIV_HOVER_EVENTS,
      QIV_BIND(Method, "PAINT", ctlRepaint),
      QIV_BIND(Method, "INVALIDATE", ctlInvalidate), QIV_LOADED, QIV_BIND(Method, "RESIZE", ctlResize),
      QIV_BIND(Method, "SETBOUNDS", ctlSetBounds)}},
    {"TKsCustomDrawGrid",
     &TSeSkinDrawGrid::staticMetaObject,
     {QIV_TYPED_EVENT("ONSELECTCELL", SelectCellHandler, &TCustomGrid::OnSelectCell),
      QIV_TYPED_EVENT("ONGETEDITTEXT", GetEditHandler, &TCustomGrid::OnGetEditText),
      QIV_TYPED_EVENT("ONSETEDITTEXT", SetEditHandler, &TCustomGrid::OnSetEditText),
      QIV_EVENT_OF("ONTOPLEFTCHANGED", &TCustomGrid::OnTopLeftChanged), QIV_BIND(Method, "CELLRECT", gridCellRect),
      QIV_TYPED_EVENT("ONDRAWCELL", DrawCellHandler, &TCustomGrid::OnDrawCell),
      QIV_TYPED_EVENT("ONGETEDITMASK", GetEditHandler, &TCustomGrid::OnGetEditMask),
      QIV_TYPED_EVENT("ONCOLUMNMOVED", MovedHandler, &TCustomGrid::OnColumnMoved),
      QIV_TYPED_EVENT("ONROWMOVED", MovedHandler, &TCustomGrid::OnRowMoved),
      QIV_BIND(Method, "MOUSETOCELL", gridMouseToCell)}},
    {"TKsCustomGrid",
     &TSeSkinDrawGrid::staticMetaObject,
     {QIV_HELPERS("CANVAS", readControlCanvas, {}), QIV_CREATES, QIV_BIND(Method, "MOUSECOORD", gridMouseCoord)}},
    {"TKsCustomStringGrid", &TSeSkinStringGrid::staticMetaObject, {QIV_GRID_LINES, QIV_CREATES}},
    {"TKsCustomTabControl",
     &TSeSkinTabControl::staticMetaObject,
     {QIV_HELPERS("TABS", (readWidgetLines<TSeSkinTabControl, tabLines, setTabLines>), (writeWidgetLines<TSeSkinTabControl, setTabLines>)),
      QIV_EVENT_OF("ONCHANGE", &TSeSkinTabControl::OnChange),
      QIV_TYPED_EVENT("ONCHANGING", TabChangingHandler, &TSeSkinTabControl::OnChanging),
      QIV_TYPED_EVENT("ONDRAWTAB", DrawTabHandler, &TSeSkinTabControl::OnDrawTab),
      QIV_READ("ACTIVEPAGEINDEX", &TSeSkinTabControl::ActivePageIndex), QIV_READ("PAGECOUNT", &TSeSkinTabControl::PageCount),
      QIV_BIND(Property, "PAGES", tabsPages), QIV_BIND(Constructor, "CREATE", component::createControlOr<TSeSkinTabControl>), QIV_LOADED}},
    {"TKsCustomPanel",
     &TSeSkinPanel::staticMetaObject,
     {QIV_EVENT_OF("ONBUTTONCLICK", &TSeSkinPanel::OnButtonClick), QIV_EVENT_OF("ONROLLUP", &TSeSkinPanel::OnRollup),
      QIV_EVENT_OF("ONHIDE", &TSeSkinPanel::OnHide), QIV_CREATES, QIV_LOADED, QIV_BIND(Method, "SETBOUNDS", ctlSetBounds)}},
    {"TKsCustomForm",
     &TSeSkinForm::staticMetaObject,
     {QIV_HELPERS("BORDERICONS", formBorderIcons, formSetBorderIcons), QIV_READ("WIDTH", &TSeSkinForm::Width),
      // No form here holds MDI children, so tiling and cascading arrange nothing.
      QIV_NOTHING("TILE"), QIV_NOTHING("CASCADE"), QIV_METHOD("SYSMENU", &TSeSkinForm::SysMenu),
      QIV_READ("HEIGHT", &TSeSkinForm::Height), QIV_LOOK("USE2KFEATURES"), QIV_LOOK("USEXPFEATURES"), QIV_LOOK("DROPSHADOW"),
      QIV_LOOK("SHADOWWIDTH"), QIV_LOOK("MAGNETIC"), QIV_LOOK("MAGNETICVALUE"), QIV_LOOK("MINIMIZEAPPLICATION"),
      QIV_LOOK("SIMPLEDRAG"), QIV_LOOK("SHOWANIMATION"), QIV_LOOK("SHOWANIMATIONTIME"), QIV_POPUP_LOOK("SYSMENU"),
      QIV_HELPERS("CONSTRAINTS", formConstraints, formSetConstraints), QIV_HELPERS("MENUBAR", formMenuBar, formSetMenuBar),
      QIV_HELPERS("TRAYMENU", formTrayMenu, formSetTrayMenu), QIV_BIND(Method, "DISABLEDRAWING", formDisableDrawing),
      QIV_BIND(Method, "ENABLEDRAWING", formEnableDrawing), QIV_BIND(Method, "HELP", formHelp),
      QIV_CREATES, QIV_LOADED, QIV_METHOD("UPDATE", &TSeSkinForm::UpdateForm),
      QIV_METHOD("CLOSE", &TSeSkinForm::Close), QIV_METHOD("MAXIMIZE", &TSeSkinForm::Maximize),
      QIV_METHOD("MINIMIZE", &TSeSkinForm::Minimize), QIV_METHOD("RESTORE", &TSeSkinForm::Restore),
      QIV_METHOD("ROLLUP", &TSeSkinForm::Rollup), QIV_METHOD("MINTOTRAY", &TSeSkinForm::MinToTray),
      QIV_EVENT_OF("ONPAINT", &TSeSkinForm::OnPaint)}},
    {"TKsHookComponent",
     &TSeSkinForm::staticMetaObject,
     {QIV_HELPERS("CONTROL", formControl, formSetControl), QIV_HELPERS("HANDLE", formHandle, {}), QIV_HELPERS("FORM", formForm, {}),
      QIV_CREATES, QIV_LOADED, QIV_METHOD("HOOKFORM", &TSeSkinForm::HookForm), QIV_METHOD("UNHOOKFORM", &TSeSkinForm::UnHookForm)}},
    {"TKsCustomMenuBar",
     &TSeSkinMenuBar::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::createControlOr<TSeSkinMenuBar>), QIV_LOADED,
      QIV_METHOD("SETBOUNDS", &TSeSkinMenuBar::SetBounds), QIV_METHOD("ENTERLOOP", &TSeSkinMenuBar::EnterLoop),
      QIV_BIND(Method, "ISSHORTCUT", barIsShortCut), QIV_NOTHING("SHOWMDIITEMS"), QIV_NOTHING("HIDEMDIITEMS")}},
    {"TKsCustomPopupMenu",
     &TSeSkinPopupMenu::staticMetaObject,
     {QIV_HELPERS("ITEMS", popupItems, {}), QIV_BIND(Constructor, "CREATE", component::createOr<TSeSkinPopupMenu>), QIV_LOADED,
      QIV_BIND(Method, "GETCHILDREN", popupGetChildren), QIV_METHOD("POPUP", &TSeSkinPopupMenu::Popup),
      QIV_VIRTUAL("CLOSE", &TSeSkinPopupMenu::Close)}},
    {"TSeSkinNavigator",
     &TSeSkinNavigator::staticMetaObject,
     {QIV_CREATES, QIV_METHOD("SETBOUNDS", &TSeSkinNavigator::SetBounds), QIV_BIND(Method, "BTNCLICK", navBtnClick),
      QIV_TYPED_EVENT("BEFOREACTION", NavClickHandler, &TSeSkinNavigator::BeforeAction),
      QIV_TYPED_EVENT("ONCLICK", NavClickHandler, &TSeSkinNavigator::OnClick)}},
    {"TKsCustomMessage",
     &TSeSkinMessage::staticMetaObject,
     {QIV_LOOK("POSITION"), QIV_LOOK("SHOWANIMATION"), QIV_CREATES, QIV_BIND(Method, "INPUTBOX", msgInputBox), QIV_BIND(Method, "INPUTQUERY", msgInputQuery),
      QIV_BIND(Method, "MESSAGEDLG", msgMessageDlg), QIV_BIND(Method, "MESSAGEDLGPOS", msgMessageDlg),
      QIV_BIND(Method, "MESSAGEDLGPOSHELP", msgMessageDlg), QIV_BIND(Method, "SHOWMESSAGE", msgShowMessage),
      QIV_BIND(Method, "SHOWMESSAGEPOS", msgShowMessage), QIV_BIND(Method, "SHOWMESSAGEFMT", msgShowMessageFmt)}},
    {"TSeSkinMessage",
     &TSeSkinMessage::staticMetaObject,
     {QIV_HELPERS("SKINENGINE", msgSkinEngine, msgSetSkinEngine), QIV_HELPERS("VERSION", msgVersion, msgSetVersion), QIV_CREATES}},
    {"TSeSkinSource",
     &TSeSkinSource::staticMetaObject,
     {QIV_HELPERS("COUNT", sourceCount, {}), QIV_HELPERS("OBJECTS", sourceObjects, {}), QIV_HELPERS("BITMAPS", sourceBitmaps, {}),
      QIV_HELPERS("SOUNDS", sourceSounds, {}), QIV_HELPERS("FORM", sourceForm, {}), QIV_CREATES,
      QIV_BIND(Method, "LOADFROMSTREAM", sourceLoadStream), QIV_BIND(Method, "SAVETOSTREAM", sourceSaveStream),
      QIV_BIND(Method, "LOADFROMFILE", sourceLoad), QIV_BIND(Method, "SAVETOFILE", sourceSave),
      QIV_METHOD("CLEAR", &TSeSkinSource::Clear), QIV_BIND(Method, "ADD", sourceAdd), QIV_BIND(Method, "REMOVE", sourceRemove),
      QIV_BIND(Method, "GETOBJECTBYKIND", sourceByKind), QIV_BIND(Method, "GETOBJECTBYNAME", sourceByName),
      QIV_BIND(Method, "REPLACEBITMAP", sourceReplaceBitmap)}},
    {"TChangeLink", nullptr, {}},
    {"TKsBitmap",
     &TKsBitmap::staticMetaObject,
     {QIV_HELPERS("PIXELS", bitmapPixels, bitmapSetPixels), QIV_HELPERS("BLEND", bitmapBlend, bitmapSetBlend),
      QIV_HELPERS("TAG", bitmapTag, bitmapSetTag), QIV_EVENT_OF("ONCHANGED", &TKsBitmap::OnChanged),
      QIV_READ("HANDLE", &TKsBitmap::Handle), QIV_READ("DC", &TKsBitmap::DC), QIV_BIND(Constructor, "CREATE", bitmapCreate),
      QIV_BIND(Method, "ASSIGN", bitmapAssign), QIV_METHOD("SETSIZE", &TKsBitmap::SetSize), QIV_METHOD("EMPTY", &TKsBitmap::Empty),
      QIV_METHOD("CHANGED", &TKsBitmap::Changed), QIV_BIND(Method, "CLEAR", bitmapClear),
      QIV_BIND(Method, "PERFORMTRANSPARENT", bitmapTransparent), QIV_BIND(Method, "FILLRECT", bitmapFillRect),
      QIV_BIND(Method, "FILLROUNDRECT", bitmapFillRoundRect), QIV_BIND(Method, "FILLHALFTONERECT", bitmapFillHalftone),
      QIV_BIND(Method, "FILLGRADIENTRECT", bitmapFillGradient), QIV_BIND(Method, "FILLELLIPSE", bitmapFillEllipse),
      QIV_BIND(Method, "DRAWEDGE", bitmapDrawEdge), QIV_BIND(Method, "DRAWBEVEL", bitmapDrawBevel),
      QIV_BIND(Method, "DRAWRECT", bitmapDrawRect), QIV_BIND(Method, "DRAWFOCUSRECT", bitmapDrawFocusRect),
      QIV_BIND(Method, "DRAWROUNDRECT", bitmapDrawRoundRect), QIV_BIND(Method, "DRAWLINE", bitmapDrawLine),
      QIV_BIND(Method, "DRAWELLIPSE", bitmapDrawEllipse), QIV_METHOD("MOVETO", &TKsBitmap::MoveTo),
      QIV_BIND(Method, "LINETO", bitmapLineTo), QIV_BIND(Method, "DRAWVERTICALTEXT", bitmapVerticalText),
      QIV_METHOD("TEXTHEIGHT", &TKsBitmap::TextHeight), QIV_BIND(Method, "DRAWTILE", bitmapDrawTile),
      QIV_BIND(Method, "DRAWSTRETCH", bitmapDrawStretch), QIV_BIND(Method, "DRAWMARGIN", bitmapDrawMargin),
      QIV_BIND(Method, "MERGEDRAW", bitmapMergeDraw), QIV_METHOD("CHANGEHUE", &TKsBitmap::ChangeHue),
      QIV_METHOD("CHANGEBRIGHTNESS", &TKsBitmap::ChangeBrightness), QIV_BIND(Method, "LOADFROMSTREAM", bitmapLoadStream),
      QIV_BIND(Method, "SAVETOSTREAM", bitmapSaveStream), QIV_BIND(Method, "LOADFROMFILE", bitmapLoadFile),
      QIV_BIND(Method, "SAVETOFILE", bitmapSaveFile), QIV_BIND(Method, "LOADFROMBMPFILE", bitmapLoadFile),
      QIV_BIND(Method, "SAVETOBMPFILE", bitmapSaveFile), QIV_BIND(Method, "LOADFROMBMPSTREAM", bitmapLoadStream),
      QIV_METHOD("DRAWTEXT", &TKsBitmap::DrawText), QIV_BIND(Method, "DRAWTEXT#0", bitmapDrawTextIn),
      QIV_BIND(Method, "DRAW#0", bitmapDrawAt<canvasOfHandle>), QIV_BIND(Method, "DRAW#1", bitmapDrawPart<canvasOfHandle>),
      QIV_BIND(Method, "DRAW#2", bitmapDrawRects<canvasOfHandle>), QIV_BIND(Method, "DRAW#3", bitmapDrawAt<canvasGiven>),
      QIV_BIND(Method, "DRAW#4", bitmapDrawPart<canvasGiven>), QIV_BIND(Method, "DRAW#5", bitmapDrawRects<canvasGiven>),
      QIV_BIND(Method, "DRAW#6", bitmapDrawOnBitmapAt), QIV_BIND(Method, "DRAW#7", bitmapDrawOnBitmapPart),
      QIV_BIND(Method, "DRAW", bitmapDraw), QIV_BIND(Method, "SETALPHA#0", bitmapSetAlphaAll),
      QIV_BIND(Method, "SETALPHA", bitmapSetAlpha), QIV_BIND(Method, "GETBITMAPLINK#0", bitmapLinkOfRect),
      QIV_BIND(Method, "GETBITMAPLINK", bitmapLink)}},
    {"TKsCustomTabSheet",
     &TKsCustomTabSheet::staticMetaObject,
     {QIV_EVENT_OF("ONHIDE", &TKsCustomTabSheet::OnHide), QIV_EVENT_OF("ONSHOW", &TKsCustomTabSheet::OnShow),
      QIV_HELPERS("TABCONTROL", sheetTabControl, {}), QIV_READ("TABINDEX", &TKsCustomTabSheet::TabIndex),
      QIV_BIND(Constructor, "CREATE", component::createControlOr<TKsCustomTabSheet>)}},
    {"TKsBitmapList",
     &TKsBitmapList::staticMetaObject,
     {QIV_HELPERS("BITMAPS", bitmapListBitmaps, {}), QIV_HELPERS("BITMAPBYNAME", bitmapListByName, {}),
      QIV_BIND(Constructor, "CREATE", bitmapListCreate), QIV_METHOD("CLEAR", &TKsBitmapList::Clear),
      QIV_BIND(Method, "GETBITMAPLINK#0", bitmapListLinkOfBitmap), QIV_BIND(Method, "GETBITMAPLINK#1", bitmapListLinkOfRect),
      QIV_BIND(Method, "GETBITMAPLINK", bitmapListLink)}},
    {"TSeSkinObject",
     &TSeSkinObject::staticMetaObject,
     {QIV_HELPERS("VISIBLE", partVisible, partSetVisible), QIV_HELPERS("ENABLED", partEnabled, partSetEnabled),
      QIV_HELPERS("STATE", partState, partSetState), QIV_HELPERS("BOUNDSRECT", partBounds, {}),
      QIV_HELPERS("OBJECTS", partObjects, {}), QIV_CREATES, QIV_VIRTUAL("AFTERLOAD", &TSeSkinObject::AfterLoad),
      QIV_BIND(Method, "ASSIGN", partAssign), QIV_BIND(Method, "CREATECOPY", partCreateCopy),
      QIV_METHOD("ALIGNING", &TSeSkinObject::Aligning), QIV_METHOD("INVALIDATE", &TSeSkinObject::Invalidate),
      QIV_BIND(VirtualMethod, "DRAW", partDraw), QIV_BIND(Method, "DRAWCHILD", partDrawChild),
      QIV_VIRTUAL("CHANGEHUE", &TSeSkinObject::ChangeHue), QIV_VIRTUAL("MOUSEHOVER", &TSeSkinObject::MouseHover),
      QIV_VIRTUAL("MOUSELEAVE", &TSeSkinObject::MouseLeave), QIV_BIND(VirtualMethod, "MOUSEDOWN", partMouseDown),
      QIV_BIND(VirtualMethod, "MOUSEMOVE", partMouseMove), QIV_BIND(VirtualMethod, "MOUSEUP", partMouseUp),
      QIV_BIND(VirtualMethod, "MOUSEDOUBLE", partMouseDouble), QIV_BIND(Method, "ADD", partAdd),
      QIV_BIND(Method, "REMOVE", partRemove), QIV_BIND(Method, "FINDOBJECTBYKIND", partByKind),
      QIV_BIND(Method, "FINDOBJECTBYNAME", partByName), QIV_VIRTUAL("SETCHARSET", &TSeSkinObject::SetCharset),
      QIV_READ("COUNT", &TSeSkinObject::count), QIV_KEPT("ACTIVE")}},
    {"TKsBitmapLink",
     &TKsBitmapLink::staticMetaObject,
     {QIV_HELPERS("BITMAP", linkBitmap, linkSetBitmap), QIV_HELPERS("RECT", linkRect, linkSetRect),
      QIV_READ("ASSIGNED", &TKsBitmapLink::Assigned), QIV_BIND(Constructor, "CREATE", linkCreate),
      QIV_BIND(Method, "ASSIGN", linkAssign), QIV_BIND(Method, "DRAW#0", linkDrawOnCanvas),
      QIV_BIND(Method, "DRAW", linkDraw)}},
    {"TKsItemView",
     &TKsItemView::staticMetaObject,
     {QIV_HELPERS("BUFFER", viewBuffer, viewSetBuffer), QIV_HELPERS("ITEMS", viewItems, viewSetItems),
      QIV_HELPERS("PARENTCOMPONENT", viewParentComponent, viewSetParentComponent),
      QIV_HELPERS("PARENTVIEW", viewParentView, viewSetParentView), QIV_HELPERS("WINDOW", viewWindow, viewSetWindow),
      QIV_HELPERS("LEFT", viewLeft, viewSetLeft), QIV_HELPERS("TOP", viewTop, viewSetTop), QIV_HELPERS("ISMENUBAR", viewIsMenuBar, {}),
      // Qt runs the menus' message loop: a view has none of its own to run.
      QIV_NOTHING("MESSAGELOOP"), QIV_BIND(Constructor, "CREATEVIEW", viewCreate), QIV_METHOD("CALCSIZE", &TKsItemView::CalcSize),
      QIV_VIRTUAL("PAINT", &TKsItemView::Paint), QIV_BIND(Method, "GETITEMRECT", viewItemRect)}},
};

} // namespace

// The table is a static array, so the span stays valid for the whole run; the same goes for the
// bindings.
std::span<const ClassDecls> skinCtrlsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> skinCtrlsBindings() { return kBindings; }

} // namespace qiv::scripting

// Hands over the headings alone; no native function is touched on the compile side.
void CompImportSkinCtrls(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::skinCtrlsDeclarations()); }

// Hands over the native functions. They are matched to the headings by name, so a member that is
// renamed in one table has to be renamed in the other.
void ExecImportSkinCtrls(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::skinCtrlsBindings()); }

/*
 * Gives scripts two families of data-bound trees: the SQL tree with its base and node class, and
 * the simple tree with its base. Each family has a declaration table, which holds Pascal names,
 * types and headings for the script compiler, and a binding table, which ties the same names to
 * native code for the running script. A call passes from its binding entry either straight to a
 * member function or through one of the small helpers, which unpack the arguments from NativeCall
 * and store the result there. The two tables share nothing but the member names, so a name or
 * signature changed in one must be changed in the other. The functions at the end hand the tables
 * to the areas that register them.
 */
#include "scripting/bindings/ImportNodeTrees.h"

#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/NativeBinding.h"

#include "controls/TCustomSQLDBTreeView.h"
#include "controls/TCustomWoxDBTreeView.h"
#include "platform/widgets/std/TTreeNodes.h"

#include "core/TAdvCell.h"

#include "platform/data/TADOQuery.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TQuery.h"
#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/ui/TSeSkinEngine.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;
using qiv::controls::BoundNode;
using qiv::controls::BoundNodeTree;

// A tree made by a script belongs to the owner given when that is a control, else to the script.
template <class T>
void constructTree(NativeCall &c)
{
    // Argument 1 is the AOwner of the declared Create. It is taken as a plain QObject first, since
    // a script may pass an owner that is not a widget.
    QObject *owner = toQObject(c.arg(1));
    // The cast gives null for a missing owner and also for an owner that is not a QWidget. In both
    // cases the tree starts without a parent, and the owner passed is not told about it.
    auto *parent = qobject_cast<QWidget *>(owner);
    // The last argument must stay the exact opposite of having a parent. A Qt parent deletes its
    // children, so a parented tree that the script also owned would be deleted twice, while an
    // unparented tree left unowned would be deleted by nobody.
    putObject(c.result(), new T(parent), parent == nullptr);
}

// The confirm options are a set of (coAdd1, coDelete1, coMove1, coCopy1), bit by bit the flags.
void readConfirm(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<BoundNodeTree>(c)->ConfirmOptions().toInt())); }
// Takes the script's set as a bit mask and hands it to the tree as flags without translating it.
// This works as long as the set's element order and the flag values stay the same.
void writeConfirm(NativeCall &c)
{
    // The mask keeps bits 0 to 3, one for each of the four options. A set of coAdd1 and coCopy1
    // arrives as 1 + 8 = 9 and passes unchanged, while a value of 0x1F loses its fifth bit and
    // becomes 0xF.
    self<BoundNodeTree>(c)->SetConfirmOptions(TCustomAdvTreeView::TConfirmOptions::fromInt(int(toSetBits(c.arg(1)) & 0xF)));
}

// RunNode with or without the read-only flag, which changes nothing.
void runNode(NativeCall &c) { self<TCustomSQLDBTreeView>(c)->RunNode(qobject_cast<TSQLDBNode *>(toQObject(c.arg(1)))); }
// Used by the published tree and by its base, so Selected means the same through either class. The
// node is stored without the ownership argument that constructTree passes, because it is the
// tree's node and not a new object made for the script.
void readSelected(NativeCall &c) { putObject(c.result(), self<TCustomSQLDBTreeView>(c)->Selected()); }
// An object of another class turns into null in the cast, so SetSelected receives either a
// TSQLDBNode or null, never a pointer of the wrong type.
void writeSelected(NativeCall &c) { self<TCustomSQLDBTreeView>(c)->SetSelected(qobject_cast<TSQLDBNode *>(toQObject(c.arg(1)))); }
// The node type travels as its ordinal in the integer slot of the result, which is how the script
// sees a value of TNodeType.
void readNodeType(NativeCall &c) { c.result().i = self<TSQLDBNode>(c)->NodeType(); }
// The reverse of readNodeType: the ordinal is narrowed to int and passed on as a number, with no
// list of known types kept here. A new node type therefore needs no change in this helper.
void writeNodeType(NativeCall &c) { self<TSQLDBNode>(c)->SetNodeType(int(c.arg(1).i)); }
// The source goes on as a plain QObject with no cast to TSQLDBNode, matching the declared
// parameter type TPersistent. Which sources can be copied is decided by the node's own Assign.
void nodeAssign(NativeCall &c) { self<TSQLDBNode>(c)->Assign(toQObject(c.arg(1))); }
// Reaches the object as TCustomSQLDBTreeView and not as BoundNodeTree, since Query belongs to the
// SQL tree alone. The simple tree's table has no such entry and must not use this helper.
void readQuery(NativeCall &c) { putObject(c.result(), self<TCustomSQLDBTreeView>(c)->Query()); }
// An object that is not a TQuery reaches SetQuery as null, the same value that stands for having
// no query.
void writeQuery(NativeCall &c) { self<TCustomSQLDBTreeView>(c)->SetQuery(qobject_cast<TQuery *>(toQObject(c.arg(1)))); }
// Works on BoundNodeTree because both families bind it: as SeSkinEngine in the SQL table and as
// SESKINENGINE in the simple one. The same holds for the ConfirmOptions and DataSource helpers, so
// narrowing the type in any of them would break the simple tree.
void readSkin(NativeCall &c) { putObject(c.result(), self<BoundNodeTree>(c)->SeSkinEngine()); }
// The engine is passed as a pointer to the script's object, not as a copy. Anything other than a
// TSeSkinEngine becomes null here.
void writeSkin(NativeCall &c) { self<BoundNodeTree>(c)->SetSeSkinEngine(qobject_cast<TSeSkinEngine *>(toQObject(c.arg(1)))); }
// The tree's node list: its nodes, those it loaded from its table and any a script adds.
void readItems(NativeCall &c) { putObject(c.result(), TTreeNodes::of(self<QTreeWidget>(c))); }
// The list given does not replace the tree's own list. It serves as the source of an Assign whose
// target is the list that TTreeNodes::of finds for this widget, the same lookup that readItems
// uses.
void writeItems(NativeCall &c) { TTreeNodes::of(self<QTreeWidget>(c))->Assign(take<TTreeNodes *>(c, c.arg(1))); }
// Shared by the SQL tree and the simple tree through their common BoundNodeTree interface, see
// readSkin.
void readSource(NativeCall &c) { putObject(c.result(), self<BoundNodeTree>(c)->DataSource()); }
// A value that is not a TDataSource arrives as null, so assigning an object of the wrong class has
// the same effect as assigning no data source at all.
void writeSource(NativeCall &c) { self<BoundNodeTree>(c)->SetDataSource(qobject_cast<TDataSource *>(toQObject(c.arg(1)))); }

// The signatures of the caption editing events, which OnEditing and OnEdited of the published SQL
// tree name as their types. Parameters must match EditingHandler and EditedHandler below in
// number, order and kind: the var Boolean pairs with bool & and the var string with QString &. If
// they drift apart, the script's handler and the native call disagree about the arguments.
const AreaTypeDecl kTypes[] = {
    {"TTVEditingEvent", "procedure(Sender: TObject; Node: TTreeNode; var AllowEdit: Boolean)"},
    {"TTVEditedEvent", "procedure(Sender: TObject; Node: TTreeNode; var S: string)"},
};

// The published tree also offers the tree view's look, its image lists, node list and alignment,
// and its mouse, key, focus, drag and editing events.
const ClassDecls kSqlDeclarations[] = {
    {"TSQLDBTreeView",
     {{"Query", "TQuery"}, {"AdoQuery", "TAdoQuery"}, {"Filter", "string"}, {"DataSource", "TDataSource"},
      {"FieldDataID", "string"}, {"FieldParent", "string"}, {"FieldDisplay", "string"}, {"FieldType", "string"},
      {"FieldCell", "string"}, {"FieldIsButton", "string"}, {"SeSkinEngine", "TSeSkinEngine"},
      {"DisplayRoot", "Boolean"}, {"DisplayFile", "Boolean"}, {"PopupMenu", "TPopupMenu"},
      {"ShowButtons", "Boolean"}, {"BorderStyle", "TBorderStyle"}, {"DragCursor", "TCursor"}, {"ReadOnly", "Boolean"},
      {"HotTrack", "Boolean"}, {"ShowLines", "Boolean"}, {"ShowRoot", "Boolean"}, {"DragMode", "TDragMode"},
      {"HideSelection", "Boolean"}, {"Indent", "Integer"}, {"OnEditing", "TTVEditingEvent"},
      {"OnEdited", "TTVEditedEvent"}, {"Align", "TAlign"}, {"Enabled", "Boolean"}, {"Font", "TFont"},
      {"Color", "TColor"}, {"ParentColor", "Boolean"}, {"ParentCtl3D", "Boolean"}, {"Ctl3D", "Boolean"},
      {"SortType", "TSortType"}, {"TabStop", "Boolean"}, {"Visible", "Boolean"}, {"OnClick", "TNotifyEvent"},
      {"OnEnter", "TNotifyEvent"}, {"OnExit", "TNotifyEvent"}, {"OnMouseDown", "TMouseEvent"},
      {"OnMouseMove", "TMouseMoveEvent"}, {"OnMouseUp", "TMouseEvent"}, {"OnDblClick", "TNotifyEvent"},
      {"OnDragOver", "TDragOverEvent"}, {"OnDragDrop", "TDragDropEvent"}, {"OnKeyDown", "TKeyEvent"},
      {"OnKeyPress", "TKeyPressEvent"}, {"OnKeyUp", "TKeyEvent"}, {"ParentFont", "Boolean"},
      {"ParentShowHint", "Boolean"}, {"ShowHint", "Boolean"}, {"Images", "TCustomImageList"},
      {"StateImages", "TCustomImageList"}, {"Items", "TTreeNodes"}, {"Selected", "TSQLDBNode"}},
     {"procedure Refresh", "procedure RefreshNode;"}},
    {"TCustomSQLDBTreeView",
     {{"RootID", "Integer"}, {"ActiveID", "Integer", 1}, {"Selected", "TSQLDBNode"}, {"Changing", "Boolean"},
      {"EnDrag", "Boolean"}, {"SearchText", "String", 1}, {"DataSource", "TDataSource"}, {"Query", "TQuery"},
      {"FieldDataID", "string"}, {"FieldParent", "string"}, {"FieldDisplay", "string"}, {"FieldType", "string"},
      {"FieldCell", "string"}, {"FieldIsButton", "string"}, {"Filter", "string"}, {"DisplayRoot", "Boolean"},
      {"DisplayFile", "Boolean"}, {"ConfirmOptions", "TConfirmOptions"}, {"SeSkinEngine", "TSeSkinEngine"}},
     {"procedure RefreshNode;", "procedure LoadNodesFrame(ARootID: Integer; LoadData: Boolean)",
      "procedure LoadNodeData(ANode: TSQLDBNode; ALocate: Boolean)", "constructor Create(AOwner: TComponent);override;",
      "function FindNode(ANodeID: Integer): TSQLDBNode", "procedure FindNode1(ANode: TSQLDBNode); virtual",
      "procedure FindNextNode(AFromFirst: Boolean); virtual", "function GetNextNode(ANode: TSQLDBNode): TSQLDBNode",
      "function AskFindString: Boolean", "function SelectNode(ANodeID: Integer): TSQLDBNode",
      "procedure LinkCell(ANode: TSQLDBNode; ACell: TAdvCell); virtual",
      "function AddNode(ANode: TSQLDBNode; ANodeType: TNodeType;ACaption: string): TSQLDBNode",
      "function AddChildNode(ANode: TSQLDBNode; ANodeType: TNodeType;ACaption: string): TSQLDBNode",
      "function InsertNode(ANode: TSQLDBNode; ANodeType: TNodeType;ACaption: string): TSQLDBNode",
      "procedure DeleteNode", "function DesignNode(ANode: TSQLDBNode): Boolean", "procedure RunNode(ANode: TSQLDBNode)",
      "procedure RunNode(ANode: TSQLDBNode; IsReadOnly: Boolean)",
      "function GetNodeForm(ANode: TSQLDBNode; IsReadOnly: Boolean): TForm", "procedure CopyNodes",
      "procedure PasteNodes", "procedure Refresh"}},
    {"TSQLDBNode",
     {{"NodeID", "Integer"}, {"NodeType", "TNodeType"}, {"Cell", "TAdvCell"}, {"Info", "string"}, {"Update", "Integer"}},
     {"procedure Assign(Source: TPersistent)"}},
};

// The caption editing events: the node as the tree view's node, var parameters copied back.
using EditingHandler = EventHandler<QObject *, BoundNode *, bool &>;
using EditedHandler = EventHandler<QObject *, BoundNode *, QString &>;

// The published tree reaches its settings and look as published properties, Selected through the
// same helper as its base, and its events through the control's own event hooks.
const ClassBindings kSqlBindings[] = {
    {"TSQLDBTreeView",
     &TSQLDBTreeView::staticMetaObject,
     {{BindKind::Property, "Selected", {readSelected, nullptr}, {writeSelected, nullptr}},
      QIV_TYPED_EVENT("OnEditing", EditingHandler, &BoundNodeTree::OnEditing),
      QIV_TYPED_EVENT("OnEdited", EditedHandler, &BoundNodeTree::OnEdited),
      QIV_CLICK_EVENTS, QIV_MOUSE_EVENTS, QIV_KEY_EVENTS, QIV_FOCUS_EVENTS, QIV_CONTROL_EVENT("ONDRAGOVER"),
      QIV_CONTROL_EVENT("ONDRAGDROP"), QIV_HELPERS("Align", control::align, control::setAlign),
      QIV_HELPERS("Items", readItems, writeItems),
      QIV_METHOD("Refresh", &TCustomSQLDBTreeView::Refresh), QIV_METHOD("RefreshNode", &TCustomSQLDBTreeView::RefreshNode)}},
    {"TCustomSQLDBTreeView",
     &TCustomSQLDBTreeView::staticMetaObject,
     {QIV_PROP("RootID", &BoundNodeTree::RootID, &BoundNodeTree::SetRootID),
      QIV_READ("ActiveID", &BoundNodeTree::ActiveID),
      {BindKind::Property, "Selected", {readSelected, nullptr}, {writeSelected, nullptr}},
      QIV_PROP("Changing", &BoundNodeTree::Changing, &BoundNodeTree::SetChanging),
      QIV_PROP("EnDrag", &BoundNodeTree::EnDrag, &BoundNodeTree::SetEnDrag),
      QIV_READ("SearchText", &BoundNodeTree::SearchText),
      {BindKind::Property, "DataSource", {readSource, nullptr}, {writeSource, nullptr}},
      {BindKind::Property, "Query", {readQuery, nullptr}, {writeQuery, nullptr}},
      QIV_PROP("FieldDataID", &BoundNodeTree::FieldDataID, &BoundNodeTree::SetFieldDataID),
      QIV_PROP("FieldParent", &BoundNodeTree::FieldParent, &BoundNodeTree::SetFieldParent),
      QIV_PROP("FieldDisplay", &BoundNodeTree::FieldDisplay, &BoundNodeTree::SetFieldDisplay),
      QIV_PROP("FieldType", &TCustomSQLDBTreeView::FieldType, &TCustomSQLDBTreeView::SetFieldType),
      QIV_PROP("FieldCell", &TCustomSQLDBTreeView::FieldCell, &TCustomSQLDBTreeView::SetFieldCell),
      QIV_PROP("FieldIsButton", &BoundNodeTree::FieldIsButton, &BoundNodeTree::SetFieldIsButton),
      QIV_PROP("Filter", &TCustomSQLDBTreeView::Filter, &TCustomSQLDBTreeView::SetFilter),
      QIV_PROP("DisplayRoot", &BoundNodeTree::DisplayRoot, &BoundNodeTree::SetDisplayRoot),
      QIV_PROP("DisplayFile", &BoundNodeTree::DisplayFile, &BoundNodeTree::SetDisplayFile),
      {BindKind::Property, "ConfirmOptions", {readConfirm, nullptr}, {writeConfirm, nullptr}},
      {BindKind::Property, "SeSkinEngine", {readSkin, nullptr}, {writeSkin, nullptr}},
      QIV_METHOD("RefreshNode", &TCustomSQLDBTreeView::RefreshNode),
      QIV_VIRTUAL("LoadNodesFrame", &BoundNodeTree::LoadNodesFrame),
      QIV_METHOD("LoadNodeData", &TCustomSQLDBTreeView::LoadNodeData),
      {BindKind::Constructor, "Create", {constructTree<TCustomSQLDBTreeView>, nullptr}},
      QIV_METHOD("FindNode", &TCustomSQLDBTreeView::FindNode),
      QIV_VIRTUAL("FindNode1", &BoundNodeTree::FindNode1),
      QIV_VIRTUAL("FindNextNode", &BoundNodeTree::FindNextNode),
      QIV_METHOD("GetNextNode", &TCustomSQLDBTreeView::GetNextNode),
      QIV_METHOD("AskFindString", &BoundNodeTree::AskFindString),
      QIV_METHOD("SelectNode", &TCustomSQLDBTreeView::SelectNode),
      QIV_VIRTUAL("LinkCell", &TCustomSQLDBTreeView::LinkCell),
      QIV_METHOD("AddNode", &TCustomSQLDBTreeView::AddNode),
      QIV_METHOD("AddChildNode", &TCustomSQLDBTreeView::AddChildNode),
      QIV_METHOD("InsertNode", &TCustomSQLDBTreeView::InsertNode),
      QIV_METHOD("DeleteNode", &BoundNodeTree::DeleteNode),
      QIV_METHOD("DesignNode", &TCustomSQLDBTreeView::DesignNode),
      {BindKind::Method, "RunNode", {runNode, nullptr}}, {BindKind::Method, "RunNode#0", {runNode, nullptr}},
      QIV_METHOD("GetNodeForm", &TCustomSQLDBTreeView::GetNodeForm),
      QIV_METHOD("CopyNodes", &BoundNodeTree::CopyNodes),
      QIV_METHOD("PasteNodes", &BoundNodeTree::PasteNodes),
      QIV_METHOD("Refresh", &TCustomSQLDBTreeView::Refresh)}},
    {"TSQLDBNode",
     &TSQLDBNode::staticMetaObject,
     {QIV_PROP("NodeID", &BoundNode::NodeID, &BoundNode::SetNodeID),
      {BindKind::Property, "NodeType", {readNodeType, nullptr}, {writeNodeType, nullptr}},
      QIV_PROP("Cell", &TSQLDBNode::Cell, &TSQLDBNode::SetCell), QIV_PROP("Info", &TSQLDBNode::Info, &TSQLDBNode::SetInfo),
      QIV_PROP("Update", &TSQLDBNode::Update, &TSQLDBNode::SetUpdate),
      {BindKind::Method, "Assign", {nodeAssign, nullptr}}}},
};

// The node class of the simple tree is declared nowhere, so every heading that names it is
// dropped by the compiler; they stay in the table as the area lists them.
#define QIV_WOX_MEMBERS                                                                                             \
    {{"ROOTID", "Integer"}, {"ACTIVEID", "Integer", 1}, {"SELECTED", "TAdvDBNode"}, {"CHANGING", "Boolean"},          \
     {"COMPAREFUNC", "TCompareNodeFunc"}, {"ENDRAG", "Boolean"}, {"DATASOURCE", "TDataSource"},                      \
     {"FIELDDATAID", "string"}, {"FIELDPARENT", "string"}, {"FIELDDISPLAY", "string"}, {"FIELDISBUTTON", "string"}, \
     {"DISPLAYROOT", "Boolean"}, {"DISPLAYFILE", "Boolean"}, {"CONFIRMOPTIONS", "TConfirmOptions"},                 \
     {"SESKINENGINE", "TSeSkinEngine"}},
// A bare comma-separated list without braces, so that the base class can put Create and Destroy in
// front of it inside the same braces. Five headings name TAdvDBNode: SearchNodeFrom, FindNode,
// FindNode1, SelectNode and AddNode. They have no entry in QIV_WOX_BINDINGS, while the other seven
// each have one. Declaring the node type would make the compiler accept those five, and they would
// then need bindings too.
#define QIV_WOX_HEADINGS                                                                                           \
    "procedure LoadNodesFrame(ARootID: Integer; LoadData: Boolean)",                                              \
        "function SearchNodeFrom(AFromNode: TAdvDBNode; Func: TCompareNodeFunc; Param: Pointer): TAdvDBNode; virtual", \
        "function FindNode(ANodeID: Integer): TAdvDBNode", "procedure FindNode1(ANode: TAdvDBNode); virtual",       \
        "procedure FindNextNode(AFromFirst: Boolean); virtual", "function AskFindString: Boolean",                 \
        "function SelectNode(ANodeID: Integer): TAdvDBNode", "function GetNewNodeID: Integer",                      \
        "function AddNode(ANode: TAdvDBNode; ACaption: string): TAdvDBNode", "procedure DeleteNode",                \
        "procedure CopyNodes", "procedure PasteNodes"

// QIV_WOX_MEMBERS ends in a comma, so each row goes on directly with its braced heading list. The
// rows differ in the constructor and destructor headings, which the base class alone declares.
// Unlike the SQL tree, this family has no Query, Filter, FieldType or FieldCell.
const ClassDecls kWoxDeclarations[] = {
    {"TWoxDBTreeView", QIV_WOX_MEMBERS {QIV_WOX_HEADINGS}},
    {"TCustomWoxDBTreeView", QIV_WOX_MEMBERS {"constructor Create(AOwner: TComponent)", "destructor Destroy", QIV_WOX_HEADINGS}},
};

// Both classes carry the bindings, so a script that holds the published tree reaches the same
// members as one that holds its base.
#define QIV_WOX_BINDINGS                                                                                            \
    {QIV_PROP("ROOTID", &BoundNodeTree::RootID, &BoundNodeTree::SetRootID), QIV_READ("ACTIVEID", &BoundNodeTree::ActiveID), \
     QIV_PROP("CHANGING", &BoundNodeTree::Changing, &BoundNodeTree::SetChanging),                                   \
     QIV_PROP("ENDRAG", &BoundNodeTree::EnDrag, &BoundNodeTree::SetEnDrag),                                         \
     {BindKind::Property, "DATASOURCE", {readSource, nullptr}, {writeSource, nullptr}},                            \
     QIV_PROP("FIELDDATAID", &BoundNodeTree::FieldDataID, &BoundNodeTree::SetFieldDataID),                          \
     QIV_PROP("FIELDPARENT", &BoundNodeTree::FieldParent, &BoundNodeTree::SetFieldParent),                          \
     QIV_PROP("FIELDDISPLAY", &BoundNodeTree::FieldDisplay, &BoundNodeTree::SetFieldDisplay),                       \
     QIV_PROP("FIELDISBUTTON", &BoundNodeTree::FieldIsButton, &BoundNodeTree::SetFieldIsButton),                    \
     QIV_PROP("DISPLAYROOT", &BoundNodeTree::DisplayRoot, &BoundNodeTree::SetDisplayRoot),                          \
     QIV_PROP("DISPLAYFILE", &BoundNodeTree::DisplayFile, &BoundNodeTree::SetDisplayFile),                          \
     {BindKind::Property, "CONFIRMOPTIONS", {readConfirm, nullptr}, {writeConfirm, nullptr}},                      \
     {BindKind::Property, "SESKINENGINE", {readSkin, nullptr}, {writeSkin, nullptr}},                              \
     {BindKind::Constructor, "Create", {constructTree<TWoxDBTreeView>, nullptr}},                                   \
     QIV_VIRTUAL("LoadNodesFrame", &BoundNodeTree::LoadNodesFrame),                                                 \
     QIV_VIRTUAL("FindNextNode", &BoundNodeTree::FindNextNode), QIV_METHOD("AskFindString", &BoundNodeTree::AskFindString), \
     QIV_METHOD("GetNewNodeID", &BoundNodeTree::GetNewNodeID), QIV_METHOD("DeleteNode", &BoundNodeTree::DeleteNode), \
     QIV_METHOD("CopyNodes", &BoundNodeTree::CopyNodes), QIV_METHOD("PasteNodes", &BoundNodeTree::PasteNodes)}

// The rows expand the same macro and differ in name and meta object. Because the macro's Create
// builds a TWoxDBTreeView, a script that creates a TCustomWoxDBTreeView also receives the
// published class. The SQL table differs here, as its Create builds the TCustomSQLDBTreeView
// itself.
const ClassBindings kWoxBindings[] = {
    {"TWoxDBTreeView", &TWoxDBTreeView::staticMetaObject, QIV_WOX_BINDINGS},
    {"TCustomWoxDBTreeView", &TCustomWoxDBTreeView::staticMetaObject, QIV_WOX_BINDINGS},
};

} // namespace

// Belongs together with sqlTreeDeclarations, whose OnEditing and OnEdited properties name these
// two types. An area that declares those classes needs the types known as well.
std::span<const AreaTypeDecl> dbCtrlsTypes() { return kTypes; }
// The span points into a table that lives as long as the program, so callers may keep it and must
// not free anything. The same goes for the other functions here.
std::span<const ClassDecls> sqlTreeDeclarations() { return kSqlDeclarations; }
// The run-side partner of sqlTreeDeclarations. Both list the same three classes, and an area that
// registers one needs the other, or scripts would compile against members with no native code
// behind them.
std::span<const ClassBindings> sqlTreeBindings() { return kSqlBindings; }
// Kept apart from the SQL tables because another area registers the simple tree, so each area can
// add its own family without pulling in the other.
std::span<const ClassDecls> woxTreeDeclarations() { return kWoxDeclarations; }
// Reaches shared members through the same helpers as sqlTreeBindings, so a change to readSource,
// readSkin or readConfirm shows up in both areas.
std::span<const ClassBindings> woxTreeBindings() { return kWoxBindings; }

} // namespace qiv::scripting

#pragma once

#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/VclControl.h"
#include "platform/vcl/DefinedProperties.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>

class QTabBar;
class TTreeNode;
class TPageControl;
class TStatusBar;
class QPainter;
class TStatusPanel;
class TStatusPanels;
class TWorkAreas;

// The common controls of designed forms: the animation, tree view, list view, tool bar, status
// bar with its panels, page control with its sheets, tab control and progress bar. There is no video library here: the animation keeps its settings and draws a
// plain frame.

class TAnimate : public QFrame, public qiv::controls::VclControl<TAnimate>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(int CommonAVI READ CommonAVI WRITE SetCommonAVI)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(int Repetitions READ Repetitions WRITE SetRepetitions)
    Q_PROPERTY(int StartFrame READ StartFrame WRITE SetStartFrame)
    Q_PROPERTY(int StopFrame READ StopFrame WRITE SetStopFrame)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    Q_INVOKABLE explicit TAnimate(QWidget *parent = nullptr);

    bool Active() const { return m_active; }
    void SetActive(bool value) { m_active = value; }
    bool Center() const { return m_center; }
    void SetCenter(bool value) { m_center = value; }
    int CommonAVI() const { return m_commonAvi; }
    void SetCommonAVI(int value) { m_commonAvi = value; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }
    int Repetitions() const { return m_repetitions; }
    void SetRepetitions(int value) { m_repetitions = value; }
    int StartFrame() const { return m_startFrame; }
    void SetStartFrame(int value) { m_startFrame = value; }
    int StopFrame() const { return m_stopFrame; }
    void SetStopFrame(int value) { m_stopFrame = value; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value) { m_transparent = value; }

private:
    QString m_fileName;
    bool m_active = false;
    bool m_center = true;
    bool m_transparent = true;
    int m_commonAvi = 0;
    int m_repetitions = 0;
    int m_startFrame = 1;
    int m_stopFrame = 0;
};

class TTreeView : public QTreeWidget, public qiv::controls::VclControl<TTreeView>, public qiv::vcl::DefinedProperties
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool ShowRoot READ rootIsDecorated WRITE setRootIsDecorated)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(bool AutoExpand READ AutoExpand WRITE SetAutoExpand)
    Q_PROPERTY(bool ShowButtons READ ShowButtons WRITE SetShowButtons)
    Q_PROPERTY(bool ShowLines READ ShowLines WRITE SetShowLines)
    Q_PROPERTY(bool RowSelect READ RowSelect WRITE SetRowSelect)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool ToolTips READ ToolTips WRITE SetToolTips)
    Q_PROPERTY(bool RightClickSelect READ RightClickSelect WRITE SetRightClickSelect)
    Q_PROPERTY(TSortType SortType READ SortType WRITE SetSortType)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(TImageList *StateImages READ StateImages WRITE SetStateImages)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int ChangeDelay READ ChangeDelay WRITE SetChangeDelay)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    enum TSortType { stNone, stData, stText, stBoth };
    Q_ENUM(TSortType)

    Q_INVOKABLE explicit TTreeView(QWidget *parent = nullptr);

    // A node shows the image of Images at its ImageIndex (SelectedIndex while selected) and, left
    // of it, the one of StateImages at its StateIndex. OnGetImageIndex and OnGetSelectedIndex run
    // before a node is drawn, so that scripts may choose its image then.
    TImageList *Images() const { return m_images.data(); }
    void SetImages(TImageList *value);
    TImageList *StateImages() const { return m_stateImages.data(); }
    void SetStateImages(TImageList *value);
    // TBorderStyle: bsNone (0) draws no frame, any other a single one.
    int BorderStyle() const { return frameShape() == QFrame::NoFrame ? 0 : 1; }
    void SetBorderStyle(int value) { setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame); }
    // Pixels of space between the frame and the nodes.
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value);
    // Milliseconds OnChange waits after the selection moved; moves within that time make one
    // OnChange for the last node.
    int ChangeDelay() const { return m_changeDelay; }
    void SetChangeDelay(int value) { m_changeDelay = qMax(0, value); }
    std::function<void(QObject *Sender, TTreeNode *Node)> OnGetImageIndex;
    std::function<void(QObject *Sender, TTreeNode *Node)> OnGetSelectedIndex;
    // The picture the node shows now (null without images).
    QImage nodePicture(QTreeWidgetItem *item, bool selected);

    // A node expands when it is selected.
    bool AutoExpand() const { return m_autoExpand; }
    void SetAutoExpand(bool value) { m_autoExpand = value; }
    bool ShowButtons() const { return m_showButtons; }
    void SetShowButtons(bool value);
    bool ShowLines() const { return m_showLines; }
    void SetShowLines(bool value) { m_showLines = value; update(); }
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool value) { m_rowSelect = value; }
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool value) { m_hotTrack = value; setMouseTracking(value); }
    bool ToolTips() const { return m_toolTips; }
    void SetToolTips(bool value) { m_toolTips = value; }
    bool RightClickSelect() const { return m_rightClickSelect; }
    void SetRightClickSelect(bool value) { m_rightClickSelect = value; }
    TSortType SortType() const { return m_sortType; }
    // Sorting by text keeps the nodes in alphabetical order; the other kinds leave them as added.
    void SetSortType(TSortType value);

    // The selected node changed, a node was expanded or collapsed.
    std::function<void(QObject *Sender, TTreeNode *Node)> OnChange;
    std::function<void(QObject *Sender, TTreeNode *Node)> OnExpanded;
    std::function<void(QObject *Sender, TTreeNode *Node)> OnCollapsed;
    // Asked before the selection moves to Node, before Node collapses and before its text is
    // edited in place; a handler that says no (or fails) keeps things as they are.
    std::function<void(QObject *Sender, TTreeNode *Node, bool &AllowChange)> OnChanging;
    std::function<void(QObject *Sender, TTreeNode *Node, bool &AllowCollapse)> OnCollapsing;
    std::function<void(QObject *Sender, TTreeNode *Node, bool &AllowEdit)> OnEditing;
    // The text typed in place, which the handler may change before it is taken.
    std::function<void(QObject *Sender, TTreeNode *Node, QString &S)> OnEdited;
    // A node and its children are about to go.
    std::function<void(QObject *Sender, TTreeNode *Node)> OnDeletion;
    // The order of two nodes for sorting: Compare < 0 puts Node1 first.
    std::function<void(QObject *Sender, TTreeNode *Node1, TTreeNode *Node2, int Data, int &Compare)> OnCompare;

    // Sorts the children of parent (the top level for nil) by OnCompare, else by their texts
    // regardless of case; with recurse their children too. The expanded nodes and the selection
    // stay.
    // A given comparison (negative, zero or positive, as OnCompare's) takes OnCompare's place.
    // Whatever the comparison answers the sort stays within the nodes; one that raises ends it
    // with every node where it was.
    void sortNodes(QTreeWidgetItem *parent, bool recurse,
                   const std::function<int(QTreeWidgetItem *, QTreeWidgetItem *)> &compare = {});
    // Runs OnDeletion for an item about to be freed (its children first).
    void tellDeletion(QTreeWidgetItem *item);
    // While nodes are removed, the selection's moves wait: OnChange runs once for the node current
    // when the removal is over, not from inside it.
    void beginRemoval() { ++m_removing; }
    void endRemoval();

    int Indent() const { return indentation(); }
    void SetIndent(int value) { setIndentation(qMax(0, value)); }
    bool ReadOnly() const { return editTriggers() == NoEditTriggers; }
    void SetReadOnly(bool value) { setEditTriggers(value ? NoEditTriggers : (DoubleClicked | EditKeyPressed)); }
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value) { m_hideSelection = value; }

    // The nodes are stored as "Items.Data" when there are any.
    void writeDefinedProperties(TWriter &writer, const QString &prefix) const override;
    bool readDefinedProperty(TReader &reader, QStringView name) override;

    // Makes the item current as a click would: OnChanging is asked first, and a refusal keeps the
    // current node. What a script or a node's Selected chooses goes this way.
    void selectItem(QTreeWidgetItem *item);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void mousePressEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;

private:
    // Whether the selection may move to the item (OnChanging).
    bool allowsChangeTo(QTreeWidgetItem *item);
    void watchImages(QPointer<TChangeLink> &link, TImageList *list);
    // Runs OnChange; a change made while it runs (a handler that deletes or selects a node) is
    // told after it returns, once per node, instead of from inside it.
    void changed(QTreeWidgetItem *current);
    QPointer<TImageList> m_images;
    QPointer<TImageList> m_stateImages;
    QPointer<TChangeLink> m_imagesLink;
    QPointer<TChangeLink> m_stateImagesLink;
    QTimer *m_changeTimer = nullptr;
    int m_borderWidth = 0;
    int m_changeDelay = 0;
    bool m_recollapsing = false;
    int m_removing = 0;
    bool m_inChange = false;
    bool m_changePending = false;
    TSortType m_sortType = stNone;
    bool m_hideSelection = true;
    bool m_autoExpand = false;
    bool m_showButtons = true;
    bool m_showLines = true;
    bool m_rowSelect = false;
    bool m_hotTrack = false;
    bool m_toolTips = true;
    bool m_rightClickSelect = false;
};

class TListView : public QTreeWidget, public qiv::controls::VclControl<TListView>, public qiv::vcl::DefinedProperties
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(TViewStyle ViewStyle READ ViewStyle WRITE SetViewStyle)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool RowSelect READ RowSelect WRITE SetRowSelect)
    Q_PROPERTY(bool GridLines READ GridLines WRITE SetGridLines)
    Q_PROPERTY(bool Checkboxes READ Checkboxes WRITE SetCheckboxes)
    Q_PROPERTY(bool ColumnClick READ ColumnClick WRITE SetColumnClick)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool ShowColumnHeaders READ ShowColumnHeaders WRITE SetShowColumnHeaders)
    Q_PROPERTY(TSortType SortType READ SortType WRITE SetSortType)
    Q_PROPERTY(TImageList *LargeImages READ LargeImages WRITE SetLargeImages)
    Q_PROPERTY(TImageList *SmallImages READ SmallImages WRITE SetSmallImages)
    Q_PROPERTY(TImageList *StateImages READ StateImages WRITE SetStateImages)
    Q_PROPERTY(bool OwnerData READ OwnerData WRITE SetOwnerData)
    Q_PROPERTY(int AllocBy READ AllocBy WRITE SetAllocBy)
    Q_PROPERTY(int HoverTime READ HoverTime WRITE SetHoverTime)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(bool FullDrag READ FullDrag WRITE SetFullDrag)
    Q_PROPERTY(bool FlatScrollBars READ FlatScrollBars WRITE SetFlatScrollBars)
    Q_PROPERTY(bool ShowWorkAreas READ ShowWorkAreas WRITE SetShowWorkAreas)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    Q_ENUM(TViewStyle)
    enum TSortType { stNone, stData, stText, stBoth };
    Q_ENUM(TSortType)

    Q_INVOKABLE explicit TListView(QWidget *parent = nullptr);

    TViewStyle ViewStyle() const { return m_viewStyle; }
    // The report style shows its column headers; the others a plain list.
    void SetViewStyle(TViewStyle value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool value) { m_rowSelect = value; }
    bool GridLines() const { return m_gridLines; }
    void SetGridLines(bool value) { m_gridLines = value; }
    bool Checkboxes() const { return m_checkboxes; }
    // Check boxes show beside every item's caption.
    void SetCheckboxes(bool value);
    bool ColumnClick() const { return header()->sectionsClickable(); }
    void SetColumnClick(bool value) { header()->setSectionsClickable(value); }
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value) { m_hideSelection = value; }
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool value);
    bool MultiSelect() const { return selectionMode() == ExtendedSelection; }
    void SetMultiSelect(bool value) { setSelectionMode(value ? ExtendedSelection : SingleSelection); }
    bool ShowColumnHeaders() const { return m_showColumnHeaders; }
    void SetShowColumnHeaders(bool value);
    TSortType SortType() const { return m_sortType; }
    void SetSortType(TSortType value);

    // The items are stored as "Items.Data" when there are any.
    void writeDefinedProperties(TWriter &writer, const QString &prefix) const override;
    bool readDefinedProperty(TReader &reader, QStringView name) override;

    // Pictures: the icon style shows the images of LargeImages, the other styles those of
    // SmallImages; the image of StateImages at an item's StateIndex stands left of either. A change
    // of a list repaints the items; a list freed leaves the property nil.
    TImageList *LargeImages() const { return m_largeImages.data(); }
    void SetLargeImages(TImageList *value);
    TImageList *SmallImages() const { return m_smallImages.data(); }
    void SetSmallImages(TImageList *value);
    TImageList *StateImages() const { return m_stateImages.data(); }
    void SetStateImages(TImageList *value);
    // The list the view style shows (nil when it has none).
    TImageList *shownImages() const;
    // The picture an item shows now: its state image, then its image (null without either).
    QImage itemPicture(QTreeWidgetItem *item);
    // The size of the pictures of the view style, also without a list, so items line up.
    QSize pictureSize() const;

    // The parts of an item where the view draws them, in viewport coordinates: the whole item, its
    // check box, state image, image and caption (empty where the item has none).
    struct ItemParts
    {
        QRect bounds, check, state, icon, label;
    };
    ItemParts itemParts(QTreeWidgetItem *item);

    // Owner data: the view keeps no data of its own. Items.Count says how many rows there are,
    // OnData fills a row before it is drawn or handed out, OnDataHint tells the range about to be
    // drawn and OnDataFind finds a caption (Index -1 when none).
    bool OwnerData() const { return m_ownerData; }
    void SetOwnerData(bool value);
    std::function<void(QObject *Sender, QTreeWidgetItem *Item)> OnData;
    std::function<void(QObject *Sender, int StartIndex, int EndIndex)> OnDataHint;
    std::function<void(QObject *Sender, const QString &FindString, int StartIndex, bool Wrap, int &Index)> OnDataFind;
    // Runs OnData once for a row of an owner-data view that was not filled yet.
    void fillRow(QTreeWidgetItem *item);
    // Marks the rows as to be filled again by OnData.
    void refillRows(int first, int last);

    // Rows are reserved in blocks of this many (a hint the view keeps and stores).
    int AllocBy() const { return m_allocBy; }
    void SetAllocBy(int value) { m_allocBy = qMax(0, value); }
    // With HotTrack the item under the mouse is selected once the mouse rested on it this many
    // milliseconds (-1: the system's double-click time).
    int HoverTime() const { return m_hoverTime; }
    void SetHoverTime(int value) { m_hoverTime = value; }
    // TListHotTrackStyles as bits: 1 hand pointer, 2 underline the items not under the mouse, 4
    // underline the item under it.
    int HotTrackStyles() const { return m_hotTrackStyles; }
    void SetHotTrackStyles(int value);
    QTreeWidgetItem *hotItem() const { return m_hotItem; }
    // Pixels of space between the frame and the items.
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value);
    // The report style's column headers can be dragged into a new order; OnColumnDragged runs
    // after each such move.
    bool FullDrag() const { return m_fullDrag; }
    void SetFullDrag(bool value);
    std::function<void(QObject *Sender)> OnColumnDragged;
    bool FlatScrollBars() const { return m_flatScrollBars; }
    void SetFlatScrollBars(bool value);
    // The text typed so far to find an item by its caption.
    QString searchString() const;
    void keyboardSearch(const QString &search) override;

    // Icon styles: each item stands at its own place (Left, Top in content coordinates); items
    // without one are placed in the free cells in rows. Arrange lines them up again
    // (TListArrangement: 0 bottom, 1 left, 2 right, 3 top, 4 default, 5 snap to the grid), each in
    // its work area.
    bool iconStyle() const { return m_viewStyle == vsIcon || m_viewStyle == vsSmallIcon; }
    QPoint itemPosition(QTreeWidgetItem *item);
    void setItemPosition(QTreeWidgetItem *item, QPoint position);
    QSize cellSize() const;
    void Arrange(int code);

    // Work areas: rectangles of the icon styles that hold items of their own, shown with their
    // names by ShowWorkAreas.
    TWorkAreas *WorkAreas() const { return m_workAreas; }
    bool ShowWorkAreas() const { return m_showWorkAreas; }
    void SetShowWorkAreas(bool value);
    // The index of the work area holding the point (content coordinates), -1 for none.
    int workAreaAt(QPoint position) const;

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void watchImages(QPointer<TChangeLink> &link, TImageList *list);
    // Content rectangle of the item in an icon style.
    QRect iconCell(QTreeWidgetItem *item) const;
    void placeUnplaced();
    QPoint scrollOffset() const;
    QPointer<TImageList> m_largeImages;
    QPointer<TImageList> m_smallImages;
    QPointer<TImageList> m_stateImages;
    QPointer<TChangeLink> m_largeLink;
    QPointer<TChangeLink> m_smallLink;
    QPointer<TChangeLink> m_stateLink;
    TWorkAreas *m_workAreas = nullptr;
    QTimer *m_hoverTimer = nullptr;
    QTreeWidgetItem *m_hotItem = nullptr;
    QString m_searchString;
    qint64 m_searchTime = 0;
    int m_allocBy = 0;
    int m_hoverTime = -1;
    int m_hotTrackStyles = 0;
    int m_borderWidth = 0;
    bool m_ownerData = false;
    bool m_fullDrag = false;
    bool m_flatScrollBars = false;
    bool m_showWorkAreas = false;
    TSortType m_sortType = stNone;
    bool m_checkboxes = false;
    bool m_hideSelection = true;
    bool m_hotTrack = false;
    bool m_showColumnHeaders = true;
    TViewStyle m_viewStyle = vsIcon;
    bool m_readOnly = false;
    bool m_rowSelect = false;
    bool m_gridLines = false;
};

// The bar of tool buttons along the top of a form; buttons and other controls stand inside it.
class TToolBar : public QFrame, public qiv::controls::VclControl<TToolBar>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int ButtonHeight READ ButtonHeight WRITE SetButtonHeight)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE SetShowCaptions)

public:
    Q_INVOKABLE explicit TToolBar(QWidget *parent = nullptr);

    int ButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int value) { m_buttonHeight = value; }
    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int value) { m_buttonWidth = value; }
    bool Flat() const { return m_flat; }
    void SetFlat(bool value) { m_flat = value; }
    bool ShowCaptions() const { return m_showCaptions; }
    void SetShowCaptions(bool value) { m_showCaptions = value; }

private:
    int m_buttonHeight = 22;
    int m_buttonWidth = 23;
    bool m_flat = false;
    bool m_showCaptions = false;
};

// A button of a tool bar: its caption, and the drop-down menu a drop-down button shows.
class TToolButton : public QToolButton, public qiv::controls::VclControl<TToolButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)

public:
    Q_INVOKABLE explicit TToolButton(QWidget *parent = nullptr);
};

// One panel of a status bar: its text, its width and its bevel style.
class TStatusPanel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(TStatusPanelStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(TBiDiMode BiDiMode READ BiDiMode WRITE SetBiDiMode)
    Q_PROPERTY(bool ParentBiDiMode READ ParentBiDiMode WRITE SetParentBiDiMode)

public:
    enum TStatusPanelStyle { psText, psOwnerDraw };
    Q_ENUM(TStatusPanelStyle)
    enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
    Q_ENUM(TBiDiMode)

    // A new panel is the last of its collection.
    explicit TStatusPanel(TStatusPanels *panels);

    QString Text() const { return m_text; }
    void SetText(const QString &value);
    int Width() const { return m_width; }
    void SetWidth(int value);
    TStatusPanelStyle Style() const { return m_style; }
    void SetStyle(TStatusPanelStyle value) { m_style = value; }
    TBiDiMode BiDiMode() const { return m_biDiMode; }
    void SetBiDiMode(TBiDiMode value);
    bool ParentBiDiMode() const { return m_parentBiDiMode; }
    void SetParentBiDiMode(bool value);
    int Index() const;
    void Assign(TStatusPanel *source);
    // Takes the bar's reading order again while the panel follows its parent's.
    void ParentBiDiModeChanged();
    bool UseRightToLeftAlignment() const { return m_biDiMode == bdRightToLeft; }
    bool UseRightToLeftReading() const { return m_biDiMode != bdLeftToRight; }

private:
    TStatusPanels *panels() const;

    QString m_text;
    int m_width = 50;
    TStatusPanelStyle m_style = psText;
    TBiDiMode m_biDiMode = bdLeftToRight;
    bool m_parentBiDiMode = true;
};

// The panels of a status bar, left to right; a layout stores them as a collection under the bar's
// "Panels".
class TStatusPanels : public QObject, public qiv::vcl::DefinedProperties
{
    Q_OBJECT

public:
    explicit TStatusPanels(TStatusBar *bar);

    TStatusBar *bar() const { return m_bar; }
    int Count() const { return int(m_panels.size()); }
    TStatusPanel *Items(int index) const;
    void SetItems(TStatusPanel *value, int index) { Items(index)->Assign(value); }
    TStatusPanel *Add();
    void Clear();
    void Delete(int index);
    // Puts the panel at from at to, the others keeping their order.
    void Move(int from, int to);
    int indexOf(const TStatusPanel *panel) const { return int(m_panels.indexOf(const_cast<TStatusPanel *>(panel))); }
    void adopt(TStatusPanel *panel);

    void writeDefinedProperties(TWriter &writer, const QString &prefix) const override;
    bool readDefinedProperty(TReader &reader, QStringView name) override;

private:
    TStatusBar *m_bar;
    QList<TStatusPanel *> m_panels;
};

class TStatusBar : public QFrame, public qiv::controls::VclControl<TStatusBar>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)
    Q_PROPERTY(bool SizeGrip READ SizeGrip WRITE SetSizeGrip)
    Q_PROPERTY(bool AutoHint READ AutoHint WRITE SetAutoHint)
    Q_PROPERTY(bool UseSystemFont READ UseSystemFont WRITE SetUseSystemFont)
    Q_PROPERTY(TStatusPanels *Panels READ Panels)

public:
    Q_INVOKABLE explicit TStatusBar(QWidget *parent = nullptr);

    TStatusPanels *Panels() const { return m_panels; }
    bool AutoHint() const { return m_autoHint; }
    // The application follows the mouse's hints once a bar shows them.
    void SetAutoHint(bool value);
    bool UseSystemFont() const { return m_useSystemFont; }
    void SetUseSystemFont(bool value) { m_useSystemFont = value; }
    // The panel areas from the left; the last panel takes the rest of the bar.
    QList<QRect> panelRects() const;

    bool SimplePanel() const { return m_simplePanel; }
    void SetSimplePanel(bool value) { m_simplePanel = value; update(); }
    QString SimpleText() const { return m_simpleText; }
    void SetSimpleText(const QString &value) { m_simpleText = value; update(); }
    bool SizeGrip() const { return m_sizeGrip; }
    void SetSizeGrip(bool value) { m_sizeGrip = value; }

    // With AutoHint on, the application's hint shows in the simple text (or the first panel while
    // there are panels and SimplePanel is off); OnHint, when assigned, runs instead.
    void showHint(const QString &hint);
    std::function<void(QObject *Sender)> OnHint;
    // Draws a panel of style psOwnerDraw on the bar's canvas, clipped to the panel's rectangle.
    std::function<void(QObject *StatusBar, TStatusPanel *Panel, const QRect &Rect)> OnDrawPanel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawPanel(QPainter &painter, TStatusPanel *panel, const QRect &rect);

    TStatusPanels *m_panels;
    QString m_simpleText;
    bool m_simplePanel = false;
    bool m_sizeGrip = true;
    bool m_autoHint = false;
    bool m_useSystemFont = true;
};

// One page of a page control; controls stand on it. Setting its page control makes it that
// control's last page; a hidden tab keeps the page but takes its tab out of the row.
class TTabSheet : public QWidget, public qiv::controls::VclControl<TTabSheet>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Highlighted READ Highlighted WRITE SetHighlighted)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)

public:
    Q_INVOKABLE explicit TTabSheet(QWidget *parent = nullptr);
    ~TTabSheet() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);
    bool Highlighted() const { return m_highlighted; }
    void SetHighlighted(bool value);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool value);

    TPageControl *PageControl() const { return m_pageControl; }
    void SetPageControl(TPageControl *value);
    // The sheet's place among its control's pages, and among the visible tabs (-1 when hidden).
    int PageIndex() const;
    void SetPageIndex(int value);
    int TabIndex() const;

private:
    friend class TPageControl;

    QPointer<TPageControl> m_pageControl;
    QString m_caption;
    int m_imageIndex = -1;
    bool m_highlighted = false;
    bool m_tabVisible = true;
};

// Pages with a row of tabs; the pages are TTabSheets in their order, visible tabs or not. A page
// index given before its page is there (a stream gives it before the pages) is chosen when the
// page comes.
class TPageControl : public QTabWidget, public qiv::controls::VclControl<TPageControl>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)

public:
    Q_INVOKABLE explicit TPageControl(QWidget *parent = nullptr);
    ~TPageControl() override;

    int PageCount() const { return int(m_pages.size()); }
    TTabSheet *Pages(int index) const;
    TTabSheet *ActivePage() const;
    void SetActivePage(TTabSheet *page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int value);
    TTabSheet *FindNextPage(TTabSheet *current, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward);

    // The sheet side of a sheet's PageControl, PageIndex and TabVisible.
    void insertPage(TTabSheet *sheet, int index);
    void removePage(TTabSheet *sheet);
    int pageIndexOf(const TTabSheet *sheet) const { return int(m_pages.indexOf(const_cast<TTabSheet *>(sheet))); }
    // What the sheet's tab shows (its caption, image and colours) after a change of the sheet.
    virtual void sheetChanged(TTabSheet *sheet);

private:
    friend class TTabSheet;

    void rebuildTabs();

    QList<QPointer<TTabSheet>> m_pages;
    int m_pendingPage = -1;
};

// A row of tabs over one client area: the tabs are texts, and choosing one changes TabIndex.
class TTabControl : public QWidget, public qiv::controls::VclControl<TTabControl>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool OwnerDraw READ OwnerDraw WRITE SetOwnerDraw)
    Q_PROPERTY(bool RaggedRight READ RaggedRight WRITE SetRaggedRight)
    Q_PROPERTY(bool ScrollOpposite READ ScrollOpposite WRITE SetScrollOpposite)
    Q_PROPERTY(TTabStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
    Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)
    Q_PROPERTY(TTabPosition TabPosition READ TabPosition WRITE SetTabPosition)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)

public:
    enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };
    Q_ENUM(TTabStyle)
    enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
    Q_ENUM(TTabPosition)

    Q_INVOKABLE explicit TTabControl(QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_bar; }
    QStringList Tabs() const;
    void SetTabs(const QStringList &value);
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool value) { m_hotTrack = value; }
    bool MultiLine() const { return m_multiLine; }
    void SetMultiLine(bool value) { m_multiLine = value; }
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool value) { m_multiSelect = value; }
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool value) { m_ownerDraw = value; }
    bool RaggedRight() const { return m_raggedRight; }
    void SetRaggedRight(bool value) { m_raggedRight = value; }
    bool ScrollOpposite() const { return m_scrollOpposite; }
    void SetScrollOpposite(bool value) { m_scrollOpposite = value; }
    TTabStyle Style() const { return m_style; }
    void SetStyle(TTabStyle value);
    int TabHeight() const { return m_tabHeight; }
    void SetTabHeight(int value) { m_tabHeight = std::max(0, value); }
    int TabIndex() const;
    void SetTabIndex(int value);
    TTabPosition TabPosition() const { return m_tabPosition; }
    void SetTabPosition(TTabPosition value);
    int TabWidth() const { return m_tabWidth; }
    void SetTabWidth(int value) { m_tabWidth = std::max(0, value); }
    // Each tab shows the image of Images at its own index (none past the list's end), at the
    // list's image size; a change of the list shows at once.
    TImageList *Images() const { return m_images.data(); }
    void SetImages(TImageList *value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBar();
    void showImages();

    QTabBar *m_bar;
    TTabStyle m_style = tsTabs;
    TTabPosition m_tabPosition = tpTop;
    int m_tabHeight = 0;
    int m_tabWidth = 0;
    bool m_hotTrack = false;
    bool m_multiLine = false;
    bool m_multiSelect = false;
    bool m_ownerDraw = false;
    bool m_raggedRight = false;
    bool m_scrollOpposite = false;
    QPointer<TImageList> m_images;
    QPointer<TChangeLink> m_imagesLink;
};

// A bar that fills from Min to Max as Position grows; StepIt moves it on by Step.
class TProgressBar : public QProgressBar, public qiv::controls::VclControl<TProgressBar>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Step READ Step WRITE SetStep)
    Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)

public:
    Q_INVOKABLE explicit TProgressBar(QWidget *parent = nullptr);

    int Min() const { return minimum(); }
    void SetMin(int value) { setMinimum(value); }
    int Max() const { return maximum(); }
    void SetMax(int value) { setMaximum(value); }
    int Position() const { return value(); }
    // Positions outside Min..Max stop at the nearer end.
    void SetPosition(int value) { setValue(std::clamp(value, minimum(), std::max(minimum(), maximum()))); }
    int Step() const { return m_step; }
    void SetStep(int value) { m_step = value; }
    bool Smooth() const { return m_smooth; }
    void SetSmooth(bool value) { m_smooth = value; }
    void StepBy(int delta) { SetPosition(Position() + delta); }
    void StepIt() { StepBy(m_step); }

private:
    int m_step = 10;
    bool m_smooth = false;
};

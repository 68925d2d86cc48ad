/*
 * Runs the property and event window of a form being designed: a component tree on the left,
 * property and event lists in tabs on the right, and a grid for properties shared by several
 * targets. A change of tree selection leads to ShowObject, which hands the component to the
 * property row model and fills the event list from the event host; in visual mode the selection is
 * also passed on to the inspector. The tree stores object pointers in its items, and RebuildTree
 * must follow any addition before the new object can be selected. m_syncing stops selections from
 * echoing between tree and inspector, and m_filling keeps event rows written by code from being
 * taken for user edits. The grid shares one floating set of editors, tied to a row by m_gridName.
 */
#include "designer/inspector/TInspectorFm.h"

#include "designer/inspector/ClassIcons.h"
#include "designer/inspector/InspectorButtonActions.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEventHost.h"
#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/editors/TCollEditor.h"
#include "designer/editors/TConnectionStringDlg.h"
#include "designer/editors/TDatabaseParamsDlg.h"
#include "designer/inspector/TDsnInspector.h"
#include "designer/stage/TDsnRegister.h"
#include "designer/stage/TDsnStage.h"
#include "designer/inspector/TMultiProps.h"
#include "designer/inspector/TObjInfo.h"
#include "designer/stage/AttachedComponents.h"

#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/std/TmxOutlookBar.h"
#include "core/TADOCellQuery.h"
#include "core/TADOCellTable.h"
#include "core/TCellQuery.h"
#include "core/TCellTable.h"
#include "core/TCustomDBCell.h"
#include "platform/data/TCustomADODataSet.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/Component.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMetaEnum>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QShortcut>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

using qiv::vcl::PublishedProperty;

// Shared by every inspector window of the process. It decides three things: which objects
// RebuildTree lists, which popup menu the tree opens, and whether a tree selection is passed on to
// the inspector.
bool g_visualMode = true;

// The item holds a plain object pointer and does not own the object; objectOf reads it back with
// the same role and type.
constexpr int kObjectRole = Qt::UserRole + 1;
// Pixels per menu click of up, down, left or right.
constexpr int kNudge = 2;
// Where a new window stands on its screen, frame included; it grows taller where the bars above
// its lists leave fewer than kStartRows rows of properties in sight.
constexpr QRect kStartBounds(2, 100, 500, 250);
// showRowsAtStart multiplies this by the height of one row and compares the result with the list's
// viewport.
constexpr int kStartRows = 10;
// The component tree's panel, by which the window widens when the tree shows.
constexpr int kTreePanelWidth = 200;

// Classes the component tree never lists: menus, hint windows and the designer's own parts.
const QStringList kHiddenClasses{QStringLiteral("TPopupMenu"), QStringLiteral("TSeSkinMenuBar"),
                                 QStringLiteral("TSeSkinItem"), QStringLiteral("TMainMenu"),
                                 QStringLiteral("TMenuItem"),   QStringLiteral("TListScreen"),
                                 QStringLiteral("THintWindow"), QStringLiteral("TDsnDpRegister"),
                                 QStringLiteral("TDsnStage"),   QStringLiteral("TDsnInspector"),
                                 QStringLiteral("TInspectorFm")};

// Accepts null so that callers can pass currentItem() directly; no item and an item without an
// object both give nullptr.
QObject *objectOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kObjectRole).value<QObject *>() : nullptr;
}

// Gives "Edit1 : TEdit" for a named object and "UNNAMED : TEdit" for one without a name. The same
// text serves as window title and tree tooltip.
QString captionOf(const QObject *o)
{
    const QString cls = TObjInfo(o).ClassName();
    return o->objectName().isEmpty() ? QStringLiteral("UNNAMED : ") + cls : o->objectName() + QStringLiteral(" : ") + cls;
}

// Decides what visual mode lists. The inspector is itself a child of the form's window, so a
// search through the form's children can meet it and its own widgets; both are ruled out here.
// Controls without a name are skipped too. The hidden classes are compared by exact class name, so
// a class derived from one of them is still listed.
bool isListedControl(const QObject *o, const QWidget *window)
{
    const auto *w = qobject_cast<const QWidget *>(o);
    if (!w || w == window || window->isAncestorOf(w) || o->objectName().isEmpty())
        return false;
    if (qiv::vcl::isQtClass(o->metaObject()))
        return false;
    return !kHiddenClasses.contains(QString::fromLatin1(o->metaObject()->className()));
}

// An event row's box: grey without a handler, checked when the event is linked to its handler.
// The handler shown is always the one the event is linked to, so the third state, a handler not
// linked, never shows here.
Qt::CheckState eventMark(const QString &handler)
{
    return handler.isEmpty() ? Qt::PartiallyChecked : Qt::Checked;
}

// The lists never scroll sideways: a click on a value would otherwise push the names out of
// sight. The last column takes what the others leave.
void keepColumnsInView(QAbstractItemView *view)
{
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAutoScroll(false);
    QScrollBar *bar = view->horizontalScrollBar();
    // Hiding the scroll bar does not stop the view from scrolling by code, so any move is put back
    // to the minimum. The setValue call fires this handler once more, this time with the minimum,
    // and the test ends the chain there.
    QObject::connect(bar, &QScrollBar::valueChanged, view, [bar](int value) {
        if (value != bar->minimum())
            bar->setValue(bar->minimum());
    });
}

bool isIdentifier(const QString &name)
{
    // Compiled once and reused. "Edit_1" and "_x" match; "1Edit", "a-b", an empty text and letters
    // outside A to Z do not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

} // namespace

bool TInspectorFm::visualMode()
{
    return g_visualMode;
}

// Only stores the mode. No tree changes until RebuildTree runs, which is why the menus go through
// switchTreeMode.
void TInspectorFm::setVisualMode(bool visual)
{
    g_visualMode = visual;
}

// Order matters in this constructor. loadClassIcons needs TreeView1, and the signal connections
// come after the widgets are built: adding the first tab already changes the current page, and a
// handler connected by then would reach for grid editors that do not exist yet.
TInspectorFm::TInspectorFm(TDsnInspector *inspector, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_inspector(inspector)
{
    setObjectName(QStringLiteral("InspectorFm"));
    // A child of the designed form's window, yet no part of the form: the form's controls are
    // named and found without the inspector's own.
    qiv::vcl::markSeparateOwner(this);
    setWindowTitle(QStringLiteral("属性（事件）编辑器"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    SeSkinPanel3 = new QFrame(this);
    SeSkinPanel3->setObjectName(QStringLiteral("SeSkinPanel3"));
    SeSkinPanel3->setFrameShape(QFrame::StyledPanel);
    SeSkinPanel3->setToolTip(QStringLiteral("双击打开或隐藏控件树，点击右边箭头显示或隐藏控件面板"));
    auto *barLayout = new QVBoxLayout(SeSkinPanel3);
    barLayout->setContentsMargins(4, 1, 4, 1);
    barLayout->setSpacing(1);
    auto *titleRow = new QHBoxLayout;
    auto *barTitle = new QLabel(QStringLiteral("控件"), SeSkinPanel3);
    titleRow->addWidget(barTitle, 1);
    // The arrow rolls the palette up and down; the bar starts rolled up.
    m_rollButton = new QToolButton(SeSkinPanel3);
    m_rollButton->setObjectName(QStringLiteral("rollButton"));
    m_rollButton->setAutoRaise(true);
    m_rollButton->setArrowType(Qt::DownArrow);
    m_rollButton->setToolTip(QStringLiteral("显示或隐藏控件面板"));
    titleRow->addWidget(m_rollButton);
    barLayout->addLayout(titleRow);
    connect(m_rollButton, &QToolButton::clicked, this, [this] { setPaletteRolledUp(!paletteRolledUp()); });
    // The title label covers much of the bar and receives its own mouse events, so it needs the
    // filter as well as the panel for a double-click anywhere on the title to toggle the tree.
    SeSkinPanel3->installEventFilter(this);
    barTitle->installEventFilter(this);
    outer->addWidget(SeSkinPanel3);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_treePanel = new QWidget(splitter);
    auto *treeLayout = new QVBoxLayout(m_treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    TreeView1 = new QTreeWidget(m_treePanel);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    loadClassIcons();
    treeLayout->addWidget(TreeView1);

    PageControl1 = new QTabWidget(splitter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *propsPage = new QWidget;
    auto *propsLayout = new QVBoxLayout(propsPage);
    propsLayout->setContentsMargins(0, 0, 0, 0);
    ListBox1 = new InspectorPropertyView(propsPage);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    invalidLabel = new QLabel(QStringLiteral("无效元件"), propsPage);
    invalidLabel->setAlignment(Qt::AlignCenter);
    propsLayout->addWidget(ListBox1);
    propsLayout->addWidget(invalidLabel);
    invalidLabel->hide();
    PageControl1->addTab(propsPage, QStringLiteral("属性"));

    ListBox2 = new QTreeWidget;
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setColumnCount(2);
    ListBox2->setHeaderLabels({QStringLiteral("事件"), QStringLiteral("处理")});
    ListBox2->setRootIsDecorated(false);
    // Double-click is left out of the edit triggers because it links or opens a handler instead;
    // eventFilter takes it before the list sees it.
    ListBox2->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
    PageControl1->addTab(ListBox2, QStringLiteral("事件"));

    ListBox3 = new InspectorPropertyView;
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    PageControl1->addTab(ListBox3, QStringLiteral("附属属性"));

    ListBox4 = new QTreeWidget;
    ListBox4->setObjectName(QStringLiteral("ListBox4"));
    ListBox4->setColumnCount(2);
    ListBox4->setHeaderLabels({QStringLiteral("事件"), QStringLiteral("处理")});
    ListBox4->setRootIsDecorated(false);
    // Rows of the attached events only report "Assigned" or "Unassigned", so nothing in this list
    // can be edited.
    ListBox4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageControl1->addTab(ListBox4, QStringLiteral("附属事件"));

    auto *commonPage = new QWidget;
    auto *commonLayout = new QVBoxLayout(commonPage);
    commonLayout->setContentsMargins(0, 0, 0, 0);
    // Row 0 holds the headings and properties start at row 1. Column 0 is hidden and keeps the
    // real property name, column 1 shows its caption and column 2 its value. Code that looks up a
    // row must compare column 0, since a caption may differ from the name.
    StringGrid1 = new QTableWidget(1, 3, commonPage);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnHidden(0, true);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    commonLayout->addWidget(StringGrid1);
    // The three editors are children of the grid's viewport, so the rectangle visualRect returns
    // for a cell can be used as their geometry without conversion.
    Edit3 = new QLineEdit(StringGrid1->viewport());
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setFrame(false);
    ComboBox1 = new QComboBox(StringGrid1->viewport());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->hide();
    SpeedButton1 = new QToolButton(StringGrid1->viewport());
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->hide();
    PageControl1->addTab(commonPage, QStringLiteral("公共属性"));

    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("**帮助信息建设中**"));
    Memo1->setFixedHeight(fontMetrics().height() + 10);
    outer->addWidget(Memo1);

    for (QAbstractItemView *list :
         std::initializer_list<QAbstractItemView *>{ListBox1, ListBox2, ListBox3, ListBox4, StringGrid1})
        keepColumnsInView(list);
    // The grid's rows as high as the lists' rows.
    StringGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    buildMenus();

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { treeSelectionChanged(); });
    // The entries are adjusted to the current node before the menu opens. The position arrives in
    // viewport coordinates, as for any scroll area, and is therefore mapped through the viewport
    // rather than the tree.
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        updateMenuItems();
        QMenu *menu = g_visualMode ? PopupMenu1 : PopupMenu2;
        menu->popup(TreeView1->viewport()->mapToGlobal(at));
    });
    // Mouse events of an item view go to its viewport, so a filter on the list itself would miss
    // the double-clicks.
    ListBox2->viewport()->installEventFilter(this);
    // itemChanged also fires when code sets a text or check state. Without the m_filling test,
    // filling the list would be handled as typing, and an empty handler cell would beep.
    connect(ListBox2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (!m_filling && column == EventHandlerColumn)
            eventHandlerEdited(item, item->text(EventHandlerColumn));
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PlaceGridEditor(-1, false); });
    // A click on row 0, the headings, leaves the editor where it is.
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row > 0)
            PlaceGridEditor(row, true);
    });
    // The editors do not move with the cells, so after a scroll they would cover the wrong row.
    // They are hidden until PlaceGridEditor puts them in place again.
    connect(StringGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        Edit3->hide();
        ComboBox1->hide();
        SpeedButton1->hide();
    });
    // editingFinished can come twice for one edit, on Enter and again on loss of focus. The
    // modified flag, cleared by the first commit, makes the second one do nothing.
    connect(Edit3, &QLineEdit::editingFinished, this, [this] { qiv::ui::guarded(this, [&] { commitGridEdit(); }); });
    // activated fires only for a choice by the user, so filling the box in PlaceGridEditor commits
    // nothing. The choice travels through Edit3, and since setText clears the modified flag, it
    // has to be set by hand or commitGridEdit would return at once.
    connect(ComboBox1, &QComboBox::activated, this, [this](int) {
        Edit3->setText(ComboBox1->currentText());
        Edit3->setModified(true);
        qiv::ui::guarded(this, [&] { commitGridEdit(); });
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { gridButtonClicked(); }); });
    ListBox3->onEditCollection = [this](QObject *collection, const QString &typeName) {
        qiv::designer::inspectorEditors().editCollection(this, m_shown, collection, typeName);
    };
    ListBox1->onEditCollection = ListBox3->onEditCollection;
    // The names of BtnProps that a row has no editor for (a grid's Columns, an option set) get
    // the form's "...", as the common grid gives them.
    ListBox1->rowModel()->hasFormAction = [this](QObject *, const QString &name) {
        return m_inspector->OnBtnClick && m_inspector->BtnProps().contains(name);
    };
    // The form's handler gets an empty value, and whatever it leaves there is dropped; a row with
    // a form action has no text to write back to.
    ListBox1->onFormAction = [this](QObject *object, const QString &name) {
        QString value;
        m_inspector->CallPropEditorFor(object, name, value);
    };
    // ok starts out true, so with no OnFilterProperty handler every property is listed. Both
    // property lists share this one filter.
    const auto filter = [this](QObject *o, const QString &name) {
        bool ok = true;
        if (m_inspector->OnFilterProperty)
            m_inspector->OnFilterProperty(o, name, ok);
        return ok;
    };
    ListBox1->rowModel()->filterProperty = filter;
    ListBox3->rowModel()->filterProperty = filter;
    // A Left, Top, Width or Height typed here moves the control: its handles follow, once the
    // row's own editing is done.
    for (InspectorPropertyView *list : {ListBox1, ListBox3}) {
        connect(list, &InspectorPropertyView::valueWritten, this, [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (TDsnRegister *controller = m_inspector->controller())
                        controller->selectionBoundsChanged();
                },
                Qt::QueuedConnection);
        });
    }

    // A collection item's caption typed here shows in its collection editor at once.
    connect(ListBox3, &InspectorPropertyView::valueWritten, this, [](QObject *item) { TCollEditor::itemChanged(item); });

    // No border icons: the window draws its own caption, so its outer bounds are its own.
    qiv::controls::CaptionBar::install(this);
    // No frame exists yet, so this takes the outer size as the inner one; showEvent repeats the
    // call once the window is shown.
    placeAtStart();
}

// The shortcut may be a child of the form's window, which can live longer than this one, so it is
// deleted here instead of being left to its parent.
TInspectorFm::~TInspectorFm()
{
    delete m_hotKey.data();
}

// Each entry gets an object name, by which updateMenuItems finds it later; renaming one here means
// renaming it there. The entries that move, delete or restack a control drop any exception, while
// those that create components or open editors run through guarded.
void TInspectorFm::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto guardedAction = [this](QMenu *menu, const QString &text, const QString &name, std::function<void()> f,
                                      bool swallow) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, f, swallow] {
            if (swallow) {
                try {
                    f();
                } catch (...) {
                }
            } else {
                qiv::ui::guarded(this, f);
            }
        });
        return a;
    };
    guardedAction(PopupMenu1, QStringLiteral("up"), QStringLiteral("up"), [this] { moveSelected(0, -kNudge); }, true);
    guardedAction(PopupMenu1, QStringLiteral("down"), QStringLiteral("down"), [this] { moveSelected(0, kNudge); }, true);
    guardedAction(PopupMenu1, QStringLiteral("left"), QStringLiteral("left"), [this] { moveSelected(-kNudge, 0); }, true);
    guardedAction(PopupMenu1, QStringLiteral("right"), QStringLiteral("right"), [this] { moveSelected(kNudge, 0); }, true);
    guardedAction(PopupMenu1, QStringLiteral("delete"), QStringLiteral("delete"), [this] {
        if (TDsnRegister *controller = m_inspector->controller())
            controller->DeleteTargets();
    }, true);
    guardedAction(PopupMenu1, QStringLiteral("send to back"), QStringLiteral("sendToBack"), [this] {
        if (auto *w = qobject_cast<QWidget *>(treeComponent()))
            w->lower();
    }, true);
    guardedAction(PopupMenu1, QStringLiteral("bring to front"), QStringLiteral("bringToFront"), [this] {
        if (auto *w = qobject_cast<QWidget *>(treeComponent()))
            w->raise();
    }, true);
    guardedAction(PopupMenu1, QStringLiteral("add page"), QStringLiteral("addPage"),
                  [this] { addChildControl(QStringLiteral("TTabSheetes")); }, false);
    guardedAction(PopupMenu1, QStringLiteral("add Header"), QStringLiteral("addHeader"),
                  [this] { addChildControl(QStringLiteral("TmxOutlookBarHeader")); }, false);
    guardedAction(PopupMenu1, QStringLiteral("add button"), QStringLiteral("addButton"),
                  [this] { addChildControl(QStringLiteral("TOutlookButton")); }, false);
    guardedAction(PopupMenu1, QStringLiteral("ListViewEditor"), QStringLiteral("ListViewEditor"), [this] {
        qiv::designer::inspectorEditors().editListViewItems(this, treeComponent());
    }, false);
    guardedAction(PopupMenu1, QStringLiteral("TreeViewEditor"), QStringLiteral("TreeViewEditor"), [this] {
        qiv::designer::inspectorEditors().editTreeViewItems(this, treeComponent());
    }, false);

    guardedAction(PopupMenu2, QStringLiteral("add Table"), QStringLiteral("addTable"),
                  [this] { addAttachedComponent(QStringLiteral("TCellTable")); }, false);
    guardedAction(PopupMenu2, QStringLiteral("add query"), QStringLiteral("addQuery"),
                  [this] { addAttachedComponent(QStringLiteral("TCellQuery")); }, false);
    guardedAction(PopupMenu2, QStringLiteral("add adotable"), QStringLiteral("addAdoTable"),
                  [this] { addAttachedComponent(QStringLiteral("TADOCellTable")); }, false);
    guardedAction(PopupMenu2, QStringLiteral("add adoquery"), QStringLiteral("addAdoQuery"),
                  [this] { addAttachedComponent(QStringLiteral("TADOCellQuery")); }, false);
    guardedAction(PopupMenu2, QStringLiteral("add datasource"), QStringLiteral("addDataSource"),
                  [this] { addAttachedComponent(QStringLiteral("TDataSource")); }, false);
    guardedAction(PopupMenu2, QStringLiteral("add database"), QStringLiteral("addDatabase"),
                  [this] { addAttachedComponent(QStringLiteral("TDatabase")); }, false);
    guardedAction(PopupMenu2, QStringLiteral("add ImageList"), QStringLiteral("addImageList"),
                  [this] { addAttachedComponent(QStringLiteral("TImageList")); }, false);
    guardedAction(PopupMenu2, QStringLiteral("ImageList Editor"), QStringLiteral("ImageListEditor"), [this] {
        qiv::designer::inspectorEditors().editImageList(this, treeComponent());
    }, false);
    guardedAction(PopupMenu2, QStringLiteral("adoConnection"), QStringLiteral("adoConnection"),
                  [this] { editConnectionString(); }, false);
    guardedAction(PopupMenu2, QStringLiteral("databaseedit"), QStringLiteral("databaseedit"), [this] { editDatabase(); },
                  false);

    // Both menus carry the pair, so either mode can be left from its own menu. A click flips the
    // check mark of the entry by itself; updateMenuItems sets both marks from the mode before the
    // next popup.
    for (QMenu *menu : {PopupMenu1, PopupMenu2}) {
        menu->addSeparator();
        QAction *visual = menu->addAction(QStringLiteral("可视控件"));
        visual->setObjectName(QStringLiteral("visualMode"));
        visual->setCheckable(true);
        QAction *nonVisual = menu->addAction(QStringLiteral("非可视控件"));
        nonVisual->setObjectName(QStringLiteral("nonVisualMode"));
        nonVisual->setCheckable(true);
        connect(visual, &QAction::triggered, this, [this] { qiv::ui::guarded(this, [this] { switchTreeMode(true); }); });
        connect(nonVisual, &QAction::triggered, this, [this] { qiv::ui::guarded(this, [this] { switchTreeMode(false); }); });
    }
}

// Must run before each popup, because the entries depend on the current tree node. inherits
// accepts derived classes too. With no current node the class-bound entries are hidden, as the
// casts also give null for a null object.
void TInspectorFm::updateMenuItems()
{
    QObject *o = treeComponent();
    const auto show = [](QMenu *menu, const char *name, bool visible) {
        if (QAction *a = menu->findChild<QAction *>(QLatin1String(name)))
            a->setVisible(visible);
    };
    show(PopupMenu1, "addPage", o && o->inherits("TPageControles"));
    show(PopupMenu1, "addHeader", o && o->inherits("TmxOutlookBar"));
    show(PopupMenu1, "addButton", o && o->inherits("TmxOutlookBarHeader"));
    show(PopupMenu1, "ListViewEditor", o && o->inherits("TListView"));
    show(PopupMenu1, "TreeViewEditor", o && o->inherits("TTreeView"));
    show(PopupMenu2, "ImageListEditor", qobject_cast<TImageList *>(o) != nullptr);
    show(PopupMenu2, "adoConnection", qobject_cast<TCustomADODataSet *>(o) != nullptr);
    show(PopupMenu2, "databaseedit", qobject_cast<TDatabase *>(o) != nullptr);
    for (QMenu *menu : {PopupMenu1, PopupMenu2}) {
        // These two lookups are used without a null test, so the names have to stay the ones
        // buildMenus assigns.
        menu->findChild<QAction *>(QStringLiteral("visualMode"))->setChecked(g_visualMode);
        menu->findChild<QAction *>(QStringLiteral("nonVisualMode"))->setChecked(!g_visualMode);
    }
}

// Only the first showing does the work below; the flag is kept as a dynamic property on the tree
// panel and set before anything else, so a later show returns early and keeps the user's size,
// page and tree.
void TInspectorFm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_treePanel->property("shownOnce").toBool())
        return;
    m_treePanel->setProperty("shownOnce", true);
    // The tree starts hidden; the top bar's double-click shows it.
    m_treePanel->hide();
    // Once shown, the frame is known: the window's outer bounds are the starting ones. Later
    // showings keep where the user put it.
    placeAtStart();
    showPages(false);
    PlaceGridEditor(-1, false);
    qiv::ui::guarded(this, [this] { RebuildTree(); });
    // The bars above the lists take their heights from the fonts, known once the window is laid
    // out at its starting size: then the rows are measured.
    m_startHeight = height();
    // Runs after the pending events, when the layouts have settled. m_startHeight is taken first,
    // so showRowsAtStart can tell whether the window was resized in between.
    QTimer::singleShot(0, this, [this] { showRowsAtStart(); });
}

void TInspectorFm::showRowsAtStart()
{
    // A window the user or the designer has sized since keeps that size.
    if (height() != m_startHeight)
        return;
    // sizeHintForRow gives -1 for a list without rows; the font's height plus 4 then stands in.
    // With 20 pixel rows and a viewport of 120, missing is 10 * 20 - 120 = 80.
    const int row = std::max(ListBox1->fontMetrics().height() + 4, ListBox1->sizeHintForRow(0));
    const int missing = kStartRows * row - ListBox1->viewport()->height();
    if (missing <= 0)
        return;
    const QScreen *screen = this->screen();
    const int frame = frameGeometry().height() - height();
    // The greatest inner height that still ends at the bottom of the usable screen. QRect::bottom
    // is the last pixel inside, hence the + 1. With a bottom of 1039, a frame top of 100 and 30
    // pixels of frame, room is 1040 - 100 - 30 = 910.
    const int room = screen ? screen->availableGeometry().bottom() + 1 - frameGeometry().top() - frame : height() + missing;
    // The inner max keeps a window that already reaches below the screen at its height instead of
    // shrinking it.
    resize(width(), std::min(height() + missing, std::max(height(), room)));
}

// Double-clicks on the event list are consumed even on empty space, so the view never gets them.
// Those from the other watched widgets, the top bar and its title, toggle the tree.
bool TInspectorFm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == ListBox2->viewport()) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (QTreeWidgetItem *item = ListBox2->itemAt(at))
            qiv::ui::guarded(this, [&] { eventRowActivated(item); });
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        toggleTreePanel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TInspectorFm::treeShown() const
{
    // isHidden reflects only the panel's own state, so the answer is the same while the whole
    // window is not shown.
    return !m_treePanel->isHidden();
}

void TInspectorFm::toggleTreePanel()
{
    // The pages keep their width: the window grows by the tree's width and shrinks by it again.
    const int treeWidth = kTreePanelWidth;
    if (m_treePanel->isHidden()) {
        // Read before the panel appears, since showing it makes the splitter redistribute the
        // space. A 500 wide window with 490 wide pages becomes 700 wide, split into 200 and 490.
        const int pages = PageControl1->width();
        m_treePanel->show();
        resize(width() + treeWidth, height());
        if (auto *splitter = qobject_cast<QSplitter *>(m_treePanel->parentWidget()))
            splitter->setSizes({treeWidth, pages});
        // A window that grew past the screen's edge comes back onto it.
        if (const QScreen *screen = this->screen()) {
            const QRect room = screen->availableGeometry();
            // With a usable right edge of 1919 and a frame ending at 1999, over is 80 and the
            // window moves 80 to the left, though not beyond the screen's left edge.
            const int over = frameGeometry().right() - room.right();
            if (over > 0)
                move(qMax(room.left(), x() - over), y());
        }
    } else {
        // The panel's present width is used, not the constant, because the user may have dragged
        // the splitter: a tree widened to 260 takes 260 with it and the pages keep their width.
        const int shown = m_treePanel->width();
        m_treePanel->hide();
        resize(qMax(minimumSizeHint().width(), width() - shown), height());
    }
}

void TInspectorFm::switchTreeMode(bool visual)
{
    setVisualMode(visual);
    RebuildTree();
}

// resize takes the inner size while move places the frame, so only the size is corrected. With a
// frame adding 16 by 39, the 500 by 250 outer bounds become an inner 484 by 211. The position
// counts from the screen's own corner: on a screen starting at (1920, 0) the window goes to (1922,
// 100).
void TInspectorFm::placeAtStart()
{
    // The frame is known only once the window has been shown; until then it counts as none.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    resize(kStartBounds.width() - frameExtra.width(), kStartBounds.height() - frameExtra.height());
    const QScreen *screen = this->screen();
    move((screen ? screen->geometry().topLeft() : QPoint()) + kStartBounds.topLeft());
}

void TInspectorFm::InstallHotKeyHook()
{
    static QPointer<TInspectorFm> owner;
    // One window of the process answers the key: the one installed last.
    if (owner && owner != this && owner->m_hotKey)
        owner->m_hotKey->setEnabled(false);
    owner = this;
    // A repeated call replaces this window's shortcut, for instance after the designed form has
    // changed. With an empty key none is made, and the earlier owner's stays off.
    delete m_hotKey.data();
    const QKeySequence key = qiv::controls::keySequence(m_inspector->HotKey());
    if (key.isEmpty())
        return;
    // The key works wherever the designed form is usable (in it, in this window, in the palette),
    // so it lives on the form's window.
    const auto *form = qobject_cast<QWidget *>(m_inspector->DesignedForm());
    m_hotKey = new QShortcut(key, form ? form->window() : static_cast<QWidget *>(this));
    m_hotKey->setContext(Qt::ApplicationShortcut);
    connect(m_hotKey, &QShortcut::activated, this, [this] { hotKeyPressed(); });
}

// The key only brings the window up; it does not hide it. BeforeShow can refuse by clearing
// canShow, which starts out true.
void TInspectorFm::hotKeyPressed()
{
    bool canShow = true;
    if (m_inspector->BeforeShow)
        m_inspector->BeforeShow(m_inspector, canShow);
    if (!canShow)
        return;
    show();
    raise();
    activateWindow();
}

// A palette already in place is left alone. setParent hides a widget, so its visibility has to be
// set again afterwards, following the rolled state.
void TInspectorFm::setPaletteWidget(QWidget *palette)
{
    if (m_palette == palette)
        return;
    m_palette = palette;
    if (palette) {
        palette->setParent(SeSkinPanel3);
        SeSkinPanel3->layout()->addWidget(palette);
        palette->setVisible(!m_rolledUp);
    }
}

// The state is kept even without a palette, and setPaletteWidget applies it when one arrives.
void TInspectorFm::setPaletteRolledUp(bool rolledUp)
{
    m_rolledUp = rolledUp;
    m_rollButton->setArrowType(rolledUp ? Qt::DownArrow : Qt::UpArrow);
    if (m_palette)
        m_palette->setVisible(!rolledUp);
}

QObject *TInspectorFm::treeComponent() const
{
    return objectOf(TreeView1->currentItem());
}

// Choosing another component while the events page is open stays on events; coming from the common
// or attached pages leads to properties. The index must be read before the tabs are hidden, as
// hiding changes it.
void TInspectorFm::showPages(bool common)
{
    // Hiding the page shown moves Qt to a neighbour; which page was shown decides here.
    const int before = PageControl1->currentIndex();
    PageControl1->setTabVisible(PropertiesPage, !common);
    PageControl1->setTabVisible(EventsPage, !common);
    PageControl1->setTabVisible(AttachedPropertiesPage, false);
    PageControl1->setTabVisible(AttachedEventsPage, false);
    PageControl1->setTabVisible(CommonPage, common);
    if (common)
        PageControl1->setCurrentIndex(CommonPage);
    else if (before != EventsPage)
        PageControl1->setCurrentIndex(PropertiesPage);
    else
        PageControl1->setCurrentIndex(EventsPage);
}

// Needs TreeView1, whose icon size it sets to match the pictures.
void TInspectorFm::loadClassIcons()
{
    const int side = m_inspector->IconSize();
    m_classIcons = std::make_unique<ClassIcons>(side);
    TreeView1->setIconSize(QSize(side, side));
    // The two parts are joined as they are, so a path meant as a folder has to end in its
    // separator: "d:\pics\" gives "d:\pics\Icons.dll". A file that does not exist is passed over
    // without a message.
    const QString library = m_inspector->DllPath() + QStringLiteral("Icons.dll");
    if (QFileInfo::exists(library)) {
        // A damaged library costs its pictures, not the window: the user is told which file it is.
        try {
            m_classIcons->addLibrary(library);
        } catch (const std::exception &e) {
            qiv::ui::messageBox(this, QStringLiteral("inspector.iconLibrary"),
                                QStringLiteral("图标库“%1”无法读取：%2").arg(library, QString::fromUtf8(e.what())),
                                QStringLiteral("属性编辑"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        }
    }
    m_classIcons->addProgramBitmaps();
}

void TInspectorFm::setClassIcon(QTreeWidgetItem *item, int index)
{
    item->setIcon(0, m_classIcons->icon(index));
}

// Leaves the tree without a current item; callers that want a node selected call SelectTreeNode
// afterwards. Visual mode lists controls, the other mode the attached components.
void TInspectorFm::RebuildTree()
{
    // Cleared before the signals are blocked, so a selection that disappears is still reported and
    // treeSelectionChanged empties the lists. The items added below are added silently.
    TreeView1->clear();
    QObject *root = m_inspector->DesignedForm();
    if (!root)
        return;
    QSignalBlocker block(TreeView1);
    auto *rootItem = new QTreeWidgetItem(TreeView1, {root->objectName()});
    rootItem->setData(0, kObjectRole, QVariant::fromValue(root));
    setClassIcon(rootItem, m_classIcons->ClassIconIndex(root));
    if (g_visualMode) {
        // The search is recursive, but each hit is hung directly under the root: a button inside a
        // panel inside a page stands beside its containers, not below them.
        for (QObject *o : root->findChildren<QObject *>()) {
            if (!isListedControl(o, this))
                continue;
            bool ok = true;
            if (m_inspector->OnFilterObject)
                m_inspector->OnFilterObject(o, ok);
            if (!ok)
                continue;
            auto *item = new QTreeWidgetItem(rootItem, {o->objectName()});
            item->setData(0, kObjectRole, QVariant::fromValue(o));
            setClassIcon(item, m_classIcons->ClassIconIndex(o));
            item->setToolTip(0, captionOf(o));
        }
    } else {
        addChildren(rootItem, root, 0);
    }
    rootItem->setExpanded(true);
}

// Depth counts from 0 at the form, and a component at depth 8 still lists its children. Because
// the caller has already made the node, an object refused by OnFilterObject keeps its own entry
// and only loses what would stand below it.
void TInspectorFm::addChildren(QTreeWidgetItem *node, QObject *component, int depth)
{
    // Menus and datasets nest only a few levels; a deeper chain is not the designer's.
    constexpr int maxDepth = 8;
    if (depth > maxDepth)
        return;
    bool ok = true;
    if (m_inspector->OnFilterObject)
        m_inspector->OnFilterObject(component, ok);
    if (!ok)
        return;
    if (auto *dataSet = qobject_cast<TDataSet *>(component); dataSet && qiv::vcl::componentTag(dataSet) == qiv::designer::kAttachedTag) {
        // Fields are listed without a check of their own tag. The dataset's name is cut out of the
        // field's: "Table1ID" under "Table1" shows as "ID". When nothing remains, the field name
        // is shown instead.
        for (TField *field : dataSet->findChildren<TField *>(QString(), Qt::FindDirectChildrenOnly)) {
            QString text = field->objectName();
            text.remove(dataSet->objectName());
            auto *item = new QTreeWidgetItem(node, {text.isEmpty() ? field->FieldName() : text});
            item->setData(0, kObjectRole, QVariant::fromValue<QObject *>(field));
            setClassIcon(item, m_classIcons->indexOf(QStringLiteral("TFIELD")));
        }
    }
    for (QObject *child : component->children()) {
        // Only children with the attached tag belong here. Widgets are left to visual mode, and
        // fields were listed above, so letting them pass would show them twice.
        if (qiv::vcl::componentTag(child) != qiv::designer::kAttachedTag || qobject_cast<QWidget *>(child)
            || qobject_cast<TDsnInspector *>(child) || qobject_cast<TField *>(child))
            continue;
        auto *item = new QTreeWidgetItem(node, {child->objectName()});
        item->setData(0, kObjectRole, QVariant::fromValue(child));
        setClassIcon(item, m_classIcons->ClassIconIndex(child));
        item->setToolTip(0, captionOf(child));
        addChildren(item, child, depth + 1);
    }
}

// Does nothing while the window is hidden or when the object is not in the tree, so callers cannot
// take the selection for granted. If the current item does change, treeSelectionChanged runs
// before this returns.
void TInspectorFm::SelectTreeNode(QObject *object)
{
    if (!isVisible() || !object)
        return;
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if (objectOf(*it) == object)
            found = *it;
    }
    if (found)
        TreeView1->setCurrentItem(found);
}

// The way in for selections that come from outside the tree. m_syncing stays set for the whole
// call, so treeSelectionChanged shows the object but does not send it back; the rollback restores
// the flag on every exit, exceptions included.
void TInspectorFm::selectWithoutEcho(QObject *object)
{
    QScopedValueRollback<bool> sync(m_syncing, true);
    QObject *before = treeComponent();
    SelectTreeNode(object);
    // The same node again, or a control the tree does not list: show it all the same.
    if (treeComponent() == before || treeComponent() != object)
        ShowObject(object);
}

// A failure while showing the object is dropped, so the selection still reaches the inspector.
// That happens only in visual mode, for widgets other than the form itself. m_syncing is set
// around SelectComponent so that a tree change it causes does not select again.
void TInspectorFm::treeSelectionChanged()
{
    QObject *o = treeComponent();
    try {
        ShowObject(o);
    } catch (...) {
    }
    if (g_visualMode && !m_syncing) {
        QScopedValueRollback<bool> sync(m_syncing, true);
        if (auto *w = qobject_cast<QWidget *>(o); w && w != m_inspector->DesignedForm())
            m_inspector->SelectComponent(w);
    }
}

// The form and the tree component are handed to the row model before the object, so the context is
// in place when the object arrives. Null empties both lists and leaves the title as it was; an
// object whose class name is empty gets the label instead of the property list.
void TInspectorFm::ShowObject(QObject *component)
{
    showPages(false);
    m_shown = component;
    ListBox1->rowModel()->setDesignedForm(m_inspector->DesignedForm());
    ListBox1->rowModel()->setTreeComponent(component);
    if (!component) {
        ListBox1->rowModel()->setObject(nullptr);
        ListBox2->clear();
        return;
    }
    const TObjInfo info(component);
    if (info.ClassName().isEmpty()) {
        ListBox1->hide();
        invalidLabel->show();
        return;
    }
    ListBox1->show();
    invalidLabel->hide();
    setWindowTitle(captionOf(component));
    ListBox1->rowModel()->setObject(component);
    fillEvents(ListBox2, component, false);
}

// The attached pages are made visible before the others are hidden, so a visible page exists at
// every step. The row model gets the collection's owner, m_shown, as its tree component and the
// item as its object; the title then reads like "Grid1: TColumn". A null item only switches the
// pages.
void TInspectorFm::ShowCollectionItem(QObject *item)
{
    m_shownItem = item;
    PageControl1->setTabVisible(AttachedPropertiesPage, true);
    PageControl1->setTabVisible(AttachedEventsPage, true);
    PageControl1->setTabVisible(PropertiesPage, false);
    PageControl1->setTabVisible(EventsPage, false);
    PageControl1->setTabVisible(CommonPage, false);
    PageControl1->setCurrentIndex(AttachedPropertiesPage);
    if (!item)
        return;
    setWindowTitle((m_shown ? m_shown->objectName() : QString()) + QStringLiteral(": ") + TObjInfo(item).ClassName());
    ListBox3->rowModel()->setDesignedForm(m_inspector->DesignedForm());
    ListBox3->rowModel()->setTreeComponent(m_shown);
    ListBox3->rowModel()->setObject(item);
    fillEvents(ListBox4, item, true);
}

// m_filling covers the whole fill, since each setText and setCheckState sends itemChanged. An own
// event shows the handler's name, an attached one only whether there is a handler.
void TInspectorFm::fillEvents(QTreeWidget *list, QObject *object, bool attached)
{
    QScopedValueRollback<bool> filling(m_filling, true);
    list->clear();
    const qiv::designer::InspectorEventHost &host = qiv::designer::inspectorEventHost();
    const QStringList events = host.eventNames(object);
    // The name column holds the check box and the widest event name, whatever the font.
    const QFontMetrics metrics(list->font());
    int widest = metrics.horizontalAdvance(list->headerItem()->text(EventNameColumn));
    for (const QString &event : events)
        widest = qMax(widest, metrics.horizontalAdvance(event));
    // With a widest name of 120, an indicator of 16, an indentation of 20 and characters averaging
    // 7, the column becomes 120 + 16 + 20 + 21 = 177 wide.
    list->setColumnWidth(EventNameColumn, widest + list->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                                              + list->indentation() + 3 * metrics.averageCharWidth());
    for (const QString &event : events) {
        const QString handler = host.handlerName(object, event);
        auto *item = new QTreeWidgetItem(list);
        item->setText(EventNameColumn, event);
        item->setCheckState(EventNameColumn, eventMark(handler));
        item->setText(EventHandlerColumn, attached ? (handler.isEmpty() ? QStringLiteral("Unassigned") : QStringLiteral("Assigned"))
                                                   : handler);
        // ItemIsUserCheckable is missing from both sets, so the box only displays the state and a
        // click cannot change it.
        item->setFlags(attached ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
}

// An event without a handler first goes to the form's OnBtnClick, which receives a value such as
// "Button1.OnClick" and may change it. The event designer then opens with that value if there is a
// cell. An event already linked skips the first step. The row is read again at the end to show the
// resulting link.
void TInspectorFm::eventRowActivated(QTreeWidgetItem *item)
{
    QObject *component = m_shown;
    if (!item || !component)
        return;
    const QString event = item->text(EventNameColumn);
    QString value = component->objectName() + QLatin1Char('.') + event;
    qiv::designer::InspectorEventHost &host = qiv::designer::inspectorEventHost();
    if (host.handlerName(component, event).isEmpty() && m_inspector->OnBtnClick)
        m_inspector->CallPropEditorFor(component, event, value);
    if (TCustomDBCell *cell = m_inspector->Cell())
        host.showEventDesigner(cell, value);
    refreshEventRow(item);
}

// Takes box and text from the event host rather than from what was typed, so a refused edit goes
// back to the linked name. m_filling keeps these writes from returning through itemChanged.
void TInspectorFm::refreshEventRow(QTreeWidgetItem *item)
{
    QObject *component = m_shown;
    if (!component)
        return;
    QScopedValueRollback<bool> filling(m_filling, true);
    const QString handler = qiv::designer::inspectorEventHost().handlerName(component, item->text(EventNameColumn));
    item->setCheckState(EventNameColumn, eventMark(handler));
    item->setText(EventHandlerColumn, handler);
}

// Clearing a linked row unlinks the event. Any other edit, including clearing a row that was
// already empty, only beeps, and refreshEventRow restores the text.
void TInspectorFm::eventHandlerEdited(QTreeWidgetItem *item, const QString &text)
{
    QObject *component = m_shown;
    if (!item || !component)
        return;
    const QString event = item->text(EventNameColumn);
    qiv::designer::InspectorEventHost &host = qiv::designer::inspectorEventHost();
    const QString before = host.handlerName(component, event);
    if (text.isEmpty() && !before.isEmpty()) {
        host.unlink(component, event);
    } else {
        // Only emptying is allowed: a handler is linked by a double-click.
        qiv::controls::beep();
    }
    // The row is being committed by its own editor: it is changed in place, not rebuilt.
    refreshEventRow(item);
}

// Offsets are in pixels with y growing downwards, so "up" passes -2. The form itself is not moved.
void TInspectorFm::moveSelected(int dx, int dy)
{
    if (auto *w = qobject_cast<QWidget *>(treeComponent()); w && w != m_inspector->DesignedForm())
        w->move(w->x() + dx, w->y() + dy);
}

// Gives no value when there is no form, when the user cancels, or when the name is refused, the
// last with a message. Surrounding spaces are cut, so " Edit1 " becomes "Edit1"; an empty answer
// counts as an invalid name.
std::optional<QString> TInspectorFm::askComponentName()
{
    QObject *form = m_inspector->DesignedForm();
    if (!form)
        return std::nullopt;
    const std::optional<QString> answer = qiv::ui::inputBox(this, QStringLiteral("inspector.componentName"), QString(),
                                                            QStringLiteral("请输入控件名称"));
    if (!answer)
        return std::nullopt;
    const QString name = answer->trimmed();
    // The name is checked before anything is made, so a refused name leaves nothing behind.
    if (!isIdentifier(name)) {
        qiv::ui::messageBox(this, QStringLiteral("inspector.badComponentName"),
                            QStringLiteral("“%1”不是有效的控件名称：名称以字母或下划线开头，只含字母、数字和下划线。").arg(*answer),
                            QStringLiteral("属性编辑"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return std::nullopt;
    }
    if (qiv::vcl::findOwnedComponent(form, name)) {
        qiv::ui::messageBox(this, QStringLiteral("inspector.componentNameTaken"),
                            QStringLiteral("窗体中已有名为“%1”的控件。").arg(name), QStringLiteral("属性编辑"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return std::nullopt;
    }
    return name;
}

QWidget *TInspectorFm::addChildControl(const QString &className)
{
    auto *container = qobject_cast<QWidget *>(treeComponent());
    // Each class needs its own kind of container: a sheet goes into a TPageControles, a header
    // into a TmxOutlookBar and a button into a TmxOutlookBarHeader. The check is made here as well
    // as in the menu, because the branches below rely on it; the last one takes any remaining
    // container for a header.
    if (!container || !container->inherits(className == QLatin1String("TTabSheetes")       ? "TPageControles"
                                           : className == QLatin1String("TmxOutlookBarHeader") ? "TmxOutlookBar"
                                                                                              : "TmxOutlookBarHeader"))
        return nullptr;
    const std::optional<QString> name = askComponentName();
    if (!name)
        return nullptr;
    QWidget *made = nullptr;
    if (auto *pages = qobject_cast<TPageControles *>(container)) {
        auto *sheet = new TTabSheetes(pages);
        sheet->setObjectName(*name);
        sheet->SetCaption(*name);
        pages->addSheet(sheet);
        pages->setCurrentWidget(sheet);
        made = sheet;
    } else if (className == QLatin1String("TmxOutlookBarHeader")) {
        made = new TmxOutlookBarHeader(container);
        made->setObjectName(*name);
        made->setProperty("Caption", *name);
    } else {
        auto *button = new TOutlookButton(container);
        button->setObjectName(*name);
        button->setProperty("ImageIndex", 0);
        made = button;
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    made->show();
    // The new control is designed like the others from now on.
    if (TDsnRegister *controller = m_inspector->controller(); controller && controller->designing())
        controller->CoverControl(made);
    // The tree must be rebuilt first, as SelectTreeNode finds only objects that already have an
    // item.
    RebuildTree();
    SelectTreeNode(made);
    return made;
}

// The form becomes the parent of whatever is made here. A class name not listed below yields
// nullptr, after the name has been asked for.
QObject *TInspectorFm::addAttachedComponent(const QString &className)
{
    QObject *form = m_inspector->DesignedForm();
    const std::optional<QString> answer = askComponentName();
    if (!form || !answer)
        return nullptr;
    const QString name = *answer;
    TCustomDBCell *cell = m_inspector->Cell();
    QObject *made = nullptr;
    if (className == QLatin1String("TCellTable")) {
        auto *table = new TCellTable(form);
        // The cell may be null, as on the start screen; it is passed on all the same, and only the
        // database name, which is read from the cell, needs the test. The ADO classes get the
        // owner cell alone.
        table->SetOwnerCell(cell);
        if (cell)
            table->SetDatabaseName(cell->GetDatabaseName());
        made = table;
    } else if (className == QLatin1String("TCellQuery")) {
        auto *query = new TCellQuery(form);
        query->SetOwnerCell(cell);
        if (cell)
            query->SetDatabaseName(cell->GetDatabaseName());
        made = query;
    } else if (className == QLatin1String("TADOCellTable")) {
        auto *table = new TADOCellTable(form);
        table->SetOwnerCell(cell);
        made = table;
    } else if (className == QLatin1String("TADOCellQuery")) {
        auto *query = new TADOCellQuery(form);
        query->SetOwnerCell(cell);
        made = query;
    } else if (className == QLatin1String("TDataSource")) {
        made = new TDataSource(form);
    } else if (className == QLatin1String("TDatabase")) {
        made = new TDatabase(form);
    } else if (className == QLatin1String("TImageList")) {
        made = new TImageList(form);
    }
    if (!made)
        return nullptr;
    made->setObjectName(name);
    // addChildren lists only children with this tag, so without it, or with it set after
    // RebuildTree, the new component would not appear in the tree.
    qiv::vcl::setComponentTag(made, qiv::designer::kAttachedTag);
    RebuildTree();
    SelectTreeNode(made);
    return made;
}

void TInspectorFm::editConnectionString()
{
    auto *dataSet = qobject_cast<TCustomADODataSet *>(treeComponent());
    if (!dataSet)
        return;
    // The dialog works on its own copy of the string; the dataset is written only after Accepted,
    // so cancelling leaves it as it was.
    TConnectionStringDlg dialog(this);
    dialog.setConnectionString(dataSet->ConnectionString());
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() == QDialog::Accepted)
        dataSet->SetConnectionString(dialog.connectionString());
}

void TInspectorFm::editDatabase()
{
    auto *database = qobject_cast<TDatabase *>(treeComponent());
    if (!database)
        return;
    // As with the connection string, the database is loaded into the dialog and stored back only
    // after Accepted.
    TDatabaseParamsDlg dialog(this);
    dialog.load(*database);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() == QDialog::Accepted)
        dialog.store(*database);
}

// Rewrites the grid from the properties the selected targets share. The property edited last, kept
// in m_gridName, is looked up among the new rows and its editor is placed again without taking the
// focus; if it is no longer shared, row -1 parks the editors.
void TInspectorFm::fillCommonGrid()
{
    TMultiProps *set = m_inspector->propertySet();
    if (!set)
        return;
    const QStringList names = set->CommonNames();
    const QStringList values = set->CommonValues();
    QStringList allNames;
    QStringList captions;
    m_inspector->GetPropNames(allNames, captions);
    StringGrid1->setRowCount(int(names.size()) + 1);
    const TGridCp *grid = m_inspector->Grid();
    StringGrid1->setItem(0, 1, new QTableWidgetItem(grid->PropCp));
    StringGrid1->setItem(0, 2, new QTableWidgetItem(grid->ValueCp));
    const QFontMetrics metrics(StringGrid1->font());
    // At least ten capital Ms wide, whatever the setting: with PropWid 80 and a font giving 110,
    // the column gets 110.
    StringGrid1->setColumnWidth(1, qMax(grid->PropWid, metrics.horizontalAdvance(QStringLiteral("MMMMMMMMMM"))));
    int remembered = -1;
    for (int i = 0; i < names.size(); ++i) {
        const int at = allNames.indexOf(names.at(i));
        StringGrid1->setItem(i + 1, 0, new QTableWidgetItem(names.at(i)));
        // A name that GetPropNames does not return is shown as its own caption.
        StringGrid1->setItem(i + 1, 1, new QTableWidgetItem(at >= 0 ? captions.at(at) : names.at(i)));
        StringGrid1->setItem(i + 1, 2, new QTableWidgetItem(values.value(i)));
        if (names.at(i) == m_gridName)
            remembered = i + 1;
    }
    if (remembered > 0)
        StringGrid1->setCurrentCell(remembered, 2);
    PlaceGridEditor(remembered, false);
}

// Returns an empty text both for a property that is not in the grid and for one whose value is
// empty.
QString TInspectorFm::gridValue(const QString &propName) const
{
    for (int row = 1; row < StringGrid1->rowCount(); ++row) {
        if (StringGrid1->item(row, 0) && StringGrid1->item(row, 0)->text() == propName)
            return StringGrid1->item(row, 2) ? StringGrid1->item(row, 2)->text() : QString();
    }
    return QString();
}

// Moves the shared editors onto a row, or parks them when the row is a heading, out of range or
// without a name. focus is true only for a click by the user, so refilling the grid does not pull
// the keyboard away.
void TInspectorFm::PlaceGridEditor(int row, bool focus)
{
    if (row < 1 || row >= StringGrid1->rowCount() || !StringGrid1->item(row, 0)) {
        Edit3->setEnabled(false);
        // The position doubles as a mark: commitGridEdit ignores the field while its x is -2000 or
        // less.
        Edit3->move(-2000, Edit3->y());
        SpeedButton1->hide();
        ComboBox1->hide();
        return;
    }
    m_gridName = StringGrid1->item(row, 0)->text();
    const QRect cell = StringGrid1->visualRect(StringGrid1->model()->index(row, 2));
    const QString text = StringGrid1->item(row, 2) ? StringGrid1->item(row, 2)->text() : QString();
    TMultiProps *set = m_inspector->propertySet();
    // Only the first target decides which kind of editor the shared property gets.
    QObject *first = set && !set->targets().isEmpty() ? set->targets().first() : nullptr;
    const std::optional<PublishedProperty> p =
        first ? qiv::vcl::findPublishedProperty(first, m_gridName, true) : std::nullopt;
    const bool enumeration = p && TObjInfo::typeKind(*p) == tkEnumeration;
    if (enumeration) {
        ComboBox1->clear();
        // An enumeration of another kind than Enum is offered as False and True. If the present
        // text matches no entry, findText gives -1 and the box shows no choice.
        if (p->kind == PublishedProperty::Kind::Enum) {
            const QMetaEnum e = p->meta.enumerator();
            for (int i = 0; i < e.keyCount(); ++i)
                ComboBox1->addItem(QString::fromLatin1(e.key(i)));
        } else {
            ComboBox1->addItems({QStringLiteral("False"), QStringLiteral("True")});
        }
        ComboBox1->setGeometry(cell.adjusted(1, 1, 2, 2));
        ComboBox1->setCurrentIndex(ComboBox1->findText(text));
        ComboBox1->show();
        Edit3->hide();
    } else {
        ComboBox1->hide();
        Edit3->show();
        Edit3->setEnabled(true);
    }
    // Properties in BtnProps are changed through the button, so typing is switched off for them.
    if (m_inspector->BtnProps().contains(m_gridName)) {
        Edit3->setEnabled(false);
        const int side = cell.height();
        // For a cell from x 100 to 199 and 20 high, the button starts at 199 - 20 + 1 = 180 and
        // fills the last 20 pixels, while the edit field keeps 100 to 179.
        SpeedButton1->setGeometry(cell.right() - side + 1, cell.top(), side, side);
        SpeedButton1->show();
        SpeedButton1->raise();
    } else {
        SpeedButton1->hide();
        Edit3->setEnabled(true);
        if (focus && Edit3->isVisible())
            Edit3->setFocus();
    }
    Edit3->setGeometry(SpeedButton1->isVisible() ? cell.adjusted(0, 0, -cell.height(), 0) : cell);
    // Edit3 receives the value even when the combo box covers the cell, because both commit
    // through it. The modified flag is cleared so that merely visiting a row writes nothing.
    Edit3->setText(text);
    Edit3->setModified(false);
    Edit3->selectAll();
}

// Writes only a real edit, and only while the current row is still the one the editor was placed
// on. Otherwise the text could go to another property.
void TInspectorFm::commitGridEdit()
{
    if (!Edit3->isModified() || Edit3->x() <= -2000)
        return;
    const int row = StringGrid1->currentRow();
    if (row < 1 || !StringGrid1->item(row, 0) || StringGrid1->item(row, 0)->text() != m_gridName)
        return;
    // Cleared before the write: if setting the property takes the focus away, the second
    // editingFinished finds nothing left to commit.
    Edit3->setModified(false);
    m_inspector->SetPropValue(m_gridName, Edit3->text());
    fillCommonGrid();
}

// Needs a form handler and a current property row. The handler receives the text in the edit field
// and may change it; the result is written to the property even when it is unchanged, and the grid
// is then refilled with the values now in force.
void TInspectorFm::gridButtonClicked()
{
    if (!m_inspector->OnBtnClick)
        return;
    const int row = StringGrid1->currentRow();
    if (row < 1 || !StringGrid1->item(row, 0))
        return;
    const QString name = StringGrid1->item(row, 0)->text();
    QString value = Edit3->text();
    m_inspector->CallPropEditor(name, value);
    Edit3->setText(value);
    m_inspector->SetPropValue(name, value);
    fillCommonGrid();
}

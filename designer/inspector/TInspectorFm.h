#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class ClassIcons;
class InspectorPropertyView;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QShortcut;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDsnInspector;

// The window "属性（事件）编辑器": the designed form's components in a tree, and five pages of
// the one chosen: its properties, its events, the properties and events of a collection item,
// and the common properties of a multi-selection. Owned by its inspector, made when design mode
// starts and freed when it ends.
class TInspectorFm : public QWidget
{
    Q_OBJECT

public:
    // The pages, in tab order.
    enum Page { PropertiesPage, EventsPage, AttachedPropertiesPage, AttachedEventsPage, CommonPage };
    // The event page's columns.
    enum EventColumn { EventNameColumn, EventHandlerColumn };

    explicit TInspectorFm(TDsnInspector *inspector, QWidget *parent = nullptr);
    ~TInspectorFm() override;

    TDsnInspector *inspector() const { return m_inspector; }
    // Fills the properties and events pages with the component's.
    void ShowObject(QObject *component);
    // Fills the attached pages with a collection item's.
    void ShowCollectionItem(QObject *item);
    void RebuildTree();
    // Selects the tree node of the object, when the window is visible.
    void SelectTreeNode(QObject *object);
    // Selects the object's tree node and shows it, without selecting it on the stage again.
    void selectWithoutEcho(QObject *object);
    bool syncing() const { return m_syncing; }
    // Fills the common-properties grid from the selection's property set.
    void fillCommonGrid();
    // Places the grid's editors on a row (-1: none).
    void PlaceGridEditor(int row, bool focus);
    void showPages(bool common);
    QObject *shownObject() const { return m_shown; }
    // The tree's pictures, one per class name.
    const ClassIcons &classIcons() const { return *m_classIcons; }
    // The value text of the common grid's row of that property, empty when it has none.
    QString gridValue(const QString &propName) const;
    // The widget of the palette in the top bar (the designer's palette, when there is one).
    void setPaletteWidget(QWidget *palette);
    QWidget *paletteWidget() const { return m_palette; }
    // The top bar's palette is hidden while the bar is rolled up (at start) and shown when the
    // bar's arrow rolls it down.
    bool paletteRolledUp() const { return m_rolledUp; }
    void setPaletteRolledUp(bool rolledUp);
    static bool visualMode();
    static void setVisualMode(bool visual);
    // The tree's "可视控件" and "非可视控件": the mode, and the tree listed again in it.
    void switchTreeMode(bool visual);
    // The component tree's panel: hidden when the window first shows; a double-click on the top
    // bar shows it, the window growing by its width, and hides it again.
    bool treeShown() const;
    void toggleTreePanel();

    // Makes this window the one the inspector's hot key shows from anywhere in the program (the
    // window installed last owns it; Shift, Ctrl and Alt must be as the key says). BeforeShow may
    // refuse. The key stays with this window until it is freed.
    void InstallHotKeyHook();
    // The hot key was pressed.
    void hotKeyPressed();

    // A double-click on an event row: links an unlinked event through the form and opens the
    // event editor on "<component>.<event>".
    void eventRowActivated(QTreeWidgetItem *item);
    // The event handler's text was edited: emptied unlinks; anything else only beeps.
    void eventHandlerEdited(QTreeWidgetItem *item, const QString &text);
    // The non-visual add commands: ask a name, then make the component when the name is free.
    QObject *addAttachedComponent(const QString &className);
    // The tree's "add page", "add Header" and "add button": a page of the selected page control,
    // a header of the selected outlook bar or a button of the selected header, named as asked.
    QWidget *addChildControl(const QString &className);

    QFrame *SeSkinPanel3 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    InspectorPropertyView *ListBox1 = nullptr;
    QLabel *invalidLabel = nullptr;
    QTreeWidget *ListBox2 = nullptr;
    InspectorPropertyView *ListBox3 = nullptr;
    QTreeWidget *ListBox4 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void treeSelectionChanged();
    void addChildren(QTreeWidgetItem *node, QObject *component, int depth);
    void fillEvents(QTreeWidget *list, QObject *object, bool attached);
    void refreshEventRow(QTreeWidgetItem *item);
    void moveSelected(int dx, int dy);
    // Where a new window stands: its frame at left 2, top 100 of the screen, 500 x 250.
    void placeAtStart();
    // Grows the new window to show rows of properties, once it is laid out.
    void showRowsAtStart();
    void commitGridEdit();
    void gridButtonClicked();
    void editConnectionString();
    void editDatabase();
    QObject *treeComponent() const;
    void updateMenuItems();
    // The icon library beside the program first, then the program's own bitmaps.
    void loadClassIcons();
    void setClassIcon(QTreeWidgetItem *item, int index);
    // Asks the new component's name; nothing when cancelled or when the name is no identifier or
    // taken in the form (the user is told).
    std::optional<QString> askComponentName();

    TDsnInspector *m_inspector;
    std::unique_ptr<ClassIcons> m_classIcons;
    QPointer<QObject> m_shown;
    QPointer<QObject> m_shownItem;
    QWidget *m_treePanel = nullptr;
    QWidget *m_palette = nullptr;
    QToolButton *m_rollButton = nullptr;
    QPointer<QShortcut> m_hotKey;
    bool m_rolledUp = true;
    QString m_gridName;
    bool m_syncing = false;
    bool m_filling = false;
    int m_startHeight = -1;
};

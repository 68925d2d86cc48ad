#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QAction;
class QDropEvent;
class QToolBar;
class QTreeWidget;
class TDBGridColumns;

namespace qiv::designer {

// What the collection editor needs of a collection: its items in order, their texts, and adding,
// deleting and moving them. The collection itself is not owned.
class EditedCollection
{
public:
    virtual ~EditedCollection() = default;
    // The collection object, by which open editors are found again.
    virtual QObject *object() const = 0;
    virtual int count() const = 0;
    virtual QObject *item(int index) const = 0;
    virtual QString displayName(int index) const = 0;
    // A collection that describes its items in several columns; 0 for the one "index - name" column.
    virtual int columnCount() const { return 0; }
    virtual QString columnCaption(int) const { return QString(); }
    virtual QString columnText(int, int) const { return QString(); }
    virtual void add() = 0;
    virtual void remove(int index) = 0;
    virtual void clear() = 0;
    virtual void move(int from, int to) = 0;
    virtual void beginUpdate() {}
    virtual void endUpdate() {}
    // The user is about to change the items or one of them: a collection that makes its items
    // afresh from elsewhere (a grid's columns from its fields) keeps them as its own from now on,
    // so that what the editor changed is stored.
    virtual void customize() {}
};

// The columns of a grid as an edited collection.
std::unique_ptr<EditedCollection> gridColumnsCollection(TDBGridColumns *columns);
// The collection a designed control publishes (a grid's Columns, a status bar's Panels) as an
// edited collection; none for any other object.
std::unique_ptr<EditedCollection> editedCollectionOf(QObject *collection);

// What the editor asks of the inspector that opened it.
struct CollectionInspector
{
    // Shows a collection item's properties and events on the pages for collection items.
    std::function<void(QObject *item)> showItem;
    // Shows a component's properties on the main pages again.
    std::function<void(QObject *component)> showComponent;
};

enum CollectionEditorOption { coAdd = 1, coDelete = 2, coMove = 4 };

} // namespace qiv::designer

// The collection editor: a small window, on top, listing a collection's items to add, delete and
// reorder them; a click on an item shows it in the inspector. Every change goes straight into the
// live collection. One editor per component, collection and editor name.
class TCollEditor : public QWidget
{
    Q_OBJECT
public:
    TCollEditor(QWidget *inspectorWindow, std::unique_ptr<qiv::designer::EditedCollection> collection,
                QObject *component, int options, const qiv::designer::CollectionInspector &inspector);
    ~TCollEditor() override;

    QObject *Component() const { return m_component; }
    QObject *Collection() const;
    QString editorName() const { return m_editorName; }
    void setEditorName(const QString &name);
    void RefreshItemList();
    // The rows selected, in list order.
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);

    static QList<TCollEditor *> openEditors();
    // An item, or an object of an item (a column's title), was changed elsewhere (in the
    // inspector): the editors listing it keep their collection's items and show them anew.
    static void itemChanged(QObject *item);

    QToolBar *ToolBar1 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QAction *AddCmd = nullptr;
    QAction *DeleteCmd = nullptr;
    QAction *MoveUpCmd = nullptr;
    QAction *MoveDownCmd = nullptr;
    QAction *SelectAllCmd = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void AddClick();
    void DeleteClick();
    void MoveUpClick();
    void MoveDownClick();
    void selectMoved(const QList<QPointer<QObject>> &items);
    void SelectAll1Click();
    void ListView1Click();
    // Shows the current row in the inspector, or the first selected one; nothing when none is.
    void ShowSelectedItem();
    // The row a drop lands on: an existing row that is not itself dragged, and only rows of this
    // list; -1 otherwise.
    int dropRow(const QDropEvent *event) const;
    void ListView1DragDrop(int row);
    void SelectionUpdate();
    void StoreSelection();

    std::unique_ptr<qiv::designer::EditedCollection> m_collection;
    QPointer<QObject> m_component;
    QPointer<QObject> m_collectionObject;
    qiv::designer::CollectionInspector m_inspector;
    QString m_editorName;
    QList<QPointer<QObject>> m_selection;
    int m_options = 0;
    int m_lock = 0;
    // The item a selection made by the mouse press of the running click showed.
    QPointer<QObject> m_shownBySelection;
};

// The open editor of that component, collection and name (any case), brought to the front, or a
// new one shown (not modal) and owned by the inspector window. Nothing when it cannot be made.
TCollEditor *ShowCollectionEditor(QWidget *inspectorWindow, QObject *component, int options,
                                  const QString &editorName,
                                  std::unique_ptr<qiv::designer::EditedCollection> collection,
                                  const qiv::designer::CollectionInspector &inspector);
// ShowCollectionEditor with adding, deleting and moving allowed.
TCollEditor *EditCollection(QWidget *inspectorWindow, QObject *component,
                            std::unique_ptr<qiv::designer::EditedCollection> collection, const QString &editorName,
                            const qiv::designer::CollectionInspector &inspector);

#pragma once

#include <QtWidgets/QTreeView>

#include <functional>

class InspectorRowDelegate;
class InspectorRowModel;
class TListScreen;

// One property page of the inspector: the rows of an object under a movable divider, with the
// in-place editors of their values. A double-click (or "...") on a value runs the row's dialog,
// steps an enumeration or toggles a set element; on a name it expands or collapses a set or an
// object value, and hands a collection to the collection editor.
class InspectorPropertyView : public QTreeView
{
    Q_OBJECT

public:
    explicit InspectorPropertyView(QWidget *parent = nullptr);

    InspectorRowModel *rowModel() const { return m_model; }
    InspectorRowDelegate *rowDelegate() const { return m_delegate; }
    // The double-click action on a row, as the pointer in the value or the name column starts it.
    void runRowAction(const QModelIndex &index);
    // Opens the pick list under the row's value: data sources, datasets, image lists, field names
    // or the names of an enumeration. A field row whose data source has no dataset opens nothing.
    // False when nothing opened.
    bool dropDown(const QModelIndex &index);
    // The pick list, made with the view; open while dropDownOpen().
    TListScreen *pickList() const { return m_pickList; }
    bool dropDownOpen() const { return m_dropDownOpen; }

    // Opens the collection editor on a collection value: the collection and its type's name.
    std::function<void(QObject *collection, const QString &typeName)> onEditCollection;
    // Runs the form's "..." action for the property of the object (rows the model says it serves).
    std::function<void(QObject *object, const QString &propName)> onFormAction;

signals:
    // A value of the shown object was changed here.
    void valueWritten(QObject *object, const QString &propName);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The divider stays at least 20 pixels inside either edge, so names and values both show.
    void resizeEvent(QResizeEvent *event) override;

private:
    void valueAction(const QModelIndex &index);
    void nameAction(const QModelIndex &index);

    InspectorRowModel *m_model;
    InspectorRowDelegate *m_delegate;
    TListScreen *m_pickList;
    bool m_dropDownOpen = false;
};

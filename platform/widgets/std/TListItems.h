#pragma once

#include "platform/text/HeldShare.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class TListColumn;
class TListItems;

// One row of a list view: its caption in the first column and its sub-items in the next ones. The
// row belongs to the view's item collection; a deleted row raises on every use.
class TListItem : public QObject
{
    Q_OBJECT

public:
    TListItem(TListItems *owner, QTreeWidgetItem *item);

    QTreeWidgetItem *item() const; // raises when the row was deleted
    bool isAliveRow() const { return m_item != nullptr; }

    QString Caption() const;
    void SetCaption(const QString &value);
    bool Checked() const;
    void SetChecked(bool value);
    // The state flags by their index: 0 cut, 1 drop target, 2 focused, 3 selected.
    bool State(int index) const;
    void SetState(int index, bool value);
    // The image slots by their index: 0 image, 1 overlay, 2 state image.
    int Image(int index) const;
    void SetImage(int index, int value);
    int Indent() const { return m_indent; }
    void SetIndent(int value) { m_indent = value; }
    QStringList SubItems() const;
    // The sub-items of a view row, as SubItems gives them.
    static QStringList subItemsOf(const QTreeWidgetItem *row);
    void SetSubItems(const QStringList &value);
    int SubItemImage(int index) const;
    void SetSubItemImage(int value, int index);

    int Index() const;
    QTreeWidget *ListView() const;
    TListItems *Owner() const { return m_owner; }

    void Assign(TListItem *source);
    void CancelEdit();
    void Delete();
    QRect DisplayRect(int code) const;
    bool EditCaption();
    void MakeVisible(bool partialOk);
    void Update();
    // The work area the item stands in (icon styles of a list view), -1 for none.
    int WorkArea() const;
    // Where the item stands in an icon style, in the view's content coordinates.
    int Left() const;
    void SetLeft(int value);
    int Top() const;
    void SetTop(int value);
    // The number the program keeps with the item (a pointer's value), 0 for none.
    qint64 Data() const;
    void SetData(qint64 value);

private:
    friend class TListItems;
    TListItems *m_owner;
    QTreeWidgetItem *m_item;
    int m_indent = 0;
    bool m_cut = false;
    bool m_dropTarget = false;
};

// The rows of a list view, each a TListItem made on first use.
class TListItems : public QObject
{
    Q_OBJECT

public:
    explicit TListItems(QTreeWidget *owner);
    // The collection of a view, made on first use.
    static TListItems *of(QTreeWidget *view);

    TListItem *itemOf(QTreeWidgetItem *row);
    QTreeWidget *view() const { return m_view; }

    int Count() const;
    // Fewer rows drop the last ones; more add empty ones in one step, refused past the size bound
    // of a table before any is made.
    void SetCount(int value);
    TListItem *Item(int index);
    void SetItem(TListItem *value, int index);
    QTreeWidget *Owner() const { return m_view; }

    TListItem *Add();
    TListItem *Insert(int index);
    void Assign(TListItems *source);
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void Delete(int index);
    int IndexOf(TListItem *value) const;

    void forget(QTreeWidgetItem *row);

private:
    // An empty row as the view's settings make it, not yet in the view.
    QTreeWidgetItem *newRow() const;
    // The rows count against what scripts may hold together: taken before rows are made, given
    // back when they go.
    void holdRows(qint64 rows);

    qiv::text::HeldShare m_held{"列表项"};
    QTreeWidget *m_view;
    QHash<QTreeWidgetItem *, TListItem *> m_items;
    int m_updates = 0;
};

// The columns of a list view as a collection: adding one adds a column at the end.
class TListColumns : public QObject
{
    Q_OBJECT

public:
    explicit TListColumns(QTreeWidget *view);
    // The collection of a view, made on first use.
    static TListColumns *of(QTreeWidget *view);

    QTreeWidget *view() const { return m_view; }
    int Count() const;
    TListColumn *Items(int index) const;
    TListColumn *Add();
    void Delete(int index);
    void Clear();

private:
    QTreeWidget *m_view;
};

// One column of a list view's report style: its header caption and its width limits.
class TListColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(TListColumns *Collection READ Collection)

public:
    TListColumn(QTreeWidget *view, int index);
    // The column of that index, made on first use; a view has as many columns as its header.
    static TListColumn *of(QTreeWidget *view, int index);

    QString Caption() const;
    void SetCaption(const QString &value);
    int Width() const;
    void SetWidth(int value);
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int value);
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; }
    int Tag() const { return m_tag; }
    void SetTag(int value) { m_tag = value; }
    void Assign(TListColumn *source);
    TListColumns *Collection() const { return TListColumns::of(m_view); }

private:
    QTreeWidget *m_view;
    int m_index;
    int m_minWidth = 0;
    int m_maxWidth = 0;
    int m_imageIndex = -1;
    int m_tag = 0;
    bool m_autoSize = false;
};

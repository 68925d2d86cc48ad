#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QString>

#include <functional>

class TWorkAreas;

// One work area of a list view's icon styles: a rectangle of the view's content that holds items
// of its own, and the name shown with it.
class TWorkArea : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)

public:
    explicit TWorkArea(TWorkAreas *collection);

    QRect Rect() const { return m_rect; }
    void SetRect(const QRect &value);
    QString DisplayName() const { return m_displayName; }
    void SetDisplayName(const QString &value);
    int Index() const;
    void SetIndex(int value);
    TWorkAreas *Collection() const { return m_collection; }

private:
    TWorkAreas *m_collection;
    QRect m_rect;
    QString m_displayName;
};

// The work areas of a list view, in order. Every change runs OnChange, so the view places and
// draws its items again.
class TWorkAreas : public QObject
{
    Q_OBJECT

public:
    explicit TWorkAreas(QObject *owner);

    int Count() const { return int(m_items.size()); }
    TWorkArea *Items(int index) const; // raises EListError outside the list
    TWorkArea *Add();
    TWorkArea *Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TWorkArea *area) const { return int(m_items.indexOf(area)); }
    void move(int from, int to);
    void changed();

    std::function<void()> OnChange;

private:
    QList<TWorkArea *> m_items;
};

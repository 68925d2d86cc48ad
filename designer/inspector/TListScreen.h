#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>

#include <functional>

class QListWidget;

// The inspector's pick list: a borderless drop-down under a value cell, its top row a picture
// of the cell, below it the choices (at most six rows, then it scrolls). A click or Enter on a
// choice applies it and closes; Esc, a click elsewhere or another window becoming active closes
// it without a change. One per inspector list, shown and hidden for each drop-down.
class TListScreen : public QFrame
{
    Q_OBJECT

public:
    static constexpr int maxRows = 6;

    explicit TListScreen(QWidget *owner);

    // Fills the choices (text and, for object choices, the object) and shows the list under the
    // cell, given in global coordinates, with the cell's picture on top.
    void popup(const QRect &cell, const QPixmap &snapshot, const QList<QPair<QString, QObject *>> &items,
               const QString &current);
    // Applies the choice of that row and closes.
    void choose(int row);

    QListWidget *ListBox1 = nullptr;
    // The chosen text and object, before the list closes.
    std::function<void(const QString &text, QObject *choice)> onChoose;
    // The list closed, with or without a choice (the owner's drop-down-open mark is cleared).
    std::function<void()> onHidden;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPixmap m_snapshot;
    int m_cellHeight = 0;
};

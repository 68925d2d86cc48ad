#pragma once

#include "platform/vcl/TNotifyEvent.h"

#include <QtWidgets/QListWidget>

// A list box that tells OnScrollDrag about every move of its vertical scroll bar (arrows, page
// areas, thumb dragging and its release) before the list moves, so that an editor placed over an
// item can get out of the way.
class TWoxListBox : public QListWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TWoxListBox(QWidget *parent = nullptr);

    TNotifyEvent OnScrollDrag;

private:
    void scrollDragged();
};

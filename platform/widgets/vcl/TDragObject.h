#pragma once

#include <QtCore/QObject>

// What is being dragged, as a drag-and-drop handler sees it: a name, the window that shows the
// drag image and how far the mouse is from the image's hot spot. Drags here carry no image of
// their own, so showing and hiding it does nothing.
class TDragObject : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDragObject(QObject *parent = nullptr) : QObject(parent) {}

    void Assign(const TDragObject *Source);
    QString GetName() const { return objectName(); }
    void HideDragImage() {}
    void ShowDragImage() {}
    // The program's module handle: there is one module, numbered 0.
    qint64 Instance() const { return 0; }

    qint64 DragHandle = 0;
    double MouseDeltaX = 0;
    double MouseDeltaY = 0;
};

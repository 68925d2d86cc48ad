#pragma once

class QObject;
class QString;

namespace qiv::text {

// What native code made for itself and reaches by pointer for as long as it lives goes only with
// its holder: freed alone, the holder would go on using it. A part with a parent (a shape's pen, a
// query's parameters, a window's scroll bar) is such a part unless it is a component or an item
// of a list, which their holders hear the going of; the rest say so here.

// A part its holder reaches by pointer although it would pass for freeable: a component the holder
// made for itself (a menu's item of items) or an object no parent holds (the session every dataset
// shares).
void markHeldPart(QObject *object);
bool isHeldPart(const QObject *object);
// The words a script meets when it frees a held part no holder frees (the part named by label).
QString heldPartRefusal(const QString &label);

// A part that takes itself out of its holder as it goes (a node of a grid's head tree, a dataset's
// designer): it may be freed alone.
void markLeavesHolder(QObject *part);
bool leavesHolder(const QObject *part);

// A holder whose children are items it hears the going of (it keeps them behind guards): any of
// them may be freed alone.
void markItemHolder(QObject *holder);
bool isItemHolder(const QObject *holder);

} // namespace qiv::text

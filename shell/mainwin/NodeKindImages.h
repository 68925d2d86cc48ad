#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QIcon>

class QFont;

namespace qiv::shell {

// The pictures of the node kinds the main window hands to its views, drawn from the program's font
// so that they keep their proportions at any font size: a coloured tile with the kind's
// character, a folder for folders.

// The tree's pictures by number: the kind's picture at the kind's number, and the picture of a
// selected node at the kind + 9. Numbers 9 and 10 serve both a kind and a selected node of
// another kind, so their icons carry the selected node's picture in the selected mode.
QList<QIcon> treeNodeImages(const QFont &font);
// The list's pictures by kind, each in a small and a large size, so that the list's picture size
// picks one.
QList<QIcon> listNodeImages(const QFont &font);
// The large picture of a kind (the information panel's node icon); a folder's for an unknown kind.
QIcon largeNodeImage(int kind, const QFont &font);
// The small and large picture sizes for the font.
int smallImageSize(const QFont &font);
int largeImageSize(const QFont &font);

// "类型: 文件夹节点" ... "类型: 录入查询节点" by picture number 0 to 10; empty for any other number.
QString nodeTypeCaption(int imageIndex);

} // namespace qiv::shell

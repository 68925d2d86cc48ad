#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

namespace qiv::users {

// The node-tree rights of a user row (GroupData): the topmost hidden nodes and every browse-only
// node, as node ids in decimal text.
struct NodeRights
{
    QStringList hidden;
    QStringList browseOnly;

    bool operator==(const NodeRights &) const = default;
};

// The rights blobs in the filer's value format: GroupData is two lists of string values (hidden,
// then browse-only), GroupMenu one list (the names of the denied main-menu items).
// The readers are strict: a blob that does not start with the list marker, a value that is not a
// string, or a blob that ends before its lists do raises EReadError naming the offset, so that a
// damaged blob can never be taken for fewer restrictions than it holds. Bytes after the last
// list are not read. An empty blob is no blob: the callers treat it as absent before reading.
NodeRights readNodeRights(const QByteArray &blob);
QByteArray writeNodeRights(const NodeRights &rights);
QStringList readMenuRights(const QByteArray &blob);
QByteArray writeMenuRights(const QStringList &deniedItems);

// The first list followed by the entries of the second that it does not hold yet.
QStringList unitedList(const QStringList &first, const QStringList &then);
// Each list of first united with the same list of then.
NodeRights united(const NodeRights &first, const NodeRights &then);

} // namespace qiv::users

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

namespace qiv::core {

// What a delete of a branch of a tree (a node and every row below it) was asked over: each row's
// id with what it is called in a question and its own version (rowVersion of what is shown or
// stored of it). Its bytes are what a DesignVersion keeps, so that the delete goes only over the
// rows read and can tell which row another program added, changed or took away since.
class BranchVersion
{
public:
    void add(int id, const QString &what, const QByteArray &version);
    // The version of the row already added (a view's own read of it); nothing when there is none.
    void replace(int id, const QByteArray &version);
    void remove(int id) { m_rows.remove(id); }
    bool contains(int id) const { return m_rows.contains(id); }
    QList<int> ids() const { return m_rows.keys(); }

    QByteArray bytes() const;
    // The branch of bytes; empty when they hold none.
    static BranchVersion fromBytes(const QByteArray &bytes);

    // How this branch, as stored now, differs from read, said in one line for the question
    // (“其他程序在这之后加入了节点“订单”。”): the row added last, else the first row (by id) taken
    // away or changed; empty when they agree.
    QString differenceFrom(const BranchVersion &read) const;

private:
    struct Row
    {
        QString what;
        QByteArray version;
    };
    QMap<int, Row> m_rows;
};

} // namespace qiv::core

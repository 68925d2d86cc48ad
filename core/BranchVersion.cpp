#include "core/BranchVersion.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

namespace qiv::core {

namespace {

constexpr QDataStream::Version kBranchStream = QDataStream::Qt_6_0;

} // namespace

void BranchVersion::add(int id, const QString &what, const QByteArray &version)
{
    m_rows.insert(id, Row{what, version});
}

void BranchVersion::replace(int id, const QByteArray &version)
{
    const auto it = m_rows.find(id);
    if (it != m_rows.end())
        it->version = version;
}

QByteArray BranchVersion::bytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kBranchStream);
    out << qint32(m_rows.size());
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        out << qint32(it.key()) << it->what << it->version;
    return bytes;
}

BranchVersion BranchVersion::fromBytes(const QByteArray &bytes)
{
    BranchVersion branch;
    QDataStream in(bytes);
    in.setVersion(kBranchStream);
    qint32 count = 0;
    in >> count;
    // The count is checked against what is there, row by row, never trusted for a reservation.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 id = 0;
        Row row;
        in >> id >> row.what >> row.version;
        if (in.status() == QDataStream::Ok)
            branch.m_rows.insert(id, row);
    }
    return branch;
}

QString BranchVersion::differenceFrom(const BranchVersion &read) const
{
    // A row added is told first, and of several the one added last: node ids are drawn from a
    // rising counter, so the highest is the one nobody can have seen anywhere yet, where a lower
    // one may have shown in another view since.
    for (auto now = m_rows.cend(); now != m_rows.cbegin();) {
        --now;
        if (!read.m_rows.contains(now.key()))
            return QStringLiteral("其他程序在这之后加入了%1。").arg(now->what);
    }
    for (auto before = read.m_rows.cbegin(); before != read.m_rows.cend(); ++before) {
        const auto now = m_rows.constFind(before.key());
        if (now == m_rows.cend())
            return QStringLiteral("%1已被其他程序删除或移走。").arg(before->what);
        if (now->version != before->version)
            return QStringLiteral("%1已被其他程序修改或移动。").arg(now->what);
    }
    return QString();
}

} // namespace qiv::core

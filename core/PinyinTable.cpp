/*
 * Reads tab-separated pairs of character and reading from a resource into a list that is built on
 * first use and then shared.
 */
#include "core/PinyinTable.h"

#include <QtCore/QFile>

namespace qiv::core {

namespace {
QList<QPair<QString, QString>> loadPinyinTable()
{
    QList<QPair<QString, QString>> rows;
    QFile file(QStringLiteral(":/qiv/pinyin/py.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    rows.reserve(lines.size());
    for (const QByteArray &line : lines) {
        const qsizetype tab = line.indexOf('\t');
        // Drops lines without a tab or with an empty half, such as the empty piece after a final
        // newline.
        if (tab <= 0 || tab + 1 >= line.size())
            continue;
        rows.append({QString::fromUtf8(line.first(tab)), QString::fromUtf8(line.sliced(tab + 1))});
    }
    return rows;
}
} // namespace

const QList<QPair<QString, QString>> &pinyinTable()
{
    static const QList<QPair<QString, QString>> table = loadPinyinTable();
    return table;
}

} // namespace qiv::core

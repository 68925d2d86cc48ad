#include "tests/tools/OperationPrograms_helper.h"

namespace qiv::test {

QByteArray operationProgram(const QList<QByteArray> &fixtures, const QByteArray &operation, const QByteArray &deed)
{
    const qsizetype markEnd = operation.indexOf('}') + 1;
    if (markEnd <= 0)
        return {};
    for (const QByteArray &fixture : fixtures) {
        if (!fixture.startsWith(operation.left(markEnd)))
            continue;
        QByteArray text = fixture.mid(markEnd);
        for (const char *part : {"{vars}", "{params}", "{setup}", "{trigger}"}) {
            const qsizetype at = operation.indexOf(part);
            const qsizetype from = at + qstrlen(part);
            const qsizetype to = operation.indexOf('{', from);
            text.replace(part, at < 0 ? QByteArray() : operation.mid(from, to < 0 ? -1 : to - from));
        }
        return text.replace("{action}", deed);
    }
    return {};
}

QList<QByteArray> operationPrograms(const QList<QByteArray> &texts)
{
    QList<QByteArray> fixtures;
    QList<QByteArray> operations;
    QList<QByteArray> deeds;
    for (const QByteArray &text : texts) {
        if (text.startsWith("{action} "))
            deeds << QByteArray(text).replace("%1", "D");
        else if (text.startsWith('{') && text.contains("{trigger}"))
            (text.contains("{action}") ? fixtures : operations) << text;
    }
    QList<QByteArray> programs;
    for (const QByteArray &operation : operations)
        for (const QByteArray &deed : deeds)
            if (const QByteArray program = operationProgram(fixtures, operation, deed); !program.isEmpty())
                programs << program;
    return programs;
}

} // namespace qiv::test

/*
 * Copies records one by one from a source dataset into a destination table. Execute opens both,
 * settles the field pairs once, then appends and posts a record for each source record, counting
 * it as moved, key violation or problem. Both datasets are left open afterwards.
 */
#include "platform/data/TBatchMove.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TTable.h"

TBatchMove::TBatchMove(QObject *AOwner) : QObject(AOwner) {}

TTable *TBatchMove::Destination() const { return qobject_cast<TTable *>(m_destination.data()); }
void TBatchMove::SetDestination(TTable *value) { m_destination = value; }
TDataSet *TBatchMove::Source() const { return m_source.data(); }
void TBatchMove::SetSource(TDataSet *value) { m_source = value; }

// Needs both datasets set and open. Without mappings it pairs the source fields whose names also
// exist in the destination. A mapping "A=B" fills A from B, "A" alone means the same name on both
// sides, and a line with nothing before "=" is skipped.
QList<std::pair<QString, QString>> TBatchMove::fieldPairs() const
{
    QList<std::pair<QString, QString>> pairs;
    if (m_mappings.isEmpty()) {
        for (int i = 0; i < m_source->FieldCount(); ++i) {
            const QString name = m_source->Fields()->Fields(i)->FieldName();
            if (m_destination->FindField(name))
                pairs.append({name, name});
        }
        return pairs;
    }
    for (const QString &line : m_mappings) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString dest = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString src = (eq < 0 ? line : line.mid(eq + 1)).trimmed();
        if (dest.isEmpty())
            continue;
        m_destination->FieldByName(dest); // an unknown name raises now, before anything moved
        m_source->FieldByName(src);
        pairs.append({dest, src});
    }
    return pairs;
}

void TBatchMove::Execute()
{
    if (!m_source)
        throw EDatabaseError(QStringLiteral("批量移动没有指定数据源"));
    if (!m_destination)
        throw EDatabaseError(QStringLiteral("批量移动没有指定目标表"));
    m_keyViolCount = m_movedCount = m_problemCount = 0;
    m_source->Open();
    m_destination->Open();
    const QList<std::pair<QString, QString>> pairs = fieldPairs();
    m_source->First();
    // The limit counts records tried, not only those moved: with a limit of 5, three moved and two
    // failed end the run. Zero or less means no limit.
    while (!m_source->Eof() && (m_recordCount <= 0 || m_movedCount + m_keyViolCount + m_problemCount < m_recordCount)) {
        // Outside the try block, so an error from Append itself ends the run uncounted.
        m_destination->Append();
        try {
            for (const auto &[dest, src] : pairs)
                m_destination->FieldByName(dest)->SetValue(m_source->FieldByName(src)->Value());
            m_destination->Post();
            ++m_movedCount;
        } catch (const EDatabaseError &) {
            // Drops the half-filled record so that the next Append starts afresh. An
            // EDatabaseError, from setting a field or from Post, counts as a key violation; other
            // exceptions count as problems. The counter is raised before rethrowing, so it
            // includes the record that stopped the run.
            m_destination->Cancel();
            ++m_keyViolCount;
            if (m_abortOnKeyViol)
                throw;
        } catch (const Exception &) {
            m_destination->Cancel();
            ++m_problemCount;
            if (m_abortOnProblem)
                throw;
        }
        m_source->Next();
    }
}

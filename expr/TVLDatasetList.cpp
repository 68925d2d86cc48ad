/*
 * Resolves the field names of an expression against an ordered list of datasets. Lookups go
 * through findFieldOrNull, which tries the list's own entries first and then, if allowed, the
 * process-wide list; FindField turns a null result into an error. The free functions add to and
 * remove from that shared list.
 */
#include "expr/TVLDatasetList.h"

#include "expr/ESyntaxError.h"
#include "expr/TVLVariableList.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/text/Codec.h"

TVLDatasetList::TVLDatasetList(TVLInterpreter *owner) : m_owner(owner) {}

bool TVLDatasetList::isGlobal() const
{
    return this == &qiv::expr::globalDatasets();
}

TDataSet *TVLDatasetList::Items(int index) const
{
    // A destroyed dataset keeps its slot and reads as null, so the indexes after it stay valid.
    return m_items.at(index).data();
}

int TVLDatasetList::Add(TDataSet *dataSet)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == dataSet)
            return i;
    }
    m_items.append(dataSet);
    return int(m_items.size()) - 1;
}

void TVLDatasetList::Remove(TDataSet *dataSet)
{
    // Later entries move down, so indexes returned by Add before this may no longer match.
    m_items.removeIf([dataSet](const QPointer<TDataSet> &d) { return d == dataSet; });
}

void TVLDatasetList::Clear()
{
    m_items.clear();
}

TField *TVLDatasetList::FindField(const QByteArray &name, bool fallBack)
{
    TField *field = findFieldOrNull(name, fallBack);
    if (!field)
        VLError(QStringLiteral("变量“%1” 不存在"), name);
    return field;
}

TField *TVLDatasetList::findFieldOrNull(const QByteArray &name, bool fallBack)
{
    TField *found = nullptr;
    if (!m_items.isEmpty()) {
        // The last dot splits the name: "A.B.C" means field "C" of dataset "A.B".
        const qsizetype dot = name.lastIndexOf('.');
        if (dot >= 0) {
            const QByteArray dataSetName = name.left(dot);
            const QByteArray fieldName = name.mid(dot + 1);
            for (const QPointer<TDataSet> &d : std::as_const(m_items)) {
                if (!d || !qiv::expr::sameName(qiv::text::toAnsi(d->objectName()), dataSetName))
                    continue;
                if (!d->Active())
                    d->Open();
                d->Refresh();
                found = d->FindField(qiv::text::fromAnsi(fieldName));
                if (!found)
                    VLError(QStringLiteral("变量“%1” 不存在"), fieldName);
                return found;
            }
        } else {
            const QString fieldName = qiv::text::fromAnsi(name);
            for (const QPointer<TDataSet> &d : std::as_const(m_items)) {
                if (d && (found = d->FindField(fieldName)))
                    return found;
            }
        }
    }
    // Also reached when no dataset has the qualifier's name. The global list must not fall back to
    // itself, or the search would recurse.
    if (fallBack && !isGlobal())
        return qiv::expr::globalDatasets().findFieldOrNull(name, false);
    return nullptr;
}

void AddGlobalDataset(TDataSet *dataSet)
{
    qiv::expr::globalDatasets().Add(dataSet);
}

void RemoveGlobalDataset(TDataSet *dataSet)
{
    qiv::expr::globalDatasets().Remove(dataSet);
}

namespace qiv::expr {

TVLDatasetList &globalDatasets()
{
    // Built on the first call, so it is ready whenever a caller needs it.
    static TVLDatasetList list;
    return list;
}

} // namespace qiv::expr

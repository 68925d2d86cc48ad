#pragma once

#include "platform/data/TQuery.h"

#include <QtCore/QPointer>

class TCustomDBCell;

// The query behind a lookup editor of a generated entry form. Its SQL comes from the data
// dictionary, so it is held to reading: a text that is not one query is refused when the query
// opens, and the records are never written back.
class TDBManQuery : public TQuery
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDBManQuery(QObject *AOwner = nullptr);

    // The cell whose form uses the query; its FreeFields frees the query.
    TCustomDBCell *OwnerCell() const;
    void SetOwnerCell(TCustomDBCell *ACell);

    // Raises EDatabaseError unless the text is one statement that only reads.
    static void checkOnlyReads(const QString &sql);

protected:
    std::unique_ptr<qiv::data::RecordStore> CreateStore() override;

private:
    QPointer<TCustomDBCell> m_ownerCell;
};

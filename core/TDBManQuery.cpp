/*
 * Checks a lookup's SQL while its record store is being made, so a text that may write raises
 * EDatabaseError before TQuery::CreateStore is reached.
 */
#include "core/TDBManQuery.h"

#include "core/TCustomDBCell.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/RecordStore.h"
#include "platform/data/SqlText.h"
#include "platform/vcl/Component.h"

TDBManQuery::TDBManQuery(QObject *AOwner) : TQuery(AOwner)
{
    qiv::vcl::setComponentTag(this, 1);
}

void TDBManQuery::checkOnlyReads(const QString &sql)
{
    // The message quotes the refused SQL with line breaks and runs of blanks folded into single
    // spaces.
    if (!qiv::data::onlyReads(sql))
        throw EDatabaseError(QStringLiteral("查询检索只能是一条查询语句（SELECT），不能修改数据：") + sql.simplified());
}

std::unique_ptr<qiv::data::RecordStore> TDBManQuery::CreateStore()
{
    checkOnlyReads(Text());
    // A script may have asked for live records; a lookup never writes, whatever it was told.
    if (RequestLive())
        SetRequestLive(false);
    return TQuery::CreateStore();
}

TCustomDBCell *TDBManQuery::OwnerCell() const
{
    // Null once the cell is destroyed, since the pointer is weak.
    return m_ownerCell;
}

void TDBManQuery::SetOwnerCell(TCustomDBCell *ACell)
{
    m_ownerCell = ACell;
}

/*
 * Constructs the query dataset with the TableOrAdo event policy and its owner.
 */
#include "core/TADOCellQuery.h"

TADOCellQuery::TADOCellQuery(QObject *AOwner) : CellDataSet(qiv::core::CellEventPolicy::TableOrAdo, AOwner) {}


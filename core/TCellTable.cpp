/*
 * Builds the table on the dataset base with the TableOrAdo policy.
 */
#include "core/TCellTable.h"

TCellTable::TCellTable(QObject *AOwner) : CellDataSet(qiv::core::CellEventPolicy::TableOrAdo, AOwner) {}


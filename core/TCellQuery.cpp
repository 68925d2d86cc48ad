/*
 * Builds the query on the dataset base with the EngineQuery policy.
 */
#include "core/TCellQuery.h"

TCellQuery::TCellQuery(QObject *AOwner) : CellDataSet(qiv::core::CellEventPolicy::EngineQuery, AOwner) {}


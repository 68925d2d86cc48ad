/*
 * Connects the cells to the SQL designers through the three functions of a SqlDesignHost, and
 * builds a cell's SQL from its stored design without opening a window.
 */
#include "design-tools/sql/SqlDesigners.h"

#include "design-tools/sql/SqlDesignState.h"
#include "design-tools/sql/SqlDesignWarning.h"
#include "design-tools/sql/TQueryDesignForm.h"
#include "design-tools/sql/TQueryTableDeForm.h"

#include "core/SqlDesignHost.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"

namespace qiv::designtools {

QStringList buildDesignedSQL(TQueryCell &cell)
{
    if (!cell.HasBuildData() || cell.BUILDDATA().isEmpty())
        return {};
    try {
        return SqlDesignState::fromBytes(cell.BUILDDATA()).buildSQL();
    } catch (const std::exception &e) {
        // The parent is null because the SQL can be built while no designer is open.
        warnDamagedDesign(nullptr, cell, e);
        return cell.SQLLines();
    }
}

void installSqlDesigners()
{
    qiv::core::SqlDesignHost host;
    host.buildSQL = [](TQueryCell &cell) { return buildDesignedSQL(cell); };
    host.executeQueryDesigner = [](TQueryCell &cell, TSeSkinEngine *skin) { return ExecuteQueryDesigner(&cell, skin); };
    host.executeQueryTableDesigner = [](TQueryCell &cell, TSeSkinEngine *skin, bool detail) {
        auto *entry = qobject_cast<TQueryTableCell *>(&cell);
        // The entry-table designers need a TQueryTableCell; for a cell of another class nothing
        // opens and 0 comes back.
        if (!entry)
            return 0;
        return detail ? ExecuteDetailQueryTableDesigner(entry, skin) : ExecuteQueryTableDesigner(entry, skin);
    };
    qiv::core::setSqlDesignHost(std::move(host));
}

} // namespace qiv::designtools

#include "NodeTable_helper.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/NodeTableBinding.h"
#include "core/PlatformSchema.h"

#include "platform/data/SqlConnection.h"

namespace qiv::test {

NodeTableFixture::NodeTableFixture()
{
    SysDatabaseName = QStringLiteral("aq");
    m_files.add(SysDatabaseName, QStringLiteral("aq.db"));
    qiv::core::withConnectionOf(SysDatabaseName, [](qiv::data::SqlConnection &c) {
        qiv::core::ensurePlatformSchema(c.database(), SysDatabaseName);
    });
    table.SetDatabaseName(SysDatabaseName);
    table.SetTableName(QStringLiteral("aq_Cells"));
    source.SetDataSet(&table);
}

NodeTableFixture::~NodeTableFixture()
{
    source.SetDataSet(nullptr);
    table.Close();
    HiddenNodes.reset();
    SysDatabaseName.clear();
}

} // namespace qiv::test

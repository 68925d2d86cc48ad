#include "shell/masterdetail/MasterDetailDesigner.h"

#include "shell/masterdetail/DetailListDialog.h"
#include "shell/masterdetail/MasterDetailLinks.h"
#include "shell/masterdetail/TfrmDesignMasterDetail.h"

#include "core/DesignStore.h"
#include "core/TTableCell.h"

#include "platform/ui/MessageService.h"
#include "platform/vcl/TWriter.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QBuffer>

bool ShowMasterDetailDesigner(TTableCell *ADetail, int AMasterId, const QString &ADetailTableName, QWidget *parent)
{
    if (!ADetail || ADetailTableName.isEmpty() || AMasterId == -1)
        return true;
    try {
        ADetail->SetISMASTERDETAIL(true);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            TWriter writer(&buffer);
            ADetail->Store(writer);
        }
        qiv::shell::MasterDetailLinks links = qiv::shell::MasterDetailLinks::platform();
        // The detail read from this master's row of that table goes over that row as it was read;
        // one read from none (or from another table's row) over the row as it is now. Several rows
        // of one detail table can only come from older versions: the first is the one the forms
        // show first, so it is the one that changes.
        std::optional<qiv::shell::MasterDetailLink> read = qiv::shell::MasterDetailLinks::rowReadOf(*ADetail);
        if (read
            && (read->masterName != ADetail->MASTERNAME() || read->masterId != AMasterId || read->detailName != ADetailTableName))
            read.reset();
        if (!read) {
            const QList<qiv::shell::MasterDetailLink> rows = links.detailRows(ADetail->MASTERNAME(), AMasterId, ADetailTableName);
            if (!rows.isEmpty())
                read = rows.first();
        }
        if (read) {
            const qiv::core::DesignStore::Outcome outcome = links.storeAsked(
                parent, QStringLiteral("副表“%1”的设置").arg(read->alias), *read,
                [&](qiv::shell::MasterDetailLinks &stored, qiv::shell::MasterDetailLink &row) { return stored.setDetail(buffer.data(), row); });
            qiv::shell::MasterDetailLinks::keepRowRead(*ADetail, *read);
            return outcome != qiv::core::DesignStore::Outcome::BackToEditor;
        }
        qiv::shell::MasterDetailLink row;
        row.masterName = ADetail->MASTERNAME();
        row.masterId = AMasterId;
        row.detailName = ADetailTableName;
        row.detail = buffer.data();
        row.alias = qiv::shell::askDetailAlias(parent, ADetailTableName).value_or(ADetailTableName);
        row.id = links.insert(row);
        qiv::shell::MasterDetailLinks::keepRowRead(*ADetail, row);
    } catch (const std::exception &e) {
        qiv::ui::showException(parent, e);
    }
    return true;
}

bool ShowMasterDetailDesigner(TTableCell *ADetail, int AMasterId, bool AShowList, TSeSkinEngine *ASkinEngine)
{
    if (!ADetail)
        return true;
    if (!AShowList)
        return ShowMasterDetailDesigner(ADetail, AMasterId, ADetail->GetDataSetName());
    TfrmDesignMasterDetail list(ADetail, AMasterId, ASkinEngine);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    list.exec();
    return true;
}

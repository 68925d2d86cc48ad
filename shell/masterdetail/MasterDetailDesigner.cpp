#include "shell/masterdetail/MasterDetailDesigner.h"

#include "shell/masterdetail/DetailListDialog.h"
#include "shell/masterdetail/MasterDetailLinks.h"
#include "shell/masterdetail/TfrmDesignMasterDetail.h"

#include "core/TTableCell.h"

#include "platform/ui/MessageService.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>

void ShowMasterDetailDesigner(TTableCell *ADetail, int AMasterId, const QString &ADetailTableName, QWidget *parent)
{
    if (!ADetail || ADetailTableName.isEmpty() || AMasterId == -1)
        return;
    try {
        ADetail->SetISMASTERDETAIL(true);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            TWriter writer(&buffer);
            ADetail->Store(writer);
        }
        qiv::shell::MasterDetailLinks links = qiv::shell::MasterDetailLinks::platform();
        const QList<qiv::shell::MasterDetailLink> rows = links.detailRows(ADetail->MASTERNAME(), AMasterId, ADetailTableName);
        // Several rows of one detail table can only come from older versions: the first is the one
        // the forms show first, so it is the one that changes.
        if (!rows.isEmpty()) {
            qiv::shell::MasterDetailLink read = rows.first();
            links.storeAsked(
                parent, QStringLiteral("副表“%1”的设置").arg(read.alias), read,
                [&](qiv::shell::MasterDetailLinks &stored, qiv::shell::MasterDetailLink &row) { return stored.setDetail(buffer.data(), row); });
            return;
        }
        qiv::shell::MasterDetailLink row;
        row.masterName = ADetail->MASTERNAME();
        row.masterId = AMasterId;
        row.detailName = ADetailTableName;
        row.detail = buffer.data();
        row.alias = qiv::shell::askDetailAlias(parent, ADetailTableName).value_or(ADetailTableName);
        links.insert(row);
    } catch (const std::exception &e) {
        qiv::ui::showException(parent, e);
    }
}

void ShowMasterDetailDesigner(TTableCell *ADetail, int AMasterId, bool AShowList, TSeSkinEngine *ASkinEngine)
{
    if (!ADetail)
        return;
    if (!AShowList) {
        ShowMasterDetailDesigner(ADetail, AMasterId, ADetail->GetDataSetName());
        return;
    }
    TfrmDesignMasterDetail list(ADetail, AMasterId, ASkinEngine);
    list.exec();
}

/*
 * Extends the table cell with a kind that decides how it is designed. Design branches on that
 * kind: a web cell asks for its address list, a plain cell with a table gets the table design
 * dialog, and the others open their run form to be designed in place. The result tells the caller
 * whether the cell must be stored.
 */
#include "core/TUserDefinedCell.h"

#include "core/GlobalState.h"
#include "core/TextUtils.h"
#include "core/TfrmInput.h"

#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

TUserDefinedCell::TUserDefinedCell(QObject *parent) : TTableCell(parent) {}

TUserDefinedCell::~TUserDefinedCell() = default;

void TUserDefinedCell::SetCELLTYPE(TUserCellType Value)
{
    if (Value != m_cellType)
        m_cellType = Value;
}

void TUserDefinedCell::CreateControlsAt(QWidget *AParent)
{
    if (m_cellType == ct_Null)
        TTableCell::CreateControlsAt(AParent);
}

bool TUserDefinedCell::runDesignForm(const QString &ADefaultTemplate)
{
    // Remembered before a default is filled in, so that the comparison at the end sees it as a
    // change. GetFormClass looks the form up by the template, so one must be set before RunForm.
    const QString before = TEMPLATE();
    if (before.isEmpty()) {
        SetTEMPLATE(ADefaultTemplate);
        if (OnStoreNow)
            OnStoreNow(this);
    }
    // The form is the node's: it is captioned as the node is called.
    const QString caption = NodeCaption();
    RunForm(caption.isEmpty() ? QStringLiteral("设计") : caption, appLook().AppSkinEngine, true);
    // The form marks the cell when its layout or events were changed; a template given here is a
    // change too. Either way the caller must store the cell, or a restart loses it.
    return ISDESIGN() || TEMPLATE() != before;
}

bool TUserDefinedCell::Design(TSeSkinEngine *)
{
    switch (m_cellType) {
    case ct_Web:
        if (!InputPathListQuery(QStringLiteral("默认的Internet地址"), QStringLiteral("键入文档或文件夹的Internet地址："),
                                URLLIST, appLook().AppSkinEngine))
            return false;
        SetTEMPLATE(QStringLiteral("Web浏览器"));
        Changed();
        return true;
    case ct_Navigator:
        return runDesignForm(QStringLiteral("导航编辑"));
    case ct_Null:
        if (hasTable()) {
            const QString before = TEMPLATE();
            if (before.isEmpty())
                SetTEMPLATE(QStringLiteral("自定义窗体"));
            // The dialog call stands first so that it runs even when a template was just given;
            // cancelling it then still returns true.
            return DesignNullForm(appLook().AppSkinEngine) || TEMPLATE() != before;
        }
        return runDesignForm(QStringLiteral("自定义窗体"));
    case ct_EMail:
        return runDesignForm(QStringLiteral("电子邮件"));
    case ct_Unknow:
        break;
    }
    return false;
}

bool TUserDefinedCell::DesignNullForm(TSeSkinEngine *ASkinEngine)
{
    return TTableCell::Design(ASkinEngine);
}

void TUserDefinedCell::GetSupportedEventNames(QStringList &AList, bool)
{
    TTableCell::GetSupportedEventNames(AList);
}

void TUserDefinedCell::Store(TWriter &AWriter)
{
    TTableCell::Store(AWriter);
    AWriter.WriteString(URLLIST.join(QLatin1String("\r\n")));
    const char type = char(m_cellType);
    AWriter.Write(&type, 1);
}

void TUserDefinedCell::Load(TReader &AReader)
{
    TTableCell::Load(AReader);
    URLLIST = qiv::core::linesOf(AReader.ReadString());
    char type = 0;
    AReader.Read(&type, 1);
    // Through quint8, because char may be signed: a stored 200 would otherwise come back as -56.
    m_cellType = TUserCellType(quint8(type));
}

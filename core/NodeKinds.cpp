/*
 * Maps a node's kind byte to its caption and cell class through one table indexed by the kind.
 * newCellOfKind looks the class up in the global registry through CellClassOfKind, creates the
 * cell, then sets the user-defined type or the node id by what the cell turns out to be.
 */
#include "core/NodeKinds.h"

#include "core/TUserDefinedCell.h"

#include "platform/vcl/ClassRegistry.h"

#include <array>

namespace {

struct Kind
{
    const char16_t *caption;
    const char16_t *cellClass;
};

// Index: the kind. A folder's class serves a folder row that carries a cell nonetheless.
constexpr std::array<Kind, 11> kKinds{{
    {u"文件夹", u"TTableCell"},
    {u"录入", u"TTableCell"},
    {u"查询", u"TQueryCell"},
    {u"报表", u"TReportCell"},
    {u"图表", u"TChartCell"},
    {u"外部程序", u"TQueryCell"},
    {u"Web浏览器", u"TUserDefinedCell"},
    {u"导航", u"TUserDefinedCell"},
    {u"空录入窗体", u"TUserDefinedCell"},
    {u"电子邮件", u"TUserDefinedCell"},
    {u"查询录入", u"TQueryTableCell"},
}};

} // namespace

QString KindCaption(quint8 kind)
{
    return kind < kKinds.size() ? QString::fromUtf16(kKinds[kind].caption) : QString();
}

TCellClass CellClassOfKind(quint8 kind)
{
    return qiv::core::cellClassOfKind(kind, qiv::vcl::ClassRegistry::global());
}

namespace qiv::core {

TCellClass cellClassOfKind(quint8 kind, const vcl::ClassRegistry &registry)
{
    // Kind 130 becomes 130 & 127 = 2 and finds TQueryCell, while KindCaption compares the whole
    // 130 with the table size and returns an empty string.
    const quint8 base = kind & 127;
    if (base >= kKinds.size())
        return TCellClass();
    const vcl::ClassRegistry::Entry *entry = registry.FindClass(QStringView(kKinds[base].cellClass));
    return entry ? TCellClass::fromMetaObject(entry->metaObject) : TCellClass();
}

TAdvCell *newCellOfKind(quint8 kind, int nodeId)
{
    if (kind == 0)
        return nullptr;
    const TCellClass cellClass = CellClassOfKind(kind);
    if (!cellClass)
        return nullptr;
    TAdvCell *cell = cellClass.Create();
    if (auto *user = qobject_cast<TUserDefinedCell *>(cell)) {
        // The kinds 6 to 9 are the user-defined cell's kinds, in the order of its cell types.
        const quint8 base = kind & 127;
        // Kind 7 gives the cell type 7 - 6 = 1; a user-defined cell reached by another kind is
        // marked ct_Unknow.
        user->SetCELLTYPE(base >= 6 && base <= 9 ? TUserCellType(base - 6) : ct_Unknow);
    }
    if (auto *data = qobject_cast<TCustomDBCell *>(cell))
        data->SetCELLID(nodeId);
    return cell;
}

} // namespace qiv::core

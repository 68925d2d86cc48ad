#include "core/DesignStore.h"

#include "platform/widgets/db/FailedWrite.h"

#include <QtCore/QHash>

namespace qiv::core {

namespace {

// The stores of the cells whose forms run now, by cell.
QHash<const TAdvCell *, std::function<bool()>> &formStores()
{
    static QHash<const TAdvCell *, std::function<bool()>> stores;
    return stores;
}

} // namespace

bool DesignStore::write(QWidget *parent, const QString &what, const QString &ifGivenUp, const std::function<void()> &write)
{
    qiv::controls::FailedWrite failed{QStringLiteral("design.notSaved"), QStringLiteral("保存设计"), what + QStringLiteral("没有保存"),
                                      what + QStringLiteral("就会保存"), ifGivenUp};
    failed.boxed = qiv::controls::FailedWrite::Any;
    return qiv::controls::retryWrite(parent, failed, write);
}

QString DesignStore::formStaysOpen()
{
    return QStringLiteral("窗体不关闭，设计仍在窗体中，下次关闭时再保存。");
}

QString DesignStore::keptUntilNextStore()
{
    return QStringLiteral("这次的设计没有保存到数据库，只留在程序中，退出程序后就没有了。");
}

} // namespace qiv::core

namespace qiv::core {

DesignStore::FormStore::FormStore(TAdvCell &cell, std::function<bool()> store) : m_cell(&cell)
{
    formStores().insert(m_cell, std::move(store));
}

DesignStore::FormStore::~FormStore()
{
    formStores().remove(m_cell);
}

bool DesignStore::storeFromForm(const TAdvCell &cell)
{
    // A copy: the store may end the run that installed it.
    const std::function<bool()> store = formStores().value(&cell);
    return !store || store();
}

} // namespace qiv::core

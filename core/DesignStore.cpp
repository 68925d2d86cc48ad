#include "core/DesignStore.h"

#include "platform/data/EDatabaseError.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QHash>
#include <QtWidgets/QApplication>

#include <exception>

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
    for (;;) {
        QString reason;
        bool busy = false;
        try {
            write();
            return true;
        } catch (const EDatabaseBusy &e) {
            busy = true;
            reason = qiv::ui::exceptionMessage(e);
        } catch (const std::exception &e) {
            reason = qiv::ui::exceptionMessage(e);
        } catch (...) {
            reason = QStringLiteral("未知错误");
        }
        QString text = what + QStringLiteral("没有保存：") + reason;
        text += busy ? QStringLiteral("\n\n等其他程序写完数据库文件后按“重试”，%1就会保存。").arg(what)
                     : QStringLiteral("\n\n排除上面的问题后按“重试”再保存一次。");
        text += QStringLiteral("\n按“取消”：") + ifGivenUp;
        // Over the window the user works in (the form that stays open), not behind it.
        QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent;
        const int answer = qiv::ui::messageBox(owner, QStringLiteral("design.notSaved"), text, QStringLiteral("保存设计"),
                                               qiv::ui::Buttons::RetryCancel, qiv::ui::Icon::Warning);
        if (answer != qiv::ui::IDRETRY)
            return false;
    }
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

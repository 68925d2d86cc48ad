#include "core/DesignStore.h"

#include "core/DesignVersion.h"
#include "core/TCustomDBCell.h"

#include "platform/data/EDatabaseError.h"
#include "platform/text/Exception.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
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

DesignStore::Answer DesignStore::askChanged(QWidget *parent, const QString &what)
{
    qiv::ui::Question question;
    question.context = QStringLiteral("design.changedElsewhere");
    question.caption = QStringLiteral("保存设计");
    question.icon = qiv::ui::Icon::Warning;
    question.text = QStringLiteral("%1在这里打开之后，已被其他程序修改并保存。\n\n"
                                   "按“重新载入”：放弃这里的修改，使用其他程序保存的版本。\n"
                                   "按“覆盖”：用这里的修改替换其他程序保存的版本。\n"
                                   "按“取消”：这次不保存，回到编辑中。")
                        .arg(what);
    question.buttons = {Reload, Overwrite, BackToEdit};
    question.buttonCaptions = {{Reload, QStringLiteral("重新载入")}, {Overwrite, QStringLiteral("覆盖")}};
    // Nothing is lost by a hasty Enter: the default goes back to the editor.
    question.defaultButton = BackToEdit;
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent;
    const int answer = qiv::ui::ask(owner, question);
    return answer == Reload || answer == Overwrite ? Answer(answer) : BackToEdit;
}

DesignStore::Outcome DesignStore::settleChanged(QWidget *parent, const QString &what, const Settle &settle,
                                                const std::function<void()> &write)
{
    for (;;) {
        try {
            write();
            return Outcome::Stored;
        } catch (const EDesignChanged &e) {
            if (!settle.keepMine || !settle.takeTheirs)
                throw;
            // A copy: the answer's handlers may end what raised it.
            const QByteArray stored = e.stored;
            switch (askChanged(parent, what)) {
            case Overwrite:
                settle.keepMine(stored);
                continue;
            case Reload:
                settle.takeTheirs();
                return Outcome::TheirsTaken;
            case BackToEdit:
                return Outcome::BackToEditor;
            }
        }
    }
}

DesignStore::Outcome DesignStore::store(QWidget *parent, const QString &what, const QString &ifGivenUp,
                                        const Settle &settle, const std::function<void()> &write)
{
    for (;;) {
        QString reason;
        bool busy = false;
        try {
            return settleChanged(parent, what, settle, write);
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
            return Outcome::NotStored;
    }
}

DesignStore::Outcome DesignStore::storeCell(QWidget *parent, const QString &what, const QString &ifGivenUp,
                                            TAdvCell *cell, const std::function<void()> &write)
{
    // The cell may go while a box is open (a reload of its view): a gone cell is not stored.
    const QPointer<TAdvCell> held(cell);
    Settle settle;
    settle.keepMine = [held](const QByteArray &stored) {
        if (held)
            held->StoredVersion().setRead(stored);
    };
    settle.takeTheirs = [held] {
        if (held)
            held->StoredVersion().forget();
    };
    const Outcome outcome = store(parent, what, ifGivenUp, settle, [&] {
        if (!held)
            throw EAbort(QStringLiteral("节点已不在列表中。"));
        write();
    });
    // The mark says the cell holds a design not stored: a design stored or given up for the other
    // program's does not; one not stored does, so that nothing reads over it before it is stored.
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(held.data()))
        dbCell->SetISDESIGN(outcome != Outcome::Stored && outcome != Outcome::TheirsTaken);
    return outcome;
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

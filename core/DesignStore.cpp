#include "core/DesignStore.h"

#include "core/DesignVersion.h"
#include "core/TCustomDBCell.h"

#include "platform/text/Exception.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/db/FailedWrite.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

namespace qiv::core {

namespace {

// The stores of the cells whose forms run now, by cell.
QHash<const TAdvCell *, std::function<bool(const QString &)>> &formStores()
{
    static QHash<const TAdvCell *, std::function<bool(const QString &)>> stores;
    return stores;
}

// A design question's text with the line that says which part differs, under its first line.
QString withDetail(QString text, const QString &detail)
{
    if (!detail.isEmpty())
        text.insert(text.indexOf(QLatin1Char('\n')), QLatin1Char('\n') + detail);
    return text;
}

int askOverActive(QWidget *parent, const qiv::ui::Question &question)
{
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent;
    return qiv::ui::ask(owner, question);
}

} // namespace

bool DesignStore::askChangedAtExit(QWidget *parent, const QString &what, bool removed, const QString &detail)
{
    // 不保存 is the box's no: a box closed without a button leaves what is stored.
    constexpr int dontSave = qiv::ui::IDNO;
    qiv::ui::Question question;
    question.context = QStringLiteral("design.changedAtExit");
    question.caption = QStringLiteral("保存设计");
    question.icon = qiv::ui::Icon::Warning;
    // The program ends whatever is answered: each answer says what is stored when it has ended.
    question.text = withDetail(removed ? QStringLiteral("%1在这里打开之后，已被其他程序删除。\n\n"
                                                        "程序正在退出，这里的修改只能现在保存。\n"
                                                        "按“覆盖”：用这里的设计重新建立它。\n"
                                                        "按“不保存”：不再建立它，这里的修改不保存。")
                                             .arg(what)
                                       : QStringLiteral("%1在这里打开之后，已被其他程序修改并保存。\n\n"
                                                        "程序正在退出，这里的修改只能现在保存。\n"
                                                        "按“覆盖”：用这里的修改替换其他程序保存的版本。\n"
                                                        "按“不保存”：保留其他程序保存的版本，这里的修改不保存。")
                                             .arg(what),
                               detail);
    question.buttons = {Overwrite, dontSave};
    question.buttonCaptions = {{Overwrite, QStringLiteral("覆盖")}, {dontSave, QStringLiteral("不保存")}};
    // A hasty Enter writes over nobody's work: what is stored stays.
    question.defaultButton = dontSave;
    return askOverActive(parent, question) == Overwrite;
}

DesignStore::Answer DesignStore::askChanged(QWidget *parent, const QString &what, bool removed, const QString &detail, Act act)
{
    qiv::ui::Question question;
    question.context = QStringLiteral("design.changedElsewhere");
    const bool deleting = act == Act::Delete;
    question.caption = deleting ? QStringLiteral("删除") : QStringLiteral("保存设计");
    question.icon = qiv::ui::Icon::Warning;
    // A delete has no edit of its own to keep or give up: its answers say what goes and what stays.
    if (deleting)
        question.text = QStringLiteral("要删除的%1在这里读出之后，其他程序又改动了它。\n\n"
                                       "按“重新载入”：不删除，显示其他程序改动后的内容。\n"
                                       "按“仍然删除”：连同其他程序的改动一起删除。\n"
                                       "按“取消”：这次不删除。")
                            .arg(what);
    else if (removed)
        question.text = QStringLiteral("%1在这里打开之后，已被其他程序删除。\n\n"
                                       "按“覆盖”：用这里的设计重新建立它。\n"
                                       "按“取消”：这次不保存，回到编辑中。")
                            .arg(what);
    else
        question.text = QStringLiteral("%1在这里打开之后，已被其他程序修改并保存。\n\n"
                                       "按“重新载入”：放弃这里的修改，使用其他程序保存的版本。\n"
                                       "按“覆盖”：用这里的修改替换其他程序保存的版本。\n"
                                       "按“取消”：这次不保存，回到编辑中。")
                            .arg(what);
    question.text = withDetail(question.text, detail);
    // Nothing is left to load of a design removed.
    removed = removed && !deleting;
    question.buttons = removed ? QList<int>{Overwrite, BackToEdit} : QList<int>{Reload, Overwrite, BackToEdit};
    question.buttonCaptions = {{Reload, QStringLiteral("重新载入")},
                               {Overwrite, deleting ? QStringLiteral("仍然删除") : QStringLiteral("覆盖")}};
    // Nothing is lost by a hasty Enter: the default goes back to the editor.
    question.defaultButton = BackToEdit;
    const int answer = askOverActive(parent, question);
    return (answer == Reload && !removed) || answer == Overwrite ? Answer(answer) : BackToEdit;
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
            const bool removed = e.removed;
            const QString detail = e.detail;
            if (settle.atExit && settle.act == Act::Store) {
                if (!askChangedAtExit(parent, what, removed, detail))
                    return Outcome::NotStored;
                settle.keepMine(stored);
                continue;
            }
            switch (askChanged(parent, what, removed, detail, settle.act)) {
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
    qiv::controls::FailedWrite failed{QStringLiteral("design.notSaved"), QStringLiteral("保存设计"), what + QStringLiteral("没有保存"),
                                      what + QStringLiteral("就会保存"), ifGivenUp};
    failed.boxed = qiv::controls::FailedWrite::Any;
    // Another program's store since the editor read the design is asked about first (settleChanged);
    // what fails besides gets the box with 重试.
    Outcome outcome = Outcome::NotStored;
    if (!qiv::controls::retryWrite(parent, failed, [&] { outcome = settleChanged(parent, what, settle, write); }))
        return Outcome::NotStored;
    return outcome;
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

DesignStore::Outcome DesignStore::storeRow(QWidget *parent, const QString &what, const QString &ifGivenUp, data::SqlConnection &c,
                                           const EditedRow &row, const QList<ColumnValue> &set, DesignVersion &read,
                                           const std::function<void()> &takeTheirs)
{
    Settle settle;
    settle.keepMine = [&read](const QByteArray &stored) { read.setRead(stored); };
    settle.takeTheirs = [&read, &takeTheirs] {
        read.forget();
        takeTheirs();
    };
    return storeRow(parent, what, ifGivenUp, settle, [&] { return storeRowAsRead(c, row, set, read, what); });
}

DesignStore::Outcome DesignStore::storeRow(QWidget *parent, const QString &what, const QString &ifGivenUp, const Settle &settle,
                                           const std::function<bool()> &write)
{
    bool gone = false;
    const Outcome outcome = store(parent, what, ifGivenUp, settle, [&] { gone = !write(); });
    if (!gone)
        return outcome;
    qiv::ui::messageBox(parent, QStringLiteral("design.rowGone"),
                        QStringLiteral("%1在这里打开之后，已被其他程序删除，这里的修改没有保存。").arg(what), QStringLiteral("保存设计"),
                        qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
    return Outcome::NotStored;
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

DesignStore::FormStore::FormStore(TAdvCell &cell, std::function<bool(const QString &)> store) : m_cell(&cell)
{
    formStores().insert(m_cell, std::move(store));
}

DesignStore::FormStore::~FormStore()
{
    formStores().remove(m_cell);
}

bool DesignStore::storeFromForm(const TAdvCell &cell, const QString &what)
{
    // A copy: the store may end the run that installed it.
    const std::function<bool(const QString &)> store = formStores().value(&cell);
    return !store || store(what);
}

} // namespace qiv::core

#pragma once

#include "core/DesignVersion.h"

#include "platform/ui/MessageService.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

class QWidget;
class TAdvCell;

namespace qiv::core {

// Every store of a design into its node row goes through here: a form's layout when the form
// closes, the columns, footer and events set in it, a node's properties, a query designer's
// choices. A store that fails is never passed over: the box says plainly that the design was not
// saved and why, and offers 重试, which stores it once another program has let go of the file.
// A store is conditional on the version its editor read (DesignVersion): when another program
// stored the design in between (EDesignChanged), the box names it and offers 重新载入 (take the
// other's version), 覆盖 (store this one over it) and 取消 (store nothing, back to the editor).
class DesignStore
{
public:
    enum class Outcome {
        Stored,
        // The other program's version was taken: nothing of this one is stored.
        TheirsTaken,
        // Not stored; the user gave up (the design stays as ifGivenUp says).
        NotStored,
        // Not stored; the user goes back to the editor to look again.
        BackToEditor,
    };
    // What the write that met another program's version was to do to the design.
    enum class Act { Store, Delete };
    // How the object whose store met another program's version settles it.
    struct Settle
    {
        // 覆盖: the next write stores over stored, what is stored now.
        std::function<void(const QByteArray &stored)> keepMine;
        // 重新载入: the object takes the other program's version.
        std::function<void()> takeTheirs;
        // A delete is asked about as one: 仍然删除 deletes what is stored now.
        Act act = Act::Store;
        // The store runs as the program ends (its main window closes, which is never refused):
        // there is no editor to go back to, so the question offers 覆盖 and 不保存 only
        // (askChangedAtExit), and 不保存 leaves the other program's version stored.
        bool atExit = false;
    };

    // The answers of the question asked when another program stored a design since it was read.
    enum Answer : int { Reload = qiv::ui::IDNO, Overwrite = qiv::ui::IDYES, BackToEdit = qiv::ui::IDCANCEL };
    // Asks it (context "design.changedElsewhere") over parent, naming what, and with detail (a line
    // saying which part of it differs) when given. Of a design the other program removed (removed)
    // it says so and offers 覆盖 (make it anew) and 取消 only. Of a delete (act) it speaks of the
    // delete, and the answer Overwrite reads 仍然删除.
    static Answer askChanged(QWidget *parent, const QString &what, bool removed = false, const QString &detail = QString(),
                             Act act = Act::Store);

    // The question of askChanged as the program ends (context "design.changedAtExit"): 覆盖 (true)
    // or 不保存 (false, also when the box is closed), nothing else; of a design the other program
    // removed, 覆盖 makes it anew.
    static bool askChangedAtExit(QWidget *parent, const QString &what, bool removed = false, const QString &detail = QString());

    // Runs write once; when it raises EDesignChanged, asks (askChanged, with the exception's
    // removed and detail) and settles: 覆盖 writes
    // again over what is stored now, 重新载入 takes the other's version. Stored, TheirsTaken or
    // BackToEditor; at exit (Settle::atExit) Stored or NotStored. Any other failure is raised to
    // the caller, as is EDesignChanged without settle.
    static Outcome settleChanged(QWidget *parent, const QString &what, const Settle &settle,
                                 const std::function<void()> &write);

    // Runs write until it succeeds or the user gives up. what names the design (“节点“客户”的窗体
    // 布局”); ifGivenUp says what becomes of it when the user chooses 取消 after a failure. Never throws.
    static Outcome store(QWidget *parent, const QString &what, const QString &ifGivenUp, const Settle &settle,
                         const std::function<void()> &write);
    // store for a node's cell, whose StoredVersion the store is conditional on. Clears the cell's
    // design mark once stored or once the other's version was taken (the next open reads that),
    // and sets it otherwise, so the next open keeps this design and its next store writes it.
    static Outcome storeCell(QWidget *parent, const QString &what, const QString &ifGivenUp, TAdvCell *cell,
                             const std::function<void()> &write);

    // store for a row a person edits outside a node's cell (storeRowAsRead of set over read, the
    // version the editor read when it opened): 覆盖 writes over what is stored now; 重新载入 calls
    // takeTheirs, which reads the row afresh and shows it. A row another program deleted is said
    // (context "design.rowGone") and not made again: NotStored. Never throws.
    static Outcome storeRow(QWidget *parent, const QString &what, const QString &ifGivenUp, data::SqlConnection &c,
                            const EditedRow &row, const QList<ColumnValue> &set, DesignVersion &read,
                            const std::function<void()> &takeTheirs);
    // The same for a store of its own (a storeRowAsRead with more to it), settled by settle; write
    // returns false when another program deleted the row.
    static Outcome storeRow(QWidget *parent, const QString &what, const QString &ifGivenUp, const Settle &settle,
                            const std::function<bool()> &write);

    // What becomes of a design whose form stays open, and of one kept in memory, when its store is
    // given up.
    static QString formStaysOpen();
    static QString keptUntilNextStore();

    // While one lives, the cell's form stores the design made in it through store when it closes,
    // and stays open when store returns false (not stored; the user chose to go back to the form).
    // store is given what the form says was designed in it (“窗体布局”, “事件脚本”).
    class FormStore
    {
    public:
        FormStore(TAdvCell &cell, std::function<bool(const QString &what)> store);
        ~FormStore();
        FormStore(const FormStore &) = delete;
        FormStore &operator=(const FormStore &) = delete;

    private:
        const TAdvCell *m_cell;
    };
    // Stores the design of the cell whose form is closing through its FormStore, naming it what;
    // true when stored or when the cell has none.
    static bool storeFromForm(const TAdvCell &cell, const QString &what);
};

} // namespace qiv::core

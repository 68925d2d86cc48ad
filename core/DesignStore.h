#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;
class TAdvCell;

namespace qiv::core {

// Every store of a design into its node row goes through here: a form's layout when the form
// closes, the columns, footer and events set in it, a node's properties, a query designer's
// choices. A store that fails is never passed over: the box says plainly that the design was not
// saved and why, and offers 重试, which stores it once another program has let go of the file.
class DesignStore
{
public:
    // Runs write until it succeeds or the user gives up. what names the design ("窗体布局");
    // ifGivenUp says what becomes of it when the user chooses 取消. True when written; never throws.
    static bool write(QWidget *parent, const QString &what, const QString &ifGivenUp, const std::function<void()> &write);

    // What becomes of a design whose form stays open, and of one kept in memory, when its store is
    // given up.
    static QString formStaysOpen();
    static QString keptUntilNextStore();

    // While one lives, the cell's form stores the design made in it through store when it closes,
    // and stays open when store returns false (not stored; the user chose to go back to the form).
    class FormStore
    {
    public:
        FormStore(TAdvCell &cell, std::function<bool()> store);
        ~FormStore();
        FormStore(const FormStore &) = delete;
        FormStore &operator=(const FormStore &) = delete;

    private:
        const TAdvCell *m_cell;
    };
    // Stores the design of the cell whose form is closing through its FormStore; true when stored
    // or when the cell has none.
    static bool storeFromForm(const TAdvCell &cell);
};

} // namespace qiv::core

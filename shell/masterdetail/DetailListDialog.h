#pragma once

#include "shell/masterdetail/MasterDetailLinks.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

class QHBoxLayout;
class QToolButton;
class QTreeWidget;

// The details of one master ("查看已存在的副表"): a row per link row with the detail's name and
// alias, and a bar of buttons below. The rows are read again from the link table whenever they
// change; the list keeps no rows of its own and writes every change at once.
class DetailListDialog : public QDialog
{
    Q_OBJECT

public:
    QTreeWidget *DBGrid1 = nullptr;
    // "关闭".
    QToolButton *SpeedButton1 = nullptr;

    // The link rows shown, in their order; the current one (-1 when there is none).
    QList<qiv::shell::MasterDetailLink> rows() const { return m_rows; }
    int currentRow() const;
    void setCurrentRow(int index);
    QString masterName() const { return m_masterName; }
    int masterId() const { return m_masterId; }

    // The alias column's button: renames the current detail; Cancel keeps its name.
    void DBGrid1EditButtonClick();

protected:
    DetailListDialog(const QString &AMasterName, int AMasterId, QWidget *parent);

    // A flat button of the bar, before the close button, whose click runs the handler guarded.
    QToolButton *addButton(const char *name, const QString &caption, const QString &hint, std::function<void()> handler);
    // Reads the rows again, keeping the current row where it can.
    void refresh();
    // After the rows were read: the buttons follow them.
    virtual void rowsChanged() {}
    // The current link row, or nullptr.
    const qiv::shell::MasterDetailLink *current() const;
    // Removes the link row as the list read it, after the caller asked: another program's change
    // since is asked about (DesignStore), one that removed it already has done the work. The rows
    // are read again; true when the row is gone.
    bool removeRow(const qiv::shell::MasterDetailLink &row);

    QList<qiv::shell::MasterDetailLink> m_rows;

private:
    QHBoxLayout *m_bar = nullptr;
    QString m_masterName;
    int m_masterId = -1;
};

namespace qiv::shell {
// The alias box of a new or renamed detail, showing value first; the alias confirmed, or nothing
// when cancelled. An alias MasterDetailLinks::aliasProblem refuses is said in a box and asked again.
std::optional<QString> askDetailAlias(QWidget *parent, const QString &value);
} // namespace qiv::shell

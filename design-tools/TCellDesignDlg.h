#pragma once

#include "shell/masterdetail/DetailCellDesignDialog.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TDictDesignDlg;
class TFieldPropList;
class TPopupListbox;
class TQuery;
class TSeSkinEngine;
class TSelectTableDlg;
class TTableCell;

namespace qiv::designtools {
class FieldListGrid;
}

// The cell property dialog "设置数据属性" of a data-entry node: the table, the record filter, the
// index fields, the run-form template, which dictionary fields the form uses with their
// visibility, editability and order, the dictionary itself, the cell's event scripts and report
// and, for a master table, its detail tables. Confirming writes into the cell in place (the index
// fields are checked first, so a refused index leaves the cell as it was); storing the cell is the
// caller's business. The detail variant designs the detail cell of a master/detail pair and
// records its link; while it lives it is the dialog the master/detail designers hand details to.
class TCellDesignDlg : public QDialog, public qiv::shell::DetailCellDesignDialog
{
    Q_OBJECT

public:
    explicit TCellDesignDlg(QWidget *parent = nullptr);
    ~TCellDesignDlg() override;

    // Binds the cell (nothing when it is bound already): its filter, index fields and template go
    // into their boxes, and its table, when it has one, is loaded. The cell stays the caller's.
    void SetCell(TTableCell *ACell);
    TTableCell *cell() override;
    // Turns the dialog into the detail variant: the detail boxes show, the template is fixed to
    // "浏览编辑" when there is one, and confirming records the detail's link.
    void showDetailVariant();
    bool isDetailVariant() const { return m_detailVariant; }
    void setSkinEngine(TSeSkinEngine *ASkinEngine);

    // Shows the table's dictionary fields (the working list), synchronised with the real table
    // first; an empty name empties the list.
    void SetTableName(const QString &Name) override;
    // The working list for the table's dictionary rows: from the cell's own properties for the
    // cell's table, else every field chosen.
    void LoadFieldProps(const QString &ATableName);
    void clearIndexFields() override;
    // Confirming by the master/detail designers: as OKClick(nullptr).
    void OKClick() override { OKClick(nullptr); }
    // Writes the boxes and the chosen fields into the cell when anything changed, then closes: as
    // confirmed when the OK button was the sender, as cancelled when there was no sender or no
    // change. A refused index is raised with nothing written, and the dialog stays.
    void OKClick(QObject *Sender);

    void BrowseClick();
    void SelectAllClick();
    void SelectNoneClick();
    void DesignClick();
    void EventClick();
    void btnReportClick();
    void ViewDetailClick();
    void FieldUpClick();
    void FieldDownClick();
    // Moves the entry of row From to row To and makes row To current.
    void MoveField(int From, int To);
    // A double-click on a data row toggles that column's flag of the current row's entry.
    void FieldListDblClick(int ACol, int ARow);
    // The detail tables of the designed master, one menu item each, from their link rows.
    void LoadDetailMenu();
    // Designs the detail of the item in a detail dialog of its own.
    void DetailItemClick(QAction *Item);

    bool changed() const { return m_changed; }
    TFieldPropList *fieldProps() const { return m_fields; }
    TTableCell *chosenDetail() const;
    TTableCell *detailCellOf(QAction *Item) const;
    TDictDesignDlg *dictDesigner() const { return m_dictDlg; }
    TQuery *dict() const { return m_dict; }
    TSelectTableDlg *tableChooser() const;

    QLineEdit *TableName = nullptr;
    QPushButton *Browse = nullptr;
    qiv::designtools::FieldListGrid *FieldList = nullptr;
    QPushButton *SelectAll = nullptr;
    QPushButton *SelectNone = nullptr;
    QPushButton *Design = nullptr;
    QPushButton *Event = nullptr;
    QPushButton *FieldUp = nullptr;
    QPushButton *FieldDown = nullptr;
    QPushButton *btnReport = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Cancel = nullptr;
    QLineEdit *Filter = nullptr;
    QLineEdit *IndexFields = nullptr;
    QComboBox *Template = nullptr;
    QLabel *lblDetail = nullptr;
    QLineEdit *EdtDetail = nullptr;
    QToolButton *ViewDetail = nullptr;
    QLabel *lblDetail2 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    TPopupListbox *Tips = nullptr;
    TPopupListbox *Tips2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void EditPropChange();
    void TipsGetItems(int Kind, QStringList &List);
    void TipsSendValue(int Kind, QString &S);
    // Ctrl+F, Ctrl+H and Ctrl+P of the edits; true when the key opened a pick list.
    bool pickListKey(QLineEdit *edit, QKeyEvent *event);
    // Keeps the index text at the first entry's name after a move, when it is not empty.
    void followIndexToFirstField();
    // Raises the refusal when a name of the index text is no field of the table.
    void checkIndexFields(const QString &tableName, const QString &indexText);
    void StoreFieldProps();
    // The codes of the table's dictionary rows in their order; Dict is left open on its first row.
    QStringList dictionaryCodes(const QString &tableName);
    void clearDetailMenu();

    QPointer<TTableCell> m_cell;
    TFieldPropList *m_fields = nullptr;
    TDictDesignDlg *m_dictDlg = nullptr;
    TQuery *m_dict = nullptr;
    QPointer<TSelectTableDlg> m_chooser;
    QPointer<TSeSkinEngine> m_skinEngine;
    // The detail cells of the menu items; the dialog owns them.
    QHash<QAction *, TTableCell *> m_detailCells;
    QPointer<QAction> m_chosenItem;
    bool m_changed = false;
    bool m_detailVariant = false;
};

// The cell property dialog of an entry node's cell. False at once, without a dialog, for a cell
// without a database name. Without Show the cell is only bound and the result is true; with it
// the dialog is shown modally and the result is whether it was confirmed with a change.
bool ExecuteCellDesignDlg(TTableCell *Cell, bool Show, TSeSkinEngine *SkinEngine);
// The same for the detail cell of a master/detail pair, in the detail variant, which is
// DetailDesignDlg for its whole life.
bool ExecuteDetailCellDesignDlg(TTableCell *Cell, bool Show, TSeSkinEngine *SkinEngine);
// The detail-variant dialog open now, or nullptr.
TCellDesignDlg *DetailDesignDlg();

namespace qiv::designtools {

// Makes the table cells open these dialogs; called once at start-up.
void installCellDesignDialogs();

} // namespace qiv::designtools

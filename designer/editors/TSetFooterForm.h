#pragma once

#include "controls/grid/ColumnFooterKind.h"
#include "platform/widgets/db/GridTypes.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QCloseEvent;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TQivColumn;
class TQivDBGrid;
class TSeSkinEngine;

namespace qiv::designer {

// The footer kinds the dialog offers, in the order of their captions.
using qiv::controls::FooterKind;
using enum qiv::controls::FooterKind;
using qiv::controls::footerOf;
using qiv::controls::setFooter;
QStringList footerKindCaptions();

} // namespace qiv::designer

// The grid footer editor: one top node per visible field of the dataset, and under each field that
// is a column of the grid one node per footer row. "确定" sets the grid's row count at once; the
// rest goes into the grid when the dialog ends with "退出" or its close box (there is no cancel):
// the shown fields' columns in the dataset's field order, each keeping its title, width and colours,
// the rows and sort markers saved with "保存". The browse grid has up to TDBGridEh::maxFooterRows
// footer rows; the system's own grid has one, so its row count is 0 or 1.
class TSetFooterForm : public QDialog
{
    Q_OBJECT
public:
    TSetFooterForm(TDataSet *dataSet, TQivDBGrid *grid, QWidget *parent = nullptr);

    // Opens the dataset and builds the tree; false (after telling the user) when it cannot open.
    bool prepare();
    // Writes the tree into the grid.
    void apply();
    QTreeWidgetItem *fieldNode(const QString &fieldName) const;

    QTreeWidget *TreeView1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *kinds = nullptr;
    QLineEdit *Edit1 = nullptr;
    // The sort marker of a shown field's column title: smNoneEh, smDownEh, smUpEh.
    QComboBox *ComboBox1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *Button5 = nullptr;

    // Esc ends the dialog as its close box does: the tree goes into the grid (there is no cancel).
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildFooterTree();
    void TreeView1Changing(QTreeWidgetItem *node);
    void Button9Click();
    void ApplyFooterRowCount();
    void addRows(QTreeWidgetItem *field, const QString &fieldName);
    TQivColumn *lastColumnOf(const QString &fieldName) const;
    // The most footer rows the grid can show, and showing that many.
    int maxRows() const;
    void setGridRows(int rows);

    QPointer<TDataSet> m_dataSet;
    QPointer<TQivDBGrid> m_grid;
    QStringList m_fields; // visible fields of the dataset
    QStringList m_shown;  // fields that are, or will become, columns
    int m_rows = 0;
    bool m_applied = false;
};

// Edits the grid's columns and footer: true when the dialog ended by applying its tree.
bool EditGridFooters(TDataSet *DataSet, TQivDBGrid *Grid, TSeSkinEngine *SkinEngine = nullptr);

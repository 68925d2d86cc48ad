/*
 * Edits which fields of a dataset have columns in a grid, with their sort markers and footer rows.
 * prepare() reads dataset and grid into m_fields, m_shown, m_rows and a tree of fields with footer
 * rows beneath, and must succeed before the dialog runs. Selecting a node loads the controls, and
 * Button1 stores them in the tree only. Closing the dialog writes the tree into the grid through
 * apply(), whereas a new row count reaches the grid at once.
 */
#include "designer/editors/TSetFooterForm.h"

#include "designer/editors/EditorButtons.h"
#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/QtWork.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QIntValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace qiv::designer {

namespace {

// Field nodes carry FieldRole and SortRole; the footer rows beneath them carry KindRole, TextRole
// and SavedRole.
enum Role { FieldRole = Qt::UserRole + 1, KindRole, TextRole, SavedRole, SortRole };

} // namespace

// The order matters: a caption's position becomes its radio button's id, which is stored as the
// footer kind and passed to setFooter.
QStringList footerKindCaptions()
{
    return {QStringLiteral("无"), QStringLiteral("汇总"), QStringLiteral("平均值"), QStringLiteral("记录数"),
            QStringLiteral("字段值"), QStringLiteral("文本标示")};
}

} // namespace qiv::designer

using namespace qiv::designer;

TSetFooterForm::TSetFooterForm(TDataSet *dataSet, TQivDBGrid *grid, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dataSet(dataSet), m_grid(grid)
{
    setObjectName(QStringLiteral("SetFooterForm"));
    setWindowTitle(QStringLiteral("设定底栏"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    const QFontMetrics fm(font());
    TreeView1->setMinimumSize(fm.averageCharWidth() * 28, fm.lineSpacing() * 18);

    Edit2 = new QLineEdit(QStringLiteral("0"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(fm.averageCharWidth() * 8);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    RadioGroup1 = new QGroupBox(QStringLiteral("类型"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    kinds = new QButtonGroup(this);
    auto *radios = new QGridLayout(RadioGroup1);
    const QStringList captions = footerKindCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), RadioGroup1);
        kinds->addButton(radio, i);
        // Two buttons to a row: button 3 lands in row 1, column 1, counted from 0.
        radios->addWidget(radio, i / 2, i % 2);
    }
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The item's index is stored as the sort marker and compared with SortMarker(), so the order
    // of these entries must follow the marker values.
    ComboBox1->addItems({QStringLiteral("smNoneEh"), QStringLiteral("smDownEh"), QStringLiteral("smUpEh")});
    ComboBox1->setCurrentIndex(-1);
    CheckBox1 = new QCheckBox(QStringLiteral("显示"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = new QPushButton(QStringLiteral("保存"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button5 = new QPushButton(QStringLiteral("退出"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    // In a dialog, Enter would otherwise press an auto-default button while the user is typing in
    // one of the edits.
    for (QPushButton *b : {BitBtn1, Button1, Button5})
        b->setAutoDefault(false);

    auto *rowCount = new QHBoxLayout;
    rowCount->addWidget(new QLabel(QStringLiteral("底端行数"), this));
    rowCount->addWidget(Edit2);
    rowCount->addWidget(BitBtn1);
    rowCount->addStretch();
    auto *label = new QHBoxLayout;
    label->addWidget(new QLabel(QStringLiteral("标示"), this));
    label->addWidget(Edit1);
    QHBoxLayout *buttons = qiv::designer::buttonRow({Button1}, {Button5});
    auto *side = new QVBoxLayout;
    side->addLayout(rowCount);
    side->addWidget(RadioGroup1);
    side->addLayout(label);
    side->addWidget(ComboBox1);
    side->addWidget(CheckBox1);
    side->addStretch();
    side->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(side);

    // Nothing can be edited until a node is current; TreeView1Changing then enables what fits that
    // node.
    Edit1->setEnabled(false);
    ComboBox1->setEnabled(false);
    CheckBox1->setEnabled(false);
    Button1->setEnabled(false);
    RadioGroup1->setEnabled(false);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { TreeView1Changing(current); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ApplyFooterRowCount(); });
    connect(Button5, &QPushButton::clicked, this, &QWidget::close);
}

bool TSetFooterForm::prepare()
{
    if (!m_dataSet || !m_grid)
        return false;
    // The fields are read only after the dataset is open. A failure to open ends the preparation
    // before the tree is built. A dataset opened here is not closed again by this dialog.
    if (!qiv::ui::guarded(this, [this] {
            if (!m_dataSet->Active())
                m_dataSet->Open();
        }))
        return false;
    m_fields.clear();
    TFields *fields = m_dataSet->Fields();
    for (int i = 0; fields && i < fields->Count(); ++i)
        if (fields->Fields(i)->Visible())
            m_fields << fields->Fields(i)->FieldName();
    // Holds the field name of each grid column, including fields that are not in m_fields, and a
    // name twice when two columns share a field.
    m_shown.clear();
    TDBGridColumns *columns = m_grid->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        m_shown << columns->Items(i)->FieldName();
    m_rows = m_grid->footerRows();
    Edit2->setText(QString::number(m_rows));
    BuildFooterTree();
    return true;
}

// When several columns show the same field, the last one supplies and receives the footers and the
// sort marker. The result is null when the field has no column of type TQivColumn.
TQivColumn *TSetFooterForm::lastColumnOf(const QString &fieldName) const
{
    TQivColumn *found = nullptr;
    TDBGridColumns *columns = m_grid->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->Items(i)->FieldName() == fieldName)
            if (auto *column = qobject_cast<TQivColumn *>(columns->Items(i)))
                found = column;
    return found;
}

QTreeWidgetItem *TSetFooterForm::fieldNode(const QString &fieldName) const
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (TreeView1->topLevelItem(i)->data(0, FieldRole).toString() == fieldName)
            return TreeView1->topLevelItem(i);
    return nullptr;
}

// Adds only the rows missing up to m_rows, so existing rows keep what was stored in them. With one
// child and m_rows at 3 it adds rows 2 and 3, read from the column's footers 1 and 2, as footers
// count from 0. A field without a column yet gets fkNone and an empty text.
void TSetFooterForm::addRows(QTreeWidgetItem *field, const QString &fieldName)
{
    TQivColumn *column = lastColumnOf(fieldName);
    for (int n = field->childCount() + 1; n <= m_rows; ++n) {
        auto *row = new QTreeWidgetItem(field, {QStringLiteral("第[%1]行").arg(n)});
        int kind = fkNone;
        QString text;
        if (column)
            footerOf(column, kind, text, n - 1);
        row->setData(0, KindRole, kind);
        row->setData(0, TextRole, text);
        // Marks the row as merely read from the grid; apply() writes back only rows that Button1
        // has stored.
        row->setData(0, SavedRole, false);
    }
}

// Rebuilds the tree from the lists, dropping whatever was stored in the old nodes. A field that is
// not shown gets a node without rows and the marker 0.
void TSetFooterForm::BuildFooterTree()
{
    TreeView1->clear();
    for (const QString &name : std::as_const(m_fields)) {
        auto *field = new QTreeWidgetItem(TreeView1, {name});
        field->setData(0, FieldRole, name);
        const TQivColumn *column = m_shown.contains(name) ? lastColumnOf(name) : nullptr;
        field->setData(0, SortRole, column ? column->Title()->SortMarker() : 0);
        if (m_shown.contains(name))
            addRows(field, name);
    }
    TreeView1->expandAll();
}

void TSetFooterForm::TreeView1Changing(QTreeWidgetItem *node)
{
    // The tree reports a null current item when it has none, for instance after being cleared.
    if (!node)
        return;
    // A node with a parent is a footer row; one without is a field. The two use different
    // controls, so each branch disables those of the other.
    if (node->parent()) {
        ComboBox1->setEnabled(false);
        CheckBox1->setEnabled(false);
        RadioGroup1->setEnabled(true);
        Edit1->setEnabled(true);
        Button1->setEnabled(true);
        const int kind = node->data(0, KindRole).toInt();
        // A formula of the column's own shows no kind until one is chosen.
        kinds->setExclusive(false);
        // An exclusive group does not let its checked button be cleared. With exclusivity off, a
        // kind that matches no id leaves all buttons unchecked, and checkedId() is then -1.
        for (QAbstractButton *b : kinds->buttons())
            b->setChecked(kinds->id(b) == kind);
        kinds->setExclusive(true);
        Edit1->setText(node->data(0, TextRole).toString());
        return;
    }
    CheckBox1->setEnabled(true);
    Button1->setEnabled(true);
    RadioGroup1->setEnabled(false);
    Edit1->setEnabled(false);
    // Only the browse grid shows sort markers in its titles.
    ComboBox1->setEnabled(m_grid->inherits("TDBGridEh"));
    const bool shown = m_shown.contains(node->data(0, FieldRole).toString());
    CheckBox1->setChecked(shown);
    // A field that is not shown displays entry 0, whatever its node holds.
    ComboBox1->setCurrentIndex(shown ? node->data(0, SortRole).toInt() : 0);
}

// Stores the controls in the current node, and nothing in the grid. A footer row takes kind and
// text; a field is shown, hidden or given a sort marker, depending on the check box and on whether
// m_shown already has it.
void TSetFooterForm::Button9Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    if (node->parent()) {
        // Without a chosen kind nothing is stored, not even the text, so a footer whose kind has
        // no button stays as it is in the grid.
        if (kinds->checkedId() < 0)
            return;
        node->setData(0, KindRole, kinds->checkedId());
        node->setData(0, TextRole, Edit1->text());
        node->setData(0, SavedRole, true);
        return;
    }
    const QString name = node->data(0, FieldRole).toString();
    if (CheckBox1->isChecked() && m_shown.contains(name)) {
        // A combo box without a choice reports -1, which becomes marker 0.
        node->setData(0, SortRole, qMax(0, ComboBox1->currentIndex()));
    } else if (CheckBox1->isChecked() && !m_shown.contains(name)) {
        m_shown << name;
        // A field hidden and shown again before closing still has its column in the grid, so its
        // rows are read afresh from there, and what was stored earlier is gone.
        addRows(node, name);
        node->setExpanded(true);
    } else if (!CheckBox1->isChecked() && m_shown.contains(name)) {
        // All copies must go, as two columns of one field put the name in the list twice.
        m_shown.removeAll(name);
        // takeChildren() passes ownership of the rows to the caller, which therefore has to delete
        // them.
        qDeleteAll(node->takeChildren());
    }
}

// The highest row count accepted: a TDBGridEh takes up to its own maximum, other grids a single
// row.
int TSetFooterForm::maxRows() const
{
    return qobject_cast<TDBGridEh *>(m_grid) ? int(TDBGridEh::maxFooterRows) : 1;
}

// Grids other than TDBGridEh can only switch their footer: 0 rows gives foNone, anything else
// foColumn.
void TSetFooterForm::setGridRows(int rows)
{
    if (auto *browse = qobject_cast<TDBGridEh *>(m_grid))
        browse->SetFooterRowCount(rows);
    else
        m_grid->SetFooterType(rows == 0 ? foNone : foColumn);
}

void TSetFooterForm::ApplyFooterRowCount()
{
    bool ok = false;
    const int count = Edit2->text().trimmed().toInt(&ok);
    // An empty or non-numeric entry is reported and leaves both m_rows and the grid unchanged.
    if (!ok) {
        qiv::ui::showException(this, QStringLiteral("“%1”不是有效的整数").arg(Edit2->text()));
        return;
    }
    if (count < 0 || count > maxRows()) {
        qiv::ui::showException(this, maxRows() == 1
                                         ? QStringLiteral("这个表格只有一行底栏，底端行数只能是 0 或 1")
                                         : QStringLiteral("底端行数只能是 0 到 %1").arg(maxRows()));
        return;
    }
    if (count == m_rows)
        return;
    // Must be set before the loops below, because addRows reads m_rows as its target.
    m_rows = count;
    // The grid follows at once: every column gets blank footers for the new rows or loses those
    // of the rows taken away (its own footer stays while the footer is off). What "保存" took in
    // the tree for the remaining rows stays until the dialog closes.
    TDBGridColumns *columns = m_grid->Columns();
    // The columns get their new footer count before the tree grows, since addRows reads the
    // footers of the added rows from them. A count of 0 still leaves one footer per column.
    for (int i = 0; i < columns->Count(); ++i)
        if (auto *column = qobject_cast<TQivColumn *>(columns->Items(i)))
            column->setFooterCount(qMax(1, m_rows));
    setGridRows(m_rows);
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *field = TreeView1->topLevelItem(i);
        // Going from 3 rows to 1 removes rows 3 and 2 from the end, and addRows then finds nothing
        // to add. Going from 1 to 3 skips this loop and adds two rows. Hidden fields get none.
        while (field->childCount() > m_rows)
            delete field->takeChild(field->childCount() - 1);
        if (m_shown.contains(field->data(0, FieldRole).toString()))
            addRows(field, field->data(0, FieldRole).toString());
    }
    TreeView1->expandAll();
}

// Writes the tree into the grid in a fixed order: remove columns, then add and arrange them, then
// set markers and footers. The last step looks columns up by field name, so newly shown fields
// must have theirs by then. BeginUpdate and EndUpdate enclose all the column changes.
void TSetFooterForm::apply()
{
    TDBGridColumns *columns = m_grid->Columns();
    bool changed = false;
    columns->BeginUpdate();
    // Columns of fields taken off; columns of fields the dataset does not show are left alone.
    for (int i = columns->Count() - 1; i >= 0; --i) {
        // Counting down keeps the indexes still to be visited valid when a column is deleted.
        const QString name = columns->Items(i)->FieldName();
        if (m_fields.contains(name) && !m_shown.contains(name)) {
            columns->Delete(i);
            changed = true;
        }
    }
    // The shown fields' columns in the dataset's field order, new ones made there; a column keeps
    // its title, width and colours. Columns of fields the dataset does not show follow them.
    int place = 0;
    // Columns before place are already settled. With fields A, B, C shown and columns C, A, X, A
    // moves to the front (A, C, X), B is added at the end and moved to 1 (A, B, C, X), and C is
    // already at 2.
    for (const QString &name : std::as_const(m_fields)) {
        if (!m_shown.contains(name))
            continue;
        int at = -1;
        // Starting at place skips settled columns. A second column of the same field is not
        // sought, so it ends up behind the arranged ones.
        for (int i = place; i < columns->Count() && at < 0; ++i)
            if (columns->Items(i)->FieldName() == name)
                at = i;
        if (at < 0) {
            columns->Add()->SetFieldName(name);
            at = columns->Count() - 1;
            changed = true;
        }
        if (at != place) {
            columns->Move(at, place);
            changed = true;
        }
        ++place;
    }
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *field = TreeView1->topLevelItem(i);
        TQivColumn *shown = m_shown.contains(field->data(0, FieldRole).toString())
                                ? lastColumnOf(field->data(0, FieldRole).toString())
                                : nullptr;
        // Compared first, so that an unchanged marker does not count as a change.
        if (shown && shown->Title()->SortMarker() != field->data(0, SortRole).toInt()) {
            shown->Title()->SetSortMarker(field->data(0, SortRole).toInt());
            changed = true;
        }
        TQivColumn *column = lastColumnOf(field->data(0, FieldRole).toString());
        for (int n = 0; column && n < field->childCount(); ++n) {
            const QTreeWidgetItem *row = field->child(n);
            // Rows that were only read are skipped, which leaves the column's own footer settings
            // untouched.
            if (!row->data(0, SavedRole).toBool())
                continue;
            setFooter(column, row->data(0, KindRole).toInt(), row->data(0, TextRole).toString(), n);
            changed = true;
        }
    }
    // Set only after a real change, so that opening and closing the dialog alone does not mark the
    // columns as customized.
    if (changed)
        columns->SetState(csCustomized);
    columns->EndUpdate();
    // A static footer is one row too: it stays as it is.
    if (m_grid->footerRows() != m_rows)
        setGridRows(m_rows);
}

// Runs apply() at most once with success: m_applied keeps a further close event from writing
// again. The dialog closes as accepted whether or not apply() succeeded.
void TSetFooterForm::closeEvent(QCloseEvent *event)
{
    // The close box ends the dialog as "退出" does: the tree goes into the grid.
    if (!m_applied && qiv::ui::guarded(this, [this] { apply(); }))
        m_applied = true;
    event->accept();
    QDialog::accept();
}

// Escape arrives here rather than at the close box; passing it to close() makes it write the tree
// too, so no way out of this dialog discards the stored changes.
void TSetFooterForm::reject()
{
    close();
}

bool EditGridFooters(TDataSet *DataSet, TQivDBGrid *Grid, TSeSkinEngine *SkinEngine)
{
    Q_UNUSED(SkinEngine);
    TSetFooterForm form(DataSet, Grid);
    // Without a dataset or grid, or when the dataset fails to open, the dialog is not shown and
    // the grid stays as it was.
    if (!form.prepare())
        return false;
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    return form.exec() == QDialog::Accepted;
}

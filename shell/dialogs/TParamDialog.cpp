#include "shell/dialogs/TParamDialog.h"

#include "expr/TVLExpression.h"

#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/vcl/CaptionBar.h"

#include "core/GlobalState.h"
#include "core/ReportVariables.h"
#include "core/TDBTemplate.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/SqlRows.h"
#include "platform/data/TDatabase.h"
#include "platform/data/Values.h"
#include "platform/text/Codec.h"
#include "platform/ui/Guarded.h"
#include "platform/vcl/TDateTime.h"
#include "platform/ui/QtWork.h"

#include <algorithm>

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString dateTimeText = QStringLiteral("日期时间");
const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

struct TypeRow
{
    QString text;
    int fieldType;
};

const QList<TypeRow> &typeTable()
{
    static const QList<TypeRow> rows{
        {QStringLiteral("字符"), ftString},       {QStringLiteral("数字"), ftFloat},
        {QStringLiteral("逻辑"), ftBoolean},      {dateTimeText, ftDateTime},
        {QStringLiteral("字符"), ftFixedChar},    {QStringLiteral("字符"), ftWideString},
    };
    return rows;
}

bool isIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    return identifier.match(name).hasMatch();
}

// "t", "t a", "t as a", comma-separated: each name quoted; anything else (joins, sub-queries,
// functions) is not a source the value list reads from.
std::optional<QString> quotedTableList(const QString &list, const qiv::data::SqlConnection &connection)
{
    QStringList parts;
    for (const QString &item : list.split(QLatin1Char(','))) {
        QStringList words = item.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 3 && words[1].compare(QLatin1String("as"), Qt::CaseInsensitive) == 0)
            words.removeAt(1);
        if (words.isEmpty() || words.size() > 2)
            return std::nullopt;
        QStringList quoted;
        for (const QString &word : std::as_const(words)) {
            if (!isIdentifier(word))
                return std::nullopt;
            quoted << connection.quote(word);
        }
        parts << quoted.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(", "));
}

// The type column edits by choosing one of the type texts.
class TypeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("TypeList"));
        for (const TypeRow &row : typeTable())
            box->addItem(row.text, row.fieldType);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

// The value column: a list of the column's values while automatic values are on, a date-time
// editor for date-time parameters, a plain edit otherwise.
class ValueDelegate : public QStyledItemDelegate
{
public:
    explicit ValueDelegate(TParamDialog *dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (m_dialog->AdvChkBoxAutoParam()->Checked()) {
            auto *box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("DataList"));
            box->setEditable(true);
            box->addItems(m_dialog->valueList(index.row()));
            return box;
        }
        if (index.siblingAtColumn(TParamDialog::TypeColumn).data().toString() == dateTimeText) {
            auto *edit = new QDateTimeEdit(parent);
            edit->setObjectName(QStringLiteral("AdvDateTimeEdit1"));
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(dateTimeFormat);
            return edit;
        }
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("ValueEdit"));
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setEditText(text);
        else if (auto *edit = qobject_cast<QDateTimeEdit *>(editor)) {
            const QDateTime value = QDateTime::fromString(text, dateTimeFormat);
            edit->setDateTime(value.isValid() ? value : QDateTime::currentDateTime());
        } else
            static_cast<QLineEdit *>(editor)->setText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QString text;
        if (auto *box = qobject_cast<QComboBox *>(editor))
            text = box->currentText();
        else if (auto *edit = qobject_cast<QDateTimeEdit *>(editor))
            text = edit->dateTime().toString(dateTimeFormat);
        else
            text = static_cast<QLineEdit *>(editor)->text();
        model->setData(index, text);
    }

private:
    TParamDialog *m_dialog;
};

} // namespace

const QStringList &TParamDialog::typeTexts()
{
    static const QStringList texts = [] {
        QStringList list;
        for (const TypeRow &row : typeTable())
            list << row.text;
        return list;
    }();
    return texts;
}

QString TParamDialog::ParamTypeName(int fieldType)
{
    for (const TypeRow &row : typeTable())
        if (row.fieldType == fieldType)
            return row.text;
    return QString();
}

int TParamDialog::ParamTypeOf(const QString &text)
{
    for (const TypeRow &row : typeTable())
        if (row.text == text)
            return row.fieldType;
    return ftUnknown;
}

TParamDialog::TParamDialog(TQueryCell *cell, QWidget *parent) : QDialog(parent), m_cell(cell)
{
    setObjectName(QStringLiteral("ParamDialog"));
    setWindowTitle(QStringLiteral("查询参数"));

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("ParamGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("参数名称"), QStringLiteral("参数类型"), QStringLiteral("参数值")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setItemDelegateForColumn(TypeColumn, new TypeDelegate(this));
    m_grid->setItemDelegateForColumn(ValueColumn, new ValueDelegate(this));
    const QFontMetrics metrics(font());
    // The designed widths, unless the program's font needs more for the texts the columns hold (a
    // name, the longest type text, a date and time) and the button of a column that has one.
    m_grid->setColumnWidth(NameColumn, std::max(132, metrics.horizontalAdvance(QStringLiteral("参数名称参数"))));
    m_grid->setColumnWidth(TypeColumn, std::max(87, metrics.horizontalAdvance(dateTimeText) + metrics.height() * 2));
    m_grid->setColumnWidth(ValueColumn,
                           std::max(218, metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + metrics.height() * 2));
    // The columns keep their widths; the room kept for a vertical scroll bar stays blank while
    // the rows fit, rather than widening the value column.
    m_grid->horizontalHeader()->setStretchLastSection(false);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->hide();

    m_autoParam = new TAdvCheckBox(this);
    m_autoParam->setObjectName(QStringLiteral("AdvChkBoxAutoParam"));
    m_autoParam->SetCaption(QStringLiteral("自动参数值"));
    // The box sizes itself to its caption; a layout must not squeeze it below that.
    m_autoParam->setFixedSize(m_autoParam->size());
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_ok, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { btnOKClick(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_autoParam);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // The grid spans the window, with a narrow indicator column before its rows (as designed, so
    // that the three columns have their widths), and the buttons sit in a bar below it.
    m_grid->verticalHeader()->setFixedWidth(metrics.height());
    buttons->setContentsMargins(6, 0, 6, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);

    // The designed client area, wider where the columns need it, and not resizable; the window
    // draws its own caption, as no window manager's frame comes without buttons.
    setFixedSize(std::max(475, fittingWidth()), 196);
    qiv::controls::CaptionBar::install(this);
}

int TParamDialog::fittingWidth() const
{
    // Room for the indicator column and a vertical scroll bar, so the columns never need scrolling.
    int width = m_grid->verticalHeader()->width() + m_grid->verticalScrollBar()->sizeHint().width() + m_grid->frameWidth() * 2;
    for (int c = 0; c < 3; ++c)
        width += m_grid->columnWidth(c);
    const QMargins margins = layout()->contentsMargins();
    return width + margins.left() + margins.right();
}

TParamDialog::~TParamDialog() = default;

bool TParamDialog::evalParamName(int index)
{
    try {
        TVLExpression expression;
        expression.SetExpression(m_cell->paramName(index));
        switch (expression.GetDataType()) {
        case dtNumeric: m_cell->setParamValue(index, expression.GetAsFloat()); break;
        case dtString: m_cell->setParamValue(index, qiv::text::fromAnsi(expression.GetAsString())); break;
        case dtBoolean: m_cell->setParamValue(index, expression.GetAsBoolean()); break;
        case dtDateTime: m_cell->setParamValue(index, qiv::vcl::fromTDateTime(expression.GetAsDateTime())); break;
        default: break;
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

int TParamDialog::LoadParams()
{
    m_paramList.clear();
    m_listedTypes.clear();
    m_grid->setRowCount(0);
    QStringList listed;
    for (int i = 0; i < m_cell->ParamCount(); ++i) {
        const QString name = m_cell->paramName(i);
        if (listed.contains(name, Qt::CaseInsensitive))
            continue;
        listed << name;
        if (evalParamName(i))
            continue;
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        m_grid->setVerticalHeaderItem(row, new QTableWidgetItem(QString()));
        auto *nameItem = new QTableWidgetItem(name);
        nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(row, NameColumn, nameItem);
        const QString typeText = ParamTypeName(m_cell->paramDataType(i));
        m_grid->setItem(row, TypeColumn, new QTableWidgetItem(typeText));
        // The value in force, so that asking again shows what the result was read with.
        const QVariant value = m_cell->paramValue(i);
        m_grid->setItem(row, ValueColumn,
                        new QTableWidgetItem(qiv::data::isNull(value) ? QString() : qiv::data::valueToText(value)));
        m_paramList << i;
        m_listedTypes << typeText;
    }
    m_memo->setPlainText(m_cell->MEMO());
    if (!m_paramList.isEmpty())
        m_grid->setCurrentCell(0, ValueColumn);
    const int wanted = fittingWidth() + qiv::controls::CaptionBar::frameExtra(this).width();
    if (wanted > width())
        setFixedWidth(wanted);
    return int(m_paramList.size());
}

QString TParamDialog::valueListSQL(const QString &paramName) const
{
    if (!isIdentifier(paramName) || !appDatabases().MainDatabase)
        return QString();
    const std::shared_ptr<qiv::data::SqlConnection> connection = appDatabases().MainDatabase->sqlConnection();
    const QString source = [&]() -> QString {
        const QString dataSetName = m_cell->GetDataSetName().trimmed();
        if (!dataSetName.isEmpty())
            return isIdentifier(dataSetName) ? connection->quote(dataSetName) : QString();
        const QString sql = m_cell->SQLText();
        const QString lower = sql.toLower();
        const QString name = paramName.toLower();
        qsizetype p = lower.indexOf(QLatin1Char(':') + name);
        if (p < 0)
            return QString();
        // The word before the comparison the parameter stands in: "t.code" of "t.code = :code".
        if (p > 0 && lower[p - 1].isSpace())
            --p;
        while (p > 0 && !lower[p - 1].isSpace())
            --p;
        while (p > 0 && lower[p - 1].isSpace())
            --p;
        qsizetype q = p;
        while (q > 0 && !lower[q - 1].isSpace())
            --q;
        const QString word = lower.mid(q, p - q);
        const qsizetype dot = word.indexOf(QLatin1Char('.') + name);
        if (dot > 0) {
            const QString table = sql.mid(q, dot);
            return isIdentifier(table) ? connection->quote(table) : QString();
        }
        // Otherwise the query's own tables: the text between the first "from" and the first "where".
        qsizetype end = lower.indexOf(QLatin1String("where"));
        if (end < 0)
            end = lower.size();
        const qsizetype from = lower.indexOf(QLatin1String("from"));
        if (from < 0 || from > end)
            return QString();
        return quotedTableList(sql.mid(from + 4, end - from - 4), *connection).value_or(QString());
    }();
    if (source.isEmpty())
        return QString();
    return QStringLiteral("select distinct %1 from %2").arg(connection->quote(paramName), source);
}

QStringList TParamDialog::valueList(int row) const
{
    QStringList values;
    if (row < 0 || row >= m_grid->rowCount())
        return values;
    try {
        const QString sql = valueListSQL(m_grid->item(row, NameColumn)->text());
        if (sql.isEmpty())
            return values;
        qiv::data::SqlRows rows = appDatabases().MainDatabase->sqlConnection()->select(sql);
        while (rows.next())
            values << qiv::data::valueToText(rows.value(0));
    } catch (const std::exception &) {
        // The list is a help for typing; a source it cannot read leaves the rows read so far.
    }
    return values;
}

void TParamDialog::btnOKClick()
{
    if (!m_cell)
        return reject();
    if (QWidget *editor = m_grid->focusWidget(); editor && editor != m_grid)
        m_grid->setFocus(); // commits the value being typed
    m_cell->SetMEMO(m_memo->toPlainText());
    bool changed = false;
    for (int row = 0; row < m_paramList.size(); ++row) {
        const int index = m_paramList[row];
        const QString typeText = m_grid->item(row, TypeColumn)->text();
        // Only a type the user chose is written: a type the list has no text for (integer,
        // currency) stays what it was.
        if (typeText != m_listedTypes[row]) {
            m_cell->setParamDataType(index, TFieldType(ParamTypeOf(typeText)));
            changed = true;
        }
        const QString text = m_grid->item(row, ValueColumn)->text();
        if (text.isEmpty()) {
            m_cell->setParamValue(index, QStringLiteral("%"));
            changed = true;
        } else if (qiv::data::valueToText(m_cell->paramValue(index)) != text) {
            // A text that reads as the parameter's type goes in as that type.
            bool ok = false;
            const QVariant typed = qiv::data::convertTo(text, m_cell->paramDataType(index), &ok);
            m_cell->setParamValue(index, ok && !qiv::data::isNull(typed) ? typed : QVariant(text));
            changed = true;
        }
        SetReportVariable(m_cell->paramName(index), qiv::data::valueToText(m_cell->paramValue(index)));
    }
    if (changed)
        m_cell->ParamChanged();
    accept();
}

bool TParamDialog::execute(TQueryCell *cell)
{
    if (!cell || !cell->GetCommandStr().isEmpty())
        return false;
    TParamDialog dialog(cell);
    if (dialog.LoadParams() == 0)
        return true;
    // Skipped once by ShowParam; the next dialog asks again.
    const auto enableAgain = qScopeGuard([] { AskQueryParams = true; });
    if (!AskQueryParams)
        return true;
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    return dialog.exec() == QDialog::Accepted;
}

bool EditQueryCellParams(TQueryCell *cell)
{
    return TParamDialog::execute(cell);
}

bool EditQueryTableCellParams(TQueryTableCell *cell)
{
    return TParamDialog::execute(cell);
}

/*
 * Shows one workbook at a time: the tab bar picks the sheet, and the table shows it through a
 * model that points into the workbook held here. Typed cells wait in the model as edits until
 * commitEdits writes them to the active worksheet, which a tab change does before it moves on.
 * While tabs or sheets are swapped, m_loading mutes the signal handlers, so the swapping code
 * calls showSheet itself. Each sheet, zoom or display change ends in applySizes, which works out
 * fonts, widths and heights afresh.
 */
#include "design-tools/sheet/SheetGrid.h"

#include "design-tools/sheet/SheetModel.h"

#include <QtCore/QScopedValueRollback>

#include <functional>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace qiv::designtools {

namespace {

// The plain display's column width and the row-number column, in pixels at 100 %.
constexpr int kPlainColumnWidth = 220;
constexpr int kRowHeaderWidth = 48;

// The cell editor of the sheet: what is typed in a cell is told as it is typed, so that the
// manager's edit box follows the cell's text before the cell takes it.
class TypedTextDelegate : public QStyledItemDelegate
{
public:
    TypedTextDelegate(QObject *parent, std::function<void(const QString &)> typed)
        : QStyledItemDelegate(parent), m_typed(std::move(typed))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // textEdited fires for the user's typing but not for setText, so filling the editor with
        // the cell's value reports nothing. The lambda holds its own copy of the callback and is
        // disconnected when the editor dies.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            QObject::connect(line, &QLineEdit::textEdited, line, [typed = m_typed](const QString &text) { typed(text); });
        return editor;
    }

private:
    std::function<void(const QString &)> m_typed;
};

} // namespace

SheetGrid::SheetGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabControl"));
    m_tabs->setExpanding(false);
    // The bar is laid out before it has tabs; it keeps room for one line of tab text.
    m_tabs->setMinimumHeight(fontMetrics().height() * 3 / 2 + 4);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("Data"));
    m_model = new SheetModel(this);
    m_table->setModel(m_model);
    // The view does not take ownership of a delegate, so the table is also made its parent.
    m_table->setItemDelegate(new TypedTextDelegate(m_table, [this](const QString &text) { emit cellTextChanged(text); }));
    layout->addWidget(m_tabs);
    layout->addWidget(m_table, 1);

    // Removing the last tab reports index -1, which is passed over. The edits belong to the sheet
    // being left, so they are committed while m_active still names it.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_loading || index < 0)
            return;
        commitEdits();
        m_active = index;
        showSheet();
    });
    // Connected after setModel, because that call gives the view a new selection model.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_loading)
            emitCurrentText();
    });
    // Reports only when the changed block covers the current cell: a change from row 1 to 3 in
    // column 2 counts for a current cell at row 2, column 2, not at column 4.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        const QModelIndex current = m_table->currentIndex();
        if (!m_loading && current.isValid() && current.row() >= from.row() && current.row() <= to.row()
            && current.column() >= from.column() && current.column() <= to.column())
            emitCurrentText();
    });
}

void SheetGrid::emitCurrentText()
{
    // With no current cell the index is invalid and its data converts to an empty string.
    emit cellTextChanged(m_table->currentIndex().data().toString());
}

void SheetGrid::loadFile(const QString &fileName)
{
    // The file is read before setWorkbook starts, so an exception while reading leaves the present
    // workbook shown.
    setWorkbook(qiv::sheet::Workbook::fromFile(fileName));
}

void SheetGrid::loadBytes(const QByteArray &bytes)
{
    setWorkbook(qiv::sheet::Workbook::fromBytes(bytes));
}

void SheetGrid::setWorkbook(qiv::sheet::Workbook book)
{
    // The model lets go of the old workbook's sheet before it goes.
    m_model->setSheet(nullptr);
    m_book = std::move(book);
    {
        // The first tab added becomes current and signals it; unmuted, the handler would commit
        // and show in the middle of the rebuild.
        const QScopedValueRollback loading(m_loading, true);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (int i = 0; i < m_book->sheetCount(); ++i)
            m_tabs->addTab(m_book->sheetName(i));
        m_active = 0;
        m_tabs->setCurrentIndex(0);
    }
    showSheet();
}

void SheetGrid::commitEdits()
{
    // A sheet that is not a worksheet has no cells to write, so its edits are dropped.
    if (!m_book || m_model->edits().isEmpty() || !m_book->isWorksheet(m_active)) {
        m_model->clearEdits();
        return;
    }
    qiv::sheet::Worksheet &sheet = m_book->sheet(m_active);
    const QHash<std::pair<int, int>, QString> edits = m_model->edits();
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        const QString text = it.value();
        bool number = false;
        const double n = text.trimmed().toDouble(&number);
        sheet.setCell(it.key().first, it.key().second,
                      text.isEmpty() ? qiv::sheet::CellValue{}
                                     : number ? qiv::sheet::CellValue::ofNumber(n) : qiv::sheet::CellValue::ofText(text));
    }
    // The sheet holds them now, and the grid shows the sheet.
    m_model->clearEdits();
}

void SheetGrid::setActiveSheet(int index)
{
    if (!m_book || index < 0 || index >= m_book->sheetCount())
        return;
    // The tab bar's signal does the commit and the switch; choosing the tab already current does
    // nothing.
    m_tabs->setCurrentIndex(index);
}

void SheetGrid::setFullDisplay(bool full)
{
    m_full = full;
    applySizes();
}

void SheetGrid::setZoom(int percent)
{
    // Before a workbook is loaded the zoom is only remembered, and showSheet applies it later.
    m_zoom = std::clamp(percent, 10, 400);
    if (m_book)
        applySizes();
}

void SheetGrid::setReadOnly(bool readOnly)
{
    m_table->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                            | QAbstractItemView::AnyKeyPressed);
}

void SheetGrid::showSheet()
{
    const QScopedValueRollback loading(m_loading, true);
    m_model->setSheet(m_book && m_book->isWorksheet(m_active) ? &m_book->sheet(m_active) : nullptr);
    applySizes();
}

void SheetGrid::applySizes()
{
    // The program's font may be sized in points or in pixels; the zoom scales either.
    QFont font = this->font();
    // Scaling starts from this widget's own font, not the table's, so repeated zooms do not
    // compound: 10 points at 150 % is always 15.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * m_zoom / 100.0));
    else
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * m_zoom / 100.0))));
    m_table->setFont(font);
    m_table->horizontalHeader()->setFont(font);
    m_table->verticalHeader()->setFont(font);
    const QFontMetrics metrics(font);
    const double scale = m_zoom / 100.0;
    m_table->verticalHeader()->setFixedWidth(std::max(int(kRowHeaderWidth * scale), metrics.horizontalAdvance(QStringLiteral("00000"))));
    const qiv::sheet::Worksheet *sheet = m_book && m_book->isWorksheet(m_active) ? &m_book->sheet(m_active) : nullptr;
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const int defaultWidth = m_full ? digit * 9 : std::max(int(kPlainColumnWidth * scale), 2);
    const int defaultHeight = metrics.height() + 4;
    // Only the columns and rows the sheet sizes are set one by one: a sheet of a hundred thousand
    // rows at the default height costs nothing here.
    QHeaderView *columns = m_table->horizontalHeader();
    QHeaderView *rows = m_table->verticalHeader();
    columns->setMinimumSectionSize(2);
    rows->setMinimumSectionSize(2);
    columns->setDefaultSectionSize(defaultWidth);
    rows->setDefaultSectionSize(defaultHeight);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Widths count characters of the zoomed font's digit, so zoom is already in them: 10
        // characters at 7 pixels a digit give 75.
        const double chars = m_full && sheet ? sheet->columnWidth(c + 1) : 0;
        const int width = chars > 0 ? std::max(int(chars * digit + 5), 2) : defaultWidth;
        if (columns->sectionSize(c) != width)
            columns->resizeSection(c, width);
    }
    const int lastRow = sheet ? sheet->lastRow() : 0;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // Heights are in points and need the zoom applied: 15 points at 96 dpi are 20 pixels, 30
        // at 150 %. Rows past the sheet's last take the default.
        const double points = m_full && r < lastRow ? sheet->rowHeight(r + 1) : 0;
        const int height = points > 0 ? std::max(int(points * logicalDpiY() / 72.0 * scale), 2) : defaultHeight;
        if (rows->sectionSize(r) != height)
            rows->resizeSection(r, height);
    }
}

} // namespace qiv::designtools

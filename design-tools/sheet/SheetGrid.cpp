#include "design-tools/sheet/SheetGrid.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace qiv::designtools {

namespace {

// Room around the cells the sheet fills, so there is space to type beyond them.
constexpr int kSpareRows = 20;
constexpr int kSpareColumns = 5;
// The plain display's column width and the row-number column, in pixels at 100 %.
constexpr int kPlainColumnWidth = 220;
constexpr int kRowHeaderWidth = 48;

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
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("Data"));
    layout->addWidget(m_tabs);
    layout->addWidget(m_table, 1);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_loading || index < 0)
            return;
        commitEdits();
        m_active = index;
        showSheet();
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (m_loading)
            return;
        const QTableWidgetItem *item = m_table->item(row, column);
        emit cellTextChanged(item ? item->text() : QString());
    });
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading)
            return;
        m_edits.insert({item->row() + 1, item->column() + 1}, item->text());
        if (item == m_table->currentItem())
            emit cellTextChanged(item->text());
    });
}

void SheetGrid::loadFile(const QString &fileName)
{
    setWorkbook(qiv::sheet::Workbook::fromFile(fileName));
}

void SheetGrid::loadBytes(const QByteArray &bytes)
{
    setWorkbook(qiv::sheet::Workbook::fromBytes(bytes));
}

void SheetGrid::setWorkbook(qiv::sheet::Workbook book)
{
    m_book = std::move(book);
    m_edits.clear();
    {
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
    if (!m_book || m_edits.isEmpty() || !m_book->isWorksheet(m_active)) {
        m_edits.clear();
        return;
    }
    qiv::sheet::Worksheet &sheet = m_book->sheet(m_active);
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const QString text = it.value();
        bool number = false;
        const double n = text.trimmed().toDouble(&number);
        sheet.setCell(it.key().first, it.key().second,
                      text.isEmpty() ? qiv::sheet::CellValue{}
                                     : number ? qiv::sheet::CellValue::ofNumber(n) : qiv::sheet::CellValue::ofText(text));
    }
    m_edits.clear();
}

void SheetGrid::setActiveSheet(int index)
{
    if (!m_book || index < 0 || index >= m_book->sheetCount())
        return;
    m_tabs->setCurrentIndex(index);
}

void SheetGrid::setFullDisplay(bool full)
{
    m_full = full;
    applySizes();
}

void SheetGrid::setZoom(int percent)
{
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
    m_table->clear();
    m_edits.clear();
    if (!m_book || !m_book->isWorksheet(m_active)) {
        m_table->setRowCount(0);
        m_table->setColumnCount(0);
        return;
    }
    const qiv::sheet::Worksheet &sheet = m_book->sheet(m_active);
    m_table->setRowCount(sheet.lastRow() + kSpareRows);
    m_table->setColumnCount(std::min(sheet.lastColumn() + kSpareColumns, qiv::sheet::CellAddress::MaxColumn));
    QStringList columns;
    for (int c = 1; c <= m_table->columnCount(); ++c)
        columns << qiv::sheet::CellAddress::columnName(c);
    m_table->setHorizontalHeaderLabels(columns);
    for (const qiv::sheet::CellAddress &at : sheet.filledCells()) {
        const qiv::sheet::CellValue value = sheet.cell(at.row, at.column);
        auto *item = new QTableWidgetItem(value.display());
        if (value.kind == qiv::sheet::CellValue::Number)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(at.row - 1, at.column - 1, item);
    }
    applySizes();
}

void SheetGrid::applySizes()
{
    // The program's font may be sized in points or in pixels; the zoom scales either.
    QFont font = this->font();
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
    const int defaultWidth = metrics.horizontalAdvance(QLatin1Char('0')) * 9;
    const int defaultHeight = metrics.height() + 4;
    for (int c = 0; c < m_table->columnCount(); ++c) {
        const double chars = m_full && sheet ? sheet->columnWidth(c + 1) : 0;
        const int width = !m_full ? int(kPlainColumnWidth * scale)
                                  : chars > 0 ? int(chars * metrics.horizontalAdvance(QLatin1Char('0')) + 5) : defaultWidth;
        m_table->setColumnWidth(c, std::max(width, 2));
    }
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const double points = m_full && sheet ? sheet->rowHeight(r + 1) : 0;
        m_table->setRowHeight(r, points > 0 ? std::max(int(points * logicalDpiY() / 72.0 * scale), 2) : defaultHeight);
    }
}

} // namespace qiv::designtools

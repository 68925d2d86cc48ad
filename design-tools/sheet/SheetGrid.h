#pragma once

#include "platform/sheet/Workbook.h"

#include <QtWidgets/QWidget>

#include <optional>

class QTabBar;
class QTableView;

namespace qiv::designtools {

class SheetModel;

// The sheets of a workbook as tabs over a cell grid. It shows the sheet's own column widths and
// row heights ("full" display) or plain equal columns, zoomed from 10 to 400 per cent. Cells can
// be edited; the edits reach the workbook in memory only when committed (a tab change commits).
class SheetGrid : public QWidget
{
    Q_OBJECT

public:
    explicit SheetGrid(QWidget *parent = nullptr);

    // ESheetError when the file is not a readable workbook; the grid is then left as it was.
    void loadFile(const QString &fileName);
    void loadBytes(const QByteArray &bytes);
    bool hasWorkbook() const { return m_book.has_value(); }
    qiv::sheet::Workbook *workbook() { return m_book ? &*m_book : nullptr; }
    // Writes the pending cell edits into the workbook in memory.
    void commitEdits();

    int activeSheet() const { return m_active; }
    void setActiveSheet(int index);
    bool fullDisplay() const { return m_full; }
    void setFullDisplay(bool full);
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    void setReadOnly(bool readOnly);

    QTabBar *tabs() const { return m_tabs; }
    QTableView *table() const { return m_table; }
    SheetModel *model() const { return m_model; }

signals:
    // The current cell's text, when another cell is chosen or the cell's text is edited.
    void cellTextChanged(const QString &text);

private:
    void setWorkbook(qiv::sheet::Workbook book);
    void showSheet();
    void applySizes();

    void emitCurrentText();

    QTabBar *m_tabs = nullptr;
    QTableView *m_table = nullptr;
    SheetModel *m_model = nullptr;
    std::optional<qiv::sheet::Workbook> m_book;
    int m_active = 0;
    int m_zoom = 100;
    bool m_full = true;
    bool m_loading = false;
};

} // namespace qiv::designtools

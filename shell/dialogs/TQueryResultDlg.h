#pragma once

#include "core/TDBTemplate.h"

#include <QtCore/QPointer>

class QCheckBox;
class QLabel;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TDBNavigator;
class TDataSet;
class TDataSource;
class TQivDBGrid;
class TQueryCell;
class TResizer;

// The run form of query nodes: it asks the query's parameters, opens the query and shows the
// result read-only, one record on a form page laid out from the fields and all records on a grid
// page, with a navigator, find, charts and report printing. Its size and page are kept in the
// cell's state stream: the width and height as filer integers, then the page index as one raw byte.
class TQueryResultDlg : public TDBTemplate
{
    Q_OBJECT

public:
    enum Page { FormPage = 0, GridPage = 1 };

    Q_INVOKABLE TQueryResultDlg(QWidget *Owner, TCustomDBCell *ACell);
    ~TQueryResultDlg() override;

    void LoadFormState(TCustomDBCell *ACell, TReader &AReader) override;
    void SaveFormState(TCustomDBCell *ACell, TWriter &AWriter) override;
    // 1 goes on; 3 cancels the run silently (no query text, or the parameters were not confirmed).
    int PrepareData() override;
    void Execute() override;

    TQueryCell *queryCell() const;
    TDataSet *dataSet() const;

    // The handlers of the toolbar and the page buttons, as the clicks run them.
    void btnParamClick();
    void btnFindClick();
    void btnChartClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void btnPrintClick();
    void ChkBoxDesignClick();
    void SeSkinSpeedButton1Click();
    void SeSkinSpeedButton2Click();

    QTabWidget *Book = nullptr;
    QWidget *EditSheet = nullptr;
    QWidget *GridSheet = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    // The parent of the form page's field controls, inside ScrollBox1.
    QWidget *FieldPanel = nullptr;
    TQivDBGrid *BrowseGrid = nullptr;
    QWidget *SeSkinPanel1 = nullptr;
    QLabel *CountLabel = nullptr;
    QToolButton *btnClose = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *btnFind = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *btnChart = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnParam = nullptr;
    TDBNavigator *DBNavigator1 = nullptr;
    QWidget *Panel111 = nullptr;
    QToolButton *SeSkinSpeedButton1 = nullptr;
    QToolButton *SeSkinSpeedButton2 = nullptr;
    QCheckBox *ChkBoxDesign = nullptr;
    TResizer *Resizer1 = nullptr;
    TDataSource *DataSource1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormResize();
    void FormClose(QObject *Sender, TCloseAction &Action);
    // Key preview: true when the key was used and must not reach the focused control.
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void BookChanged(int index);
    void updatePageButtons();
    void layOutFields();
    void centreOnScreen();
    QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text, const QString &hint);

    bool m_shown = false;
    bool m_placed = false;
};

namespace qiv::shell {
// Makes query nodes run in this form; app/ calls it once at start-up.
void registerQueryResultForm();
} // namespace qiv::shell

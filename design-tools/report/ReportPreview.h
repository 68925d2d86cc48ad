#pragma once

#include "platform/report/PreparedReport.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPageLayout;
class QScrollArea;
class QToolBar;

namespace qiv::designtools {

class ReportPageStrip;

// The preview of prepared pages: pages one under the other at a zoom, a tool bar with zoom,
// page navigation, find, page setup, print, save (export, or the pages themselves), load (pages
// saved before), help and close. It shows what the printer
// and the PDF file get: every road paints through ReportPainter. A caller that can prepare the
// report anew on other paper sets pageSetupChanged.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPreview(QWidget *parent = nullptr);

    void setReport(qiv::report::PreparedReport report);
    const qiv::report::PreparedReport &report() const { return m_report; }

    // 1 is 96 dots per inch.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The zoom at which a page fits the view's width, or the whole page the view.
    void fitWidth();
    void fitPage();
    // 1-based; the page at the top of the view.
    int currentPage() const;
    void goToPage(int page);
    int pageCount() const { return int(m_report.pages.size()); }

    // Finds the text from the found item on (or the current page), marks it and shows it; false
    // and a message when it is not there.
    bool find(const QString &text);
    // The item last found: page index and item index, or -1.
    QPair<int, int> foundItem() const { return m_found; }

    // Asks for a text and finds it; asks for paper and margins; the print dialog; the save dialog.
    void findClicked();
    void pageSetupClicked();
    void printClicked();
    void saveClicked();
    void loadClicked();
    void helpClicked();
    // Writes the pages in the format the file name's suffix names (PDF when unknown); false after
    // telling the user why.
    bool saveTo(const QString &fileName);
    // Shows the pages of a file the preview saved; false after telling the user why (the pages
    // shown stay). Loaded pages have no data behind them, so page setup is off for them.
    bool loadFrom(const QString &fileName);
    // The tool bar's buttons, by name.
    QAction *toolAction(const QString &name) const;

    // Called with the paper and margins chosen in page setup; the caller prepares the report anew.
    std::function<void(const QPageLayout &)> pageSetupChanged;

signals:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePageLabel();
    void applyZoomChoice(int index);

    qiv::report::PreparedReport m_report;
    double m_zoom = 1.0;
    enum class Fit { None, Width, Page } m_fit = Fit::None;
    QPair<int, int> m_found{-1, -1};
    QToolBar *m_toolBar = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLabel *m_pageLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReportPageStrip *m_strip = nullptr;
};

} // namespace qiv::designtools

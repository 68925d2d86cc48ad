#pragma once

#include "platform/report/PreparedReport.h"

#include <QtWidgets/QWidget>

namespace qiv::designtools {

// The pages of a preview one under the other with a gap, painted only where they are exposed,
// so a report of thousands of pages costs what the window shows.
class ReportPageStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGap = 12;

    explicit ReportPageStrip(QWidget *parent = nullptr);
    void setReport(const qiv::report::PreparedReport *report, double zoom);
    void setMark(int page, int item);
    // The top of a page (0-based) in the strip, and the page under a height.
    int pageTop(int page) const;
    int pageAt(int y) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const qiv::report::PreparedReport *m_report = nullptr;
    double m_zoom = 1;
    QList<int> m_tops;
    int m_markPage = -1;
    int m_markItem = -1;
    QSize m_size;
};

} // namespace qiv::designtools

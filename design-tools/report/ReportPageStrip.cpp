/*
 * Stacks the pages of a prepared report in one tall widget that its owner scrolls. setReport works
 * out the top of each page in pixels at the zoom, and both pageAt and paintEvent rest on that
 * ascending list. The report is kept by pointer, not copied, so it must live as long as it is
 * shown, and setReport has to run again whenever its pages change.
 */
#include "design-tools/report/ReportPageStrip.h"

#include "platform/report/ReportPainter.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace qiv::designtools {

ReportPageStrip::ReportPageStrip(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(grey);
}

void ReportPageStrip::setReport(const qiv::report::PreparedReport *report, double zoom)
{
    m_report = report;
    m_zoom = zoom;
    m_tops.clear();
    int y = kGap;
    int width = 0;
    if (m_report)
        for (const qiv::report::PreparedPage &page : m_report->pages) {
            m_tops.append(y);
            // Heights are rounded up so that the pages do not overlap: at zoom 1 a first page
            // 1000.2 high starts at 12, and the next at 12 + 1001 + 12 = 1025.
            y += int(std::ceil(page.size.height() * zoom)) + kGap;
            width = std::max(width, int(std::ceil(page.size.width() * zoom)));
        }
    m_size = QSize(width + 2 * kGap, y);
    setFixedSize(m_size);
    update();
}

void ReportPageStrip::setMark(int page, int item)
{
    m_markPage = page;
    m_markItem = item;
    update();
}

int ReportPageStrip::pageTop(int page) const
{
    return page >= 0 && page < m_tops.size() ? m_tops[page] : 0;
}

int ReportPageStrip::pageAt(int y) const
{
    // Adding the gap counts the space above a page as that page: with tops 12 and 1025, height
    // 1012 gives page 0 and 1013 gives page 1. Without pages the result is 0.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y + kGap);
    return std::max(0, int(it - m_tops.begin()) - 1);
}

QSize ReportPageStrip::sizeHint() const
{
    return m_size;
}

void ReportPageStrip::paintEvent(QPaintEvent *event)
{
    if (!m_report)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect exposed = event->rect();
    for (int i = pageAt(exposed.top()); i < m_tops.size() && m_tops[i] <= exposed.bottom(); ++i) {
        const qiv::report::PreparedPage &page = m_report->pages[i];
        const QSizeF size = page.size * m_zoom;
        const int left = (width() - int(size.width())) / 2;
        const QRectF paper(left, m_tops[i], size.width(), size.height());
        painter.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
        painter.fillRect(paper, Qt::white);
        painter.save();
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        painter.scale(m_zoom, m_zoom);
        qiv::report::ReportPainter::paintPage(painter, page);
        if (i == m_markPage && m_markItem >= 0 && m_markItem < page.items.size()) {
            // Dividing by the zoom undoes the painter's scale, so the outline stays 2 pixels wide.
            painter.setPen(QPen(QColor(0xff, 0x80, 0x00), 2 / m_zoom));
            painter.setBrush(QColor(0xff, 0xff, 0x00, 0x60));
            painter.drawRect(page.items[m_markItem].rect);
        }
        painter.restore();
    }
}

} // namespace qiv::designtools

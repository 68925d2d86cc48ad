/*
 * Draws one month as a grid of seven columns and seven rows and moves a single date about in it.
 * UpdateCalendar derives from the date both the offset that turns cells into day numbers and the
 * current cell, and painting reads the two. Mouse and keys go the other way, choosing a cell first
 * and then passing its text to SetDay. Two flags held by scoped rollbacks steer this: m_updating
 * lets the grid place its cell in read-only mode, and m_clicking keeps a chosen day from
 * recomputing a grid that already fits.
 */
#include "platform/widgets/std/TAdvCalendar.h"

#include "platform/ui/Guarded.h"

#include <QtCore/QLocale>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace {
constexpr int cols = 7;
constexpr int rows = 7;

// The weekday of a date counted from Sunday as 1.
int sundayBasedWeekday(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1;
}
} // namespace

TAdvCalendar::TAdvCalendar(QWidget *AOwner)
    : QWidget(AOwner)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    m_date = QDate::currentDate();
    UpdateCalendar();
}

void TAdvCalendar::SetCalendarDate(const QDate &value)
{
    if (!value.isValid())
        return;
    m_date = value;
    UpdateCalendar();
    changed();
}

void TAdvCalendar::SetStartOfWeek(int value)
{
    m_startOfWeek = qBound(0, value, 6);
    UpdateCalendar();
}

void TAdvCalendar::SetGridLineWidth(int value)
{
    m_gridLineWidth = qMax(0, value);
    // The handler ignores its argument, so null will do; the cell sizes depend on the line width
    // and have to be worked out again before the repaint.
    resizeEvent(nullptr);
    update();
}

int TAdvCalendar::DaysPerMonth(int AYear, int AMonth) const
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (AMonth < 1 || AMonth > 12)
        return 0;
    return days[AMonth - 1] + (AMonth == 2 && IsLeapYear(AYear) ? 1 : 0);
}

int TAdvCalendar::DaysThisMonth() const
{
    return DaysPerMonth(m_date.year(), m_date.month());
}

bool TAdvCalendar::IsLeapYear(int AYear) const
{
    return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0);
}

void TAdvCalendar::UpdateCalendar()
{
    // selectCell refuses moves in read-only mode unless this flag is set, and the current cell
    // must still follow the date there.
    const QScopedValueRollback updating(m_updating, true);
    const QDate first(m_date.year(), m_date.month(), 1);
    const int w = (sundayBasedWeekday(first) - m_startOfWeek + 7) % 7;
    // The offset puts the 1st into its weekday's column of row 1 and lies between -5 and 1. For
    // May 2024 with weeks from Sunday, the 1st is a Wednesday: w = 4, offset -2, and column 3
    // shows 3 - 2 = 1. w is 0 if the 1st belongs in the last column, where 6 - 5 = 1.
    m_monthOffset = w == 0 ? -5 : 2 - w;
    // Inverts the formula of cellText: the 15th of that month gives d = 17, so column 3 and row 3.
    const int d = m_date.day() - m_monthOffset;
    selectCell(d % 7, d / 7 + 1);
    update();
}

QString TAdvCalendar::cellText(int col, int row) const
{
    if (row == 0) {
        const int sundayBased = (col + m_startOfWeek) % 7 + 1;
        const int qtDay = (sundayBased + 5) % 7 + 1; // Qt counts from Monday as 1
        return QLocale().dayName(qtDay, QLocale::ShortFormat);
    }
    const int day = col + m_monthOffset + row * 7 - 7;
    if (day < 1 || day > DaysThisMonth())
        return {};
    return QString::number(day);
}

QRect TAdvCalendar::cellRect(int col, int row) const
{
    return QRect(col * (m_colWidth + m_gridLineWidth), row * (m_rowHeight + m_gridLineWidth), m_colWidth,
                 m_rowHeight);
}

QPoint TAdvCalendar::cellAt(QPoint pos) const
{
    const int col = pos.x() / (m_colWidth + m_gridLineWidth);
    const int row = pos.y() / (m_rowHeight + m_gridLineWidth);
    if (col < 0 || col >= cols || row < 0 || row >= rows)
        return {-1, -1};
    return {col, row};
}

bool TAdvCalendar::selectCell(int col, int row)
{
    if (col < 0 || col >= cols || row < 1 || row >= rows)
        return false;
    if (cellText(col, row).isEmpty())
        return false;
    if (m_readOnly && !m_updating)
        return false;
    m_current = QPoint(col, row);
    update();
    return true;
}

void TAdvCalendar::changed()
{
    if (OnChange)
        OnChange(this);
}

void TAdvCalendar::setDatePart(int part, int value)
{
    if (value < 1)
        return;
    int year = m_date.year(), month = m_date.month(), day = m_date.day();
    switch (part) {
    case 1:
        if (value == year)
            return;
        year = value;
        break;
    case 2:
        if (value > 12 || value == month)
            return;
        month = value;
        break;
    default:
        if (value > DaysThisMonth() || value == day)
            return;
        day = value;
        break;
    }
    // A day the new month or year lacks (31 into a 30-day month, 29 February into a common year)
    // becomes its last day rather than an invalid date.
    day = qMin(day, DaysPerMonth(year, month));
    m_date = QDate(year, month, day);
    m_useCurrentDate = false;
    if (!m_clicking)
        UpdateCalendar();
    changed();
}

void TAdvCalendar::stepMonth(int step)
{
    const int day = m_date.day();
    // Steps from the edge of the month, so that the addition lands in the neighbouring month
    // whatever the day: 31 January 2024 forward goes to 1 February, and the day is then cut to 29.
    QDate edge = step > 0 ? QDate(m_date.year(), m_date.month(), DaysThisMonth())
                          : QDate(m_date.year(), m_date.month(), 1);
    edge = edge.addDays(step);
    const int days = DaysPerMonth(edge.year(), edge.month());
    SetCalendarDate(QDate(edge.year(), edge.month(), qMin(day, days)));
}

void TAdvCalendar::stepYear(int step)
{
    int day = m_date.day();
    // The neighbours of a leap year are common years, so 29 February becomes the 28th. A step back
    // from year 1 gives year 0, which QDate holds invalid and SetCalendarDate drops.
    if (m_date.month() == 2 && day == 29 && IsLeapYear(m_date.year()))
        day = 28;
    SetCalendarDate(QDate(m_date.year() + step, m_date.month(), day));
}

void TAdvCalendar::clickDay(bool doubleClick)
{
    {
        // The flag covers SetDay and its OnChange only; it has its old value back before OnClick
        // or OnDblClick runs, so a handler that sets the date gets a full update.
        const QScopedValueRollback clicking(m_clicking, true);
        const QString text = cellText(m_current.x(), m_current.y());
        if (!text.isEmpty())
            SetDay(text.toInt());
    }
    if (doubleClick) {
        m_dateOnly = true;
        if (OnDblClick)
            OnDblClick(this);
    } else if (OnClick) {
        OnClick(this);
    }
}

void TAdvCalendar::resizeEvent(QResizeEvent *)
{
    // Seven columns have six lines between them: a width of 160 with lines of 1 gives 154 / 7 =
    // 22. The floor of 1 keeps cellAt from dividing by zero in a tiny widget.
    m_colWidth = qMax(1, (width() - 6 * m_gridLineWidth) / 7);
    m_rowHeight = qMax(1, (height() - 6 * m_gridLineWidth) / 7);
}

void TAdvCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const QRect r = cellRect(col, row);
            const bool current = row > 0 && m_current == QPoint(col, row);
            if (row == 0)
                painter.fillRect(r, pal.button());
            else if (current)
                painter.fillRect(r, pal.highlight());
            painter.setPen(current ? pal.highlightedText().color() : pal.text().color());
            painter.drawText(r, Qt::AlignCenter, cellText(col, row));
        }
    }
    if (m_gridLineWidth > 0) {
        painter.setPen(QPen(pal.mid().color(), m_gridLineWidth));
        for (int col = 1; col < cols; ++col) {
            const int x = col * (m_colWidth + m_gridLineWidth) - 1;
            painter.drawLine(x, 0, x, height());
        }
        for (int row = 1; row < rows; ++row) {
            const int y = row * (m_rowHeight + m_gridLineWidth) - 1;
            painter.drawLine(0, y, width(), y);
        }
    }
}

void TAdvCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.y() >= 1)
        selectCell(cell.x(), cell.y());
}

void TAdvCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.y() < 1)
        return; // title row
    // The click takes the cell chosen at the press, not the one under the pointer now, which only
    // has to lie below the titles.
    qiv::ui::guarded(this, [this] { clickDay(false); });
}

void TAdvCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.y() < 1)
        return;
    selectCell(cell.x(), cell.y());
    qiv::ui::guarded(this, [this] { clickDay(true); });
}

void TAdvCalendar::keyPressEvent(QKeyEvent *event)
{
    // A move past the edge of the grid or onto a blank cell is refused by selectCell and changes
    // nothing; there is no wrap into the next row or month.
    int col = m_current.x(), row = m_current.y();
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The moved day becomes the date; no OnClick, which a date-only edit takes as the choice.
    if (selectCell(col, row)) {
        const QScopedValueRollback clicking(m_clicking, true);
        qiv::ui::guarded(this, [this] { SetDay(cellText(m_current.x(), m_current.y()).toInt()); });
    }
    event->accept();
}

#pragma once

#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

// A month grid: a title row of weekday names over six weeks, StartOfWeek in column 0. Clicking a
// day makes it the date; OnChange follows every change of the date. The grid has no scroll bars:
// the date moves by Year, Month and Day and by the month and year steps.
class TAdvCalendar : public QWidget, public qiv::controls::VclGeometry<TAdvCalendar>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(int Year READ Year WRITE SetYear STORED false)
    Q_PROPERTY(int Month READ Month WRITE SetMonth STORED false)
    Q_PROPERTY(int Day READ Day WRITE SetDay STORED false)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int StartOfWeek READ StartOfWeek WRITE SetStartOfWeek)
    Q_PROPERTY(bool UseCurrentDate READ UseCurrentDate WRITE SetUseCurrentDate)
    Q_PROPERTY(bool DateOnly READ DateOnly WRITE SetDateOnly)
    Q_PROPERTY(int GridLineWidth READ GridLineWidth WRITE SetGridLineWidth)

public:
    Q_INVOKABLE explicit TAdvCalendar(QWidget *AOwner = nullptr);

    QDate CalendarDate() const { return m_date; }
    void SetCalendarDate(const QDate &value);
    int Year() const { return m_date.year(); }
    void SetYear(int value) { setDatePart(1, value); }
    int Month() const { return m_date.month(); }
    void SetMonth(int value) { setDatePart(2, value); }
    int Day() const { return m_date.day(); }
    void SetDay(int value) { setDatePart(3, value); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    int StartOfWeek() const { return m_startOfWeek; }
    void SetStartOfWeek(int value);
    bool UseCurrentDate() const { return m_useCurrentDate; }
    void SetUseCurrentDate(bool value) { m_useCurrentDate = value; }
    // Also the one-shot mark of a double click, which the panel's confirm button reads.
    bool DateOnly() const { return m_dateOnly; }
    void SetDateOnly(bool value) { m_dateOnly = value; }
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int value);

    virtual int DaysPerMonth(int AYear, int AMonth) const;
    virtual int DaysThisMonth() const;
    virtual bool IsLeapYear(int AYear) const;
    virtual void UpdateCalendar();
    void PrevMonth() { stepMonth(-1); }
    void NextMonth() { stepMonth(1); }
    void PrevYear() { stepYear(-1); }
    void NextYear() { stepYear(1); }

    // Column 0..6, row 0 (titles) ..6.
    QString cellText(int col, int row) const;
    QPoint currentCell() const { return m_current; }
    QRect cellRect(int col, int row) const;
    int monthOffset() const { return m_monthOffset; }

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setDatePart(int part, int value);
    void stepMonth(int step);
    void stepYear(int step);
    bool selectCell(int col, int row);
    void clickDay(bool doubleClick);
    void changed();
    QPoint cellAt(QPoint pos) const;

    QDate m_date;
    QPoint m_current{0, 1};
    int m_monthOffset = 0;
    int m_startOfWeek = 0;
    int m_gridLineWidth = 1;
    int m_colWidth = 20;
    int m_rowHeight = 16;
    bool m_readOnly = false;
    bool m_updating = false;
    bool m_useCurrentDate = true;
    bool m_clicking = false;
    bool m_dateOnly = false;
};

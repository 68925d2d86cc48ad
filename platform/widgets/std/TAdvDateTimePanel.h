#pragma once

#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/std/TUpDown.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <functional>

using TAdvDateTimeEvent = std::function<void(QObject *Sender, const QDateTime &Value)>;

// The date and time picking panel: a month calendar with year and month steppers, hour, minute
// and second steppers, and today, now and confirm buttons. It builds itself from the layout
// resource "DCM_DATETIMEEDIT"; the three button events report the user's choice.
class TAdvDateTimePanel : public QFrame, public qiv::controls::VclGeometry<TAdvDateTimePanel>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(bool DateOnly READ DateOnly WRITE SetDateOnly)

public:
    // Raises the reader's error when the layout resource is missing or lacks a component.
    Q_INVOKABLE explicit TAdvDateTimePanel(QWidget *AOwner = nullptr);

    bool DateOnly() const { return m_dateOnly; }
    void SetDateOnly(bool value);

    void SetDateTime(const QDateTime &Value);
    QTime GetTime() const;
    void UpdateButtonCaptions();
    // What a click on the confirm button does (the date edits call it for Enter and for a
    // single click on a day).
    void clickOK();

    TAdvCalendar *Calendar() const { return m_calendar; }
    // The component of the layout with that name (any case), or nullptr.
    QWidget *component(const QString &name) const;
    QString dateFormat() const { return m_dateFormat; }
    QString timeFormat() const { return m_timeFormat; }

    TAdvDateTimeEvent TodayButtonClick;
    TAdvDateTimeEvent NowButtonClick;
    TAdvDateTimeEvent OKButtonClick;
    void SetOnCalendarDblClick(const TNotifyEvent &handler);

protected:
    virtual void BuildPanel();
    void resizeEvent(QResizeEvent *event) override;

private:
    template <class T>
    T *need(const char *name) const;
    void stepTime(QLabel *label, int step);
    void writeDateLabels();
    void writeTimeLabels(QTime time);

    QPointer<TAdvCalendar> m_calendar;
    QPointer<QLabel> m_yearLabel, m_monthLabel, m_hourLabel, m_minuteLabel, m_secondLabel, m_bottomLabel,
        m_topLabel;
    QPointer<TUpDown> m_yearUpDown, m_monthUpDown, m_hourUpDown, m_minuteUpDown, m_secondUpDown;
    QPointer<QToolButton> m_dateButton, m_nowButton, m_okButton;
    QPointer<QFrame> m_calendarShape;
    QString m_dateFormat;
    QString m_timeFormat;
    int m_hourUpDownOffset = 0;
    int m_hourLabelOffset = 0;
    int m_nowButtonOffset = 0;
    bool m_dateOnly = false;
};

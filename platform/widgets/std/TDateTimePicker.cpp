/*
 * Builds a date or time picker on Qt's date-time edit, with an optional check box and free-text
 * entry. The setters for kind, date format and date mode store their value and call applyFormat,
 * which works out popup and display format from all three. An event filter on the calendar's
 * window turns its showing and hiding into OnDropDown and OnCloseUp. Typed text passes validate
 * and reaches OnUserInput on Enter.
 */
#include "platform/widgets/std/TDateTimePicker.h"

#include "platform/ui/Guarded.h"
#include "platform/vcl/TDateTime.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>

#include <cmath>

TDateTimePicker::TDateTimePicker(QWidget *parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent)
{
    resize(186, 21);
    applyFormat();
}

// Without a box the value counts as chosen.
bool TDateTimePicker::Checked() const { return !m_checkBox || m_checkBox->isChecked(); }

void TDateTimePicker::SetChecked(bool value)
{
    if (m_checkBox)
        m_checkBox->setChecked(value);
}

void TDateTimePicker::SetDateFormat(TDTDateFormat value)
{
    m_dateFormat = value;
    applyFormat();
}

void TDateTimePicker::SetDateMode(TDTDateMode value)
{
    m_dateMode = value;
    applyFormat();
}

void TDateTimePicker::SetKind(TDateTimeKind value)
{
    m_kind = value;
    applyFormat();
}

void TDateTimePicker::SetShowCheckBox(bool value)
{
    // A repeated true must not build a second box over the first.
    if (value == ShowCheckBox())
        return;
    if (value) {
        m_checkBox = new QCheckBox(this);
        m_checkBox->setChecked(true);
        connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) { lineEdit()->setEnabled(on); });
        // An indicator 13 wide gives a box of 17, which at height 21 sits at y = 2; the margin
        // keeps the edit clear of it.
        const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
        setContentsMargins(box, 0, 0, 0);
        m_checkBox->setGeometry(2, (height() - box) / 2, box, box);
        m_checkBox->show();
    } else {
        delete m_checkBox;
        m_checkBox = nullptr;
        setContentsMargins(0, 0, 0, 0);
        // An unticked box has disabled the edit, and with the box gone nothing else would enable
        // it again.
        lineEdit()->setEnabled(true);
    }
}

bool TDateTimePicker::DroppedDown() const { return calendarWidget() && calendarWidget()->isVisible(); }

double TDateTimePicker::Time() const { return QDateTimeEdit::time().msecsSinceStartOfDay() / 86400000.0; }

void TDateTimePicker::SetTime(double value)
{
    const double fraction = value - std::floor(value);
    // 2.75 gives 64800000 ms, 18:00. A fraction just under 1 can round up to 86400000, which is no
    // valid QTime; the remainder wraps it to midnight.
    setTime(QTime::fromMSecsSinceStartOfDay(int(std::lround(fraction * 86400000.0)) % 86400000));
}

void TDateTimePicker::resizeEvent(QResizeEvent *event)
{
    QDateTimeEdit::resizeEvent(event);
    if (m_checkBox)
        m_checkBox->move(2, (height() - m_checkBox->height()) / 2);
}

void TDateTimePicker::applyFormat()
{
    const QLocale locale;
    if (m_kind == dtkTime) {
        setCalendarPopup(false);
        setDisplayFormat(locale.timeFormat(QLocale::LongFormat).remove(QLatin1String(" t")).trimmed());
        return;
    }
    // Both settings come before calendarWidget is asked, since Qt returns a calendar only while
    // the popup is on and the format shows a date.
    setCalendarPopup(m_dateMode == dmComboBox);
    setDisplayFormat(locale.dateFormat(m_dateFormat == dfLong ? QLocale::LongFormat : QLocale::ShortFormat));
    // The calendar drops down in a popup window of its own: its showing and hiding are the
    // picker's drop-down and close-up.
    if (QCalendarWidget *calendar = calendarWidget(); calendar && calendar->window() != m_watchedPopup) {
        m_watchedPopup = calendar->window();
        m_watchedPopup->installEventFilter(this);
    }
}

bool TDateTimePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedPopup && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        const TNotifyEvent &handler = event->type() == QEvent::Show ? OnDropDown : OnCloseUp;
        if (handler)
            qiv::ui::guarded(this, [&] { handler(this); });
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

// The condition matches the one in keyPressEvent, so free text is let in only when Enter will hand
// it to a handler.
QValidator::State TDateTimePicker::validate(QString &input, int &pos) const
{
    // Free text is the script's to read; the picker's own fields no longer decide what may be typed.
    if (m_parseInput && OnUserInput)
        return QValidator::Intermediate;
    return QDateTimeEdit::validate(input, pos);
}

void TDateTimePicker::keyPressEvent(QKeyEvent *event)
{
    if (m_parseInput && OnUserInput && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QString typed = lineEdit()->text();
        double value = qiv::vcl::toTDateTime(dateTime());
        // A handler that touches neither argument keeps the current value, since both start out
        // that way.
        bool allow = true;
        qiv::ui::guarded(this, [&] { OnUserInput(this, typed, value, allow); });
        // Taken or not, the field shows a value of the picker again.
        setDateTime(allow ? qiv::vcl::fromTDateTime(value) : dateTime());
        lineEdit()->setText(textFromDateTime(dateTime()));
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

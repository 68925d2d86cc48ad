#include "platform/widgets/std/TCustomAdvDateTimeEdit.h"

#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/std/TPopDateTimePanel.h"
#include "platform/data/Values.h"
#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

TCustomAdvDateTimeEdit::TCustomAdvDateTimeEdit(QWidget *AOwner)
    : TCustomAdvButtonEdit(AOwner)
{
    m_panel = AcquireDateTimePanel();
    setPopup(m_panel);
    m_panel->hide();
}

TCustomAdvDateTimeEdit::~TCustomAdvDateTimeEdit()
{
    // The shared panel outlives this edit: it must not go down with it as a child.
    if (m_panel && m_panel->parentWidget() == this)
        detachPanel();
    if (m_panel && m_panel->property("qivOpenedBy").value<QObject *>() == this) {
        m_panel->hide();
        m_panel->setProperty("qivOpenedBy", QVariant());
        // Events that point at this edit must not outlive it.
        m_panel->TodayButtonClick = nullptr;
        m_panel->NowButtonClick = nullptr;
        m_panel->OKButtonClick = nullptr;
        m_panel->Calendar()->OnClick = nullptr;
    }
    ReleaseDateTimePanel();
}

void TCustomAdvDateTimeEdit::DropDown()
{
    if (!m_panel || m_panel->isVisible() || width() < 21 || !CanDropDown())
        return;
    TCustomAdvButtonEdit::DropDown();
    const auto choose = [this](QObject *, const QDateTime &value) { this->choose(value); };
    m_panel->TodayButtonClick = choose;
    m_panel->NowButtonClick = choose;
    m_panel->OKButtonClick = choose;
    m_panel->Calendar()->OnClick = [this](QObject *) {
        if (m_dateOnly)
            m_panel->clickOK(); // a single click on a day chooses it
    };
    m_panel->UpdateButtonCaptions();
    m_panel->SetDateOnly(m_dateOnly);
    int x = 0, y = 0;
    CalcPopupPosition(x, y, m_panel->width(), m_panel->height(), true);
    m_panel->setProperty("qivOpenedBy", QVariant::fromValue<QObject *>(this));
    LoadPanelValue();
    // A window without a parent is blocked by a modal entry form or dialog and gets no mouse
    // input: while it is open, the panel is a window of this edit.
    if (m_panel->parentWidget() != this)
        m_panel->setParent(this, m_panel->windowFlags());
    m_panel->move(x, y);
    m_panel->show();
}

void TCustomAdvDateTimeEdit::detachPanel()
{
    m_panel->hide();
    m_panel->setParent(nullptr, m_panel->windowFlags());
}

void TCustomAdvDateTimeEdit::choose(const QDateTime &value)
{
    PrepareEdit();
    SetDateTimeText(value);
    CloseUp(true);
}

void TCustomAdvDateTimeEdit::CloseUp(bool Accept)
{
    TCustomAdvButtonEdit::CloseUp(Accept);
    if (m_panel && m_panel->isVisible() && m_panel->property("qivOpenedBy").value<QObject *>() == this)
        m_panel->hide();
    // Closed, the shared panel belongs to no edit: no walk over this edit's children (a saved
    // layout, the scripts' components) meets it.
    if (m_panel && m_panel->parentWidget() == this && !m_panel->isVisible())
        detachPanel();
}

void TCustomAdvDateTimeEdit::LoadPanelValue()
{
    const QString shown = text().trimmed();
    if (shown.isEmpty()) {
        m_panel->SetDateTime(QDateTime::currentDateTime());
        return;
    }
    bool ok = false;
    const QVariant value = qiv::data::convertTo(shown, ftDateTime, &ok);
    const QDateTime dt = qiv::data::toDateTime(value);
    // Said to the person who pressed the button; scripts keep the run-time library's text.
    if (!ok || !dt.isValid())
        throw EConvertError(QStringLiteral("“%1”不是有效的日期时间，请改正后再选择日期。").arg(shown));
    m_panel->SetDateTime(dt);
}

void TCustomAdvDateTimeEdit::SetDateTimeText(const QDateTime &Value)
{
    setText(qiv::data::valueToText(Value));
    setModified(true);
}

QDateTime TCustomAdvDateTimeEdit::DateTimeValue() const
{
    const QString shown = text().trimmed();
    if (shown.isEmpty())
        return {};
    bool ok = false;
    const QDateTime dt = qiv::data::toDateTime(qiv::data::convertTo(shown, ftDateTime, &ok));
    if (!ok || !dt.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(shown));
    return dt;
}

void TCustomAdvDateTimeEdit::SetDateTimeValue(const QDateTime &Value)
{
    if (Value.isValid())
        SetDateTimeText(Value);
    else
        setText(QString());
}

QDateTime TCustomAdvDateTimeEdit::DateValue() const
{
    const QDateTime dt = DateTimeValue();
    return dt.isValid() ? QDateTime(dt.date(), QTime(0, 0)) : dt;
}

void TCustomAdvDateTimeEdit::SetDateValue(const QDateTime &Value)
{
    const QDateTime current = DateTimeValue();
    SetDateTimeValue(QDateTime(Value.date(), current.isValid() ? current.time() : QTime(0, 0)));
}

QDateTime TCustomAdvDateTimeEdit::TimeValue() const
{
    const QDateTime dt = DateTimeValue();
    return dt.isValid() ? QDateTime(QDate(1899, 12, 30), dt.time()) : dt;
}

void TCustomAdvDateTimeEdit::SetTimeValue(const QDateTime &Value)
{
    const QDateTime current = DateTimeValue();
    SetDateTimeValue(QDateTime(current.isValid() ? current.date() : QDate::currentDate(), Value.time()));
}

void TCustomAdvDateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (popupVisible() && !(event->modifiers() & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            QApplication::sendEvent(m_panel->Calendar(), event);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            qiv::ui::guarded(this, [this] { m_panel->clickOK(); });
            event->accept();
            return;
        default:
            break;
        }
    }
    // Enter with the panel hidden is the edit's own: it must not confirm a panel another edit
    // opened, with that panel's stale value.
    TCustomAdvButtonEdit::keyPressEvent(event);
}

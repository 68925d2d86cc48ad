/*
 * Builds a date and time picker from a text layout in the resources and hands the chosen value to
 * callbacks. BuildPanel runs in the constructor, creates the children, binds the members the other
 * methods rely on and connects the parts. The date is held by the calendar, whose OnChange keeps
 * the year and month labels in step; the time exists only as the text of three labels, which
 * stepTime changes and GetTime reads back. The OK button joins the two, while the date and now
 * buttons pass on the clock's value. resizeEvent places the bars, the calendar and the floating
 * controls.
 */
#include "platform/widgets/std/TAdvDateTimePanel.h"

#include "platform/widgets/std/EditImages.h"
#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/std/TUpDown.h"
#include "platform/widgets/vcl/TextForm.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/Exception.h"

#include <QtCore/QFile>
#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

using qiv::controls::TextFormObject;

namespace {

// Looks up a colour name without regard to case. The four names of the table follow the given
// palette, clMaroon is fixed, and an unknown name gives an invalid QColor.
QColor namedColor(const QString &ident, const QPalette &palette)
{
    static const struct
    {
        const char *name;
        QPalette::ColorRole role;
    } roles[] = {{"clHighlight", QPalette::Highlight},
                 {"clBtnFace", QPalette::Button},
                 {"clWindow", QPalette::Base},
                 {"clWindowText", QPalette::WindowText}};
    for (const auto &r : roles)
        if (ident.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return palette.color(r.role);
    if (ident.compare(QLatin1String("clMaroon"), Qt::CaseInsensitive) == 0)
        return QColor(0x80, 0, 0);
    return {};
}

// A label of the layout takes the size of its text in its font, as auto-sized labels do, unless
// the layout turns that off (the two bars): the layout's pixel widths were measured in a font
// that is not here, and "2024" in that width shows as "202".
void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    if (label->property("qivAutoSize").toBool()) {
        const QFontMetrics metrics(label->font());
        label->resize(metrics.horizontalAdvance(text), metrics.height());
    }
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Makes the widget of one layout object. The layout's own kinds only: labels, flat speed buttons,
// up-downs, the calendar and the frame shape.
QWidget *makeComponent(const TextFormObject &object, QWidget *parent)
{
    const QString &cls = object.className;
    QWidget *w = nullptr;
    if (cls == QLatin1String("TLabel")) {
        auto *label = new QLabel(parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Set before the layout's properties are read, so that an AutoSize entry there can turn it
        // off.
        label->setProperty("qivAutoSize", true);
        w = label;
    } else if (cls == QLatin1String("TSpeedButton")) {
        auto *button = new QToolButton(parent);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        w = button;
    } else if (cls == QLatin1String("TUpDown")) {
        w = new TUpDown(parent);
    } else if (cls == QLatin1String("TAdvCalendar")) {
        w = new TAdvCalendar(parent);
    } else if (cls == QLatin1String("TShape")) {
        auto *shape = new QFrame(parent);
        shape->setFrameShape(QFrame::Box);
        // BuildPanel raises the frame above the calendar, and without this it would take the
        // clicks meant for the days.
        shape->setAttribute(Qt::WA_TransparentForMouseEvents);
        w = shape;
    } else {
        throw EConvertError(QStringLiteral("Class %1 not found").arg(cls));
    }
    w->setObjectName(object.name);
    // Collected here and applied once after the loop, so the four properties may come in any
    // order; a missing one keeps its part of this default.
    QRect geometry(0, 0, 10, 10);
    for (const TextFormObject::Property &p : object.properties) {
        const QString &name = p.name;
        if (name == QLatin1String("Left"))
            geometry.moveLeft(p.value.toInt());
        else if (name == QLatin1String("Top"))
            geometry.moveTop(p.value.toInt());
        else if (name == QLatin1String("Width"))
            geometry.setWidth(p.value.toInt());
        else if (name == QLatin1String("Height"))
            geometry.setHeight(p.value.toInt());
        else if (name == QLatin1String("Align"))
            w->setProperty("qivAlign", p.value);
        else if (name == QLatin1String("AutoSize"))
            w->setProperty("qivAutoSize", p.value);
        else if (name == QLatin1String("Caption")) {
            if (auto *label = qobject_cast<QLabel *>(w))
                label->setText(p.value.toString());
            else if (auto *button = qobject_cast<QToolButton *>(w))
                button->setText(p.value.toString());
        } else if (name == QLatin1String("Flat")) {
            if (auto *button = qobject_cast<QToolButton *>(w))
                button->setAutoRaise(p.value.toBool());
        } else if (name == QLatin1String("Glyph")) {
            if (auto *button = qobject_cast<QToolButton *>(w))
                button->setIcon(QIcon(QStringLiteral(":/controls/") + p.value.toString() + QStringLiteral(".png")));
        } else if (name == QLatin1String("Font.Color")) {
            QPalette pal = w->palette();
            const QColor c = namedColor(p.value.toString(), pal);
            pal.setColor(QPalette::WindowText, c);
            pal.setColor(QPalette::ButtonText, c);
            w->setPalette(pal);
        } else if (name == QLatin1String("Color")) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, namedColor(p.value.toString(), pal));
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        } else if (w->metaObject()->indexOfProperty(name.toLatin1().constData()) >= 0) {
            // What the branches above do not cover goes to a Qt property of the same name, such as
            // the calendar's StartOfWeek; names the widget does not declare are skipped silently.
            w->setProperty(name.toLatin1().constData(), p.value);
        }
    }
    w->setGeometry(geometry);
    // Runs after setGeometry, so in an auto-sized label the size of the text wins over the Width
    // and Height of the layout.
    if (auto *label = qobject_cast<QLabel *>(w))
        setLabelText(label, label->text());
    return w;
}

// Gives the alignment makeComponent stored from the layout, or an empty string if there is none;
// resizeEvent compares it with alTop and alBottom.
QString align(const QWidget *w)
{
    return w ? w->property("qivAlign").toString() : QString();
}

} // namespace

TAdvDateTimePanel::TAdvDateTimePanel(QWidget *AOwner)
    : QFrame(AOwner)
{
    BuildPanel();
}

// Finds a layout component and checks its type. A missing or mistyped one throws during the build,
// so the members bound this way are not null afterwards.
template <class T>
T *TAdvDateTimePanel::need(const char *name) const
{
    auto *w = qobject_cast<T *>(component(QLatin1String(name)));
    if (!w)
        throw EConvertError(QStringLiteral("Invalid class typecast: %1").arg(QLatin1String(name)));
    return w;
}

// Works before and after BuildPanel clears the object names: the qivLayoutName property counts if
// it is set, the object name otherwise. Only direct children are searched, without regard to case,
// and null means not found.
QWidget *TAdvDateTimePanel::component(const QString &name) const
{
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QVariant layoutName = w->property("qivLayoutName");
        const QString own = layoutName.isValid() ? layoutName.toString() : w->objectName();
        if (own.compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

void TAdvDateTimePanel::BuildPanel()
{
    qiv::controls::initEditResources();
    QFile file(QStringLiteral(":/controls/DCM_DATETIMEEDIT"));
    if (!file.open(QIODevice::ReadOnly))
        throw EConvertError(QStringLiteral("Resource DCM_DATETIMEEDIT not found"));
    const TextFormObject root = qiv::controls::readTextForm(file.readAll());

    setFrameShape(QFrame::Box);
    setLineWidth(1);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f = font();
    if (const auto *h = root.find(u"Font.Height"))
        f.setPixelSize(qAbs(h->value.toInt()));
    // Has to come before the children are made, since they inherit the font and the labels measure
    // their text in it.
    setFont(f);
    for (const TextFormObject &child : root.children)
        makeComponent(child, this);

    m_topLabel = need<QLabel>("TopLabel");
    m_yearLabel = need<QLabel>("YearLabel");
    m_monthLabel = need<QLabel>("MonthLabel");
    m_hourLabel = need<QLabel>("HourLabel");
    m_minuteLabel = need<QLabel>("MinuteLabel");
    m_secondLabel = need<QLabel>("SecondLabel");
    m_bottomLabel = need<QLabel>("BottomLabel");
    m_calendar = need<TAdvCalendar>("Calendar");
    m_yearUpDown = need<TUpDown>("YearUpDown");
    m_monthUpDown = need<TUpDown>("MonthUpDown");
    m_hourUpDown = need<TUpDown>("HourUpDown");
    m_minuteUpDown = need<TUpDown>("MinuteUpdown");
    m_secondUpDown = need<TUpDown>("SecondUpDown");
    m_dateButton = need<QToolButton>("DateButton");
    m_nowButton = need<QToolButton>("NowButton");
    m_okButton = need<QToolButton>("OKButton");
    m_calendarShape = need<QFrame>("CalendarShape");
    // The labels and buttons float over the bars; the calendar sits below its frame.
    m_topLabel->lower();
    m_bottomLabel->lower();
    m_calendarShape->raise();

    // Records how far the floating controls sit from the top of the bottom bar in the layout,
    // before anything moves. With the bar at 130 and a label at 134 the offset is 4, and
    // resizeEvent puts the label at 154 once the bar is at 150.
    const int bottomTop = m_bottomLabel->y();
    m_hourUpDownOffset = m_hourUpDown->y() - bottomTop;
    m_hourLabelOffset = m_hourLabel->y() - bottomTop;
    m_nowButtonOffset = m_nowButton->y() - bottomTop;
    // The captions in the layout are format strings. They are saved before UpdateButtonCaptions
    // overwrites them with formatted text.
    m_dateFormat = m_dateButton->text();
    m_timeFormat = m_nowButton->text();

    // The year and month steps go through SetCalendarDate, which calls this, so their handlers
    // need not write the labels.
    m_calendar->OnChange = [this](QObject *) { writeDateLabels(); };
    m_yearUpDown->OnClick = [this](QObject *, TUpDown::TUDBtnType b) {
        b == TUpDown::btNext ? m_calendar->NextYear() : m_calendar->PrevYear();
    };
    m_monthUpDown->OnClick = [this](QObject *, TUpDown::TUDBtnType b) {
        b == TUpDown::btNext ? m_calendar->NextMonth() : m_calendar->PrevMonth();
    };
    m_hourUpDown->OnClick = [this](QObject *, TUpDown::TUDBtnType b) {
        stepTime(m_hourLabel, b == TUpDown::btNext ? 1 : -1);
    };
    m_minuteUpDown->OnClick = [this](QObject *, TUpDown::TUDBtnType b) {
        stepTime(m_minuteLabel, b == TUpDown::btNext ? 1 : -1);
    };
    m_secondUpDown->OnClick = [this](QObject *, TUpDown::TUDBtnType b) {
        stepTime(m_secondLabel, b == TUpDown::btNext ? 1 : -1);
    };
    connect(m_dateButton, &QToolButton::clicked, this, [this] {
        if (TodayButtonClick)
            TodayButtonClick(this, QDateTime(QDate::currentDate(), QTime(0, 0)));
    });
    connect(m_nowButton, &QToolButton::clicked, this, [this] {
        if (NowButtonClick)
            NowButtonClick(this, QDateTime::currentDateTime());
    });
    connect(m_okButton, &QToolButton::clicked, this, [this] { clickOK(); });

    writeDateLabels();
    writeTimeLabels(QTime::currentTime());
    UpdateButtonCaptions();

    resize(root.find(u"Width") ? root.find(u"Width")->value.toInt() : 295,
           root.find(u"Height") ? root.find(u"Height")->value.toInt() : 158);
    // The names belong to the layout, not to the form the panel is placed on: cleared, they
    // neither clash with the form's names nor go into the form's stream.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        w->setProperty("qivLayoutName", w->objectName());
        w->setObjectName(QString());
    }
}

void TAdvDateTimePanel::SetOnCalendarDblClick(const TNotifyEvent &handler)
{
    m_calendar->OnDblClick = handler;
}

void TAdvDateTimePanel::writeDateLabels()
{
    setLabelText(m_yearLabel, QString::number(m_calendar->Year()));
    setLabelText(m_monthLabel, QString::number(m_calendar->Month()));
}

void TAdvDateTimePanel::writeTimeLabels(QTime time)
{
    setLabelText(m_hourLabel, twoDigits(time.hour()));
    setLabelText(m_minuteLabel, twoDigits(time.minute()));
    setLabelText(m_secondLabel, twoDigits(time.second()));
}

void TAdvDateTimePanel::stepTime(QLabel *label, int step)
{
    // Seconds and minutes wrap at 59 and carry into the next label, hours wrap at 23 and carry
    // nowhere: one second past 23:59:59 all three labels are 0 and the date is unchanged. Going
    // below 0 borrows in the same way.
    const int limit = label == m_hourLabel ? 23 : 59;
    int value = label->text().toInt() + step;
    if (value < 0) {
        value = limit;
        if (label == m_minuteLabel)
            stepTime(m_hourLabel, -1);
        else if (label == m_secondLabel)
            stepTime(m_minuteLabel, -1);
    } else if (value > limit) {
        value = 0;
        if (label == m_minuteLabel)
            stepTime(m_hourLabel, 1);
        else if (label == m_secondLabel)
            stepTime(m_minuteLabel, 1);
    }
    setLabelText(label, QString::number(value));
}

QTime TAdvDateTimePanel::GetTime() const
{
    // toInt takes "07" and "7" alike; a combination that makes no valid time yields midnight.
    const QTime t(m_hourLabel->text().toInt(), m_minuteLabel->text().toInt(), m_secondLabel->text().toInt());
    return t.isValid() ? t : QTime(0, 0);
}

void TAdvDateTimePanel::clickOK()
{
    // The calendar's flag marks a double click and counts for one confirmation: it is read here
    // and cleared before the callback, so the next OK includes the time again unless the panel
    // itself is date-only.
    const bool dateAlone = m_dateOnly || m_calendar->DateOnly();
    const QDateTime value(m_calendar->CalendarDate(), dateAlone ? QTime(0, 0) : GetTime());
    m_calendar->SetDateOnly(false);
    if (OKButtonClick)
        OKButtonClick(this, value);
}

void TAdvDateTimePanel::UpdateButtonCaptions()
{
    // Taken once, so that both captions show the same moment. The saved formats stay unchanged, so
    // the captions can be refreshed any number of times.
    const QDateTime now = QDateTime::currentDateTime();
    m_dateButton->setText(qiv::text::formatDateTime(m_dateFormat, now.date(), now.time()));
    m_nowButton->setText(qiv::text::formatDateTime(m_timeFormat, now.date(), now.time()));
}

void TAdvDateTimePanel::SetDateTime(const QDateTime &Value)
{
    // Updates the year and month labels through OnChange; an invalid date leaves the calendar as
    // it was.
    m_calendar->SetCalendarDate(Value.date());
    if (!m_dateOnly)
        writeTimeLabels(Value.time());
}

void TAdvDateTimePanel::SetDateOnly(bool value)
{
    // The height below depends on this: a repeated call would take the bar off twice.
    if (value == m_dateOnly)
        return;
    m_dateOnly = value;
    const QList<QWidget *> timeRow = {m_hourLabel,  m_minuteLabel, m_secondLabel, m_hourUpDown, m_minuteUpDown,
                                      m_secondUpDown, m_nowButton,  m_okButton,   m_bottomLabel};
    for (QWidget *w : timeRow)
        w->setVisible(!value);
    // A panel 158 high with a bar of 24 shrinks to 134 and grows back to 158; a hidden label keeps
    // its height.
    const int h = m_bottomLabel->height();
    resize(width(), height() + (value ? -h : h));
}

void TAdvDateTimePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (!m_calendar)
        return;
    // Aligned children: the bars at top and bottom, the calendar in between.
    const QRect client = contentsRect();
    int top = client.top();
    int bottom = client.bottom() + 1;
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Qt also reports a child as hidden while it has merely not been shown yet. Only one
        // hidden by an explicit call, such as the bottom bar in date-only mode, gives up its
        // space.
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        if (align(w) == QLatin1String("alTop")) {
            w->setGeometry(client.left(), top, client.width(), w->height());
            top += w->height();
        } else if (align(w) == QLatin1String("alBottom")) {
            bottom -= w->height();
            w->setGeometry(client.left(), bottom, client.width(), w->height());
        }
    }
    // Takes what the bars leave: a panel of 295 by 158 with a frame of 1 and bars of 20 and 24
    // gives top 21, bottom 133 and a height of 112.
    m_calendar->setGeometry(client.left(), top, client.width(), bottom - top);
    m_calendarShape->setGeometry(0, m_calendarShape->y(), width() - 2, m_calendar->height() + 2);
    // Read after the loop has placed the bar; the controls that float over it keep their x and
    // follow its y.
    const int bottomTop = m_bottomLabel->y();
    for (QWidget *w : {static_cast<QWidget *>(m_hourUpDown), static_cast<QWidget *>(m_minuteUpDown),
                       static_cast<QWidget *>(m_secondUpDown)})
        w->move(w->x(), bottomTop + m_hourUpDownOffset);
    for (QWidget *w : {m_hourLabel, m_minuteLabel, m_secondLabel})
        w->move(w->x(), bottomTop + m_hourLabelOffset);
    for (QWidget *w : {m_nowButton, m_okButton})
        w->move(w->x(), bottomTop + m_nowButtonOffset);
}

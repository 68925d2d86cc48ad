/*
 * Gives the date edit its entry-form behaviour through event handlers that let the base class act
 * first and then add their own effect. The underline has two parts, a look set on the widget and a
 * line painted over the finished base drawing, and m_underLine governs both. Enter and leave are a
 * pair: what the first sets on font and tooltip, the second takes back.
 */
#include "platform/widgets/db/TNewAdvDBDateTimeEdit.h"

#include "platform/widgets/std/UnderLineLook.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>

TNewAdvDBDateTimeEdit::TNewAdvDBDateTimeEdit(QWidget *AOwner)
    : TAdvDBDateTimeEdit(AOwner)
{
    m_savedColor = palette().color(QPalette::Base).rgb() & 0xFFFFFF;
    qiv::controls::setUnderLineLook(this, true);
}

void TNewAdvDBDateTimeEdit::SetUnderLine(bool value)
{
    m_underLine = value;
    qiv::controls::setUnderLineLook(this, value);
}

void TNewAdvDBDateTimeEdit::changeEvent(QEvent *event)
{
    TAdvDBDateTimeEdit::changeEvent(event);
    if (event->type() == QEvent::ParentChange && m_underLine)
        qiv::controls::setUnderLineLook(this, true); // the parent's colour
}

void TNewAdvDBDateTimeEdit::paintEvent(QPaintEvent *event)
{
    TAdvDBDateTimeEdit::paintEvent(event);
    if (m_underLine)
        qiv::controls::paintUnderLine(this, 5);
}

void TNewAdvDBDateTimeEdit::enterEvent(QEnterEvent *event)
{
    TAdvDBDateTimeEdit::enterEvent(event);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setToolTip(DataField());
}

void TNewAdvDBDateTimeEdit::leaveEvent(QEvent *event)
{
    TAdvDBDateTimeEdit::leaveEvent(event);
    QFont f = font();
    f.setBold(false);
    setFont(f);
    unsetCursor();
    setToolTip(QString());
}

void TNewAdvDBDateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    TAdvDBDateTimeEdit::keyPressEvent(event);
    // Paging needs a dataset to move in, so an unbound edit stops here, after the base class has
    // had the key.
    if (DataSource())
        qiv::ui::guarded(this, [&] { qiv::controls::pageThroughRecords(DataSource()->DataSet(), event); });
}

#include "mail/email/PreviewLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

PreviewLabel::PreviewLabel(QWidget *parent) : TLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize PreviewLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…")) + m.left() + m.right(), TLabel::minimumSizeHint().height()};
}

void PreviewLabel::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    // A line break would show as a second line that the label has no room for.
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    if (shown == text() && fontMetrics().horizontalAdvance(shown) <= area.width()) {
        TLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, area, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          fontMetrics().elidedText(shown, Qt::ElideRight, area.width()), foregroundRole());
}

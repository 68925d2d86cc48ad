#include "mail/email/PreviewLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

PreviewLabel::PreviewLabel(QWidget *parent) : TLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

namespace {

// What of a caption one line can show: a caption of megabytes is never measured whole.
QString shownPart(const QString &text)
{
    constexpr qsizetype longest = 1000;
    QString shown = text.left(longest);
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    return shown;
}

} // namespace

QSize PreviewLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(shownPart(text())) + m.left() + m.right(),
            fontMetrics().height() + m.top() + m.bottom()};
}

QSize PreviewLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…")) + m.left() + m.right(),
            fontMetrics().height() + m.top() + m.bottom()};
}

void PreviewLabel::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    // A line break would show as a second line that the label has no room for.
    const QString shown = shownPart(text());
    if (shown == text() && fontMetrics().horizontalAdvance(shown) <= area.width()) {
        TLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, area, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          fontMetrics().elidedText(shown, Qt::ElideRight, area.width()), foregroundRole());
}

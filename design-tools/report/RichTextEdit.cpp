/*
 * Passes HTML through RichTextBound, both when set by setBoundedHtml and when inserted from mime
 * data, and emits the reason through notice() when it is refused.
 */
#include "design-tools/report/RichTextEdit.h"

#include "platform/report/RichTextBound.h"

#include <QtCore/QMimeData>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

using qiv::report::RichTextBound;

RichTextEdit::RichTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

QString RichTextEdit::setBoundedHtml(const QString &html)
{
    const QString refusal = RichTextBound::setHtml(*document(), html);
    if (!refusal.isEmpty())
        emit notice(refusal);
    return refusal;
}

void RichTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasHtml()) {
        const QString html = source->html();
        const QString refusal = RichTextBound::refusal(html);
        // An empty refusal means the HTML is within bounds; it then goes on to Qt's own insertion,
        // as do sources without HTML.
        if (!refusal.isEmpty()) {
            textCursor().insertText(RichTextBound::plainText(html));
            emit notice(refusal);
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

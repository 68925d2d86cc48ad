#pragma once

#include <QtWidgets/QTextEdit>

// The report designer's rich-text editor: HTML pasted or dropped into it reaches Qt's rich-text
// engine only within the bounds of the report's rich text; past them it comes in as plain text,
// and notice() tells why.
class RichTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichTextEdit(QWidget *parent = nullptr);

    // Shows the HTML within the bounds; returns why it is shown as plain text (empty when it is not).
    QString setBoundedHtml(const QString &html);

signals:
    void notice(const QString &text);

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

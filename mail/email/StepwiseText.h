#pragma once

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QPlainTextEdit;
class QTextDocument;
class QTimer;
template <typename T>
class QFutureWatcher;

// The whole of a long body in a text box of the mail windows ("显示全部") without holding the
// window. Laid in at once, a body of tens of megabytes held the window for seconds (a text box
// makes a block of every line), and taking it out again held it for a second more. Here the text
// is made ready off the window's thread (long lines broken, see boundedText), then laid into a
// document of its own a piece at a time, one piece a turn of the event loop; the box shows that
// document from its first piece on while its own document waits. When the StepwiseText goes (the
// box is to show something else, or its window closes) the box has its own document back at once
// and the whole one is taken apart a piece a turn, after the window if need be.
//
// The owner holds it as a member and lets it go before the box: while it lives, the box must not
// go.
class StepwiseText : public QObject
{
    Q_OBJECT

public:
    // text: what the box shows, ready on a thread of the pool. A text that could not be made (the
    // future raised) leaves the box as it was.
    StepwiseText(QPlainTextEdit *box, QFuture<QString> text);
    ~StepwiseText() override;

    // The body's lines joined and their long lines broken, on a thread of the pool.
    static QFuture<QString> prepare(const QStringList &lines);

    // The box holds the whole text.
    bool isFinished() const { return m_finished; }
    // Why the text could not be made, in the user's words; empty when it was.
    QString errorString() const { return m_error; }

signals:
    // The whole text is in the box (true), or it could not be made (false).
    void finished(bool whole);

private:
    void takeText();
    void layNextPiece();
    void finish(bool whole);

    QPointer<QPlainTextEdit> m_box;
    QFutureWatcher<QString> *m_ready = nullptr;
    QString m_text;
    QString m_error;
    qsizetype m_laid = 0;
    // The document of the whole text, owned here until it is taken apart.
    QTextDocument *m_whole = nullptr;
    // The box's own document and its owner while the whole one is shown.
    QPointer<QTextDocument> m_own;
    QPointer<QObject> m_ownOwner;
    QTimer *m_steps = nullptr;
    bool m_finished = false;
};

#include "mail/email/StepwiseText.h"

#include "mail/email/BoundedText.h"
#include "platform/mail/PoolTask.h"

#include "platform/text/Exception.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFutureWatcher>
#include <QtCore/QTimer>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>

namespace {

// What one turn of the event loop lays in or takes out: a few tens of milliseconds of work.
constexpr qsizetype kPiece = 1 << 18;

// Where the piece that begins at from ends: after its last line break (a broken text has one at
// least every kLongestShownLine characters), else never between CR and LF nor the halves of a
// surrogate pair, which would lay in a line break or a character that is not there.
qsizetype pieceEnd(const QString &text, qsizetype from)
{
    qsizetype end = std::min(text.size(), from + kPiece);
    if (end == text.size())
        return end;
    const qsizetype lineBreak = text.lastIndexOf(QLatin1Char('\n'), end - 1);
    if (lineBreak >= from)
        return lineBreak + 1;
    while (end > from + 1 && (text.at(end).isLowSurrogate() || (text.at(end) == QLatin1Char('\n') && text.at(end - 1) == QLatin1Char('\r'))))
        --end;
    return end;
}

// Takes the document apart a piece a turn, from its end, and then frees it; the application
// holds it meanwhile, so that it outlives the window that showed it.
void dismantle(QTextDocument *document)
{
    auto *steps = new QTimer(QCoreApplication::instance());
    document->setParent(steps);
    QObject::connect(steps, &QTimer::timeout, steps, [document, steps] {
        const int last = document->characterCount() - 1;
        if (last <= kPiece) {
            steps->stop();
            steps->deleteLater();
            return;
        }
        QTextCursor piece(document);
        piece.setPosition(int(last - kPiece));
        piece.setPosition(last, QTextCursor::KeepAnchor);
        piece.removeSelectedText();
    });
    steps->start(0);
}

} // namespace

StepwiseText::StepwiseText(QPlainTextEdit *box, QFuture<QString> text) : m_box(box)
{
    m_steps = new QTimer(this);
    m_steps->setInterval(0);
    connect(m_steps, &QTimer::timeout, this, [this] { layNextPiece(); });
    m_ready = new QFutureWatcher<QString>(this);
    connect(m_ready, &QFutureWatcherBase::finished, this, [this] { takeText(); });
    m_ready->setFuture(std::move(text));
}

StepwiseText::~StepwiseText()
{
    // A text still being made is dropped with its watcher.
    delete m_ready;
    if (m_box && m_own && m_box->document() == m_whole)
        m_box->setDocument(m_own);
    if (m_own)
        m_own->setParent(m_ownOwner);
    if (m_whole)
        dismantle(m_whole);
}

QFuture<QString> StepwiseText::prepare(const QStringList &lines)
{
    return qiv::mail::poolTask<QString>([lines] { return boundedText(lines.join(QLatin1Char('\n')), true).Text; });
}

void StepwiseText::takeText()
{
    try {
        m_text = m_ready->future().result();
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        m_error = own ? own->Message : QString::fromLocal8Bit(e.what());
        finish(false);
        return;
    }
    if (!m_box) {
        finish(false);
        return;
    }
    m_whole = new QTextDocument(this);
    m_whole->setDocumentLayout(new QPlainTextDocumentLayout(m_whole));
    m_whole->setUndoRedoEnabled(false);
    m_whole->setDefaultFont(m_box->font());
    // The first piece is in before the box shows the document.
    layNextPiece();
    m_own = m_box->document();
    m_ownOwner = m_own->parent();
    // The box frees the document it owns when it is given another one.
    m_own->setParent(this);
    m_box->setDocument(m_whole);
    // Nothing laid in goes on an undo stack (the box may have turned it on with the document).
    m_whole->setUndoRedoEnabled(false);
    if (!m_finished)
        m_steps->start();
}

void StepwiseText::layNextPiece()
{
    const qsizetype end = pieceEnd(m_text, m_laid);
    QTextCursor at(m_whole);
    at.movePosition(QTextCursor::End);
    at.insertText(m_text.sliced(m_laid, end - m_laid));
    m_laid = end;
    if (m_laid >= m_text.size()) {
        m_steps->stop();
        m_text.clear();
        finish(true);
    }
}

void StepwiseText::finish(bool whole)
{
    m_finished = whole;
    emit finished(whole);
}

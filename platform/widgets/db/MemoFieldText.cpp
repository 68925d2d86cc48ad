#include "platform/widgets/db/MemoFieldText.h"

#include "platform/ui/Guarded.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

namespace qiv::controls {

MemoFieldText::MemoFieldText(QPlainTextEdit *memo, std::function<void(TField *)> show,
                             std::function<void(TField *)> store)
    : m_memo(memo), m_show(std::move(show)), m_store(std::move(store))
{
    m_link.SetControl(memo);
    m_link.OnDataChange = [this](QObject *) { dataChange(); };
    m_link.OnUpdateData = [this](QObject *) {
        if (TField *field = m_link.Field(); field && m_loaded)
            m_store(field);
    };
    m_link.focusControl = [this] {
        m_memo->setFocus(Qt::OtherFocusReason);
        return m_memo->hasFocus();
    };
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this] { textChanged(); });
    memo->installEventFilter(this);
    memo->viewport()->installEventFilter(this);
}

MemoFieldText::~MemoFieldText() { m_link.SetControl(nullptr); }

void MemoFieldText::setAutoDisplay(bool value)
{
    if (value == m_autoDisplay)
        return;
    m_autoDisplay = value;
    if (value)
        loadMemo();
}

void MemoFieldText::dataChange()
{
    // Starting to edit the record shows nothing new, and must not drop the key just typed.
    if (m_starting)
        return;
    const QScopedValueRollback settingText(m_settingText, true);
    TField *field = m_link.Field();
    m_loaded = m_autoDisplay || !field;
    if (m_loaded) {
        if (field)
            m_show(field);
        else
            m_memo->clear();
    } else {
        m_memo->setPlainText(QLatin1Char('(') + field->DisplayLabel() + QLatin1Char(')'));
    }
    m_shownText = m_memo->toPlainText();
    showStart();
}

void MemoFieldText::showStart()
{
    // The memo keeps its scroll position across new texts: where the last record was read to its
    // end, the next would show its end, or nothing at all.
    m_memo->moveCursor(QTextCursor::Start);
    m_memo->verticalScrollBar()->setValue(0);
    m_memo->horizontalScrollBar()->setValue(0);
}

void MemoFieldText::loadMemo()
{
    TField *field = m_link.Field();
    if (m_loaded || !field)
        return;
    const QScopedValueRollback settingText(m_settingText, true);
    m_loaded = true;
    m_show(field);
    m_shownText = m_memo->toPlainText();
    showStart();
}

void MemoFieldText::textChanged()
{
    if (m_settingText || !m_loaded)
        return;
    // The memo reports a new margin or layout as a change too: only other text is the user's.
    const QString text = m_memo->toPlainText();
    if (text == m_shownText)
        return;
    m_shownText = text;
    qiv::ui::guarded(m_memo, [this] {
        bool editing = false;
        {
            const QScopedValueRollback starting(m_starting, true);
            editing = m_link.Edit();
        }
        if (editing)
            m_link.Modified();
        else
            m_link.Reset();
    });
}

bool MemoFieldText::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_loaded && m_link.Field()) {
        // The user reaches for the text: it is loaded first, and that click or Enter does nothing else.
        const bool dblClick = watched == m_memo->viewport() && event->type() == QEvent::MouseButtonDblClick;
        const bool key = watched == m_memo && event->type() == QEvent::KeyPress;
        if (dblClick || key) {
            const int pressed = key ? static_cast<QKeyEvent *>(event)->key() : 0;
            loadMemo();
            return dblClick || pressed == Qt::Key_Return || pressed == Qt::Key_Enter;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qiv::controls

/*
 * Shows a titled list of names in a tooltip window that leaves the focus where it is. setEntries
 * stores the texts and names side by side, and filter rebuilds the list widget from them for the
 * prefix typed so far, then picks the first entry. moveChoice steps over the header rows, and
 * chosenName reads the choice back. showAt sizes the window from the rows listed at that moment,
 * so it comes after setEntries and filter.
 */
#include "scripting/editor/CompletionPopup.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {
constexpr int NameRole = Qt::UserRole + 1;
constexpr int VisibleRows = 8;
} // namespace

namespace qiv::scripting {

CompletionPopup::CompletionPopup(QWidget *parent) : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SynCom"));
    setFrameShape(QFrame::Box);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAutoFillBackground(true);
    m_title->setBackgroundRole(QPalette::ToolTipBase);
    m_title->setForegroundRole(QPalette::ToolTipText);
    layout->addWidget(m_title);
    m_list = new QListWidget(this);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list);
    // Clicks on header rows, which carry no name, are ignored.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!item->data(NameRole).toString().isEmpty())
            emit activated();
    });
}

void CompletionPopup::setEntries(const QString &title, const QStringList &shown, const QStringList &names)
{
    m_title->setText(title);
    m_shown = shown;
    m_names = names;
    filter(QString());
}

QString CompletionPopup::title() const { return m_title->text(); }

bool CompletionPopup::filter(const QString &typed)
{
    m_list->clear();
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        // value() yields an empty name past the end of m_names, so a text without a partner counts
        // as a header.
        const QString name = m_names.value(i);
        const bool header = name.isEmpty();
        // Header rows only group the full list; a typed prefix lists bare matches.
        if (header ? !typed.isEmpty() : !name.startsWith(typed, Qt::CaseSensitive))
            continue;
        auto *item = new QListWidgetItem(m_shown[i], m_list);
        item->setData(NameRole, name);
        if (header) {
            item->setFlags(Qt::ItemIsEnabled);
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    // clear() left no current row, so this picks the first row that has a name.
    moveChoice(0);
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->data(NameRole).toString().isEmpty())
            return true;
    return false;
}

QStringList CompletionPopup::visibleTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_list->count(); ++i)
        texts << m_list->item(i)->text();
    return texts;
}

void CompletionPopup::moveChoice(int delta)
{
    const int count = m_list->count();
    if (count == 0)
        return;
    int row = m_list->currentRow() < 0 ? 0 : m_list->currentRow() + delta;
    const int step = delta < 0 ? -1 : 1;
    // The clamp turns a jump past an end into the end row. Header rows are then skipped in the
    // direction of travel: with a header at row 2 and an entry at row 3, moving down by 1 from row
    // 1 lands on row 3.
    row = std::clamp(row, 0, count - 1);
    while (row >= 0 && row < count && m_list->item(row)->data(NameRole).toString().isEmpty())
        row += step;
    if (row < 0 || row >= count) {
        // Nothing beyond in that direction: keep the current choice.
        if (m_list->currentRow() >= 0)
            return;
        // Reached only without a current choice, as when moving up with a header at row 0. The
        // first entry from the top is taken; a list of headers alone keeps no choice.
        row = 0;
        while (row < count && m_list->item(row)->data(NameRole).toString().isEmpty())
            ++row;
        if (row >= count)
            return;
    }
    m_list->setCurrentRow(row);
}

QString CompletionPopup::chosenName() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(NameRole).toString() : QString();
}

void CompletionPopup::showAt(const QPoint &globalPos)
{
    const QFontMetrics fm(m_list->font());
    // Cached widths hold for one font only; the size limit keeps the cache from growing without
    // end.
    if (m_widthsFont != m_list->font() || m_widths.size() > 50000) {
        m_widths.clear();
        m_widthsFont = m_list->font();
    }
    int widest = fm.horizontalAdvance(QStringLiteral("CONSTRUCTOR")) * 3;
    for (int i = 0; i < m_list->count(); ++i) {
        const QString text = m_list->item(i)->text();
        auto known = m_widths.constFind(text);
        if (known == m_widths.constEnd())
            known = m_widths.insert(text, fm.horizontalAdvance(text));
        widest = std::max(widest, *known);
    }
    // sizeHintForRow gives -1 for an empty list, and the font height then stands in.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), fm.height());
    const int width = widest + m_list->verticalScrollBar()->sizeHint().width() + 4 * m_list->frameWidth() + 12;
    const int height = m_title->sizeHint().height() + rowHeight * VisibleRows + 2 * m_list->frameWidth() + 4;
    setGeometry(QRect(globalPos, QSize(width, height)));
    show();
    raise();
}

} // namespace qiv::scripting

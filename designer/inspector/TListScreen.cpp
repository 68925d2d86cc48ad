/*
 * A popup list that opens over a cell, shows a picture of that cell at its top and the choices
 * beneath it. popup() fills and sizes the list for each opening; a click or Enter goes through
 * choose(), which reports the text and its object to onChoose and then closes. However the popup
 * goes away, hideEvent() drops the picture and calls onHidden, so after a choice onHidden follows
 * onChoose.
 */
#include "designer/inspector/TListScreen.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kChoiceObjectRole = Qt::UserRole + 1;

} // namespace

TListScreen::TListScreen(QWidget *owner) : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ListScreen"));
    setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The list's own least height (a scroll area's) would pad a short list with empty rows:
    // the popup takes the height its rows need.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFrameShape(QFrame::NoFrame);
    ListBox1->setUniformItemSizes(true);
    layout->addWidget(ListBox1);
    ListBox1->viewport()->installEventFilter(this);
    ListBox1->installEventFilter(this);
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        qiv::ui::guarded(this, [&] { choose(ListBox1->row(item)); });
    });
}

void TListScreen::popup(const QRect &cell, const QPixmap &snapshot, const QList<QPair<QString, QObject *>> &items,
                        const QString &current)
{
    ListBox1->clear();
    for (const auto &item : items) {
        auto *row = new QListWidgetItem(item.first, ListBox1);
        // The raw object pointer travels with the row and is not owned here, so the object must
        // outlive the open list.
        row->setData(kChoiceObjectRole, QVariant::fromValue(item.second));
    }
    const QList<QListWidgetItem *> same = ListBox1->findItems(current, Qt::MatchExactly);
    // With duplicate texts the first match is selected; with no match, the first row.
    ListBox1->setCurrentItem(same.isEmpty() ? ListBox1->item(0) : same.first());
    m_snapshot = snapshot;
    m_cellHeight = cell.height();
    // The top margin keeps the list below the picture that paintEvent() draws at (1, 1).
    layout()->setContentsMargins(1, m_cellHeight + 1, 1, 1);
    // Rows from the list's own font, so no choice is clipped whatever the font.
    ListBox1->ensurePolished();
    ListBox1->doItemsLayout();
    int rowHeight = qMax(ListBox1->sizeHintForRow(0), fontMetrics().height() + 2);
    if (ListBox1->count() > 0)
        rowHeight = qMax(rowHeight, ListBox1->visualItemRect(ListBox1->item(0)).height());
    // An empty list still gets the height of one row; beyond maxRows the list scrolls.
    const int rows = qBound(1, int(items.size()), maxRows);
    int width = cell.width();
    for (const auto &item : items)
        width = qMax(width, fontMetrics().horizontalAdvance(item.first) + 3 * fontMetrics().averageCharWidth());
    // The popup is a window, so the cell must be in screen coordinates. For a cell 20 high, 5 rows
    // of 18 and frame widths 1 and 0, the height is 20 + 90 + 2 + 2 + 0 = 114.
    const QRect at(cell.topLeft(), QSize(width, m_cellHeight + rows * rowHeight + 2 + 2 * frameWidth() + 2 * ListBox1->frameWidth()));
    setGeometry(at);
    show();
    ListBox1->setFocus();
}

void TListScreen::choose(int row)
{
    // Without a current row the index is -1 and the item null: the popup closes and nothing is
    // reported.
    QListWidgetItem *item = ListBox1->item(row);
    if (item && onChoose)
        onChoose(item->text(), item->data(kChoiceObjectRole).value<QObject *>());
    close();
}

void TListScreen::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.drawPixmap(1, 1, m_snapshot);
}

void TListScreen::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    m_snapshot = QPixmap();
    if (onHidden)
        qiv::ui::guarded(this, [this] { onHidden(); });
}

bool TListScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The list holds the focus, so its keys are caught here before it handles them. Escape closes
    // without calling onChoose.
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            qiv::ui::guarded(this, [this] { choose(ListBox1->currentRow()); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

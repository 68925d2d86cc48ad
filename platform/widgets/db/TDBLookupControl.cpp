/*
 * Keeps a lookup control's rows as two parallel lists, keys and texts, which refill() copies from
 * the list dataset, beside a current key that follows the bound field. Changes in the data arrive
 * through refill() and dataChange() and end in the hooks rowsChanged() and keyValueChanged(),
 * where the combo box and list box refresh themselves. A user's choice runs the other way, from
 * chooseRow() through SetKeyValue() into the record. Display and key search use the copied rows,
 * so they do not move the list dataset's cursor.
 */
#include "platform/widgets/db/TDBLookupControl.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/db/FieldLinkWiring.h"

#include "platform/data/ControlsGuard.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

TDataSourceLink::TDataSourceLink(TDBLookupControl *control) { SetControl(control); }

TListSourceLink::TListSourceLink(TDBLookupControl *control) : m_control(control) {}

void TListSourceLink::refill()
{
    // The QPointer turns null once the control is destroyed, so a late notification does nothing.
    if (m_control)
        m_control->refill();
}

TDBLookupControl::TDBLookupControl(QWidget *parent) : QFrame(parent), m_listLink(std::make_unique<TListSourceLink>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    qiv::controls::wireFieldLink(this, m_link, [this] { dataChange(); }, [this] { updateData(); });
}

TDBLookupControl::~TDBLookupControl()
{
    m_link.SetControl(nullptr);
    // Detached while the row lists still exist. A refill set off here reaches only the base
    // class's empty hooks, as the derived part is already gone.
    m_listLink->SetDataSource(nullptr);
}

TDataSource *TDBLookupControl::ListSource() const { return m_listLink->DataSource(); }

// Reading the rows moves the list dataset's cursor: the dataset whose record the control edits
// cannot be its own list.
static bool sameData(TDataSource *list, TDataSource *source)
{
    // Two different sources on one dataset count as the same. A null source matches nothing, so an
    // unbound control accepts any list.
    return list && source && (list == source || (list->DataSet() && list->DataSet() == source->DataSet()));
}

void TDBLookupControl::SetListSource(TDataSource *value)
{
    // Checked before the link changes, so a throw leaves the previous list source in place.
    if (sameData(value, DataSource()))
        throw EInvalidOperation(QStringLiteral("Circular datalinks are not allowed"));
    m_listLink->SetDataSource(value);
    refill();
}

void TDBLookupControl::SetListField(const QString &value)
{
    m_listField = value;
    refill();
}

void TDBLookupControl::SetKeyField(const QString &value)
{
    m_keyField = value;
    refill();
}

void TDBLookupControl::refill()
{
    // Walking the dataset below can notify the list link, which calls back here; the flag stops
    // that recursion.
    if (m_filling)
        return;
    // Rows are read only while the list dataset browses: moving it would post or drop the record
    // being inserted or edited. It is read again once that record is posted or cancelled.
    if (TDataSet *list = m_listLink->DataSet(); list && list->Active() && list->State() != dsBrowse)
        return;
    QList<QVariant> keys;
    QStringList texts;
    TDataSet *ds = m_listLink->DataSet();
    // The circular test is repeated because SetDataSource() does not make it. A circular pair, a
    // closed dataset or an unknown key field leaves key null, and the rows come out empty.
    TField *key = ds && ds->Active() && !sameData(ListSource(), DataSource()) ? ds->FindField(m_keyField) : nullptr;
    // Several list fields may be named; the first is the one shown.
    const QString shown = m_listField.section(QLatin1Char(';'), 0, 0).trimmed();
    TField *text = key && !shown.isEmpty() ? ds->FindField(shown) : key;
    if (key && text) {
        // Declared before the controls guard and so released after it: notifications sent as the
        // guard ends still find m_filling set.
        const QScopedValueRollback filling(m_filling, true);
        const int current = ds->RecNo();
        const qiv::data::ControlsGuard quiet(*ds);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            keys << key->Value();
            texts << text->DisplayText();
        }
        // A position of 0 or less names no record to return to, so the cursor goes to the first
        // one.
        if (current > 0)
            ds->SetRecNo(current);
        else
            ds->First();
    }
    m_keys = keys;
    m_texts = texts;
    // Rows go before the key: the list box must hold its new items before keyValueChanged() can
    // select one of them.
    rowsChanged();
    keyValueChanged();
}

int TDBLookupControl::keyRow() const
{
    // A null key means no choice, even if some row's own key is null.
    if (m_keyValue.isNull() || !m_keyValue.isValid())
        return -1;
    // When several rows share the key, the first one wins.
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys.at(i) == m_keyValue)
            return i;
    return -1;
}

QString TDBLookupControl::displayText() const { return m_texts.value(keyRow()); }

void TDBLookupControl::setKey(const QVariant &value)
{
    m_keyValue = value;
    keyValueChanged();
}

void TDBLookupControl::SetKeyValue(const QVariant &value)
{
    if (!m_link.Field()) {
        setKey(value);
        return;
    }
    // A refused edit returns before setKey(), so KeyValue keeps matching the record.
    if (!m_link.Edit())
        return;
    // The key is set before UpdateRecord(), since updateData() writes m_keyValue. The field thus
    // gets the choice at once, not on leaving the control.
    setKey(value);
    m_link.Modified();
    m_link.UpdateRecord();
}

void TDBLookupControl::chooseRow(int row)
{
    // Also covers the -1 that CloseUp() passes on when the list has no current row.
    if (row < 0 || row >= m_keys.size())
        return;
    qiv::ui::guarded(this, [&] {
        const QVariant before = m_keyValue;
        SetKeyValue(m_keys.at(row));
        // A record that cannot take the choice shows its own value again.
        if (m_link.Field() && m_keyValue == before)
            keyValueChanged();
    });
}

void TDBLookupControl::dataChange()
{
    TField *field = m_link.Field();
    // Uses setKey() and not SetKeyValue(), which would put the record into edit mode for a value
    // that came from it. A null field becomes an invalid key, shown as no row.
    setKey(field && !field->IsNull() ? field->Value() : QVariant());
}

void TDBLookupControl::updateData()
{
    if (TField *field = m_link.Field()) {
        if (m_keyValue.isValid() && !m_keyValue.isNull())
            field->SetValue(m_keyValue);
        else
            field->Clear();
    }
}

// ---- TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent) : TDBLookupControl(parent), m_list(new QListWidget(this))
{
    m_list->setWindowFlags(Qt::Popup);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->installEventFilter(this);
    // Item views receive mouse events on their viewport, while keys and the Hide event go to the
    // list itself, so both are watched.
    m_list->viewport()->installEventFilter(this);
    m_list->hide();
}

bool TDBLookupComboBox::ListVisible() const { return m_list->isVisible(); }

QSize TDBLookupComboBox::sizeHint() const
{
    const int h = fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    return {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 16 + h, h};
}

void TDBLookupComboBox::DropDown()
{
    if (ListVisible())
        return;
    // Runs before the rows are copied into the list, so a handler can still change them.
    if (OnDropDown)
        OnDropDown(this);
    m_list->clear();
    for (int i = 0; i < rowCount(); ++i)
        m_list->addItem(rowText(i));
    m_list->setCurrentRow(keyRow());
    const int rowHeight = m_list->fontMetrics().height() + 2;
    // With DropDownRows 7, 20 rows show 7, 3 rows show 3, and an empty list still has the height
    // of one.
    const int shown = qMax(1, qMin(m_dropDownRows, rowCount()));
    const int width = m_dropDownWidth > 0 ? m_dropDownWidth : this->width();
    // For a control 100 wide and a list 160 wide, daRight starts at -60 and daCenter at -30.
    const int left = m_dropDownAlign == daRight ? this->width() - width : m_dropDownAlign == daCenter ? (this->width() - width) / 2 : 0;
    m_list->setGeometry(QRect(mapToGlobal(QPoint(left, height())), QSize(width, shown * rowHeight + 2 * m_list->frameWidth())));
    m_list->show();
}

void TDBLookupComboBox::CloseUp(bool Accept)
{
    if (!ListVisible())
        return;
    const int row = m_list->currentRow();
    // Hidden before the choice is made, so a nested CloseUp() finds the list closed and returns at
    // once.
    m_list->hide();
    if (Accept)
        chooseRow(row);
    if (OnCloseUp)
        OnCloseUp(this);
}

void TDBLookupComboBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.currentText = displayText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TDBLookupComboBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return TDBLookupControl::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    qiv::ui::guarded(this, [this] {
        if (ListVisible())
            CloseUp(false);
        else
            DropDown();
    });
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    const bool open = (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier)) ||
                      event->key() == Qt::Key_F4;
    if (open) {
        qiv::ui::guarded(this, [this] { DropDown(); });
        return;
    }
    // Up and Down step through the rows without opening the list.
    if (!ListVisible() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && rowCount() > 0) {
        const int row = keyRow();
        // With no row chosen (-1), Up and Down both pick row 0. At either end the same row is
        // chosen again.
        chooseRow(event->key() == Qt::Key_Up ? qMax(0, row - 1) : qMin(rowCount() - 1, row + 1));
        return;
    }
    TDBLookupControl::keyPressEvent(event);
}

bool TDBLookupComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A release over empty space finds no item and leaves the list open.
        if (QListWidgetItem *item = m_list->itemAt(mouse->position().toPoint())) {
            m_list->setCurrentItem(item);
            qiv::ui::guarded(this, [this] { CloseUp(true); });
            return true;
        }
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            qiv::ui::guarded(this, [&] { CloseUp(key != Qt::Key_Escape); });
            return true;
        }
    }
    // A click outside hides the popup without CloseUp(), so the repaint depends on the Hide event.
    if (watched == m_list && event->type() == QEvent::Hide && ListVisible() == false)
        update();
    return TDBLookupControl::eventFilter(watched, event);
}

// ---- TDBLookupListBox

TDBLookupListBox::TDBLookupListBox(QWidget *parent) : TDBLookupControl(parent), m_list(new QListWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    setFocusProxy(m_list);
    SetBorderStyle(bsSingle);
    // The signal also fires when code moves the row; m_syncing keeps such moves from being written
    // to the record as choices.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing)
            chooseRow(row);
    });
    SetRowCount(m_rowCount);
}

void TDBLookupListBox::SetRowCount(int value)
{
    m_rowCount = qMax(1, value);
    const int rowHeight = m_list->fontMetrics().height() + 2;
    // With a font height of 16 and a frame of 1, 7 rows give 7 * 18 + 2 = 128. The 64-bit product
    // keeps a huge RowCount from overflowing.
    const qint64 height = qint64(m_rowCount) * rowHeight + 2 * m_list->frameWidth();
    resize(width(), qiv::text::heldControlExtent(height));
}

void TDBLookupListBox::SetBorderStyle(TFormBorderStyle value)
{
    m_borderStyle = value;
    m_list->setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // The frame's width is part of the height, so a new border needs the height worked out again.
    SetRowCount(m_rowCount);
}

void TDBLookupListBox::rowsChanged()
{
    // Clearing and filling can move the current row. The right one is set by keyValueChanged(),
    // which refill() calls next.
    const QScopedValueRollback syncing(m_syncing, true);
    m_list->clear();
    for (int i = 0; i < rowCount(); ++i)
        m_list->addItem(rowText(i));
}

void TDBLookupListBox::keyValueChanged()
{
    const QScopedValueRollback syncing(m_syncing, true);
    // A key without a row gives -1, which leaves no row current.
    m_list->setCurrentRow(keyRow());
}

/*
 * Ties a list box's current row to a field: dataChange() turns the field's text into a row, and
 * updateData() turns the row back into text. User input goes through choose(), which asks the link
 * for edit mode before the list may move.
 */
#include "platform/widgets/db/TDBListBox.h"

#include "platform/widgets/db/FieldLinkWiring.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

TDBListBox::TDBListBox(QWidget *parent) : TListBox(parent)
{
    qiv::controls::wireFieldLink(this, m_link, [this] { dataChange(); }, [this] { updateData(); });
}

TDBListBox::~TDBListBox()
{
    m_link.SetControl(nullptr);
}

void TDBListBox::dataChange()
{
    TField *field = m_link.Field();
    // With equal items the first is chosen; a missing field or unmatched text gives -1, which
    // clears the current row.
    setCurrentRow(field ? items().indexOf(field->Text()) : -1);
}

void TDBListBox::updateData()
{
    if (TField *field = m_link.Field())
        field->SetAsString(currentItem() ? currentItem()->text() : QString());
}

template <class Event, class Base>
void TDBListBox::choose(Event *event, Base base)
{
    qiv::ui::guarded(this, [&] {
        // Edit() comes first, so a refused record swallows the event and the row never moves.
        if (!m_link.Edit()) {
            event->accept();
            return;
        }
        const int before = currentRow();
        base();
        // Choosing the row that is already current does not mark the record as modified.
        if (currentRow() != before)
            m_link.Modified();
    });
}

void TDBListBox::mousePressEvent(QMouseEvent *event)
{
    choose(event, [&] { TListBox::mousePressEvent(event); });
}

void TDBListBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        choose(event, [&] { TListBox::keyPressEvent(event); });
        return;
    case Qt::Key_Escape:
        m_link.Reset();
        event->accept();
        return;
    default:
        TListBox::keyPressEvent(event);
    }
}

void TDBListBox::focusOutEvent(QFocusEvent *event)
{
    TListBox::focusOutEvent(event);
    qiv::controls::updateRecordOnLeaving(this, m_link);
}

/*
 * Keeps a radio group and a database field in step through a field link. Data changes arrive in
 * dataChange and become the chosen button; a click arrives in chosen, which asks to edit, stores
 * the value and has the record updated. m_value is what updateData writes to the field.
 */
#include "controls/TSeSkinDBRadioGroup.h"

#include "controls/FieldLinkWiring.h"

#include "platform/ui/Guarded.h"

#include <QtWidgets/QButtonGroup>

TSeSkinDBRadioGroup::TSeSkinDBRadioGroup(QWidget *parent) : TSeSkinRadioGroup(parent)
{
    qiv::controls::wireFieldLink(this, m_link, [this] { dataChange(); }, [this] { updateData(); });
    // The group of the buttons stays while its buttons are made anew.
    if (auto *group = findChild<QButtonGroup *>(QString(), Qt::FindDirectChildrenOnly))
        connect(group, &QButtonGroup::idClicked, this, &TSeSkinDBRadioGroup::chosen);
}

TSeSkinDBRadioGroup::~TSeSkinDBRadioGroup() { m_link.SetControl(nullptr); }

// With captions A, B, C and Values 1, 2, index 2 gives C. An index outside the items gives an
// empty string.
QString TSeSkinDBRadioGroup::valueOf(int index) const
{
    if (index < 0 || index >= Items().size())
        return {};
    return index < m_values.size() ? m_values.at(index) : Items().at(index);
}

void TSeSkinDBRadioGroup::SetValues(const QStringList &value)
{
    m_values = value;
    // The same value may now belong to another button; as it is unchanged, OnChange stays silent.
    SetValue(m_value);
}

void TSeSkinDBRadioGroup::SetValue(const QString &value)
{
    int chosen = -1;
    for (int i = 0; i < Items().size(); ++i)
        if (valueOf(i) == value) {
            // Of buttons with equal values the first wins.
            chosen = i;
            break;
        }
    // Done even for an unchanged value, because this is what puts a refused click back.
    SetItemIndex(chosen);
    if (value == m_value)
        return;
    m_value = value;
    if (OnChange)
        OnChange(this);
}

void TSeSkinDBRadioGroup::dataChange()
{
    TField *field = m_link.Field();
    m_showing = true;
    SetValue(field && !field->IsNull() ? field->Text() : QString());
    m_showing = false;
}

void TSeSkinDBRadioGroup::updateData()
{
    if (TField *field = m_link.Field())
        field->SetAsString(m_value);
}

void TSeSkinDBRadioGroup::chosen(int index)
{
    if (m_showing)
        return;
    qiv::ui::guarded(this, [&] {
        if (!m_link.Edit()) {
            // The record cannot take the choice: the button of the field's value stays chosen.
            SetValue(m_value);
            return;
        }
        // Must come before the update, since updateData writes m_value.
        SetValue(valueOf(index));
        m_link.Modified();
        m_link.UpdateRecord();
    });
}

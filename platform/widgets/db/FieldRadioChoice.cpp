/*
 * Keeps a group of radio buttons and one data field in step. A change of the field reaches
 * dataChange, which shows its text through setValue; a click reaches chosen, which asks the link
 * for edit mode before it takes the new value, and updateData writes m_value into the field. Both
 * ways meet in setValue, so m_value and the chosen button change together.
 */
#include "platform/widgets/db/FieldRadioChoice.h"

#include "platform/widgets/db/FieldLinkWiring.h"

#include "platform/data/TField.h"
#include "platform/ui/Guarded.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QWidget>

namespace qiv::controls {

FieldRadioChoice::FieldRadioChoice(QWidget *control, QButtonGroup *group, std::function<QStringList()> items,
                                   std::function<void(int)> choose)
    : m_control(control), m_items(std::move(items)), m_choose(std::move(choose))
{
    wireFieldLink(control, m_link, [this] { dataChange(); }, [this] { updateData(); });
    // The group of the buttons stays while its buttons are made anew.
    if (group)
        QObject::connect(group, &QButtonGroup::idClicked, control, [this](int index) { chosen(index); });
}

FieldRadioChoice::~FieldRadioChoice() { m_link.SetControl(nullptr); }

QString FieldRadioChoice::valueOf(int index) const
{
    const QStringList items = m_items();
    if (index < 0 || index >= items.size())
        return {};
    // With captions A and B but the single value 1, index 0 gives 1 and index 1 gives its caption
    // B.
    return index < m_values.size() ? m_values.at(index) : items.at(index);
}

void FieldRadioChoice::setValues(const QStringList &value)
{
    m_values = value;
    // The value itself stays, so onChange does not run; only the button standing for it may be
    // another under the new list.
    setValue(m_value);
}

void FieldRadioChoice::setValue(const QString &value)
{
    int chosen = -1;
    const qsizetype count = m_items().size();
    for (int i = 0; i < count; ++i)
        if (valueOf(i) == value) {
            chosen = i;
            // When two buttons share a value, the first is chosen.
            break;
        }
    // Done even when the value is unchanged: a refused click has already moved the button, and
    // this moves it back.
    m_choose(chosen);
    if (value == m_value)
        return;
    m_value = value;
    if (onChange)
        onChange(m_control);
}

void FieldRadioChoice::dataChange()
{
    TField *field = m_link.Field();
    m_showing = true;
    // A null field shows like an empty text, so a button is chosen only if its own value is empty.
    setValue(field && !field->IsNull() ? field->Text() : QString());
    m_showing = false;
}

void FieldRadioChoice::updateData()
{
    if (TField *field = m_link.Field())
        field->SetAsString(m_value);
}

void FieldRadioChoice::chosen(int index)
{
    if (m_showing)
        return;
    qiv::ui::guarded(m_control, [&] {
        if (!m_link.Edit()) {
            // The record cannot take the choice: the button of the field's value stays chosen.
            setValue(m_value);
            return;
        }
        // The value must be set before the link is told to update, since updateData writes m_value
        // and knows nothing of the index.
        setValue(valueOf(index));
        m_link.Modified();
        m_link.UpdateRecord();
    });
}

} // namespace qiv::controls

/*
 * Couples a fixed-choice combo box to a dataset field through a data link. dataChange selects the
 * entry that equals the field's text; a user's pick goes through chosen, which asks the link for
 * edit mode, and updateData writes the text to the field.
 */
#include "design-tools/DictTypeCombo.h"

#include "design-tools/DictTypeNames.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QScopedValueRollback>

namespace qiv::designtools {

DictTypeCombo::DictTypeCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    for (const auto &[code, name] : forcedTypeChoices())
        addItem(name, code);
    // Gives an empty field text an entry to match.
    addItem(QString());
    m_link.SetControl(this);
    m_link.OnDataChange = [this](QObject *) { dataChange(); };
    m_link.OnUpdateData = [this](QObject *) { updateData(); };
    m_link.focusControl = [this] {
        setFocus(Qt::OtherFocusReason);
        return hasFocus();
    };
    connect(this, &QComboBox::activated, this, [this] { qiv::ui::guarded(this, [this] { chosen(); }); });
    // Without a field this resets the index, which Qt moved to 0 when the first entry was added.
    dataChange();
}

DictTypeCombo::~DictTypeCombo()
{
    m_link.SetControl(nullptr);
}

void DictTypeCombo::dataChange()
{
    const QScopedValueRollback showing(m_showing, true);
    TField *field = m_link.Field();
    TDataSet *dataSet = field ? field->DataSet() : nullptr;
    // No record (an empty dictionary): nothing is chosen.
    if (!dataSet || (dataSet->State() == dsBrowse && dataSet->IsEmpty())) {
        setCurrentIndex(-1);
        return;
    }
    // Text that matches no entry yields -1, which leaves the box blank.
    setCurrentIndex(findText(field->Text()));
}

void DictTypeCombo::updateData()
{
    if (TField *field = m_link.Field())
        field->SetText(currentText());
}

void DictTypeCombo::chosen()
{
    if (m_showing)
        return;
    // The pick is remembered because Edit may trigger dataChange, which would put the field's old
    // value back.
    const int index = currentIndex();
    if (!m_link.Edit()) {
        // The field cannot change now: the list goes back to the field's value.
        dataChange();
        return;
    }
    {
        const QScopedValueRollback showing(m_showing, true);
        setCurrentIndex(index);
    }
    m_link.Modified();
    m_link.UpdateRecord();
}

void DictTypeCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (!qiv::ui::guarded(this, [this] { m_link.UpdateRecord(); }))
        setFocus(Qt::OtherFocusReason);
}

} // namespace qiv::designtools

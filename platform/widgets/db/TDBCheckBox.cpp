#include "platform/widgets/db/TDBCheckBox.h"

#include "platform/ui/Guarded.h"
#include "platform/widgets/db/FieldLinkWiring.h"


#include <QtGui/QKeyEvent>

namespace {

// Whether text is one of the ";"-separated values, compared without regard to case.
bool isOneOf(const QString &text, const QString &values)
{
    const QStringList list = values.split(QLatin1Char(';'));
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const QString &v) { return v.trimmed().compare(text, Qt::CaseInsensitive) == 0; });
}

QString firstOf(const QString &values)
{
    return values.section(QLatin1Char(';'), 0, 0).trimmed();
}

} // namespace

TDBCheckBox::TDBCheckBox(QWidget *parent) : QCheckBox(parent)
{
    qiv::controls::wireFieldLink(this, m_link, [this] { dataChange(); }, [this] { updateData(); });
}

TDBCheckBox::~TDBCheckBox()
{
    m_link.SetControl(nullptr);
}

void TDBCheckBox::SetValueChecked(const QString &value)
{
    m_valueChecked = value;
    dataChange();
}

void TDBCheckBox::SetValueUnchecked(const QString &value)
{
    m_valueUnchecked = value;
    dataChange();
}

void TDBCheckBox::dataChange()
{
    const Qt::CheckState other = isTristate() ? Qt::PartiallyChecked : Qt::Unchecked;
    TField *field = m_link.Field();
    if (!field || field->IsNull()) {
        setCheckState(other);
    } else if (field->DataType() == ftBoolean) {
        setCheckState(field->AsBoolean() ? Qt::Checked : Qt::Unchecked);
    } else {
        const QString text = field->Text();
        setCheckState(isOneOf(text, m_valueChecked) ? Qt::Checked : isOneOf(text, m_valueUnchecked) ? Qt::Unchecked : other);
    }
}

void TDBCheckBox::updateData()
{
    TField *field = m_link.Field();
    if (!field)
        return;
    if (checkState() == Qt::PartiallyChecked)
        field->Clear();
    else if (field->DataType() == ftBoolean)
        field->SetAsBoolean(isChecked());
    else
        field->SetAsString(firstOf(isChecked() ? m_valueChecked : m_valueUnchecked));
}

void TDBCheckBox::nextCheckState()
{
    // The box follows the user only while the record can take it. Qt asks from inside its click,
    // which an error of the record's handlers must not leave through: it ends here, the box as it was.
    bool editing = false;
    if (!qiv::ui::guarded(this, [&] { editing = m_link.Edit(); }) || !editing)
        return;
    QCheckBox::nextCheckState();
    m_link.Modified();
}

void TDBCheckBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_link.Reset();
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void TDBCheckBox::focusOutEvent(QFocusEvent *event)
{
    QCheckBox::focusOutEvent(event);
    qiv::controls::updateRecordOnLeaving(this, m_link);
}

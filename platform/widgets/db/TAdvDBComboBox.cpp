/*
 * An editable combo box tied to a database field, with a list that is filled again from the values
 * in use. Typing and choosing both end in userChanged(), which asks for edit mode and marks the
 * link modified; updateData() later stores the text in the field, and dataChange() shows the field
 * in the box. m_settingText is raised while code sets the text, and userChanged() returns at once
 * while it is.
 */
#include "platform/widgets/db/TAdvDBComboBox.h"

#include "platform/widgets/db/DistinctValues.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QEvent>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>

namespace {

// The combo's editor. It covers the combo's lower edge, where the underline goes, so it draws the
// combo's underline again over itself.
class UnderLinedComboEdit : public QLineEdit
{
public:
    explicit UnderLinedComboEdit(TAdvDBComboBox *combo) : QLineEdit(combo), m_combo(combo) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        m_combo->paintUnderLine(this);
    }

private:
    TAdvDBComboBox *m_combo;
};

} // namespace

TAdvDBComboBox::TAdvDBComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setLineEdit(new UnderLinedComboEdit(this));
    // Enter must not append the typed text to the list, which holds what SetItems() put there.
    setInsertPolicy(QComboBox::NoInsert);
    m_link.SetControl(this);
    m_link.OnDataChange = [this](QObject *) { dataChange(); };
    m_link.OnUpdateData = [this](QObject *) { updateData(); };
    m_link.focusControl = [this] {
        setFocus(Qt::OtherFocusReason);
        return hasFocus();
    };
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { userChanged(); });
    connect(this, &QComboBox::activated, this, [this] {
        userChanged();
        // A choice counts as a click, and a click fills the list again.
        qiv::ui::guarded(this, [this] { DropDown(); });
    });
    applyLook();
}

TAdvDBComboBox::~TAdvDBComboBox()
{
    // Set before the link is touched, so that a focus-out arriving during teardown does not write
    // the record.
    m_destroying = true;
    m_link.SetControl(nullptr);
}

void TAdvDBComboBox::SetUnderLine(bool value)
{
    m_underLine = value;
    applyLook();
}

void TAdvDBComboBox::applyLook()
{
    setFrame(!m_underLine);
    QPalette pal = palette();
    const QWidget *parent = parentWidget();
    // Without a parent the underlined look gets white too; changeEvent() calls here again once the
    // combo has one.
    pal.setColor(QPalette::Base, m_underLine && parent ? parent->palette().color(QPalette::Window) : QColor(Qt::white));
    setPalette(pal);
    update();
}

void TAdvDBComboBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        applyLook();
}

QStringList TAdvDBComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TAdvDBComboBox::SetItems(const QStringList &items)
{
    const QString text = currentText();
    const QScopedValueRollback settingText(m_settingText, true);
    // clear() empties the edit line and adding to an empty combo selects its first item, so the
    // text saved above goes back last, after the index is set to -1.
    clear();
    addItems(items);
    setCurrentIndex(-1);
    setEditText(text);
}

void TAdvDBComboBox::DropDown()
{
    if (const auto values = qiv::controls::distinctFieldValues(m_link.Field(), qiv::controls::DistinctSource::EngineTable, this))
        SetItems(*values);
    if (OnDropDown)
        OnDropDown(this);
}

void TAdvDBComboBox::showPopup()
{
    // Filled before the popup opens, so that it shows the new list.
    qiv::ui::guarded(this, [this] { DropDown(); });
    QComboBox::showPopup();
}

void TAdvDBComboBox::dataChange()
{
    const QScopedValueRollback settingText(m_settingText, true);
    TField *field = m_link.Field();
    const QString value = field ? field->AsString() : QString();
    // A fixed list (no edit line) shows the item of the value, or nothing when it has none.
    QLineEdit *line = lineEdit();
    if (!line) {
        setCurrentIndex(findText(value));
        return;
    }
    setEditText(value);
    // A combo the user is not in shows the start of its value.
    if (!hasFocus())
        line->setCursorPosition(0);
}

void TAdvDBComboBox::updateData()
{
    if (TField *field = m_link.Field())
        field->SetAsString(currentText());
}

void TAdvDBComboBox::userChanged()
{
    if (m_settingText)
        return;
    qiv::ui::guarded(this, [this] {
        // Edit() may make the link reload the box through dataChange(). With "abc" in the field
        // and "abcd" typed, the box could be back at "abc" afterwards, so the typed text is kept
        // here and set again.
        const QString text = currentText();
        if (!m_link.Edit()) {
            // The field cannot change now: the box goes back to the field's value.
            dataChange();
            return;
        }
        {
            const QScopedValueRollback settingText(m_settingText, true);
            setEditText(text);
        }
        m_link.Modified();
    });
}

void TAdvDBComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (m_destroying)
        return;
    if (!qiv::ui::guarded(this, [this] { m_link.UpdateRecord(); }))
        setFocus(Qt::OtherFocusReason);
    else if (!hasFocus())
        lineEdit()->setCursorPosition(0);
}

void TAdvDBComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    paintUnderLine(this);
}

void TAdvDBComboBox::paintUnderLine(QWidget *target) const
{
    if (!m_underLine)
        return;
    QPainter painter(target);
    // Shifts the painter into the combo's coordinates, so the combo and its editor draw the same
    // line. In a combo 24 high the line is at 21; for an editor placed at (3, 2) that is its own
    // row 19.
    painter.translate(-target->mapTo(this, QPoint(0, 0)));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(0, height() - 3, width() - 2, height() - 3);
}

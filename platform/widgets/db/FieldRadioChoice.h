#pragma once

#include "platform/data/TFieldDataLink.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QButtonGroup;
class QWidget;

namespace qiv::controls {

// What a data-aware radio group does with its field, whatever draws its buttons. Its Value is the
// chosen button's entry of Values (or its caption when Values has none for it); the button whose
// value equals the field's text is the chosen one, and none is when no value does. Choosing a
// button edits the record when it can be edited (otherwise the choice goes back) and the value is
// written into the field before the record is posted or the cursor moves.
class FieldRadioChoice
{
public:
    // items gives the buttons' captions, choose checks a button (-1: none); the buttons' clicks
    // come from group.
    FieldRadioChoice(QWidget *control, QButtonGroup *group, std::function<QStringList()> items,
                     std::function<void(int)> choose);
    ~FieldRadioChoice();
    FieldRadioChoice(const FieldRadioChoice &) = delete;
    FieldRadioChoice &operator=(const FieldRadioChoice &) = delete;

    TFieldDataLink &link() { return m_link; }
    const TFieldDataLink &link() const { return m_link; }
    QStringList values() const { return m_values; }
    void setValues(const QStringList &value);
    QString value() const { return m_value; }
    void setValue(const QString &value);

    std::function<void(QObject *Sender)> onChange;

private:
    QString valueOf(int index) const;
    void dataChange();
    void updateData();
    void chosen(int index);

    QWidget *m_control;
    std::function<QStringList()> m_items;
    std::function<void(int)> m_choose;
    TFieldDataLink m_link;
    QStringList m_values;
    QString m_value;
    bool m_showing = false;
};

} // namespace qiv::controls

// The members a radio group bound through a FieldRadioChoice named m_choice offers, written in
// its class body.
#define QIV_FIELD_RADIO_CHOICE_MEMBERS                                                               \
    TDataSource *DataSource() const { return m_choice.link().DataSource(); }                         \
    void SetDataSource(TDataSource *value) { m_choice.link().SetDataSource(value); }                 \
    QString DataField() const { return m_choice.link().FieldName(); }                                \
    void SetDataField(const QString &value) { m_choice.link().SetFieldName(value); }                 \
    bool ReadOnly() const { return m_choice.link().ReadOnly(); }                                     \
    void SetReadOnly(bool value) { m_choice.link().SetReadOnly(value); }                             \
    TField *Field() const { return m_choice.link().Field(); }                                        \
    QStringList Values() const { return m_choice.values(); }                                         \
    void SetValues(const QStringList &value) { m_choice.setValues(value); }                          \
    QString Value() const { return m_choice.value(); }                                               \
    /* Chooses the button of that value (none when no button has it); OnChange runs when the value \
       changes. */                                                                                   \
    void SetValue(const QString &value) { m_choice.setValue(value); }

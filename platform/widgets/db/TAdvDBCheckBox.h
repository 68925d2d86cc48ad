#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtCore/QString>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// Check box bound to a Boolean field: checked exactly when the field is true. A text field reads
// as true when it begins with T, t, Y or y and is written as "T" or "F". A click changes the box
// only when the link can enter edit mode; leaving the control writes the box into the field.
class TAdvDBCheckBox : public TCustomAdvCheckBox
{
    Q_OBJECT
    Q_PROPERTY(bool UnderLine READ UnderLine WRITE SetUnderLine)
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)

public:
    Q_INVOKABLE explicit TAdvDBCheckBox(QWidget *parent = nullptr);
    ~TAdvDBCheckBox() override;

    bool UnderLine() const { return m_underLine; }
    void SetUnderLine(bool value);
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value) { m_link.SetReadOnly(value); }
    QString ValueChecked() const { return m_valueChecked; }
    void SetValueChecked(const QString &value);
    QString ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueUnchecked(const QString &value);
    TField *Field() const { return m_link.Field(); }
    TFieldDataLink *dataLink() { return &m_link; }

    void Toggle() override;

protected:
    void paintOver(QPainter &painter) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dataChange();
    void updateData();

    TFieldDataLink m_link;
    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
    bool m_underLine = true;
};

// The read-only check box of generated entry forms.
class TNewAdvDBCheckBox : public TAdvDBCheckBox
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TNewAdvDBCheckBox(QWidget *parent = nullptr);
};

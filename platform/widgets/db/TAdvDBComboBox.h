#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// Data-aware combo box whose list offers, each time it drops down (and after each choice), the
// distinct values its field already has in its engine table; other datasets keep the list as set.
class TAdvDBComboBox : public QComboBox, public qiv::controls::VclGeometry<TAdvDBComboBox>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(bool UnderLine READ UnderLine WRITE SetUnderLine)
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    Q_INVOKABLE explicit TAdvDBComboBox(QWidget *parent = nullptr);
    ~TAdvDBComboBox() override;

    bool UnderLine() const { return m_underLine; }
    void SetUnderLine(bool value);
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value) { m_link.SetReadOnly(value); }
    QStringList Items() const;
    // Replaces the list, keeping the text shown.
    void SetItems(const QStringList &items);
    TField *Field() const { return m_link.Field(); }

    // Fills the list from the field's table, then raises OnDropDown.
    void DropDown();
    void showPopup() override;
    // Draws the underline (when UnderLine is set) onto target, the combo or a child over its edge.
    void paintUnderLine(QWidget *target) const;

    TNotifyEvent OnDropDown;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void dataChange();
    void updateData();
    void userChanged();
    void applyLook();

    TFieldDataLink m_link;
    bool m_underLine = true;
    bool m_settingText = false;
    bool m_destroying = false;
};

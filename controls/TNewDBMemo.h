#pragma once

#include "controls/DataBindingProperties.h"
#include "controls/VclGeometry.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtWidgets/QPlainTextEdit>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// Data-aware memo; a double-click opens the BLOB viewer on its field, and the pointer over it
// shows the field name and bold text.
class TNewDBMemo : public QPlainTextEdit, public qiv::controls::VclGeometry<TNewDBMemo>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int InColor READ InColor WRITE SetInColor)

public:
    Q_INVOKABLE explicit TNewDBMemo(QWidget *parent = nullptr);
    ~TNewDBMemo() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value);
    // Kept for the stored forms; nothing draws with it.
    int InColor() const { return m_inColor; }
    void SetInColor(int value) { m_inColor = value; }
    TField *Field() const { return m_link.Field(); }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TFieldDataLink m_link;
    int m_inColor = 0xFFFF00;
    bool m_settingText = false;
};

// The read-only memo of generated entry forms.
class TNewAdvDBMemo : public TNewDBMemo
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TNewAdvDBMemo(QWidget *parent = nullptr);
};

// A memo that only shows its field: made disabled, so it takes neither focus nor input.
class TDrawDBMemo : public TNewDBMemo
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDrawDBMemo(QWidget *parent = nullptr);
};

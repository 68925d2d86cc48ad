#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/db/MemoFieldText.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/data/TField.h"

#include <QtWidgets/QPlainTextEdit>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// Data-aware memo; a double-click opens the BLOB viewer on its field, and the pointer over it
// shows the field name and bold text. AutoDisplay and LoadMemo as MemoFieldText says.
class TNewDBMemo : public QPlainTextEdit, public qiv::controls::VclGeometry<TNewDBMemo>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int InColor READ InColor WRITE SetInColor)
    Q_PROPERTY(bool AutoDisplay READ AutoDisplay WRITE SetAutoDisplay)

public:
    Q_INVOKABLE explicit TNewDBMemo(QWidget *parent = nullptr);

    QIV_MEMO_FIELD_TEXT_MEMBERS
    void SetReadOnly(bool value);
    // Kept for the stored forms; nothing draws with it.
    int InColor() const { return m_inColor; }
    void SetInColor(int value) { m_inColor = value; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    qiv::controls::MemoFieldText m_text;
    int m_inColor = 0xFFFF00;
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

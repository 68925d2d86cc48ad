#pragma once

#include "platform/widgets/std/TCustomAdvDateTimeEdit.h"

// The date/time drop-down edit of the palette and of the query parameter dialogs.
class TAdvDateTimeEdit : public TCustomAdvDateTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(bool DateOnly READ DateOnly WRITE SetDateOnly)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    Q_INVOKABLE explicit TAdvDateTimeEdit(QWidget *AOwner = nullptr);

    // The mask in the VCL's syntax, as stored; the edit runs its Qt form.
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &value);
    // 0: no limit.
    int MaxLength() const;
    void SetMaxLength(int value);
    QString Text() const { return text(); }
    void SetText(const QString &value) { setText(value); }

private:
    QString m_editMask;
};

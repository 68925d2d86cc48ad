#pragma once

#include "platform/widgets/std/TCustomAdvButtonEdit.h"
#include "platform/widgets/std/TPopDateTimePanel.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>

// A drop-down edit whose popup is the process's shared date/time panel and whose text is the
// chosen date and time (the time left out at midnight). The panel's choice goes to the edit that
// opened it last.
class TCustomAdvDateTimeEdit : public TCustomAdvButtonEdit
{
    Q_OBJECT

public:
    explicit TCustomAdvDateTimeEdit(QWidget *AOwner = nullptr);
    ~TCustomAdvDateTimeEdit() override;

    bool DateOnly() const { return m_dateOnly; }
    void SetDateOnly(bool value) { m_dateOnly = value; }
    TPopDateTimePanel *panel() const { return m_panel; }

    void DropDown() override;
    void CloseUp(bool Accept) override;
    // Raises EConvertError when the text is not empty and not a date and time.
    virtual void LoadPanelValue();
    virtual void SetDateTimeText(const QDateTime &Value);
    // The date and time the text shows; an empty text is the null date (invalid), a text that is
    // no date and time raises EConvertError. The date and the time part change alone.
    QDateTime DateTimeValue() const;
    void SetDateTimeValue(const QDateTime &Value);
    QDateTime DateValue() const;
    void SetDateValue(const QDateTime &Value);
    QDateTime TimeValue() const;
    void SetTimeValue(const QDateTime &Value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(const QDateTime &value);
    void detachPanel();

    QPointer<TPopDateTimePanel> m_panel;
    bool m_dateOnly = false;
};

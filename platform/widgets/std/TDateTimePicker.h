#pragma once

#include "platform/widgets/vcl/VclControl.h"

#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QPointer>
#include <QtGui/QValidator>

#include <QtWidgets/QDateTimeEdit>

#include <functional>

class QCheckBox;

// The date or time picker: a date edit with a drop-down calendar (Kind dtkDate) or a time edit
// (dtkTime). With ShowCheckBox a box before the value says whether a value was chosen at all.
class TDateTimePicker : public QDateTimeEdit, public qiv::controls::VclControl<TDateTimePicker>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(TDTCalAlignment CalAlignment READ CalAlignment WRITE SetCalAlignment)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(TDTDateFormat DateFormat READ DateFormat WRITE SetDateFormat)
    Q_PROPERTY(TDTDateMode DateMode READ DateMode WRITE SetDateMode)
    Q_PROPERTY(TDateTimeKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(bool ParseInput READ ParseInput WRITE SetParseInput)
    Q_PROPERTY(bool ShowCheckBox READ ShowCheckBox WRITE SetShowCheckBox)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    enum TDTCalAlignment { dtaLeft, dtaRight };
    Q_ENUM(TDTCalAlignment)
    enum TDTDateFormat { dfShort, dfLong };
    Q_ENUM(TDTDateFormat)
    enum TDTDateMode { dmComboBox, dmUpDown };
    Q_ENUM(TDTDateMode)
    enum TDateTimeKind { dtkDate, dtkTime };
    Q_ENUM(TDateTimeKind)

    Q_INVOKABLE explicit TDateTimePicker(QWidget *parent = nullptr);

    TDTCalAlignment CalAlignment() const { return m_calAlignment; }
    void SetCalAlignment(TDTCalAlignment value) { m_calAlignment = value; }
    bool Checked() const;
    void SetChecked(bool value);
    TDTDateFormat DateFormat() const { return m_dateFormat; }
    void SetDateFormat(TDTDateFormat value);
    TDTDateMode DateMode() const { return m_dateMode; }
    void SetDateMode(TDTDateMode value);
    TDateTimeKind Kind() const { return m_kind; }
    void SetKind(TDateTimeKind value);
    bool ParseInput() const { return m_parseInput; }
    void SetParseInput(bool value) { m_parseInput = value; }
    bool ShowCheckBox() const { return m_checkBox != nullptr; }
    void SetShowCheckBox(bool value);
    bool DroppedDown() const;

    // The time of day as a fraction of a day, the date part left as it is.
    double Time() const;
    void SetTime(double value);

    // The calendar dropped down, and closed again.
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    // With ParseInput on, any text may be typed: Enter hands it to OnUserInput with the value shown
    // (a TDateTime), and the value the handler leaves is taken unless it clears AllowChange.
    std::function<void(QObject *Sender, const QString &UserString, double &DateAndTime, bool &AllowChange)> OnUserInput;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyFormat();

    QCheckBox *m_checkBox = nullptr;
    QPointer<QWidget> m_watchedPopup;
    TDTCalAlignment m_calAlignment = dtaLeft;
    TDTDateFormat m_dateFormat = dfShort;
    TDTDateMode m_dateMode = dmComboBox;
    TDateTimeKind m_kind = dtkDate;
    bool m_parseInput = false;
};

#pragma once

#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/db/TDBCtrlGrid.h"
#include "platform/widgets/db/TDBEdit.h"
#include "controls/grid/TDBGridEh.h"
#include "platform/widgets/db/TDBLookupControl.h"
#include "platform/widgets/db/TDBRichEdit.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/std/TStdCtrls.h"

#include <QtWidgets/QFrame>

class TDataSource;
Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The platform's standard data-aware controls as designed forms name them. Each works as the
// system's own control of its kind does; the classes keep the names that layouts store. The lookup
// combo box and the rich edit are controls of their own (TDBLookupControl.h, TDBRichEdit.h).

class TDBMemo : public TNewDBMemo
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBMemo(QWidget *parent = nullptr) : TNewDBMemo(parent) {}
};

class TDBText : public TAdvDBText
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBText(QWidget *parent = nullptr) : TAdvDBText(parent) {}
};

class TDBImage : public TNewDBImage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBImage(QWidget *parent = nullptr) : TNewDBImage(parent) {}
};

class TDBComboBox : public TAdvDBComboBox
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBComboBox(QWidget *parent = nullptr) : TAdvDBComboBox(parent) {}
};

// An edit of an amount of money, shown after the currency symbol.
class TsncCurrencyEdit : public TEdit
{
    Q_OBJECT
    Q_PROPERTY(QString CurrencySymbol READ CurrencySymbol WRITE SetCurrencySymbol)
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    Q_INVOKABLE explicit TsncCurrencyEdit(QWidget *parent = nullptr);

    QString CurrencySymbol() const { return m_symbol; }
    void SetCurrencySymbol(const QString &value);
    int DecimalPlaces() const { return m_decimals; }
    void SetDecimalPlaces(int value);
    // The number in the text; 0 when it holds none.
    double Value() const;
    void SetValue(double value);

private:
    QString m_symbol;
    int m_decimals = 2;
};

class TsncDBCurrencyEdit : public TDBEdit
{
    Q_OBJECT
    Q_PROPERTY(QString CurrencySymbol READ CurrencySymbol WRITE SetCurrencySymbol)

public:
    Q_INVOKABLE explicit TsncDBCurrencyEdit(QWidget *parent = nullptr) : TDBEdit(parent) {}

    QString CurrencySymbol() const { return m_symbol; }
    void SetCurrencySymbol(const QString &value) { m_symbol = value; }

private:
    QString m_symbol;
};
